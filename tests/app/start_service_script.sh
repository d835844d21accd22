#!/usr/bin/env bash
# scripts/start-service.sh tells the face service from another program on
# its port:   start_service_script.sh BUILD_DIR
# A plain-HTTP server on the port: the script fails and names it. The
# service started by the script: a second start finds it running. Another
# data folder's service on the port: the script fails and says so.
set -euo pipefail
BUILD=$1
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
WORK=$(mktemp -d)
PIDS=()
cleanup() {
  local pid
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for data in "$WORK"/data*; do [ -f "$data/service.pid" ] && kill "$(cat "$data/service.pid")" 2>/dev/null; done
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
start() {  # data folder, port: runs the script, its output in $OUT, its status in $STATUS
  STATUS=0
  OUT=$("$ROOT/scripts/start-service.sh" "$BUILD" --listen "127.0.0.1:$2" --data "$1" 2>&1) || STATUS=$?
}

# Another program on the port.
PORT=$(free_port)
python3 -m http.server --bind 127.0.0.1 "$PORT" --directory "$WORK" >/dev/null 2>&1 &
PIDS+=($!)
for _ in $(seq 1 100); do (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null && break; sleep 0.05; done
start "$WORK/data1" "$PORT"
[ "$STATUS" -eq 1 ] || fail "a foreign listener: status $STATUS: $OUT"
[[ $OUT == *"another program, not the face service, listens on 127.0.0.1:$PORT"* ]] || fail "a foreign listener: $OUT"
[ ! -f "$WORK/data1/service.pid" ] || fail "a service was started beside the foreign listener"

# The service itself, started by the script, then found running.
PORT=$(free_port)
start "$WORK/data2" "$PORT"
[ "$STATUS" -eq 0 ] || fail "first start: status $STATUS: $OUT"
start "$WORK/data2" "$PORT"
[ "$STATUS" -eq 0 ] || fail "second start: status $STATUS: $OUT"
[[ $OUT == "vantorel-service: already running on https://127.0.0.1:$PORT (its data: $WORK/data2)" ]] ||
  fail "second start: $OUT"

# The same service seen from another data folder, whose CA did not sign its certificate.
mkdir -p "$WORK/data3"
start "$WORK/data3" "$PORT"
[ "$STATUS" -eq 1 ] || fail "another data folder's service: status $STATUS: $OUT"
[[ $OUT == *"a face service of another data folder listens on 127.0.0.1:$PORT"* ]] ||
  fail "another data folder's service: $OUT"
echo PASS
