#!/usr/bin/env bash
# Installs the build into a throw-away prefix and uses what was installed:
#   installed_program.sh CMAKE BUILD_DIR CLOSE_WINDOW ARTEFACT_FOLDER
# The prefix must hold both programs, the face weights, a valid menu entry
# with its icon and a user unit that starts the installed service. The
# installed service (on a free loopback port) must find its weights and hand
# out a token; the installed window must start and get its caption marked
# as verified against it.
set -euo pipefail
CMAKE=$1 BUILD=$2 CLOSE_WINDOW=$3 ARTEFACTS=$4
# shellcheck source=../support/window_session.sh
source "$(dirname "$0")/../support/window_session.sh"

start_session "$ARTEFACTS"
rm -f "$ARTEFACTS"/*.png
PREFIX=$SESSION_WORK/prefix
"$CMAKE" --install "$BUILD" --prefix "$PREFIX" >"$SESSION_WORK/install.log" 2>&1 || fail "cmake --install failed"

for file in bin/vantorel bin/vantorel-service share/icons/hicolor/scalable/apps/vantorel.svg \
            share/applications/vantorel.desktop lib/systemd/user/vantorel-service.service \
            share/vantorel/face-models/face_recognition_model.bin; do
  [ -s "$PREFIX/$file" ] || fail "not installed: $file"
done
[ -x "$PREFIX/bin/vantorel" ] && [ -x "$PREFIX/bin/vantorel-service" ] || fail "the programs are not executable"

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

# The installed window against it. Without a session bus its attempt to start
# the unit fails quietly, and it can reach no service manager of the user
# running the tests.
XDG_RUNTIME_DIR=$SESSION_WORK/run DBUS_SESSION_BUS_ADDRESS=unix:path=$SESSION_WORK/run/bus \
  "$PREFIX/bin/vantorel" >"$SESSION_WORK/vantorel.log" 2>&1 &
APP_PID=$!
SESSION_PIDS+=($APP_PID)
wait_until 20 window_shown vantorel "*---服务器验证*" || fail "the installed window did not start"
WINDOW=$(find_window vantorel "*---服务器验证*")
[[ $(caption_of "$WINDOW") == *服务器验证成功 ]] || fail "caption of the installed window: $(caption_of "$WINDOW")"
import -window "$WINDOW" "$ARTEFACTS/installed-window.png"
"$CLOSE_WINDOW" "$WINDOW"
status=0
wait "$APP_PID" || status=$?
[ "$status" -eq 0 ] || fail "the installed window ended with status $status"
echo "PASS: installed into $PREFIX"
