#!/usr/bin/env bash
# The keyboard's layout byte follows the interface language, and the stored
# language changes only when the user or the keyboard's own report changes it:
# Chinese stored survives a connect and a reload request; a keyboard that
# reports its layout switch turns the interface Chinese and keeps it so across
# a replug. While the keyboard is connected and idle its clock is written
# again every 30 s.
source "$(dirname "$0")/lib.sh"
start_x notray
TRACE=$E2E_TMP/trace.txt
STATE=$E2E_TMP/state.json
CABLE='pid_6c21&mi_01&col04'
CONF="$XDG_CONFIG_HOME/Corvane ZN40-LX MECHANICAL GAMING KEYBOARD.conf"

stored_language() { sed -n 's/^LANGUAGE=//p' "$CONF" 2>/dev/null; }
emu_byte() {
  emu save "$STATE"
  python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print(bytes.fromhex(d["devices"]["keyboard"][sys.argv[2]].replace(" ",""))[int(sys.argv[3])])' "$STATE" "$1" "$2"
}
wait_byte47() {
  for _ in $(seq 40); do [ "$(emu_byte config 47)" = "$1" ] && return 0; sleep 0.1; done
  return 1
}
# Sets byte 47 of profile 0's record, as the keyboard's own layout switch does.
set_byte47() { emu poke keyboard config 47 "$1"; }
clock_writes() { grep -F "out " "$TRACE" | grep -F "$CABLE" | awk '$6 == "29"' | wc -l; }
wait_query() {
  local end=$(( $(date +%s%N) + $1 * 1000000000 ))
  while [ "$(date +%s%N)" -lt "$end" ]; do
    "$APP" --query 2>/dev/null | grep -Eq "$2" && return 0
    sleep 0.1
  done
  return 1
}

# Chinese stored: the connect writes 1 into byte 47 and a reload request keeps Chinese.
mkdir -p "$XDG_CONFIG_HOME"
printf '[General]\nLANGUAGE=2052\n' >"$CONF"
start_app --simulate-devices=keyboard --simulate-trace="$TRACE"
wait_main_window 5 >/dev/null || fail "no main window"
wait_query 5 'item keyboard visible=1 selected=1 opened=1' || fail "keyboard not connected"
wait_byte47 1 || fail "byte 47 is not 1 with Chinese stored"
emu notify keyboard 0x0401
sleep 1
[ "$(stored_language)" = 2052 ] || fail "a reload request changed the stored language to $(stored_language)"
[ "$(emu_byte config 47)" = 1 ] || fail "byte 47 changed after the reload"

# English stored, and the keyboard reports its switch to 1: Chinese, kept across a replug.
printf '[General]\nLANGUAGE=1033\n' >"$CONF"
kill "$APP_PID"; wait "$APP_PID" 2>/dev/null || true
printf '[General]\nLANGUAGE=1033\n' >"$CONF"
clocks=$(clock_writes)
start_app --simulate-devices=keyboard --simulate-trace="$TRACE"
wait_main_window 5 >/dev/null || fail "no main window after restart"
wait_query 5 'item keyboard visible=1 selected=1 opened=1' || fail "keyboard not connected after restart"
# A fresh emulator's byte 47 is 0 already: the connect is over (its last step writes the clock) before the
# keyboard's own switch is set, or the connect's settings upload would overwrite it.
for _ in $(seq 100); do [ "$(clock_writes)" -gt "$clocks" ] && break; sleep 0.1; done
[ "$(clock_writes)" -gt "$clocks" ] || fail "the connect did not end with a clock write"
wait_byte47 0 || fail "byte 47 is not 0 with English stored"
set_byte47 1
emu notify keyboard 0x0401
for _ in $(seq 30); do [ "$(stored_language)" = 2052 ] && break; sleep 0.1; done
[ "$(stored_language)" = 2052 ] || fail "the keyboard's report did not switch the language"
emu unplug keyboard
wait_query 3 'item keyboard visible=0' || fail "the keyboard did not go"
emu plug keyboard
wait_query 5 'item keyboard visible=1 selected=1 opened=1' || fail "the keyboard did not come back"
wait_byte47 1 || fail "the replug wrote byte 47 back to 0"
emu notify keyboard 0x0401
sleep 1
[ "$(stored_language)" = 2052 ] || fail "the next reload turned the language back to $(stored_language)"

# Idle and connected: the clock is written again within the next 30 s period.
before=$(clock_writes)
sleep 31
after=$(clock_writes)
[ "$after" -gt "$before" ] || fail "no clock write in 31 s of idle ($before -> $after)"
kill "$APP_PID"; wait "$APP_PID" 2>/dev/null || true
echo "PASS"
