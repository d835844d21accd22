#!/usr/bin/env bash
# Compares the recognition benchmarks of two builds on this machine: runs
# them alternately, ROUNDS times each (each run the median of five
# repetitions), and prints per benchmark the median over the rounds of
# the wall time and of the process's CPU time (every core's), and B's
# share of A's.
#   bench/recognition_alternating.sh BUILD_A BUILD_B [ROUNDS]   (default 5)
set -euo pipefail
A=$1 B=$2 ROUNDS=${3:-5}
FILTER='DescriptorNet|LandmarkNet|DetectorNet/(608|320|160)|DescribePhoto/|SmallPictureNoFace'
runs=$(mktemp)
trap 'rm -f "$runs"' EXIT
for ((round = 1; round <= ROUNDS; round++)); do
  for side in A B; do
    build=${!side}
    "$build/bench/bench_recognition" --benchmark_filter="$FILTER" --benchmark_min_warmup_time=0.5 \
      --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
      awk -F, -v side="$side" '/_median"/ {name = $1; gsub(/"|\/process_time|\/real_time_median/, "", name);
                                           print side, name, $3, $4}' >>"$runs"
  done
done
echo "| Benchmark | A: wall / CPU ms | B: wall / CPU ms | B ÷ A (wall / CPU) |"
echo "|---|---|---|---|"
sort -k2,2 -k1,1 "$runs" | awk '
  function median(list,   n, v, i, j, t) {
    n = split(list, v, " ")
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] + 0 < v[i] + 0) { t = v[i]; v[i] = v[j]; v[j] = t }
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  }
  { wall[$1 " " $2] = wall[$1 " " $2] " " $3; cpu[$1 " " $2] = cpu[$1 " " $2] " " $4; names[$2] = 1 }
  END {
    for (name in names) {
      aw = median(wall["A " name]); ac = median(cpu["A " name])
      bw = median(wall["B " name]); bc = median(cpu["B " name])
      printf "| `%s` | %.2f / %.2f | %.2f / %.2f | %.2f / %.2f |\n", name, aw, ac, bw, bc, bw / aw, bc / ac
    }
  }' | sort
