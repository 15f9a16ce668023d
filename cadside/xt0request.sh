#!/bin/bash
# Stand-in of the CAD side's request script, for tests and the demo only: connects back
# to the method server that started it and sends the handshake object manager, written
# byte by byte here so that it does not share the server's framing code.
#
#   xt0request.sh <command> <server host> <server port>
#
# Environment (all optional):
#   XT0_STANDIN_MODE    ok (default), refuse (V_CODE 110 with MESSAGE), lone (the ROOT
#                       object alone, no object manager around it), noexmap (EXMAP empty),
#                       garbage (bytes that are no frame), silent (connects, sends nothing,
#                       waits for the server to close), none (never connects), hangup
#                       (sends as in ok, then closes without reading the answer)
#   XT0_STANDIN_DELAY   seconds to wait before connecting
#   XT0_STANDIN_VCODE   V_CODE to send (default 105, 110 in refuse mode)
#   XT0_STANDIN_MESSAGE MESSAGE slot (refuse mode; default "CATIA is busy")
#   XT0_STANDIN_EXMAP   EXMAP slot (default /tmp/xt0exmap)
#   XT0_STANDIN_MAX_ACTIVE_DATA, XT0_STANDIN_MAX_ACTIVE_INDEX,
#   XT0_STANDIN_TOTAL_OVERLAY_INDEX, XT0_STANDIN_SESSION_MANAGER_KBYTES
#                       the limits (defaults 1000, 2000, 3000, 4000; set empty to send
#                       an empty slot)
#   XT0_STANDIN_RECORD  file that receives the arguments ("argv" line) and, in
#                       RECORD.answer, every byte the server sends back until it closes;
#                       before either, the run appends "PID STARTTIME" to RECORD.pids (its
#                       process id and its start time, the 22nd field of /proc/PID/stat,
#                       empty where that cannot be read), so that whoever removes the
#                       record's directory can first wait for every run to have ended
export LC_ALL=C
command=$1 host=$2 port=$3
mode=${XT0_STANDIN_MODE:-ok}
record=${XT0_STANDIN_RECORD:-}
if [ -n "$record" ]; then
  started=
  if { read -r stat </proc/$$/stat; } 2>/dev/null; then
    set -f
    fields=(${stat##*) })
    set +f
    started=${fields[19]:-}
  fi
  printf '%s %s\n' "$$" "$started" >>"$record.pids"
  printf 'argv %s %s %s\n' "$command" "$host" "$port" >"$record"
fi
[ "$mode" = none ] && exit 0
[ -n "${XT0_STANDIN_DELAY:-}" ] && sleep "$XT0_STANDIN_DELAY"

byte() { printf "\\$(printf '%03o' "$1")"; }
str() { local s=$1; local n=${#s}; byte $((n % 256)); byte $((n / 256)); printf '%s' "$s"; }
slot() { byte 3; str "$1"; str "$2"; }

root() {
  local code=${XT0_STANDIN_VCODE:-105}
  [ "$mode" = refuse ] && code=${XT0_STANDIN_VCODE:-110}
  byte 1
  slot V_CODE "$code"
  [ "$mode" = refuse ] && slot MESSAGE "${XT0_STANDIN_MESSAGE-CATIA is busy}"
  if [ "$mode" = noexmap ]; then slot EXMAP ""; else slot EXMAP "${XT0_STANDIN_EXMAP:-/tmp/xt0exmap}"; fi
  slot MAX_ACTIVE_DATA "${XT0_STANDIN_MAX_ACTIVE_DATA-1000}"
  slot MAX_ACTIVE_INDEX "${XT0_STANDIN_MAX_ACTIVE_INDEX-2000}"
  slot TOTAL_OVERLAY_INDEX "${XT0_STANDIN_TOTAL_OVERLAY_INDEX-3000}"
  slot SESSION_MANAGER_KBYTES "${XT0_STANDIN_SESSION_MANAGER_KBYTES-4000}"
  byte 2
}

exec 3<>"/dev/tcp/$host/$port" || exit 1
case $mode in
  silent) ;;
  garbage) { byte 9; byte 9; } >&3 ;;
  lone) root >&3 ;;
  hangup)
    { byte 4; byte 6; str ROOT; root; byte 5; } >&3
    exec 3<&-
    exit 0 ;;
  *) { byte 4; byte 6; str ROOT; root; byte 6; str SETTINGS; byte 1; slot UNIT mm; byte 2; byte 5; } >&3 ;;
esac
if [ -n "$record" ]; then cat <&3 >"$record.answer"; else cat <&3 >/dev/null; fi
exec 3<&-
exit 0
