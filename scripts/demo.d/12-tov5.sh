# PDM to CATIA for a CATIA V5 user: the user's command orders the V5 session, which then
# has the workbench written into its exchange file; then a V5 session that waits for a
# temporary structure: the user drops a part on the waiting workbench and sends it, and the
# session's request file gets the part's structure under the session's prefix, with the
# order that it is ready. The orders reach the order program's stand-in, which records them.

echo "== PDM to CATIA V5: the user sends the whole workbench"
v5="$work/tov5"
mkdir -p "$v5"
echo "   (the server again, now with the order program's stand-in, which records every order"
echo "   to CATIA V5 in $v5/orders.txt)"
stop_server
export VYD_CAT_ENV_SCRIPT="$bin/VYDSender" VYD_ORDER_RECORD="$v5/orders.txt"
start_server
pref x1TargetCATIASystem=V5:x1CatV5Support=+
send x0WkBnch x3AllToCatia
echo "-- the order the V5 session got"
tail -n 1 "$VYD_ORDER_RECORD" | sed 's/^/   /'
require "the V5 session is ordered to read" test "$(tail -n 1 "$VYD_ORDER_RECORD")" = "[VYD_READ_CMD]"
echo "== the V5 session reads the workbench through its exchange file"
printf '@COMMAND\n{EXMAP} %s\n\n' "$v5" >"$v5/xfile.vyd"
send PdmSessn x3WriteVYDFile "$v5/xfile.vyd"
echo "-- the parts and models in the answer"
awk '/^{DESCRIPTION}/ { print "   " $2 }' "$v5/xfile.vyd" | tee "$v5/xfile.names"
echo "   ROOT: $(awk '/^@ROOT/ { r = 1 } r && /^{ACTION_SUCCESS}/ { print "ACTION_SUCCESS " $2; exit }' "$v5/xfile.vyd")"
for name in PN-A PN-B PN-C a.model b.model; do
  require "the V5 session's file holds $name" grep -qx "   $name" "$v5/xfile.names"
done
require "the V5 session reads ACTION_SUCCESS 1 on ROOT" \
  test "$(awk '/^@ROOT/ { r = 1 } r && /^{ACTION_SUCCESS}/ { print $2; exit }' "$v5/xfile.vyd")" = 1

echo "== a V5 session waits for a temporary structure (its prefix T_)"
printf '@COMMAND\n{EXMAP} %s\n{TMP_PRAEFIX} T_\n\n@ROOT\n\n' "$v5" >"$v5/atfile.vyd"
send PdmSessn x3AddTempV5 "$v5/atfile.vyd"
send g0GenWB g3GlobVarGet g0Comm g0CommStatus
require "the temporary structure's request is pending" grep -qx 'value: ASSEMBLY_TMP_READ_V5' "$sent"
echo "   (the user drops PN-A on the waiting workbench and sends it)"
send x2CWbCIt g3DropOnGenWB @home:x0WkBnch x2CWbCIt demo "$(aid pa)" >/dev/null && echo "   dropped"
send x0WkBnch x3AllToCatia
echo "-- the session's file: the structure of PN-A under the session's prefix"
awk '/^{DESCRIPTION}/ { print "   " $2 }' "$v5/atfile.vyd" | tee "$v5/atfile.names"
for name in T_PN-A T_PN-C T_a.model; do
  require "the session's file holds $name" grep -qx "   $name" "$v5/atfile.names"
done
require "the session's file holds nothing of PN-B, which was not dropped" not grep -q 'PN-B' "$v5/atfile.names"
require "the session's file holds C's occurrence c.1" grep -qx '{INSTANCE_NAME} c.1' "$v5/atfile.vyd"
echo "-- the order the V5 session got"
tail -n 1 "$VYD_ORDER_RECORD" | sed 's/^/   /'
require "the V5 session is told the structure is ready" test "$(tail -n 1 "$VYD_ORDER_RECORD")" = "[VYD_ADD_TEMP_READY]"
send g0GenWB g3GlobVarGet g0Comm g0CommStatus
require "no request is pending once the structure is sent" grep -qx 'value: UNDEFINED' "$sent"
pref x1TargetCATIASystem=V4
