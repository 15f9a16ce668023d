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
case "${1:-}" in
  /*) [ -f "$root$1" ] && cp -- "$root$1" "$root/viewer.file" ;;
esac
# The vector appears whole and last, so a reader that sees it sees the copy too.
{
  printf '%s\n' "$#"
  for a in "$@"; do printf '%s\n' "$a"; done
} >"$root/viewer.argv.part" && mv -- "$root/viewer.argv.part" "$root/viewer.argv"
exit "${VYDVIEWER_EXIT:-0}"
