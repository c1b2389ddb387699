#!/usr/bin/env bash
# The window maps within 2 s, a second start brings it forward and exits 0,
# "closebtn" hides it to the tray, and "exit" from the tray menu ends with 0.
source "$(dirname "$0")/lib.sh"
start_x tray

t0=$(date +%s%N)
start_app
pid=$APP_PID
win=$(wait_main_window 2) || fail "no main window within 2 s"
echo "main window mapped after $(( ($(date +%s%N) - t0) / 1000000 )) ms"

# Close to tray: the window goes, the process stays.
click_in "$win" -27 24
sleep 0.5
[ "$(map_state "$win")" = IsUnMapped ] || fail "closebtn did not hide the window"
kill -0 "$pid" || fail "closebtn ended the process"

# A second start: exits 0 quickly, makes no window, and the first comes forward.
t0=$(date +%s%N)
"$APP" >"$E2E_TMP/second.log" 2>&1 || fail "second start exited with $?"
ms=$(( ($(date +%s%N) - t0) / 1000000 ))
[ "$ms" -lt 2000 ] || fail "second start took $ms ms"
sleep 0.5
[ "$(map_state "$win")" = IsViewable ] || fail "the running window did not come forward"
[ "$(xdotool search --onlyvisible --name "^${TITLE}\$" | wc -l)" -eq 1 ] || fail "a second window appeared"

# The tray icon's menu: right click, then "exit".
exit_via_tray "$pid"
echo "PASS"
