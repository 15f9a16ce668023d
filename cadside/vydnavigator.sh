#!/bin/bash
# Stand-in of the 4D navigator's start script, for tests and the demo only: records the
# argument vector it was started with and what the scene and update list held, then ends.
#
#   vydnavigator.sh <scene file>
#
# It records below the root of the host it was started on (PLT_HOST_ROOT, set by the
# platform), so nothing is written outside the platform home:
#   navigator.argv   its own path, then each argument, one a line
#   navigator.scene  a copy of the scene file (the host path read below PLT_HOST_ROOT)
export LC_ALL=C
root=${PLT_HOST_ROOT:-}
[ -n "$root" ] && [ -d "$root" ] || exit 3
# The record goes below the host root, or into the directory VYDNAVIGATOR_RECORD_DIR names
# (a host rooted at "/" would otherwise get it in the machine's root directory).
rec=${VYDNAVIGATOR_RECORD_DIR:-$root}
case "${1:-}" in
  /*) [ -f "$root$1" ] && cp -- "$root$1" "$rec/navigator.scene" ;;
esac
# The vector appears whole and last, so a reader that sees it sees the copy too.
{
  printf '%s\n' "$0"
  for a in "$@"; do printf '%s\n' "$a"; done
} >"$rec/navigator.argv.part" && mv -- "$rec/navigator.argv.part" "$rec/navigator.argv"
exit 0
