#!/usr/bin/env bash
# Copyright (C) 2026 nadrix
# SPDX-License-Identifier: GPL-3.0-or-later

# The package's user unit under a real systemd user manager, as the README tells a user to run
# it: token file in place, `systemctl --user enable --now quorvel-services`, the gateway answers
# on the default ports, a crash is followed by a restart, a reload keeps the process, a token
# file others can read stops it for good (no restart loop).
# The manager runs in mount and network namespaces of its own, so the default ports and
# /run/systemd are private to the test; that needs root and util-linux's unshare.
# Usage: tst_userservice.sh BUILD_DIR VERSION INFO_PORT SOCIAL_PORT   (exit 77: nothing to test)
# (the ports the build gives the services by default)
set -euo pipefail
source "$(dirname "$0")/../testsupport/scripts.sh"
build="$1" version="$2" info_port="$3" social_port="$4"

package_of "$build" "$version"
manager=/lib/systemd/systemd
need_tools dpkg-deb unshare systemctl curl ip
[ -x "$manager" ] || { echo "no systemd on this machine"; exit 77; }
[ "$(id -u)" = 0 ] || { echo "private namespaces for the user manager need root"; exit 77; }

if [ -z "${QUORVEL_IN_NAMESPACE:-}" ]; then
    # Some containers refuse new namespaces even to root: nothing can be tested there.
    unshare --mount --net --propagation private true 2>/dev/null \
        || { echo "no private namespaces here"; exit 77; }
    QUORVEL_IN_NAMESPACE=1 exec unshare --mount --net --propagation private bash "$0" "$@"
fi

work="$(mktemp -d)"
cleanup() {
    systemctl --user exit >/dev/null 2>&1 || true
    [ -n "${manager_pid:-}" ] && { kill "$manager_pid" 2>/dev/null || true; wait "$manager_pid" 2>/dev/null || true; }
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    systemctl --user status --no-pager quorvel-services 2>&1 | tail -n 20 || true
    echo "--- manager"; tail -n 30 "$work/manager.log" || true
    exit 1
}

# Where the machine itself stops a user manager (a container, a chroot), the unit is not what
# fails: skip, with the reason.
cannot_run() {
    echo "no systemd user manager can run here: $*"
    tail -n 5 "$work/manager.log" 2>/dev/null || true
    exit 77
}
ip link set lo up || cannot_run "no loopback in the namespace"
# A user manager starts only where the system was booted with systemd; this one was not.
mkdir -p /run/systemd
mount -t tmpfs tmpfs /run/systemd || cannot_run "cannot mount /run/systemd"
mkdir /run/systemd/system

# The package unpacked, as dpkg would install it.
root="$work/root"
dpkg-deb -x "$deb" "$root"
unit="$root/usr/lib/systemd/user/quorvel-services.service"

export HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
unset XDG_CONFIG_HOME XDG_DATA_HOME DBUS_SESSION_BUS_ADDRESS
mkdir -p "$HOME/.config/systemd/user" "$HOME/.config/quorvel" && mkdir -m 700 "$XDG_RUNTIME_DIR"
# The shipped unit, pointed at the unpacked files instead of /usr.
sed "s#/usr/bin/quorvel-services#$root/usr/bin/quorvel-services#; s#/usr/share/quorvel#$root/usr/share/quorvel#g" \
    "$unit" >"$HOME/.config/systemd/user/quorvel-services.service"
grep -q "$root" "$HOME/.config/systemd/user/quorvel-services.service" || fail "the unit names no shipped paths"

"$manager" --user --log-target=console >"$work/manager.log" 2>&1 &
manager_pid=$!
await '[ "$(systemctl --user is-system-running 2>/dev/null)" = running ]' 20 \
    || await 'systemctl --user is-system-running >/dev/null 2>&1 || [ $? = 1 ]' 5 \
    || cannot_run "the manager did not come up ($(systemctl --user is-system-running 2>&1 | head -n 1))"

token="$HOME/.config/quorvel/api-token"
(umask 077 && echo "quorvel-test-token-0123456789abcdef" >"$token")
systemctl --user enable --now quorvel-services || fail "enable --now failed"
[ -L "$HOME/.config/systemd/user/default.target.wants/quorvel-services.service" ] \
    || fail "enable made no link from default.target"
answers() { curl -fs --max-time 2 -o /dev/null "http://127.0.0.1:$1$2"; }
await 'answers $info_port /index.php && answers $social_port /' 20 || fail "the gateway does not answer on $info_port and $social_port"
[ "$(systemctl --user is-active quorvel-services)" = active ] || fail "the unit is not active"
[ -f "$HOME/.local/share/quorvel/gateway/links.txt" ] || fail "no gateway data folder in the home folder"
# The token stays off the command line.
first="$(systemctl --user show -p MainPID --value quorvel-services)"
! grep -qa quorvel-test-token "/proc/$first/cmdline" || fail "the token is on the command line"
echo "Running as a user service, process $first"

# A crash is followed by a restart.
kill -KILL "$first"
await 'pid=$(systemctl --user show -p MainPID --value quorvel-services); [ "$pid" != 0 ] && [ "$pid" != "$first" ] && answers $info_port /index.php' 20 \
    || fail "no restart after the gateway was killed"
echo "Restarted after a crash as process $pid"

# A reload reads the token file again in the same process, which goes on serving.
systemctl --user reload quorvel-services || fail "reload failed"
answers $info_port /index.php || fail "the gateway does not answer after a reload"
[ "$(systemctl --user show -p MainPID --value quorvel-services)" = "$pid" ] \
    || fail "the reload ended the gateway"
echo "Reloaded in place"

# A token file that others can read is refused: the unit fails instead of serving with it.
chmod 644 "$token"
systemctl --user restart quorvel-services || true
await '[ "$(systemctl --user is-active quorvel-services)" = failed ]' 10 \
    || fail "a token file readable by others did not stop the unit"
[ "$(systemctl --user show -p ExecMainStatus --value quorvel-services)" = 1 ] \
    || fail "the gateway did not refuse to start"
! answers $info_port /index.php || fail "the gateway still serves with a token file readable by others"
echo "PASS: user unit enabled, served, restarted after a crash, reloaded, refused a readable token"
