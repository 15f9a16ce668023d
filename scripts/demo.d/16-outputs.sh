# The structure for programs outside CATIA: a client asks the XML structure description of
# the part PN-A (its used parts two levels down), which xmllint reads as well-formed XML;
# the workbench is written as DELMIA Envision's import file, its models copied into
# Envision's export folder (the site's folders, set at the top of the configuration).

echo "== the XML structure description of PN-A, two levels"
out="$work/outputs"
mkdir -p "$out/envision/in" "$out/envision/out"
send "@$(aid pa)" x3ExpandSetBased 2 1 >"$out/expand.txt"
# The send prints the description's lines as one list, "xmlFile: [line, line, ...]".
sed -n 's/^xmlFile: \[\(.*\)\]$/\1/p' "$out/expand.txt" | sed 's/, </\n</g' >"$out/structure.xml"
sed 's/^/   /' "$out/structure.xml" | head -n 20
require "the structure description is well-formed XML" xmllint --noout "$out/structure.xml"
for text in PN-A PN-C c.1; do require "the structure description holds $text" grep -q "$text" "$out/structure.xml"; done
require "the structure description holds nothing of PN-B, which PN-A does not use" not grep -q PN-B "$out/structure.xml"
echo "   xmllint: well-formed"

echo "== the workbench as DELMIA Envision's import file"
stop_server
sed -i "1i ENVISIONIMPORT=$out/envision/in\nENVISIONEXPORT=$out/envision/out\nENVISIONFILENAME=plant.txt" "$home/plt.cfg"
start_server
send x0WkBnch x3WriteToEnvision
echo "-- the import file's parts, and the export folder"
awk '/^{DESCRIPTION}/ { print "   " $2 }' "$out/envision/in/plant.txt"
ls -l "$out/envision/out" | sed 's/^/   /'
for name in PN-A PN-B PN-C; do
  require "Envision's import file holds $name" grep -qx "{DESCRIPTION} $name" "$out/envision/in/plant.txt"
done
for m in a b; do
  require "Envision's export folder holds the vault's $m.model" cmp "$out/envision/out/$m.model" "$vault/$m.model"
done
