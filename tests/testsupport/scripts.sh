# Copyright (C) 2026 nadrix
# SPDX-License-Identifier: GPL-3.0-or-later

# Shell helpers of the tests that run the real programs (sourced).

# Polls a condition, a shell expression, for up to the seconds given (ten by default).
await() {
    for _ in $(seq $((${2:-10} * 10))); do
        eval "$1" && return 0
        sleep 0.1
    done
    return 1
}

# Ends the test with the reason and the end of every log in $work.
fail() {
    echo "FAIL: $*"
    for log in "$work"/*.log; do echo "--- $log"; tail -n 20 "$log"; done
    exit 1
}
