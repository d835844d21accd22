# Sourced by the benchmark scripts: a work folder removed at exit, and a
# fresh local face service on a free loopback port with its data there,
# stopped at exit, with the environment that sends the project's programs
# to it (XDG_DATA_HOME for its CA, VANTOREL_SERVICE_URL).
#   start_local_service BUILD   sets service_pid and port
work=$(mktemp -d)
service_pid=
cleanup() {
  [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null && wait "$service_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

start_local_service() {
  local build=$1
  export XDG_DATA_HOME=$work/data
  "$build/service/vantorel-service" --listen 127.0.0.1:0 --data "$XDG_DATA_HOME/vantorel" 2>"$work/service.log" &
  service_pid=$!
  port=
  for _ in $(seq 200); do
    port=$(sed -n 's|.*listening on https://127\.0\.0\.1:\([0-9]*\).*|\1|p' "$work/service.log")
    [ -n "$port" ] && break
    sleep 0.05
  done
  [ -n "$port" ] || { echo "the service did not start" >&2; exit 1; }
  export VANTOREL_SERVICE_URL=https://127.0.0.1:$port
}
