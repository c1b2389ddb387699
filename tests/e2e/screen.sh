#!/usr/bin/env bash
# The keyboard's Screen tab on the emulated keyboard: a generated PNG and a
# 5-frame GIF imported through the scripted file dialog, pixels drawn in the
# editor and one stroke undone, all frames saved, a restart that brings them
# back, and an upload whose screen memory holds each frame's RGB565 bytes, then
# an unplug in the middle of a second upload;
# a file that is not a picture and a GIF that would pass the frame limit
# change nothing and say so. Asserted on the emulator's memory, the frame
# files and the --query report.
source "$(dirname "$0")/lib.sh"
command -v convert >/dev/null || { echo "SKIP: ImageMagick convert is missing"; exit 0; }
start_x notray
export QT_LOGGING_RULES="corvane.keyboard.debug=true"
STATE=$E2E_TMP/state.json
DATA="$XDG_DATA_HOME/Corvane ZN40-LX MECHANICAL GAMING KEYBOARD/keyboard"
MEDIA=$E2E_TMP/media
ANSWERS=$E2E_TMP/answers.txt
export CORVANE_FILE_DIALOG_ANSWERS=$ANSWERS
mkdir -p "$MEDIA"
: >"$ANSWERS"

# Media made here: a 48 x 27 PNG (red with a blue corner), a 5-frame GIF of flat colours (red, green, blue, red,
# green), a 90-frame GIF, a text file.
convert -size 48x27 xc:'#ff0000' -fill '#0000ff' -draw 'point 47,26' "$MEDIA/pic 100%.png"
python3 "$(dirname "$0")/gifgen.py" "$MEDIA/clip.gif" 5 24 14
python3 "$(dirname "$0")/gifgen.py" "$MEDIA/long.gif" 90 8 8
echo "not a picture" >"$MEDIA/notes.png"

wait_control_text() {
  local end=$(( $(date +%s%N) + $1 * 1000000000 ))
  while [ "$(date +%s%N)" -lt "$end" ]; do
    control_line "$2" | grep -qF "text=\"$3\"" && return 0
    sleep 0.1
  done
  return 1
}
# Answers the open message box, checking first that its text contains $1 when given.
answer_message() {
  if [ -n "${1:-}" ]; then
    local end=$(( $(date +%s%N) + 5000000000 )) seen=0
    while [ "$(date +%s%N)" -lt "$end" ]; do
      control_line MessageText | grep -qF -- "$1" && { seen=1; break; }
      sleep 0.1
    done
    [ "$seen" = 1 ] || fail "message \"$1\" not shown: $(control_line MessageText)"
  fi
  click_control confirm_btn
  local q
  for _ in $(seq 30); do
    q=$("$APP" --query || true)
    grep -q '^messages=0' <<<"$q" && return 0
    sleep 0.1
  done
  fail "the message box did not close"
}
stop_app() { kill "$APP_PID"; wait "$APP_PID" 2>/dev/null || true; }
open_screen_tab() {
  start_app --simulate-devices=keyboard
  wait_main_window 20 >/dev/null || fail "no main window"
  wait_log 20 "page refreshed" || fail "the keyboard page was not refreshed"
  click_control screen_Op_tab
  wait_control_text 5 frame_count_label "$1" || fail "frame count is not $1: $(control_line frame_count_label)"
  # The editor opens on its place on the page, beside the controls the script clicks.
  local editor=""
  for _ in $(seq 30); do editor=$(xdotool search --onlyvisible --name '^ScreenWnd$' | head -1 || true); [ -n "$editor" ] && break; sleep 0.1; done
  [ -n "$editor" ] || fail "the screen editor did not open"
  sleep 0.3
}

open_screen_tab 1
# The default list: one frame.
echo "$MEDIA/pic 100%.png" >>"$ANSWERS"
click_control import_pictrue_btn
echo "$MEDIA/clip.gif" >>"$ANSWERS"
click_control import_gif_btn
wait_control_text 5 frame_count_label 6 || fail "GIF frames not added: $(control_line frame_count_label)"

# A text file named .png and a GIF that passes the limit of 80: nothing changes, and the user is told.
echo "$MEDIA/notes.png" >>"$ANSWERS"
click_control import_pictrue_btn
answer_message "This file cannot be imported"
echo "$MEDIA/long.gif" >>"$ANSWERS"
click_control import_gif_btn
answer_message "That would pass the frame limit"
wait_control_text 2 frame_count_label 6 || fail "the long GIF changed the count"

# Frame 0 (the PNG) in the editor: two strokes with the pen, the second undone.
click_control frame_option_0
sleep 0.3
line=$(control_line screen_canvas)
[ -n "$line" ] || fail "the screen editor is not shown"
cx=$(sed -n 's/.* x=\([0-9-]*\) .*/\1/p' <<<"$line"); cy=$(sed -n 's/.* y=\([0-9-]*\).*/\1/p' <<<"$line")
w=$(sed -n 's/.* w=\([0-9]*\) .*/\1/p' <<<"$line"); h=$(sed -n 's/.* h=\([0-9]*\).*/\1/p' <<<"$line")
left=$((cx - w / 2)); top=$((cy - h / 2)); cell=$((h / 135))
# Cell (10, 10) then cell (20, 10).
xdotool mousemove $((left + 10 * cell + cell / 2)) $((top + 10 * cell + cell / 2)); sleep 0.1; xdotool click 1; sleep 0.2
xdotool mousemove $((left + 20 * cell + cell / 2)) $((top + 10 * cell + cell / 2)); sleep 0.1; xdotool click 1; sleep 0.2
control_line screen_undo_btn | grep -q 'enabled=1' || fail "undo is not enabled after a stroke: $(control_line screen_undo_btn)"
click_control screen_undo_btn
sleep 0.2
click_control save_all_frame_btn
answer_message "Saved."
python3 - "$DATA" <<'PY' || fail "frame files not as expected"
import json, sys, struct
d = sys.argv[1]
frames = json.load(open(d + "/ScreenFrame.json"))["Frame"]
assert len(frames) == 6, len(frames)
assert "Pixel" not in frames[0]
def pixel(i, x, y):
    b = open(d + "/ScreenFamres/%d.bmp" % i, "rb").read()
    w, h = struct.unpack_from("<ii", b, 18)
    assert b[:2] == b"BM" and h == -135 and w == 240
    o = 54 + (y * w + x) * 4
    return b[o + 2], b[o + 1], b[o]
assert pixel(0, 0, 0) == (255, 0, 0), pixel(0, 0, 0)        # the PNG, resized
assert pixel(0, 239, 134) == (0, 0, 255), pixel(0, 239, 134)
assert pixel(0, 10, 10) == (255, 255, 255), pixel(0, 10, 10)  # the pen stroke kept
assert pixel(0, 20, 10) == (255, 0, 0), pixel(0, 20, 10)      # the undone stroke gone
assert pixel(3, 5, 5) == (0, 0, 255), pixel(3, 5, 5)          # GIF frame 3
PY
stop_app

# After a restart the frames come back; uploading them fills the keyboard's screen memory.
open_screen_tab 6
click_control uploading_option
click_control uploading_all_frame_btn
# The progress box closes when the upload ends (outputs are read whole: a reader that stops early fails the pipe).
for _ in $(seq 100); do
  q=$("$APP" --query updating_status_progress || true)
  grep -q '^messages=0' <<<"$q" && ! grep -q 'control updating_status_progress visible=1' <<<"$q" && break
  sleep 0.2
done
sleep 0.5
emu save "$STATE"
python3 - "$DATA" "$STATE" <<'PY' || fail "screen memory does not hold the frames"
import json, sys, struct
d, state = sys.argv[1], sys.argv[2]
mem = bytes.fromhex(json.load(open(state))["devices"]["keyboard"]["screen"].replace(" ", ""))
config = bytes.fromhex(json.load(open(state))["devices"]["keyboard"]["config"].replace(" ", ""))
assert config[34] == 6, config[34]
assert config[43] | config[44] << 8 >= 60
for i in range(6):
    b = open(d + "/ScreenFamres/%d.bmp" % i, "rb").read()
    want = bytearray()
    for p in range(240 * 135):
        bl, g, r = b[54 + 4 * p], b[55 + 4 * p], b[56 + 4 * p]
        v = (r >> 3) << 11 | (g >> 2) << 5 | (bl >> 3)
        want += bytes([v >> 8, v & 0xFF])
    got = mem[i * 65536:i * 65536 + len(want)]
    assert got == bytes(want), "slot %d differs" % i
PY
q=$("$APP" --query || true)
grep -q 'ui_thread_commands=0' <<<"$q" || fail "a device command ran on the UI thread"

# Unplugged in the middle of an upload (slowed to 3 ms a report): the box closes
# with the error, the frames stay and the program goes on.
emu latency keyboard 3
click_control uploading_all_frame_btn
for _ in $(seq 50); do
  q=$("$APP" --query updating_status_progress || true)
  grep -q 'control updating_status_progress visible=1' <<<"$q" && break
  sleep 0.1
done
grep -q 'control updating_status_progress visible=1' <<<"$q" || fail "no progress box for the second upload"
emu unplug keyboard
for _ in $(seq 50); do
  q=$("$APP" --query MessageText updating_status_progress || true)
  grep -qF 'did not accept' <<<"$q" && break
  sleep 0.2
done
grep -qF 'did not accept' <<<"$q" || fail "no upload error after the unplug: $(grep -F 'control ' <<<"$q")"
! grep -q 'control updating_status_progress visible=1' <<<"$q" || fail "the progress box stayed open"
click_control confirm_btn
[ "$(ls "$DATA"/ScreenFamres/*.bmp | wc -l)" = 6 ] || fail "frames were lost with the failed upload"
"$APP" --query | grep -q '^window visible=1' || fail "the program did not go on"
stop_app
echo "screen ok"
