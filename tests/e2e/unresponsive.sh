#!/usr/bin/env bash
# A keyboard that stops answering never freezes the window: the polling-rate
# click waits on the keyboard's own worker while the window repaints and
# answers --query, the page shows it is busy, and after the time-out the
# option goes back to what the keyboard holds with one message. The same with
# the keyboard unplugged in the middle, and the exit through the tray with the
# fault armed ends at once. No device command ever runs on the UI thread.
source "$(dirname "$0")/lib.sh"
start_x tray
export QT_LOGGING_RULES="corvane.keyboard.debug=true"
DATA="$XDG_DATA_HOME/Corvane ZN40-LX MECHANICAL GAMING KEYBOARD/keyboard"

profile_value() {
  python3 -c 'import json,sys,glob; f=[p for p in glob.glob(sys.argv[1]+"/*.Json")][0]; print(json.load(open(f))["Device"][0]["SystemStages"][sys.argv[2]])' "$DATA" "$1"
}
# Milliseconds one --query takes; fails when it does not answer.
query_ms() {
  local t0 t1
  t0=$(date +%s%N)
  "$APP" --query >"$E2E_TMP/query.txt" 2>/dev/null || fail "--query did not answer"
  t1=$(date +%s%N)
  echo $(( (t1 - t0) / 1000000 ))
}
query_has() { grep -Eq "$1" "$E2E_TMP/query.txt"; }
wait_query() {
  local end=$(( $(date +%s%N) + $1 * 1000000000 ))
  while [ "$(date +%s%N)" -lt "$end" ]; do
    query_ms >/dev/null
    query_has "$2" && return 0
    sleep 0.1
  done
  cat "$E2E_TMP/query.txt" >&2
  return 1
}
# Closes the message window by pressing its default button.
close_message() {
  local id
  id=$(xdotool search --onlyvisible --name '^msgwnd$' 2>/dev/null | head -1 || true)
  [ -n "$id" ] || fail "no message window to close"
  # The modal message has the keyboard focus; Enter confirms it.
  xdotool key Return
  wait_query 3 'messages=0' || fail "the message window did not close"
}

start_app --simulate-devices=keyboard,mouse
wait_main_window 5 >/dev/null || fail "no main window"
wait_log 5 "page refreshed" || fail "the keyboard page was not refreshed after connecting"
wait_query 3 'item keyboard visible=1 selected=1 opened=1 .* busy=0' || fail "keyboard not ready"
held=$(profile_value PollingRate)
[ "$held" != 2 ] || fail "the test needs a polling rate other than 2 to start with"

# A --query costs a process start (with the picture and sound libraries it links) on top of the window's
# answer; only the part the window adds may grow while the keyboard is silent. Quiet figure: median of five.
quiet=$(for _ in 1 2 3 4 5; do query_ms; done | sort -n | sed -n 3p)
echo "--query with an answering keyboard: ${quiet} ms"

# One lost answer: the bracket does not open, so the record is not written and the change is undone.
# The fault is kept for the bracket (0x01), so the keyboard's status polling cannot take it first.
mark=$(log_len)
click_control system_Op_tab
emu fault keyboard no-answer 1 0x01
click_control polling_rate_option_2
import -window root "$E2E_TMP/during1.png"
# The waiting state is checked first, while the keyboard's wait surely lasts.
wait_query 3 'item keyboard .* busy=1' || fail "the page does not show that it waits on the keyboard"
control_line polling_rate_option_2 | grep -q "enabled=0" || fail "the clicked option stays enabled while it waits"
# Five queries: each costs a process start, and the mouse-page steps below must still fall inside the keyboard's wait.
worst=0
for _ in $(seq 5); do
  ms=$(query_ms); [ "$ms" -gt "$worst" ] && worst=$ms
  sleep 0.2
done
echo "slowest --query while the keyboard does not answer: ${worst} ms"
[ "$worst" -lt $((quiet + 150)) ] || fail "--query took ${worst} ms (quiet: ${quiet} ms) while the keyboard did not answer"
import -window root "$E2E_TMP/during2.png"
# The mouse's page stays usable meanwhile: select it and come back.
click_nth_item() {
  local line x y
  line=$("$APP" --query device_select 2>/dev/null | grep -F "control device_select " | grep -F "visible=1" | sed -n "${1}p")
  [ -n "$line" ] || fail "no device item $1"
  x=$(sed -n 's/.* x=\([0-9-]*\) .*/\1/p' <<<"$line")
  y=$(sed -n 's/.* y=\([0-9-]*\).*/\1/p' <<<"$line")
  xdotool mousemove "$x" "$y"; sleep 0.1; xdotool click 1
}
click_nth_item 1
wait_query 1 'item mouse visible=1 selected=1' || fail "the mouse could not be selected while the keyboard did not answer"
click_nth_item 2
wait_query 1 'item keyboard visible=1 selected=1' || fail "the keyboard could not be selected again"
# The spinner turns: the window repaints while the job waits.
[ "$(compare -metric AE "$E2E_TMP/during1.png" "$E2E_TMP/during2.png" null: 2>&1 || true)" != 0 ] ||
  fail "the window did not repaint while the keyboard did not answer"
wait_query 8 'item keyboard .* busy=0' || fail "the job did not end after the time-out"
wait_query 2 'messages=1' || fail "no message about the keyboard"
[ "$(profile_value PollingRate)" = "$held" ] || fail "the profile keeps a value the keyboard did not take"
control_line "polling_rate_option_$held" | grep -q "checked=1" || fail "the option the keyboard holds is not shown again"
control_line polling_rate_option_2 | grep -q "checked=0 " || control_line polling_rate_option_2 | grep -q "checked=0$" ||
  fail "the option the keyboard did not take stays selected"
control_line polling_rate_option_2 | grep -q "enabled=1" || fail "the option is not enabled again"
close_message

# Unplugged in the middle of the job: the job ends at once with the same message, once.
emu fault keyboard no-answer 1 0x01
mark=$(log_len)
click_control polling_rate_option_3
sleep 0.5
emu unplug keyboard
wait_query 3 'messages=1' || fail "no message when the keyboard went in the middle"
query_has 'messages=1' || fail "more than one message"
[ "$(profile_value PollingRate)" = "$held" ] || fail "the profile keeps a value the unplugged keyboard did not take"
close_message
emu plug keyboard
wait_query 5 'item keyboard visible=1 .* opened=1' || fail "the keyboard did not come back"

# Exit through the tray while the keyboard does not answer: ends within 2 s with status 0.
emu fault keyboard no-answer -1
mark=$(log_len)
wait_log 5 "page refreshed" "$mark" || true
click_control system_Op_tab
click_control polling_rate_option_1
sleep 0.5
t0=$(date +%s%N)
exit_via_tray "$APP_PID"
elapsed=$(( ($(date +%s%N) - t0) / 1000000 ))
echo "exit with a silent keyboard took ${elapsed} ms"
[ "$elapsed" -lt 2500 ] || fail "exit took ${elapsed} ms with a silent keyboard"
grep -q "device command on the UI thread" "$LOG" && fail "a device command ran on the UI thread"
echo "PASS"
