#!/usr/bin/env bash
# After a red run: each failed test's own lines of failure, read back from CTest's log.
# The run's output interleaves many entries and a CI page shows only its end, where a
# failure printed twenty minutes earlier is out of sight; this puts the reasons last.
set -euo pipefail
log=${1:?usage: failure-digest.sh BUILD_DIR}/Testing/Temporary/LastTest.log
[[ -f "$log" ]] || exit 0
sed 's/\x1b\[[0-9;]*[A-Za-z]//g' "$log" | awk '
  /^[0-9]+\/[0-9]+ Test: / { name = $3; n = 0; inside = 0; next }
  /^Output:$/ { inside = 1; next }
  /^<end of output>$/ { inside = 0; next }
  # The session bus and WebKit warn on every start; those lines say nothing of a failure.
  inside && /dbus-daemon|WARNING \*\*/ { next }
  inside && /FAIL|×|✗|✖|Error|error:|fatal|Failure|[Ee]xpected|[Tt]imed? ?out|Assertion|not ok/ {
    if (n < 40 && !seen[name, $0]++) kept[n++] = $0
    next
  }
  /^Test Failed\.$|^Test Failed|\*\*\*Timeout|Test Timeout/ {
    if (name != "") {
      print "== " name " =="
      for (i = 0; i < n; i++) print "  " kept[i]
      if (n == 0) print "  (no failure line in its output)"
    }
    name = ""
  }
'
