# The request handshake over TCP on the product's own server, without the add-on: with no
# request of CATIA pending, the user sends the marked tree; the workbench starts CATIA's
# request script, which connects back, hands over its exchange map and limits, and gets the
# tree's object manager on the same connection. Then CATIA refuses the request: the user is
# told, and nothing is handed over.

echo "== the request handshake over TCP, on the product's server"
tdir="$work/tcp"
mkdir -p "$tdir/exmap"
stop_server
tcp_env_before=$(declare -p PATH)
export PATH="$bin:$PATH" XT0_STANDIN_RECORD="$tdir/xt0.rec" XT0_STANDIN_EXMAP="$tdir/exmap"
start_server
echo "   (the workbench emptied; target CATIA V4, A and B dropped, the whole tree marked)"
send @home:x0WkBnch x3DeleteRelCIObjectsNI >/dev/null
drop_ab
send g0GenWB g3GlobVarPut g0Comm g0CommStatus UNDEFINED >/dev/null
send x0WkBnch x3MarkedToCatia
handed "$tdir/xt0.rec"
echo "-- the handshake's exchange map"
ls "$tdir/exmap" | sed 's/^/   /'
for m in a b; do
  require "the handshake's exchange map holds the vault's $m.model" cmp "$tdir/exmap/$(aid "m$m").model" "$vault/$m.model"
done
send g0GenWB g3GlobVarGet g0Comm g0CommStatus
require "no request is pending after the handshake" grep -qx 'value: UNDEFINED' "$sent"

echo "== CATIA refuses the request: \"CATIA is busy\""
stop_server
export XT0_STANDIN_MODE=refuse XT0_STANDIN_RECORD="$tdir/refused.rec"
start_server
send x0WkBnch x3MarkedToCatia
echo "-- what the user was told"
"$bin/plt" --home "$home" ui demo | sed '/ window events$/,$d' >"$tdir/told.txt"
tail -n 6 "$tdir/told.txt" | sed 's/^/   /'
require "CATIA's request script was started" grep -q "^argv " "$tdir/refused.rec"
require "the user was told of the refusal" grep -q 'CATIA refused: CATIA is busy' "$tdir/told.txt"
tail -n 3 "$tdir/told.txt" >"$tdir/told.last"
require "the user is not given the notice that ends a transfer" not grep -q '23x0WkBnch040' "$tdir/told.last"
require "a refused request gets nothing of the tree" not grep -qs 'PN-B' "$tdir/refused.rec.answer"

stop_server
eval "$tcp_env_before"
unset XT0_STANDIN_RECORD XT0_STANDIN_EXMAP XT0_STANDIN_MODE
start_server
