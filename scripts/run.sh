#!/usr/bin/env bash
# Sets the machine up, builds the application and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh release
exec ./build/release/shell/app/vasten-quire "$@"
