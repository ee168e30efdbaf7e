#!/usr/bin/env bash
# Runs one command on a desktop of its own: a fresh Xvfb display, a private
# session bus and an unlocked keyring, all gone when the command ends. Scenarios
# started this way can run side by side: none sees another's windows, pointer,
# keyboard, bus names or stored secrets.
#
# usage: own-desktop.sh <command> [args...]
set -euo pipefail
session_dir="$(cd "$(dirname "$0")/../../session" && pwd)"

desktop=$(mktemp -d /tmp/vq-desktop-XXXXXX)
xvfb_pid=
command_pid=
finish() {
  # The command runs in its own process group: end all of it, not only the bus.
  if [[ -n $command_pid ]]; then kill -TERM -- "-$command_pid" 2>/dev/null || true; fi
  if [[ -n $xvfb_pid ]]; then
    kill -TERM "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  # The sandbox's document portal mounts its file system in the runtime folder; when
  # the portal is ended before it unmounts, the stale mount would stop the removal.
  if grep -qs " $desktop/runtime/doc " /proc/self/mounts; then
    fusermount3 -uz "$desktop/runtime/doc" 2>/dev/null || true
  fi
  rm -rf "$desktop"
}
trap finish EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# Only holders of this cookie may use the display. The server takes every
# cookie in its file whatever display it names; the display number is only
# known once the server has picked a free one.
export XAUTHORITY="$desktop/Xauthority"
: >"$XAUTHORITY"
: >"$desktop/display"
cookie=$(mcookie)
xauth -q -f "$XAUTHORITY" add :0 . "$cookie"

# -displayfd lets the server pick a free display itself (no race between
# desktops started at the same moment) and write its number once clients can
# connect.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -auth "$XAUTHORITY" \
  3>"$desktop/display" >"$desktop/xvfb.log" 2>&1 &
xvfb_pid=$!
for ((tries = 0; tries < 600; tries++)); do
  [[ $(cat "$desktop/display") == *[0-9] ]] && break
  if ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "own-desktop: Xvfb ended before it took a display:" >&2
    cat "$desktop/xvfb.log" >&2
    exit 1
  fi
  sleep 0.05
done
display=$(tr -dc 0-9 <"$desktop/display")
if [[ -z $display ]]; then
  echo "own-desktop: Xvfb took no display within 30 s" >&2
  exit 1
fi
export DISPLAY=":$display"
xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie"

# The keyring daemon keeps its control socket in the runtime folder: a fresh one
# per desktop, so two keyrings never share it.
export XDG_RUNTIME_DIR="$desktop/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

set -m
dbus-run-session -- "$session_dir/with-keyring.sh" "$@" &
command_pid=$!
set +m
set +e
wait "$command_pid"
status=$?
set -e
command_pid=
exit "$status"
