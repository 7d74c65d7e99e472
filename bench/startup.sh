#!/usr/bin/env bash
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

# The fastest run's time (other load on the machine only ever adds), and the median memory.
series() {
    local title="$1"; shift
    local times=() mems=()
    for _ in $(seq "$runs"); do
        read -r t m < <(measure "$title" "$@")
        times+=("$t"); mems+=("$m")
    done
    printf '%s\n' "${times[@]}" | sort -n | awk 'NR == 1 {printf "%d ", $1}'
    printf '%s\n' "${mems[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%d\n", a[int((NR+1)/2)]}'
}

export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$XDG_CONFIG_HOME/nadrix"
printf '[General]\nownlogin=false\nuseinfo=false\n' >"$XDG_CONFIG_HOME/nadrix/quorvel.conf"
trayer --edge top --align right --widthtype pixel --width 120 --height 24 --SetDockType true --transparent false &
tray=$!
sleep 1

read -r bare_ms bare_kb < <(series "Bare window" "$build/bin/bare_window")
echo "bare window: ${bare_ms} ms, ${bare_kb} KiB"
read -r mod_ms mod_kb < <(series "Bare window" "$build/bin/bare_window_modules")
awk -v ms="$mod_ms" -v kb="$mod_kb" -v bms="$bare_ms" -v bkb="$bare_kb" \
    'BEGIN {printf "bare window with Network and Core5Compat linked: %d ms (%.2fx), %d KiB (%.2fx)\n", ms, ms/bms, kb, kb/bkb}'
for count in 0 1000 10000; do
    dir="$work/q$count"
    mkdir -p "$dir"
    cp "$build/bin/quorvel" "$dir/"
    [ "$count" -gt 0 ] && QT_QPA_PLATFORM=offscreen "$build/bin/make_favourites" "$dir/quorvel.qvl" "$count"
    cp "$dir/quorvel.qvl" "$dir/list.qvl" 2>/dev/null || true
    read -r ms kb < <(series "Quorvel v0.2.3" "$dir/quorvel")
    awk -v c="$count" -v ms="$ms" -v kb="$kb" -v bms="$bare_ms" -v bkb="$bare_kb" \
        'BEGIN {printf "quorvel, %5d favourites: %d ms (%.2fx), %d KiB (%.2fx)\n", c, ms, ms/bms, kb, kb/bkb}'
    # Each exit writes the list back: start from the same file every run.
    [ -f "$dir/list.qvl" ] && cp "$dir/list.qvl" "$dir/quorvel.qvl"
done
kill $tray
