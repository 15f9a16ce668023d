# The generic workbench on the generic layer's own server: a second home served by `fepsvr`
# alone (no method library loaded beside its own table); the user launches the generic
# workbench, finds a stored part by its OBID, and after a restart of the server finds the
# same workbench object and its variables again. The demo's server is not touched.

echo "== the generic workbench, served by fepsvr on a home of its own"
gdir="$work/generic"
ghome="$gdir/home"
mkdir -p "$gdir"
"$bin/plt" init "$ghome" >/dev/null
gserver=""
gstart() {
  "$bin/fepsvr" --home "$ghome" 2>"$gdir/server.log" >"$gdir/server.out" &
  gserver=$!
  for _ in $(seq 100); do
    [ -S "$ghome/server.sock" ] && break
    sleep 0.05
  done
  [ -S "$ghome/server.sock" ] || { echo "demo: fepsvr did not come up"; cat "$gdir/server.log"; exit 1; }
  sed 's/^/   /' "$gdir/server.log"
}
gstop() {
  kill -TERM "$gserver"
  wait "$gserver" || true
  gserver=""
  tail -n 1 "$gdir/server.log" | sed 's/^/   /'
}
gsend() {
  echo "-- plt --home \$work/generic/home send $*"
  "$bin/plt" --home "$ghome" send "$@" | tee "$gdir/send.out"
}
# A failing scene stops this server too.
trap '[ -n "$gserver" ] && kill -TERM "$gserver" 2>/dev/null; stop' EXIT
gstart
gsend g0GenWB g3GetProductInfo
gsend g0GenWB g3LaunchWbnch
gsend g0GenWB g3GlobPtrGet g0GenWB
gwb=$(awk '$1 == "objPtr:" { print $3 }' "$gdir/send.out")
printf 'object g Part PartNumber=PN-GEN Revision=A\n' >"$gdir/data.txt"
gpart=$("$bin/plt" --home "$ghome" load "$gdir/data.txt" | awk '$1 == "g" { print $2 }')
echo "   (a part stored as $gpart; the workbench finds it by its OBID)"
gsend g0GenWB g3GetObjectViaObid Part "$gpart" @null @null @null
require "the generic workbench found PN-GEN by its OBID" grep -q 'PartNumber = PN-GEN' "$gdir/send.out"
gsend g0GenWB g3GlobVarPut g0Comm g0CommStatus ASSEMBLY_READ

echo "== fepsvr stopped and started again: the workbench object and its variable are the same"
gstop
gstart
gsend g0GenWB g3GlobPtrGet g0GenWB
require "the workbench object outlived the restart" grep -q "objPtr: g0GenWB $gwb\$" "$gdir/send.out"
gsend g0GenWB g3GlobVarGet g0Comm g0CommStatus
require "the workbench variable outlived the restart" grep -q '^value: ASSEMBLY_READ$' "$gdir/send.out"
echo "-- the window the user was shown"
"$bin/plt" --home "$ghome" ui demo | grep ' open ' | sed 's/^/   /'
gstop
trap stop EXIT
