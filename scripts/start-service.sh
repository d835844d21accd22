#!/usr/bin/env bash
# Starts the local face service in the background unless it already runs on
# its port, says where its data lives, and waits until it answers. Another
# program on the port is named as such, and the script fails.
#   scripts/start-service.sh BUILD_DIR [--listen HOST:PORT] [--data DIR] [--models DIR]
set -euo pipefail
BUILD=${1:?usage: $0 BUILD_DIR [--listen HOST:PORT] [--data DIR] [--models DIR]}
shift

SERVICE=$BUILD/service/vantorel-service
LISTEN=127.0.0.1:8443
DATA=
MODELS=()
while [ $# -gt 0 ]; do
  case "$1" in
    --listen) LISTEN=${2:?--listen needs HOST:PORT}; shift 2 ;;
    --data) DATA=${2:?--data needs a folder}; shift 2 ;;
    --models) MODELS=(--models "${2:?--models needs a folder}"); shift 2 ;;
    *) echo "start-service: unknown option $1" >&2; exit 2 ;;
  esac
done
# The service says where it keeps its data; the rule lives in one place.
[ -n "$DATA" ] || DATA=$("$SERVICE" --print-data-dir)
HOST=${LISTEN%:*}
HOST=${HOST#[}
HOST=${HOST%]}
PORT=${LISTEN##*:}
URL="https://$LISTEN"

listening() { (exec 3<>"/dev/tcp/$HOST/$PORT") 2>/dev/null; }

# The service's token endpoint refuses a request without a grant type so.
token_refusal() { grep -q '"error" *: *"invalid_request"' <<<"$1"; }

# What listens on the port: "service" (the service of this data folder),
# "other-service" (a face service whose certificate this data folder's CA
# did not sign) or "foreign".
who_listens() {
  local body
  if [ -f "$DATA/ca.pem" ] && body=$(curl -s --max-time 5 --cacert "$DATA/ca.pem" "$URL/oauth/2.0/token"); then
    token_refusal "$body" && { echo service; return; }
  fi
  if body=$(curl -s --max-time 5 --insecure "$URL/oauth/2.0/token"); then
    token_refusal "$body" && { echo other-service; return; }
  fi
  echo foreign
}

if listening; then
  case $(who_listens) in
    service)
      echo "vantorel-service: already running on $URL (its data: $DATA)"
      exit 0 ;;
    other-service)
      echo "vantorel-service: a face service of another data folder listens on $LISTEN; the window trusts only" \
        "the certificate of $DATA. Stop it, or start this one elsewhere with --listen HOST:PORT." >&2
      exit 1 ;;
    *)
      echo "vantorel-service: another program, not the face service, listens on $LISTEN. Stop it, or start" \
        "the service elsewhere with --listen HOST:PORT (and VANTOREL_SERVICE_URL for the window)." >&2
      exit 1 ;;
  esac
fi

(umask 077 && mkdir -p "$DATA")
LOG=$DATA/service.log
nohup "$SERVICE" --listen "$LISTEN" --data "$DATA" "${MODELS[@]}" >>"$LOG" 2>&1 </dev/null &
PID=$!
# scripts/stop-service.sh stops it by this id.
echo "$PID" >"$DATA/service.pid"

# Any HTTP reply from the token endpoint, even a refusal, means it is up.
for _ in $(seq 1 300); do
  if ! kill -0 "$PID" 2>/dev/null; then
    echo "vantorel-service did not start; the end of $LOG:" >&2
    tail -n 20 "$LOG" >&2
    exit 1
  fi
  if [ -f "$DATA/ca.pem" ]; then
    status=$(curl -s -o /dev/null -w '%{http_code}' --cacert "$DATA/ca.pem" "$URL/oauth/2.0/token" || true)
    if [ "$status" != "000" ]; then
      echo "vantorel-service: running (pid $PID) on $URL; data in $DATA, log in $LOG"
      exit 0
    fi
  fi
  sleep 0.1
done
echo "vantorel-service started (pid $PID) but did not answer on $URL; see $LOG" >&2
exit 1
