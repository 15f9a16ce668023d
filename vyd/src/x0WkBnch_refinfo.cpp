// x0WkBnch: what the PDM knows of an object a CATIA V5 document references, for the CAD
// side's reference query: the part (or else the CATIA file) standing for it, its rights and
// attributes, and for a part the one product file, component model or process file that
// carries its data, with that file's design tables as parallel list texts (x7SetDtOutput).
// An output set that gets nothing stays a null handle: the sender decides by it.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "sysutil/sys_list.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0Shape.h"
#include "vyd/src/x0WkBnch.h"
#include "vyd/vydutil/x7Exmap.h"

using namespace g0tree;
using x0shape::traced;
using x0wb::kFailed;
using x0wb::kUnit;

extern "C" {
// put() adds to *nvsObjOutput and *nvsPrdOutput and nothing here clears them first, so the caller
// passes null handles. *nvsPrdDesTab is cleared by x7SetDtOutput, but just on the paths that look
// for design tables.
PLTstatus vydx0WkBnchx3GetRefObjectInfos(PLTconstString className, NVSET nvsObjInfos, PLTconstString sXmap,
                                         ObjectPtr WkBnchObj, NVSET* nvsObjOutput, NVSET* nvsPrdOutput,
                                         NVSET* nvsPrdDesTab, integer* mfail);
// The two sets run in parallel: file name i belongs to design table i.
PLTstatus x7SetDtOutput(SetOfObjects pDesignTables, SetOfStrings pDtFiles, NVSET* nvsPrdDesTab, integer* mfail);
}

namespace {

const char kLabel[] = "x0WkBnch:x3GetRefObjectInfos";

// True when `text` holds exactly one list element whose text is `element`.
bool readsBackAs(const std::string& text, const std::string& element) {
  sysStrListElement el{};
  // Reads the first element from offset 0; a text that the reader rejects or finds empty of
  // elements does not count.
  if (!sys_strlist_find_element(text.c_str(), 0, &el) || el.none) return false;
  // The element must also use up the text. For "{a b}" that means the three bytes of "a b" and a
  // next offset of 5; an element that ends earlier leaves next short of the size.
  return el.next == static_cast<int>(text.size()) && std::string(text, el.start, el.length) == element;
}

// One element of a brace list with the blank after it. An element that the list reader
// takes back whole in braces keeps its bytes (the common case: names, values, paths);
// one that would end the braces early (a "}" of its own) goes in quotes, and one that
// neither form carries is written with its braces, quotes, backslashes and blanks
// escaped, so that the list around it stays whole.
void appendElement(std::string& list, const std::string& e) {
  // The forms are tried from plain to escaped, and the reader itself decides, so no rule of the
  // list syntax is repeated here. The element a}b is tried as {a}b} and then as "a}b". An empty
  // element is tried as {}, which lets it keep its place in the list.
  std::string form = "{" + e + "}";
  if (!readsBackAs(form, e)) {
    form = "\"" + e + "\"";
    if (!readsBackAs(form, e)) {
      // Drops the rejected quoted form before the escaped one is built. If neither form reads
      // back, a}"b becomes a\}\"b.
      form.clear();
      for (char c : e) {
        if (c == '{' || c == '}' || c == '\\' || c == '"' || c == ' ' || c == '\t' || c == '\n' || c == '\r' ||
            c == '\v' || c == '\f')
          form += '\\';
        form += c;
      }
    }
  }
  list += form;
  // The blank also follows the last element, so A and "B C" give "{A} {B C} ".
  list += ' ';
}

// The two brace lists of a name and a value list, as long as the shorter of them.
void braceLists(SetOfStrings names, SetOfStrings values, std::string& nameText, std::string& valueText) {
  // Three names with two values give two elements in each text, so the lists always pair up.
  const int n = std::min(low_set_size(names), low_set_size(values));
  for (int i = 0; i < n; ++i) {
    const char* a = low_set_get_str(names, i);
    const char* v = low_set_get_str(values, i);
    // A null entry becomes an empty element; leaving it out would shift the later names against
    // their values.
    appendElement(nameText, a ? a : "");
    appendElement(valueText, v ? v : "");
  }
}

const char* flag(int f) { return f ? "1" : "0"; }

// A validation exit's refusal is the answer "0", not a failure.
PLTstatus allowed(PLTstatus dstat, integer* mfail, const char** value) {
  // With a failing status *value is not set, so the caller must return before using it.
  if (dstat) return dstat;
  *value = *mfail ? "0" : "1";
  *mfail = 0;
  // mfail is read first and then cleared. A refusal with mfail 1001 yields "0" and leaves mfail 0;
  // without the clearing, the callers' later tests of *mfail would end the whole answer.
  return 0;
}

// One request and the places its answer goes to: obj for the part or file itself, prd for the file
// that carries a part's data, desTab for that file's design tables. The handles and xmap are
// borrowed from the caller and not freed here.
struct Query {
  NVSET in;
  const char* xmap;
  ObjectPtr wb;
  NVSET* obj;
  NVSET* prd;
  NVSET* desTab;
  std::string partNumber, productType, fileName;
  // Tell a name that was not given, or given with a null value, from one given as an empty text.
  // The lookup gets null for the first and "" for the second.
  bool hasPartNumber = false, hasProductType = false, hasFileName = false;
};

// The attribute name serves as the trace text, so a failure shows which entry could not be set.
PLTstatus put(NVSET* set, const char* name, const char* value) {
  PLTstatus st = dlow_nvs_set(set, name, value);
  if (st) feput_trace_failed(kLabel, name);
  return st;
}

// Returns from the function it stands in, so that function must answer a PLTstatus. It looks at
// the status alone and does not touch mfail.
#define PUT(set, name, value)                      \
  do {                                             \
    if (PLTstatus s_ = put(set, name, value)) return s_; \
  } while (0)

PLTstatus putClassObidDb(NVSET* set, ObjectPtr o) {
  string cls = nullptr;
  G0_CALL(kLabel, "objGetClass", objGetClass(o, &cls));
  PUT(set, "CLASSNAME", cls);
  PUT(set, "OBID", attr(o, "OBID"));
  PUT(set, "DB_NAME", attr(o, "CurDbName"));
  return 0;
}

PLTstatus putChangeable(NVSET* set, ObjectPtr o, integer* mfail) {
  const char* changeable = nullptr;
  // The inner call runs before the body of allowed(), which gets mfail as a pointer and therefore
  // reads the value the validation has just set.
  G0_CALL(kLabel, "_x3ValidateSaveModelAtClass",
          allowed(_x3ValidateSaveModelAtClass(nullptr, 0, o, mfail), mfail, &changeable));
  PUT(set, "CHANGEABLE", changeable);
  return 0;
}

// The file's place in the exchange map: the map, its exchange-map name and its CATIA
// extension (a file without extension is named by its exchange-map name alone).
PLTstatus location(const Query& q, ObjectPtr o, std::string& path, integer* mfail) {
  // Must come before x0ExMapName is read below, as this step is the one that prepares that name on
  // the object.
  G0_STEP(kLabel, "_x3InflateExMapNameV5AtClass", _x3InflateExMapNameV5AtClass(nullptr, 0, o, mfail));
  const char* name = attr(o, "x0ExMapName");
  Str ext;
  G0_STEP(kLabel, "_x3GetCatiaFileExtAtClass", _x3GetCatiaFileExtAtClass(nullptr, 0, o, ext.out(), mfail));
  // Map and name are joined without a separator, so q.xmap has to end with its own. "M/" with name
  // "p1" and extension "CATPart" gives "M/p1.CATPart". addTable differs: it puts a separator in
  // itself.
  path = std::string(q.xmap) + (name ? name : "");
  if (ext.c() && *ext.c()) path += std::string(".") + ext.c();
  return 0;
}

// Sets both texts even when the object has no such attributes; they are then empty.
PLTstatus putStdData(NVSET* set, ObjectPtr o, integer* mfail) {
  string cls = nullptr;
  G0_CALL(kLabel, "objGetClass", objGetClass(o, &cls));
  Strs names, values;
  G0_STEP(kLabel, "_x3GetStdDataForCADExt",
          _x3GetStdDataForCADExt(cls, 0, cls, o, nullptr, nullptr, &names.p, &values.p, mfail));
  std::string a, v;
  braceLists(names.p, values.p, a, v);
  PUT(set, "STANDARD_ATTRS", a.c_str());
  PUT(set, "STANDARD_VALS", v.c_str());
  return 0;
}

// The design tables of a file, through the exit, as the design-table answer.
PLTstatus designTables(const Query& q, ObjectPtr file, ObjectPtr part, integer* mfail) {
  Objs tables;
  Strs names;
  // part may be null: a file that answers for itself and the model of a component are looked up
  // without one.
  G0_STEP(kLabel, "_x3GetDesignTablesAtClass",
          _x3GetDesignTablesAtClass(nullptr, 0, file, part, tables.out(), &names.p, mfail));
  G0_STEP(kLabel, "x7SetDtOutput", x7SetDtOutput(tables.p, names.p, q.desTab, mfail));
  return 0;
}

// Answers for a CATIA file when no part was found. The result goes to q.obj, and q.prd is not
// touched.
PLTstatus answerFile(const Query& q, ObjectPtr file, integer* mfail) {
  NVSET* out = q.obj;
  G0_STEP(kLabel, "_InflateAllDynamicAttrsAtClass", _InflateAllDynamicAttrsAtClass(nullptr, 0, file, mfail));
  if (PLTstatus s = putClassObidDb(out, file)) return s;
  // A refusal has already become the value "0" with mfail cleared, so the status alone is tested
  // here.
  if (PLTstatus s = putChangeable(out, file, mfail)) return s;
  std::string path;
  // The helper can end with status 0 and mfail set. Testing the status alone would carry on with
  // an incomplete path.
  if (PLTstatus s = location(q, file, path, mfail); s || *mfail) return s;
  if (PLTstatus s = putStdData(out, file, mfail); s || *mfail) return s;
  string cls = nullptr;
  G0_CALL(kLabel, "objGetClass", objGetClass(file, &cls));
  Strs names, values;
  G0_STEP(kLabel, "_x3GetParamForFileV5", _x3GetParamForFileV5(cls, 0, cls, file, &names.p, &values.p, mfail));
  std::string a, v;
  braceLists(names.p, values.p, a, v);
  PUT(out, "PARAM_ATTRS", a.c_str());
  PUT(out, "PARAM_VALS", v.c_str());
  PUT(out, "EXTERNAL_LOCATION", path.c_str());
  PUT(out, "MODIFICATION_DATE_GMT", attr(file, "LastUpdate"));
  return designTables(q, file, nullptr, mfail);
}

// The product file, component model or process file that carries a part's data; a
// process file has no design tables looked up.
PLTstatus answerCarrier(const Query& q, ObjectPtr file, ObjectPtr part, bool withTables, integer* mfail) {
  // Writes to q.prd, next to what answerPart has already put in q.obj about the part.
  NVSET* out = q.prd;
  if (PLTstatus s = putClassObidDb(out, file)) return s;
  if (PLTstatus s = putChangeable(out, file, mfail)) return s;
  std::string path;
  if (PLTstatus s = location(q, file, path, mfail); s || *mfail) return s;
  PUT(out, "EXTERNAL_LOCATION", path.c_str());
  PUT(out, "MODIFICATION_DATE_GMT", attr(file, "LastUpdate"));
  return withTables ? designTables(q, file, part, mfail) : 0;
}

PLTstatus answerProcess(const Query& q, ObjectPtr part, integer* mfail) {
  Objs processes;
  G0_STEP(kLabel, "_g3GetAllProcessFilesAtClass",
          _g3GetAllProcessFilesAtClass(nullptr, 0, part, q.wb, nullptr, processes.out(), mfail));
  // Several process files are a failure, while none is a plain end with q.prd left alone. Models
  // and product files are treated otherwise: several of them give no carrier and no failure of
  // their own.
  if (processes.size() > 1) {
    feput_trace(kLabel, "More than one process file");
    *mfail = kFailed;
    return 0;
  }
  return processes.size() == 1 ? answerCarrier(q, processes.at(0), part, false, mfail) : 0;
}

bool keptModelClass(ObjectPtr model) {
  string cls = nullptr;
  // A model whose class cannot be read counts as not kept, and answerComponent then removes it.
  if (objGetClass(model, &cls) != 0 || !cls) return false;
  for (const char* kept : {"x0CatPrt", "x0CTMod", "x0CatCgr", "x0CatRep"})
    if (isUnderParent(cls, kept)) return true;
  return false;
}

PLTstatus answerComponent(const Query& q, ObjectPtr part, integer* mfail) {
  Objs models, positions;
  G0_STEP(kLabel, "_g3GetRelatedModelsAtClass",
          _g3GetRelatedModelsAtClass(nullptr, 0, part, q.wb, nullptr, models.out(), positions.out(), 0, mfail));
  // Runs from the end because a removal moves the later models down by one. With models 0, 1, 2
  // and 1 to be dropped, a forward loop would go from 1 to 2 and miss the model that has just
  // moved to 1.
  for (int i = models.size() - 1; i >= 0; --i) {
    if (keptModelClass(models.at(i))) continue;
    // Once out of the set the object is no longer held by it, so it is disposed of here. positions
    // is not shortened along with models, so its indexes no longer match after this.
    objDispose(static_cast<ObjectPtr>(low_set_remove(models.p, i)));
  }
  // Counted after the filtering: two models of which one is dropped still give an answer, two kept
  // ones give none.
  return models.size() == 1 ? answerCarrier(q, models.at(0), nullptr, true, mfail) : 0;
}

PLTstatus answerProduct(const Query& q, ObjectPtr part, integer* mfail) {
  Objs products;
  PLTstatus dstat = _g3GetAllProductFilesAtClass(nullptr, 0, part, q.wb, products.out(), mfail);
  // Only one product file answers; with none or several the lookup's outcome is the
  // method's. A lookup that failed answers nothing, even with one file.
  if (products.size() != 1 || dstat || *mfail) {
    if (dstat) feput_trace_failed(kLabel, "_g3GetAllProductFilesAtClass");
    // Handles three cases at once. A failing status is returned, an mfail set by the lookup stays
    // set with status 0, and a wrong count without failure ends quietly with q.prd untouched.
    return dstat;
  }
  return answerCarrier(q, products.at(0), part, true, mfail);
}

// Describes the part in q.obj and then picks at most one way to its carrier. The entries are set
// one after the other, so a failure in a later step leaves the earlier ones in the set.
PLTstatus answerPart(const Query& q, ObjectPtr part, integer* mfail) {
  NVSET* out = q.obj;
  G0_STEP(kLabel, "_InflateAllDynamicAttrsAtClass", _InflateAllDynamicAttrsAtClass(nullptr, 0, part, mfail));
  string cls = nullptr;
  G0_CALL(kLabel, "objGetClass", objGetClass(part, &cls));
  PUT(out, "OBID", attr(part, "OBID"));
  PUT(out, "DB_NAME", attr(part, "CurDbName"));
  PUT(out, "CLASSNAME", cls);
  const char* changeable = nullptr;
  // A refusal here and in the next validation is a value of the answer, so the reading goes on
  // after it.
  G0_CALL(kLabel, "_x3ValidateSavePartAtClass",
          allowed(_x3ValidateSavePartAtClass(nullptr, 0, part, mfail), mfail, &changeable));
  PUT(out, "CHANGEABLE", changeable);
  const char* prdRel = nullptr;
  G0_CALL(kLabel, "_x3ValidatePrdRelCreateAtClass",
          allowed(_x3ValidatePrdRelCreateAtClass(nullptr, 0, part, mfail), mfail, &prdRel));
  PUT(out, "CREATE_PRD_REL", prdRel);
  // Takes the part number of the request, not an attribute of the part found.
  PUT(out, "DESCRIPTION", q.partNumber.c_str());
  int isStd = 0;
  G0_STEP(kLabel, "_x3IsStandardPartAtClass",
          _x3IsStandardPartAtClass(nullptr, 0, part, attr(part, "OBID"), &isStd, mfail));
  PUT(out, "IS_STD_PART", flag(isStd));
  if (PLTstatus s = putStdData(out, part, mfail); s || *mfail) return s;
  int embedded = 0;
  G0_STEP(kLabel, "_x3UseEmbeddedProductAtClass",
          _x3UseEmbeddedProductAtClass(nullptr, 0, part, nullptr, &embedded, mfail));
  PUT(out, "USE_EMBEDDED_PRODUCT", flag(embedded));
  int component = 0;
  G0_STEP(kLabel, "_x3IsComponentAtClass", _x3IsComponentAtClass(nullptr, 0, part, &component, mfail));
  PUT(out, "ISCOMPONENT", flag(component));

  // The order decides. The product type of the request comes first, so "CATProcess" leads to the
  // process files even for a part that is embedded or a component.
  if (q.productType == "CATProcess") return answerProcess(q, part, mfail);
  // An embedded product has no carrier of its own in the answer. This also holds for a part that
  // is a component, since that test comes after.
  if (embedded) return 0;
  if (component) return answerComponent(q, part, mfail);
  return answerProduct(q, part, mfail);
}

#undef PUT

// The three names the lookup needs; a name given twice counts with its last value.
PLTstatus readInput(Query& q) {
  // Pairs a name with the text and the flag it fills; a further input needs a row here and two
  // members in Query.
  const std::pair<const char*, std::pair<std::string*, bool*>> wanted[] = {
      {"PARTNUMBER", {&q.partNumber, &q.hasPartNumber}},
      {"PRODUCT_TYPE", {&q.productType, &q.hasProductType}},
      {"FILE_NAME", {&q.fileName, &q.hasFileName}},
  };
  for (int i = 0; i < dlow_nvs_size(q.in); ++i) {
    string name = nullptr, value = nullptr;
    G0_CALL(kLabel, "dlow_nvs_get_byi", dlow_nvs_get_byi(q.in, i, &name, &value));
    for (const auto& [key, slot] : wanted) {
      // Names outside the table are skipped here, but q.in still goes to the lookup as a whole.
      if (!name || std::string(name) != key) continue;
      *slot.first = value ? value : "";
      *slot.second = value != nullptr;
    }
  }
  return 0;
}

PLTstatus refObjectInfos(Query& q, integer* mfail) {
  MetaPtr schema = nullptr;
  G0_CALL(kLabel, "oiMetaGetDefaultMeta", oiMetaGetDefaultMeta(&schema));
  if (PLTstatus s = readInput(q)) return s;
  // These point into the strings of q, which must not change while the lookups use them.
  const char* pn = q.hasPartNumber ? q.partNumber.c_str() : nullptr;
  const char* type = q.hasProductType ? q.productType.c_str() : nullptr;
  const char* file = q.hasFileName ? q.fileName.c_str() : nullptr;
  Obj found;
  G0_STEP(kLabel, "_x3GetObjectForCatiaAtt Part",
          _x3GetObjectForCatiaAtt("Part", 0, "Part", pn, type, file, q.in, found.out(), mfail));
  // A part takes precedence: the CATIA files are searched just when no part was found.
  if (found.p) return answerPart(q, found.p, mfail);
  G0_STEP(kLabel, "_x3GetObjectForCatiaAtt x0CTFile",
          _x3GetObjectForCatiaAtt("x0CTFile", 0, "x0CTFile", pn, type, file, q.in, found.out(), mfail));
  if (!found.p) {
    feput_trace(kLabel, "No part and no CATIA file stands for the object");
    // Not a failure: status and mfail stay 0, and the untouched output handles show that nothing
    // was found.
    return 0;
  }
  return answerFile(q, found.p, mfail);
}

// ---- x7SetDtOutput ----------------------------------------------------------------

const char kDtLabel[] = "x7SetDtOutput";

// The nine lists of the design-table answer, in the order they are set.
enum DtList { kFileName, kLocation, kId, kDescription, kDate, kDbName, kChangeable, kClassName, kDt, kDtLists };
// Indexed by DtList, so the order must follow the enum. A new list needs its enumerator before
// kDtLists and its name at the same place here.
const char* const kDtNames[kDtLists] = {"FILENAME", "EXTERNAL_LOCATION",     "ID",
                                        "DESCRIPTION", "MODIFICATION_DATE_GMT", "DB_NAME",
                                        "CHANGEABLE",  "CLASSNAME",             "DT"};

// Owns the nine lists, so setDtOutput can return after a failed table without destroying them by
// hand.
struct DtLists {
  SetOfStrings list[kDtLists] = {};
  DtLists() {
    for (SetOfStrings& l : list) l = low_set_create_str(4);
  }
  // A copy would destroy the same nine sets a second time.
  DtLists(const DtLists&) = delete;
  DtLists& operator=(const DtLists&) = delete;
  ~DtLists() {
    for (SetOfStrings& l : list) low_set_destroy(&l);
  }
};

// Appends a required attribute of the design table; none is the failure 1001.
bool appendAttr(SetOfStrings list, const char* value, integer* mfail) {
  // An empty text is accepted as a value; a missing one is not, because skipping it would put this
  // list out of step with the others.
  if (!value) {
    *mfail = kFailed;
    return false;
  }
  low_set_add_str(list, value);
  return true;
}

// Appends one entry to each of the nine lists, so that position i means the same table in all of
// them. After a failure some lists may already be one longer, and the caller must drop them.
PLTstatus addTable(DtLists& l, ObjectPtr table, const char* dtFile, const std::string& xmap, char sep,
                   integer* mfail) {
  string cls = nullptr;
  G0_CALL(kDtLabel, "objGetClass", objGetClass(table, &cls));
  Str suffix;
  G0_CALL(kDtLabel, "g7fepGetConstant FileNameSuffixC", getConstant(cls, "FileNameSuffixC", suffix));
  G0_STEP(kDtLabel, "_x3InflateExMapNameAtClass", _x3InflateExMapNameAtClass(nullptr, 0, table, mfail));
  const char* name = attr(table, "x0ExMapName");
  // Tested before the first append, so a table without a name leaves the lists as they were.
  if (!name || !*name) {
    feput_trace(kDtLabel, "A design table has no exchange-map name");
    *mfail = kFailed;
    return 0;
  }
  low_set_add_str(l.list[kDt], dtFile ? dtFile : "");
  // The separator is put in here, so the map comes without one at its end: "M" with '/', name "t1"
  // and suffix "xls" gives "M/t1.xls".
  std::string path = xmap + sep + name;
  if (suffix.c() && *suffix.c()) path += std::string(".") + suffix.c();
  low_set_add_str(l.list[kFileName], path.c_str());
  low_set_add_str(l.list[kLocation], path.c_str());
  const char* desc = attr(table, "x0DescInCatia");
  // An empty x0DescInCatia still counts; the second attribute is used when the first is null. If
  // both are null, the loop below ends with failure 1001.
  if (!desc) desc = attr(table, "DataItemDesc");
  const std::pair<DtList, const char*> attrs[] = {{kDate, attr(table, "LastUpdate")},
                                                  {kId, attr(table, "OBID")},
                                                  {kDescription, desc},
                                                  {kDbName, attr(table, "CurDbName")},
                                                  {kClassName, attr(table, "Class")}};
  for (const auto& [list, value] : attrs) {
    if (!appendAttr(l.list[list], value, mfail)) {
      feput_trace(kDtLabel, "A design table lacks an attribute of the answer");
      return 0;
    }
  }
  // A variable of its own keeps a refusal out of *mfail, where it would end the answer for the
  // remaining tables too.
  integer refused = 0;
  G0_CALL(kDtLabel, "_x3ValidateSaveModelAtClass", _x3ValidateSaveModelAtClass(nullptr, 0, table, &refused));
  low_set_add_str(l.list[kChangeable], refused ? "0" : "1");
  return 0;
}

PLTstatus setDtOutput(SetOfObjects tables, SetOfStrings files, NVSET* out, integer* mfail) {
  const int n = low_set_size(tables);
  // Comes before the comparison of the counts, so two tables with no file names end quietly with
  // *out null, whereas two tables with one file name are a failure.
  if (n == 0 || low_set_size(files) == 0) return 0;
  if (n != low_set_size(files)) {
    feput_trace(kDtLabel, "Design tables and file names differ in count");
    *mfail = kFailed;
    return 0;
  }
  DtLists l;
  Str xmap;
  G0_STEP(kDtLabel, "x7ReadExchngMapInCom", x7ReadExchngMapInCom(xmap.out(), mfail));
  const std::string map = xmap.c() ? xmap.c() : "";
  // Follows the style of the map: a '/' anywhere in it selects '/'. Otherwise, also for an empty
  // map, the backslash is used.
  const char sep = map.find('/') != std::string::npos ? '/' : '\\';
  for (int i = 0; i < n; ++i) {
    G0_STEP(kDtLabel, "design table",
            addTable(l, static_cast<ObjectPtr>(low_set_get(tables, i)), low_set_get_str(files, i), map, sep, mfail));
  }
  // Built aside, so that a failure leaves no answer half made.
  NVSET answer = nullptr;
  PLTstatus dstat = 0;
  // Stops at the first failing list. The handle starts as null and is filled by dlow_nvs_set.
  for (int k = 0; dstat == 0 && k < kDtLists; ++k) {
    string text = nullptr;
    dstat = nlsConvertSetToString(l.list[k], &text);
    if (dstat == 0) dstat = dlow_nvs_set(&answer, kDtNames[k], text ? text : "Null");
    // Freed in each round, also when the conversion or the setting failed, since the loop test
    // comes after it.
    nlsStrFree(text);
  }
  if (dstat) {
    feput_trace_failed(kDtLabel, "the design-table answer");
    // Removes the lists already set, so *out keeps the null it was given by x7SetDtOutput.
    dlow_nvs_destroy(&answer);
    return dstat;
  }
  *out = answer;
  return 0;
}

}  // namespace

extern "C" PLTstatus x7SetDtOutput(SetOfObjects pDesignTables, SetOfStrings pDtFiles, NVSET* nvsPrdDesTab,
                                   integer* mfail) {
  // The two input sets are not among the required arguments. The outputs are written after this
  // check, as their pointers could be null before it.
  PLTstatus args =
      Args(kDtLabel, kUnit).need(nvsPrdDesTab, "nvsPrdDesTab").need(mfail, "mfail").result();
  if (args) return args;
  *nvsPrdDesTab = nullptr;
  *mfail = 0;
  return setDtOutput(pDesignTables, pDtFiles, nvsPrdDesTab, mfail);
}

extern "C" PLTstatus vydx0WkBnchx3GetRefObjectInfos(PLTconstString className, NVSET nvsObjInfos, PLTconstString sXmap,
                                                    ObjectPtr WkBnchObj, NVSET* nvsObjOutput, NVSET* nvsPrdOutput,
                                                    NVSET* nvsPrdDesTab, integer* mfail) {
  static const char func[] = "vydx0WkBnchx3GetRefObjectInfos";
  PLTstatus args = Args(func, kUnit)
                       .need(className, "className")
                       .need(nvsObjInfos, "nvsObjInfos")
                       .need(sXmap, "sXmap")
                       .need(WkBnchObj, "WkBnchObj")
                       .need(nvsObjOutput, "nvsObjOutput")
                       .need(nvsPrdOutput, "nvsPrdOutput")
                       .need(nvsPrdDesTab, "nvsPrdDesTab")
                       .need(mfail, "mfail")
                       .result();
  return traced(kLabel, args, mfail, [&] {
    // The values follow the member order of Query, so a reordering there must be repeated here.
    // The three texts start empty and the flags false. q lives until the query is done, which
    // keeps the pointers taken from its strings valid.
    Query q{nvsObjInfos, sXmap, WkBnchObj, nvsObjOutput, nvsPrdOutput, nvsPrdDesTab, {}, {}, {}};
    return refObjectInfos(q, mfail);
  });
}

METHOD_ENTRY(vydx0WkBnchx3GetRefObjectInfos)
