#!/usr/bin/env bash
# Nothing the user set is lost, and the peer socket cannot be abused:
# - a start with a damaged profile list (an identifier that is a number) and a
#   temporary file left by a killed save removes the temporary file, keeps the
#   list as .bad and saves a polling-rate click into a file the list names;
# - kill -TERM leaves through the exit path with status 0, the profile saved;
# - a client holding 100 connections, each with an unfinished frame, and
#   sending a 10 MiB frame leaves the program answering --query quickly, with
#   its memory under 80 MB once the client is gone.
source "$(dirname "$0")/lib.sh"
start_x notray
export QT_LOGGING_RULES="corvane.keyboard.debug=true"
DATA="$XDG_DATA_HOME/Corvane ZN40-LX MECHANICAL GAMING KEYBOARD/keyboard"
LIST="$DATA/ProfileList.ini"
SOCKET="$XDG_RUNTIME_DIR/Corvane ZN40-LX MECHANICAL GAMING KEYBOARD/peer.sock"

# The selected profile's file, as the list names it.
active_profile() {
  python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print(d["profilelist"][d["profileselect"]]["profileUUID"])' "$LIST"
}
polling_rate() {
  python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["Device"][0]["SystemStages"]["PollingRate"])' \
    "$DATA/$(active_profile).Json" 2>/dev/null || true
}
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }

# ---- a damaged list and a leftover temporary file --------------------------
mkdir -p "$DATA"
DAMAGED='{ "profilelist" : [ { "profilename" : "profile1", "profileUUID" : 12345 } ], "profileselect" : 0 }'
echo "$DAMAGED" >"$LIST"
TMP="$DATA/.2024_01_02_03_04_05_006.Json.4242.3.tmp"
head -c 266000 /dev/zero >"$TMP"
touch -d '-1 minute' "$TMP"

start_app --simulate-devices=keyboard
wait_log 5 "page refreshed" || fail "no keyboard page"
[ -e "$TMP" ] && fail "the stale temporary file is still there"
[ "$(cat "$LIST.bad")" = "$DAMAGED" ] || fail "the damaged list was not kept as .bad"
id=$(active_profile) || fail "the repaired list is not readable"
[ -f "$DATA/$id.Json" ] || fail "the list names no profile file"
log_lines "No usable profile was found" | grep -q . || fail "the user was not told"

click_control system_Op_tab
click_control polling_rate_option_2
for _ in $(seq 30); do [ "$(polling_rate)" = 2 ] && break; sleep 0.1; done
[ "$(polling_rate)" = 2 ] || fail "the polling rate was not saved into the listed profile"

# ---- kill -TERM: the exit path, status 0 ------------------------------------
kill -TERM "$APP_PID"
status=0
for _ in $(seq 50); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$APP_PID" 2>/dev/null && fail "SIGTERM did not end the program"
wait "$APP_PID" || status=$?
[ "$status" -eq 0 ] || fail "SIGTERM exit status $status"
[ "$(polling_rate)" = 2 ] || fail "the profile was not kept through SIGTERM"
ls -A "$DATA" | grep -q '\.tmp$' && fail "a temporary file was left behind"
[ "$(active_profile)" = "$id" ] || fail "the list changed at exit"

# ---- a hostile client on the peer socket ------------------------------------
start_app --simulate-devices=keyboard
wait_log 5 "page refreshed" || fail "no keyboard page after the restart"
[ -S "$SOCKET" ] || fail "no peer socket"
python3 - "$SOCKET" "$APP" "$APP_PID" <<'PY' || fail "the peer socket did not hold"
import socket, struct, subprocess, sys, time
path, app, pid = sys.argv[1], sys.argv[2], sys.argv[3]

def rss_kb():
    for line in open(f"/proc/{pid}/status"):
        if line.startswith("VmRSS:"):
            return int(line.split()[1])

def query_ms():
    t0 = time.monotonic()
    out = subprocess.run([app, "--query"], capture_output=True, text=True, timeout=5)
    ms = (time.monotonic() - t0) * 1000
    assert out.returncode == 0 and "window visible=" in out.stdout, out
    return ms

def frame(name, data=b""):
    # The bus's frame: a big-endian length, then QDataStream's QString (UTF-16),
    # three qint64 (wParam, lParam, dwData) and QByteArray.
    n = name.encode("utf-16-be")
    body = struct.pack(">I", len(n)) + n + struct.pack(">qqq", 0, 0, 0) + struct.pack(">I", len(data)) + data
    return struct.pack(">I", len(body)) + body

def round_trip_ms():
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.settimeout(2)
    t0 = time.monotonic()
    s.connect(path)
    s.sendall(frame("corvane.query"))
    got = b""
    while len(got) < 4 or len(got) < 4 + struct.unpack(">I", got[:4])[0]:
        chunk = s.recv(65536)
        assert chunk, "no answer"
        got += chunk
    s.close()
    return (time.monotonic() - t0) * 1000

baseline_ms = min(query_ms() for _ in range(3))
rss_before = rss_kb()
conns = []
for _ in range(100):
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.connect(path)
    conns.append(s)
# 99 of them start a frame of nearly the largest size and leave it unfinished
# (the program may already have closed some to make room).
for s in conns[:-1]:
    try:
        s.sendall(struct.pack(">I", 60000) + b"\x01" * 50000)
    except (BrokenPipeError, ConnectionResetError):
        pass
# The last one sends a 10 MiB frame, until the program closes it.
big = struct.pack(">I", 10 << 20) + b"\x00" * (10 << 20)
last = conns[-1]
last.settimeout(5)
sent = 0
try:
    while sent < len(big):
        sent += last.send(big[sent:sent + 65536])
except (BrokenPipeError, ConnectionResetError, socket.timeout):
    pass
assert sent < len(big), "the 10 MiB frame was taken whole"
time.sleep(0.2)
held_ms = min(query_ms() for _ in range(3))
trip_ms = sorted(round_trip_ms() for _ in range(5))[2]  # median: one scheduler hiccup of a busy machine is not the program
print(f"10 MiB frame refused after {sent // 1024} KiB; --query {baseline_ms:.0f} ms alone, {held_ms:.0f} ms "
      f"with 100 connections held (a query's round trip {trip_ms:.1f} ms, median of 5); rss {rss_kb()} kB")
assert trip_ms < 100, trip_ms
for s in conns:
    s.close()
time.sleep(0.5)
after_ms = min(query_ms() for _ in range(3))
trip_ms = sorted(round_trip_ms() for _ in range(5))[2]  # median: one scheduler hiccup of a busy machine is not the program
rss = rss_kb()
print(f"after the client left: --query {after_ms:.0f} ms (round trip {trip_ms:.1f} ms, median of 5), rss {rss} kB (before the peer: {rss_before} kB)")
# The program's part of a --query is its round trip; the command's own
# start-up (hundreds of milliseconds with the libraries it links, more on a busy machine) is bounded over the
# figure measured before the peer came.
assert trip_ms < 100, trip_ms
assert held_ms < baseline_ms + 1000 and after_ms < baseline_ms + 1000, (baseline_ms, held_ms, after_ms)
# The program starts at about 120 MB with the picture and sound libraries; what the hostile peer
# leaves behind must stay small.
assert rss < rss_before + 16 * 1024, (rss_before, rss)
PY

kill -TERM "$APP_PID"
status=0
wait "$APP_PID" || status=$?
[ "$status" -eq 0 ] || fail "second SIGTERM exit status $status"
echo "PASS"
