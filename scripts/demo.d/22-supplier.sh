# The workbench's assembly to a supplier and back: the user exports the tree into the
# transfer directory (its models and "sVYDstructure" with the ticket of a new export
# session); the supplier moves PN-C, flags the occurrence and gives the file back; the
# user imports it: the session is found by its ticket, the change recorded on it, and the
# CATIA V5 session is told to import the structure.

echo "== the supplier export of the workbench"
xfer="$work/supplier"
mkdir -p "$xfer"
echo "   (the user's preferences: the transfer directory, CATIA V5 without V5 support)"
pref x1sVydTransferMap="$xfer":x1TargetCATIASystem=V5:x1CatV5Support=-
"$bin/plt" --home "$home" answer x1EOCre $'OKButton\nx0SessionName=SUPPLIER-1' >/dev/null
echo "   (the user names the export SUPPLIER-1 in its dialog)"
send x0ExpObj x3sVydExport
echo "-- the transfer directory"
ls "$xfer" | sed 's/^/   /'
for m in a b; do require "the transfer directory holds the vault's $m.model" cmp "$xfer/$m.model" "$vault/$m.model"; done
echo "-- the structure: its parts, models and occurrences, and the ticket"
awk '/^@/ { k = substr($1, 2); cls = d = loc = inst = ""; next }
  /^\{CLASSNAME\}/ { cls = $2 } /^\{DESCRIPTION\}/ { d = $2 } /^\{EXTERNAL_LOCATION\}/ { loc = $2 }
  /^\{INSTANCE_NAME\} ./ { inst = $2 } /^\{EXPSESSION_OBID\}/ { print "   ticket: export session " $2 }
  /^$/ { if (cls == "Part") print "   part " d; else if (loc != "") print "   model " loc; else if (inst != "") print "   occurrence " inst }' \
  "$xfer/sVYDstructure"
require "the structure file carries the export's ticket" grep -q '^{EXPSESSION_OBID} ' "$xfer/sVYDstructure"

echo "== the supplier moved PN-C and gives the structure back"
occurrence=$("$bin/plt" --home "$home" dump AssmStrc |
  awk '/^AssmStrc / { id = $2 } $1 == "g0InstanceName" && $3 == "c.1" { print id; exit }')
require "the structure file holds the occurrence c.1" grep -qx "{NHA_ID} $occurrence" "$xfer/sVYDstructure"
sed -i "/^{NHA_ID} $occurrence\$/a {S_VYD_CHANGED_POS} 1" "$xfer/sVYDstructure"
orders=${VYD_ORDER_RECORD:?the server records the orders to CATIA V5}
: >"$orders"
send x0ExpObj x3sVydImport
echo "-- the order the V5 session got"
sed 's/^/   /' "$orders"
require "the V5 session is ordered to import the structure" grep -q SVYD_Import_CMD "$orders"
echo "-- the export session: dated, the changed occurrence recorded"
"$bin/plt" --home "$home" dump x0ExpObj | grep -E '^x0ExpObj|x0SessionName|x0ImportDate|x0ChangedPosTable|\[0\]' |
  sed 's/^/   /' | tee "$xfer/session.txt"
require "the export session is dated by the import" grep -q 'x0ImportDate = .' "$xfer/session.txt"
require "the export session records the moved occurrence c.1" grep -q 'g0InstanceName=c.1' "$xfer/session.txt"
pref x1TargetCATIASystem=V4
