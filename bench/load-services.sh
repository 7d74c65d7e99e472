#!/usr/bin/env bash
# Copyright (C) 2026 nadrix
# SPDX-License-Identifier: GPL-3.0-or-later

# Load run of quorvel-services on loopback: wrk with 50 connections for 20 seconds against each
# of the two ports at the same time. Fails on any socket error, any reply other than 200, or any
# reply that is not what the program relies on. Prints requests per second and the server's
# memory before and after.
source "$(dirname "$0")/../scripts/lib.sh"
need_packages "${build_packages[@]}" wrk curl
build="${BUILD_DIR:-$root/build}"
configure_and_build "$build" >/dev/null
program="${SERVICES:-$build/bin/quorvel-services}"
duration="${DURATION:-20s}"
connections=50

work="$(mktemp -d)"
: >"$work/services.log"
"$program" --info-port 0 --social-port 0 >"$work/services.log" 2>&1 &
services=$!
cleanup() {
    local status=$?
    kill "$services" 2>/dev/null
    wait "$services" 2>/dev/null || true
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT

for _ in $(seq 50); do
    grep -q listening "$work/services.log" && break
    sleep 0.1
done
line="$(head -n1 "$work/services.log")"
info="$(sed -E 's|.*info (http://[0-9.:]+/).*|\1|' <<<"$line")"
social="$(sed -E 's|.*social (http://[0-9.:]+/).*|\1|' <<<"$line")"

cookie="$(curl -s -o /dev/null -D - "${social}login.php?email=demo%40quorvel.local&pass=demo1234" \
          | sed -nE 's/^Set-Cookie: ([^;]*);.*/\1/ip' | paste -sd';' | sed 's/;/; /g')"
[ -n "$cookie" ] || { echo "login failed" >&2; exit 1; }

rss() { awk '/VmRSS/ {print $2 " kB"}' "/proc/$services/status"; }
echo "memory before: $(rss)"
run_wrk() {
    wrk -t1 -c"$connections" -d"$duration" --latency -s "$root/bench/load-services.lua" "$1" -- "$2" "$cookie"
}
run_wrk "$info" info >"$work/info.txt" &
info_wrk=$!
run_wrk "$social" social >"$work/social.txt" &
social_wrk=$!
sleep 5
echo "memory after 5 s: $(rss)"
wait "$info_wrk" "$social_wrk"
echo "memory after:  $(rss)"

failed=0
for side in info social; do
    echo "== $side"
    cat "$work/$side.txt"
    if grep -qE 'Socket errors|Non-2xx' "$work/$side.txt" || ! grep -q 'wrong replies: 0$' "$work/$side.txt"; then
        echo "$side: FAILED" >&2
        failed=1
    fi
done
echo "log lines: $(($(wc -l <"$work/services.log") - 1))"
exit "$failed"
