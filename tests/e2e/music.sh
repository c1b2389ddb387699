#!/usr/bin/env bash
# Music rhythm from real sound: the emulated keyboard on music rhythm, bursts
# of a sweeping tone played on a private PulseAudio null sink, and the
# emulator's frame history: complete frames whose lit keys come with the
# bursts and go in the silences between them. The bursts are generated here.
source "$(dirname "$0")/lib.sh"
command -v pulseaudio >/dev/null && command -v pacat >/dev/null || fail "pulseaudio and pacat are needed"
start_x notray
export QT_LOGGING_RULES="corvane.audio.debug=true;corvane.keyboard.debug=true"
PA=$E2E_TMP/pulse
mkdir -p "$PA/run"
chmod 700 "$PA/run"
export PULSE_SERVER=unix:$PA/run/pulse/native
PA_PID=""
SOUND_PIDS=()
stop_sound() {
  for p in "${SOUND_PIDS[@]:-}"; do [ -n "$p" ] && kill "$p" 2>/dev/null || true; done
  [ -n "$PA_PID" ] && kill -9 "$PA_PID" 2>/dev/null || true
}
trap 'stop_sound; e2e_cleanup' EXIT

HOME=$PA XDG_RUNTIME_DIR=$PA/run pulseaudio -n --daemonize=no --exit-idle-time=-1 \
  -L "module-null-sink sink_name=test_sink" -L module-native-protocol-unix >"$PA/server.log" 2>&1 &
PA_PID=$!
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.05; done
pactl info >/dev/null 2>&1 || fail "the private sound server did not start"
# A silent stream keeps the sink running at low latency.
pacat --playback --raw --format=s16le --rate=44100 --channels=2 --latency-msec=20 -d test_sink </dev/zero 2>/dev/null &
SOUND_PIDS+=($!)

# Four bursts of 0.3 s (a tone sweeping 300 Hz to 3 kHz), each followed by 1.7 s of silence.
BURST=0.3 PERIOD=2.0 COUNT=4
python3 -c 'import math,struct,sys
r=44100; burst,period,count=float(sys.argv[1]),float(sys.argv[2]),int(sys.argv[3]); out=[]
for b in range(count):
    ph=0.0
    for i in range(int(r*period)):
        t=i/r
        if t<burst:
            f=300+2700*t/burst; ph+=2*math.pi*f/r; v=int(4000*math.sin(ph))
        else:
            v=0
        out.append(struct.pack("<hh",v,v))
sys.stdout.buffer.write(b"".join(out))' "$BURST" "$PERIOD" "$COUNT" >"$E2E_TMP/bursts.raw"

audio_line() { "$APP" --query 2>/dev/null | grep '^audio ' || true; }
choose_mode() {
  click_control light_combo_modeSelect
  sleep 0.8
  xdotool mousemove 5 5
  sleep 0.2
  xdotool key --delay 60 Home $(for _ in $(seq "$1"); do echo Down; done) Return
}

start_app --simulate-devices=keyboard
wait_main_window 5 >/dev/null || fail "no main window"
wait_log 5 "page refreshed" || fail "the keyboard page was not refreshed after connecting"
wait_log 5 "audio: recording test_sink.monitor" || fail "capture did not start on the private server"
choose_mode 21
sleep 1
# Lit keys in a colour of their own: the foreground, set to the first preset.
click_control audio_FgColor_check
click_control audiocolor_option_0
sleep 0.5
"$APP" --emu frames-clear >/dev/null
sleep 0.5
[ "$("$APP" --emu frames 5 0 | head -1 | sed -n 's/.*complete=\([0-9]*\).*/\1/p')" -gt 0 ] ||
  fail "no frames are streamed in music rhythm"

# The bursts, with the steady time they start at (the emulator stamps frames on the same clock).
T0=$(python3 -c 'import time; print(time.monotonic_ns() // 1000)')
pacat --playback --raw --format=s16le --rate=44100 --channels=2 --latency-msec=20 -d test_sink "$E2E_TMP/bursts.raw" 2>/dev/null &
SOUND_PIDS+=($!)
# Collects the frame history while they play (each answer holds the oldest of the last 60 frames).
FRAMES=$E2E_TMP/frames.txt
: >"$FRAMES"
end=$(( $(date +%s%N) + 8800000000 ))
while [ "$(date +%s%N)" -lt "$end" ]; do
  "$APP" --emu frames 60 396 >>"$FRAMES" 2>/dev/null || true
  sleep 0.3
done
echo "$(audio_line)"
python3 - "$FRAMES" "$T0" "$BURST" "$PERIOD" "$COUNT" <<'PY' || fail "the lit keys do not follow the bursts"
import sys
path, t0, burst, period, count = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4]), int(sys.argv[5])
frames, torn = {}, 0
for line in open(path):
    f = line.split()
    if f and f[0] == "frames":
        torn = max(torn, int(f[2].split("=")[1]))
        continue
    if len(f) == 3:
        frames[int(f[0])] = (int(f[1]), bytes.fromhex(f[2]))
assert torn == 0, f"{torn} torn frames"
assert frames, "no frames collected"
assert all(n == 396 for n, _ in frames.values()), "incomplete frame"
def lit(b):  # keys with any colour
    return sum(1 for i in range(0, len(b), 3) if any(b[i:i + 3]))
times = sorted(frames)
def window(a, b):
    return [lit(frames[t][1]) for t in times if t0 + a * 1e6 <= t < t0 + b * 1e6]
buckets = {}
for t in times:
    k = int((t - t0) / 1e5)
    buckets[k] = max(buckets.get(k, 0), lit(frames[t][1]))
print("lit keys per 100 ms:", " ".join(f"{k / 10:.1f}:{v}" for k, v in sorted(buckets.items()) if k >= -3))
report = []
for i in range(count):
    start = i * period
    # Sound reaches the keys some 0.1 to 0.3 s after it is played; lit keys fade over seconds.
    before = min(window(start - 0.2, start + 0.1), default=-1)
    peak = max(window(start + 0.1, start + burst + 0.6), default=-1)
    after = min(window(start + period - 0.3, start + period + 0.1), default=-1)
    report.append((before, peak, after))
print("per burst (lit before, most lit with it, lit at the end of the silence):", report)
assert report[0][0] == 0, "keys lit before any sound"
for i, (before, peak, after) in enumerate(report):
    assert min(before, peak, after) >= 0, f"burst {i}: no frames around it"
    assert peak >= before + 8, f"burst {i}: the lit keys did not rise with it ({before} -> {peak})"
    assert after <= peak - 10, f"burst {i}: the lit keys did not fall in the silence ({peak} -> {after})"
span = (times[-1] - times[0]) / 1e6
print(f"{len(times)} frames over {span:.1f} s")
PY
echo "PASS music"
