# The CAD side's questions to the PDM session, each through an exchange file CATIA writes
# into its exchange map and reads back: whether its V5 operations are allowed, the BOM type
# of its nodes, what the PDM knows of a product it refers to and of an occurrence, the
# post-processing of the products it created, and the names of an archive it validates.
# The exits a site may replace give their standard answers here.

q="$work/questions"
mkdir -p "$q"
echo "== CATIA asks whether its V5 operations are allowed (the last one is no known operation)"
cat >"$q/validate.vyd" <<FILE
@COMMAND
{EXMAP} $q

@ROOT
{NEXT_OP} n1

@n1
{OPERATION} ValCreateV5Obj
{PARTNUMBER} NEW-1
{PARENT_PARTNUMBER} PN-A
{NEXT_OP} n2

@n2
{OPERATION} ValUpdateV5Obj
{PARTNUMBER} PN-A
{NEXT_OP} n3

@n3
{OPERATION} ValRenameV5Obj
{PARTNUMBER} PN-B

FILE
send PdmSessn x3ValidateV5Nodes "$q/validate.vyd"
awk '/^@/ { k = $1 } /VALIDATE_SUCCESS|ACTION_SUCCESS/ { print "   " k " " $0 }' "$q/validate.vyd"
require "the creation of NEW-1 below PN-A is allowed" test "$(slot "$q/validate.vyd" n1 VALIDATE_SUCCESS)" = 1
require "the update of PN-A is allowed" test "$(slot "$q/validate.vyd" n2 VALIDATE_SUCCESS)" = 1
require "the unknown operation is refused" test "$(slot "$q/validate.vyd" n3 VALIDATE_SUCCESS)" = 0
require "CATIA reads ACTION_SUCCESS 0: not every operation is allowed" test "$(slot "$q/validate.vyd" ROOT ACTION_SUCCESS)" = 0

echo "== CATIA asks the BOM type of its nodes (the standard exit gives none)"
printf '@COMMAND\n{EXMAP} %s\n\n@ROOT\n{NEXT_OP} a\n\n@a\n{PARTNUMBER} PN-A\n\n' "$q" >"$q/bom.vyd"
send PdmSessn x3GetBomTypes "$q/bom.vyd"
awk '/^@/ { k = $1 } /BOM_TYPE|ACTION_SUCCESS/ { print "   " k " " $0 }' "$q/bom.vyd"
require "CATIA reads ACTION_SUCCESS 1 for the BOM types" test "$(slot "$q/bom.vyd" ROOT ACTION_SUCCESS)" = 1
require "the node gets a BOM type slot, empty from the standard exit" grep -qx '{BOM_TYPE} \?' "$q/bom.vyd"

echo "== CATIA asks what the PDM knows of the product PN-A and of the occurrence c.1 below it"
cat >"$q/refs.vyd" <<FILE
@COMMAND
{EXMAP} $q

@ROOT
{NEXT_OP} r

@r
{PARTNUMBER} PN-A
{PRODUCT_TYPE} CATProduct
{FILE_NAME} PN-A.CATProduct

FILE
send PdmSessn x3GetReferenceInfo "$q/refs.vyd"
echo "-- the answer: the node names its INFOS object"
sed 's/^/   /' "$q/refs.vyd"
infos=$(slot "$q/refs.vyd" r INFOS)
require "the node names its INFOS object" test -n "$infos"
require "the INFOS object is PN-A's part" test "$(slot "$q/refs.vyd" "$infos" OBID)" = "$(aid pa)"
require "the INFOS object says PN-A is changeable" test "$(slot "$q/refs.vyd" "$infos" CHANGEABLE)" = 1
cat >"$q/inst.vyd" <<FILE
@COMMAND
{EXMAP} $q

@ROOT
{NEXT_OP} i

@i
{INSTANCENAME} c.1
{OBID} $(aid pc)
{CLASSNAME} Part
{DB_NAME} db1
{PARENT_OBID} $(aid pa)
{PARENT_CLASSNAME} Part
{PARENT_DB_NAME} db1

FILE
send PdmSessn x3GetInstanceInfo "$q/inst.vyd"
echo "-- the occurrence's relation as the PDM holds it"
awk '/^{RELATION_/ { print "   " $0 }' "$q/inst.vyd"
occ=$("$bin/plt" --home "$home" dump AssmStrc | awk '/^AssmStrc / { id = $2 } $1 == "g0InstanceName" && $3 == "c.1" { print id; exit }')
require "the occurrence is PN-A's relation to PN-C" grep -qx "{RELATION_OBID} $occ" "$q/inst.vyd"
require "the occurrence's position is 25 mm along x" grep -qx '{RELATION_MATRIX} 1 0 0 25 0 1 0 0 0 0 1 0 0 0 0 1 \?' "$q/inst.vyd"

echo "== CATIA created the products of PN-A and PN-B; the site's post-processing runs on each"
printf 'object ra x0CatPrd PathTail=PN-A.CATProduct\nobject rb x0CatPrd PathTail=PN-B.CATProduct\n' >"$q/products.txt"
"$bin/plt" --home "$home" load "$q/products.txt" >"$q/products.ids"
prd() { awk -v l="$1" '$1 == l { print $2 }' "$q/products.ids"; }
cat >"$q/post.vyd" <<FILE
@ROOT
{OBJECTS} {A} {B}

@A
{PARTNUMBER} PN-A
{CLASSNAME} Part
{OBID} $(aid pa)
{PRODUCT} RA

@RA
{CLASSNAME} x0CatPrd
{OBID} $(prd ra)

@B
{PARTNUMBER} PN-B
{CLASSNAME} Part
{OBID} $(aid pb)
{PRODUCT} RB

@RB
{CLASSNAME} x0CatPrd
{OBID} $(prd rb)

FILE
send PdmSessn x3PostProcCreatePrds "$q/post.vyd"
echo "-- what CATIA reads in ROOT: one line per part"
awk '/^@ROOT/ { r = 1; next } /^@/ { r = 0 } r && NF { print "   " $0 }' "$q/post.vyd"
require "CATIA reads ACTION_SUCCESS 1 for the post-processing" test "$(slot "$q/post.vyd" ROOT ACTION_SUCCESS)" = 1
for part in PN-A PN-B; do
  require "CATIA reads a line for $part" grep -q "^{STATS} .*The product of the part $part was created" "$q/post.vyd"
done

echo "== CATIA has the names of an archive and its sub-assembly validated (the standard exit accepts)"
printf '@ROOT\n{IS_STAND_ALONE} 1\n{ORIG_PART_NUMBER} PN-A\n{PARTNUMBER} PN-A\n{FILENAME} PN-A.VYDArchive\n{SUBASSEMBLIES} S1\n\n@S1\n{PARTNUMBER} PN-C\n{FILENAME} PN-C.CATProduct\n\n' >"$q/val.vyd"
send PdmSessn x3ValidateArchive "$q/val.vyd"
awk '/^@/ { k = $1 } /VALIDATION_FAILED|ACTION_SUCCESS/ { print "   " k " " $0 }' "$q/val.vyd"
require "CATIA reads ACTION_SUCCESS 1 for the archive" test "$(slot "$q/val.vyd" ROOT ACTION_SUCCESS)" = 1
require "no object is marked VALIDATION_FAILED" not grep -q VALIDATION_FAILED "$q/val.vyd"
echo "   (no object marked VALIDATION_FAILED)"
