# Shared set-up for end-to-end scripts: a private X server with a tray, a
# private home and runtime folder, and helpers to find and click windows.
set -euo pipefail

APP=${1:?usage: $0 path/to/corvane}
E2E_TMP=$(mktemp -d /tmp/corvane-e2e.XXXXXX)
export HOME=$E2E_TMP/home XDG_RUNTIME_DIR=$E2E_TMP/run XDG_CONFIG_HOME=$E2E_TMP/home/.config \
       XDG_DATA_HOME=$E2E_TMP/home/.local/share
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
export QT_QPA_PLATFORM=xcb
# A device command started on the UI thread ends the program: no end-to-end run can miss one.
export CORVANE_CHECK_COMMAND_THREAD=1
APP_PIDS=()
XVFB_PID=""
TRAY_PID=""

e2e_cleanup() {
  for p in "${APP_PIDS[@]:-}"; do [ -n "$p" ] && kill "$p" 2>/dev/null || true; done
  # The program saves and logs on its way out: it ends before its display and its folder go.
  for p in "${APP_PIDS[@]:-}"; do
    for _ in $(seq 50); do { [ -n "$p" ] && kill -0 "$p" 2>/dev/null; } || break; sleep 0.1; done
  done
  [ -n "$TRAY_PID" ] && kill "$TRAY_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [ -n "${DISPLAY:-}" ]; then import -window root "/tmp/corvane-e2e-failure.png" 2>/dev/null || true; fi
  exit 1
}

start_x() {
  local fifo=$E2E_TMP/displayfd
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  local n
  read -r -t 10 n <"$fifo" || fail "Xvfb did not start"
  export DISPLAY=:$n
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
  xdpyinfo >/dev/null 2>&1 || fail "Xvfb on $DISPLAY does not answer"
  if [ "${1:-tray}" = tray ]; then
    trayer --edge bottom --align right --widthtype pixel --width 120 --heighttype pixel --height 28 >/dev/null 2>&1 &
    TRAY_PID=$!
    for _ in $(seq 50); do xwininfo -root -tree 2>/dev/null | grep -q '"panel"' && break; sleep 0.1; done
  fi
}

TITLE="Corvane ZN40-LX MECHANICAL GAMING KEYBOARD"

# Prints the id of the visible main window, waiting up to $1 seconds.
wait_main_window() {
  local limit=${1:-5} end id
  end=$(( $(date +%s%N) + limit * 1000000000 ))
  while [ "$(date +%s%N)" -lt "$end" ]; do
    id=$(xdotool search --onlyvisible --name "^${TITLE}\$" 2>/dev/null | head -1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.05
  done
  return 1
}

map_state() { xwininfo -id "$1" 2>/dev/null | sed -n 's/.*Map State: //p'; }

# Clicks at an offset from a window's top-left corner (negative x counts from the right).
click_in() {
  local id=$1 dx=$2 dy=$3 button=${4:-1}
  eval "$(xdotool getwindowgeometry --shell "$id")"
  local x=$((X + dx))
  [ "$dx" -lt 0 ] && x=$((X + WIDTH + dx))
  xdotool mousemove "$x" $((Y + dy))
  sleep 0.1
  xdotool click "$button"
}

# Starts the program in the background of this shell; its pid goes to APP_PID.
start_app() {
  # Emptied here, not by the background redirection: a wait that starts at once must not read the last run's log.
  : >"$E2E_TMP/app.log"
  "$APP" "$@" >>"$E2E_TMP/app.log" 2>&1 &
  APP_PID=$!
  APP_PIDS+=("$APP_PID")
}

# Ends the program through its tray menu's "exit" and checks it ends with 0 within 5 s.
exit_via_tray() {
  local pid=$1 tray menu status=0
  # The tray icon is a small window with the program's title, embedded in the tray.
  tray=$(xwininfo -root -tree | grep -F "\"${TITLE}\": (" |
    awk '{ for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+\+/) { split($i, g, "x"); if (g[1] + 0 < 64 && g[1] + 0 > 1) print $1 } }' |
    head -1) || true
  [ -n "$tray" ] || fail "no tray icon"
  click_in "$tray" 5 5 3
  menu=""
  for _ in $(seq 40); do menu=$(xdotool search --onlyvisible --name '^menu$' | head -1 || true); [ -n "$menu" ] && break; sleep 0.05; done
  [ -n "$menu" ] || fail "the tray menu did not open"
  eval "$(xdotool getwindowgeometry --shell "$menu")"
  # "exit" is the last item.
  xdotool mousemove $((X + 40)) $((Y + HEIGHT - 16)); sleep 0.1; xdotool click 1
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "exit did not end the program"
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "exit status $status"
}

# Shared by the scripts: the emulator of the running program, its log, and
# controls found and clicked by name through the --query report.
LOG=$E2E_TMP/app.log
emu() { "$APP" --emu "$@" >/dev/null || fail "emulator command failed: $*"; }
log_lines() { tail -n +"${2:-1}" "$LOG" | grep -F -- "$1" || true; }
log_len() { wc -l <"$LOG"; }
# Waits up to $1 seconds for a log line (from line $3 on) containing $2.
wait_log() {
  local end=$(( $(date +%s%N) + $1 * 1000000000 ))
  while [ "$(date +%s%N)" -lt "$end" ]; do
    [ -n "$(log_lines "$2" "${3:-1}")" ] && return 0
    sleep 0.1
  done
  return 1
}
# The --query line of the visible control named $1 (empty when none is visible).
control_line() { "$APP" --query "$1" 2>/dev/null | grep -F "control $1 " | grep -F "visible=1" | head -1 || true; }
# Clicks the centre of a control once it is visible, as the --query report places it.
click_control() {
  local line="" end=$(( $(date +%s%N) + 3000000000 ))
  while [ "$(date +%s%N)" -lt "$end" ]; do
    line=$(control_line "$1")
    [ -n "$line" ] && break
    sleep 0.1
  done
  [ -n "$line" ] || fail "$1 is not shown"
  sleep 0.2  # let the page settle, then ask again
  line=$(control_line "$1")
  local x y
  x=$(sed -n 's/.* x=\([0-9-]*\) .*/\1/p' <<<"$line")
  y=$(sed -n 's/.* y=\([0-9-]*\).*/\1/p' <<<"$line")
  xdotool mousemove "$x" "$y"; sleep 0.1; xdotool click 1
}
# Waits up to $1 seconds for the command $2 to print $3.
wait_for() {
  local end=$(( $(date +%s%N) + $1 * 1000000000 )) got=""
  while [ "$(date +%s%N)" -lt "$end" ]; do
    got=$(eval "$2")
    [ "$got" = "$3" ] && return 0
    sleep 0.1
  done
  echo "got: $got" >&2
  return 1
}
# The text, a field (checked=, enabled=, visible=) and the visible text of a control by name.
control_text() { "$APP" --query "$1" 2>/dev/null | grep -F "control $1 " | sed -n 's/.* text="\([^"]*\)".*/\1/p' | head -1; }
visible_text() { control_line "$1" | sed -n 's/.* text="\([^"]*\)".*/\1/p'; }
control_field() { "$APP" --query "$1" 2>/dev/null | grep -F "control $1 " | grep -o " $2=[^ ]*" | head -1 | cut -d= -f2; }

