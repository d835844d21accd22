#!/bin/sh
# The JSON document's writers against older revisions' in one run:
#   bench/json_document_bench.sh BUILD-DIR REVISION...
# Builds each REVISION's document library with this tree's benchmark source
# in a temporary worktree outside the repository (removed at the end), then
# runs each benchmark on every older build and on BUILD-DIR's in turn, and
# prints the medians of CPU time side by side, with the ratio of this tree
# to the first revision. REPETITIONS (default 3) sets the repetitions.
set -eu
usage="usage: json_document_bench.sh BUILD-DIR REVISION..."
build=$(realpath "${1:?$usage}")
shift
[ $# -gt 0 ] || { echo "$usage" >&2; exit 2; }
repo=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
work=$(mktemp -d /tmp/vantorel-json-bench.XXXXXX)
cleanup() {
  for revision in "$@"; do
    [ -d "$work/$revision/tree" ] && git -C "$repo" worktree remove --force "$work/$revision/tree"
  done
  rm -rf "$work"
}
trap 'cleanup "$@"' EXIT

# Only the document and what it builds on, with the project's flags: an
# older revision's other parts may need packages this machine no longer has.
build_older() {
  git -C "$repo" worktree add --quiet --detach "$work/$1/tree" "$1"
  cp "$repo/bench/JsonDocumentBench.cpp" "$work/$1/tree/bench/"
  cat >"$work/$1/tree/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(vantorel LANGUAGES C CXX)
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_BUILD_TYPE RelWithDebInfo)
add_compile_options(-Wall -Wextra)
include(cmake/VantorelTargets.cmake)
add_subdirectory(src/base)
add_subdirectory(src/platform/codepage)
add_subdirectory(src/platform/script)
add_subdirectory(src/json)
find_package(benchmark REQUIRED)
add_executable(bench_json_document bench/JsonDocumentBench.cpp)
target_link_libraries(bench_json_document PRIVATE vantorel_json benchmark::benchmark benchmark::benchmark_main)
CMAKE
  cmake -S "$work/$1/tree" -B "$work/$1/build" -G Ninja -Wno-dev >/dev/null
  cmake --build "$work/$1/build" --target bench_json_document --parallel 2 >/dev/null
}

for revision in "$@"; do build_older "$revision"; done
cmake --build "$build" --target bench_json_document --parallel 2 >/dev/null

this="$build/bench/bench_json_document"
for benchmark in $("$this" --benchmark_list_tests); do
  for side in "$@" this; do
    binary="$work/$side/build/bench_json_document"
    [ "$side" = this ] && binary=$this
    mkdir -p "$work/results/$side"
    "$binary" --benchmark_filter="^$benchmark\$" --benchmark_repetitions="${REPETITIONS:-3}" \
      --benchmark_report_aggregates_only=true --benchmark_format=json \
      >"$work/results/$side/$(echo "$benchmark" | tr / _).json"
  done
done

python3 - "$work/results" "$@" <<'PYTHON'
import glob, json, os, sys

results, revisions = sys.argv[1], sys.argv[2:]
sides = revisions + ["this"]
found = {}
for side in sides:
    for path in glob.glob(os.path.join(results, side, "*.json")):
        for entry in json.load(open(path))["benchmarks"]:
            if entry.get("error_occurred") or entry.get("aggregate_name") == "median":
                found[(side, entry["run_name"])] = entry

def cpu(side, name):
    entry = found.get((side, name), {})
    return None if entry.get("error_occurred") or "cpu_time" not in entry else entry["cpu_time"]

def cell(side, name):
    entry = found.get((side, name), {})
    if entry.get("error_occurred"):
        return "lost (" + entry["error_message"] + ")"
    return "%.1f ms" % entry["cpu_time"] if "cpu_time" in entry else "-"

names = sorted({name for _, name in found}, key=lambda n: (n.split("/")[0], int(n.split("/")[1])))
print("| Benchmark | " + " | ".join("%s, CPU" % s for s in revisions) + " | this tree, CPU | this / %s |" % revisions[0])
print("|---" * (len(sides) + 2) + "|")
for name in names:
    first, this = cpu(revisions[0], name), cpu("this", name)
    ratio = "%.2f" % (this / first) if first and this else "-"
    print("| %s | " % name + " | ".join(cell(s, name) for s in sides) + " | %s |" % ratio)
PYTHON
