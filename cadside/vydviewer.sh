#!/bin/bash
# Stand-in of a viewer start script, for tests and the demo only: records the argument
# vector it was started with and, when asked, what the viewer file holds, then ends.
#
#   vydviewer.sh <viewer file>
#
# It records below the root of the host it was started on (PLT_HOST_ROOT, set by the
# platform), so nothing is written outside the platform home:
#   viewer.argv   the number of arguments (without the script's own name), then each
#                 argument on a line of its own
#   viewer.file   a copy of the viewer file (the host path read below PLT_HOST_ROOT)
# Environment: VYDVIEWER_EXIT, the exit code to end with (default 0).
export LC_ALL=C
root=${PLT_HOST_ROOT:-}
[ -n "$root" ] && [ -d "$root" ] || exit 3
# The record goes below the host root, or into the directory VYDVIEWER_RECORD_DIR names
# (a host rooted at "/" would otherwise get it in the machine's root directory).
rec=${VYDVIEWER_RECORD_DIR:-$root}
case "${1:-}" in
  /*) [ -f "$root$1" ] && cp -- "$root$1" "$rec/viewer.file" ;;
esac
# The vector appears whole and last, so a reader that sees it sees the copy too.
{
  printf '%s\n' "$#"
  for a in "$@"; do printf '%s\n' "$a"; done
} >"$rec/viewer.argv.part" && mv -- "$rec/viewer.argv.part" "$rec/viewer.argv"
exit "${VYDVIEWER_EXIT:-0}"
