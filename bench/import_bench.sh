#!/usr/bin/env bash
# Pictures per second of vantorel-import registering 200 pictures in the
# local face service, beside the same pictures registered one by one with
# the curl tool (one process, connection and TLS handshake per picture, as
# a shell loop over a folder does it). Both go to a fresh service on a free
# loopback port, each into a group of its own. The pictures are made here
# from the shared photos of known people and the sample photos: each photo
# scaled to at most 800 px, then mirrored and turned copies, 200 in all.
#   bench/import_bench.sh [build dir]   (default: build)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
SHARED=${VANTOREL_SHARED_FACES_DIR:-$ROOT/../shared/faces/pairs}
COUNT=200
# shellcheck source=bench/local_service.sh
source "$ROOT/bench/local_service.sh"

mkdir -p "$work/pictures" "$work/bodies"
sources=("$SHARED"/*.jpg "$ROOT"/.cache/face-api/samples/*.jpg)
made=0
for variant in "" "-flop" "-rotate 6"; do
  for source in "${sources[@]}"; do
    [ "$made" -lt "$COUNT" ] || break 2
    # shellcheck disable=SC2086  # the variant is a list of convert options
    convert "$source" -auto-orient -resize '800x800>' $variant -quality 90 "$work/pictures/p$(printf %03d "$made").jpg"
    made=$((made + 1))
  done
done
[ "$made" -eq "$COUNT" ] || { echo "only $made pictures made" >&2; exit 1; }

start_local_service "$BUILD"
CA=$XDG_DATA_HOME/vantorel/ca.pem

rate() { awk -v n="$1" -v s="$2" 'BEGIN { printf "%.2f", n / s }'; }
now() { date +%s.%N; }

start=$(now)
"$BUILD/src/import/vantorel-import" "$work/pictures" --group bench_import --failures "$work/import-failures.csv" \
  >"$work/import.out" 2>"$work/import.err" || true
import_seconds=$(awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }')
echo "vantorel-import: $(cat "$work/import.out" | head -1)"

# The token as a script would take it, with the client the service listed in its data folder.
read -r client_id client_secret <"$XDG_DATA_HOME/vantorel/clients"
query="grant_type=client_credentials&client_id=$client_id&client_secret=$client_secret"
token=$(curl -s --cacert "$CA" "$VANTOREL_SERVICE_URL/oauth/2.0/token?$query" | sed -n 's/.*"access_token":"\([^"]*\)".*/\1/p')
[ -n "$token" ] || { echo "no token for curl" >&2; exit 1; }

start=$(now)
registered=0
for picture in "$work/pictures"/*.jpg; do
  user=$(basename "$picture" .jpg)
  body=$work/bodies/$user.json
  printf '{"image":"%s","image_type":"BASE64","group_id":"bench_curl","user_id":"%s","user_info":""}' \
    "$(base64 -w0 "$picture")" "$user" >"$body"
  reply=$(curl -s --cacert "$CA" -H 'Content-Type: application/json' --data-binary @"$body" \
    "$VANTOREL_SERVICE_URL/rest/2.0/face/v3/faceset/user/add?access_token=$token")
  case $reply in *'"error_code":0'*) registered=$((registered + 1)) ;; esac
done
curl_seconds=$(awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }')
echo "curl one by one: $registered of $COUNT registered in ${curl_seconds} s"

echo "pictures/s  vantorel-import: $(rate "$COUNT" "$import_seconds")  curl: $(rate "$COUNT" "$curl_seconds")" \
  "(wall clock, ${import_seconds} s and ${curl_seconds} s)"
