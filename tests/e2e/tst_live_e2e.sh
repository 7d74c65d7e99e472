#!/usr/bin/env bash
# Copyright (C) 2026 nadrix
# SPDX-License-Identifier: GPL-3.0-or-later

# Live data end to end, as a user meets it: the real program under Xvfb with a tray, the real
# `quorvel-services --live`, and the official API played by a TLS fixture that knows user 1
# with a Cyrillic name and a JPEG photo. Copy the user's link, add the user to the favourites,
# quit: the list file holds the live name and the photo, turned into a PNG.
# Usage: tst_live_e2e.sh BUILD_DIR SOURCE_DIR INFO_PORT SOCIAL_PORT   (exit 77: nothing to test)
set -euo pipefail
source "$(dirname "$0")/../testsupport/scripts.sh"
build="$1" source="$2" info_port="$3" social_port="$4"

need_tools xvfb-run xauth trayer xdotool xclip python3
in_xvfb "$0" "$@"

work="$(mktemp -d)"
cleanup() {
    local pid
    for pid in ${program:-} ${services:-} ${fixture:-} ${tray:-}; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME/nadrix" && mkdir -m 700 "$XDG_RUNTIME_DIR"

"$build/bin/e2e_live_fixture" "$work" >"$work/fixture.log" 2>&1 &
fixture=$!
await 'grep -q "^fixture " "$work/fixture.log" || ! kill -0 $fixture' || true
read -r _ api_base ca_file token_file < <(grep "^fixture " "$work/fixture.log") || fail "the API fixture did not start"

start_services "$build/bin/quorvel-services" --live --token-file "$token_file" \
    --api-base "$api_base" --ca-file "$ca_file" --data "$source/services/data"

# The program from a folder of its own: a program that is not installed keeps its working list
# beside itself.
mkdir "$work/bin"
cp "$build/bin/quorvel" "$build"/bin/quorvel_*.qm "$work/bin/"
# Names from the info server: live mode has no account for the own login yet.
printf '[General]\nownlogin=false\n' >"$XDG_CONFIG_HOME/nadrix/quorvel.conf"
start_tray
start_program "$work/bin/quorvel" "^Quorvel v"
copy_link "https://vk.com/id1"
await 'grep -q "GET /vkinfo.php?id=1 200" "$work/services.log"' || fail "no lookup of the copied user"
await 'grep -q "GET /vkinfo.php?id=1&q=ava&imgurl=http://127.0.0.1:$info_port/ava/1 200" "$work/services.log"' \
    || fail "the program did not fetch the user's photo"
add_and_quit

list="$work/bin/quorvel.qvl"
[ -s "$list" ] || fail "no working list beside the program"
python3 - "$list" <<'EOF' || fail "the list does not hold the live user"
import struct, sys
data = open(sys.argv[1], "rb").read()
name = "Павел Дуров".encode("utf-16-be")
assert name in data, "no live name"
start = data.find(b"\x89PNG\r\n\x1a\n")
assert start > 0, "no PNG picture"
end = data.find(b"IEND", start)
assert end > 0, "the PNG is not whole"
width, height = struct.unpack(">II", data[start + 16:start + 24])
assert (width, height) == (100, 134), f"picture of {width}x{height}"
assert b"\xff\xd8\xff" not in data, "the JPEG was stored as it came"
EOF
echo "PASS: live name and photo (as PNG) in $list"
