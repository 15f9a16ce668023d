# Files CATIA V5 saved become PDM objects: for a CATPart, a CATDrawing and a CGM CATIA
# writes its request "rfile.vyd" beside the file and names the file to the session; the user
# confirms the create dialog; the file object is stored, the file copied into the user's
# work location, and the request answered with the object's class and OBID. Then CATIA asks
# to save a CATPart into a document: the request waits until the user drops the document
# on the workbench, whose CATPart then takes CATIA's file; CATIA is answered and told, and
# the document stays on the workbench.

echo "== CATIA V5 saved a CATPart, a CATDrawing and a CGM and has them created in the PDM"
cdir="$work/create"
mkdir -p "$cdir/exmap" "$cdir/work"
chost=$(sed -n 's/^PLT_LOCAL_HOST=//p' "$home/plt.cfg" | head -n 1)
cuser=$(id -un)
printf 'object cwork WorkSDir OwnerDirName=cwork OwnerName=%s HostName=%s UsrName=%s FullPath=%s\n' \
  "$cuser" "$chost" "$cuser" "$cdir/work" >"$cdir/data.txt"
"$bin/plt" --home "$home" load "$cdir/data.txt"
echo "   (the user's preferences: CATIA V5, new files copied to the work location cwork)"
pref x1TargetCATIASystem=V5:x1CatV5Support=+:x1PrdDataWorkloc=cwork
send SavMvP SetPrefInSesObj OmfSesWin "@pref:SavMvP:DfltCpyOwnerDirName=cwork"
# The exchange map as CATIA's first request of a session stores it.
send g0GenWB g3GlobVarPut g0ExchMp g0Exmap "$cdir/exmap"

# CATIA's request for its file $2 of class $1, beside it in the exchange map.
create_request() {
  printf 'the bytes CATIA saved in %s\n' "$2" >"$cdir/exmap/$2"
  cat >"$cdir/exmap/rfile.vyd" <<FILE
@COMMAND
{EXMAP} $cdir/exmap

@ROOT
{CATCLASSNAME} $1
{SUBASSEMBLIES} {I1}
{DOCCOMS} {I1}

@I1
{PATH} $cdir/exmap/$2
{PARTNUMBER} F-1
{NOMENCLATURE} N-1

FILE
}
for row in "x3CreateCATPartFrFile CATPart bracket.CATPart x1CPtCre x0CatPrt" \
  "x3CreateCATDrawFrFile CATDrawing bracket.CATDrawing x1CDrCre x0CatDrw" \
  "x3CreateCgmFrFile cgm plan.cgm CGMCre x0CatCgm"; do
  read -r message catclass file dialog class <<<"$row"
  echo "== $file (the user confirms the create dialog)"
  create_request "$catclass" "$file"
  "$bin/plt" --home "$home" answer "$dialog" OKButton >/dev/null
  send PdmSessn "$message" "$cdir/exmap/$file"
  echo "-- the answer in rfile.vyd"
  awk '/^@ROOT$/ || /^@I1$/ { on = 1 } /^$/ { on = 0 } on && /^(@|\{ACTION_SUCCESS\}|\{CLASSNAME\}|\{OBID\})/ { print "   " $0 }' \
    "$cdir/exmap/rfile.vyd"
  require "CATIA reads ACTION_SUCCESS 1 for $file" grep -qx '{ACTION_SUCCESS} 1' "$cdir/exmap/rfile.vyd"
  require "CATIA reads the class $class of $file's object" grep -qx "{CLASSNAME} $class" "$cdir/exmap/rfile.vyd"
  copy=$(grep -rlx "the bytes CATIA saved in $file" "$cdir/work" | head -n 1 || true)
  require "the work location holds a copy of $file" test -n "$copy"
  echo "   the work location holds ${copy#"$cdir/"}, CATIA's $file byte for byte"
done
echo "-- the file objects stored"
"$bin/plt" --home "$home" dump | awk -v d="$cdir/work" '
  /^[^ ]/ { obj = $0 } $1 == "FullPath" && index($3, d) == 1 { print "   " obj ": " $3 }'

echo "== CATIA asks to save a CATPart into a document the user chooses"
printf 'the bytes CATIA saved in copy.CATPart\n' >"$cdir/exmap/copy.CATPart"
cat >"$cdir/exmap/rfile.vyd" <<FILE
@COMMAND
{EXMAP} $cdir/exmap

@ROOT
{CATCLASSNAME} CATPart
{SUBASSEMBLIES} {I1}
{DOCCOMS} {I1}

@I1
{ID} copy
{EXTERNAL_LOCATION} $cdir/exmap/copy.CATPart

FILE
send PdmSessn x3SaveAsCATPartFrFile "$cdir/exmap/copy.CATPart"
echo "-- the pending request (ACTION_SUCCESS 2 in rfile.vyd: the request is in place)"
require "CATIA reads ACTION_SUCCESS 2: its request waits" grep -qx '{ACTION_SUCCESS} 2' "$cdir/exmap/rfile.vyd"
send g0GenWB g3GlobVarGet g0Comm g0CommStatus | tee "$cdir/status.txt"
require "the save-as request is pending" grep -qx 'value: DOCUMENT_SAVE_AS_CATPART' "$cdir/status.txt"

echo "== the user drops the document COPY-DOC, whose CATPart is the user's, on the workbench"
mkdir -p "$cdir/vault"
printf 'the CATPart before\n' >"$cdir/vault/copy.CATPart"
cat >"$cdir/doc.txt" <<DATA
object cvault VaultDir OwnerDirName=cvault OwnerName=cvault HostName=$chost UsrName=$cuser FullPath=$cdir/vault
object cdoc ProdBI DocumentName=COPY-DOC Revision=A Sequence=1
object cpart x0CatPrt owner=cvault OwnerName=$cuser RelativePath=copy.CATPart
relation Attach cdoc cpart
DATA
"$bin/plt" --home "$home" load "$cdir/doc.txt" | tee "$cdir/doc.ids"
cdoc=$(awk '$1 == "cdoc" { print $2 }' "$cdir/doc.ids")
orders=${VYD_ORDER_RECORD:?the server records the orders to CATIA V5}
: >"$orders"
# The desktop hands the dropped document to its drop processing, the workbench its background.
send "@$cdoc" x3ProcessDroppedItem @home:x0WkBnch @home:g0CommObj @home:x0WkBnch
echo "-- rfile.vyd's answer"
awk '/^@ROOT$/ || /^@I1$/ { on = 1 } /^$/ { on = 0 } on && /^(@|\{ACTION_SUCCESS\}|\{STATS\}|\{CLASSNAME\}|\{OBID\})/ { print "   " $0 }' \
  "$cdir/exmap/rfile.vyd"
require "CATIA reads ACTION_SUCCESS 1 for the save-as" grep -qx '{ACTION_SUCCESS} 1' "$cdir/exmap/rfile.vyd"
require "CATIA reads the OBID of COPY-DOC's CATPart" grep -qx "{OBID} $(awk '$1 == "cpart" { print $2 }' "$cdir/doc.ids")" "$cdir/exmap/rfile.vyd"
require "the vault's copy.CATPart is CATIA's file" cmp -s "$cdir/exmap/copy.CATPart" "$cdir/vault/copy.CATPart"
echo "   the vault's copy.CATPart is CATIA's file byte for byte"
echo "-- the order CATIA received, and the pending request afterwards"
sed 's/^/   /' "$orders"
send g0GenWB g3GlobVarGet g0Comm g0CommStatus
# The rest of the demo reads the user's earlier target.
pref x1TargetCATIASystem=V4
