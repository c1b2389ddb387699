#!/usr/bin/env bash
# The headset's sound settings on the simulated chip: preset 4 sets its ten
# bands, the microphone level reaches the chip and shows its decibels, a custom
# curve is saved, played again after a restart, chosen and deleted. Asserted
# on the simulated chip's dump and --query.
source "$(dirname "$0")/lib.sh"
start_x tray
CHIP=$E2E_TMP/chip.json
export CORVANE_FAKECONF_DUMP=$CHIP
DATA="$XDG_DATA_HOME/Corvane ZN40-LX MECHANICAL GAMING KEYBOARD/HD"

# The value the chip holds for a property ("" when none).
chip() { python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print(d[sys.argv[2]].get(sys.argv[3], ""))' "$CHIP" "$1" "$2" 2>/dev/null || true; }
bands() { local out="" b; for b in 1 2 3 4 5 6 7 8 9 10; do out+="$(chip playback EQ_Slider$b) "; done; echo "${out% }"; }
start_headset() {
  start_app --simulate-devices=headset "$@"
  wait_main_window 8 >/dev/null || fail "no main window"
  click_control 6533_voice_Op_tab
}

start_headset
wait_for 5 'chip playback Enable_EQ_GFX' 0 || fail "the chip was not started"

# Preset 4: the equaliser on with its ten bands.
click_control 6533_eq_option_4
wait_for 3 bands "2 1 -2 -3 -5 -7 0 4 9 8" || fail "preset 4 did not set its bands"
[ "$(chip playback Enable_EQ_GFX)" = 1 ] || fail "the equaliser was not switched on"

# Microphone level 40 from the keyboard: the chip gets 0.40 and the page its decibels.
click_control 6533_MicIn_slider
xdotool key Home
xdotool key --delay 15 --repeat 40 Right
wait_for 5 'chip recording VolumeScalarControl@-1' 0.40 || fail "the microphone level did not reach the chip"
wait_for 3 'control_text 6533_MicIn_value' "-19.20 dB" || fail "the microphone level shows no decibels"

# A custom curve: band 1 set to 5 from the keyboard, saved under a name.
click_control 6533_eq_hz_slider_0
xdotool key Home
xdotool key --delay 15 --repeat 25 Up
wait_for 3 'chip playback EQ_Slider1' 5 || fail "the band did not reach the chip"
[ "$(control_field 6533_eq_option_13 checked)" = 1 ] || fail "moving a band did not switch to the custom setting"
click_control custom_eq_name_edit
xdotool type --delay 20 "e2e curve"
click_control hs_EQ_btn_save
wait_for 3 'control_text custom_eq_name_combo' "e2e curve" || fail "the curve is not listed"
exit_via_tray "$APP_PID"
grep -q '"e2e curve"' "$DATA"/*.Json || fail "the curve is not in the profile"

# After a restart the fresh chip plays the saved curve; preset 4 then the custom option chooses it again.
rm -f "$CHIP"
start_headset
wait_for 5 bands "5 1 -2 -3 -5 -7 0 4 9 8" || fail "the restart did not play the saved curve"
click_control 6533_eq_option_4
wait_for 3 'chip playback EQ_Slider1' 2 || fail "preset 4 after the restart"
click_control 6533_eq_option_13
wait_for 3 bands "5 1 -2 -3 -5 -7 0 4 9 8" || fail "choosing the curve did not play it"

# Deleted: no curve remains, so preset 1 plays.
click_control hs_EQ_btn_delete
wait_for 3 bands "7 11 2 -3 -1 4 9 12 9 5" || fail "deleting the last curve did not bring preset 1"
[ -z "$(control_text custom_eq_name_combo)" ] || fail "the deleted curve is still listed"
[ "$(control_field 6533_eq_option_1 checked)" = 1 ] || fail "preset 1 is not selected after the delete"
exit_via_tray "$APP_PID"
grep -q '"e2e curve"' "$DATA"/*.Json && fail "the deleted curve is still in the profile"

echo "headset: ok"
