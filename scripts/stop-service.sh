#!/usr/bin/env bash
# Stops the local face service that scripts/start-service.sh (and so
# `./setup.sh run`) left running, by the process id it noted in the data
# folder. An installed service runs as a systemd user unit instead and stops
# with `systemctl --user stop vantorel-service`.
#   scripts/stop-service.sh [BUILD_DIR] [--data DIR]
set -euo pipefail
BUILD=${1:-$(dirname "$0")/../build}
[ $# -gt 0 ] && shift
DATA=
if [ "${1:-}" = --data ]; then DATA=${2:?--data needs a folder}; fi
[ -n "$DATA" ] || DATA=$("$BUILD/service/vantorel-service" --print-data-dir)
PID_FILE=$DATA/service.pid

PID=$(cat "$PID_FILE" 2>/dev/null || true)
# The noted process must still be the service, not a later one with its id.
if [ -n "$PID" ] && [[ $(readlink "/proc/$PID/exe" 2>/dev/null) == */vantorel-service ]]; then
  kill -TERM "$PID"
  rm -f "$PID_FILE"
  echo "vantorel-service: stopped (pid $PID)"
else
  rm -f "$PID_FILE"
  echo "vantorel-service: not running (no service noted in $PID_FILE)"
fi
