#!/usr/bin/env bash
# Runs a command with an unlocked Secret Service keyring on the current session
# bus, so the credential store is exercised for real. The keyring lives in a
# throw-away folder and its password is only a test value.
set -euo pipefail
made=()
# The folders go with the command, however it ends: thousands of runs left
# thousands behind in /tmp.
trap 'rm -rf "${made[@]}"' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
if command -v gnome-keyring-daemon >/dev/null && [[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]]; then
  if [[ -z "${XDG_RUNTIME_DIR:-}" || ! -w "${XDG_RUNTIME_DIR}" ]]; then
    XDG_RUNTIME_DIR=$(mktemp -d /tmp/vq-runtime-XXXXXX)
    made+=("$XDG_RUNTIME_DIR")
    export XDG_RUNTIME_DIR
  fi
  keyring_home=$(mktemp -d /tmp/vq-keyring-XXXXXX)
  made+=("$keyring_home")
  # A non-empty password makes the daemon create and unlock the default "login" collection.
  eval "$(printf 'vq-test-keyring' | XDG_DATA_HOME="$keyring_home" \
    gnome-keyring-daemon --unlock --components=secrets --daemonize 2>/dev/null)" || true
  export GNOME_KEYRING_CONTROL 2>/dev/null || true
fi
"$@"
