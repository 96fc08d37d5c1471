#!/usr/bin/env bash
# Start-up to the first window on the screen: the program with an empty data folder and with a
# store of 1,000 modules and a signed-in user, each against a bare Qt window (startup_bare_window)
# started the same way in the same run, under a virtual X server. A window counts once the X server
# reports it viewable (mapped and exposed). With the store, it also times the first module drawn on
# home: the program's start-up trace (TAVIK_STARTUP_TRACE) marks the first paint of a module's
# section. Prints the median of each case and its ratio to the bare window's median.
#
# The signed-in user, a backend address on a silent loopback port and local discovery switched off
# are written by startup_seed with the program's own classes, so the program goes straight to home
# and sends nothing beyond this machine; the stored modules' addresses are loopback ones.
#
# Usage: bench/startup.sh [build-dir] [runs]     (defaults: build/release, 7 runs)
# Needs xvfb-run, xwininfo and python3; without them it says so and skips. Installs nothing.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build/release}" && pwd)
runs=${2:-7}
app=$build/src/tavik
bare=$build/bench/startup_bare_window
seed=$build/bench/startup_seed

if [[ "${TAVIK_STARTUP_INNER:-}" != 1 ]]; then
    for tool in xvfb-run xwininfo python3; do
        if ! command -v "$tool" >/dev/null; then
            echo "startup.sh: skipped: $tool is not installed"
            exit 0
        fi
    done
    for exe in "$app" "$bare" "$seed"; do
        [[ -x $exe ]] || { echo "startup.sh: build $exe first (targets tavik, startup_bare_window, startup_seed)" >&2; exit 1; }
    done
    # One X server and one D-Bus session (when there is one) for every run.
    session=()
    command -v dbus-run-session >/dev/null && session=(dbus-run-session --)
    exec env TAVIK_STARTUP_INNER=1 xvfb-run -a -s "-screen 0 1280x1024x24" "${session[@]}" "$0" "$build" "$runs"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A store of 1,000 modules in the database file's form: half of protocol 0, half of protocol 1 with
# their collections, each with its state and presence report. The program reads its database from the
# data folder's support/ subfolder.
mkdir -p "$work/store/support"
python3 - "$work/store/support/database.db" <<'PY'
import json, sys
out = open(sys.argv[1], "w", encoding="utf-8")
def line(obj): out.write(json.dumps(obj, separators=(",", ":"), ensure_ascii=False) + "\n")
def put(store, key, value): line({"key": key, "store": store, "value": value})
def coll(mid, kind, items): return {"t": kind, "_v": None, "_c": 3, "mid": mid, "items": items}
line({"version": 1, "tavikdb": 1})
for i in range(1000):
    mid = "MOD%d" % (100000 + i)
    if i % 2 == 0:
        put("configs", mid, {"mid": mid, "type": 2, "nodeName": "Relay %d" % i, "v": "4.41+124", "rc": 4,
                             "ic": 4, "relays": [{"n": "Out %d" % k, "ic": 30} for k in range(4)],
                             "inputs": [{"n": "In %d" % k, "t": 1} for k in range(4)]})
    else:
        put("datas", mid + "-config", {"t": "config", "mid": mid, "type": 20, "nodeName": "Garden %d" % i,
                                       "v": "4.87+181", "rc": 8, "ic": 4, "cf": 132})
        put("datas", mid + "-douts", coll(mid, "douts", [{"i": k, "n": "Zone %d" % k, "ic": 31} for k in range(8)]))
        put("datas", mid + "-dins", coll(mid, "dins", [{"i": k, "n": "Input %d" % k, "t": 1} for k in range(4)]))
        put("datas", mid + "-scenes", coll(mid, "scenes", [{"i": 1, "n": "Scene", "e": 1, "o": [{"i": 0, "v": 1}]}]))
    put("datas", mid + "-scheds", coll(mid, "scheds", [{"i": k + 1, "n": "Lawn %d" % k} for k in range(2)]))
    put("datas", mid + "-bstat", {"t": "bstat", "mid": mid, "online": True,
                                  "observedAt": "2024-05-01T10:00:00.000Z"})
    put("states", mid, {"t": "state", "mid": mid, "rssi": -60 - i % 30, "s": 768, "douts": i % 256, "dins": 5,
                        "tmpr": 23.5, "hmdt": 40.25, "ip": "127.0.0.20", "uptime": 123456,
                        "uat": "2024-05-01T10:00:00.000Z"})
PY
# The backend: a loopback port that takes connections and never answers, as a network that drops
# the requests does; every request waits for its own time-out. It goes when the script ends.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 - "$port" <<'PY' &
import socket, sys, threading, time
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", int(sys.argv[1])))
s.listen(64)
held = []
def take():
    while True:
        held.append(s.accept()[0])
threading.Thread(target=take, daemon=True).start()
time.sleep(3600)
PY
silent=$!
trap 'kill "$silent" 2>/dev/null; rm -rf "$work"' EXIT
TAVIK_DATA_DIR="$work/store" "$seed" "$port"
export TAVIK_SECURE_KEYRING=0  # the seeded store's key is in its key file

# Waits until the last run's window is gone.
no_window() { while xwininfo -name TAVIK >/dev/null 2>&1; do sleep 0.01; done; }

# Starts "$@" in the background (its id in `pid`; env replaces itself with the program, so the id is
# the program's) and waits until a window titled "TAVIK" is viewable. Returns 2 when the program could
# not reach the X server (a loaded virtual server now and then refuses a connection); any other end
# before a window stops the script with the program's output.
launch_until_window() {
    "$@" >"$work/program.log" 2>&1 &
    pid=$!
    until xwininfo -name TAVIK 2>/dev/null | grep -q IsViewable; do
        if ! kill -0 "$pid" 2>/dev/null; then
            local code=0
            wait "$pid" || code=$?
            if grep -q "could not connect to display" "$work/program.log"; then
                return 2
            fi
            echo "startup.sh: $* ended (exit status $code) before showing a window; its output:" >&2
            cat "$work/program.log" >&2
            exit 1
        fi
        sleep 0.005
    done
}

# launch_until_window, tried again (up to three times) when the X server refused the connection;
# `started` holds the clock (ns) at the start of the attempt that showed its window.
launch_with_display() {
    local attempt
    for attempt in 1 2 3; do
        no_window
        started=$(date +%s%N)
        launch_until_window "$@" && return 0
        echo "startup.sh: the X server refused $1's connection; starting it again" >&2
    done
    echo "startup.sh: the X server refused every connection of $*" >&2
    exit 1
}

# Milliseconds from the start of "$@" until its window is viewable; the process is then ended by its id.
time_to_window() {
    local started end pid
    launch_with_display "$@"
    end=$(date +%s%N)
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo $(((end - started) / 1000000))
}

# "<window ms> <first module ms>" from the start of the program with the trace file $trace, which
# must be absent before; the process is then ended by its id. Waits at most 30 s for the module.
time_to_module() {
    local started window pid mark i
    launch_with_display "$@"
    window=$(date +%s%N)
    for ((i = 0; i < 6000; i++)); do
        mark=$(awk '$1 == "first-module" { print $2 }' "$trace" 2>/dev/null)
        [[ -n $mark ]] && break
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "startup.sh: the program ended before drawing a module; its output:" >&2
            cat "$work/program.log" >&2
            exit 1
        fi
        sleep 0.005
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    [[ -n $mark ]] || { echo "startup.sh: no module was drawn within 30 s" >&2; exit 1; }
    echo "$(((window - started) / 1000000)) $(((mark - started) / 1000000))"
}

# Resident memory (VmRSS, MB) of "$@" two seconds after its window is viewable, when the store has been
# read after the first paint; the process is then ended by its id.
memory_after_start() {
    local started pid kb
    launch_with_display "$@"
    sleep 2
    kb=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo 0)
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo $((kb / 1024))
}

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

trace=$work/trace
declare -a bareTimes emptyTimes storeTimes moduleTimes
for ((i = 0; i < runs; i++)); do
    # The three cases in turn, so that each run sees the same state of the machine.
    bareTimes+=("$(time_to_window "$bare")")
    rm -rf "$work/empty" && mkdir "$work/empty"
    emptyTimes+=("$(time_to_window env TAVIK_DATA_DIR="$work/empty" "$app")")
    rm -rf "$work/run" && cp -r "$work/store" "$work/run"
    rm -f "$trace"
    out=$(time_to_module env TAVIK_DATA_DIR="$work/run" TAVIK_STARTUP_TRACE="$trace" "$app") || exit 1
    read -r w m <<<"$out"
    storeTimes+=("$w")
    moduleTimes+=("$m")
done

bareMb=$(memory_after_start "$bare")
rm -rf "$work/empty" && mkdir "$work/empty"
emptyMb=$(memory_after_start env TAVIK_DATA_DIR="$work/empty" "$app")
rm -rf "$work/run" && cp -r "$work/store" "$work/run"
storeMb=$(memory_after_start env TAVIK_DATA_DIR="$work/run" "$app")

b=$(median "${bareTimes[@]}")
e=$(median "${emptyTimes[@]}")
s=$(median "${storeTimes[@]}")
m=$(median "${moduleTimes[@]}")
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
echo "bare Qt window:        median ${b} ms  (${bareTimes[*]})"
echo "empty data folder:     median ${e} ms  (${emptyTimes[*]})  x_bare=$(ratio "$e" "$b")"
echo "store of 1,000 modules, signed in:"
echo "  first window:         median ${s} ms  (${storeTimes[*]})  x_bare=$(ratio "$s" "$b")"
echo "  first module drawn:   median ${m} ms  (${moduleTimes[*]})  x_bare=$(ratio "$m" "$b")"
echo "memory 2 s after the window: bare ${bareMb} MB, empty ${emptyMb} MB, 1,000 modules ${storeMb} MB" \
    "(x_empty=$(ratio "$storeMb" "$emptyMb"))"
