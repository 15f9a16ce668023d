# The save of a CATIA V5 product tree into the PDM: CATIA writes the tree into an exchange
# file and names it; the PDM applies every node (the root's product, an occurrence with
# its position, a model's new geometry, a removed occurrence), saves the model into the
# vault and answers in the same file. Then a save whose second part is gone: the node
# before it is applied and answered, nothing of the failing node is stored, the answer
# says "0".

echo "== Save from CATIA V5: the parts, the old occurrence and the model behind the tree"
shost=$(sed -n 's/^PLT_LOCAL_HOST=//p' "$home/plt.cfg")
suser=$(id -un)
sdir="$work/save"
mkdir -p "$sdir/exmap" "$sdir/vault" "$sdir/work"
cat >"$work/save.txt" <<DATA
object svault VaultDir OwnerDirName=svault OwnerName=svault HostName=$shost UsrName=$suser FullPath=$sdir/vault
object swork WorkSDir OwnerDirName=swork OwnerName=$suser HostName=$shost UsrName=$suser FullPath=$sdir/work
object sa Part PartNumber=SAVE-A
object sb Part PartNumber=SAVE-B
object sc Part PartNumber=SAVE-C
object sbm PartMstr
object scm PartMstr
object sm x0CatPrt owner=svault RelativePath=sm.CATPart x0ExMapName=sm x0DescInCatia=sm
relation ItmRvPsm sb sbm
relation ItmRvPsm sc scm
relation AssmStrc sa sbm g0InstanceName=b.old Quantity=1
DATA
"$bin/plt" --home "$home" load "$work/save.txt" | tee "$work/save.ids"
sid() { awk -v l="$1" '$1 == l { print $2 }' "$work/save.ids"; }
oldrel=$("$bin/plt" --home "$home" dump AssmStrc |
  awk '/^AssmStrc / { id = $2 } $1 == "g0InstanceName" && $3 == "b.old" { print id }')
printf 'the geometry before\n' >"$sdir/vault/sm.CATPart"
printf 'the geometry CATIA saved\n' >"$sdir/exmap/sm.CATPart"
printf 'the product of SAVE-A\n' >"$sdir/exmap/sa.CATProduct"
echo "   (the user's preferences: the product data's work location, target CATIA V5)"
pref x1PrdDataWorkloc=swork:x1TargetCATIASystem=V5

echo "== CATIA's request: SAVE-A with its product, SAVE-B placed below it, the model's new"
echo "   geometry, the old occurrence of SAVE-B removed"
matrix="{1} {0} {0} {0} {0} {1} {0} {0} {0} {0} {1} {0} {5} {6} {7} {1}"
cat >"$sdir/exmap/save.vyd" <<FILE
@COMMAND
{EXMAP} $sdir/exmap

@ROOT
{OBID} $(sid sa)
{CLASSNAME} Part
{PARTNUMBER} SAVE-A
{PRODUCT} PRD
{CREATE_PRD_REL} 1
{SUBASSEMBLIES} {B} {M1}
{REMOVED_SUBASS} OLD

@PRD
{PATH} $sdir/exmap/sa.CATProduct
{CHANGEABLE} 1

@B
{CLASSNAME} Part
{OBID} $(sid sb)
{PARTNUMBER} SAVE-B
{INSTANTIATE_IN_MP} 1
{INSTANCENAME} b.1
{MATRIX} $matrix

@M1
{CLASSNAME} x0CatPrt
{OBID} $(sid sm)
{UPD_GEOMETRY} 1
{PATH} $sdir/exmap/sm.CATPart
{VYD_PRIVATE_UPDATE_ID} U1

@OLD
{CLASSNAME} Part
{OBID} $(sid sb)
{REL_OBID} $oldrel
{REMOVE_IN_MP} 1

FILE
send PdmSessn x3UpdateFromFile "$sdir/exmap/save.vyd"
echo "-- the answer in the same file"
sed 's/^/   /' "$sdir/exmap/save.vyd"
f="$sdir/exmap/save.vyd"
require "CATIA reads ACTION_SUCCESS 1 on ROOT" test "$(slot "$f" ROOT ACTION_SUCCESS)" = 1
require "the root's product was saved" test "$(slot "$f" PRD PRODUCT_SUCCESS)" = 1
require "SAVE-B was placed below SAVE-A" test "$(slot "$f" B INSTANTIATE_SUCCESS)" = 1
require "the model's new geometry was saved" test "$(slot "$f" M1 MODEL_UPD_SUCCESS)" = 1
require "the old occurrence was removed" test "$(slot "$f" OLD REMOVE_SUCCESS)" = 1
echo "-- what the save made: the product data, the occurrences of SAVE-A"
product=$(slot "$f" PRD OBID)
"$bin/plt" --home "$home" dump x0CatPrd | awk -v p="$product" '/^x0CatPrd / { on = $2 == p } on' |
  tee "$sdir/product.txt" | sed 's/^/   /'
require "the product data of sa.CATProduct lies in the work location" \
  grep -qx "  FullPath = $sdir/work/sa.CATProduct" "$sdir/product.txt"
require "the work location's sa.CATProduct is CATIA's product" cmp "$sdir/work/sa.CATProduct" "$sdir/exmap/sa.CATProduct"
"$bin/plt" --home "$home" dump AssmStrc | awk -v a="$(sid sa)" '
  /^AssmStrc / { id = $2; left = 0 } $1 == "Left" && $3 == a { left = 1 }
  $1 == "g0InstanceName" && left { print "   " id " from SAVE-A: " $3; left = 0 }' | tee "$sdir/occurrences.txt"
require "SAVE-A uses SAVE-B as b.1" grep -q " from SAVE-A: b.1\$" "$sdir/occurrences.txt"
require "the occurrence b.old is gone" not grep -q " from SAVE-A: b.old\$" "$sdir/occurrences.txt"
require "the vault's sm.CATPart is CATIA's file" cmp -s "$sdir/exmap/sm.CATPart" "$sdir/vault/sm.CATPart"
echo "   the vault's sm.CATPart is CATIA's file byte for byte"

echo "== A save whose second part is gone: SAVE-C placed, the gone part refused, SAVE-B after it"
cat >"$sdir/exmap/save2.vyd" <<FILE
@COMMAND
{EXMAP} $sdir/exmap

@ROOT
{OBID} $(sid sa)
{CLASSNAME} Part
{PARTNUMBER} SAVE-A
{SUBASSEMBLIES} {C1} {C2} {C3}

@C1
{CLASSNAME} Part
{OBID} $(sid sc)
{INSTANTIATE_IN_MP} 1
{INSTANCENAME} c.1

@C2
{CLASSNAME} Part
{OBID} 000000999999
{PARTNUMBER} GONE
{INSTANTIATE_IN_MP} 1
{INSTANCENAME} gone.1

@C3
{CLASSNAME} Part
{OBID} $(sid sb)
{INSTANTIATE_IN_MP} 1
{INSTANCENAME} b.2

FILE
send PdmSessn x3UpdateFromFile "$sdir/exmap/save2.vyd"
echo "-- the answer: ROOT says 0, C1 was applied, nothing of C2 and nothing after it"
sed 's/^/   /' "$sdir/exmap/save2.vyd"
"$bin/plt" --home "$home" dump AssmStrc | awk -v a="$(sid sa)" '
  /^AssmStrc / { id = $2; left = 0 } $1 == "Left" && $3 == a { left = 1 } $1 == "g0InstanceName" && left { print "   " id " from SAVE-A: " $3; left = 0 }' |
  tee "$sdir/occurrences.txt"
f="$sdir/exmap/save2.vyd"
require "CATIA reads ACTION_SUCCESS 0 on ROOT" test "$(slot "$f" ROOT ACTION_SUCCESS)" = 0
require "SAVE-C, before the gone part, was placed" test "$(slot "$f" C1 INSTANTIATE_SUCCESS)" = 1
require "the gone part was refused" test "$(slot "$f" C2 INSTANTIATE_SUCCESS)" = 0
require "nothing after the gone part was placed" test -z "$(slot "$f" C3 INSTANTIATE_SUCCESS)"
require "SAVE-A uses SAVE-C as c.1" grep -q " from SAVE-A: c.1\$" "$sdir/occurrences.txt"
require "nothing of the gone part is stored" not grep -q " from SAVE-A: gone.1\$" "$sdir/occurrences.txt"
require "nothing after the gone part is stored" not grep -q " from SAVE-A: b.2\$" "$sdir/occurrences.txt"
# The rest of the demo reads the user's earlier target.
pref x1TargetCATIASystem=V4
