# Linking a CATPart that CATIA V5 saved to a PDM document: CATIA writes its request
# "rfile.vyd" into its exchange map and tells the session, which makes the link request
# pending; the user opens a stored document onto the CATIA workbench, which drops it there.
# The drop registers the CATPart, attaches it to the document, reads the document into the
# workbench and orders CATIA "ROVUZIVOD_CREATEFORDOC_READY". Then a request whose
# component lies outside the exchange map: nothing is registered, the failure is written
# into the request and CATIA is ordered to cancel. Either way the pending request is set
# back.

echo "== Linking a CATPart that CATIA V5 saved to a document"
ldir="$work/doclink"
mkdir -p "$ldir/exmap" "$ldir/elsewhere" "$ldir/vault" "$ldir/work"
lhost=$(sed -n 's/^PLT_LOCAL_HOST=//p' "$home/plt.cfg" | head -n 1)
luser=$(id -un)
echo "   (the server again, now with the order program's stand-in, which records every order"
echo "   to CATIA V5 in $ldir/orders.txt)"
stop_server
export VYD_CAT_ENV_SCRIPT="$bin/VYDSender" VYD_ORDER_RECORD="$ldir/orders.txt"
start_server
cat >"$ldir/data.txt" <<DATA
object lvault VaultDir OwnerDirName=lvault OwnerName=lvault HostName=$lhost UsrName=$luser FullPath=$ldir/vault
object lwork WorkSDir OwnerDirName=lwork OwnerName=$luser HostName=$lhost UsrName=$luser FullPath=$ldir/work
object ldoc ProdBI DocumentName=HINGE-DOC Revision=A Sequence=1
object ldoc2 ProdBI DocumentName=LATCH-DOC Revision=A Sequence=1
DATA
"$bin/plt" --home "$home" load "$ldir/data.txt" | tee "$ldir/data.ids"
lid() { awk -v l="$1" '$1 == l { print $2 }' "$ldir/data.ids"; }
echo "   (the user works with CATIA V5: the workbench shows the documents' CATParts)"
pref x1TargetCATIASystem=V5:x1CatV5Support=+

# CATIA's request for the file it saved at $1, beside it in the exchange map.
link_request() {
  cat >"$ldir/exmap/rfile.vyd" <<FILE
@COMMAND
{EXMAP} $ldir/exmap

@ROOT
{CATCLASSNAME} CATPart
{SUBASSEMBLIES} {D1}
{DOCCOMS} {D1}

@D1
{ID} hinge
{PARTNUMBER} HINGE
{EXTERNAL_LOCATION} $1

FILE
  send PdmSessn x3CreateV5PrtDocFrFile "$ldir/exmap/hinge.CATPart"
  echo "-- the pending request (ACTION_SUCCESS 2 in rfile.vyd: the request is in place)"
  require "CATIA reads ACTION_SUCCESS 2: its request waits" test "$(slot "$ldir/exmap/rfile.vyd" ROOT ACTION_SUCCESS)" = 2
  send g0GenWB g3GlobVarGet g0Comm g0CommStatus
  require "the link request is pending" grep -qx 'value: DOCUMENT_LINK_CATPART' "$sent"
}
show_link() {
  echo "-- rfile.vyd afterwards"
  sed 's/^/   /' "$ldir/exmap/rfile.vyd"
  echo "-- the orders CATIA received"
  if [ -s "$ldir/orders.txt" ]; then sed 's/^/   /' "$ldir/orders.txt"; else echo "   (none)"; fi
  echo "-- the pending request afterwards"
  send g0GenWB g3GlobVarGet g0Comm g0CommStatus
  require "the pending request is set back" grep -qx 'value: UNDEFINED_STATUS' "$sent"
}

echo "== CATIA saved hinge.CATPart in its exchange map and asks to link it to a document"
printf 'the geometry CATIA saved\n' >"$ldir/exmap/hinge.CATPart"
link_request "$ldir/exmap/hinge.CATPart"
echo "== the user opens HINGE-DOC onto the CATIA workbench"
send "@$(lid ldoc)" x3Open
show_link
require "CATIA reads ACTION_SUCCESS 1 for the link" test "$(slot "$ldir/exmap/rfile.vyd" ROOT ACTION_SUCCESS)" = 1
require "CATIA is told the document is ready" grep -qx '\[ROVUZIVOD_CREATEFORDOC_READY\]' "$ldir/orders.txt"
echo "-- the CATPart registered for the file and the relation to the document"
"$bin/plt" --home "$home" dump x0CatPrt | awk -v f="$ldir/exmap/hinge.CATPart" '
  /^x0CatPrt / { id = $2 } $1 == "x0ExMapFileName" && $3 == f { print id }' >"$ldir/catpart.txt"
sed 's/^/   x0CatPrt /' "$ldir/catpart.txt"
require "one CATPart is registered for hinge.CATPart" test "$(wc -l <"$ldir/catpart.txt")" -eq 1
catpart=$(cat "$ldir/catpart.txt")
require "CATIA reads the CATPart's OBID" test "$(slot "$ldir/exmap/rfile.vyd" D1 OBID)" = "$catpart"
"$bin/plt" --home "$home" dump Attach | awk -v d="$(lid ldoc)" '
  /^Attach / { id = $2 } $1 == "Left" { l = $3 }
  $1 == "Right" && l == d { print "   Attach " id ": HINGE-DOC " l " -> " $3 }' | tee "$ldir/attach.txt"
require "HINGE-DOC holds the CATPart" grep -q " -> $catpart\$" "$ldir/attach.txt"

echo "-- the document read into the workbench, with the new CATPart below it"
send g0GenWB g3GlobPtrGet g0LastDocRep
require "the workbench shows HINGE-DOC" grep -qx '    DocumentName = HINGE-DOC' "$sent"
require "the workbench shows the new CATPart below it" grep -qx "        g0ModRepOrig = x0CatPrt $catpart" "$sent"

echo "== CATIA asks again, for a file it saved outside its exchange map"
: >"$ldir/orders.txt"
printf 'the geometry CATIA saved elsewhere\n' >"$ldir/elsewhere/latch.CATPart"
link_request "$ldir/elsewhere/latch.CATPart"
echo "== the user opens LATCH-DOC onto the CATIA workbench: the link is refused"
send_expect 1001 "@$(lid ldoc2)" x3Open
show_link
require "CATIA reads ACTION_SUCCESS 0 for the refused link" test "$(slot "$ldir/exmap/rfile.vyd" ROOT ACTION_SUCCESS)" = 0
require "CATIA is ordered to cancel" grep -q 'CANCEL' "$ldir/orders.txt"
echo "-- nothing registered for the file, nothing attached to LATCH-DOC"
"$bin/plt" --home "$home" dump x0CatPrt |
  awk '/latch.CATPart/ { n++ } END { print "   CATParts for latch.CATPart: " n + 0 }' | tee "$ldir/latch.txt"
"$bin/plt" --home "$home" dump Attach |
  awk -v d="$(lid ldoc2)" '$1 == "Left" && $3 == d { n++ } END { print "   relations from LATCH-DOC: " n + 0 }' |
  tee -a "$ldir/latch.txt"
require "nothing is registered for latch.CATPart" grep -qx '   CATParts for latch.CATPart: 0' "$ldir/latch.txt"
require "nothing is attached to LATCH-DOC" grep -qx '   relations from LATCH-DOC: 0' "$ldir/latch.txt"
# The rest of the demo reads the user's earlier target.
pref x1TargetCATIASystem=V4:x1CatV5Support=-
