#!/usr/bin/env bash
# Start-up to the first drawn frame: the program with an empty data folder and with a store of 1,000
# modules and a signed-in user, each against a bare Qt window (startup_bare_window) started the same
# way in the same run, under a virtual X server. Every case is timed by the same clock and the same
# event: startup_frame_watch starts the program and reports when the X server saw its window mapped and
# the first frame drawn into it (its first damage). With the store, the frame counted is the first one
# drawn after the program's start-up trace (TAVIK_STARTUP_TRACE) marks the first paint of a module's
# section: the first frame that shows a module. The bare window and the program run in pairs, the
# pair's order alternating from run to run; the script prints the median of each case, its ratio to the
# bare window's median, and the median of the pairs' own ratios.
#
# The signed-in user, a backend address on a silent loopback port and local discovery switched off
# are written by startup_seed with the program's own classes, so the program goes straight to home
# and sends nothing beyond this machine; the stored modules' addresses are loopback ones.
#
# Usage: bench/startup.sh [build-dir] [runs]     (defaults: build/release, 7 runs)
# Needs xvfb-run and python3, and startup_frame_watch (built where the Xdamage headers are); without
# them it says so and skips. Installs nothing.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build/release}" && pwd)
runs=${2:-7}
app=$build/src/tavik
bare=$build/bench/startup_bare_window
seed=$build/bench/startup_seed
watch=$build/bench/startup_frame_watch

if [[ "${TAVIK_STARTUP_INNER:-}" != 1 ]]; then
    for tool in xvfb-run python3; do
        if ! command -v "$tool" >/dev/null; then
            echo "startup.sh: skipped: $tool is not installed"
            exit 0
        fi
    done
    if [[ ! -x $watch ]]; then
        echo "startup.sh: skipped: $watch was not built (it needs the Xdamage headers, libxdamage-dev)"
        exit 0
    fi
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

# Runs startup_frame_watch with "$@" (its options, then "--" and the program) and prints its line,
# "<mapped ms> <frame ms>[ <MB>]". Starts the program again (up to three times) when the X server
# refused its connection (a loaded virtual server now and then does); any other end before the frame
# stops the script with the program's output.
watched() {
    local attempt out code
    for attempt in 1 2 3; do
        code=0
        out=$("$watch" "$@" 2>"$work/program.log") || code=$?
        if [[ $code == 0 ]]; then
            echo "$out"
            return 0
        fi
        if [[ $code == 2 ]] && grep -q "could not connect to display" "$work/program.log"; then
            echo "startup.sh: the X server refused the program's connection; starting it again" >&2
            continue
        fi
        echo "startup.sh: $* gave no frame (status $code); its output:" >&2
        cat "$work/program.log" >&2
        exit 1
    done
    echo "startup.sh: the X server refused every connection of $*" >&2
    exit 1
}

trace=$work/trace
# One case of a run: the bare window, the program on an empty data folder, or the program on a fresh
# copy of the store with the trace on (its frame is the first after the first module's paint).
run_case() {
    case $1 in
        bare) watched -- "$bare" ;;
        empty)
            rm -rf "$work/empty" && mkdir "$work/empty"
            watched -- env TAVIK_DATA_DIR="$work/empty" "$app"
            ;;
        store)
            rm -rf "$work/run" && cp -r "$work/store" "$work/run"
            rm -f "$trace"
            watched --after-mark "$trace" first-module -- env TAVIK_DATA_DIR="$work/run" \
                TAVIK_STARTUP_TRACE="$trace" "$app"
            ;;
    esac
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

declare -a bareMap bareFrame emptyFrame storeMap storeFrame pairRatios
for ((i = 0; i < runs; i++)); do
    # The bare window and the store in a pair, the order alternating, so that each side sees the
    # machine in the same state as often; the empty data folder after them.
    if ((i % 2 == 0)); then order=(bare store); else order=(store bare); fi
    for c in "${order[@]}" empty; do
        out=$(run_case "$c") || exit 1
        read -r mapped frame <<<"$out"
        case $c in
            bare) bareMap+=("$mapped") && bareFrame+=("$frame") ;;
            empty) emptyFrame+=("$frame") ;;
            store) storeMap+=("$mapped") && storeFrame+=("$frame") ;;
        esac
    done
    pairRatios+=("$(ratio "${storeFrame[i]}" "${bareFrame[i]}")")
done

memory() { watched --hold 2000 "$@" | awk '{ print $3 }'; }
bareMb=$(memory -- "$bare")
rm -rf "$work/empty" && mkdir "$work/empty"
emptyMb=$(memory -- env TAVIK_DATA_DIR="$work/empty" "$app")
rm -rf "$work/run" && cp -r "$work/store" "$work/run"
storeMb=$(memory -- env TAVIK_DATA_DIR="$work/run" "$app")

b=$(median "${bareFrame[@]}")
bm=$(median "${bareMap[@]}")
e=$(median "${emptyFrame[@]}")
sm=$(median "${storeMap[@]}")
s=$(median "${storeFrame[@]}")
echo "Each time is from the program's start to an event the X server reported, the same for every case."
echo "bare Qt window:        first frame median ${b} ms  (${bareFrame[*]});  mapped median ${bm} ms"
echo "empty data folder:     first frame median ${e} ms  (${emptyFrame[*]})  x_bare=$(ratio "$e" "$b")"
echo "store of 1,000 modules, signed in:"
echo "  window mapped:        median ${sm} ms  (${storeMap[*]})  x_bare=$(ratio "$sm" "$bm")"
echo "  modules drawn:        median ${s} ms  (${storeFrame[*]})  x_bare=$(ratio "$s" "$b")"
echo "  modules drawn over the bare window, pair by pair: median $(median "${pairRatios[@]}")x  (${pairRatios[*]})"
echo "memory 2 s after the first frame: bare ${bareMb} MB, empty ${emptyMb} MB, 1,000 modules ${storeMb} MB" \
    "(x_empty=$(ratio "$storeMb" "$emptyMb"))"
