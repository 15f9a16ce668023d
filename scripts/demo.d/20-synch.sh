# A structure synchronisation from CATIA: the CAD side writes its product tree into its
# exchange map and names the file; the PDM applies every node, children first, and answers
# in "syncout.vyd" beside it. The tree makes a new part with its product, gives an existing
# root part a product whose file goes into the vault, and relates an existing part and the
# new one below the root.
echo "== a structure synchronisation from CATIA"
synch="$work/synch"
mkdir -p "$synch/exmap" "$synch/vault"
host=$(sed -n 's/^PLT_LOCAL_HOST=//p' "$home/plt.cfg" | head -n 1)
me=$(id -un)
cat >"$synch/data.txt" <<DATA
object vault VaultDir OwnerDirName=synchvault HostName=$host OwnerName=$me UsrName=$me FullPath=$synch/vault
object synchwork WorkSDir OwnerDirName=synchwork HostName=$host OwnerName=$me UsrName=$me FullPath=$synch/vault
object root Part PartNumber=SY-ROOT
object child Part PartNumber=SY-CHILD
object master PartMstr PartNumber=SY-CHILD
relation ItmRvPsm child master
DATA
"$bin/plt" --home "$home" load "$synch/data.txt" | tee "$synch/data.ids"
sid() { awk -v l="$1" '$1 == l { print $2 }' "$synch/data.ids"; }
echo "   (the user's preferences: new product data goes to the work location in the vault's directory)"
pref x1PrdDataWorkloc=synchwork
printf 'the product file of SY-ROOT\n' >"$synch/exmap/root.CATProduct"
printf 'the product file of SY-NEW\n' >"$synch/exmap/new.CATProduct"
cat >"$synch/exmap/in.vyd" <<TREE
@COMMAND
{EXMAP} $synch/exmap

@ROOT
{OPCODE} UPDATE
{OBID} $(sid root)
{CLASSNAME} Part
{PARTNUMBER} SY-ROOT
{SUBASSRELATIONS} r1 r2
{PRODUCT} RP

@RP
{OPCODE} CREATE
{EXTERNAL_LOCATION} $synch/exmap/root.CATProduct

@r1
{OPCODE} CREATE
{INSTANCENAME} child.1
{SUBASSRELATIONS} C

@C
{OPCODE} UPDATE
{OBID} $(sid child)
{CLASSNAME} Part
{PARTNUMBER} SY-CHILD

@r2
{OPCODE} CREATE
{INSTANCENAME} new.1
{SUBASSRELATIONS} N

@N
{OPCODE} CREATE
{PARTNUMBER} SY-NEW
{PRODUCT} NP

@NP
{OPCODE} CREATE
{EXTERNAL_LOCATION} $synch/exmap/new.CATProduct

TREE
send PdmSessn x3SynchFromFile "$synch/exmap/in.vyd"
echo "-- ROOT's answer in syncout.vyd (ACTION_SUCCESS 1: every node applied)"
awk '/^@ROOT$/ { on = 1 } on && /^$/ { exit } on { print "   " $0 }' "$synch/exmap/syncout.vyd"
require "CATIA reads ACTION_SUCCESS 1 on ROOT" test "$(slot "$synch/exmap/syncout.vyd" ROOT ACTION_SUCCESS)" = 1
echo "-- the results of the nodes"
awk '/^@.*_Result$/ { key = substr($0, 2) } /^\{ACTION_SUCCESS\}/ && key { print "   " key ": " $2; key = "" }' \
  "$synch/exmap/syncout.vyd" | sort | tee "$synch/results.txt"
for node in ROOT RP r1 C r2 N NP; do
  require "the node $node was applied" grep -qx "   ${node}_Result: 1" "$synch/results.txt"
done
echo "-- the objects made: the new part, the products, the relations below the root"
"$bin/plt" --home "$home" dump Part | grep -B1 -A1 'SY-NEW' | sed 's/^/   /'
newpart=$("$bin/plt" --home "$home" dump Part | awk '/^Part / { id = $2 } $1 == "PartNumber" && $3 == "SY-NEW" { print id }')
require "the new part SY-NEW is stored once" test "$(wc -w <<<"$newpart")" -eq 1
"$bin/plt" --home "$home" dump x0CatPrd | tee "$synch/products.txt" | sed 's/^/   /'
for f in root SY-NEW; do
  require "the product data of $f.CATProduct is registered in the vault's directory" \
    grep -qx "  FullPath = $synch/vault/$f.CATProduct" "$synch/products.txt"
done
"$bin/plt" --home "$home" dump AssmStrc |
  awk '/^AssmStrc / { id = $2 } $1 == "Left" { l = $3 } $1 == "Right" { r = $3 }
       $1 == "g0InstanceName" && ($3 == "child.1" || $3 == "new.1") {
         print "   AssmStrc " id ": " l " -> " r " (" $3 ")" }' | tee "$synch/relations.txt"
require "SY-ROOT uses SY-CHILD's master as child.1" grep -q ": $(sid root) -> $(sid master) (child.1)\$" "$synch/relations.txt"
require "SY-ROOT uses the new part as new.1" grep -q ": $(sid root) -> .* (new.1)\$" "$synch/relations.txt"
require "the vault's root.CATProduct is the exchange map's file" cmp "$synch/vault/root.CATProduct" "$synch/exmap/root.CATProduct"
require "the vault's SY-NEW.CATProduct is the exchange map's new.CATProduct" cmp "$synch/vault/SY-NEW.CATProduct" "$synch/exmap/new.CATProduct"
echo "   the vault's product files are the exchange map's byte for byte"
