#!/usr/bin/env bash
# The shell commands: carried out by the running program (its page and the
# emulated devices follow), or without one by a windowless run on a saved
# emulator state; every error path with its exit code and one clear line.
source "$(dirname "$0")/lib.sh"
STATE=$E2E_TMP/state.json
DATA="$XDG_DATA_HOME/Corvane ZN40-LX MECHANICAL GAMING KEYBOARD/keyboard"

# Byte $3 of memory region $2 of emulated device $1 in the state file $4.
state_byte() {
  python3 -c 'import json,sys; d=json.load(open(sys.argv[4])); print(bytes.fromhex(d["devices"][sys.argv[1]][sys.argv[2]].replace(" ",""))[int(sys.argv[3])])' "$@"
}
# Field $1 of the keyboard's active profile's lighting, from its file.
profile_light() {
  python3 - "$DATA" "$1" <<'PY'
import json, sys, os
folder, key = sys.argv[1], sys.argv[2]
lst = json.load(open(os.path.join(folder, "ProfileList.ini")))
uuid = lst["profilelist"][lst["profileselect"]]["profileUUID"]
print(json.load(open(os.path.join(folder, uuid + ".Json")))["Device"][0]["LightInfo"][key])
PY
}
# Runs the command, expecting exit code $1 and one line on standard error containing $2 (when given).
expect_exit() {
  local want=$1 says=$2 status=0
  shift 2
  "$APP" "$@" >"$E2E_TMP/out" 2>"$E2E_TMP/err" || status=$?
  [ "$status" -eq "$want" ] || fail "$* exited with $status, not $want: $(cat "$E2E_TMP/err")"
  [ -z "$says" ] || grep -qF -- "$says" "$E2E_TMP/err" || fail "$*: no \"$says\" in: $(cat "$E2E_TMP/err")"
  [ "$want" -eq 0 ] || [ "$(grep -c '^corvane: ' "$E2E_TMP/err")" -eq 1 ] || fail "$*: not one error line: $(cat "$E2E_TMP/err")"
}

# --- no program running, no display: a windowless run on the saved state ---------
unset DISPLAY
expect_exit 0 "" --simulate="$STATE" --simulate-devices=keyboard lighting --device keyboard --mode breathing --color ff0000
grep -qF "keyboard: breathing" "$E2E_TMP/out" || fail "windowless lighting said: $(cat "$E2E_TMP/out")"
[ "$(state_byte keyboard config 6 "$STATE")" = 255 ] || fail "the saved keyboard does not hold red"
[ "$(state_byte keyboard config 7 "$STATE")" = 0 ] || fail "the saved keyboard's green is not 0"
[ "$(profile_light SelectItem)" = 2 ] && [ "$(profile_light Red)" = 255 ] || fail "the profile does not hold breathing in red"
# The same state file again: the saved keyboard is what the next run opens.
expect_exit 0 "" --simulate="$STATE" profile list
grep -qx '\* profile1' "$E2E_TMP/out" || fail "profile list: $(cat "$E2E_TMP/out")"
expect_exit 2 "unknown mode \"sparkles\"" --simulate="$STATE" lighting --mode sparkles
expect_exit 3 "no mouse is connected" --simulate="$STATE" dpi --stage 2
expect_exit 2 "1 to 5" dpi --stage 9
expect_exit 2 "unknown option" lighting --mode static --glitter
expect_exit 0 "" lighting --help
grep -q "^Usage: corvane lighting" "$E2E_TMP/out" || fail "lighting --help: $(cat "$E2E_TMP/out")"

# --- the running program carries the commands out ----------------------------------
start_x notray
QT_LOGGING_RULES="corvane.keyboard.debug=true" start_app --simulate-devices=keyboard,mouse
wait_main_window 5 >/dev/null || fail "no main window"
wait_log 10 "page refreshed" || true
sleep 1
expect_exit 0 "" lighting --device keyboard --mode static --color 00ff00 --brightness 2
control_line light_combo_modeSelect | grep -qF 'text="Static"' || fail "the page does not show Static: $(control_line light_combo_modeSelect)"
control_line deng_edit_G | grep -qF 'text="255"' || fail "the page does not show green"
emu save "$STATE"
[ "$(state_byte keyboard config 7 "$STATE")" = 255 ] && [ "$(state_byte keyboard config 6 "$STATE")" = 0 ] ||
  fail "the keyboard's record does not hold green"

# A copy of the profile comes back under a new name; switching to it follows on the page.
expect_exit 0 "" profile export profile1 "$E2E_TMP/p.json" --device keyboard
( cd "$E2E_TMP" && "$APP" profile import p.json >"$E2E_TMP/out" 2>"$E2E_TMP/err" ) || fail "import: $(cat "$E2E_TMP/err")"
name=$(sed -n 's/^imported as //p' "$E2E_TMP/out")
[ -n "$name" ] || fail "import said: $(cat "$E2E_TMP/out")"
expect_exit 0 "" profile switch "$name"
control_line device_profile_combo | grep -qF "text=\"$name\"" || fail "the page does not show $name: $(control_line device_profile_combo)"
expect_exit 2 "no profile named" profile switch "no such profile"
expect_exit 4 "" profile import "$E2E_TMP/state.json"

expect_exit 0 "" dpi --stage 3 --value 7300
grep -q "^stage 3: " "$E2E_TMP/out" || fail "dpi said: $(cat "$E2E_TMP/out")"
expect_exit 2 "DPI for this mouse" dpi --stage 3 --value 65000
expect_exit 0 "" devices --json
python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); assert {x["device"] for x in d} == {"keyboard","mouse"}, d' "$E2E_TMP/out" ||
  fail "devices --json: $(cat "$E2E_TMP/out")"
expect_exit 0 "" status --device mouse
grep -q "^mouse: battery [0-9]*%" "$E2E_TMP/out" || fail "status: $(cat "$E2E_TMP/out")"
expect_exit 3 "no headset" lighting --device headset --mode static

# The completion offers the commands and the device names.
comp() { bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _corvane; echo "${COMPREPLY[*]}"' _ \
  "$(dirname "$0")/../../packaging/corvane.bash-completion" "$@"; }
[ "$(comp corvane li)" = lighting ] || fail "completion of li: $(comp corvane li)"
[ "$(comp corvane lighting --device mo)" = "mouse mousepad" ] || fail "completion of --device"
echo "shell commands: ok"
