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
# show_plot: the request directory that is new since the last call, in $plot_dir.
show_plot() {
  plot_dir=""
  for d in "$plot"/*/; do
    [ -d "$d" ] || continue
    case $plots_shown in *" $d "*) continue ;; esac
    plots_shown="$plots_shown$d "
    plot_dir=${d%/}
    echo "-- the request directory $(basename "$d")"
    ls -l "$d" | sed 's/^/   /'
    for f in "$d"/*.eplot; do
      echo "-- its request file $(basename "$f"): the user, the request"
      awk '/^@/ { obj = $1 } obj == "@MPUSER" || obj == "@REQUEST" { print "   " $0 }' "$f"
    done
  done
}
show_plot
require "CATIA's plot request made a request directory" test -n "$plot_dir"
eplot="$plot_dir/$(aid ma).eplot"
require "the request file of A's model is in its directory" test -f "$eplot"
require "the request file names itself" test "$(slot "$eplot" REQUEST EPLOTFILENAME)" = "$eplot"
require "the request is for the sheet the user picked" test "$(slot "$eplot" REQUEST SHEET)" = "{DRW-2}"
require "the directory holds A's model from the vault" cmp "$plot_dir/$(aid ma).model" "$vault/a.model"
sleep 1  # a request directory is named by the second: the next one gets a name of its own
echo "-- B's model plotted from the workbench, no drafts (@null for the three lists)"
send x0WkBnch x3WriteEPlot @null @null @null "$(aid mb)"
show_plot
require "the workbench's plot request made a directory of its own" test -n "$plot_dir"
eplot="$plot_dir/$(aid mb).eplot"
require "the request file of B's model is in its directory" test -f "$eplot"
require "a request without drafts names no sheet" test -z "$(slot "$eplot" REQUEST SHEET)"
require "the directory holds B's model from the vault" cmp "$plot_dir/$(aid mb).model" "$vault/b.model"
