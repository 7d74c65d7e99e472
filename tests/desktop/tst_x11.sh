#!/usr/bin/env bash
# Copyright (C) 2026 nadrix
# SPDX-License-Identifier: GPL-3.0-or-later

# The package's program under Xvfb with trayer, an XEmbed tray: the icon docks in the tray, a
# link copied while another window holds the focus reaches the ID field within 2 s, a focus
# change leaves that window's clipboard alone, a drag by the background moves the window, a
# second start brings the first one's hidden window back, and the list survives SIGTERM.
# Usage: tst_x11.sh BUILD_DIR VERSION INFO_PORT SOCIAL_PORT   (exit 77: nothing to test)
set -euo pipefail
source "$(dirname "$0")/../testsupport/scripts.sh"
build="$1" version="$2" info_port="$3" social_port="$4"

package_of "$build" "$version"
need_tools dpkg-deb xvfb-run xauth trayer xdotool xclip xwininfo xmessage
in_xvfb "$0" "$@"

work="$(mktemp -d)"
cleanup() {
    local pid
    for pid in ${program:-} ${copier:-} ${services:-} ${tray:-}; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

dpkg-deb -x "$deb" "$work/root"
start_services "$work/root/usr/bin/quorvel-services" --status-step 0 \
    --data "$work/root/usr/share/quorvel/services"

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME/nadrix" && mkdir -m 700 "$XDG_RUNTIME_DIR"
printf '[General]\nownlogin=false\n' >"$XDG_CONFIG_HOME/nadrix/quorvel.conf"
start_tray
start_program "$work/root/usr/bin/quorvel" "^Quorvel v$version\$"

# The icon's window is the program's, inside the tray's panel.
panel="$(xdotool search --classname '^panel$' | head -n 1)"
await 'xwininfo -tree -id "$panel" | grep -q "(\"quorvel\" \"quorvel\")"' \
    || fail "no tray icon in the tray: $(xwininfo -tree -id "$panel")"

# Another program's window holds the focus while xclip copies, as a terminal would.
xmessage -name quorvel-copier "copier" >"$work/copier.log" 2>&1 &
copier=$!
await 'copier_window=$(xdotool search --classname "^quorvel-copier$" 2>/dev/null | head -n 1); [ -n "$copier_window" ]' \
    || fail "the copier's window did not show"
focus_copier() {
    xdotool windowfocus --sync "$copier_window"
    [ "$(xdotool getwindowfocus)" = "$copier_window" ] || fail "the copier did not take the focus"
}
clipboard() { xclip -o -selection clipboard 2>/dev/null; }

focus_copier
printf %s "http://127.0.0.1:$social_port/id512" | xclip -selection clipboard
await 'grep -q "vkinfo.php?id=512\b" "$work/services.log"' 2 \
    || fail "a link copied in another window did not reach the ID field in 2 s"

notes="my notes, not a link"
printf %s "$notes" | xclip -selection clipboard
await '[ "$(clipboard)" = "$notes" ]' || fail "xclip did not copy"
xdotool windowfocus --sync "$main"
sleep 0.5
focus_copier
sleep 0.5
[ "$(clipboard)" = "$notes" ] || fail "a focus change wrote '$(clipboard)' over the clipboard"

place() { xdotool getwindowgeometry "$main" | sed -n 's/^ *Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p'; }
read -r x y <<<"$(place)"
# By the background right of the title.
xdotool mousemove --window "$main" 125 22 mousedown 1 mousemove_relative --sync 20 15 \
    mousemove_relative --sync 60 45 mouseup 1
await '[ "$(place)" = "$((x + 80)) $((y + 60))" ]' 5 \
    || fail "a drag from $x $y did not move the window by 80, 60: $(place)"

# One copy: a second start ends and brings back the first one's window, hidden by its close button.
shown() { xdotool search --onlyvisible --name "^Quorvel v$version\$" 2>/dev/null | head -n 1; }
xdotool mousemove --window "$main" 273 20 click 1
await '[ -z "$(shown)" ]' || fail "the close button did not hide the window"
timeout 10 "$work/root/usr/bin/quorvel" >"$work/second.log" 2>&1 || fail "a second start ended with status $?"
await 'main=$(shown); [ -n "$main" ]' || fail "a second start did not bring the window back"
kill -0 "$program" || fail "the first copy ended"

add_and_quit
list="$XDG_DATA_HOME/quorvel/quorvel.qvl"
# The file's strings are UTF-16, big-endian.
LC_ALL=C grep -qaP '\x00\x35\x00\x31\x00\x32' "$list" || fail "the list does not hold user 512"
echo "PASS: Xvfb and trayer"
