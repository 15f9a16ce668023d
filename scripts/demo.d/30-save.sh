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
echo "-- what the save made: the product data, the occurrences of SAVE-A"
"$bin/plt" --home "$home" dump x0CatPrd | sed 's/^/   /'
"$bin/plt" --home "$home" dump AssmStrc | awk -v a="$(sid sa)" '
  /^AssmStrc / { id = $2 } $1 == "Left" && $3 == a { print "   " id " from SAVE-A" }'
cmp -s "$sdir/exmap/sm.CATPart" "$sdir/vault/sm.CATPart" &&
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
  /^AssmStrc / { id = $2; left = 0 } $1 == "Left" && $3 == a { left = 1 } $1 == "g0InstanceName" && left { print "   " id " from SAVE-A: " $3; left = 0 }'
# The rest of the demo reads the user's earlier target.
pref x1TargetCATIASystem=V4
