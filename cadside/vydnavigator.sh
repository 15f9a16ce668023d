#!/bin/bash
# Stand-in of the 4D navigator's start script, for tests and the demo only: records the
# argument vector it was started with and what the scene and update list held, then ends.
#
#   vydnavigator.sh <scene file>
#
# It records into the directory VYDNAVIGATOR_RECORD_DIR names, else below the root of the host
# it was started on (PLT_HOST_ROOT, set by the platform):
#   navigator.argv   its own path, then each argument, one a line
#   navigator.scene  a copy of the scene file (the host path read below PLT_HOST_ROOT)
# For a host rooted at "/" the record goes into the platform home (PLT_HOME) instead, not
# into the machine's root directory, and with neither variable set nowhere (it says so on
# standard error).
export LC_ALL=C
root=${PLT_HOST_ROOT:-}
[ -n "$root" ] && [ -d "$root" ] || exit 3
rec=${VYDNAVIGATOR_RECORD_DIR:-}
if [ -z "$rec" ]; then
  if ! [ "$root" -ef / ]; then
    rec=$root
  elif [ -n "${PLT_HOME:-}" ]; then
    rec=$PLT_HOME
  else
    echo "vydnavigator.sh: no record written: the host is rooted at \"/\" and neither VYDNAVIGATOR_RECORD_DIR nor PLT_HOME is set" >&2
    exit 0
  fi
fi
case "${1:-}" in
  /*) [ -f "$root$1" ] && cp -- "$root$1" "$rec/navigator.scene" ;;
esac
# The vector appears whole and last, so a reader that sees it sees the copy too.
{
  printf '%s\n' "$0"
  for a in "$@"; do printf '%s\n' "$a"; done
} >"$rec/navigator.argv.part" && mv -- "$rec/navigator.argv.part" "$rec/navigator.argv"
exit 0
