# CATIA's selection shown in the workbench, and the workbench's marks shown in CATIA: the
# user selects PN-A's model and the sub-assembly PN-C in CATIA, which names them to the
# session in "highlight.vyd"; only they stay marked. Then the user has the marked models
# highlighted in CATIA: with no request pending the server starts CATIA's request script,
# which connects back and receives the highlight order.

echo "== the user selects PN-A's model and the sub-assembly PN-C in CATIA"
sel="$work/selection"
mkdir -p "$sel"
echo "   (the server again, with the request script's stand-in beside it, which records what"
echo "   it receives in $sel/xt0.rec.answer)"
stop_server
PATH="$bin:$PATH" XT0_STANDIN_RECORD="$sel/xt0.rec" XT0_STANDIN_EXMAP="$exmap" start_server
occurrence=$("$bin/plt" --home "$home" dump AssmStrc |
  awk '/^AssmStrc / { id = $2 } $1 == "g0InstanceName" && $3 == "c.1" { print id; exit }')
# PN-A sits directly below the root (no way down); PN-C is reached through A's occurrence.
cat >"$exmap/highlight.vyd" <<FILE
@COMMAND
{EXMAP} $exmap

@ROOT
{ITEMLIST} {S1}
{PRODUCT_ITEMLIST} {P1}

@S1
{ID} $(aid ma)
{EDESC_ID} $(aid pa)
{NHA_ID_LIST}

@P1
{EDESC_ID} $(aid pc)
{NHA_ID_LIST} $occurrence

FILE
send PdmSessn x3HighlightInWB "$exmap/highlight.vyd"
echo "-- the workbench's marks afterwards (the tree's items, their models one level deeper)"
send g0GenWB g3ReStoreCtx | awk '{ depth = match($0, /[^ ]/) - 1 }
  depth == 12 && $1 == "PartNumber" { part = $3 } depth == 16 && $1 == "DataItemDesc" { model = $3 }
  $1 == "x0MarkInWorkbench" && (depth == 12 || depth == 16) {
    print "   " (depth == 12 ? part : part "\047s model " model) ": " ($3 == "x4MarkOn" ? "marked" : "not marked") }' |
  tee "$sel/marks.txt"
require "PN-A itself is not marked" grep -qx "   PN-A: not marked" "$sel/marks.txt"
require "PN-A's model, selected in CATIA, is marked" grep -qx "   PN-A's model a.model: marked" "$sel/marks.txt"
require "the sub-assembly PN-C, selected in CATIA, is marked" grep -qx "   PN-C: marked" "$sel/marks.txt"
require "PN-B, not selected, is not marked" grep -qx "   PN-B: not marked" "$sel/marks.txt"

echo "== the marked models highlighted in CATIA"
send x0WkBnch x3HighlightSetOfModels
wait_for grep -q "$(aid pc)" "$sel/xt0.rec.answer"
echo "-- the highlight order CATIA received: per item that is marked or holds marked models,"
echo "   its models, its part and its way down the tree"
# The bytes as exchange-file text: a key (6) names the object (1 ... 2) that follows, a slot
# (3) is a name and a value, each a length of two bytes (low first) and its characters.
od -An -v -tu1 "$sel/xt0.rec.answer" | LC_ALL=C awk '
  function text(   len, s, k) {
    len = b[p] + 256 * b[p + 1]; p += 2
    for (k = 0; k < len; k++) s = s sprintf("%c", b[p++])
    return s
  }
  { for (i = 1; i <= NF; i++) b[n++] = $i }
  END {
    while (p < n) {
      c = b[p++]
      if (c == 6) key = text()
      else if (c == 1) print "@" key
      else if (c == 3) { name = text(); print "{" name "} " text() }
    }
  }' >"$sel/highlight.txt"
sed 's/^/   /' "$sel/highlight.txt"
require "CATIA highlights PN-A's model" grep -qx "{ID} {$(aid ma)}" "$sel/highlight.txt"
require "CATIA highlights the product PN-C" grep -qx "{EDESC_ID} $(aid pc)" "$sel/highlight.txt"
require "one product is highlighted" test "$(grep -c '^{HL_PRODUCT} 1$' "$sel/highlight.txt")" -eq 1
require "nothing of PN-B is highlighted" not grep -q "$(aid mb)" "$sel/highlight.txt"
echo "   PN-A's model and the product PN-C are highlighted, nothing of PN-B"
