# Copyright (C) 2026 nadrix
# SPDX-License-Identifier: GPL-3.0-or-later

# Shared by scripts/run, scripts/test and scripts/package: install what is missing, then build,
# all three in the one tree build/ (BUILD_DIR) with one configuration.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${JOBS:-2}"

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs the Debian packages given that are not installed yet.
need_packages() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build_packages=(cmake make g++ qt6-base-dev qt6-5compat-dev qt6-tools-dev qt6-tools-dev-tools
                qt6-l10n-tools libgl-dev libfontconfig-dev libcpp-httplib-dev libboost-dev libssl-dev libcurl4-openssl-dev
                openssl ca-certificates pkgconf qt6-translations-l10n
                desktop-file-utils appstream libwayland-dev libwayland-bin)
# Making the Debian package, checking it and running it under Xvfb.
package_packages=(dpkg-dev file lintian xvfb xauth trayer xdotool xclip systemd curl iproute2
                  x11-utils dbus-daemon libglib2.0-bin jq fonts-dejavu-core
                  sway waybar xwayland foot wl-clipboard grim qt6-wayland)
build="${BUILD_DIR:-$root/build}"

# configure BUILD_DIR: RelWithDebInfo, tests on; a tree configured before keeps its choices.
configure() {
    local type=()
    [ -f "$1/CMakeCache.txt" ] || type=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
    cmake -S "$root" -B "$1" "${type[@]}" >/dev/null
}

# configure_and_build BUILD_DIR [target...]: everything when no target is given.
configure_and_build() {
    local dir="$1"; shift
    configure "$dir"
    local targets=()
    for target in "$@"; do targets+=(--target "$target"); done
    cmake --build "$dir" -j"$jobs" "${targets[@]}"
}
