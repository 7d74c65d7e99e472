#!/usr/bin/env bash
# Copyright (C) 2026 nadrix
# SPDX-License-Identifier: GPL-3.0-or-later

# Load run of the info server on demo data next to live data (quorvel-services --live against
# the tests' stand-in for the official API, over TLS on loopback): wrk with 50 and then 1,000
# connections for 20 seconds each, the same requests as bench/load-services.sh. Prints
# requests per second, the 99th percentile latency, the API calls made per 1,000 requests,
# and wrk's error lines.
source "$(dirname "$0")/../scripts/lib.sh"
need_packages "${build_packages[@]}" wrk curl openssl
build="${BUILD_DIR:-$root/build}"
configure_and_build "$build" >/dev/null
duration="${DURATION:-20s}"

work="$(mktemp -d)"
pids=()
cleanup() {
    local status=$?
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null || true
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT

wait_for() {
    for _ in $(seq 100); do
        grep -q "$2" "$1" && return 0
        sleep 0.1
    done
    echo "no \"$2\" in $1:" >&2
    cat "$1" >&2
    exit 1
}

: >"$work/fixture.log"
"$build/bin/bench_live_fixture" "$work" >"$work/fixture.log" 2>&1 &
pids+=("$!")
wait_for "$work/fixture.log" '^fixture '
read -r _ api ca token <"$work/fixture.log"
calls() { curl -s --cacert "$ca" "${api%/method}/calls"; }

# Starts the services with the given name and arguments; sets $url to the info server.
start_services() {
    local name="$1"
    shift
    : >"$work/$name.log"
    "$build/bin/quorvel-services" --info-port 0 --social-port 0 "$@" >"$work/$name.log" 2>&1 &
    pids+=("$!")
    wait_for "$work/$name.log" listening
    url="$(sed -nE 's|.*listening: info (http://[0-9.:]+/).*|\1|p' "$work/$name.log")"
}
start_services demo
demo="$url"
start_services live --live --token-file "$token" --api-base "$api" --ca-file "$ca"
live="$url"

printf '%-5s %11s %10s %10s %16s  %s\n' mode connections "req/s" p99 "calls per 1,000" errors
for connections in 50 1000; do
    for mode in demo live; do
        target="$demo"
        [ "$mode" = live ] && target="$live"
        before="$(calls)"
        wrk -t2 -c"$connections" -d"$duration" --latency -s "$root/bench/load-services.lua" \
            "$target" -- info "" >"$work/wrk.txt" 2>&1
        after="$(calls)"
        requests="$(sed -nE 's/^ *([0-9]+) requests in.*/\1/p' "$work/wrk.txt")"
        rate="$(sed -nE 's/^Requests\/sec: *([0-9.]+).*/\1/p' "$work/wrk.txt")"
        p99="$(sed -nE 's/^ *99% +([0-9.]+[a-z]+).*/\1/p' "$work/wrk.txt")"
        perk="$(awk -v c=$((after - before)) -v r="${requests:-0}" 'BEGIN { printf "%.3f", r ? c * 1000 / r : 0 }')"
        [ "$mode" = demo ] && perk="-"
        errors="$(grep -E 'Socket errors|Non-2xx|wrong replies' "$work/wrk.txt" | tr -s ' ' | paste -sd';')"
        printf '%-5s %11s %10s %10s %16s  %s\n' "$mode" "$connections" "$rate" "$p99" "$perk" "$errors"
    done
done
