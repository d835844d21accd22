#!/usr/bin/env bash
# Installs the build into a throw-away prefix and uses what was installed:
#   installed_program.sh CMAKE BUILD_DIR CLOSE_WINDOW ARTEFACT_FOLDER
# The prefix must hold the programs, the face weights, a valid menu entry
# with its icon and a user unit that starts the installed service, and no
# program may name a path of the source or build folder. The installed
# service (on a free loopback port) must find its weights and hand out a
# token; the installed import tool must register a face that a search then
# finds; the installed window, with no service manager to ask, must start the
# installed service itself and get its caption marked as verified against it.
set -euo pipefail
CMAKE=$1 BUILD=$2 CLOSE_WINDOW=$3 ARTEFACTS=$4
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../support/window_session.sh
source "$(dirname "$0")/../support/window_session.sh"

start_session "$ARTEFACTS"
rm -f "$ARTEFACTS"/*.png
PREFIX=$SESSION_WORK/prefix
"$CMAKE" --install "$BUILD" --prefix "$PREFIX" >"$SESSION_WORK/install.log" 2>&1 || fail "cmake --install failed"

for file in bin/vantorel bin/vantorel-service bin/vantorel-import bin/vantorel-watch share/icons/hicolor/scalable/apps/vantorel.svg \
            share/applications/vantorel.desktop lib/systemd/user/vantorel-service.service \
            share/vantorel-service/face-models/face_recognition_model.bin; do
  [ -s "$PREFIX/$file" ] || fail "not installed: $file"
done
for program in vantorel vantorel-service vantorel-import vantorel-watch; do
  [ -x "$PREFIX/bin/$program" ] || fail "$program is not executable"
  # Debugging information may name the sources; the program itself may not
  # (a sanitizer build names them in its checks, and is not one to install).
  grep -q '^VANTOREL_SANITIZE:BOOL=ON$' "$BUILD/CMakeCache.txt" && continue
  objcopy --strip-debug "$PREFIX/bin/$program" "$SESSION_WORK/stripped"
  for folder in "$SOURCE" "$(realpath "$SOURCE/.cache")" "$(realpath "$BUILD")"; do
    ! grep -qaF "$folder" "$SESSION_WORK/stripped" || fail "$program names $folder"
  done
done
# The installed watcher finds its GStreamer libraries and says how it is used.
WATCH_USAGE=$("$PREFIX/bin/vantorel-watch" --help) || fail "vantorel-watch --help failed"
grep -q '^Exit codes: 0 the video ended' <<<"$WATCH_USAGE" || fail "vantorel-watch --help: $WATCH_USAGE"

# The menu entry starts the installed window with the installed icon.
ENTRY=$PREFIX/share/applications/vantorel.desktop
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$ENTRY" >"$SESSION_WORK/desktop-entry.log" 2>&1 || fail "invalid menu entry"
fi
grep -qx "Exec=$PREFIX/bin/vantorel" "$ENTRY" || fail "the menu entry does not start $PREFIX/bin/vantorel"
grep -qx "Icon=vantorel" "$ENTRY" || fail "the menu entry names no icon"

# The unit starts the installed service on the usual loopback address.
UNIT=$PREFIX/lib/systemd/user/vantorel-service.service
grep -qx "ExecStart=$PREFIX/bin/vantorel-service --listen 127.0.0.1:8443" "$UNIT" || fail "the unit starts something else"
if command -v systemd-analyze >/dev/null; then
  # Checked as a system unit: a user manager may not be reachable here.
  systemd-analyze verify "$UNIT" >"$SESSION_WORK/unit.log" 2>&1 || fail "the unit does not verify"
fi

# The installed service, on a free port instead of the unit's: it finds the
# weights installed beside it (no --models) and answers a token request.
start_service "$PREFIX/bin/vantorel-service"
CA=$XDG_DATA_HOME/vantorel/ca.pem
[ "$("$PREFIX/bin/vantorel-service" --print-data-dir)" = "$XDG_DATA_HOME/vantorel" ] || fail "another data folder"
# The client this installation's service made for itself, private to its owner.
[ "$(stat -c %a "$XDG_DATA_HOME/vantorel/clients")" = 600 ] || fail "the client list is readable by others"
read -r CLIENT_ID CLIENT_SECRET <"$XDG_DATA_HOME/vantorel/clients"
TOKEN=$(curl -s --cacert "$CA" \
  "$VANTOREL_SERVICE_URL/oauth/2.0/token?grant_type=client_credentials&client_id=$CLIENT_ID&client_secret=$CLIENT_SECRET")
[[ $TOKEN == *'"access_token":"'* ]] || fail "no token from the installed service: $TOKEN"

# The installed import tool registers a face with it, which a search finds.
mkdir -p "$SESSION_WORK/photos"
cp "$SOURCE/.cache/face-api/samples/sample1.jpg" "$SESSION_WORK/photos/ann.jpg"
"$PREFIX/bin/vantorel-import" "$SESSION_WORK/photos" --group staff \
  --failures "$SESSION_WORK/failures.csv" >"$SESSION_WORK/import.log" 2>&1 || fail "the installed import failed"
TOKEN=${TOKEN#*\"access_token\":\"}
TOKEN=${TOKEN%%\"*}
printf '{"image":"%s","image_type":"BASE64","group_id_list":"staff"}' \
  "$(base64 -w0 "$SESSION_WORK/photos/ann.jpg")" >"$SESSION_WORK/search.json"
FOUND=$(curl -s --cacert "$CA" -H 'Content-Type: application/json' --data-binary "@$SESSION_WORK/search.json" \
  "$VANTOREL_SERVICE_URL/rest/2.0/face/v3/search?access_token=$TOKEN")
[[ $FOUND == *'"user_id":"ann"'* ]] || fail "the face registered by the import is not found: $FOUND"

# The installed window with no service manager to ask (no session bus): it
# starts the installed service itself, as its unit would, here on a free port.
kill "$SERVICE_PID"
wait "$SERVICE_PID" 2>/dev/null || true
PORT=$((20000 + RANDOM % 30000))
while (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null; do PORT=$((20000 + RANDOM % 30000)); done
sed -i "s/127\.0\.0\.1:8443/127.0.0.1:$PORT/" "$UNIT"
export VANTOREL_SERVICE_URL=https://127.0.0.1:$PORT
stop_started_service() { [ -s "$XDG_DATA_HOME/vantorel/service.pid" ] && kill "$(cat "$XDG_DATA_HOME/vantorel/service.pid")" 2>/dev/null; true; }
trap 'stop_started_service; stop_session' EXIT
XDG_RUNTIME_DIR=$SESSION_WORK/run DBUS_SESSION_BUS_ADDRESS=unix:path=$SESSION_WORK/run/bus \
  "$PREFIX/bin/vantorel" >"$SESSION_WORK/vantorel.log" 2>&1 &
APP_PID=$!
SESSION_PIDS+=($APP_PID)
wait_until 80 window_shown vantorel "*---服务器验证*" || fail "the installed window did not start"
WINDOW=$(find_window vantorel "*---服务器验证*")
[[ $(caption_of "$WINDOW") == *服务器验证成功 ]] || fail "caption of the installed window: $(caption_of "$WINDOW")"
[ -s "$XDG_DATA_HOME/vantorel/service.pid" ] || fail "the window did not start the installed service"
import -window "$WINDOW" "$ARTEFACTS/installed-window.png"
"$CLOSE_WINDOW" "$WINDOW"
status=0
wait "$APP_PID" || status=$?
[ "$status" -eq 0 ] || fail "the installed window ended with status $status"
echo "PASS: installed into $PREFIX"
