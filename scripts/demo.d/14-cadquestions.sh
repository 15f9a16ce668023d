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

echo "== CATIA asks the BOM type of its nodes (the standard exit gives none)"
printf '@COMMAND\n{EXMAP} %s\n\n@ROOT\n{NEXT_OP} a\n\n@a\n{PARTNUMBER} PN-A\n\n' "$q" >"$q/bom.vyd"
send PdmSessn x3GetBomTypes "$q/bom.vyd"
awk '/^@/ { k = $1 } /BOM_TYPE|ACTION_SUCCESS/ { print "   " k " " $0 }' "$q/bom.vyd"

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

echo "== CATIA has the names of an archive and its sub-assembly validated (the standard exit accepts)"
printf '@ROOT\n{IS_STAND_ALONE} 1\n{ORIG_PART_NUMBER} PN-A\n{PARTNUMBER} PN-A\n{FILENAME} PN-A.VYDArchive\n{SUBASSEMBLIES} S1\n\n@S1\n{PARTNUMBER} PN-C\n{FILENAME} PN-C.CATProduct\n\n' >"$q/val.vyd"
send PdmSessn x3ValidateArchive "$q/val.vyd"
awk '/^@/ { k = $1 } /VALIDATION_FAILED|ACTION_SUCCESS/ { print "   " k " " $0 }' "$q/val.vyd"
grep -q VALIDATION_FAILED "$q/val.vyd" || echo "   (no object marked VALIDATION_FAILED)"
