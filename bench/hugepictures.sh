#!/usr/bin/env bash
# Copyright (C) 2026 nadrix
# SPDX-License-Identifier: GPL-3.0-or-later

# Memory of Quorvel with a working list of COUNT users (20 unless told) whose pictures are
# 332-byte JPEGs that each declare 5700 x 5700 pixels: resident memory once the window is up,
# again 5 s after the start with no user action, and how long the exit save takes. Under Xvfb
# with a tray; with OLD=PROGRAM, an earlier build takes the same turn.
# Usage: xvfb-run -a -s "-screen 0 1280x800x24" bench/hugepictures.sh [BUILD_DIR] [COUNT]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
count="${2:-20}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$XDG_CONFIG_HOME/nadrix"
printf '[General]\nownlogin=false\nuseinfo=false\n' >"$XDG_CONFIG_HOME/nadrix/quorvel.conf"
QT_QPA_PLATFORM=offscreen "$build/bin/make_favourites" "$work/list.qvl" "$count" hugejpeg 2>/dev/null
trayer --edge top --align right --widthtype pixel --width 120 --height 24 --SetDockType true \
    --transparent false >/dev/null 2>&1 &
tray=$!
sleep 1

rss() { awk '/^VmRSS:/ {print int($2 / 1024)}' "/proc/$1/status"; }

# One program in a folder of its own, the list beside it as its working list.
run() {
    local label="$1" program="$2" dir="$work/$1"
    mkdir -p "$dir"
    cp "$program" "$dir/quorvel"
    cp "$work/list.qvl" "$dir/quorvel.qvl"
    "$dir/quorvel" >/dev/null 2>&1 &
    local pid=$!
    until xdotool search --onlyvisible --name "Quorvel v0.2.3" >/dev/null 2>&1; do sleep 0.01; done
    local shown; shown=$(rss $pid)
    sleep 5
    local later; later=$(rss $pid)
    local start; start=$(date +%s%N)
    kill $pid; wait $pid 2>/dev/null || true
    local end; end=$(date +%s%N)
    printf '%-8s window up %5d MiB, at 5 s %5d MiB, exit with save %6d ms\n' "$label" "$shown" \
        "$later" $(( (end - start) / 1000000 ))
}

echo "$count users, list file $(du -k --apparent-size "$work/list.qvl" | cut -f1) KiB"
run now "$build/bin/quorvel"
if [ -n "${OLD:-}" ]; then run before "$OLD"; fi
kill $tray
