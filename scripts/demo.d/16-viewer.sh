# The workbench for the viewer and the 4D navigator: the user sends the tree to the viewer,
# which gets one PLMXML file that xmllint reads as well-formed XML, and to the 4D navigator,
# whose exchange directory gets the tree's scene (every block closed) and the list of models
# to update; each is started through its start script (the site's, set at the top of the
# configuration), whose stand-in records how it was started.

echo "== the workbench to the viewer (PLMXML) and to the 4D navigator"
vdir="$work/viewer"
mkdir -p "$vdir/view" "$vdir/nav"
stop_server
sed -i "1i VYD_PLMXML_STARTUP=$bin/vydviewer.sh\nVYD_CATN4D_STARTUP=$bin/vydnavigator.sh" "$home/plt.cfg"
export VYDVIEWER_RECORD_DIR="$vdir" VYDNAVIGATOR_RECORD_DIR="$vdir"
start_server
send x0VwrPrf SetPrefInSesObj OmfSesWin "@pref:x0VwrPrf:x1ViewerDir=$vdir/view:x1OutputFormat=x1PlmXml" >/dev/null
must_send x0WkBnch x3AllToView
for _ in $(seq 100); do [ -s "$vdir/viewer.argv" ] && break; sleep 0.05; done
must test -s "$vdir/viewer.argv"
vfile=$(sed -n 2p "$vdir/viewer.argv")
echo "-- the viewer was started on ${vfile#"$work/"}"
must xmllint --noout "$vfile"
echo "   xmllint: well-formed; its parts: $(grep -o 'PN-[A-C]' "$vfile" | sort -u | tr '\n' ' ')"
must grep -q PN-C "$vfile"

pref x14DNavOwnerDir="$vdir/nav" >/dev/null
must_send x0WkBnch x3AllTo4DNav
scene="$vdir/nav/Scene.wrl"
must test -s "$scene"
must test -f "$vdir/nav/models_to_update.lst"
balance=$(tr -cd '{}' <"$scene" | awk '{ d = 0; low = 0; for (i = 1; i <= length($0); i++) { d += substr($0, i, 1) == "{" ? 1 : -1; if (d < low) low = d } print d, low }')
must test "$balance" = "0 0"
echo "-- the navigator's scene: $(head -n 1 "$scene"), every block closed; its parts: $(grep -o 'PN-[A-C]' "$scene" | sort -u | tr '\n' ' ')"
for _ in $(seq 100); do [ -s "$vdir/navigator.argv" ] && break; sleep 0.05; done
must grep -qx "$scene" "$vdir/navigator.argv"
echo "   the navigator was started with it"
