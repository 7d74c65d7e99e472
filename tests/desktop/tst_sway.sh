#!/usr/bin/env bash
# Copyright (C) 2026 nadrix
# SPDX-License-Identifier: GPL-3.0-or-later

# The package's program on sway (wlroots' headless backend, one output) with waybar's tray as
# the StatusNotifierItem host, run by an ordinary user: run as root, the test makes one, as
# sway refuses root. On native Wayland and on XWayland in turn: the tray icon is registered
# on the session bus, a link copied by another program that holds the focus reaches the ID
# field within 2 s, a focus change leaves that program's clipboard alone, a drag by the
# background moves the window, a second start brings the first one's hidden window back, and
# the list survives SIGTERM; on XWayland a typed ID stays while another program's link is
# still on the clipboard. The clipboard reader's own test runs inside the session too.
# Usage: tst_sway.sh BUILD_DIR VERSION INFO_PORT SOCIAL_PORT   (exit 77: nothing to test)
set -euo pipefail
source "$(dirname "$0")/../testsupport/scripts.sh"
build="$1" version="$2" info_port="$3" social_port="$4"
title="Quorvel v$version"
width=1280 height=800

# The session's part, as the ordinary user inside dbus-run-session.
if [ "${QUORVEL_SWAY_SESSION:-}" = 1 ]; then
    work="$QUORVEL_WORK"
    # The folder the test was started in may be closed to the user, and foot's shell starts there.
    cd "$work/home"
    export XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
    export WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman
    mkdir -p "$XDG_CONFIG_HOME/nadrix" "$XDG_DATA_HOME"
    # Names from the info server: the own login needs an account on the social network.
    printf '[General]\nownlogin=false\n' >"$XDG_CONFIG_HOME/nadrix/quorvel.conf"
    printf '{"layer": "top", "height": 24, "modules-right": ["tray"]}\n' >"$work/waybar.json"
    cat >"$work/sway.conf" <<EOF
output HEADLESS-1 resolution ${width}x${height} position 0 0
xwayland enable
default_border none
default_floating_border none
exec waybar -c $work/waybar.json
EOF
    session_end() {
        local pid
        for pid in ${program:-} ${copier:-} ${sway:-}; do kill "$pid" 2>/dev/null || true; done
        wait 2>/dev/null || true
    }
    trap session_end EXIT
    sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
    sway=$!
    await 'compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*.sock" >/dev/null' || fail "sway did not start"
    SWAYSOCK="$(compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*.sock" | head -n 1)"
    WAYLAND_DISPLAY="$(basename "$(compgen -G "$XDG_RUNTIME_DIR/wayland-*[0-9]" | head -n 1)")"
    export SWAYSOCK WAYLAND_DISPLAY
    # XWayland's display is in sway's own environment.
    swaymsg -q exec "echo \$DISPLAY >$work/display"
    await '[ -s "$work/display" ]' || fail "no XWayland display"
    x_display="$(cat "$work/display")"
    watcher_items() {
        gdbus call --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher \
            --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher \
            RegisteredStatusNotifierItems 2>/dev/null
    }
    await 'watcher_items >/dev/null' || fail "waybar's tray did not start"
    # The processes of the registered items.
    tray_pids() {
        local item
        for item in $(watcher_items | grep -o "'[^']*'" | tr -d "'"); do
            gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
                --method org.freedesktop.DBus.GetConnectionUnixProcessID "${item%%/*}" 2>/dev/null
        done
    }

    QT_QPA_PLATFORM=offscreen "$work/bin/tst_waylandclipboard" >"$work/reader.log" 2>&1 \
        || fail "the clipboard reader's test failed in the session"
    grep -q ', 0 skipped' "$work/reader.log" || fail "the clipboard reader's test skipped in the session"

    # Another program that holds the focus copies: foot, running wl-copy for each line
    # written into a pipe.
    mkfifo "$work/copy.fifo"
    foot --app-id=quorvel-copier sh -c \
        "while :; do read -r text <'$work/copy.fifo' && printf %s \"\$text\" | wl-copy; done" \
        >"$work/foot.log" 2>&1 &
    copier=$!
    tree() { swaymsg -t get_tree; }
    focused() { tree | jq -r '.. | objects | select(.focused? == true) | (.app_id // .window_properties.class // "")'; }
    copy_from_copier() {
        swaymsg -q '[app_id="quorvel-copier"] focus'
        await '[ "$(focused)" = quorvel-copier ]' || fail "the copier did not take the focus"
        copied="$1"
        printf '%s\n' "$copied" >"$work/copy.fifo"
        await '[ "$(wl-paste -n 2>/dev/null)" = "$copied" ]' || fail "wl-copy did not copy '$copied'"
    }
    await 'tree | grep -q quorvel-copier' || fail "foot did not show"
    # The program's window: "X Y" of its top left corner on the layout.
    window_place() {
        tree | jq -r --argjson pid "$program" --arg title "$title" \
            '.. | objects | select(.pid? == $pid and .name? == $title)
             | "\(.rect.x + .window_rect.x) \(.rect.y + .window_rect.y)"' | head -n 1
    }
    pointer() { "$work/bin/quorvel-test-pointer" "$width" "$height" "$@"; }
    list="$XDG_DATA_HOME/quorvel/quorvel.qvl"

    run_program() {
        local platform="$1" id="$2"
        QT_QPA_PLATFORM="$platform" DISPLAY="$x_display" \
            "$work/root/usr/bin/quorvel" >"$work/program-$platform.log" 2>&1 &
        program=$!
        await '[ -n "$(window_place)" ]' || fail "$platform: the program's window did not show"
        await 'tray_pids | grep -qw "$program"' \
            || fail "$platform: no tray icon on the bus: $(watcher_items)"

        copy_from_copier "http://127.0.0.1:$social_port/id$id"
        await 'grep -q "vkinfo.php?id=$id\b" "$work/services.log"' 2 \
            || fail "$platform: a link copied in another program did not reach the ID field in 2 s"

        local notes="my notes, not a link ($platform)"
        copy_from_copier "$notes"
        swaymsg -q "[pid=$program] focus"
        await '[ "$(focused)" != quorvel-copier ]' || fail "$platform: the program did not take the focus"
        sleep 0.5
        swaymsg -q '[app_id="quorvel-copier"] focus'
        sleep 0.5
        [ "$(wl-paste -n)" = "$notes" ] \
            || fail "$platform: a focus change wrote '$(wl-paste -n)' over the clipboard"

        if [ "$platform" = xcb ]; then
            # A typed ID stays, though another program's link is still on the compositor's
            # clipboard: our own copy of the typed text is the newer.
            copy_from_copier "http://127.0.0.1:$social_port/id$id"
            swaymsg -q "[pid=$program] focus"
            await '[ "$(focused)" != quorvel-copier ]' || fail "$platform: the program did not take the focus"
            sleep 0.5
            DISPLAY="$x_display" xdotool key --clearmodifiers ctrl+a BackSpace type 1024
            swaymsg -q '[app_id="quorvel-copier"] focus'
            await '[ "$(DISPLAY="$x_display" xclip -o -selection clipboard 2>/dev/null)" = 1024 ]' \
                || fail "$platform: the typed ID did not reach the clipboard once editing finished"
            # A few of the watch's ticks.
            sleep 1
            id=1024
        fi

        local x y
        read -r x y <<<"$(window_place)"
        # By the background right of the title.
        pointer move $((x + 125)) $((y + 22)) press move $((x + 145)) $((y + 37)) \
            move $((x + 205)) $((y + 82)) release
        await '[ "$(window_place)" = "$((x + 80)) $((y + 60))" ]' 5 \
            || fail "$platform: a drag from $x $y did not move the window by 80, 60: $(window_place)"
        if [ "$platform" = xcb ]; then
            # The drag gave the window the focus, and with it XWayland handed X11 the
            # compositor's older link again. The field keeps the focus, and the watch rests,
            # till the focus moves on within the window: a few ticks then.
            DISPLAY="$x_display" xdotool key Tab
            sleep 1
        fi

        read -r x y <<<"$(window_place)"
        pointer move $((x + 247)) $((y + 56)) press release
        await 'kill -0 $program && LC_ALL=C grep -q "ava.*$id\|$id.png" "$work/services.log"' || true
        sleep 0.5
        # One copy: a second start ends and brings back the first one's window, hidden by its
        # close button.
        read -r x y <<<"$(window_place)"
        pointer move $((x + 273)) $((y + 20)) press release
        await '[ -z "$(window_place)" ]' || fail "$platform: the close button did not hide the window"
        QT_QPA_PLATFORM="$platform" DISPLAY="$x_display" timeout 10 "$work/root/usr/bin/quorvel" \
            >"$work/second-$platform.log" 2>&1 || fail "$platform: a second start ended with status $?"
        await '[ -n "$(window_place)" ]' || fail "$platform: a second start did not bring the window back"
        kill -0 "$program" || fail "$platform: the first copy ended"
        # QUORVEL_SHOT=FOLDER keeps a screenshot of each run at this point, to look at.
        if [ -n "${QUORVEL_SHOT:-}" ]; then grim "$QUORVEL_SHOT/sway-$platform.png"; fi
        kill -TERM "$program"
        await '! kill -0 $program 2>/dev/null' || fail "$platform: the program did not end on SIGTERM"
        wait "$program" || fail "$platform: the program ended with status $?"
        program=""
        [ -s "$list" ] || fail "$platform: no working list in $list"
    }
    run_program wayland 42
    run_program xcb 101
    # The file's strings are UTF-16, big-endian.
    LC_ALL=C grep -qaP '\x00\x34\x00\x32\x00' "$list" || fail "the list does not hold user 42"
    LC_ALL=C grep -qaP '\x00\x31\x00\x30\x00\x32\x00\x34' "$list" || fail "the list does not hold the typed 1024: did the watch put the link back?"
    echo "PASS: sway, native Wayland and XWayland"
    exit 0
fi

package_of "$build" "$version"
need_tools dpkg-deb sway waybar foot wl-copy wl-paste swaymsg Xwayland dbus-run-session gdbus jq xdotool xclip
for tool in quorvel-test-pointer tst_waylandclipboard; do
    [ -x "$build/bin/$tool" ] || { echo "$build/bin/$tool is not built"; exit 77; }
done

work="$(mktemp -d)"
cleanup() {
    [ -n "${services:-}" ] && kill "$services" 2>/dev/null
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
if [ "$(id -u)" -eq 0 ]; then
    user=quorvel-desktop-test
    id "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user"
    as_user() { runuser -u "$user" -- "$@"; }
    # XWayland made by the user would make the folder the user's, and later X servers fail.
    mkdir -p /tmp/.X11-unix && chown root:root /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix
else
    user="$(id -un)"
    as_user() { "$@"; }
fi

# The session runs this script from a copy the user can read.
mkdir -p "$work/tests/desktop" "$work/tests/testsupport" "$work/bin" "$work/home" "$work/run"
cp "$0" "$work/tests/desktop/tst_sway.sh"
cp "$(dirname "$0")/../testsupport/scripts.sh" "$work/tests/testsupport/"
cp "$build/bin/quorvel-test-pointer" "$build/bin/tst_waylandclipboard" "$work/bin/"
dpkg-deb -x "$deb" "$work/root"
"$work/root/usr/bin/quorvel-services" --info-port "$info_port" --social-port "$social_port" \
    --status-step 0 --data "$work/root/usr/share/quorvel/services" >"$work/services.log" 2>&1 &
services=$!
await 'grep -q listening "$work/services.log" || ! kill -0 $services' || true
grep -q listening "$work/services.log" || fail "quorvel-services did not start (ports $info_port, $social_port taken?)"
chmod 755 "$work" && chown "$user" "$work" "$work/home" "$work/run" && chmod 700 "$work/run"
as_user env -i PATH="/usr/local/bin:/usr/bin:/bin" HOME="$work/home" LANG=C.UTF-8 \
    QUORVEL_SWAY_SESSION=1 QUORVEL_WORK="$work" QUORVEL_SHOT="${QUORVEL_SHOT:-}" \
    dbus-run-session -- bash "$work/tests/desktop/tst_sway.sh" "$@"
