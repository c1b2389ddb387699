#!/usr/bin/env bash
# The lighting editor on the emulated keyboard and mouse: clicks by control
# name reach the keyboard's configuration record, same mode puts both devices
# into synchronised lighting, and screen follow streams the colour under the
# screen centre (times the brightness) in complete frames at about 50 a second.
source "$(dirname "$0")/lib.sh"
start_x notray
export QT_LOGGING_RULES="corvane.keyboard.debug=true"
STATE=$E2E_TMP/state.json

emu_byte() {
  emu save "$STATE"
  python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print(bytes.fromhex(d["devices"]["keyboard"][sys.argv[2]].replace(" ",""))[int(sys.argv[3])])' "$STATE" "$1" "$2"
}
# Waits up to $1 seconds for configuration byte $2 to be $3.
wait_config() {
  local end=$(( $(date +%s%N) + $1 * 1000000000 )) got=""
  while [ "$(date +%s%N)" -lt "$end" ]; do
    got=$(emu_byte config "$2")
    [ "$got" = "$3" ] && return 0
    sleep 0.2
  done
  echo "configuration byte $2 is $got, not $3" >&2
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
# Opens the mode list and chooses mode $1 by keys (the pointer is moved off the list
# first, so it does not pick the row under it): Home is the first row, mode 0.
choose_mode() {
  click_control light_combo_modeSelect
  sleep 0.8  # the list opens
  xdotool mousemove 5 5
  sleep 0.2
  xdotool key --delay 60 Home $(for _ in $(seq "$1"); do echo Down; done) Return
}

start_app --simulate-devices=keyboard,mouse
wait_main_window 5 >/dev/null || fail "no main window"
wait_log 5 "page refreshed" || fail "the keyboard page was not refreshed after connecting"
wait_query 5 'item keyboard visible=1 selected=1 opened=1' || fail "keyboard not selected"
sleep 0.5

choose_mode 2
wait_config 5 1 2 || fail "choosing breathing did not reach the record"
choose_mode 1
wait_config 5 1 1 || fail "choosing static did not reach the record"
# A preset colour (the fourth is green) sets the single colour and clears multicolour.
click_control color_option_3
wait_config 5 6 0 || fail "red of the preset"
wait_config 5 7 255 || fail "green of the preset"
wait_config 5 5 0 || fail "multicolour not cleared"
# One wheel step on the brightness slider lowers the level by one.
line=$(control_line deng_light_slider)
x=$(sed -n 's/.* x=\([0-9-]*\) .*/\1/p' <<<"$line"); y=$(sed -n 's/.* y=\([0-9-]*\).*/\1/p' <<<"$line")
level=$(emu_byte config 2)
[ "$level" -gt 0 ] || fail "brightness already 0"
xdotool mousemove "$x" "$y"; sleep 0.1; xdotool click 5
wait_config 5 2 $((level - 1)) || fail "brightness step"
LEVEL=$((level - 1))

# Same mode: both devices take the keyboard's effect and are synchronised.
click_control deng_same_mode
wait_query 5 'item keyboard .*synchronised=1' || fail "keyboard not synchronised"
wait_query 5 'item mouse .*synchronised=1' || fail "mouse not synchronised"
# A change of brightness takes the keyboard out again.
xdotool mousemove "$x" "$y"; sleep 0.1; xdotool click 4
LEVEL=$((LEVEL + 1))
wait_query 5 'item keyboard .*synchronised=0' || fail "keyboard still synchronised after its own change"

# Screen follow, then a solid window over the screen centre.
choose_mode 22
wait_query 5 'item keyboard visible=1' || fail "keyboard page gone"
sleep 0.5
display -geometry 400x400+440+312 -size 400x400 xc:'#3080c0' &
APP_PIDS+=($!)
sleep 1
# Sent as 0xFE: the keyboard keeps its stored mode while the program streams.
sleep 1
wait_config 3 1 1 || fail "the stored mode changed"
"$APP" --emu frames-clear >/dev/null
sleep 2
report=$("$APP" --emu frames 512 3)
python3 - "$report" "$LEVEL" <<'PY' || fail "screen follow frames"
import sys
lines = sys.argv[1].strip().split("\n")
head, frames = lines[0], [l.split() for l in lines[1:]]
assert "torn=0" in head, head
assert len(frames) > 40, f"only {len(frames)} frames in 2 s"
assert all(f[1] == "396" for f in frames), "incomplete frame"
span = (int(frames[-1][0]) - int(frames[0][0])) / 1e6
fps = (len(frames) - 1) / span
assert 45 <= fps <= 55, f"{fps:.1f} frames per second"
level = [0, 51, 102, 153, 201, 255][int(sys.argv[2])]
want = bytes([0x30 * level // 256, 0x80 * level // 256, 0xC0 * level // 256]).hex()
assert frames[-1][2] == want, f"Escape shows {frames[-1][2]}, want {want}"
print(f"screen follow: {fps:.1f} frames/s, colour {frames[-1][2]}")
PY
echo "PASS lighting"
