# CATIA's catalogs and files in the PDM, each through an exchange file CATIA writes into its
# exchange map and reads back: CATIA saves a catalog and the catalog browser lists it; a
# file CATIA delivers for a file object is stored beside it; CATIA asks the export names
# of a reference (the site sets no naming rules here, so none are given).

echo "== CATIA saves its catalog tools.catalog; the PDM makes the catalog document"
chost=$(sed -n 's/^PLT_LOCAL_HOST=//p' "$home/plt.cfg")
cuser=$(id -un)
cdir="$work/catalogs"
mkdir -p "$cdir/exmap" "$cdir/vault" "$cdir/work"
printf 'the bolt data sheet\n' >"$cdir/exmap/bolt.pdf"
printf 'the model of the bolt\n' >"$cdir/vault/bolt.CATPart"
cat >"$work/catalogs.txt" <<DATA
object cvault VaultDir OwnerDirName=catvault OwnerName=catvault HostName=$chost UsrName=$cuser FullPath=$cdir/vault
object cwork WorkSDir OwnerDirName=catwork OwnerName=$cuser HostName=$chost UsrName=$cuser FullPath=$cdir/work
object cbolt x0CatPrt owner=cvault RelativePath=bolt.CATPart
DATA
"$bin/plt" --home "$home" load "$work/catalogs.txt" | tee "$work/catalogs.ids"
cid() { awk -v l="$1" '$1 == l { print $2 }' "$work/catalogs.ids"; }
pref x1PrdDataWorkloc=catwork
# CATIA's session works in this scene's exchange map; a saved catalog must lie in it.
send g0GenWB g3GlobVarPut g0ExchMp g0Exmap "$cdir/exmap" >/dev/null
printf 'the tools CATIA saved\n' >"$cdir/exmap/tools.catalog"
printf '@COMMAND\n{EXMAP} %s\n\n@ROOT\n{EXTERNAL_LOCATION} %s\n\n' "$cdir/exmap" "$cdir/exmap/tools.catalog" \
  >"$cdir/exmap/save.vyd"
send PdmSessn x3UpdCreCatalogFrFile "$cdir/exmap/save.vyd"
echo "-- the answer: the catalog document CATIA's catalog now belongs to"
awk '/^@/ { k = $1 } /OBID|DB_NAME|CLASSNAME|DISPLAYNAME|ACTION_SUCCESS/ { print "   " k " " $0 }' \
  "$cdir/exmap/save.vyd"
require "CATIA reads ACTION_SUCCESS 1 for its catalog" test "$(slot "$cdir/exmap/save.vyd" ROOT ACTION_SUCCESS)" = 1
require "the catalog belongs to a catalog document" test "$(slot "$cdir/exmap/save.vyd" COMMAND CLASSNAME)" = x0CatClg
require "the catalog document is stored in the home's database db1" test "$(slot "$cdir/exmap/save.vyd" COMMAND DB_NAME)" = db1
catalog=$(slot "$cdir/exmap/save.vyd" COMMAND OBID)
require "the catalog document $catalog is in the store" grep -q "^x0CatClg $catalog\$" <("$bin/plt" --home "$home" dump x0CatClg)

echo "== the catalog browser lists the catalogs"
printf '@COMMAND\n{COMMAND} GET_CATALOG_LIST_BROWSE\n\n@ROOT\n\n' >"$cdir/exmap/list.vyd"
send PdmSessn x3GetCatalogInfo "$cdir/exmap/list.vyd"
awk '/^@/ { k = $1 } /FILENAME|DB_NAME|CHANGEABLE|NEXT_ITEM|ACTION_SUCCESS/ { print "   " k " " $0 }' \
  "$cdir/exmap/list.vyd"
require "the catalog browser lists tools.catalog" grep -qx '{FILENAME} tools.catalog' "$cdir/exmap/list.vyd"

echo "== CATIA delivers bolt.pdf for the bolt's model: it is stored beside the model"
cat >"$cdir/exmap/supply.vyd" <<FILE
@COMMAND
{DATA} d
{FILENAME} bolt.pdf
{INFOFROMCAD} the data sheet

@d
{OBID} $(cid cbolt)
{CLASSNAME} x0CatPrt
{DB_NAME} db1

FILE
send PdmSessn x3StoreSupplyFile "$cdir/exmap/supply.vyd"
awk '/ACTION_SUCCESS/ { print "   " $0 }' "$cdir/exmap/supply.vyd"
require "CATIA reads ACTION_SUCCESS 1 for the supply file" test "$(slot "$cdir/exmap/supply.vyd" ROOT ACTION_SUCCESS)" = 1
require "bolt.pdf lies in the vault beside bolt.CATPart" cmp "$cdir/vault/bolt.pdf" "$cdir/exmap/bolt.pdf"
echo "   bolt.pdf lies in the vault beside bolt.CATPart"

echo "== CATIA asks the export names of the bolt (no naming rules: done, no names)"
cat >"$cdir/exmap/names.vyd" <<FILE
@COMMAND
{COMMAND} GETEXPORTREFNAMES
{EXMAP} $cdir/exmap

@ROOT
{NAMING_SCHEMA}
{CAT_PARTNUMBER} BOLT-1
{CAT_FILENAME} bolt.CATPart

FILE
send PdmSessn x3CustExportNames "$cdir/exmap/names.vyd"
awk '/^@/ { k = $1 } /RESULT|ACTION_SUCCESS/ { print "   " k " " $0 }' "$cdir/exmap/names.vyd"
result=$(sed -n 's/^{RESULT} //p' "$cdir/exmap/names.vyd")
names=$(awk -v k="@$result" '$1 == k { on = 1; next } /^@/ { on = 0 } on && NF' "$cdir/exmap/names.vyd" | wc -l)
echo "   the result object @$result holds $names names"
require "CATIA reads ACTION_SUCCESS 1 for the export names" test "$(slot "$cdir/exmap/names.vyd" ROOT ACTION_SUCCESS)" = 1
require "the answer names its result object" grep -q "^@$result\$" "$cdir/exmap/names.vyd"
require "without naming rules the result holds no names" test "$names" -eq 0
