# Copyright (C) 2026 nadrix
# SPDX-License-Identifier: GPL-3.0-or-later

# Shell helpers of the tests that run the real programs (sourced).

# need_tools TOOL...: without one of them there is nothing to test (exit 77).
need_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 77; }
    done
}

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

# start_services PROGRAM [ARGUMENT...]: quorvel-services on $info_port and $social_port,
# logging to $work/services.log, once it listens; sets $services.
start_services() {
    local program="$1"; shift
    "$program" "$@" --info-port "$info_port" --social-port "$social_port" >"$work/services.log" 2>&1 &
    services=$!
    await 'grep -q listening "$work/services.log" || ! kill -0 $services' || true
    grep -q listening "$work/services.log" \
        || fail "quorvel-services did not start (ports $info_port, $social_port taken?)"
}

# A tray on $DISPLAY, once the X server takes clients (xvfb-run can hand over before); sets
# $tray. trayer now and then fails to open a display that other clients reach (GTK says
# "cannot open display"), so a tray that ends at once is started again, up to three times.
start_tray() {
    await 'xdotool getdisplaygeometry >/dev/null 2>&1' || fail "the X server on $DISPLAY did not answer"
    local attempt
    for attempt in 1 2 3; do
        trayer --edge top --align right --widthtype pixel --width 120 --height 24 --SetDockType true &
        tray=$!
        await 'xdotool search --classname trayer >/dev/null 2>&1 || ! kill -0 $tray 2>/dev/null'
        xdotool search --classname trayer >/dev/null 2>&1 && return 0
        wait "$tray" 2>/dev/null || true
    done
    fail "no tray (X server: $(xdotool getdisplaygeometry 2>&1))"
}

# start_program PROGRAM TITLE: started as from a menu (in the home folder), its output in
# $work/program.log; sets $program and $main, its window, once a window of that title shows.
start_program() {
    local title="$2"
    (cd "$HOME" && exec "$1") >"$work/program.log" 2>&1 &
    program=$!
    await 'main=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n 1); [ -n "$main" ]' \
        || fail "the program's window did not show"
}

# Copies a text as a user would, the focus taken off the ID field first.
copy_link() {
    xdotool mousemove --window "$main" 150 300 click 1
    echo "$1" | xclip -selection clipboard
}

# Clicks the add button, then ends the program with SIGTERM as a session's end does; fails
# unless it ends with status 0.
add_and_quit() {
    xdotool mousemove --window "$main" 247 56 click 1
    sleep 0.5
    # QUORVEL_SHOT=FILE.png keeps a screenshot of the screen at this point, to look at.
    if [ -n "${QUORVEL_SHOT:-}" ] && command -v import >/dev/null; then
        import -window root "$QUORVEL_SHOT"
    fi
    kill -TERM "$program"
    await '! kill -0 $program 2>/dev/null' || fail "the program did not end on SIGTERM"
    wait "$program" || fail "the program ended with status $?"
    program=""
}

# package_of BUILD VERSION: the one package "quorvel_VERSION_*.deb" in the build folder, into
# $deb; without one there is nothing to test (exit 77).
package_of() {
    local debs
    debs=$(compgen -G "$1/quorvel_$2_*.deb" || true)
    if [ -z "$debs" ] || [ "$(wc -l <<<"$debs")" -ne 1 ]; then
        echo "No package quorvel_$2_*.deb in $1: run scripts/package first"
        exit 77
    fi
    deb="$debs"
}

# in_xvfb SCRIPT ARGS...: runs the script again under an X server of its own, once. The display
# number is searched from one of the script's own: the number xvfb-run -a would take first can
# still belong to the server of the test before, on its way out.
in_xvfb() {
    [ -n "${QUORVEL_IN_XVFB:-}" ] && return 0
    unset QT_QPA_PLATFORM
    QUORVEL_IN_XVFB=1 exec xvfb-run -a -n $((100 + $$ % 800)) -s "-screen 0 800x600x24" bash "$@"
}
