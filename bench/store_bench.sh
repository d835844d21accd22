#!/bin/sh
# The face-store benchmarks on a throw-away PostgreSQL cluster:
#   bench/store_bench.sh BUILD-DIR [benchmark options...]
set -eu
build=${1:?usage: store_bench.sh BUILD-DIR [options]}
shift
exec pg_virtualenv "$build/bench/bench_store" "$@"
