# An e-variant saved from CATIA: CATIA sends the structure of the part EV-BRACKET with the
# CATPart it saved in its exchange map (two occurrences of it), asking for the CATPart and
# its document to be made; the PDM stores the file object, the document and the relation
# between them, and answers with the ticket "{SUCCESS} 1".

echo "== an e-variant of EV-BRACKET saved from CATIA"
edir="$work/evariant"
mkdir -p "$edir/exmap"
printf 'the e-variant CATIA saved\n' >"$edir/exmap/bracket.CATPart"
printf 'object ev Part PartNumber=EV-BRACKET Revision=A\n' >"$edir/data.txt"
"$bin/plt" --home "$home" load "$edir/data.txt" | tee "$edir/data.ids"
ev=$(awk '$1 == "ev" { print $2 }' "$edir/data.ids")
# The exchange map as CATIA's first request of a session stores it.
send g0GenWB g3GlobVarPut g0ExchMp g0Exmap "$edir/exmap"
# The structure, one line an element of the list the message takes.
lines="@ROOT,{OBID} $ev,{PARTNUMBER} EV-BRACKET,{CLASSNAME} Part,{SUBASSEMBLIES} C1 C2,@TICKET_EVYD"
for key in C1 C2; do
  lines+=",@$key,{CLASSNAME} x0CatPrt,{EXTERNAL_LOCATION} $edir/exmap/bracket.CATPart,{PATHFORMAT} UNIX"
  lines+=",{EVYD_LOCATION} $edir/exmap/bracket.CATPart,{CREATE_CATPART_AND_DOCUMENT} 1,{CLASSNAME_DOC} x0PrdDoc"
  lines+=",{DOCUMENT_NAME} EV-BRACKET-DOC,{MODEL_SIZE} 26,{LAST_UPDATE} 2026"
done
must_send PdmSessn x3UpdateForEVYD "$lines" | tee "$edir/answer.txt"
must grep -qF '{SUCCESS} 1' "$edir/answer.txt"
echo "-- the CATPart, its document and the relation between them"
"$bin/plt" --home "$home" dump x0CatPrt | awk -v f="$edir/exmap/bracket.CATPart" '
  /^x0CatPrt / { id = $2 } $1 == "FullPath" && $3 == f { print "   x0CatPrt " id ": " $3 }' | tee "$edir/file.txt"
"$bin/plt" --home "$home" dump x0PrdDoc | awk '
  /^x0PrdDoc / { id = $2 } $1 == "DocumentName" && $3 == "EV-BRACKET-DOC" { print "   x0PrdDoc " id ": " $3 }' |
  tee "$edir/doc.txt"
must test "$(wc -l <"$edir/file.txt")" -eq 1
must test "$(wc -l <"$edir/doc.txt")" -eq 1
file=$(awk '{ print $2 }' "$edir/file.txt") doc=$(awk '{ print $2 }' "$edir/doc.txt")
"$bin/plt" --home "$home" dump Attach | awk -v d="${doc%:}" -v f="${file%:}" '
  /^Attach / { id = $2 } $1 == "Left" { l = $3 } $1 == "Right" && l == d && $3 == f { print "   Attach " id ": " l " -> " $3 }' |
  tee "$edir/attach.txt"
must test -s "$edir/attach.txt"
