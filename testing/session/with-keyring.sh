#!/usr/bin/env bash
# Runs a command with an unlocked Secret Service keyring on the current session
# bus, so the credential store is exercised for real.
set -euo pipefail
if command -v gnome-keyring-daemon >/dev/null && [[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]]; then
  export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/vq-runtime-XXXXXX)}
  chmod 700 "$XDG_RUNTIME_DIR"
  eval "$(printf '' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
  export GNOME_KEYRING_CONTROL SSH_AUTH_SOCK 2>/dev/null || true
fi
exec "$@"
