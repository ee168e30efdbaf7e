#!/usr/bin/env bash
# Sets the machine up, builds the application (with the front end it embeds,
# nothing else: no test suites) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh release vasten-quire
exec ./build/release/shell/app/vasten-quire "$@"
