#!/usr/bin/env bash
# Headset without its sound library, beside the mousepad: the sound tabs carry
# the note and their controls are disabled, while the power display follows
# each device's status (battery, charging, phone on the pad) within one poll
# and the headset's lights still stream; the chosen effect reaches the
# settings block of the active profile, and the light thread's frames (the
# headset's wave, then its trail) reach the headset lit. Asserted on --query,
# the trace and the emulator's saved state.
source "$(dirname "$0")/lib.sh"
start_x tray
TRACE=$E2E_TMP/trace.txt
light_frames() { grep -cE '^set \S+ ff 22 aa ' "$TRACE" 2>/dev/null || true; }
selected() { "$APP" --query 2>/dev/null | grep -E '^item .* selected=1' | awk '{print $2}' | head -1; }
# Selects the list item of kind text $1 with the previous and next buttons.
select_item() {
  local button
  for button in device_select_next device_select_next device_select_prev device_select_prev device_select_prev; do
    [ "$(selected)" = "$1" ] && return 0
    click_control "$button"
    sleep 0.3
  done
  [ "$(selected)" = "$1" ]
}

start_app --simulate-devices=headset,mousepad --simulate-no-sound-library --simulate-trace="$TRACE"
wait_main_window 8 >/dev/null || fail "no main window"
select_item HD || fail "the headset could not be selected"

click_control 6533_voice_Op_tab
wait_for 3 'control_field hs_sound_note_voice visible' 1 || fail "no note on the voice tab"
control_text hs_sound_note_voice | grep -q "unavailable" || fail "the note does not say the settings are unavailable"
[ "$(control_field 6533_MicIn_slider enabled)" = 0 ] || fail "the microphone slider is enabled without the library"
wait_for 6 'visible_text device_power_value' "75%" || fail "the power display does not show the headset's battery"
emu poke headset status 0 40 1
wait_for 7 'visible_text device_power_value' "40%" || fail "the power display did not follow the headset's status"

# The lights still stream: a static frame goes again every second.
frames=$(light_frames)
[ "$frames" -ge 1 ] || fail "no light frame reached the headset"
sleep 2.2
[ "$(light_frames)" -ge $((frames + 2)) ] || fail "the light frames stopped"

# The chosen effect reaches the settings block of the profile the headset reports: 0, then 1 after it comes back.
block_byte() {
  "$APP" --emu save "$E2E_TMP/state.json" >/dev/null 2>&1 || return 0
  python3 -c 'import json,sys; print(int(json.load(open(sys.argv[1]))["devices"][sys.argv[2]]["config"][2*int(sys.argv[3]):2*int(sys.argv[3])+2], 16))' \
    "$E2E_TMP/state.json" "$1" "$2" 2>/dev/null || true
}
# 1 when some LED of the headset's last light frame is lit.
light_lit() {
  "$APP" --emu save "$E2E_TMP/state.json" >/dev/null 2>&1 || return 0
  python3 -c 'import json,sys; print(int(any(int(c, 16) for c in json.load(open(sys.argv[1]))["devices"]["headset"]["light"])))' \
    "$E2E_TMP/state.json" 2>/dev/null || true
}
choose_effect() { click_control deng_Op_tab; click_control light_combo_modeSelect; sleep 0.4; xdotool key Home; for _ in $(seq "$1"); do xdotool key Down; done; xdotool key Return; }
# The block as read names the wave: the light thread runs it and the frames are lit.
wait_for 4 light_lit 1 || fail "the headset's wave sends no lit frame"
choose_effect 3
wait_for 4 'block_byte headset 1' 4 || fail "the headset's effect did not reach profile 0's block"
emu poke headset config 0 1
emu unplug headset
sleep 0.5
emu plug headset
sleep 1.5
select_item HD || fail "the headset did not come back"
choose_effect 1
wait_for 4 'block_byte headset 65' 2 || fail "the headset's effect did not reach profile 1's block"
# The trail (fifth listed effect; the custom one is not listed) starts with its ring marker, so it is not dark.
choose_effect 5
wait_for 4 'block_byte headset 65' 7 || fail "the trail did not reach profile 1's block"
emu poke headset light 0 $(printf "0 %.0s" $(seq 78))
wait_for 5 light_lit 1 || fail "the trail sends no lit frame"

# The mousepad: charging with a Samsung phone on the pad.
select_item MousePad || fail "the mousepad could not be selected"
wait_for 6 'visible_text device_power_value' "100%" || fail "the power display does not show the mousepad's battery"
emu poke mousepad status 0 63 1 0 0 0 2
wait_for 7 'visible_text device_power_value' "63%" || fail "the mousepad's battery did not follow"
wait_for 2 'visible_text device_phone_type' "Samsung" || fail "the phone on the pad is not shown"
choose_effect 4
wait_for 4 'block_byte mousepad 1' 5 || fail "the mousepad's effect did not reach its block"
exit_via_tray "$APP_PID"
echo "power display: ok"
