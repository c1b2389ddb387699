#!/usr/bin/env bash
# Macros bound in a profile that is not active: two macros (one filled through
# the row menu) bound to keys 31 and 32 of profile1; from profile2, deleting
# the first reverts profile1's key 31 to its default and renumbers key 32.
source "$(dirname "$0")/lib.sh"
start_x notray
export QT_LOGGING_RULES="corvane.keyboard.debug=true;corvane.app.profiles.debug=true;corvane.app.macros.debug=true"
DATA="$XDG_DATA_HOME/Corvane ZN40-LX MECHANICAL GAMING KEYBOARD/keyboard"

confirm() { click_control confirm_btn; }
choose() {
  click_control "$1"
  sleep 0.3
  xdotool key Home
  for _ in $(seq "$2"); do xdotool key Down; done
  xdotool key Return
  sleep 0.2
}
macro_count() { python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["MacroInfo"]))' "$DATA/macro.config" 2>/dev/null || echo 0; }
wait_macros() {
  for _ in $(seq 30); do [ "$(macro_count)" = "$1" ] && return 0; sleep 0.1; done
  fail "$(macro_count) macros, expected $1"
}
# Key $1 of the profile named $2: "assignment default" in hex.
assignment() {
  python3 - "$DATA" "$1" "$2" <<'PY'
import glob, json, sys
for f in glob.glob(sys.argv[1] + "/*.Json"):
    d = json.load(open(f))
    if d.get("profilename") == sys.argv[3]:
        k = d["Device"][0]["KeyList"][int(sys.argv[2])]
        print("%06x %06x" % (k["Assignment"], k["DefaultAssignment"]))
PY
}
bind() {  # key $1 to macro $2, saved
  click_control key_Op_tab
  click_control "key_$1"
  choose keyset_function_combo 8
  choose keyset_macro_combo "$2"
  click_control key_butt_prosave
  local want
  want=$(printf '70%02x00' "$2")
  for _ in $(seq 30); do [ "$(assignment "$1" profile1 | cut -d' ' -f1)" = "$want" ] && return 0; sleep 0.2; done
  fail "key $1 of profile1 is $(assignment "$1" profile1), expected $want"
}

start_app --simulate-devices=keyboard
wait_main_window 5 >/dev/null || fail "no main window"
wait_log 5 "page refreshed" || fail "the keyboard page was not refreshed"

click_control macro_Op_tab
click_control macro_btn_name_add
confirm
wait_macros 1
# A left click from the row menu of the empty event list.
line=$(control_line macro_action_list)
x=$(sed -n 's/.* x=\([0-9-]*\) .*/\1/p' <<<"$line")
y=$(sed -n 's/.* y=\([0-9-]*\).*/\1/p' <<<"$line")
sleep 0.5
xdotool mousemove "$x" "$y"; sleep 0.1; xdotool click 3
click_control left_click
python3 - "$DATA" <<'PY' || fail "the row menu did not insert a left press and release"
import json, sys, time
folder = sys.argv[1]
for _ in range(30):
    guid = json.load(open(folder + "/macro.config"))["MacroInfo"][0]["Guid"]
    try:
        got = [(e["Action"], e["Type"], e["Button"]) for e in json.load(open(folder + "/" + guid + ".mac"))["Events"]]
    except (OSError, KeyError, ValueError):
        got = []
    if got == [("down", 1, 1), ("up", 1, 1)]:
        sys.exit(0)
    time.sleep(0.1)
print(got)
sys.exit(1)
PY
click_control macro_btn_name_add
confirm
wait_macros 2
bind 31 0
bind 32 1

click_control profile_fun_spread_btn
click_control device_add_btn
confirm
mark=$(log_len)
choose device_profile_combo 1
wait_log 5 "profile switched" "$mark" || fail "no switch to profile2"

click_control macro_Op_tab
click_control macro_name_list
xdotool key Home
sleep 0.3
click_control macro_btn_name_sub
confirm      # delete the macro?
sleep 0.3
confirm      # a profile uses it
wait_macros 1
read -r cur def <<<"$(assignment 31 profile1)"
[ "$cur" = "$def" ] || fail "profile1's key 31 still points at the deleted macro: $cur (default $def)"
[ "$(assignment 32 profile1 | cut -d' ' -f1)" = 700000 ] || fail "profile1's key 32 was not renumbered: $(assignment 32 profile1)"
echo "PASS"
