#!/usr/bin/env bash
# The mouse page on the emulated mouse, on its cable and through its receiver:
# a typed DPI on the wide sensor, a stage switched off, the polling rate and
# the current stage, each found in the settings block of the mouse's active
# profile; a profile and stage switch made on the mouse; the profile file;
# forward on the back button and a macro on another, written to the mouse.
source "$(dirname "$0")/lib.sh"
start_x notray
export QT_LOGGING_RULES="corvane.mouse.debug=true"
STATE=$E2E_TMP/state.json
DATA="$XDG_DATA_HOME/Corvane ZN40-LX MECHANICAL GAMING KEYBOARD/mouse"

# Byte $2 of the mouse's memory region $1, from a state dump of the running program.
emu_byte() {
  emu save "$STATE"
  python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print(bytes.fromhex(d["devices"]["mouse"][sys.argv[2]].replace(" ",""))[int(sys.argv[3])])' "$STATE" "$1" "$2"
}
# Waits up to $1 seconds for byte $3 of the settings block of profile $2 to be $4.
wait_block() {
  local end=$(( $(date +%s%N) + $1 * 1000000000 )) got=""
  while [ "$(date +%s%N)" -lt "$end" ]; do
    got=$(emu_byte config $(( $2 * 128 + $3 )))
    [ "$got" = "$4" ] && return 0
    sleep 0.2
  done
  echo "block $2 byte $3 is $got, not $4" >&2
  return 1
}
wait_query() {
  local end=$(( $(date +%s%N) + $1 * 1000000000 ))
  while [ "$(date +%s%N)" -lt "$end" ]; do
    "$APP" --query 2>/dev/null | grep -Eq "$2" && return 0
    sleep 0.2
  done
  return 1
}
# Types $2 into the edit box $1 and leaves it (the value is taken when the focus goes).
type_into() {
  click_control "$1"
  xdotool key ctrl+a BackSpace
  xdotool type --delay 40 "$2"
  xdotool key Tab
}
stop_app() { kill "$APP_PID"; wait "$APP_PID" 2>/dev/null || true; }
# Chooses row $2 of the combo $1 by keys (Home is row 0).
choose() {
  click_control "$1"
  sleep 0.3
  xdotool mousemove 5 5
  xdotool key Home
  for _ in $(seq "$2"); do xdotool key Down; done
  xdotool key Return
  sleep 0.2
}
# A memory region of the emulated mouse as hex.
region() {
  emu save "$STATE"
  python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["devices"]["mouse"][sys.argv[2]].replace(" ","").lower())' "$STATE" "$1"
}

# The settings of one connection: profile $1 is the mouse's active one.
exercise() {
  local p=$1
  # Stage 3 typed as 7300 DPI: level 59 on the wide sensor (the shown rule would give 60).
  type_into DPI_edit_2 7300
  wait_block 5 "$p" $((14 + 18 + 2)) 59 || fail "stage 3 level"
  wait_block 2 "$p" $((14 + 18 + 3)) 0 || fail "stage 3 level high byte"
  # Stage 5 off.
  click_control DPI_enable_check_4
  wait_block 5 "$p" $((14 + 36)) 0 || fail "stage 5 still on"
  # Polling rate option 1, current stage 4.
  click_control polling_rate_option_1
  wait_block 5 "$p" 11 1 || fail "polling rate"
  click_control DPI_select_check_3
  wait_block 5 "$p" 12 3 || fail "current stage"
  # The mouse's active profile is unchanged.
  [ "$(emu_byte config 0)" = "$p" ] || fail "the write switched the mouse's profile"
}

# ---- on the cable ----
start_app --simulate-devices=mouse
wait_main_window 5 >/dev/null || fail "no main window"
wait_query 5 'item mouse visible=1 selected=1 opened=1' || fail "mouse not selected"
wait_log 5 "page refreshed: profile 0" || fail "the mouse page was not refreshed after connecting"
exercise 0
PROFILE=$(ls "$DATA"/*.Json | head -1)
python3 - "$PROFILE" <<'PY' || fail "profile file does not hold the stages"
import json, sys
d = json.load(open(sys.argv[1]))["Device"][0]
s = d["DPIStages"]
assert s["StageActive"] == 3, s["StageActive"]
assert s["StageDPIs"][2]["StageDPIX"] == 59
assert s["StageDPIs"][4]["StageActive"] == 0
assert d["ReportStages"]["StageActive"] == 1
PY

# ---- buttons: forward on the back button (the mouse's position 3), macro 0 on the middle button ----
mkdir -p "$DATA"
cat >"$DATA/macro.config" <<'JSON'
{ "MacroInfo" : [ { "MacroName" : "two keys", "Guid" : "m0" } ] }
JSON
cat >"$DATA/m0.mac" <<'JSON'
{ "Events" : [ { "Action" : "down", "Type" : 10, "Button" : 4, "Delay" : "30" },
               { "Action" : "up", "Type" : 10, "Button" : 4, "Delay" : "30" } ] }
JSON
click_control mouse_device_seting_option_2
click_control key_4
choose keyset_mousekey_combo 3   # forward (left, middle, right, forward, back)
click_control key_2
choose keyset_function_combo 9   # macro (the mouse also lists DPI functions)
choose keyset_macro_combo 0
click_control key_butt_prosave
for _ in $(seq 30); do [ "$(region keys | cut -c19-24)" = 101000 ] && break; sleep 0.2; done
keys=$(region keys)
# Position 3 is the mouse's back button: it now sends forward; position 4 (forward) is unchanged.
[ "${keys:18:6}" = 101000 ] || fail "position 3 holds ${keys:18:6}, not forward"
[ "${keys:24:6}" = 101000 ] || fail "position 4 holds ${keys:24:6}"
[ "${keys:12:4}" = 7000 ] || fail "position 2 holds ${keys:12:6}, not macro 0"
macro=$(region macro)
[[ "$macro" == aa55* ]] || fail "no macro image in the macro memory: ${macro:0:16}"
# One macro of two events: 16 + 6 + 8 bytes.
[ "${macro:4:4}" = "1e00" ] || fail "macro image length ${macro:4:4}"
click_control mouse_device_seting_option_0

# A profile and stage switch on the mouse (0x1121): the page follows, the next write goes to profile 1.
mark=$(log_len)
emu profile mouse 1 2
wait_log 5 "page refreshed: profile 1 stage 2" "$mark" || fail "profile switch on the mouse not followed"
control_line DPI_select_check_2 | grep -q "checked=1" || fail "stage 3 not shown as current"
click_control polling_rate_option_4
wait_block 5 1 11 4 || fail "the write after the switch did not reach profile 1"
[ "$(emu_byte config 11)" = 1 ] || fail "profile 0's block changed"
stop_app

# ---- through the receiver, on a fresh data folder ----
rm -rf "$DATA"
start_app --simulate-devices=mouse-receiver
wait_query 5 'item mouse visible=1 selected=1 opened=1 receiver=1' || fail "mouse on the receiver not selected"
wait_log 5 "page refreshed: profile 0" || fail "no page through the receiver"
emu profile mouse 2
wait_log 5 "page refreshed: profile 2" || fail "profile switch through the receiver"
exercise 2
# The power display: the battery and the wireless mark, not "--".
power_shown() {
  local q
  q=$("$APP" --query device_power_value device_wuxian_logo 2>/dev/null)
  grep -q 'control device_power_value visible=1 .*text="90%"' <<<"$q" &&
    grep -q 'control device_wuxian_logo visible=1 .*text="2.4G"' <<<"$q"
}
for _ in $(seq 40); do power_shown && break; sleep 0.2; done
power_shown || fail "the receiver's mouse does not show its battery and the 2.4G mark"
stop_app
echo "mouse end-to-end passed"
