#!/usr/bin/env bash
# Devices come and go on the emulator: the window shows after the first
# discovery pass with the keyboard selected, the keyboard moves between cable
# and receiver, a receiver arriving beside the cable changes nothing, a
# wireless keyboard switched off hides its item, and with nothing plugged the
# "no device" page returns. Asserted on the emulator's trace and the running
# program's --query report.
source "$(dirname "$0")/lib.sh"
start_x tray
TRACE=$E2E_TMP/trace.txt
CABLE='pid_6c21&mi_01&col04'
RECEIVER='pid_6c22&mi_01&col04'

emu() { "$APP" --emu "$@" >/dev/null || fail "emulator command failed: $*"; }
query() { "$APP" --query; }
# Waits up to $1 seconds for the --query report to match the pattern $2.
wait_query() {
  local limit=$1 pattern=$2 end
  end=$(( $(date +%s%N) + limit * 1000000000 ))
  while [ "$(date +%s%N)" -lt "$end" ]; do
    query 2>/dev/null | grep -Eq "$pattern" && return 0
    sleep 0.1
  done
  query >&2 || true
  return 1
}
# Out-going reports on a path, from line $2 of the trace on.
outs_on() { tail -n +"${2:-1}" "$TRACE" | grep -F "out " | grep -F "$1" || true; }
trace_len() { wc -l <"$TRACE"; }

start_app --simulate-devices=keyboard,keyboard-receiver --simulate-trace="$TRACE"
wait_main_window 5 >/dev/null || fail "no main window"
wait_query 3 'item keyboard visible=1 selected=1 opened=1 receiver=0 chunk=56' || fail "keyboard not selected on its cable"
sleep 0.5
# The receiver arrived after the cable had the device: nothing was sent to it.
[ -z "$(outs_on "$RECEIVER")" ] || fail "the receiver was used while the cable is connected"
[ -n "$(outs_on "$CABLE")" ] || fail "nothing was sent on the cable"

# Cable out: the same device carries on through the receiver.
mark=$(trace_len)
emu unplug keyboard
wait_query 3 'item keyboard visible=1 selected=1 opened=1 receiver=1 chunk=24' || fail "no switch to the receiver"
sleep 0.3
outs=$(outs_on "$RECEIVER" "$mark")
grep -Eq '^out \S+ 04 .. .. aa ' <<<"$outs" || fail "no link check on the receiver"
# Keep-alive: begin then end configuration, 50 ms after linking.
grep -Eq '^out \S+ 04 .. .. 01 ' <<<"$outs" && grep -Eq '^out \S+ 04 .. .. 02 ' <<<"$outs" || fail "no keep-alive pair"
# Reads through the receiver come in 24-byte chunks.
if grep -Eq '^out \S+ 04 .. .. 03 ' <<<"$outs"; then
  grep -Eq '^out \S+ 04 .. .. 03 18 ' <<<"$outs" || fail "receiver reads are not 24-byte chunks"
fi

# Cable back: the device returns to it.
mark=$(trace_len)
emu plug keyboard
wait_query 3 'item keyboard visible=1 selected=1 opened=1 receiver=0 chunk=56' || fail "no switch back to the cable"
sleep 0.5
[ -n "$(outs_on "$CABLE" "$mark")" ] || fail "nothing sent on the cable after it came back"

# Wireless keyboard switched off: its item hides and is retried every 3 s.
emu unplug keyboard
wait_query 3 'receiver=1 chunk=24' || fail "no switch to the receiver the second time"
emu wireless keyboard off
wait_query 5 'item keyboard visible=0' || fail "the item of a switched-off keyboard stays"
emu wireless keyboard on
t0=$(date +%s%N)
wait_query 6 'item keyboard visible=1' || fail "the item did not come back"
echo "item back $(( ($(date +%s%N) - t0) / 1000000 )) ms after the keyboard was switched on"

# Nothing plugged: the "no device" page, both tab layouts on their first tab.
emu unplug keyboard-receiver
wait_query 3 'nodevice=1' || fail "no 'no device' page"
query | grep -q 'device_switch=0 power_switch=0' || fail "tab layouts not on tab 0"

# Exit stops every thread and ends with 0 while a device is connected.
emu plug keyboard
wait_query 3 'item keyboard visible=1' || fail "keyboard did not come back"
exit_via_tray "$APP_PID"
echo "PASS"
