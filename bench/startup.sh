#!/usr/bin/env bash
# Copyright (C) 2026 nadrix
# SPDX-License-Identifier: GPL-3.0-or-later

# Start-up time and memory of Quorvel with 0, 1000 and 10000 favourites, next to a bare
# frameless Qt window, under Xvfb with a tray. Usage: bench/startup.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
runs="${2:-5}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Milliseconds from start until the window is on screen, and its resident memory then.
measure() {
    local title="$1"; shift
    local start end pid
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 &
    pid=$!
    # xdotool's own --sync waits in half-second steps; poll finer than that.
    until xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; do sleep 0.005; done
    end=$(date +%s%N)
    local rss
    rss=$(awk '/VmRSS/ {print $2}' /proc/$pid/status)
    kill $pid; wait $pid 2>/dev/null || true
    echo "$(( (end - start) / 1000000 )) $rss"
}

export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$XDG_CONFIG_HOME/nadrix"
printf '[General]\nownlogin=false\nuseinfo=false\n' >"$XDG_CONFIG_HOME/nadrix/quorvel.conf"
trayer --edge top --align right --widthtype pixel --width 120 --height 24 --SetDockType true \
    --transparent false >/dev/null 2>&1 &
tray=$!
sleep 1

counts=(0 1000 10000)
for count in "${counts[@]}"; do
    dir="$work/q$count"
    mkdir -p "$dir"
    cp "$build/bin/quorvel" "$dir/"
    if [ "$count" -gt 0 ]; then
        QT_QPA_PLATFORM=offscreen "$build/bin/make_favourites" "$dir/list.qvl" "$count"
    fi
done

# The programs take turns, so a slow spell of the machine falls on all of them alike.
names=(bare modules "${counts[@]/#/q}")
for _ in $(seq "$runs"); do
    measure "Bare window" "$build/bin/bare_window" >>"$work/bare.txt"
    measure "Bare window" "$build/bin/bare_window_modules" >>"$work/modules.txt"
    for count in "${counts[@]}"; do
        dir="$work/q$count"
        # Each exit writes the list back: start from the same file every run.
        [ -f "$dir/list.qvl" ] && cp "$dir/list.qvl" "$dir/quorvel.qvl"
        measure "Quorvel v0.2.3" "$dir/quorvel" >>"$work/q$count.txt"
    done
done
kill $tray

# The fastest run (other load on the machine only ever adds to a time), the median run, and
# the median memory; each next to the bare window's.
stats() { sort -n -k1,1 "$work/$1.txt" | awk '{t[NR]=$1} END {print t[1], t[int((NR+1)/2)]}'
          sort -n -k2,2 "$work/$1.txt" | awk '{m[NR]=$2} END {print m[int((NR+1)/2)]}'; }
read -r bare_min bare_med < <(stats bare | head -1)
bare_kb=$(stats bare | tail -1)
printf '%-34s %14s %14s %18s\n' "program ($runs runs each)" "fastest" "median" "memory"
for name in "${names[@]}"; do
    read -r tmin tmed < <(stats "$name" | head -1)
    kb=$(stats "$name" | tail -1)
    case $name in
        bare) label="bare window" ;;
        modules) label="bare window + Network, Core5Compat" ;;
        *) label="quorvel, ${name#q} favourites" ;;
    esac
    awk -v l="$label" -v a="$tmin" -v b="$tmed" -v k="$kb" -v ba="$bare_min" -v bb="$bare_med" \
        -v bk="$bare_kb" 'BEGIN {printf "%-34s %4d ms %5.2fx %4d ms %5.2fx %6.1f MiB %5.2fx\n",
        l, a, a/ba, b, b/bb, k/1024, k/bk}'
done
