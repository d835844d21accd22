#!/usr/bin/env bash
# The camera page's live picture and what it costs, under a private Xvfb
# display with the local service on a free loopback port:
#   bench/camera_preview_bench.sh BUILD_DIR [SECONDS] [PHOTO]
# A 640x480 clip of PHOTO (by default the first sample photo) at 30 frames
# a second is served over RTSP on loopback. The window shows it on its
# 摄像头 page, its faces framed through the service; after a settling time
# the window's CPU time over SECONDS (default 20) is read from /proc, beside
# the service's (the detection the page asks for). In the same run,
# gst-launch-1.0 reads the same stream through the same elements into a
# fakesink that keeps the stream's pace, and its CPU over the same time is
# read the same way. A screenshot of the page (its state line gives the rate
# shown) stays in BUILD_DIR/bench-camera.
set -euo pipefail
BUILD=$(cd "${1:?usage: $0 BUILD_DIR [SECONDS] [PHOTO]}" && pwd)
SECONDS_MEASURED=${2:-20}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
PHOTO=${3:-$ROOT/.cache/face-api/samples/sample1.jpg}
# shellcheck source=../tests/support/window_session.sh
source "$ROOT/tests/support/window_session.sh"

start_session "$BUILD/bench-camera"
start_service "$BUILD/service/vantorel-service"
SERVICE=$SERVICE_PID

"$BUILD/tests/camera/rtsp_clip_server" "$PHOTO" $((SECONDS_MEASURED * 3 + 30)) 30 >"$SESSION_WORK/rtsp.log" 2>&1 &
SESSION_PIDS+=($!)
rtsp_announced() { grep -q '^rtsp://' "$SESSION_WORK/rtsp.log"; }
wait_until 60 rtsp_announced || fail "the clip server did not start"
ADDRESS=$(head -n 1 "$SESSION_WORK/rtsp.log")

# utime + stime of a process, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# The share of one core process $1 used over the measured seconds, in percent.
core_share() {
  local before after
  before=$(cpu_ticks "$1")
  sleep "$SECONDS_MEASURED"
  after=$(cpu_ticks "$1")
  echo "$(( (after - before) * 100 / SECONDS_MEASURED / $(getconf CLK_TCK) ))"
}

"$BUILD/src/app/vantorel" >"$SESSION_WORK/vantorel.log" 2>&1 &
APP=$!
SESSION_PIDS+=($APP)
wait_until 20 window_shown vantorel "*---服务器验证*" || fail "no main window"
WINDOW=$(find_window vantorel "*---服务器验证*")
# shellcheck disable=SC2086
{
  click "$WINDOW" $TAB_CAMERA
  click "$WINDOW" $CAMERA_ADDRESS_BOX
  xdotool type --clearmodifiers --delay 5 "$ADDRESS"
  click "$WINDOW" $START_CAMERA
}
sleep 5
SERVICE_BEFORE=$(cpu_ticks "$SERVICE")
WINDOW_SHARE=$(core_share "$APP")
SERVICE_SHARE=$(( ($(cpu_ticks "$SERVICE") - SERVICE_BEFORE) * 100 / SECONDS_MEASURED / $(getconf CLK_TCK) ))
import -window "$WINDOW" "$BUILD/bench-camera/preview.png"
"$BUILD/tests/app/close_window" "$WINDOW" 2>/dev/null || kill "$APP"

gst-launch-1.0 -q rtspsrc location="$ADDRESS" ! decodebin ! videoconvert ! video/x-raw,format=RGB ! fakesink sync=true \
  >"$SESSION_WORK/gst.log" 2>&1 &
PEER=$!
SESSION_PIDS+=($PEER)
sleep 5
PEER_SHARE=$(core_share "$PEER")
kill "$PEER"

echo "window (live picture, faces framed): ${WINDOW_SHARE}% of a core"
echo "service (the detection it asks for): ${SERVICE_SHARE}% of a core"
echo "gst-launch-1.0 … ! fakesink, same stream: ${PEER_SHARE}% of a core"
echo "ratio window / gst-launch: $(awk -v a="$WINDOW_SHARE" -v b="$PEER_SHARE" 'BEGIN {printf "%.2f", b ? a / b : 0}')"
echo "screenshot: $BUILD/bench-camera/preview.png"
