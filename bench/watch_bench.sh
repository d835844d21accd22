#!/usr/bin/env bash
# vantorel-watch against a fresh local face service on a free loopback port:
#  1. speed: a 60-s 640x480 clip at 25 frames a second (six scenes of ten
#     seconds: two registered people and a stranger, twice), watched with
#     --interval 0.5; seconds of video per second of run (1 or more keeps
#     up with a live camera);
#  2. memory: a 10-minute 640x480 clip at 5 frames a second, watched with
#     --interval 0.5 --cooldown 0 (an event for every searched face, which
#     tells how far into the video the watcher is); its resident set size
#     when it reaches 1 minute and 10 minutes of video.
# The clips are made here with gst-launch-1.0 from the shared photos.
#   bench/watch_bench.sh [build dir]   (default: build)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
SHARED=${VANTOREL_SHARED_FACES_DIR:-$ROOT/../shared/faces/pairs}
WATCH=$BUILD/src/watch/vantorel-watch
# shellcheck source=bench/local_service.sh
source "$ROOT/bench/local_service.sh"

# make_clip FILE FPS SECONDS_A_SCENE PHOTO...: the photos in turn, scaled into 640x480.
make_clip() {
  local file=$1 fps=$2 seconds=$3 branches=() photo
  shift 3
  for photo in "$@"; do
    branches+=(filesrc location="$SHARED/$photo" ! jpegdec ! videoconvert ! videoscale add-borders=true
               ! video/x-raw,format=I420,width=640,height=480,pixel-aspect-ratio=1/1
               ! imagefreeze num-buffers=$((fps * seconds)) ! "video/x-raw,framerate=$fps/1" ! joined.)
  done
  gst-launch-1.0 -q concat name=joined ! videoconvert ! jpegenc quality=85 ! avimux ! filesink location="$file" \
    "${branches[@]}" >/dev/null
}

# Li and Wang are registered from one photo each and seen in another; the stranger is not registered.
mkdir -p "$work/people/li" "$work/people/wang"
cp "$SHARED/img21.jpg" "$work/people/li/"
cp "$SHARED/img17.jpg" "$work/people/wang/"
make_clip "$work/minute.avi" 25 10 img20.jpg img16.jpg img3.jpg img20.jpg img16.jpg img3.jpg
people=(img20.jpg img16.jpg img3.jpg)
scenes=()
for i in $(seq 0 19); do scenes+=("${people[i % 3]}"); done
make_clip "$work/ten-minutes.avi" 5 30 "${scenes[@]}"

start_local_service "$BUILD"
"$BUILD/src/import/vantorel-import" "$work/people" --group bench_watch --failures "$work/failures.csv" >/dev/null

now() { date +%s.%N; }

start=$(now)
"$WATCH" "$work/minute.avi" --group bench_watch --interval 0.5 >"$work/minute.jsonl" 2>"$work/minute.err"
seconds=$(awk -v a="$start" -v b="$(now)" 'BEGIN { printf "%.1f", b - a }')
echo "60 s of video in $seconds s: $(awk -v s="$seconds" 'BEGIN { printf "%.2f", 60 / s }') s of video per s of run"
echo "events: $(grep -o '"event":"[a-z]*","group_id":"[a-z_]*","user_id":"[a-z]*"' "$work/minute.jsonl" |
  sed 's/.*"event":"\([a-z]*\)".*"user_id":"\([a-z]*\)"/\1 \2/' | tr '\n' ',' | sed 's/,$//')"

"$WATCH" "$work/ten-minutes.avi" --group bench_watch --interval 0.5 --cooldown 0 >"$work/ten.jsonl" 2>"$work/ten.err" &
watch_pid=$!
rss_at_minute=
rss_last=
video_last=0
start=$(now)
while kill -0 "$watch_pid" 2>/dev/null; do
  rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$watch_pid/status" 2>/dev/null || true)
  video=$(tail -n 1 "$work/ten.jsonl" 2>/dev/null | sed -n 's/.*"seconds":\([0-9.]*\).*/\1/p')
  if [ -n "$rss" ] && [ -n "$video" ]; then
    [ -z "$rss_at_minute" ] && awk -v v="$video" 'BEGIN { exit !(v >= 60) }' && rss_at_minute="$rss kB at ${video} s"
    rss_last="$rss kB at ${video} s"
    video_last=$video
  fi
  sleep 0.5
done
wait "$watch_pid" || { echo "the watcher failed: $(cat "$work/ten.err")" >&2; exit 1; }
seconds=$(awk -v a="$start" -v b="$(now)" 'BEGIN { printf "%.1f", b - a }')
echo "10-minute clip: $(wc -l <"$work/ten.jsonl") events in $seconds s, last at ${video_last} s of video"
echo "RSS: $rss_at_minute of video; $rss_last of video"
