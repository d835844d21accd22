#!/bin/sh
# The JSON document's writers against older revisions' in one run:
#   bench/json_document_bench.sh BUILD-DIR REVISION...
# Builds each REVISION's document library with this tree's benchmark source
# in a temporary worktree outside the repository (removed at the end). Then,
# ROUNDS times (default 5), runs each benchmark in a process of its own on
# every older build and on BUILD-DIR's in turn, so that a change in the
# machine's load falls on all of them alike and no benchmark inherits another's
# heap, and prints the median over the rounds of each one's CPU time side by
# side, with the ratio of this tree to the first revision.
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
round=1
while [ "$round" -le "${ROUNDS:-5}" ]; do
  for benchmark in $("$this" --benchmark_list_tests); do
    for side in "$@" this; do
      binary="$work/$side/build/bench_json_document"
      [ "$side" = this ] && binary=$this
      mkdir -p "$work/results/$side"
      "$binary" --benchmark_filter="^$benchmark\$" --benchmark_min_time=1 --benchmark_format=json \
        >"$work/results/$side/$(echo "$benchmark" | tr / _)-$round.json"
    done
  done
  round=$((round + 1))
done

python3 - "$work/results" "$@" <<'PYTHON'
import glob, json, os, statistics, sys

results, revisions = sys.argv[1], sys.argv[2:]
sides = revisions + ["this"]
times, lost = {}, set()
for side in sides:
    for path in glob.glob(os.path.join(results, side, "*.json")):
        for entry in json.load(open(path))["benchmarks"]:
            if entry.get("error_occurred"):
                lost.add((side, entry["run_name"]))
            else:
                times.setdefault((side, entry["run_name"]), []).append(entry["cpu_time"])

def median(side, name):
    return statistics.median(times[(side, name)]) if (side, name) in times else None

def cell(side, name):
    if (side, name) in lost:
        return "lost"
    return "%.1f ms" % median(side, name) if (side, name) in times else "-"

names = sorted({name for _, name in list(times) + list(lost)},
               key=lambda n: (int(n.split("/")[1]), n.split("/")[0]))
print("| Benchmark | " + " | ".join("%s, CPU" % s for s in revisions) +
      " | this tree, CPU | this / %s |" % revisions[0])
print("|---" * (len(sides) + 2) + "|")
for name in names:
    first, this = median(revisions[0], name), median("this", name)
    ratio = "%.2f" % (this / first) if first and this and (revisions[0], name) not in lost \
        and ("this", name) not in lost else "-"
    print("| %s | " % name + " | ".join(cell(s, name) for s in sides) + " | %s |" % ratio)
PYTHON
