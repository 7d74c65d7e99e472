#!/usr/bin/env bash
# Copyright (C) 2026 nadrix
# SPDX-License-Identifier: GPL-3.0-or-later

# The Debian package as a user gets it: unpacked with dpkg-deb, its program and services run
# against each other under Xvfb. Start, one lookup, add the user to the favourites, exit; the
# list must land in the user's data folder, not beside the installed program.
# Usage: tst_package.sh BUILD_DIR VERSION INFO_PORT SOCIAL_PORT   (exit 77: nothing to test)
set -euo pipefail
source "$(dirname "$0")/../testsupport/scripts.sh"
build="$1" version="$2" info_port="$3" social_port="$4"

package_of "$build" "$version"
need_tools dpkg-deb xvfb-run xauth trayer xdotool xclip file desktop-file-validate appstreamcli
in_xvfb "$0" "$@"

work="$(mktemp -d)"
cleanup() {
    local pid
    for pid in ${program:-} ${services:-} ${tray:-}; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

root="$work/root"
dpkg-deb -x "$deb" "$root"
echo "Unpacked $deb"

for file in bin/quorvel bin/quorvel-services; do
    file -L "$root/usr/$file" | grep -q ', stripped' || fail "usr/$file is not stripped"
done
unit="$root/usr/lib/systemd/user/quorvel-services.service"
for file in share/quorvel/translations/quorvel_en.qm share/quorvel/translations/quorvel_ru.qm \
    share/applications/org.nadrix.Quorvel.desktop \
    share/metainfo/org.nadrix.Quorvel.metainfo.xml \
    share/icons/hicolor/16x16/apps/org.nadrix.Quorvel.png \
    share/icons/hicolor/256x256/apps/org.nadrix.Quorvel.png \
    share/man/man1/quorvel.1.gz share/man/man1/quorvel-services.1.gz \
    share/quorvel/services/users.txt share/quorvel/services/help/index.html \
    share/doc/quorvel/copyright lib/systemd/user/quorvel-services.service; do
    [ -f "$root/usr/$file" ] || fail "usr/$file is missing"
done
grep -qx 'ExecStart=/usr/bin/quorvel-services --live --token-file %h/.config/quorvel/api-token --data %h/.local/share/quorvel/gateway' "$unit" \
    || fail "the unit does not start the live gateway: $(grep ExecStart= "$unit")"
# The unit's first step as systemd runs it for a user: the gateway's folder, without plain-text logins.
prepare="$(sed -n 's/^ExecStartPre=//p' "$unit" | sed "s#%h#$work/unithome#g; s#/usr/bin/quorvel-services#$root/usr/bin/quorvel-services#g")"
mkdir -p "$work/unithome"
eval "$prepare" || fail "the unit's preparing step failed: $prepare"
gateway="$work/unithome/.local/share/quorvel/gateway"
[ -f "$gateway/links.txt" ] && [ -f "$gateway/help/index.html" ] || fail "the gateway folder lacks its data"
[ ! -s "$gateway/accounts.txt" ] && [ "$(stat -c %a "$gateway/accounts.txt")" = 600 ] \
    || fail "the gateway folder's logins are not empty and private"
# Run again before every start: what is there stays.
echo "a@example.org pbkdf2-sha256\$100000\$c2FsdA==\$aGFzaA==" >"$gateway/accounts.txt"
echo "# edited" >>"$gateway/links.txt"
eval "$prepare" || fail "the preparing step failed on a folder made before"
grep -q a@example.org "$gateway/accounts.txt" && grep -q edited "$gateway/links.txt" \
    || fail "the preparing step wrote over the user's files"
# Its defaults are the installed ones, never the build machine's.
"$root/usr/bin/quorvel-services" --help >"$work/help.txt" || fail "--help failed"
tr -d " \n" <"$work/help.txt" | grep -qF "$root/usr/share/quorvel/services" \
    || fail "the default data folder is not the installed one: $(grep -A1 -- --data "$work/help.txt")"
grep -qx 'Restart=on-failure' "$unit" || fail "the unit does not restart on failure"
desktop-file-validate "$root/usr/share/applications/org.nadrix.Quorvel.desktop" || fail "menu entry"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.nadrix.Quorvel.metainfo.xml" \
    || fail "AppStream metainfo"

start_services "$root/usr/bin/quorvel-services" --status-step 0

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME/nadrix" && mkdir -m 700 "$XDG_RUNTIME_DIR"
# Names from the info server: the own login needs an account on the social network.
printf '[General]\nownlogin=false\n' >"$XDG_CONFIG_HOME/nadrix/quorvel.conf"
start_tray
start_program "$root/usr/bin/quorvel" "^Quorvel v$version\$"
copy_link "http://127.0.0.1:$social_port/profile.php?id=314"
await 'grep -q "vkinfo.php?id=314" "$work/services.log"' || fail "no lookup of the copied user"
# Added once the name came back.
await 'grep -q "ava.*314\|314.png" "$work/services.log"' || true
add_and_quit

list="$XDG_DATA_HOME/quorvel/quorvel.qvl"
[ -s "$list" ] || fail "no working list in the user's data folder: $(find "$work/data" "$root" -name '*.qvl')"
[ ! -e "$root/usr/bin/quorvel.qvl" ] || fail "the working list was written beside the program"
# The file's strings are UTF-16, big-endian.
LC_ALL=C grep -qaP '\x00\x33\x00\x31\x00\x34' "$list" || fail "the list does not hold user 314"
echo "PASS: package unpacked, looked up user 314, list saved in $list"
