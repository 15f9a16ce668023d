# The DMU export from the command line: vydDorOdaruzir, run against the demo's server,
# writes the DMU file of the assembly DM-A (DM-B at the origin, DM-C 25 mm beside it, each
# model with its bounding box) and its protocol into the DMU location; then the user types
# a box between DM-B's and DM-C's models in the workbench's volume dialog, and the models
# within the search distance of it are shown below a new root item of DM-A (DM-A's own
# model, far away, is not). Then the user has the workbench show the parts' models and
# drops DM-B alone on it: DM-B's own revision has no DMU file, so the neighbourhood search
# of DM-B's model, selected in the tree, takes the file that holds the model, DM-A's, and
# shows below a root item of DM-A the searched model, marked, and DM-C's, within the
# user's distance of 20 mm; DM-A's own model, far away, is not shown.
echo "== the DMU export of DM-A from the command line"
dmu="$work/dmu"
mkdir -p "$dmu/files" "$dmu/vault"
host=$(sed -n 's/^PLT_LOCAL_HOST=//p' "$home/plt.cfg" | head -n 1)
me=$(id -un)
box() { echo "x0CatiaBndBoxMinX=$1 x0CatiaBndBoxMinY=$1 x0CatiaBndBoxMinZ=$1 x0CatiaBndBoxMaxX=$2 x0CatiaBndBoxMaxY=$2 x0CatiaBndBoxMaxZ=$2"; }
moved="TMatrix11=1 TMatrix12=0 TMatrix13=0 TMatrix14=0 TMatrix21=0 TMatrix22=1 TMatrix23=0 TMatrix24=0"
moved="$moved TMatrix31=0 TMatrix32=0 TMatrix33=1 TMatrix34=0 TMatrix41=25 TMatrix42=0 TMatrix43=0 TMatrix44=1"
for m in a b c; do printf 'the model of DM-%s\n' "${m^^}" >"$dmu/vault/dm$m.model"; done
cat >"$dmu/data.txt" <<DATA
object vault VaultDir OwnerDirName=dmuvault OwnerName=dmuvault HostName=$host UsrName=$me FullPath=$dmu/vault
object loc VaultDir OwnerDirName=dmufiles OwnerName=dmufiles HostName=$host UsrName=$me FullPath=$dmu/files
object own Owner OwnerDirName=dmufiles OwnerName=dmufiles UsrName=$me
object pa Part PartNumber=DM-A Revision=A Sequence=1 CurDbName=db1
object pb Part PartNumber=DM-B Revision=A Sequence=1 CurDbName=db1
object pc Part PartNumber=DM-C Revision=A Sequence=1 CurDbName=db1
object mstb PartMstr PartNumber=DM-B
object mstc PartMstr PartNumber=DM-C
object da ProdBI DocumentName=DOC-DM-A Revision=A Sequence=1
object db ProdBI DocumentName=DOC-DM-B Revision=A Sequence=1
object dc ProdBI DocumentName=DOC-DM-C Revision=A Sequence=1
object ma x0CT4Fle owner=vault RelativePath=dma.model DataItemDesc=dma.model x0CatiaModelData=500 CurDbName=db1 $(box 200 210)
object mb x0CT4Fle owner=vault RelativePath=dmb.model DataItemDesc=dmb.model x0CatiaModelData=500 CurDbName=db1 $(box 0 10)
object mc x0CT4Fle owner=vault RelativePath=dmc.model DataItemDesc=dmc.model x0CatiaModelData=500 CurDbName=db1 $(box 0 10)
relation ItmRvPsm pb mstb
relation ItmRvPsm pc mstc
relation AssmStrc pa mstb g0InstanceName=b.1
relation AssmStrc pa mstc g0InstanceName=c.1 $moved
relation PartDoc pa da
relation PartDoc pb db
relation PartDoc pc dc
relation Attach da ma
relation Attach db mb
relation Attach dc mc
DATA
"$bin/plt" --home "$home" load "$dmu/data.txt" >"$dmu/data.ids"
echo "   (the DMU location is the vault directory dmufiles, set at the top of the configuration)"
stop_server
sed -i "1i VYD_DMU_VAULT_LOC=dmufiles" "$home/plt.cfg"
start_server
echo "-- vydDorOdaruzir -p DM-A -r A"
rc=0
"$bin/vydDorOdaruzir" -p DM-A -r A --home "$home" >"$dmu/batch.out" 2>&1 || rc=$?
sed 's/^/   /' "$dmu/batch.out"
echo "   exit status $rc"
require "vydDorOdaruzir wrote the export (exit status 0, was $rc)" test "$rc" -eq 0
echo "-- the DMU location"
ls -l "$dmu/files" | sed 's/^/   /'
echo "-- DM-A_A.dmu: number; model; part; model OBID; placement; box; part way; relation way"
sed 's/^/   /' "$dmu/files/DM-A_A.dmu"
require "the export holds a line per model occurrence" test "$(wc -l <"$dmu/files/DM-A_A.dmu")" -eq 3
for m in ma mb mc; do
  require "the export holds the model $m" grep -q "^{[0-9]*};x0CT4Fle $(awk -v l="$m" '$1 == l { print $2 }' "$dmu/data.ids");" \
    "$dmu/files/DM-A_A.dmu"
done
echo "-- DM-A_A.rpt"
sed 's/^/   /' "$dmu/files/DM-A_A.rpt"
require "the protocol names the export file" grep -q "Output-File:$dmu/files/DM-A_A.dmu\$" "$dmu/files/DM-A_A.rpt"
require "the protocol ends the export" grep -q 'End DMU-Export$' "$dmu/files/DM-A_A.rpt"

echo "== the models near the box 12..22 mm of the file DM-A_A (the user's search distance 5 mm)"
send x0DmuPrf SetPrefInSesObj OmfSesWin "@pref:x0DmuPrf:x1DmuFactor=5"
"$bin/plt" --home "$home" answer x1DmuVol "$(printf 'OKButton\nx0DmuPartNumber=DM-A_A\n%s' "$(box 12 22 | tr ' ' '\n')")" >/dev/null
send x0GeoRep x3ShowModelsOfVol
"$bin/plt" --home "$home" ui demo | grep -A1 '32Neighbour135' | tail -n 1
echo "-- the workbench tree below DM-A's new root item: parent > part and its models shown"
wb_tree | grep 'DM-' | tee "$dmu/tree.txt"
require "a root item of DM-A is placed" grep -qx '   root > DM-A' "$dmu/tree.txt"
require "DM-B's model, near the box, is shown below DM-A" grep -qx '   DM-A > DM-B dmb.model' "$dmu/tree.txt"
require "DM-C's model, near the box, is shown below DM-A" grep -qx '   DM-A > DM-C dmc.model' "$dmu/tree.txt"
require "DM-A's own model, far from the box, is not shown" not grep -q 'dma.model' "$dmu/tree.txt"

echo "== the neighbours of DM-B's model, selected in the tree (the user's search distance 20 mm)"
echo "   (the workbench emptied, the models shown below their parts, DM-B dropped alone)"
send @home:x0WkBnch x3DeleteRelCIObjectsNI >/dev/null
# A fresh switch shows no models and toggles as if it were on: twice, it is on either way.
send x0WkBnch g3ToggleShowModels >/dev/null
send x0WkBnch g3ToggleShowModels >/dev/null
pref x1TargetCATIASystem=V4:x1DropAndExpMulLevel=+ >/dev/null
send x2CWbCIt g3DropOnGenWB @home:x0WkBnch x2CWbCIt demo "$(awk '$1 == "pb" { print $2 }' "$dmu/data.ids")" >/dev/null
send x0DmuPrf SetPrefInSesObj OmfSesWin "@pref:x0DmuPrf:x1DmuFactor=20" >/dev/null
wb_tree | tee "$dmu/dropped.txt"
require "the tree shows DM-B with its model alone" test "$(cat "$dmu/dropped.txt")" = "   root > DM-B dmb.model"
rep=$(wb_model dmb.model)
require "the tree shows DM-B's model to select" test -n "$rep"
# The desktop hands over the representation the user selected, which the session's context
# (g0DwbMob in its home store) holds.
send "@home:g0DwbMob/$rep" x3ShowNeighbours
"$bin/plt" --home "$home" ui demo | grep -A1 '32Neighbour120' | tail -n 1
echo "-- the workbench tree: parent > part and its models shown, * after a marked one"
wb_tree | tee "$dmu/neighbours.txt"
require "DM-B stays below the tree's root" grep -qx '   root > DM-B dmb.model' "$dmu/neighbours.txt"
require "a root item of DM-A, the file's root part, is placed" grep -qx '   root > DM-A' "$dmu/neighbours.txt"
require "DM-B's model, the searched one, is shown below DM-A, marked" grep -qx '   DM-A > DM-B dmb.model\*' "$dmu/neighbours.txt"
require "DM-C's model, within 20 mm, is shown below DM-A" grep -qx '   DM-A > DM-C dmc.model' "$dmu/neighbours.txt"
require "DM-A's own model, far away, is not shown" not grep -q 'dma.model' "$dmu/neighbours.txt"
