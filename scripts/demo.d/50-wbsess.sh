# The demo workbench saved as a session through its create dialog, the server restarted,
# the workbench emptied and the session opened as the desktop opens it: the tree comes back
# below the root item (the user is told "The saved workbench session is restored.").
echo "== the workbench saved as a session"
"$bin/plt" --home "$home" answer x1WSCre $'OKButton\nx0SessionName=demo-bench'
send x0WbSess x3Create
"$bin/plt" --home "$home" dump x0WbSess | grep -v 'x0ObjMgrSet' | sed 's/^/   /'
session=$("$bin/plt" --home "$home" dump x0WbSess | awk '$1 == "x0WbSess" { print $2; exit }')

echo "== stopping and starting the server, the workbench emptied, the session opened"
stop_server
start_server
send x0WkBnch g3LaunchWbnch
send @home:x0WkBnch x3DeleteRelCIObjectsNI
send "@$session" Open
