# Copyright (C) 2026 nadrix
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by the bench scripts that start processes: a work folder $work, the processes in
# $pids ended with it at exit, and wait_for.
work="$(mktemp -d)"
pids=()
cleanup() {
    local status=$?
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT

# wait_for FILE PATTERN: up to 10 s for a line of FILE to match, else the file and exit 1.
wait_for() {
    for _ in $(seq 100); do
        grep -q "$2" "$1" && return 0
        sleep 0.1
    done
    echo "no \"$2\" in $1:" >&2
    cat "$1" >&2
    exit 1
}
