#!/bin/bash
# Stand-in of a viewer start script, for tests and the demo only: records the argument
# vector it was started with and, when asked, what the viewer file holds, then ends.
#
#   vydviewer.sh <viewer file>
#
# It records into the directory VYDVIEWER_RECORD_DIR names, else below the root of the host
# it was started on (PLT_HOST_ROOT, set by the platform):
#   viewer.argv   the number of arguments (without the script's own name), then each
#                 argument on a line of its own
#   viewer.file   a copy of the viewer file (the host path read below PLT_HOST_ROOT)
# For a host rooted at "/" the record goes into the platform home (PLT_HOME) instead, not
# into the machine's root directory, and with neither variable set nowhere (it says so on
# standard error).
# Environment: VYDVIEWER_EXIT, the exit code to end with (default 0).
export LC_ALL=C
root=${PLT_HOST_ROOT:-}
[ -n "$root" ] && [ -d "$root" ] || exit 3
rec=${VYDVIEWER_RECORD_DIR:-}
if [ -z "$rec" ]; then
  if ! [ "$root" -ef / ]; then
    rec=$root
  elif [ -n "${PLT_HOME:-}" ]; then
    rec=$PLT_HOME
  else
    echo "vydviewer.sh: no record written: the host is rooted at \"/\" and neither VYDVIEWER_RECORD_DIR nor PLT_HOME is set" >&2
    exit "${VYDVIEWER_EXIT:-0}"
  fi
fi
case "${1:-}" in
  /*) [ -f "$root$1" ] && cp -- "$root$1" "$rec/viewer.file" ;;
esac
# The vector appears whole and last, so a reader that sees it sees the copy too.
{
  printf '%s\n' "$#"
  for a in "$@"; do printf '%s\n' "$a"; done
} >"$rec/viewer.argv.part" && mv -- "$rec/viewer.argv.part" "$rec/viewer.argv"
exit "${VYDVIEWER_EXIT:-0}"
