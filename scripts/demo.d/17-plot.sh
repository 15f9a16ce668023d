# Plots of the demo's small assembly: CATIA asks for an EPlot request of A's model with the
# sheets of two drafts, and the user picks one in the sheet dialog; then the workbench
# writes a request for B's model, without sheets. Each request is a directory of its own
# in the plot service's folder, with the workbench's models and the request file that
# names the directory, the file and the chosen sheet.
echo "== plot requests of the small assembly"
plot="$work/eplot"
mkdir -p "$plot"
echo "   (the plot service's folder, host and account, set at the top of the configuration)"
stop_server
sed -i "1i EPLOTMODELFOLDER=$plot\nEPLOTHOSTNAME=$(sed -n 's/^PLT_LOCAL_HOST=//p' "$home/plt.cfg" | head -n 1)\nEPLOTUSERNAME=$(id -un)" "$home/plt.cfg"
start_server
# A is directly below the workbench's root: its way to the root is an empty list.
# The sheet line of a draft: the draft, 4 blanks, the view, 5 blanks, the frame, 11 blanks.
sheet="DRW-2    FRONT     A3           "
"$bin/plt" --home "$home" answer x1eplot "$(printf 'OKButton\nx0SelectableEplotfiles=%s=+' "$sheet")"
echo "-- CATIA's request: A's model, drafts DRW-1 and DRW-2 (the user picks DRW-2)"
send x0WkBnch x3EPlotByLstnr \
  "1,COMMAND,6,ID,$(aid ma),EDESC_ID,$(aid pa),NHA_ID_LIST,,DRAFTS,{DRW-1} {DRW-2},VIEWS,{TOP} {FRONT},FRAMES,{A4} {A3}"
plots_shown=" "
show_plot() {
  for d in "$plot"/*/; do
    [ -d "$d" ] || continue
    case $plots_shown in *" $d "*) continue ;; esac
    plots_shown="$plots_shown$d "
    echo "-- the request directory $(basename "$d")"
    ls -l "$d" | sed 's/^/   /'
    for f in "$d"/*.eplot; do
      echo "-- its request file $(basename "$f"): the user, the request"
      awk '/^@/ { obj = $1 } obj == "@MPUSER" || obj == "@REQUEST" { print "   " $0 }' "$f"
    done
  done
}
show_plot
sleep 1  # a request directory is named by the second
echo "-- B's model plotted from the workbench, no drafts (@null for the three lists)"
send x0WkBnch x3WriteEPlot @null @null @null "$(aid mb)"
show_plot
