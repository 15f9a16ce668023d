# The generic workbench on the generic layer's own server: a second home served by `fepsvr`
# alone (no method library loaded beside its own table); the user launches the generic
# workbench, finds a stored part by its OBID, and after a restart of the server finds the
# same workbench object and its variable again. Then the demo's home is served as before.

echo "== the generic workbench, served by fepsvr on a home of its own"
gdir="$work/generic"
mkdir -p "$gdir"
"$bin/plt" init "$gdir/home" >/dev/null
stop_server
# send, start_server and stop_server serve the home that $home names.
demo_home=$home
home="$gdir/home"
start_server fepsvr
send g0GenWB g3GetProductInfo
send g0GenWB g3LaunchWbnch
send g0GenWB g3GlobPtrGet g0GenWB | tee "$gdir/send.out"
gwb=$(awk '$1 == "objPtr:" { print $3 }' "$gdir/send.out")
printf 'object g Part PartNumber=PN-GEN Revision=A\n' >"$gdir/data.txt"
gpart=$("$bin/plt" --home "$home" load "$gdir/data.txt" | awk '$1 == "g" { print $2 }')
echo "   (a part stored as $gpart; the workbench finds it by its OBID)"
send g0GenWB g3GetObjectViaObid Part "$gpart" @null @null @null | tee "$gdir/send.out"
require "the generic workbench found PN-GEN by its OBID" grep -q 'PartNumber = PN-GEN' "$gdir/send.out"
send g0GenWB g3GlobVarPut g0Comm g0CommStatus ASSEMBLY_READ

echo "== fepsvr stopped and started again: the workbench object and its variable are the same"
stop_server
start_server fepsvr
send g0GenWB g3GlobPtrGet g0GenWB | tee "$gdir/send.out"
require "the workbench object outlived the restart" grep -q "^objPtr: g0GenWB $gwb\$" "$gdir/send.out"
send g0GenWB g3GlobVarGet g0Comm g0CommStatus | tee "$gdir/send.out"
require "the workbench variable outlived the restart" grep -q '^value: ASSEMBLY_READ$' "$gdir/send.out"
echo "-- the window the user was shown"
"$bin/plt" --home "$home" ui demo | grep ' open ' | sed 's/^/   /'
stop_server
home=$demo_home
start_server
