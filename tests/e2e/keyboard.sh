#!/usr/bin/env bash
# The keyboard page on the emulated keyboard: the connect sequence, system
# settings clicked in the page (saved in the profile file, sent only when the
# configuration record carries them), profile switch and reload
# notifications, a restart, and a profile file that is incomplete or garbage.
# Asserted on the emulator's trace and memory, the profile file, the
# keyboard's debug output and the --query report (which also tells where the
# controls are).
source "$(dirname "$0")/lib.sh"
start_x notray
export QT_LOGGING_RULES="corvane.keyboard.debug=true"
TRACE=$E2E_TMP/trace.txt
STATE=$E2E_TMP/state.json
CABLE='pid_6c21&mi_01&col04'
DATA="$XDG_DATA_HOME/Corvane ZN40-LX MECHANICAL GAMING KEYBOARD/keyboard"
PROFILE="$DATA/p1.Json"

# Waits up to $1 seconds for the visible control $2 to show the text $3.
wait_control_text() {
  local end=$(( $(date +%s%N) + $1 * 1000000000 ))
  while [ "$(date +%s%N)" -lt "$end" ]; do
    control_line "$2" | grep -qF "text=\"$3\"" && return 0
    sleep 0.1
  done
  return 1
}
# Byte $2 of the keyboard's memory region $1, from a state dump of the running program.
emu_byte() {
  emu save "$STATE"
  python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print(bytes.fromhex(d["devices"]["keyboard"][sys.argv[2]].replace(" ",""))[int(sys.argv[3])])' "$STATE" "$1" "$2"
}
wait_emu_byte() {
  local end=$(( $(date +%s%N) + $1 * 1000000000 ))
  while [ "$(date +%s%N)" -lt "$end" ]; do
    [ "$(emu_byte config "$2")" = "$3" ] && return 0
    sleep 0.2
  done
  return 1
}
profile_value() {
  python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["Device"][0]["SystemStages"][sys.argv[2]])' "$PROFILE" "$1"
}
# Command codes sent on the keyboard cable from trace line $1 on, one per line.
codes_since() { tail -n +"${1:-1}" "$TRACE" | grep -F "out " | grep -F "$CABLE" | awk '{ print $6 }'; }
trace_len() { wc -l <"$TRACE"; }
stop_app() { kill "$APP_PID"; wait "$APP_PID" 2>/dev/null || true; }

# A profile list naming p1, whose file lacks its first Device element but has a key of its own.
mkdir -p "$DATA"
cat >"$DATA/ProfileList.ini" <<'JSON'
{ "profilelist" : [ { "profilename" : "profile1", "profileUUID" : "p1", "profileislink" : 0, "profilelinkmame" : "" } ], "profileselect" : 0 }
JSON
echo '{ "Device" : [], "profilename" : "profile1", "profileUUID" : "p1", "KeptKey" : "still here" }' >"$PROFILE"

start_app --simulate-devices=keyboard --simulate-trace="$TRACE"
wait_main_window 5 >/dev/null || fail "no main window"
wait_log 5 "page refreshed" || fail "the keyboard page was not refreshed after connecting"
sleep 0.3

# Connect: information block, key table, LED table, configuration read, configuration write, clock write.
# The power display's status reads (1a) run on their own timer and may fall anywhere.
seq=$(codes_since 1 | grep -vx 1a | awk '!seen[$0]++' | tr '\n' ' ')
[[ "$seq" == "01 03 07 1b 02 05 06 29"* ]] || fail "connect sequence: $seq"
# The profile file got its Device element from the defaults and kept its own key.
python3 - "$PROFILE" <<'PY' || fail "profile file not completed"
import json, sys
d = json.load(open(sys.argv[1]))
assert d["KeptKey"] == "still here"
assert len(d["Device"][0]["KeyList"]) == 170 and "SystemStages" in d["Device"][0]
PY

# System tab, polling-rate option 2: byte 22 of profile 0's record, and the profile file.
click_control system_Op_tab
click_control polling_rate_option_2
wait_emu_byte 3 22 2 || fail "polling rate not written into the configuration record"
[ "$(profile_value PollingRate)" = 2 ] || fail "polling rate not saved"

# Key shake to its maximum (click gives the slider focus, End moves it): byte 45 and "15 ms".
click_control key_shake_slider
xdotool key End
wait_emu_byte 3 45 4 || fail "key shake not written into byte 45"
wait_control_text 2 key_shake_text "15 ms" || fail "key shake label is not 15 ms"
[ "$(profile_value KeyShake)" = 4 ] || fail "key shake not saved"

# Repeat delay: saved, nothing written to the keyboard.
tmark=$(trace_len)
click_control repeat_delay_check_2
for _ in $(seq 30); do [ "$(profile_value RepeatDelay)" = 2 ] && break; sleep 0.1; done
[ "$(profile_value RepeatDelay)" = 2 ] || fail "repeat delay not saved"
sleep 0.3
codes_since "$((tmark + 1))" | grep -qE '^(06|09|29)$' && fail "a repeat-delay change was sent to the keyboard"

# 0x10xy: the active profile switches and the page is refreshed.
mark=$(log_len)
emu profile keyboard 2
wait_log 3 "page refreshed: profile 2" "$mark" || fail "profile switch not taken"

# 0x0402 then 0x0401: one reload that loads the profile once.
mark=$(log_len)
emu notify keyboard 0x0402
emu notify keyboard 0x0401
wait_log 3 "reloaded" "$mark" || fail "no reload"
sleep 0.5
[ "$(log_lines "profile loaded" "$mark" | wc -l)" = 1 ] || fail "the profile was not loaded exactly once"
# Each --emu call is a process start; when the two codes arrive more than the 50 ms reload delay apart
# (a busy machine), each arms its own reload, which is right. The profile is still loaded only once.
reloads=$(log_lines "reloaded" "$mark" | wc -l)
[ "$reloads" -ge 1 ] && [ "$reloads" -le 2 ] || fail "$reloads reloads for two requests"

# Restart on a fresh keyboard: the saved polling rate and repeat delay come back and reach the keyboard.
stop_app
: >"$TRACE"
start_app --simulate-devices=keyboard --simulate-trace="$TRACE"
wait_log 5 "page refreshed" || fail "no page after restart"
log_lines "page refreshed" | head -1 | grep -q "polling 2 delay 2" || fail "restart does not show what was saved"
wait_emu_byte 3 22 2 || fail "saved polling rate not sent after restart"

# A garbage profile file is kept as .bad and the program runs on the defaults.
stop_app
printf '\x00{{{ not json' >"$PROFILE"
start_app --simulate-devices=keyboard --simulate-trace="$TRACE"
wait_log 5 "page refreshed" || fail "no page with a garbage profile"
ls "$PROFILE".bad* >/dev/null 2>&1 || fail "the garbage profile was not kept"
python3 -c 'import json,sys; json.load(open(sys.argv[1]))["Device"][0]["KeyList"]' "$PROFILE" || fail "no default profile written"
log_lines "page refreshed" | head -1 | grep -q "polling 0 delay 1" || fail "defaults not shown"
stop_app
echo "PASS"
