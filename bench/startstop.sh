#!/usr/bin/env bash
# Copyright (C) 2026 nadrix
# SPDX-License-Identifier: GPL-3.0-or-later

# Starts and ends the real program many times under Xvfb with a tray, and counts the ends that
# were not orderly: an exit status other than 0, a core, a working list not written back whole.
# Each run waits for the window, then sends SIGTERM. With EARLY runs besides, SIGTERM comes at a
# random moment of the first 0.12 s instead, before the window is up.
# Usage: xvfb-run -a -s "-screen 0 1280x800x24" bench/startstop.sh [BUILD_DIR] [RUNS] [EARLY]
set -uo pipefail
build="$(cd "${1:-build}" && pwd)"
runs="${2:-500}"
early="${3:-0}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/data"
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$XDG_CONFIG_HOME/nadrix" "$work/program"
printf '[General]\nownlogin=false\nuseinfo=false\n' >"$XDG_CONFIG_HOME/nadrix/quorvel.conf"
cp "$build/bin/quorvel" "$work/program/"
QT_QPA_PLATFORM=offscreen "$build/bin/make_favourites" "$work/list.qvl" 50 >/dev/null
trayer --edge top --align right --widthtype pixel --width 120 --height 24 --SetDockType true \
    --transparent false >/dev/null 2>&1 &
tray=$!
sleep 1
ulimit -c unlimited

# One run: start, SIGTERM after the window shows (or after DELAY seconds), then the checks.
# Prints nothing for an orderly end, else what went wrong.
run() {
    local delay="$1" list="$work/program/quorvel.qvl" pid status inode
    cp "$work/list.qvl" "$list"
    inode=$(stat -c %i "$list")
    (cd "$work/program" && exec ./quorvel) >"$work/out.txt" 2>&1 &
    pid=$!
    if [ -n "$delay" ]; then
        sleep "$delay"
    else
        local waited=0
        until xdotool search --onlyvisible --name "Quorvel v0.2.3" >/dev/null 2>&1; do
            sleep 0.01
            waited=$((waited + 1))
            if [ $waited -gt 2000 ]; then echo "no window in 20 s"; break; fi
        done
    fi
    kill -TERM $pid
    wait $pid
    status=$?
    [ $status -eq 0 ] || echo "exit status $status"
    compgen -G "$work/program/core*" >/dev/null && { echo "core left"; rm -f "$work/program"/core*; }
    # The exit save writes a new file with the same records.
    [ "$(stat -c %i "$list")" != "$inode" ] || echo "list not written"
    cmp -s "$list" "$work/list.qvl" || echo "list differs"
}

abnormal=0
for i in $(seq "$runs"); do
    problem=$(run "")
    if [ -n "$problem" ]; then abnormal=$((abnormal + 1)); echo "run $i: $problem"; fi
done
echo "$runs starts, SIGTERM once the window showed: $abnormal abnormal"

abnormal=0
for i in $(seq "$early"); do
    delay=$(awk -v r=$RANDOM 'BEGIN {printf "%.3f", r / 32768 * 0.12}')
    problem=$(run "$delay")
    if [ -n "$problem" ]; then abnormal=$((abnormal + 1)); echo "early run $i ($delay s): $problem"; fi
done
[ "$early" -gt 0 ] && echo "$early starts, SIGTERM within 0.12 s: $abnormal abnormal"
kill $tray
