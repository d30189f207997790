#!/usr/bin/env bash
# bench/server/run_load.sh [PLAYERS...]   (default: 1000 10000)
# Builds the server's stats build, then for each size starts it on a loopback port,
# drives it with load.mjs (several Node processes holding the players, each turning
# once a second) and prints one line of figures per size. By default the players
# churn: they turn from the moment they join and join again as soon as their snake
# or room is over. Bounded: each size runs about PLAYERS*2 ms of arrival and
# ACTIVE_S (default 30) s after it. CHURN=0: players stay idle 6 s after the
# arrival and join again only when their room closes.
# SERVER_BIN=PATH runs another build of the stats server instead of this one's.
# SERVER_BIN_B=PATH compares two builds in one run: for each size and scheduling the
# two (A: SERVER_BIN or this one's, B: SERVER_BIN_B) run one after the other, ROUNDS
# times each (default 3: A B A B A B, so that one run gone astray does not move the
# median), and a last line per size gives their medians and
# the ratio A/B of each; a machine whose speed drifts from minute to minute then
# weighs on both alike.
# Each size runs twice, with ordinary threads and with WENDLE_REALTIME=1, one line
# each (SCHEDULING="ordinary" or "realtime" runs one of them). On 8 cores or more
# the server runs on cores 0-3 and the clients on the others (taskset): on one
# machine the clients' own work would otherwise be what shows in the tail.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build/release}
active=${ACTIVE_S:-30}
"$root/scripts/deps/test-server.sh"
server_bin=${SERVER_BIN:-$build/bench/server/wendle-server-stats}  # SERVER_BIN: another stats build, to compare
[ -n "${SERVER_BIN:-}" ] || cmake --build "$build" -j2 --target wendle-server-stats >/dev/null
builds=("A=$server_bin")
rounds=1
if [ -n "${SERVER_BIN_B:-}" ]; then
  [ -x "$SERVER_BIN_B" ] || { echo "run_load.sh: SERVER_BIN_B '$SERVER_BIN_B' is not an executable" >&2; exit 2; }
  builds+=("B=$SERVER_BIN_B")
  rounds=${ROUNDS:-3}
fi
ulimit -n 20000 2>/dev/null || ulimit -n "$(ulimit -Hn)"
export NODE_PATH="$root/tests/server/node_modules"
ln -sfn "$root/tests/server/node_modules" "$root/bench/server/node_modules"
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 10000)
read -r -a modes <<< "${SCHEDULING:-ordinary realtime}"
cores=$(nproc)
server_pin=(); client_pin=()
export PINNING="none"
if [ "$cores" -ge 8 ]; then
  server_pin=(taskset -c 0-3); client_pin=(taskset -c "4-$((cores - 1))")
  export PINNING="server 0-3, clients 4-$((cores - 1))"
fi
# One run of one build: prints load.mjs's line with the build's label and path.
run_one() {
  local label=$1 bin=$2 players=$3 mode=$4 realtime=$5
  local port log server workers
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
  log=$(mktemp /tmp/wendle-load-XXXXXX.log)
  (cd "$root" && PORT=$port WENDLE_REALTIME=$realtime exec "${server_pin[@]}" "$bin" 2>"$log") &
  server=$!
  for _ in $(seq 100); do (echo > /dev/tcp/127.0.0.1/$port) 2>/dev/null && break; sleep 0.05; done
  workers=$(( players / 1250 + 1 )); [ $workers -gt 8 ] && workers=8
  SERVER_LOG=$log SCHEDULING=$mode BUILD_LABEL=$label BUILD_PATH=$bin "${client_pin[@]}" \
    node "$root/bench/server/load.mjs" "$port" "$server" "$players" "$workers" "$active"
  kill "$server"; wait "$server" 2>/dev/null || true
  rm -f "$log"
}
for players in "${sizes[@]}"; do
  for mode in "${modes[@]}"; do
    case "$mode" in
      ordinary) realtime=0 ;;
      realtime) realtime=1 ;;
      *) echo "run_load.sh: unknown SCHEDULING '$mode' (ordinary or realtime)" >&2; exit 2 ;;
    esac
    lines=$(mktemp /tmp/wendle-load-lines-XXXXXX)
    for _ in $(seq "$rounds"); do
      for entry in "${builds[@]}"; do
        run_one "${entry%%=*}" "${entry#*=}" "$players" "$mode" "$realtime" | tee -a "$lines"
      done
    done
    [ ${#builds[@]} -eq 1 ] || node "$root/bench/server/compare.mjs" "$lines"
    rm -f "$lines"
  done
done
