#!/usr/bin/env bash
# Sets the machine up, builds everything and runs every test: the C++ suites,
# the front end's unit and browser tests and the end-to-end suite, all through
# CTest, inside a virtual display and a private session bus with a keyring (each
# end-to-end scenario brings its own of all three, so several run at once).
# Arguments go to CTest, e.g. ./scripts/test.sh -R '^e2e\.' to run the scenarios.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
preset=${VQ_TEST_PRESET:-ci}
./scripts/build.sh "$preset"
status=0
xvfb-run -a -s "-screen 0 1920x1080x24" \
  dbus-run-session -- ./testing/session/with-keyring.sh \
  ctest --preset "$preset" -j "${VQ_TEST_JOBS:-$(nproc)}" --timeout 600 "$@" || status=$?
if ((status != 0)); then
  echo "Why each failed test failed:"
  ./scripts/failure-digest.sh "build/$preset"
fi
exit "$status"
