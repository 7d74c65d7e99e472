#!/usr/bin/env bash
# Copyright (C) 2026 nadrix
# SPDX-License-Identifier: GPL-3.0-or-later

# Load run of the info server on demo data next to live data (quorvel-services --live against
# the tests' stand-in for the official API, over TLS on loopback), with nginx serving a file of
# the name reply's size as the yardstick, all in one run:
#  1. name replies alone, wrk with 50 and then 1,000 connections for 20 seconds each against
#     nginx, the demo and the live info server: requests per second, the 99th percentile, both
#     as a share of nginx's, API calls per 1,000 requests, errors and time-outs, and the
#     services' resident memory before, during and after;
#  2. the mixed requests of bench/load-services.sh (name, multi-status, avatar), demo and live;
#  3. 64 slow-header connections and a header flood against the live info server
#     (bench/hostile_clients.py).
# SERVICES=path/to/quorvel-services measures another build of the services (for example one
# of an older commit); DURATION changes the 20 seconds.
source "$(dirname "$0")/../scripts/lib.sh"
need_packages "${build_packages[@]}" wrk curl openssl python3
source "$root/bench/nginx.sh"
build="${BUILD_DIR:-$root/build}"
configure_and_build "$build" quorvel-services bench_live_fixture >/dev/null
services="${SERVICES:-$build/bin/quorvel-services}"
duration="${DURATION:-20s}"

source "$root/bench/workfolder.sh"

: >"$work/fixture.log"
"$build/bin/bench_live_fixture" "$work" >"$work/fixture.log" 2>&1 &
pids+=("$!")
wait_for "$work/fixture.log" '^fixture '
read -r _ api ca token <"$work/fixture.log"
calls() { curl -s --cacert "$ca" "${api%/method}/calls"; }

# Starts the services with the given name and arguments; sets $url to the info server and
# $pid to the process.
start_services() {
    local name="$1"
    shift
    : >"$work/$name.log"
    "$services" --info-port 0 --social-port 0 "$@" >"$work/$name.log" 2>&1 &
    pid=$!
    pids+=("$pid")
    wait_for "$work/$name.log" listening
    url="$(sed -nE 's|.*listening: info (http://[0-9.:]+/).*|\1|p' "$work/$name.log")"
}
start_services demo
demo="$url"
demo_pid="$pid"
start_services live --live --token-file "$token" --api-base "$api" --ca-file "$ca"
live="$url"
live_pid="$pid"

curl -sf -o "$work/name.txt" "${demo}vkinfo.php?id=1"
start_nginx "$work/nginx" "$work/name.txt"
pids+=("$nginx_pid")

rss() { [ -n "$1" ] && awk '/VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status" || echo -; }
seconds() { sed -E 's/s$//' <<<"$1"; }
# p99 in milliseconds from wrk's text ("1.23ms", "456.00us", "1.05s").
millis() {
    awk '{ v = $1 + 0; if ($1 ~ /us$/) v /= 1000; else if ($1 ~ /[0-9]s$/ && $1 !~ /ms$/) v *= 1000; printf "%.1f", v }' <<<"$1"
}

# run_wrk NAME URL CONNECTIONS PID LUA-ARGS...: sets rate, p99 (ms), perk, errors, mem.
run_wrk() {
    local name="$1" target="$2" connections="$3" pid="$4"
    shift 4
    local before after requests rss_before rss_during
    before="$(calls)"
    rss_before="$(rss "$pid")"
    wrk -t2 -c"$connections" -d"$duration" --timeout 5s --latency \
        -s "$root/bench/load-services.lua" "$target" -- "$@" >"$work/wrk.txt" 2>&1 &
    local wrk_pid=$!
    pids+=("$wrk_pid")
    sleep "$(awk -v d="$(seconds "$duration")" 'BEGIN { print d / 2 }')"
    rss_during="$(rss "$pid")"
    wait "$wrk_pid"
    after="$(calls)"
    requests="$(sed -nE 's/^ *([0-9]+) requests in.*/\1/p' "$work/wrk.txt")"
    rate="$(sed -nE 's/^Requests\/sec: *([0-9.]+).*/\1/p' "$work/wrk.txt")"
    p99="$(millis "$(sed -nE 's/^ *99% +([0-9.]+[a-z]+).*/\1/p' "$work/wrk.txt")")"
    perk="$(awk -v c=$((after - before)) -v r="${requests:-0}" 'BEGIN { printf "%.3f", r ? c * 1000 / r : 0 }')"
    [ "$name" = live ] || perk="-"
    errors="$(grep -E 'Socket errors|Non-2xx|wrong replies: [1-9]' "$work/wrk.txt" | tr -s ' ' | paste -sd';' || true)"
    errors="${errors:-none}"
    mem="$(rss "$pid") MB"
    [ "$pid" = "" ] && mem="-" || mem="$rss_before / $rss_during / $(rss "$pid") MB"
}

# The demo's longest ID has 13 digits, more than the live gateway ever sends: live runs ask
# for a user of 10 digits in its place.
live_ids="1,7,42,101,256,314,512,1024,4096,12345,1234567890"

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== name replies ($(wc -c <"$work/name.txt") bytes) next to nginx serving a file of that size"
printf '%-6s %6s %10s %9s %8s %8s %9s  %-26s %s\n' target conns "req/s" "p99 ms" "x req/s" "x p99" "calls/1k" "memory before/during/after" errors
for connections in 50 1000; do
    nginx_rate="" nginx_p99=""
    for name in nginx demo live; do
        case "$name" in
        nginx) run_wrk nginx "$nginx_url" "$connections" "" static /static
               nginx_rate="$rate" nginx_p99="$p99" ;;
        demo) run_wrk demo "$demo" "$connections" "$demo_pid" name ;;
        live) run_wrk live "$live" "$connections" "$live_pid" name "" "$live_ids" ;;
        esac
        ratio_rate="$(awk -v a="$rate" -v b="$nginx_rate" 'BEGIN { printf "%.2f", b ? a / b : 0 }')"
        ratio_p99="$(awk -v a="$p99" -v b="$nginx_p99" 'BEGIN { printf "%.2f", b ? a / b : 0 }')"
        printf '%-6s %6s %10s %9s %8s %8s %9s  %-26s %s\n' "$name" "$connections" "$rate" "$p99" \
            "$ratio_rate" "$ratio_p99" "$perk" "$mem" "$errors"
    done
done

echo "== mixed info-server requests (name, multi-status, avatar)"
printf '%-6s %6s %10s %9s %9s  %s\n' mode conns "req/s" "p99 ms" "calls/1k" errors
for connections in 50 1000; do
    for name in demo live; do
        target="$demo" pid="$demo_pid" ids=""
        [ "$name" = live ] && target="$live" pid="$live_pid" ids="$live_ids"
        run_wrk "$name" "$target" "$connections" "$pid" info "" "$ids"
        printf '%-6s %6s %10s %9s %9s  %s\n' "$name" "$connections" "$rate" "$p99" "$perk" "$errors"
    done
done

live_port="$(sed -E 's|.*:([0-9]+)/$|\1|' <<<"$live")"
echo "== 64 slow-header connections against the live info server"
python3 "$root/bench/hostile_clients.py" slow "$live_port"
echo "== header flood: 4 connections of 20,000 fields of 8 KB against the live info server"
python3 "$root/bench/hostile_clients.py" flood "$live_port" "$live_pid"
kill -0 "$live_pid" && echo "live services still running: yes"
