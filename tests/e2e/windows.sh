#!/usr/bin/env bash
# The secondary windows on the installed program: cmake --install into a
# temporary prefix, then the installed executable on the emulator. Settings
# from the caption button and the tray menu, the language switched to Chinese
# and back (at once and after a restart), the firmware list with the emulated
# keyboard's revision, the about window, and a skin colour and preset picture
# that come back after a restart. Controls are found by name through the
# "corvane.ui.controls" report; screenshots go to $CORVANE_E2E_SHOTS when set.
source "$(dirname "$0")/lib.sh"
BUILD=$(cd "$(dirname "$APP")/.." && pwd)
PREFIX=$E2E_TMP/prefix
cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null || fail "cmake --install failed"
for f in bin/corvane share/corvane/skin/res.xml share/corvane/DefaultData/Language.config \
         lib/udev/rules.d/70-corvane.rules share/applications/corvane.desktop share/icons/hicolor/64x64/apps/corvane.png; do
  [ -e "$PREFIX/$f" ] || fail "not installed: $f"
done
APP=$PREFIX/bin/corvane
start_x tray
export QT_LOGGING_RULES="corvane.ui.controls.debug=true;corvane.windows.setwnd.debug=true;corvane.app.debug=true"
LOG=$E2E_TMP/app.log
DATA="$XDG_DATA_HOME/Corvane ZN40-LX MECHANICAL GAMING KEYBOARD"
SHOTS=${CORVANE_E2E_SHOTS:-}

log_len() { wc -l <"$LOG"; }
# Waits up to $1 seconds for a log line (from line $3 on) containing $2.
wait_log() {
  local end=$(( $(date +%s%N) + $1 * 1000000000 ))
  while [ "$(date +%s%N)" -lt "$end" ]; do
    tail -n +"${3:-1}" "$LOG" | grep -qF -- "$2" && return 0
    sleep 0.1
  done
  return 1
}
# Clicks the last reported position of control $1 in window $2, reported from log line $3 on
# (waiting up to 4 s for a report).
click_control() {
  local pos="" end=$(( $(date +%s%N) + 4000000000 ))
  while [ -z "$pos" ] && [ "$(date +%s%N)" -lt "$end" ]; do
    pos=$(tail -n +"${3:-1}" "$LOG" | grep -F "control $1 at " | grep -F " in $2" | tail -1 | awk '{ print $5, $6 }') || true
    [ -n "$pos" ] || sleep 0.1
  done
  [ -n "$pos" ] || fail "no position of $1 in $2"
  xdotool mousemove $pos; sleep 0.1; xdotool click 1
}
wait_window() {  # title, seconds
  for _ in $(seq $(( ${2:-4} * 20 ))); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  return 1
}
visible_count() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | wc -l; }
shot() { [ -n "$SHOTS" ] && mkdir -p "$SHOTS" && import -window root "$SHOTS/$1.png" || true; }
tray_menu() {  # opens the tray menu and clicks item $1
  local tray from
  tray=$(xwininfo -root -tree | grep -F "\"${TITLE}\": (" |
    awk '{ for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+\+/) { split($i, g, "x"); if (g[1] + 0 < 64 && g[1] + 0 > 1) print $1 } }' |
    head -1) || true
  [ -n "$tray" ] || fail "no tray icon"
  from=$(log_len)
  click_in "$tray" 5 5 3
  click_control "$1" MenuWnd "$from"
}
# A click outside the skin panel closes it.
close_popup() {
  xdotool mousemove 5 5 click 1; sleep 0.3
  [ "$(visible_count skinframe)" -eq 0 ] || fail "a click outside did not close the skin panel"
}
# The colour of the main window's pixel at ($1, $2) from its top left.
pixel() {
  local id=$1
  eval "$(xdotool getwindowgeometry --shell "$id")"
  import -window root -crop 1x1+$((X + $2))+$((Y + $3)) -depth 8 txt:- | tail -1 | grep -o '#[0-9A-F]\{6\}' | head -1
}

start_app --simulate
win=$(wait_main_window 6) || fail "the installed program shows no main window"
wait_log 4 "control setbtn at " || fail "no control report"
sleep 0.4

# Settings from the caption button: the firmware list has the emulated keyboard (0x0105) and the program.
from=$(log_len)
click_control setbtn MainWnd
wait_window SetWnd || fail "settings did not open from setbtn"
wait_log 3 "update row KB V0105" "$from" || fail "the keyboard's revision is not listed"
wait_log 3 "update row AP V" "$from" || fail "the program's row is not listed"
[ -f "$DATA/updatetime.config" ] || fail "updatetime.config not written"
sleep 0.3; shot settings-en
# Chinese: choose the second language in the combo box.
from=$(log_len)
click_control Language_combox_info SetWnd
sleep 0.3; xdotool key Down Return
wait_log 3 "已是最新版本" "$from" || fail "the settings texts did not change to Chinese"
sleep 0.3; shot settings-cn
from=$(log_len)
click_control closebtn SetWnd
sleep 0.3
[ "$(visible_count SetWnd)" -eq 0 ] || fail "closebtn did not close settings"

# Settings from the tray menu, opened twice: one window.
from=$(log_len)
tray_menu setwnd_menu
wait_window SetWnd || fail "settings did not open from the tray"
[ "$(visible_count SetWnd)" -eq 1 ] || fail "more than one settings window"
click_control laterbtn SetWnd "$from"
sleep 0.3
[ "$(visible_count SetWnd)" -eq 0 ] || fail "laterbtn did not close settings"

# About: one window with the revision line.
from=$(log_len)
tray_menu about_menu
wait_window "  " || fail "about did not open"
[ "$(visible_count "  ")" -eq 1 ] || fail "more than one about window"
sleep 0.3; shot about
click_control closebtn AboutWnd "$from"
sleep 0.3

# Skin: a colour, then a preset picture; the picture is remembered.
before=$(pixel "$win" 700 600)
click_control skinbtn MainWnd
wait_window skinframe || fail "the skin panel did not open"
sleep 0.2; shot skin-panel
click_control skin_color SkinFrame
sleep 0.2
click_control skin_color_btn SkinFrame
sleep 0.4
colour=$(pixel "$win" 700 600)
[ "$colour" != "$before" ] || fail "the colour did not change the background ($colour)"
close_popup
from=$(log_len)
click_control skinbtn MainWnd
wait_window skinframe || fail "the skin panel did not open again"
click_control skin_image_btn SkinFrame "$from"
wait_log 3 "skin picture image/skin/" "$from" || fail "no preset picture applied"
sleep 0.4
picture=$(pixel "$win" 700 600)
shot skin-preset
grep -q '^FLAGS=1' "$DATA/main.ini" || fail "main.ini does not remember the preset"
close_popup

exit_via_tray "$APP_PID"
start_app --simulate
win=$(wait_main_window 6) || fail "no main window after the restart"
wait_log 4 "skin picture image/skin/" || fail "the preset did not come back"
sleep 0.5
[ "$(pixel "$win" 700 600)" = "$picture" ] || fail "the background after the restart is not the preset"
# The language stayed Chinese; switch back to English.
wait_log 4 "control setbtn at " || fail "no control report after the restart"
from=$(log_len)
click_control setbtn MainWnd
wait_log 3 "已是最新版本" "$from" || fail "Chinese did not survive the restart"
from=$(log_len)
click_control Language_combox_info SetWnd
sleep 0.3; xdotool key Up Return
wait_log 3 "Everything is up to date" "$from" || fail "the texts did not change back to English"
click_control closebtn SetWnd 1
exit_via_tray "$APP_PID"
echo "PASS"
