#!/usr/bin/env bash
# Sound capture from a private PulseAudio server with a null sink: the program
# starts before the server and keeps trying (one warning), records the sink's
# monitor once the server is up, a quiet 1 kHz tone peaks in its bin, a new
# default sink is followed within a second, and a killed server is survived
# and found again. Asserted on the --query "audio" line and the program's log;
# the tones are generated here, into the temporary folder.
source "$(dirname "$0")/lib.sh"
command -v pulseaudio >/dev/null && command -v pacat >/dev/null && command -v pactl >/dev/null ||
  fail "pulseaudio, pacat and pactl are needed"
start_x notray
export QT_LOGGING_RULES="corvane.audio.debug=true"
PA=$E2E_TMP/pulse
mkdir -p "$PA/run"
chmod 700 "$PA/run"
export PULSE_SERVER=unix:$PA/run/pulse/native
PA_PID=""
PACAT_PIDS=()
stop_sound() {
  for p in "${PACAT_PIDS[@]:-}"; do [ -n "$p" ] && kill "$p" 2>/dev/null || true; done
  PACAT_PIDS=()
  [ -n "$PA_PID" ] && kill -9 "$PA_PID" 2>/dev/null || true
  [ -n "$PA_PID" ] && wait "$PA_PID" 2>/dev/null || true
  PA_PID=""
}
trap 'stop_sound; e2e_cleanup' EXIT

start_server() {
  HOME=$PA XDG_RUNTIME_DIR=$PA/run pulseaudio -n --daemonize=no --exit-idle-time=-1 --log-target=stderr \
    -L "module-null-sink sink_name=test_sink" -L module-native-protocol-unix >"$PA/server.log" 2>&1 &
  PA_PID=$!
  for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.05; done
  pactl info >/dev/null 2>&1 || fail "the private sound server did not start"
  # A silent stream keeps the sink running at low latency, so the monitor delivers at once.
  silence test_sink
}
silence() {
  pacat --playback --raw --format=s16le --rate=44100 --channels=2 --latency-msec=20 -d "$1" </dev/zero 2>/dev/null &
  PACAT_PIDS+=($!)
}
# Writes $2 seconds of a quiet sine of $1 Hz, 44.1 kHz stereo, to stdout.
tone() {
  python3 -c 'import math,struct,sys
f,s=float(sys.argv[1]),float(sys.argv[2]); r=44100
sys.stdout.buffer.write(b"".join(struct.pack("<hh",v,v) for v in (int(300*math.sin(2*math.pi*f*i/r)) for i in range(int(r*s)))))' "$1" "$2"
}
play() { pacat --playback --raw --format=s16le --rate=44100 --channels=2 --latency-msec=20 -d "$1" "$2" 2>/dev/null & PACAT_PIDS+=($!); }
audio_line() { "$APP" --query 2>/dev/null | grep '^audio ' || true; }
field() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<"$2"; }
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
# Waits up to $1 ms until the audio line has $2=$3.
wait_field() {
  local end=$(( $(now_ms) + $1 )) line
  while [ "$(now_ms)" -lt "$end" ]; do
    line=$(audio_line)
    [ "$(field "$2" "$line")" = "$3" ] && return 0
    sleep 0.05
  done
  echo "last: $line" >&2
  return 1
}
# Waits up to $1 ms until the last spectrum peaks within one bin of where a tone of $2 Hz belongs.
wait_peak() {
  local end=$(( $(now_ms) + $1 )) line bin rate ch want
  while [ "$(now_ms)" -lt "$end" ]; do
    line=$(audio_line)
    bin=$(field peak_bin "$line"); rate=$(field rate "$line"); ch=$(field channels "$line")
    if [ -n "$rate" ] && [ "$rate" -gt 0 ] && [ "$ch" -gt 0 ]; then
      # The analysis runs over interleaved channels: 1024 values span 1024 / channels frames.
      want=$(python3 -c "print(round(1024*$2/($rate*$ch)))")
      [ "$bin" -ge $((want - 1)) ] && [ "$bin" -le $((want + 1)) ] && [ "$(field peak "$line")" -gt 100 ] && return 0
    fi
    sleep 0.1
  done
  echo "last: $line (want bin $want)" >&2
  return 1
}
tone 1000 8 >"$E2E_TMP/tone1k.raw"
tone 2500 8 >"$E2E_TMP/tone2k5.raw"

# No server at start: the program runs, says so once, and keeps trying.
start_app --simulate
wait_log 10 "audio: no sound server" || fail "no warning without a sound server"
sleep 2.5
kill -0 "$APP_PID" 2>/dev/null || fail "the program ended without a sound server"
[ "$(log_lines 'audio: no sound server' | wc -l)" -eq 1 ] || fail "the outage was reported more than once"
[ "$(field running "$(audio_line)")" = 1 ] || fail "capture does not run"

# The server comes: capture finds it on the next attempt (at most 2 s later).
start_server
wait_field 4000 device test_sink || fail "capture did not find the server's default sink"
wait_log 2 "audio: recording test_sink.monitor" || fail "no recording line"

# A quiet 1 kHz tone peaks in its bin.
play test_sink "$E2E_TMP/tone1k.raw"
wait_peak 4000 1000 || fail "the 1 kHz tone does not peak in its bin"
packets=$(field packets "$(audio_line)")
[ "$packets" -gt 10 ] || fail "only $packets packets analysed"
kill "${PACAT_PIDS[-1]}" 2>/dev/null || true

# A new default sink is followed within a second.
pactl load-module module-null-sink sink_name=second_sink >/dev/null || fail "no second sink"
silence second_sink
t0=$(now_ms)
pactl set-default-sink second_sink
wait_field 1000 device second_sink || fail "capture did not follow the new default sink within 1 s"
echo "followed the default sink in $(( $(now_ms) - t0 )) ms"
play second_sink "$E2E_TMP/tone2k5.raw"
wait_peak 4000 2500 || fail "the tone on the new default sink is not seen"

# The server dies: the program lives on, says so once, and comes back with the server.
from=$(( $(log_len) + 1 ))
stop_sound
wait_log 5 "audio: no sound server" "$from" || fail "a lost server was not reported"
sleep 1.5
kill -0 "$APP_PID" 2>/dev/null || fail "the program ended with the sound server"
[ "$(log_lines 'audio: no sound server' "$from" | wc -l)" -eq 1 ] || fail "the outage was reported more than once"
start_server
wait_field 5000 device test_sink || fail "capture did not come back with the server"
play test_sink "$E2E_TMP/tone1k.raw"
wait_peak 4000 1000 || fail "no tone after the server came back"

# The program still leaves cleanly: capture is stopped and joined on the way out.
kill -TERM "$APP_PID"
status=0
for _ in $(seq 50); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$APP_PID" 2>/dev/null && fail "the program did not end on SIGTERM"
wait "$APP_PID" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
echo "PASS"
