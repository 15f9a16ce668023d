// x0WkBnch: a component made from one CATIA V5 file of a save (x3CreateComponent), the hook
// that may set flags on the part before it is made (x3SetComponentFlags), and an assembly
// made from a saved CATProduct (x3CreateAssyCATProd). Each is made in one database frame;
// when a step fails, the frame is cleared and the file copied into the vault is removed
// with it, so the save leaves nothing half made behind.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/feputil/g7shown.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0WkBnch.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"

extern "C" {
PLTstatus vydx0WkBnchx3CreateComponent(PLTconstString ClassName, NVSET InSlots, NVSET* pOutSlots,
                                       ObjectPtr* pNewCmponentObj, ObjectPtr* pNewModelObj, SetOfStrings* vStats,
                                       int* updateOk, integer* mfail);
PLTstatus vydx0WkBnchx3CreateAssyCATProd(PLTconstString ClassName, NVSET InSlots, NVSET prodModelInfos,
                                         NVSET* pOutSlots1, NVSET* pOutSlots2, ObjectPtr* pNewAssemblyObj,
                                         ObjectPtr* newProdObj, SetOfStrings* vStats, integer* mfail);
PLTstatus vydx0WkBnchx3SetComponentFlags(PLTconstString ClassName, NVSET* attributeSet, integer* mfail);
}

namespace {

using namespace g0tree;
using namespace x0wb;

const char kLabel[] = "x0WkBnch:x3CreateComponent";
const char kAssy[] = "x0WkBnch:x3CreateAssyCATProd";
// Label for the helpers that both creations use, which are not told which of the two is running.
const char kShared[] = "x0WkBnch:create from CATIA";

// What the in-slots say about the file and its part.
struct Slots {
  Str path;  // the server-side name of the file in the exchange map
  std::string partNumber, nomenclature, modelInfo, className, props, displays, vals;
  // The flags tell a slot that came with an empty value from one that did not come at all; the
  // strings alone look the same in both cases.
  bool hasPartNumber = false, hasNomenclature = false, hasModelInfo = false, hasClassName = false;
  bool hasProps = false, hasDisplays = false, hasVals = false;
};

// What the creation holds while it runs, for its one clean-up point.
struct Run {
  // Attributes for the new part, gathered from the in-slots and open to change by the
  // x3SetComponentFlags hook. Owned here and freed by the destructor, so no return path has to
  // free them.
  NVSET attrs = nullptr;
  Obj wb, doc;
  // Number that _BeginDbFrame hands out; ending or clearing the frame needs the same one.
  integer frame = 0;
  // True from a successful begin until the frame is ended or cleared. The roll-back and both entry
  // points decide by it whether there is anything to undo.
  bool begun = false;
  int steps = 0;  // message lines of completed steps
  g7shown::Since shown;  // texts shown since the creation began, then since its last line
  std::string file;      // the file's name, for the line that says the creation was undone
  ~Run() { dlow_nvs_destroy(&attrs); }
};

bool is(const char* a, const char* b) { return same(a, b); }

// A null value is kept as an empty string and still counts as given.
void keep(const char* value, std::string& into, bool& has) {
  into = value ? value : "";
  has = true;
}

// Sorts the in-slots in one pass, in whatever order they come. The four CATIA texts go straight
// into attrs under their own names, the other known ones into Slots for later use, and unknown
// names are skipped. When a name comes twice, the later value replaces the earlier one.
PLTstatus readSlots(NVSET in, Slots& s, NVSET* attrs, integer* mfail) {
  const int n = dlow_nvs_size(in);
  for (int i = 0; i < n; ++i) {
    string name = nullptr, value = nullptr;
    G0_CALL(kLabel, "dlow_nvs_get_byi", dlow_nvs_get_byi(in, i, &name, &value));
    if (is(name, "PATH")) {
      // Lets go of the text of an earlier PATH slot before out() offers the same holder to be
      // filled again.
      s.path.reset();
      G0_STEP(kLabel, "x7GetSvrExchgFileName", x7GetSvrExchgFileName(value, s.path.out(), mfail));
    } else if (is(name, "PARTNUMBER"))
      keep(value, s.partNumber, s.hasPartNumber);
    else if (is(name, "NOMENCLATURE"))
      keep(value, s.nomenclature, s.hasNomenclature);
    else if (is(name, "MODEL_INFO"))
      keep(value, s.modelInfo, s.hasModelInfo);
    else if (is(name, "CLASSNAME"))
      keep(value, s.className, s.hasClassName);
    else if (is(name, "USER_DEF_PROPS"))
      keep(value, s.props, s.hasProps);
    else if (is(name, "USER_DEF_DISPLAYS"))
      keep(value, s.displays, s.hasDisplays);
    else if (is(name, "USER_DEF_VALS"))
      keep(value, s.vals, s.hasVals);
    else if (is(name, "CATIANomenclature") || is(name, "CATIARevision") || is(name, "CATIADefinition") ||
             is(name, "CATIADescription"))
      G0_CALL(kLabel, "dlow_nvs_set", dlow_nvs_set(attrs, name, value));
  }
  return 0;
}

// Copies the given slots into the part's attributes, by the flag and not by the text. A PARTNUMBER
// slot with an empty value sets PartNumber to an empty string, while an absent slot leaves
// PartNumber out of the set altogether.
PLTstatus addAttrs(const Slots& s, NVSET* attrs) {
  const struct {
    bool has;
    const char* name;
    const std::string& value;
  } added[] = {{s.hasPartNumber, "PartNumber", s.partNumber},
               {s.hasNomenclature, "Nomenclature", s.nomenclature},
               {s.hasProps, "USER_DEF_PROPS", s.props},
               {s.hasDisplays, "USER_DEF_DISPLAYS", s.displays},
               {s.hasVals, "USER_DEF_VALS", s.vals}};
  for (const auto& a : added)
    if (a.has) G0_CALL(kLabel, "dlow_nvs_set", dlow_nvs_set(attrs, a.name, a.value.c_str()));
  return 0;
}

// The component-data constant a CATIA file class maps to; null for a class outside the
// table (the design tables among them, whose data class is not settled).
const char* dataConstant(const std::string& cls) {
  if (cls == "x0CatPrt") return "x4CmpDataClassC";
  if (cls == "x0CTMod") return "x4CmpDataModClassC";
  if (cls == "x0CatCgr") return "x4CmpDataCgrClassC";
  if (cls == "x0CatRep") return "x4CmpDataRepClassC";
  return nullptr;
}

// Refused before anything is made: without a file or a class there is no component data to
// make, and the part would stay without it.
bool refusedUpFront(const Slots& s) { return !s.path.c() || !s.hasClassName || !dataConstant(s.className); }

// The text the platform showed last, as one more completed step's line: only when the
// step showed one, so that no earlier text is repeated.
PLTstatus appendLastText(SetOfStrings* vStats, Run& r) {
  G0_CALL(kShared, "uiGetLastText", r.shown.append(vStats));
  // Counted even when the step showed no text, so the number reported after a roll-back is one of
  // steps and not of lines added to vStats.
  ++r.steps;
  return 0;
}

// Looks the text up by its id, with params filling its placeholders, and adds it trimmed to
// vStats. An id that yields no text adds no line and is not a failure.
PLTstatus appendCatalogueText(SetOfStrings* vStats, const char* id, NVSET params) {
  Str text;
  G0_CALL(kShared, "nlsGetText", nlsGetText(id, params, text.out()));
  if (text.c()) low_set_add_str(*vStats, low_trimwr(text.p));
  return 0;
}

// The part number names a file of the vault: it must stay one file there (mfail 1001).
bool plainPartNumber(const char* partNumber, integer* mfail) {
  if (x7IsPlainFileName(partNumber)) return true;
  feput_trace(kShared, "part number is no plain file name [%s]", partNumber ? partNumber : "<null>");
  *mfail = kFailed;
  // The failure travels in mfail; callers answer false with status 0 so that it is not taken for a
  // platform error.
  return false;
}

// The component-data class and the new file's name for the file and the part number.
PLTstatus dataClassAndName(const Slots& s, const char* wbClass, const char* partNumber, Str& dataClass,
                           std::string& fileName, integer* mfail) {
  // dataConstant cannot be null here: refusedUpFront has already turned away classes outside its
  // table.
  G0_CALL(kLabel, "g7fepGetConstant", getConstant(wbClass, dataConstant(s.className), dataClass));
  std::string ext;
  // An x0CatRep differs twice: _x3GetClassForCatRep may name another data class, and the extension
  // is taken from the incoming file. For the other classes the extension is the FileNameSuffixC of
  // the data class.
  if (s.className == "x0CatRep") {
    Str exitClass;
    G0_STEP(kLabel, "_x3GetClassForCatRep",
            _x3GetClassForCatRep(kWkBnch, 0, kWkBnch, dataClass.c(), s.path.c(), partNumber, exitClass.out(), mfail));
    if (exitClass.c() && *exitClass.c()) {
      // Moves the text from one holder to the other. Clearing exitClass.p afterwards keeps both
      // from freeing the same memory. An empty answer leaves the class from the constant in force.
      dataClass.reset(exitClass.p);
      exitClass.p = nullptr;
    }
    Str name, extension;
    G0_CALL(kLabel, "sysSplitNameExt", sysSplitNameExt(s.path.c(), name.out(), extension.out()));
    if (extension.c()) ext = extension.c();
  } else {
    Str suffix;
    G0_CALL(kLabel, "g7fepGetConstant FileNameSuffixC", getConstant(dataClass.c(), "FileNameSuffixC", suffix));
    if (suffix.c()) ext = suffix.c();
  }
  // Checked before the name is put together; on refusal fileName stays empty and mfail carries the
  // failure.
  if (!plainPartNumber(partNumber, mfail)) return 0;
  // With part number P100 and suffix CATPart the name is P100.CATPart; without a suffix it is
  // plain P100, with no trailing dot.
  fileName = ext.empty() ? std::string(partNumber) : std::string(partNumber) + "." + ext;
  return 0;
}

// A null value is written as an empty string, so the slot is present in the answer even when the
// object lacks the attribute.
PLTstatus putSlot(NVSET* out, const char* name, const char* value) {
  G0_CALL(kShared, "dlow_nvs_set", dlow_nvs_set(out, name, value ? value : ""));
  return 0;
}

// Describes the new pair to the CAD side in one set: the CMPONENT names, PARTNUMBER and
// NOMENCLATURE come from the part, while plain OBID, DB_NAME and CLASSNAME belong to the file's
// data object.
PLTstatus fillOutSlots(ObjectPtr part, ObjectPtr data, NVSET* out, integer* mfail) {
  G0_CALL(kLabel, "putSlot", putSlot(out, "PARTNUMBER", attr(part, "PartNumber")));
  G0_CALL(kLabel, "putSlot", putSlot(out, "NOMENCLATURE", attr(part, "Nomenclature")));
  G0_CALL(kLabel, "putSlot", putSlot(out, "CMPONENTOBID", attr(part, "OBID")));
  G0_CALL(kLabel, "putSlot", putSlot(out, "CMPONENT_DB_NAME", attr(part, "CurDbName")));
  G0_CALL(kLabel, "putSlot", putSlot(out, "ISCOMPONENT", "1"));
  G0_CALL(kLabel, "putSlot", putSlot(out, "CMPONENTCLASSNAME", attr(part, "Class")));
  G0_CALL(kLabel, "putSlot", putSlot(out, "CMPONENTCHANGEABLE", "1"));
  // Has to come before RELATIVE_PATH is written, which reads x0ExMapName from the same object.
  G0_STEP(kLabel, "_x3InflateExMapNameV5AtClass", _x3InflateExMapNameV5AtClass(nullptr, 0, data, mfail));
  G0_CALL(kLabel, "putSlot", putSlot(out, "OBID", attr(data, "OBID")));
  G0_CALL(kLabel, "putSlot", putSlot(out, "DB_NAME", attr(data, "CurDbName")));
  G0_CALL(kLabel, "putSlot", putSlot(out, "RELATIVE_PATH", attr(data, "x0ExMapName")));
  string user = nullptr, host = nullptr;  // both the platform's
  G0_CALL(kLabel, "smGetSessionUsrName", smGetSessionUsrName(&user));
  G0_STEP(kLabel, "x7GetExmapHost", x7GetExmapHost(&host, mfail));
  const char* working = attr(data, "WorkingRelativePath");
  // The location is the part of WorkingRelativePath that x7GetPathTail leaves for this host and
  // user. Without that attribute the slot is written empty.
  G0_CALL(kLabel, "putSlot", putSlot(out, "EXTERNAL_LOCATION", working ? x7GetPathTail(host, user, working) : nullptr));
  G0_CALL(kLabel, "putSlot", putSlot(out, "CLASSNAME", attr(data, "Class")));
  G0_CALL(kLabel, "putSlot", putSlot(out, "CHANGEABLE", "1"));
  return 0;
}

// Part, component data, document and their relations, inside the outer frame.
PLTstatus createInFrame(NVSET InSlots, const Slots& s, Run& r, NVSET* pOutSlots, ObjectPtr* part, ObjectPtr* data,
                        SetOfStrings* vStats, int* updateOk, integer* mfail) {
  G0_STEP(kLabel, "_BeginDbFrame", _BeginDbFrame("WorkItem", 0, "WorkItem", &r.frame, mfail));
  // Set after the begin has succeeded, so a begin that fails leaves no frame for the roll-back to
  // clear.
  r.begun = true;
  string interactive = nullptr;  // the configuration's
  G0_CALL(kLabel, "cfgGetValue", cfgGetValue("VYD_CREATE_DOC_INTERACTIVE", &interactive));
  // An unset value gives 0, the same as one that does not match ON.
  const int dialog = same(interactive, "ON") ? 1 : 0;
  Str partClass;
  G0_CALL(kLabel, "g7fepGetConstant x4CmponentClassC", getConstant(kWkBnch, "x4CmponentClassC", partClass));
  // The part comes first because its number names both the file in the vault and the document made
  // further down.
  G0_STEP(kLabel, "_x3CreatePartExt",
          _x3CreatePartExt(kWkBnch, 0, kWkBnch, partClass.c(), part, r.attrs, nullptr, dialog, vStats, mfail));
  G0_CALL(kLabel, "appendLastText", appendLastText(vStats, r));
  // Read from the part that was made and not from the in-slot, which may be absent or differ from
  // what the creation settled on.
  const char* partNumber = attr(*part, "PartNumber");
  const char* wbClass = attr(r.wb.p, "Class");
  Str dataClass;
  std::string fileName;
  G0_STEP(kLabel, "dataClassAndName", dataClassAndName(s, wbClass, partNumber, dataClass, fileName, mfail));
  G0_STEP(kLabel, "_x3CreateCmpData",
          _x3CreateCmpData(dataClass.c(), 0, dataClass.c(), s.path.c(), fileName.c_str(), data, mfail));
  G0_CALL(kLabel, "appendLastText", appendLastText(vStats, r));
  // The dependency update gets a failure flag of its own. If it reports a failure, the user is
  // shown a text and the creation goes on; mfail stays untouched, so the frame is not rolled back
  // for it. A failing status still ends the creation.
  integer depFail = 0;
  G0_CALL(kLabel, "_x3UpdateDepV5AtClass",
          _x3UpdateDepV5AtClass(nullptr, 0, *data, InSlots, vStats, updateOk, &depFail));
  if (depFail) G0_CALL(kLabel, "uiShowText", uiShowText("87x0CTFile020", nullptr, 0, depFail, kUnit, kLabel, __LINE__));
  if (s.hasModelInfo)
    G0_STEP(kLabel, "_x3SetModelInfoDataAtClass",
            _x3SetModelInfoDataAtClass(nullptr, 0, *data, s.modelInfo.c_str(), vStats, updateOk, mfail));
  G0_STEP(kLabel, "_x3SetCatiaFileExtAtClass", _x3SetCatiaFileExtAtClass(nullptr, 0, *data, s.path.c(), mfail));
  // Placed after the model info and the file extension have been set on the data object, so that
  // one update covers both.
  G0_STEP(kLabel, "updateInFrame", updateInFrame(kLabel, attr(*data, "Class"), *data, mfail));
  Str docClass;
  G0_CALL(kLabel, "g7fepGetConstant x4CmpDocClassC", getConstant(wbClass, "x4CmpDocClassC", docClass));
  G0_STEP(kLabel, "_x3CreateCmpDoc",
          _x3CreateCmpDoc(docClass.c(), 0, docClass.c(), partNumber, *part, r.doc.out(), mfail));
  G0_CALL(kLabel, "appendLastText", appendLastText(vStats, r));
  // A document creation that reports success but hands out no object is turned into a failure
  // here, before the null pointer can reach the relations below.
  if (!r.doc.p) {
    *mfail = kFailed;
    return 0;
  }
  // All three objects are refreshed before they are related to one another.
  for (ObjectPtr o : {*part, r.doc.p, *data})
    G0_STEP(kLabel, "_RefreshDbObjectAtClass", _RefreshDbObjectAtClass(nullptr, 0, o, mfail));
  // The relations form a chain: the part holds the document and the document holds the data. The
  // part and its data are not linked directly here.
  G0_STEP(kLabel, "_x3AddCmpDocAtClass", _x3AddCmpDocAtClass(nullptr, 0, *part, r.doc.p, mfail));
  G0_CALL(kLabel, "appendLastText", appendLastText(vStats, r));
  G0_STEP(kLabel, "_x3AddCmpDataAtClass", _x3AddCmpDataAtClass(nullptr, 0, r.doc.p, *data, mfail));
  G0_CALL(kLabel, "appendLastText", appendLastText(vStats, r));
  // Filled while the frame is still open, so a failure in describing the result also undoes the
  // creation.
  G0_STEP(kLabel, "fillOutSlots", fillOutSlots(*part, *data, pOutSlots, mfail));
  G0_STEP(kLabel, "_EndDbFrame", _EndDbFrame("WorkItem", 0, "WorkItem", r.frame, mfail));
  // Reached after a successful end. If ending the frame fails, begun stays true and the roll-back
  // clears it.
  r.begun = false;
  return 0;
}

// Does the work that needs no database frame: reading the slots, refusing unusable input, fetching
// the workbench and completing the attributes. A failure in this stretch has no frame to clear,
// and the roll-back then adds just its general text.
PLTstatus createSteps(PLTconstString ClassName, NVSET InSlots, Run& r, NVSET* pOutSlots, ObjectPtr* part,
                      ObjectPtr* data, SetOfStrings* vStats, int* updateOk, integer* mfail) {
  Slots s;
  G0_STEP(kLabel, "readSlots", readSlots(InSlots, s, &r.attrs, mfail));
  // With neither host nor user given, the path tail serves as the bare file name for the
  // roll-back's line.
  r.file = s.path.c() ? x7GetPathTail(nullptr, nullptr, s.path.c()) : "";
  if (refusedUpFront(s)) {
    feput_trace(kLabel, "no file or no known class [%s]", s.className.c_str());
    *mfail = kFailed;
    return 0;
  }
  G0_STEP(kLabel, "_g3GlobPtrGet", _g3GlobPtrGet(kWkBnch, 0, kWkBnch, kWkBnch, r.wb.out(), mfail));
  if (!r.wb.p) {
    *mfail = kFailed;
    return 0;
  }
  // The attributes are complete before the hook runs, so the hook sees the slot values and has the
  // last word on what the part is made from.
  G0_CALL(kLabel, "addAttrs", addAttrs(s, &r.attrs));
  G0_STEP(kLabel, "_x3SetComponentFlags", _x3SetComponentFlags(ClassName, 0, ClassName, &r.attrs, mfail));
  return createInFrame(InSlots, s, r, pOutSlots, part, data, vStats, updateOk, mfail);
}

// Undoes what the frame holds and the file copied for it. Its own calls fail apart, so the
// caller's failure stays the one that started it.
PLTstatus rollBack(Run& r, ObjectPtr data, SetOfStrings* vStats) {
  // Receives the mfail of the clean-up calls, which keeps the caller's mfail at the value that led
  // here.
  integer own = 0;
  // Why, when the failing step showed a text: the CAD side reads it beside the count.
  if (r.begun && r.steps >= 1) G0_CALL(kShared, "uiGetLastText", r.shown.append(vStats));
  // Added whether or not a frame was open, and after the text that explains the failure.
  G0_CALL(kShared, "appendCatalogueText", appendCatalogueText(vStats, "87Part020", nullptr));
  if (!r.begun) return 0;
  // The file's owner, host and path are read from the data object before the frame is cleared,
  // because the object belongs to what the clearing undoes. Without a host or a path there is
  // nothing to address and no removal is tried.
  if (data) {
    G0_CALL(kShared, "_InflateAllDynamicAttrsAtClass", _InflateAllDynamicAttrsAtClass(nullptr, 0, data, &own));
    const char *owner = attr(data, "OwnerName"), *host = attr(data, "HostName"), *path = attr(data, "FullPath");
    if (host && path) osRemove(host, owner, path);
  }
  G0_CALL(kShared, "_ClearDbFrame", _ClearDbFrame("WorkItem", 0, "WorkItem", r.frame, &own));
  r.begun = false;
  // If not even the part was finished, there is no count to report.
  if (r.steps < 1) return 0;
  NVSET params = nullptr;
  // COUNT is the number of finished steps: when making the component's document fails, the part
  // and the data are done and it is 2. The calls are chained through st instead of returning
  // early, so that params is freed on each path.
  PLTstatus st = dlow_nvs_set(&params, "COUNT", std::to_string(r.steps).c_str());
  if (st == 0) st = dlow_nvs_set(&params, "FILENAME", r.file.c_str());
  if (st == 0) st = appendCatalogueText(vStats, "23Part013", params);
  dlow_nvs_destroy(&params);
  return st;
}

// What the assembly's in-slots say.
struct AssySlots {
  Str path;
  // There is no class name among the slots: the classes of an assembly come from the workbench's
  // constants. The category is passed on to the creation of the part.
  std::string partNumber, nomenclature, category;
  bool hasPartNumber = false, hasNomenclature = false, hasCategory = false;
};

// Works like readSlots, with the three USER_DEF slots going straight into attrs. PartNumber and
// Nomenclature are added later by assySteps, again only if their slots came.
PLTstatus readAssySlots(NVSET in, AssySlots& s, NVSET* attrs, integer* mfail) {
  const int n = dlow_nvs_size(in);
  for (int i = 0; i < n; ++i) {
    string name = nullptr, value = nullptr;
    G0_CALL(kAssy, "dlow_nvs_get_byi", dlow_nvs_get_byi(in, i, &name, &value));
    if (is(name, "PATH")) {
      s.path.reset();
      G0_STEP(kAssy, "x7GetSvrExchgFileName", x7GetSvrExchgFileName(value, s.path.out(), mfail));
    } else if (is(name, "PARTNUMBER")) {
      keep(value, s.partNumber, s.hasPartNumber);
    } else if (is(name, "NOMENCLATURE")) {
      keep(value, s.nomenclature, s.hasNomenclature);
    } else if (is(name, "PARTCATEGORY")) {
      keep(value, s.category, s.hasCategory);
    } else if (is(name, "USER_DEF_PROPS") || is(name, "USER_DEF_DISPLAYS") || is(name, "USER_DEF_VALS")) {
      G0_CALL(kAssy, "dlow_nvs_set", dlow_nvs_set(attrs, name, value));
    }
  }
  return 0;
}

// Splits the answer in two: out1 describes the part and out2 the product file.
PLTstatus fillAssyOutSlots(ObjectPtr part, ObjectPtr data, NVSET* out1, NVSET* out2, integer* mfail) {
  G0_CALL(kAssy, "putSlot", putSlot(out1, "PARTNUMBER", attr(part, "PartNumber")));
  G0_CALL(kAssy, "putSlot", putSlot(out1, "NOMENCLATURE", attr(part, "Nomenclature")));
  G0_CALL(kAssy, "putSlot", putSlot(out1, "ASSEMBLYOBID", attr(part, "OBID")));
  G0_CALL(kAssy, "putSlot", putSlot(out1, "ASSEMBLY_DB_NAME", attr(part, "CurDbName")));
  G0_CALL(kAssy, "putSlot", putSlot(out1, "ISCOMPONENT", "0"));
  G0_CALL(kAssy, "putSlot", putSlot(out1, "ASSEMBLYCLASSNAME", attr(part, "Class")));
  G0_CALL(kAssy, "putSlot", putSlot(out1, "ASSEMBLYCHANGEABLE", "1"));
  // Without product data, as when V5 support is off, out2 is left as the caller passed it and the
  // answer still counts as a success.
  if (!data) return 0;
  G0_STEP(kAssy, "_x3InflateExMapNameV5AtClass", _x3InflateExMapNameV5AtClass(nullptr, 0, data, mfail));
  G0_CALL(kAssy, "putSlot", putSlot(out2, "OBID", attr(data, "OBID")));
  G0_CALL(kAssy, "putSlot", putSlot(out2, "DB_NAME", attr(data, "CurDbName")));
  G0_CALL(kAssy, "putSlot", putSlot(out2, "RELATIVE_PATH", attr(data, "x0ExMapName")));
  // The assembly reports the FullPath as it stands, where a component reports a tail of its
  // working path.
  G0_CALL(kAssy, "putSlot", putSlot(out2, "EXTERNAL_LOCATION", attr(data, "FullPath")));
  G0_CALL(kAssy, "putSlot", putSlot(out2, "CLASSNAME", attr(data, "Class")));
  G0_CALL(kAssy, "putSlot", putSlot(out2, "CHANGEABLE", "1"));
  return 0;
}

// The product's file and its document, linked to the new part.
PLTstatus productData(const AssySlots& s, Run& r, NVSET infos, ObjectPtr part, const std::string& partNumber,
                      ObjectPtr* data, SetOfStrings* vStats, integer* mfail) {
  const char* wbClass = attr(r.wb.p, "Class");
  Str dataClass, docClass;
  G0_CALL(kAssy, "g7fepGetConstant g4PrdDataClassC", getConstant(wbClass, "g4PrdDataClassC", dataClass));
  if (!plainPartNumber(partNumber.c_str(), mfail)) return 0;
  // Part number A200 gives A200.CATProduct; the suffix is fixed here and not read from a constant.
  const std::string fileName = partNumber + ".CATProduct";
  G0_STEP(kAssy, "_x3CreatePrdData",
          _x3CreatePrdData(dataClass.c(), 0, dataClass.c(), s.path.c(), fileName.c_str(), data, mfail));
  G0_CALL(kAssy, "appendLastText", appendLastText(vStats, r));
  // The model infos are optional. Without them the attribute setters and the update that follows
  // them are all skipped.
  if (infos) {
    G0_STEP(kAssy, "_x3SetVydAttrModInfAtClass", _x3SetVydAttrModInfAtClass(nullptr, 0, *data, infos, mfail));
    G0_STEP(kAssy, "_x3SetStdAttrModInfAtClass", _x3SetStdAttrModInfAtClass(nullptr, 0, *data, infos, mfail));
    G0_STEP(kAssy, "_x3SetCusAttrModInfAtClass", _x3SetCusAttrModInfAtClass(nullptr, 0, *data, infos, mfail));
    G0_STEP(kAssy, "updateInFrame", updateInFrame(kAssy, attr(*data, "Class"), *data, mfail));
  }
  G0_CALL(kAssy, "g7fepGetConstant x4CreatePrdDocC", getConstant(wbClass, "x4CreatePrdDocC", docClass));
  G0_STEP(kAssy, "_x3CreateAndLinkPrdDoc",
          _x3CreateAndLinkPrdDoc(docClass.c(), 0, docClass.c(), partNumber.c_str(), part, r.doc.out(), vStats, mfail));
  // The message makes the document and links it to the part, which counts as two steps. With the
  // part and the product data before it the count is now 4, and linking the data below makes it 5.
  r.steps += 2;
  r.shown.restart();  // the document's texts are lines already, appended by its message
  if (!r.doc.p) {
    *mfail = kFailed;
    return 0;
  }
  G0_STEP(kAssy, "_RefreshDbObjectAtClass", _RefreshDbObjectAtClass(nullptr, 0, r.doc.p, mfail));
  G0_STEP(kAssy, "_RefreshDbObjectAtClass", _RefreshDbObjectAtClass(nullptr, 0, *data, mfail));
  G0_STEP(kAssy, "_x3AddPrdDataAtClass", _x3AddPrdDataAtClass(nullptr, 0, r.doc.p, *data, mfail));
  G0_CALL(kAssy, "appendLastText", appendLastText(vStats, r));
  return 0;
}

// Checks the workbench and the file before the frame is opened, then makes the part and, with V5
// support, the product data, and ends the frame once the out-slots are filled.
PLTstatus assySteps(NVSET InSlots, NVSET infos, Run& r, NVSET* out1, NVSET* out2, ObjectPtr* part, ObjectPtr* data,
                    SetOfStrings* vStats, integer* mfail) {
  G0_STEP(kAssy, "_g3GlobPtrGet", _g3GlobPtrGet(kWkBnch, 0, kWkBnch, kWkBnch, r.wb.out(), mfail));
  if (!r.wb.p) {
    *mfail = kFailed;
    return 0;
  }
  Str partClass;
  G0_CALL(kAssy, "g7fepGetConstant x4ProductClassC", getConstant(kWkBnch, "x4ProductClassC", partClass));
  AssySlots s;
  G0_STEP(kAssy, "readAssySlots", readAssySlots(InSlots, s, &r.attrs, mfail));
  r.file = s.path.c() ? x7GetPathTail(nullptr, nullptr, s.path.c()) : "";
  int v5 = 0;
  // The answer decides whether a product file is made at all: only a value of 1 requires PATH and
  // leads to productData; otherwise the assembly is a part alone.
  G0_STEP(kAssy, "_g3CatPrdV5Support", _g3CatPrdV5Support(kWkBnch, 0, kWkBnch, &v5, mfail));
  // Without the file there is no product data to make, and the part would stay without it.
  if (v5 == 1 && !s.path.c()) {
    feput_trace(kAssy, "no product file");
    *mfail = kFailed;
    return 0;
  }
  if (s.hasPartNumber) G0_CALL(kAssy, "dlow_nvs_set", dlow_nvs_set(&r.attrs, "PartNumber", s.partNumber.c_str()));
  if (s.hasNomenclature) G0_CALL(kAssy, "dlow_nvs_set", dlow_nvs_set(&r.attrs, "Nomenclature", s.nomenclature.c_str()));
  G0_STEP(kAssy, "_BeginDbFrame", _BeginDbFrame("WorkItem", 0, "WorkItem", &r.frame, mfail));
  r.begun = true;
  G0_STEP(kAssy, "_x3CreatePartExt",
          _x3CreatePartExt(kWkBnch, 0, kWkBnch, partClass.c(), part, r.attrs,
                           s.hasCategory ? s.category.c_str() : nullptr, 0, vStats, mfail));
  G0_CALL(kAssy, "appendLastText", appendLastText(vStats, r));
  const char* number = attr(*part, "PartNumber");
  // Copied before the refresh below, so the file and document names do not hang on attribute text
  // that the refresh could replace.
  const std::string partNumber = number ? number : "";
  G0_STEP(kAssy, "_RefreshDbObjectAtClass", _RefreshDbObjectAtClass(nullptr, 0, *part, mfail));
  if (v5 == 1) G0_STEP(kAssy, "productData", productData(s, r, infos, *part, partNumber, data, vStats, mfail));
  // *data is still null when productData did not run, because the entry point cleared it;
  // fillAssyOutSlots relies on that.
  G0_STEP(kAssy, "fillAssyOutSlots", fillAssyOutSlots(*part, *data, out1, out2, mfail));
  G0_STEP(kAssy, "_EndDbFrame", _EndDbFrame("WorkItem", 0, "WorkItem", r.frame, mfail));
  r.begun = false;
  return 0;
}

}  // namespace

extern "C" PLTstatus vydx0WkBnchx3CreateComponent(PLTconstString ClassName, NVSET InSlots, NVSET* pOutSlots,
                                                  ObjectPtr* pNewCmponentObj, ObjectPtr* pNewModelObj,
                                                  SetOfStrings* vStats, int* updateOk, integer* mfail) {
  static const char func[] = "vydx0WkBnchx3CreateComponent";
  // For vStats the set itself is checked and not just the handle: the caller must have created it,
  // since lines are added to it on success and on failure.
  PLTstatus dstat = Args(func, kUnit)
                        .need(ClassName, "ClassName")
                        .need(InSlots, "InSlots")
                        .need(pOutSlots, "pOutSlots")
                        .need(pNewCmponentObj, "pNewCmponentObj")
                        .need(pNewModelObj, "pNewModelObj")
                        .need(vStats ? *vStats : nullptr, "vStats")
                        .need(updateOk, "updateOk")
                        .need(mfail, "mfail")
                        .result();
  if (dstat != 0) return dstat;
  feput_trace_start(kLabel);
  *mfail = 0;
  // The roll-back removes the file of whatever the handle names: only what this creation
  // made may be there, never an object the caller passed in.
  *pNewCmponentObj = nullptr;
  *pNewModelObj = nullptr;
  Run r;
  dstat = createSteps(ClassName, InSlots, r, pOutSlots, pNewCmponentObj, pNewModelObj, vStats, updateOk, mfail);
  // A failing status after the frame began undoes the frame as a failure does: otherwise
  // the copied file would stay in the vault with no object naming it.
  if (*mfail != 0 || (dstat != 0 && r.begun)) {
    PLTstatus rb = rollBack(r, *pNewModelObj, vStats);
    // The roll-back's status is reported only when the creation had none, so the first error is
    // the one the caller sees.
    if (dstat == 0) dstat = rb;
  }
  feput_trace_end(kLabel, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus vydx0WkBnchx3CreateAssyCATProd(PLTconstString ClassName, NVSET InSlots, NVSET prodModelInfos,
                                                    NVSET* pOutSlots1, NVSET* pOutSlots2, ObjectPtr* pNewAssemblyObj,
                                                    ObjectPtr* newProdObj, SetOfStrings* vStats, integer* mfail) {
  // prodModelInfos is left out of the check because null is a valid value for it and means that
  // there are no model infos to set.
  PLTstatus dstat = Args("vydx0WkBnchx3CreateAssyCATProd", kUnit)
                        .need(ClassName, "ClassName")
                        .need(InSlots, "InSlots")
                        .need(pOutSlots1, "pOutSlots1")
                        .need(pOutSlots2, "pOutSlots2")
                        .need(pNewAssemblyObj, "pNewAssemblyObj")
                        .need(newProdObj, "newProdObj")
                        .need(vStats ? *vStats : nullptr, "vStats")
                        .need(mfail, "mfail")
                        .result();
  if (dstat != 0) return dstat;
  feput_trace_start(kAssy);
  *mfail = 0;
  *newProdObj = nullptr;
  Run r;
  dstat = assySteps(InSlots, prodModelInfos, r, pOutSlots1, pOutSlots2, pNewAssemblyObj, newProdObj, vStats, mfail);
  if (*mfail != 0 || (dstat != 0 && r.begun)) {
    // Remembered beforehand, because rollBack sets begun back to false once the frame is cleared.
    const bool inFrame = r.begun;
    PLTstatus rb = rollBack(r, *newProdObj, vStats);
    if (dstat == 0) dstat = rb;
    // What the cleared frame held is no more: the caller gets neither object.
    if (inFrame) {
      objDispose(*newProdObj);
      *newProdObj = nullptr;
      objDispose(*pNewAssemblyObj);
      *pNewAssemblyObj = nullptr;
    }
  }
  feput_trace_end(kAssy, dstat, *mfail);
  return dstat;
}

// The implementation for x0WkBnch itself checks its arguments, reports success and leaves the
// attributes as they are. The creation calls it by message with the class it was given, so a
// derived class can answer with flags of its own.
extern "C" PLTstatus vydx0WkBnchx3SetComponentFlags(PLTconstString ClassName, NVSET* attributeSet, integer* mfail) {
  PLTstatus dstat = Args("vydx0WkBnchx3SetComponentFlags", kUnit)
                        .need(ClassName, "ClassName")
                        .need(attributeSet ? *attributeSet : nullptr, "attributeSet")
                        .need(mfail, "mfail")
                        .result();
  if (dstat != 0) return dstat;
  *mfail = 0;
  return 0;
}

METHOD_ENTRY(vydx0WkBnchx3CreateComponent)
METHOD_ENTRY(vydx0WkBnchx3CreateAssyCATProd)
METHOD_ENTRY(vydx0WkBnchx3SetComponentFlags)
