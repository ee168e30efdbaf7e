#!/usr/bin/env bash
# Writes cmake/test-costs.txt from the seconds CTest kept in a full run's build folder
# (default: build/ci), so that a fresh clone starts the longest entries first.
set -euo pipefail
cd "$(dirname "$0")/.."
data=${1:-build/ci}/Testing/Temporary/CTestCostData.txt
{
  echo "# Seconds each long test entry took in a full run (scripts/test-costs.sh writes it)."
  echo "# Read by cmake/TestCosts.cmake: CTest starts the longest first when it has no times of its own."
  awk '$1 !~ /^---/ && NF == 3 && $3 >= 30 { printf "%s %d\n", $1, $3 + 0.5 }' "$data" | sort
} >cmake/test-costs.txt
