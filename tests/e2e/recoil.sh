#!/usr/bin/env bash
# The recoil editor on the emulated wired mouse: bullet 5 of gun 2 edited by
# its controls, exported, imported into gun 3 and the four guns written to
# the mouse (found in its recoil memory); a garbage ".Shoot" import is
# refused with a message and gun 3 stays as it was; an unplug in the middle
# of an upload is told to the user.
source "$(dirname "$0")/lib.sh"
start_x notray
export QT_LOGGING_RULES="corvane.mouse.debug=true;corvane.app.recoil.debug=true"
ANSWERS=$E2E_TMP/answers
: >"$ANSWERS"
export CORVANE_FILE_DIALOG_ANSWERS=$ANSWERS
STATE=$E2E_TMP/state.json
DATA="$XDG_DATA_HOME/Corvane ZN40-LX MECHANICAL GAMING KEYBOARD/mouse"

# Types $2 into the edit box $1 and leaves it (the value is stored when the focus goes).
type_into() {
  click_control "$1"
  xdotool key ctrl+a BackSpace
  xdotool type --delay 30 "$2"
  xdotool key Tab
  sleep 0.2
}
# Element $2 of gun file $1 as "Action Button Delay Type".
element() {
  python3 -c 'import json,sys; e=json.load(open(sys.argv[1]))["Events"][int(sys.argv[2])]; print(e["Action"], e["Button"], e["Delay"], e["Type"])' "$1" "$2" 2>/dev/null || true
}
# The mouse's recoil memory as hex.
recoil() {
  emu save "$STATE"
  python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["devices"]["mouse"]["recoil"].replace(" ","").lower())' "$STATE"
}
# Waits for the message window to show text containing $1, then closes it.
answer_message() {
  local q=""
  for _ in $(seq 50); do
    q=$("$APP" --query MessageText 2>/dev/null || true)
    grep -qF "$1" <<<"$q" && break
    sleep 0.2
  done
  grep -qF "$1" <<<"$q" || fail "no message '$1': $(grep -F 'control MessageText' <<<"$q")"
  click_control confirm_btn
}

start_app --simulate-devices=mouse
wait_main_window 5 >/dev/null || fail "no main window"
wait_log 5 "page refreshed: profile 0" || fail "the mouse page was not refreshed after connecting"
for g in 0 1 2 3; do [ -f "$DATA/ShootData_$g.Shoot" ] || fail "gun file $g was not made"; done

# ---- gun 2, bullet 5: X 7 to the left, Y 123, delay 0x1234 ----
click_control mouse_device_seting_option_4
click_control shoot_gun_op_1
click_control bullet_op_4
[ "$(control_text bullet_select_index)" = 5 ] || fail "bullet index shows $(control_text bullet_select_index)"
[ "$(control_field bullet_x_check checked)" = 1 ] || click_control bullet_x_check
type_into bullet_x_eidt 7
type_into bullet_y_eidt 123
type_into bullet_delay_eidt 4660
wait_for 5 'element "$DATA/ShootData_1.Shoot" 26' "down 7 5 4" || fail "bullet 5's X move is not in gun 2's file"
wait_for 5 'element "$DATA/ShootData_1.Shoot" 27' "up 123 4660 5" || fail "bullet 5's Y move is not in gun 2's file"
# Out of range: shown clamped.
type_into bullet_y_eidt 999
[ "$(control_text bullet_y_eidt)" = 255 ] || fail "a distance of 999 shows as $(control_text bullet_y_eidt)"
type_into bullet_y_eidt 123
wait_for 5 'element "$DATA/ShootData_1.Shoot" 27' "up 123 4660 5" || fail "bullet 5's Y move was not stored again"

# ---- export gun 2, import it into gun 3 ----
echo "$E2E_TMP/gun2" >>"$ANSWERS"
click_control shootdate_export_btn
for _ in $(seq 30); do [ -f "$E2E_TMP/gun2.shoot" ] && break; sleep 0.1; done
cmp -s "$E2E_TMP/gun2.shoot" "$DATA/ShootData_1.Shoot" || fail "the export is not gun 2's file"
click_control shoot_gun_op_2
echo "$E2E_TMP/gun2.shoot" >>"$ANSWERS"
click_control shootdate_import_btn
for _ in $(seq 30); do cmp -s "$E2E_TMP/gun2.shoot" "$DATA/ShootData_2.Shoot" && break; sleep 0.1; done
cmp -s "$E2E_TMP/gun2.shoot" "$DATA/ShootData_2.Shoot" || fail "gun 3 did not take the import"
click_control bullet_op_4
[ "$(control_text bullet_y_eidt)" = 123 ] || fail "gun 3's bullet 5 shows $(control_text bullet_y_eidt)"

# ---- write the four guns to the mouse ----
click_control shootdate_save_btn
answer_message "written to the mouse"
hex=$(recoil)
[ "${hex:0:12}" = aa55680b0400 ] || fail "no recoil image of 2920 bytes for 4 guns: ${hex:0:12}"
# Bullet 5's Y move in the records of gun 2 and gun 3: delay 34 12, Type 5 "up", distance 123 (7b).
for g in 1 2; do
  at=$(( (24 + g * 724 + 4 + 27 * 4) * 2 ))
  [ "${hex:$at:8}" = 3412057b ] || fail "gun $((g + 1)) bullet 5 in the recoil memory is ${hex:$at:8}"
  at=$(( (24 + g * 724 + 4 + 26 * 4) * 2 ))
  [ "${hex:$at:8}" = 05008407 ] || fail "gun $((g + 1)) bullet 5 X move in the recoil memory is ${hex:$at:8}"
done

# ---- a garbage file is refused and gun 3 stays ----
printf '{"Events": "not a list" ' >"$E2E_TMP/garbage.Shoot"
echo "$E2E_TMP/garbage.Shoot" >>"$ANSWERS"
click_control shootdate_import_btn
answer_message "not a recoil pattern"
cmp -s "$E2E_TMP/gun2.shoot" "$DATA/ShootData_2.Shoot" || fail "the garbage import changed gun 3"
[ "$(control_text bullet_y_eidt)" = 123 ] || fail "gun 3's bullet 5 shows $(control_text bullet_y_eidt) after the refused import"

# ---- unplugged in the middle of a slowed upload: the user is told ----
# About 6 s for the 56 reports, so a loaded machine still unplugs in the middle.
emu latency mouse 100
click_control shootdate_save_btn
wait_for 5 'control_field shootdate_save_btn enabled' 0 || fail "the upload button stayed on during the upload"
sleep 0.5
emu unplug mouse
answer_message "not written completely"
"$APP" --query | grep -q '^window visible=1' || fail "the program did not go on"
kill "$APP_PID"; wait "$APP_PID" 2>/dev/null || true
echo "recoil ok"
