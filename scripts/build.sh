#!/usr/bin/env bash
# Configures and builds the project with the given preset (default: release).
# Further arguments name the targets to build (default: all of them).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}
shift || true
cmake --preset "$preset" >/dev/null
if (($# > 0)); then
  cmake --build --preset "$preset" --target "$@"
else
  cmake --build --preset "$preset"
fi
