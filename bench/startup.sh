#!/usr/bin/env bash
# Copyright (C) 2026 nadrix
# SPDX-License-Identifier: GPL-3.0-or-later

# Start-up time and memory of Quorvel with no favourites, 1000 with small pictures, and 1000 and
# 10000 with photo-like ones, next to a bare frameless Qt window, under Xvfb with a tray.
# Usage: bench/startup.sh [BUILD_DIR] [RUNS]. Making the lists takes minutes; with LISTS=DIR,
# they are kept there (q1000.qvl, p1000.qvl, p10000.qvl) and used again. With OLD=PROGRAM, an
# earlier build of quorvel takes its turns too, on the same lists ("before").
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
runs="${2:-5}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Milliseconds from start until the window is on screen, and half a second later, once a list read
# beside the window is in it, the resident memory (KiB: all, anonymous, file-backed) and minor page
# faults.
measure() {
    local title="$1"; shift
    local start end pid
    # The list copied for this run and the last run's exit save (300 MB with 10,000 photos) go
    # to disk first: their write-back would otherwise share the start's cores.
    sync
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 &
    pid=$!
    # xdotool's own --sync waits in half-second steps; poll finer than that.
    until xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; do sleep 0.005; done
    end=$(date +%s%N)
    sleep 0.5
    local rss faults
    rss=$(awk '/^(VmRSS|RssAnon|RssFile):/ {printf "%s ", $2}' /proc/$pid/status)
    faults=$(awk '{print $10}' /proc/$pid/stat)
    kill $pid; wait $pid 2>/dev/null || true
    echo "$(( (end - start) / 1000000 )) $rss$faults"
}

export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$XDG_CONFIG_HOME/nadrix"
printf '[General]\nownlogin=false\nuseinfo=false\n' >"$XDG_CONFIG_HOME/nadrix/quorvel.conf"
trayer --edge top --align right --widthtype pixel --width 120 --height 24 --SetDockType true \
    --transparent false >/dev/null 2>&1 &
tray=$!
sleep 1

# q: small pictures (about 1 KB), p: photo-like (25-40 KB).
lists=(q0 q1000 p1000 p10000)
for list in "${lists[@]}"; do
    dir="$work/$list"
    count=${list#?}
    mkdir -p "$dir"
    cp "$build/bin/quorvel" "$dir/"
    if [ -n "${OLD:-}" ]; then mkdir -p "$dir/old"; cp "$OLD" "$dir/old/quorvel"; fi
    if [ "$count" -gt 0 ]; then
        kind=; [ "${list:0:1}" = p ] && kind=photo
        kept="${LISTS:-$work}/$list.qvl"
        [ -f "$kept" ] || QT_QPA_PLATFORM=offscreen "$build/bin/make_favourites" "$kept" "$count" $kind
        cp "$kept" "$dir/list.qvl"
        if [ -n "${OLD:-}" ]; then cp "$kept" "$dir/old/list.qvl"; fi
    fi
done

# The programs take turns, so a slow spell of the machine falls on all of them alike.
names=(bare modules "${lists[@]}")
if [ -n "${OLD:-}" ]; then names+=("${lists[@]/#/old}"); fi
for _ in $(seq "$runs"); do
    measure "Bare window" "$build/bin/bare_window" >>"$work/bare.txt"
    measure "Bare window" "$build/bin/bare_window_modules" >>"$work/modules.txt"
    for list in "${lists[@]}"; do
        dir="$work/$list"
        # Each exit writes the list back: start from the same file every run.
        [ -f "$dir/list.qvl" ] && cp "$dir/list.qvl" "$dir/quorvel.qvl"
        measure "Quorvel v0.2.3" "$dir/quorvel" >>"$work/$list.txt"
        if [ -n "${OLD:-}" ]; then
            [ -f "$dir/old/list.qvl" ] && cp "$dir/old/list.qvl" "$dir/old/quorvel.qvl"
            measure "Quorvel v0.2.3" "$dir/old/quorvel" >>"$work/old$list.txt"
        fi
    done
done
kill $tray

for list in "${lists[@]}"; do
    [ -f "$work/$list/list.qvl" ] && echo "$list: $(du -k --apparent-size "$work/$list/list.qvl" | cut -f1) KiB file"
done

# The fastest run (other load on the machine only ever adds to a time) and the median run, each
# next to the bare window's; the median memory (all, anonymous, file-backed) and page faults.
median() { sort -n -k"$2,$2" "$work/$1.txt" | awk -v c="$2" '{v[NR]=$c} END {print v[int((NR+1)/2)]}'; }
fastest() { sort -n -k1,1 "$work/$1.txt" | awk 'NR==1 {print $1}'; }
bare_min=$(fastest bare); bare_med=$(median bare 1); bare_kb=$(median bare 2)
printf '%-30s %14s %14s %18s %9s %9s %7s\n' "program ($runs runs each)" fastest median memory \
    RssAnon RssFile faults
for name in "${names[@]}"; do
    case $name in
        bare) label="bare window" ;;
        modules) label="bare window + Network, Core5C." ;;
        q*) label="quorvel, ${name#q} favourites" ;;
        p*) label="quorvel, ${name#p} photo-like" ;;
        oldq*) label="before, ${name#oldq} favourites" ;;
        oldp*) label="before, ${name#oldp} photo-like" ;;
    esac
    awk -v l="$label" -v a="$(fastest "$name")" -v b="$(median "$name" 1)" -v k="$(median "$name" 2)" \
        -v an="$(median "$name" 3)" -v fi="$(median "$name" 4)" -v pf="$(median "$name" 5)" \
        -v ba="$bare_min" -v bb="$bare_med" -v bk="$bare_kb" 'BEGIN {printf \
        "%-30s %4d ms %5.2fx %4d ms %5.2fx %6.1f MiB %5.2fx %5.1f MiB %5.1f MiB %7d\n",
        l, a, a/ba, b, b/bb, k/1024, k/bk, an/1024, fi/1024, pf}'
done
# Every run, for a closer look.
for name in "${names[@]}"; do echo "$name: $(cut -d' ' -f1 "$work/$name.txt" | tr '\n' ' ')"; done
