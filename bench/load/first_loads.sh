#!/usr/bin/env bash
# The first loadAssets of a process is the one the show makes; one process
# gives one such figure. Runs load_bench in N fresh processes and prints their
# first loads sorted, with the median, and the median of the warm loads.
#   bench/load/first_loads.sh BUILD_DIR [N]     (run from anywhere)
set -eu
build=$(cd "$1" && pwd)
n=${2:-7}
firsts="" warms=""
for _ in $(seq "$n"); do
  out=$(cd "$build/release" && ../bench/load/load_bench 3)
  firsts="$firsts $(echo "$out" | awk '/^loadAssets/ { print $3 }')"
  warms="$warms $(echo "$out" | awk '/^loadAssets/ { print $10 }')"
done
median() { tr ' ' '\n' | sed '/^$/d' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "first loadAssets of $n processes (ms): $(echo $firsts | tr ' ' '\n' | sort -n | tr '\n' ' ')"
echo "median first load: $(echo "$firsts" | median) ms; median warm load: $(echo "$warms" | median) ms (goal: under 250 ms)"
