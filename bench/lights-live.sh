#!/usr/bin/env bash
# Copyright (C) 2026 nadrix
# SPDX-License-Identifier: GPL-3.0-or-later

# The whole-list online check of the real program against live data: Quorvel with a working
# list of COUNT users (default 1,000, IDs from 100000 as make_favourites writes them), the check
# on every minute and own login off, under Xvfb with a tray, talking to quorvel-services --live,
# which talks to the tests' stand-in for the official API. After MINUTES minutes (default 4) it
# prints the multi-status requests the services saw (time and reply size), how far apart the
# rounds were, and the users.get calls the API stand-in counted.
# The program's hosts are fixed when it is built: the services take ports 8380 and 8381 as the
# default build expects, or INFO_PORT and SOCIAL_PORT, for which a build tree of their own
# (build-ports-INFO_PORT) is made, when those are taken.
source "$(dirname "$0")/../scripts/lib.sh"
need_packages "${build_packages[@]}" xvfb xauth trayer curl
info_port="${INFO_PORT:-8380}"
social_port="${SOCIAL_PORT:-8381}"
if [ "$info_port" = 8380 ] && [ "$social_port" = 8381 ]; then
    build="${BUILD_DIR:-$root/build}"
else
    build="${BUILD_DIR:-$root/build-ports-$info_port}"
    launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_BUILD_TESTS=ON \
        "${launcher[@]}" -DQUORVEL_INFO_HOST="127.0.0.1:$info_port" \
        -DQUORVEL_SOCIAL_HOST="127.0.0.1:$social_port" >/dev/null
fi
configure_and_build "$build" quorvel quorvel-services bench_live_fixture make_favourites >/dev/null
count="${COUNT:-1000}"
minutes="${MINUTES:-4}"

source "$root/bench/workfolder.sh"

BENCH_FIXTURE_USERS="$count" "$build/bin/bench_live_fixture" "$work" >"$work/fixture.log" 2>&1 &
pids+=("$!")
wait_for "$work/fixture.log" '^fixture '
read -r _ api ca token <"$work/fixture.log"
calls() { curl -s --cacert "$ca" "${api%/method}/calls"; }

"$build/bin/quorvel-services" --info-port "$info_port" --social-port "$social_port" \
    --live --token-file "$token" --api-base "$api" --ca-file "$ca" \
    >"$work/services.log" 2>&1 &
pids+=("$!")
wait_for "$work/services.log" listening

# The program, its list and its settings in a folder of their own.
mkdir -p "$work/bin" "$work/config/nadrix"
cp "$build/bin/quorvel" "$work/bin/"
cp "$build"/bin/*.qm "$work/bin/" 2>/dev/null || true
QT_QPA_PLATFORM=offscreen "$build/bin/make_favourites" "$work/bin/quorvel.qvl" "$count"
printf '[General]\ncheckonlinestatus=true\nownlogin=false\nonlinestatusperiod=1\nlanguage=0\n' \
    >"$work/config/nadrix/quorvel.conf"

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x800x24 >"$work/xvfb.log" 2>&1 &
pids+=("$!")
sleep 1
DISPLAY="$display" trayer --edge top --align right --widthtype request --height 24 \
    --SetDockType true --transparent false >"$work/trayer.log" 2>&1 &
pids+=("$!")
sleep 1
before="$(calls)"
start="$(date +%s)"
DISPLAY="$display" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work" \
    "$work/bin/quorvel" >"$work/quorvel.log" 2>&1 &
pids+=("$!")
sleep "$((minutes * 60))"
after="$(calls)"

echo "$count favourites, ${minutes} min, own login off, period 1 min"
# The log shortens long targets, so a request is told by its reply: "VK: Success" and a line of
# about 15 bytes per user.
grep ' GET /vkmulti.php' "$work/services.log" | awk -v start="$start" '
    {
        split($0, f, " ")
        cmd = "date -d " f[1] " +%s"; cmd | getline t; close(cmd)
        n = NF
        printf "  +%3d s  status %s  reply %6d bytes\n", t - start, $(n - 1), $n
        if (last != "") gaps = gaps sprintf(" %d", t - last)
        last = t
    }
    END { print "  seconds between rounds:" gaps }'
echo "  users.get calls: $((after - before)) in ${minutes} min"
