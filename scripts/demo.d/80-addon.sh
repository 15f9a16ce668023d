# The road to CATIA through the communication-server add-on: the server is `zyrsvr`, which
# loads the product and the generic layer beside the add-on, and the user's host says
# VYD_USE_ZYR=True. The user launches the workbench (a new listener registers), sends the
# marked tree to CATIA's read request, then sends it again with no request pending, which
# CATIA's request script takes over TCP. The server's trace shows that the add-on ran them.
# The user works in a desktop session of its own, whose workbench the launch opens.

echo "== the communication-server add-on: zyrsvr, VYD_USE_ZYR=True on the user's host"
adir="$work/addon"
mkdir -p "$adir/exmap" "$adir/handshake"
stop_server
cp "$home/plt.cfg" "$adir/plt.cfg.before"
sed -i 's|^PLT_METHOD_LIBRARIES=.*|PLT_METHOD_LIBRARIES=libsvyd.so libsfep.so|' "$home/plt.cfg"
sed -i '1i PLENT_SERVER_DEBUG=ON' "$home/plt.cfg"
echo "VYD_USE_ZYR=True" >>"$home/plt.cfg"
grep -E '^(PLT_METHOD_LIBRARIES|VYD_USE_ZYR)=' "$home/plt.cfg" | sed 's/^/   /'
# The launch starts a listener of its own; CATIA's request script is on the host's path.
addon_env_before=$(declare -p VYD_LISTENER_RECORD PATH)
export VYD_LISTENER_RECORD="$adir/listener.rec" PATH="$bin:$PATH"
export XT0_STANDIN_RECORD="$adir/xt0.rec" XT0_STANDIN_EXMAP="$adir/handshake" PLT_SESSION=addon
start_server zyrsvr >"$adir/server.out"
head -n 1 "$work/server.log" | sed 's/^/   /'
launch_workbench
send x0WkBnch x3InitiateReadMsg ASSEMBLY_READ \
  "1,COMMAND,5,EXMAP,$adir/exmap,MAX_ACTIVE_DATA,100000,MAX_ACTIVE_INDEX,100000,TOTAL_OVERLAY_INDEX,100000,SESSION_MANAGER_KBYTES,100000"
echo "   (target CATIA V4, A and B dropped, the whole tree marked)"
drop_ab

echo "== the marked items to CATIA's read request, through the add-on"
send x0WkBnch x3MarkedToCatia
closed "$adir/listener.rec"
echo "-- what the listener received (its objects counted)"
awk '/^object / { n++; next } /^(slot|registered) / { next } { print "   " $0 } END { print "   " n + 0 " objects" }' \
  "$adir/listener.rec"
require "the listener got the selection" grep -qx 'text VYD_SELECT_OK' "$adir/listener.rec"
for m in a b; do
  f="$adir/exmap/$(aid "m$m").model"
  require "$m.model in the exchange map" cmp "$f" "$vault/$m.model"
  echo "   $(basename "$f") in the exchange map is the vault's $m.model byte for byte"
done

echo "== no request pending: the workbench asks CATIA, whose request script answers over TCP"
send g0GenWB g3GlobVarPut g0Comm g0CommStatus UNDEFINED >/dev/null
send x0WkBnch x3MarkedToCatia
handed "$adir/xt0.rec"
echo "-- the add-on's methods that ran (the server's trace)"
grep -o '^x0WkBZYR:[A-Za-z0-9]*' "$adir/server.out" | sort -u | sed 's/^/   /'
require "the add-on answered the listener" grep -q '^x0WkBZYR:x3AnswerToListener' "$adir/server.out"
require "the add-on ran the handshake" grep -q '^x0WkBZYR:x3AssReadSendObjMgr' "$adir/server.out"

echo "== back to the product's server without the add-on"
stop_server
if [ -f "$adir/listener.rec.pid" ]; then kill -TERM "$(cat "$adir/listener.rec.pid")" 2>/dev/null || true; fi
cp "$adir/plt.cfg.before" "$home/plt.cfg"
eval "$addon_env_before"
export PLT_SESSION=demo
unset XT0_STANDIN_RECORD XT0_STANDIN_EXMAP
start_server
