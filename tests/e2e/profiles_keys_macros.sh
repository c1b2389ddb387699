#!/usr/bin/env bash
# Profiles, key assignments and macros on the emulated keyboard, through
# clicks by control name: profile add, copy, rename, export, import and
# delete (file dialogs answered through the answers file, questions through
# the message window's button); a switch between two profiles with different
# polling rates (the configuration record follows); a media key written to
# the keyboard; a macro recorded from raw key codes, bound to a key and
# written (the macro memory holds its image, the key table its 0x70 code).
source "$(dirname "$0")/lib.sh"
start_x notray
export QT_LOGGING_RULES="corvane.keyboard.debug=true;corvane.app.profiles.debug=true;corvane.app.macros.debug=true"
ANSWERS=$E2E_TMP/answers
: >"$ANSWERS"
export CORVANE_FILE_DIALOG_ANSWERS=$ANSWERS
STATE=$E2E_TMP/state.json
DATA="$XDG_DATA_HOME/Corvane ZN40-LX MECHANICAL GAMING KEYBOARD/keyboard"

names() { python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print(",".join(e["profilename"] for e in d["profilelist"]))' "$DATA/ProfileList.ini"; }
wait_names() {
  for _ in $(seq 40); do [ "$(names)" = "$1" ] && return 0; sleep 0.1; done
  fail "profiles are '$(names)', expected '$1'"
}
# Answers the open message window.
confirm() { click_control confirm_btn; }
# Opens a combo's list and picks item $2 by the keyboard.
choose() {
  click_control "$1"
  sleep 0.3
  xdotool key Home
  for _ in $(seq "$2"); do xdotool key Down; done
  xdotool key Return
  sleep 0.2
}
# A memory region of the emulated keyboard as hex.
region() {
  emu save "$STATE"
  python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["devices"]["keyboard"][sys.argv[2]].replace(" ","").lower())' "$STATE" "$1"
}
# Whether the key table holds the three bytes $1 at a key's place.
keys_hold() {
  python3 -c 'import sys; b=bytes.fromhex(sys.argv[1]); c=bytes.fromhex(sys.argv[2]); sys.exit(0 if any(b[i:i+3]==c for i in range(0,len(b)-2,3)) else 1)' "$(region keys)" "$1"
}
config_byte() { python3 -c 'import sys; print(bytes.fromhex(sys.argv[1])[int(sys.argv[2])])' "$(region config)" "$1"; }
wait_config_byte() {
  for _ in $(seq 30); do [ "$(config_byte "$1")" = "$2" ] && return 0; sleep 0.2; done
  fail "configuration byte $1 is $(config_byte "$1"), expected $2"
}

start_app --simulate-devices=keyboard
wait_main_window 5 >/dev/null || fail "no main window"
wait_log 5 "page refreshed" || fail "the keyboard page was not refreshed"
[ "$(names)" = profile1 ] || fail "first start: $(names)"

# ---- profiles -----------------------------------------------------------
click_control profile_fun_spread_btn
click_control device_add_btn
confirm
wait_names profile1,profile2
click_control device_copy_btn
confirm
wait_names "profile1,profile2,profile1 copy"
# Rename the active profile (profile1) to Gaming.
click_control device_profile_name_edit
xdotool key ctrl+a
xdotool type --delay 20 "Gaming"
click_control device_profile_edit_save_btn
wait_names "Gaming,profile2,profile1 copy"
python3 -c 'import json,sys,glob; assert any(json.load(open(f)).get("profilename")=="Gaming" for f in glob.glob(sys.argv[1]+"/*.Json"))' "$DATA" ||
  fail "the profile file does not carry the new name"
# Export (".json" added), then import it back under its file title.
echo "$E2E_TMP/exported" >>"$ANSWERS"
click_control device_export_btn
for _ in $(seq 30); do [ -f "$E2E_TMP/exported.json" ] && break; sleep 0.1; done
python3 -c 'import json,sys; assert json.load(open(sys.argv[1]))["profilename"]=="Gaming"' "$E2E_TMP/exported.json" || fail "export"
echo "$E2E_TMP/exported.json" >>"$ANSWERS"
click_control device_import_btn
wait_names "Gaming,profile2,profile1 copy,exported"

# Polling rate 1 in Gaming; profile2 keeps the default (0): the record follows the switch. Deleting
# profile2 (active) removes its file and switches back to the profile before it.
click_control system_Op_tab
click_control polling_rate_option_1
wait_config_byte 22 1
mark=$(log_len)
choose device_profile_combo 1
wait_log 5 "profile switched" "$mark" || fail "no profile switch"
wait_config_byte 22 0
count=$(ls "$DATA"/*.Json | wc -l)
mark=$(log_len)
click_control device_sub_btn
confirm
wait_names "Gaming,profile1 copy,exported"
wait_log 5 "profile switched" "$mark" || fail "no switch after the delete"
wait_config_byte 22 1
[ "$(ls "$DATA"/*.Json | wc -l)" = $((count - 1)) ] || fail "the deleted profile's file is still there"

# ---- key assignment: key 30 becomes play/pause, written to the keyboard --
click_control key_Op_tab
click_control key_30
choose keyset_function_combo 6   # media (no DPI or gun keys on the keyboard)
choose keyset_media_combo 1      # play/pause
click_control key_butt_prosave
for _ in $(seq 30); do keys_hold 30cd00 && break; sleep 0.2; done
keys_hold 30cd00 || fail "the key table does not hold the media code"

# ---- macro: record Right Ctrl and a held A, bind it to key 31, write -----
click_control macro_Op_tab
click_control macro_btn_name_add
confirm
for _ in $(seq 30); do [ -f "$DATA/macro.config" ] && break; sleep 0.1; done
click_control macro_btn_starredio
sleep 0.3
xdotool key 105
xdotool keydown 38
sleep 1
xdotool keyup 38
sleep 0.3
click_control macro_btn_stopredio
sleep 0.5
python3 - "$DATA" <<'PY' || fail "the recorded macro is not right-ctrl down/up, A down/up"
import json, sys
folder = sys.argv[1]
guid = json.load(open(folder + "/macro.config"))["MacroInfo"][0]["Guid"]
events = json.load(open(folder + "/" + guid + ".mac"))["Events"]
got = [(e["Action"], e["Type"], e["Button"]) for e in events]
want = [("down", 9, 16), ("up", 9, 16), ("down", 10, 4), ("up", 10, 4)]
assert got == want, got
PY
click_control key_Op_tab
click_control key_31
choose keyset_function_combo 8   # macro
choose keyset_macro_combo 0
click_control key_butt_prosave
for _ in $(seq 30); do keys_hold 700000 && break; sleep 0.2; done
keys_hold 700000 || fail "the key table does not hold the macro code"
macro=$(region macro)
[[ "$macro" == aa55* ]] || fail "no macro image in the macro memory: ${macro:0:16}"
# One macro of four events: 16 + 6 + 16 bytes.
[ "${macro:4:4}" = "2600" ] || fail "macro image length ${macro:4:4}"
echo "PASS"
