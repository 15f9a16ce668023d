# The demo workbench saved as a session through its create dialog, the server restarted,
# the workbench emptied and the session opened as the desktop opens it: the tree comes back
# below the root item (the user is told "The saved workbench session is restored.").
# Then the session's stored tree handed over as a file and imported through the import
# dialog: a new saved session, opened, shows the same tree.
echo "== the workbench saved as a session"
wbs="$work/wbsess"
mkdir -p "$wbs"
echo "   (the workbench emptied; target CATIA V4, A and B dropped, the whole tree marked)"
send @home:x0WkBnch x3DeleteRelCIObjectsNI >/dev/null
drop_ab
wb_tree | tee "$wbs/before.txt"
require "the workbench shows the tree to save" grep -qx '   PN-A > PN-C' "$wbs/before.txt"
"$bin/plt" --home "$home" answer x1WSCre $'OKButton\nx0SessionName=demo-bench'
send x0WbSess x3Create
"$bin/plt" --home "$home" dump x0WbSess >"$wbs/sessions.txt"
grep -v 'x0ObjMgrSet' "$wbs/sessions.txt" | sed 's/^/   /'
require "one saved session is stored" test "$(grep -c '^x0WbSess ' "$wbs/sessions.txt")" -eq 1
require "the session has the name the user gave" grep -qx '  x0SessionName = demo-bench' "$wbs/sessions.txt"
session=$(awk '$1 == "x0WbSess" { print $2; exit }' "$wbs/sessions.txt")

echo "== stopping and starting the server, the workbench emptied, the session opened"
stop_server
start_server
# The session's workbench outlived the restart: the launch opens it and starts no listener.
send x0WkBnch g3LaunchWbnch
send @home:x0WkBnch x3DeleteRelCIObjectsNI
wb_tree >"$wbs/emptied.txt"
require "the emptied workbench shows no parts" not grep -q 'PN-' "$wbs/emptied.txt"
send "@$session" Open
wb_tree | tee "$wbs/restored.txt"
require "the opened session shows the tree as it was saved" cmp <(sort "$wbs/before.txt") <(sort "$wbs/restored.txt")
"$bin/plt" --home "$home" ui demo >"$wbs/told.txt"
require "the user is told that the session is restored" grep -q 'The saved workbench session is restored' "$wbs/told.txt"

echo "== the saved tree handed over as a file, imported as a new session"
# The file holds the stored tree's lines as the session keeps them, one a line.
send g0GenWB g3GetObjectViaObid x0WbSess "$session" @null @null @null >/dev/null
awk '/^    x0ObjMgrSet = / { sub(/^    x0ObjMgrSet = \[/, ""); sub(/\]$/, ""); n = split($0, l, ", "); for (i = 1; i <= n; i++) print l[i] }' \
  "$sent" >"$wbs/bench.txt"
echo "   $(wc -l <"$wbs/bench.txt") lines in $wbs/bench.txt"
require "the handed-over file holds the stored tree" test -s "$wbs/bench.txt"
send @home:x0WkBnch x3DeleteRelCIObjectsNI >/dev/null
wb_tree >"$wbs/emptied.txt"
require "the workbench is empty again before the import" not grep -q 'PN-' "$wbs/emptied.txt"
"$bin/plt" --home "$home" answer x1ImpFil "$(printf 'OKButton\nx0FileSystemItem=%s' "$wbs/bench.txt")"
send x0WbSess x3ImportFile
"$bin/plt" --home "$home" dump x0WbSess >"$wbs/sessions.txt"
require "the import made a second saved session" test "$(grep -c '^x0WbSess ' "$wbs/sessions.txt")" -eq 2
wb_tree | tee "$wbs/imported.txt"
require "the imported session shows the saved tree" cmp <(sort "$wbs/before.txt") <(sort "$wbs/imported.txt")
