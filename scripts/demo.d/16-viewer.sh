# The workbench for the viewer and the 4D navigator: the user sends the tree to the viewer,
# which gets one PLMXML file that xmllint reads as well-formed XML, then, with the viewer
# preference's format switched, one 3DXML file, also well-formed; and to the 4D navigator,
# whose exchange directory gets the tree's scene (every block closed) and the list of models
# to update; each is started through its start script (the site's, set at the top of the
# configuration, one for each viewer format), whose stand-in records how it was started.

echo "== the workbench to the viewer (PLMXML) and to the 4D navigator"
vdir="$work/viewer"
mkdir -p "$vdir/view" "$vdir/nav"
stop_server
sed -i "1i VYD_PLMXML_STARTUP=$bin/vydviewer.sh\nVYD_3DXML_STARTUP=$bin/vydviewer.sh\nVYD_CATN4D_STARTUP=$bin/vydnavigator.sh" "$home/plt.cfg"
export VYDVIEWER_RECORD_DIR="$vdir" VYDNAVIGATOR_RECORD_DIR="$vdir"
start_server
send x0VwrPrf SetPrefInSesObj OmfSesWin "@pref:x0VwrPrf:x1ViewerDir=$vdir/view:x1OutputFormat=x1PlmXml" >/dev/null
send x0WkBnch x3AllToView
wait_for test -s "$vdir/viewer.argv"
require "the viewer was started" test -s "$vdir/viewer.argv"
vfile=$(sed -n 2p "$vdir/viewer.argv")
echo "-- the viewer was started on ${vfile#"$work/"}"
require "the PLMXML file is well-formed XML" xmllint --noout "$vfile"
echo "   xmllint: well-formed; its parts: $(grep -o 'PN-[A-C]' "$vfile" | sort -u | tr '\n' ' ')"
require "the PLMXML file holds PN-C, below PN-A" grep -q PN-C "$vfile"

echo "== the workbench to the viewer as 3DXML"
rm -f "$vdir/viewer.argv"
send x0VwrPrf SetPrefInSesObj OmfSesWin "@pref:x0VwrPrf:x1ViewerDir=$vdir/view:x1OutputFormat=x13DXml" >/dev/null
send x0WkBnch x3AllToView
wait_for test -s "$vdir/viewer.argv"
require "the viewer was started again" test -s "$vdir/viewer.argv"
require "the viewer was started with one file" test "$(sed -n 1p "$vdir/viewer.argv")" = 1
xfile=$(sed -n 2p "$vdir/viewer.argv")
echo "-- the viewer was started on ${xfile#"$work/"}"
require "the 3DXML file lies in the user's viewer directory" test "${xfile%/*}" = "$vdir/view"
require "the 3DXML file is another file than the PLMXML file" test "$xfile" != "$vfile"
require "the 3DXML file is well-formed XML" xmllint --noout "$xfile"
require "the 3DXML file is a 3DXML model" grep -q '<Model_3dxml' "$xfile"
echo "   xmllint: well-formed; its parts: $(grep -o 'PN-[A-C]' "$xfile" | sort -u | tr '\n' ' ')"
for part in PN-A PN-B PN-C; do require "the 3DXML file holds $part" grep -q "$part" "$xfile"; done

pref x14DNavOwnerDir="$vdir/nav" >/dev/null
send x0WkBnch x3AllTo4DNav
wrl="$vdir/nav/Scene.wrl"
require "the navigator's scene was written" test -s "$wrl"
require "the list of models to update was written" test -f "$vdir/nav/models_to_update.lst"
balance=$(tr -cd '{}' <"$wrl" | awk '{ d = 0; low = 0; for (i = 1; i <= length($0); i++) { d += substr($0, i, 1) == "{" ? 1 : -1; if (d < low) low = d } print d, low }')
require "every block of the scene is closed" test "$balance" = "0 0"
echo "-- the navigator's scene: $(head -n 1 "$wrl"), every block closed; its parts: $(grep -o 'PN-[A-C]' "$wrl" | sort -u | tr '\n' ' ')"
wait_for test -s "$vdir/navigator.argv"
require "the navigator was started with its scene" grep -qx "$wrl" "$vdir/navigator.argv"
echo "   the navigator was started with it"
