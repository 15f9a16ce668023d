# An e-variant saved from CATIA: CATIA sends the structure of the part EV-BRACKET, which it
# saved in its exchange map: its product, the CATPart of the variant (two occurrences of
# it) with the document to make for it, and the pin it no longer uses. Each file is named
# twice: where CATIA saved it (EXTERNAL_LOCATION) and where the e-variant copy lies
# (EVYD_LOCATION), which the PDM registers. The PDM stores the CATPart, its document and
# the relation between them, the product data with its product document, removes the
# pin's occurrence, and answers with the ticket "{SUCCESS} 1".

echo "== an e-variant of EV-BRACKET saved from CATIA"
edir="$work/evariant"
mkdir -p "$edir/exmap/evyd"
printf 'the e-variant CATIA saved\n' | tee "$edir/exmap/bracket.CATPart" >"$edir/exmap/evyd/EV-BRACKET-V1.CATPart"
printf 'the product CATIA saved\n' | tee "$edir/exmap/bracket.CATProduct" >"$edir/exmap/evyd/EV-BRACKET-V1.CATProduct"
cat >"$edir/data.txt" <<'DATA'
object ev Part PartNumber=EV-BRACKET Revision=A
object pin Part PartNumber=EV-PIN Revision=A
object pinm PartMstr PartNumber=EV-PIN
relation ItmRvPsm pin pinm
relation AssmStrc ev pinm g0InstanceName=pin.1 Quantity=1
DATA
"$bin/plt" --home "$home" load "$edir/data.txt" | tee "$edir/data.ids"
eid() { awk -v l="$1" '$1 == l { print $2 }' "$edir/data.ids"; }
pinrel=$("$bin/plt" --home "$home" dump AssmStrc |
  awk '/^AssmStrc / { id = $2 } $1 == "g0InstanceName" && $3 == "pin.1" { print id }')
# The exchange map as CATIA's first request of a session stores it.
send g0GenWB g3GlobVarPut g0ExchMp g0Exmap "$edir/exmap"
# The structure, one line an element of the list the message takes.
lines="@ROOT,{OBID} $(eid ev),{PARTNUMBER} EV-BRACKET,{CLASSNAME} Part,{SUBASSEMBLIES} C1 C2,{PRODUCT} PRD"
lines+=",{REMOVED_SUBASSEMBLIES} PIN,@TICKET_EVYD"
for key in C1 C2; do
  lines+=",@$key,{CLASSNAME} x0CatPrt,{EXTERNAL_LOCATION} $edir/exmap/bracket.CATPart,{PATHFORMAT} UNIX"
  lines+=",{EVYD_LOCATION} $edir/exmap/evyd/EV-BRACKET-V1.CATPart,{CREATE_CATPART_AND_DOCUMENT} 1,{CLASSNAME_DOC} x0PrdDoc"
  lines+=",{DOCUMENT_NAME} EV-BRACKET-DOC,{MODEL_SIZE} 26,{LAST_UPDATE} 2026"
done
lines+=",@PRD,{CHANGEABLE} 1,{CREATE_PRODUCT_FOR_PART} 1,{PATHFORMAT} UNIX"
lines+=",{EXTERNAL_LOCATION} $edir/exmap/bracket.CATProduct,{EVYD_LOCATION} $edir/exmap/evyd/EV-BRACKET-V1.CATProduct"
lines+=",@PIN,{CLASSNAME} Part,{OBID} $(eid pin),{PARTNUMBER} EV-PIN,{REL_OBID} $pinrel,{REMOVE_REL_IN_TC} 1"
send PdmSessn x3UpdateForEVYD "$lines"
require "CATIA reads the ticket {SUCCESS} 1" grep -qF '{SUCCESS} 1' "$sent"
require "the ticket carries no errors" not grep -q 'ERRORS' "$sent"

echo "-- the CATPart, its document and the relation between them"
"$bin/plt" --home "$home" dump x0CatPrt | awk -v f="$edir/exmap/evyd/EV-BRACKET-V1.CATPart" '
  /^x0CatPrt / { id = $2 } $1 == "FullPath" && $3 == f { print "   x0CatPrt " id ": " $3 }' | tee "$edir/file.txt"
"$bin/plt" --home "$home" dump x0PrdDoc | awk '
  /^x0PrdDoc / { id = $2 } $1 == "DocumentName" && $3 == "EV-BRACKET-DOC" { print "   x0PrdDoc " id ": " $3 }' |
  tee "$edir/doc.txt"
require "one CATPart registers the e-variant's copy, for both occurrences" test "$(wc -l <"$edir/file.txt")" -eq 1
require "one document EV-BRACKET-DOC holds it" test "$(wc -l <"$edir/doc.txt")" -eq 1
file=$(awk '{ print $2 }' "$edir/file.txt") doc=$(awk '{ print $2 }' "$edir/doc.txt")
related() {
  "$bin/plt" --home "$home" dump "$1" | awk -v l="$2" -v r="$3" -v c="$1" '
    /^[^ ]/ { id = $2 } $1 == "Left" { left = $3 } $1 == "Right" && left == l && (r == "" || $3 == r) {
      print "   " c " " id ": " left " -> " $3 }'
}
related Attach "${doc%:}" "${file%:}" | tee "$edir/attach.txt"
require "the document holds the CATPart" test -s "$edir/attach.txt"

echo "-- the product data of the e-variant's product, and the product document that holds it"
"$bin/plt" --home "$home" dump x0CatPrd | awk -v f="$edir/exmap/evyd/EV-BRACKET-V1.CATProduct" '
  /^x0CatPrd / { id = $2 } $1 == "FullPath" && $3 == f { print id }' >"$edir/product.txt"
sed 's/^/   x0CatPrd /' "$edir/product.txt"
require "one product data object registers the e-variant's product" test "$(wc -l <"$edir/product.txt")" -eq 1
related PartDoc "$(eid ev)" "" | tee "$edir/partdoc.txt"
require "EV-BRACKET has a product document" test -s "$edir/partdoc.txt"
for d in $(awk '{ print $NF }' "$edir/partdoc.txt"); do related Attach "$d" "$(cat "$edir/product.txt")"; done |
  tee "$edir/prdattach.txt"
require "the product document holds the product data" test -s "$edir/prdattach.txt"

echo "-- the pin's occurrence, removed in CATIA"
"$bin/plt" --home "$home" dump AssmStrc | awk '$1 == "g0InstanceName" { print "   " $3 }' >"$edir/occurrences.txt"
require "the occurrence pin.1 is gone from the PDM" not grep -qx '   pin.1' "$edir/occurrences.txt"
echo "   EV-BRACKET no longer uses EV-PIN"
