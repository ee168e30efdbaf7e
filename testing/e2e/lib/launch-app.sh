#!/bin/sh
# WebKitWebDriver starts this in place of the application, so that the
# scenario learns the application's process id and exit code. Exit requests
# sent here are passed on.
"$VQ_E2E_APP" "$@" &
child=$!
echo "$child" >"$VQ_E2E_STATE/app.pid"
trap 'kill -TERM "$child" 2>/dev/null' TERM
trap 'kill -INT "$child" 2>/dev/null' INT
trap 'kill -HUP "$child" 2>/dev/null' HUP
while :; do
  wait "$child"
  code=$?
  # A trapped signal interrupts wait; go on waiting while the child lives.
  kill -0 "$child" 2>/dev/null || break
done
echo "$code" >"$VQ_E2E_STATE/app.exit"
exit "$code"
