// The handler of one CATIA file exchange object of a V5 save (x7ProcessV5CTFile): the
// component or the file or archive object created with its part, or the existing file
// looked up; its document and the link to the part; the archive shown in the workbench;
// the position in the assembly, the answers about the relation made, the geometry update
// handed to the caller's save, and the feature extensions. Each step that changes stored
// objects runs in a frame of its own that is ended or cleared on every way out, and the
// identity and success slots are written only once that frame has ended.
#include <cstring>
#include <string>

#include "fep/feputil/g7fepFcts.h"
#include "fep/feputil/g7trafo.h"
#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/cfg.h"
#include "plt/meta.h"
#include "plt/nls.h"
#include "plt/nvs.h"
#include "plt/obj.h"
#include "plt/os.h"
#include "plt/set.h"
#include "plt/sm.h"
#include "plt/ui.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7SaveFrame.h"
#include "vyd/vydutil/x7ipc.h"
#include "vyd/vydutil/x7ipc_v5.h"

namespace {

const char kUnit[] = "x7ipc";
const char kLabel[] = "x7ProcessV5CTFile";
const char kWkBnch[] = "x0WkBnch";
const char kPartExits[] = "ProdBI";
// Refusals travel in *mfail beside a zero PLTstatus, so a step has succeeded only when dstat and
// *mfail are both 0. That is why the code below tests the two together before it goes on.
constexpr integer kFailed = 1001;
// documentInFrame compares *mfail with this value to keep the text already shown among the
// caller's lines before it returns.
constexpr integer kCancelled = 1176;

using x7v5::filled;
using x7v5::isOne;
using x7v5::slot;
using x7v5::textOf;

// The creation constant of x0WkBnch for each base class; x0CatDrw and x0CatCgm have none.
const char* creationConstant(const std::string& base) {
  // The second column is the name of a constant, not a class. createFile reads that constant from
  // x0WkBnch to get the class to construct: "x0CatArc" leads to "x4CreateCatArcC", and its value
  // is the class name.
  static const char* const kRows[][2] = {
      {"x0CatPrt", "x4CreateCatPartC"}, {"x0CatCgr", "x4CreateCatCgrC"}, {"x0CTMod", "x4CreateV4ModelC"},
      {"x0CatArc", "x4CreateCatArcC"},  {"x0CatRep", "x4CreateCatRepC"}, {"x0CatTxt", "x4CreateCatTxtC"},
      {"x0CatExc", "x4CreateCatExcC"},  {"x0CatAna", "x4CreateCatAnaC"}};
  for (const auto& r : kRows)
    if (base == r[0]) return r[1];
  // createFile turns a null result into a trace line and kFailed, before anything has been
  // constructed.
  return nullptr;
}

// The working state of one call; what it still holds is released at the end.
struct CtFile {
  // The pointers are borrowed from the caller and stay the caller's; the destructor releases just
  // the matrix and the objects gathered during the call. The base class name is copied into a
  // string.
  CtFile(sysObjSet* m, sysObj* p, sysObj* c, const char* b, SetOfObjects* mo, SetOfObjects* in, SetOfStrings* lo,
         int* ok, SetOfStrings* st, integer* f)
      : mgr(m), parent(p), child(c), base(b), models(mo), infos(in), locs(lo), updateOk(ok), stats(st), mfail(f) {}
  sysObjSet* mgr;
  sysObj* parent;
  sysObj* child;
  std::string base;
  SetOfObjects* models;
  SetOfObjects* infos;
  SetOfStrings* locs;
  int* updateOk;
  SetOfStrings* stats;
  integer* mfail;

  bool useDbName = false;
  // Stays null when the request has no MATRIX. The same set then serves the creation, the
  // document, the link and the relation's position, so it must live until the call ends.
  SetOfStrings matrix = nullptr;
  // The first two need an empty OBID and onlyInstantiate a filled one, so a node is either created
  // or looked up, not both.
  bool createFile = false, createArchive = false, createComponent = false, onlyInstantiate = false;
  // processDoc is raised by findFile or at the very end of answerNewFile and opens the document
  // phase, unless noDoc is set. showUsingDoc is dropped when the document phase makes the document
  // itself.
  bool noDoc = false, processDoc = false, showUsingDoc = true;
  // Owned by this object. part and newPart can hold the same pointer once answerNewPart has run,
  // while before that newPart is an object of its own.
  ObjectPtr part = nullptr, newPart = nullptr, file = nullptr, component = nullptr, document = nullptr,
            rel = nullptr, model = nullptr;
  // The number the file is created with, which for an archive may come from its file name. It goes
  // to the creation exit and is answered as ORIG_PARTNUMBER.
  std::string origPartNumber;

  ~CtFile() {
    low_set_destroy(&matrix);
    // After answerNewPart both members name one object, and disposing both would release it twice.
    // If the call ended earlier, newPart is separate and has to be released here.
    if (newPart != part) objDispose(newPart);
    for (ObjectPtr* o : {&part, &file, &component, &document, &rel, &model}) objDispose(*o);
  }

  const char* in(const char* name) const { return slot(child, name); }
  bool failed(const char* call, PLTstatus dstat) const { return x7v5::failed(kLabel, call, dstat, mfail); }
  // A user message without inserts, its text appended to the lines when asked.
  PLTstatus show(const char* id, int line, bool toStats = true) {
    // The marker is set before the text is shown, so that append can collect what has appeared
    // since. *mfail is not changed here: a caller that means a refusal sets kFailed itself once
    // the text is out.
    g7shown::Since shown;
    PLTstatus dstat = uiShowText(id, nullptr, 0, *mfail, kUnit, kLabel, line);
    if (dstat == 0 && toStats) dstat = shown.append(stats);
    return dstat;
  }
  // A file object looked up in `cls` by OBID, by its database too under VYD_USE_DB_NAME.
  PLTstatus lookup(const char* cls, const char* obid, const char* db, ObjectPtr* found) {
    return x7v5::findViaObid(cls, obid, db, useDbName, found, mfail);
  }
  // Takes the relation over from the caller and clears the caller's pointer. The first relation
  // wins: if the creation gave one, the relation from a later link is released, and answerRelation
  // works on the one from the creation.
  void keepRelation(ObjectPtr* r) {
    if (!rel) rel = *r;
    else objDispose(*r);
    *r = nullptr;
  }
};

// ---- request and flags -------------------------------------------------------------

PLTstatus readRequest(CtFile& s) {
  // This switch also decides whether the part and position lookups may use a database name.
  s.useDbName = x7v5::cfgIsOn("VYD_USE_DB_NAME");
  PLTstatus dstat = 0;
  s.noDoc = isOne(s.in("DO_NOT_PREPARE_DOC"));
  // The matrix is converted before anything is created, so text that cannot be converted ends the
  // call with nothing stored.
  if (filled(s.in("MATRIX"))) {
    dstat = g7StringToTrafo(s.in("MATRIX"), &s.matrix, s.mfail);
    if (s.failed("g7StringToTrafo", dstat)) return dstat;
  }
  // An existing OBID outranks the create flags. With OBID filled, CREATE_PART_IN_MP "1" and
  // LINK_IN_MP "1", createFile is false and onlyInstantiate true, so the file is looked up and
  // linked instead of created.
  const bool isNew = !filled(s.in("OBID"));
  s.createFile = isOne(s.in("CREATE_PART_IN_MP")) && isNew;
  s.createArchive = isOne(s.in("CREATE_ARCHIVE_IN_MP")) && isNew;
  s.createComponent = s.createFile && isOne(s.in("CREATE_COMPONENT"));
  if (!((g7UseCmponentDataModel() && s.createFile) || s.createComponent))
    s.onlyInstantiate = (isOne(s.in("PREPARE_IN_MP")) || isOne(s.in("LINK_IN_MP"))) && !isNew;
  return 0;
}

// ---- component ---------------------------------------------------------------------

// The request of the component creation; a value the set refuses (a missing part number
// or class) is the set's status.
PLTstatus componentSlots(CtFile& s, const std::string& path, NVSET* in) {
  PLTstatus dstat = dlow_nvs_set(in, "PATH", path.c_str());
  if (dstat == 0) dstat = dlow_nvs_set(in, "PARTNUMBER", s.in("PARTNUMBER"));
  // Here the slot's existence counts, so an empty nomenclature is passed on too, whereas the
  // user-defined lists further down are sent only when filled.
  if (dstat == 0 && sys_obj_slot_exists(s.child, "NOMENCLATURE"))
    dstat = dlow_nvs_set(in, "NOMENCLATURE", s.in("NOMENCLATURE"));
  if (dstat == 0) dstat = dlow_nvs_set(in, "CLASSNAME", s.in("CLASSNAME"));
  if (dstat == 0 && sys_obj_slot_exists(s.child, "MODEL_INFO")) {
    // The slot holds the key of another object in the manager's set. That object is sent as one
    // string form, or as an empty string when no form results.
    sysObj* info = sys_objset_obj_get(s.mgr, s.in("MODEL_INFO"));
    const char* form = sys_obj_form1_create(info);
    dstat = dlow_nvs_set(in, "MODEL_INFO", form ? form : "");
  }
  for (const char* name : {"USER_DEF_PROPS", "USER_DEF_DISPLAYS", "USER_DEF_VALS"})
    if (dstat == 0 && filled(s.in(name))) dstat = dlow_nvs_set(in, name, s.in(name));
  const char* attrs = s.in("STANDARD_ATTRS");
  const char* vals = s.in("STANDARD_VALS");
  if (dstat == 0 && attrs && vals) {
    const sysStrListElements names(attrs), values(vals);
    // Names and values are parallel lists matched by index. If their lengths differ, n becomes 0
    // and none is sent: three names with two values would otherwise give a name without a value.
    for (int i = 0, n = names.size() == values.size() ? names.size() : 0; dstat == 0 && i < n; ++i) {
      const std::string name = names.text(i);
      dstat = dlow_nvs_set(in, name.c_str(), values.text(i).c_str());
    }
  }
  return dstat;
}

// The way for a new file that is to become a component. One exit fills both s.component and
// s.file, so createFile and the document phase are not run for this node; steps goes on to the
// position.
PLTstatus createComponent(CtFile& s) {
  string path = nullptr;
  NVSET in = nullptr, out = nullptr;
  PLTstatus dstat = x7GetSvrExchgFileInMap(s.in("PATH"), &path, s.mfail);
  if (!s.failed("x7GetSvrExchgFileInMap", dstat)) dstat = componentSlots(s, path ? path : "", &in);
  nlsStrFree(path);
  // A refused path or request slot must stop here, before the exit stores anything. Both request
  // sets are still destroyed below, since no return lies between.
  if (dstat == 0 && *s.mfail == 0) {
    // The component, its data object and document are made in the exit's own frame;
    // it appends to an existing set of lines.
    if (!*s.stats) *s.stats = low_set_create_str(1);
    dstat = _x3CreateComponent(kWkBnch, 0, kWkBnch, in, &out, &s.component, &s.file, s.stats, s.updateOk, s.mfail);
    s.failed("x3CreateComponent", dstat);
  }
  // The exit decides what the node answers: each name it returns becomes a slot of the child,
  // replacing a slot of that name.
  for (int i = 0; dstat == 0 && *s.mfail == 0 && i < dlow_nvs_size(out); ++i) {
    string name = nullptr, value = nullptr;
    dstat = dlow_nvs_get_byi(out, i, &name, &value);
    if (dstat == 0) sys_obj_slot_set(s.child, name, value);
  }
  dlow_nvs_destroy(&in);
  dlow_nvs_destroy(&out);
  if (dstat || *s.mfail) return dstat;
  // Standard attributes and user-defined properties are taken from the component, the feature
  // extensions from the file made with it.
  dstat = x7SetObjMgrStdAttrs(s.child, s.component, nullptr, s.mfail);
  if (!s.failed("x7SetObjMgrStdAttrs", dstat))
    dstat = x7GetFeatureExtAndSet(s.mgr, s.child, s.file, nullptr, nullptr, nullptr, nullptr, s.mfail);
  if (!s.failed("x7GetFeatureExtAndSet", dstat)) dstat = x7SetObjMgrUserDefProps(s.child, s.component, s.mfail);
  // The flag is set only where the component data model is off and a component was asked for
  // explicitly.
  if (!s.failed("x7SetObjMgrUserDefProps", dstat) && !g7UseCmponentDataModel() && s.createComponent) {
    dstat = _x3SetComponentFlagAtClass(nullptr, 0, s.component, 1, s.mfail);
    s.failed("x3SetComponentFlag", dstat);
  }
  if (dstat || *s.mfail) return dstat;
  // Written last, so a failure in the steps above leaves the node without either success slot.
  sys_obj_slot_set(s.child, "COMPONENT_SUCCESS", "1");
  sys_obj_slot_set(s.child, "CREATE_PART_SUCCESS", "1");
  return 0;
}

// ---- parent part -------------------------------------------------------------------

PLTstatus findParentPart(CtFile& s) {
  // ASSEMBLYOBID comes first because answerNewPart writes it: a later call with the same parent
  // then finds the part created before instead of asking for another. OBID is the fallback.
  const char* id = filled(slot(s.parent, "ASSEMBLYOBID")) ? slot(s.parent, "ASSEMBLYOBID") : slot(s.parent, "OBID");
  // No id, or the id "ROOT", is not an error. s.part stays null, and creationInfos then sends the
  // parent's part number along.
  if (!filled(id) || std::strcmp(id, "ROOT") == 0) return 0;
  NVSET custom = nullptr;
  PLTstatus dstat = x7ExtractCustomData(s.parent, &custom, s.mfail);
  if (!s.failed("x7ExtractCustomData", dstat)) {
    // The database variant needs both the slot and the VYD_USE_DB_NAME switch; otherwise the OBID
    // alone is used.
    const char* db = slot(s.parent, "ASSEMBLY_DB_NAME");
    // The part lookups are the exits bound on the document class: sent to Part no
    // implementation would answer.
    dstat = db && s.useDbName ? _x3GetPrdPartViaObidDb(kPartExits, 0, kPartExits, id, db, custom, &s.part, s.mfail)
                              : _x3GetPrdPartObjViaObid(kPartExits, 0, kPartExits, id, custom, &s.part, s.mfail);
    s.failed("x3GetPrdPartObjViaObid", dstat);
  }
  dlow_nvs_destroy(&custom);
  // A part that was named but not found, with no error reported, is a refusal: the text is shown
  // and *mfail becomes kFailed, so no file is created without its part.
  if (dstat || *s.mfail || s.part) return dstat;
  dstat = s.show("23x0CatPrd007", __LINE__);
  if (dstat == 0) *s.mfail = kFailed;
  return dstat;
}

// ---- file or archive ---------------------------------------------------------------

// The part number of an archive without one: its file name without the extension.
PLTstatus archivePartNumber(CtFile& s, const std::string& file, std::string* number) {
  // Each step needs the result of the one before, and the format found while expanding the path
  // steers how it is split. "/tmp/gearbox.zip" gives the tail "gearbox.zip" and the number
  // "gearbox".
  string user = nullptr, host = nullptr, expanded = nullptr, tail = nullptr, name = nullptr, ext = nullptr;
  integer format = -1;
  PLTstatus dstat = smGetSessionUsrName(&user);
  if (dstat == 0) dstat = smGetSessionCurWrkHost(&host);
  if (dstat == 0) dstat = osExpandPath(host, user, file.c_str(), &expanded, &format);
  if (dstat == 0 && expanded) tail = sysIndGetPathTail(format, expanded);
  if (dstat == 0 && tail) dstat = sysIndSplitNameExt(format, tail, &name, &ext);
  if (dstat == 0 && filled(name)) *number = name;
  else if (dstat == 0) *s.mfail = kFailed;
  for (string* t : {&expanded, &tail, &name, &ext}) nlsStrFree(*t);
  return dstat;
}

// Every slot of the model-info object that the first element of "MODEL_INFO" names.
PLTstatus addModelInfo(CtFile& s, NVSET* set) {
  const char* key = s.in("MODEL_INFO");
  sysObj* info = key ? sys_objset_obj_get(s.mgr, x7v5::element(key, 0).c_str()) : nullptr;
  PLTstatus dstat = 0;
  for (int i = 0, n = sys_obj_slot_count(info); dstat == 0 && i < n; ++i) {
    const char* name = sys_obj_slotname_iget(info, i);
    dstat = dlow_nvs_set(set, name, sys_obj_slotvalue_get(info, name));
  }
  return dstat;
}

// Slots that are missing or empty are left out, so the receiver can tell "not given" from a value.
// Copying stops at the first name the set refuses and returns that status.
PLTstatus copyFilled(sysObj* from, std::initializer_list<const char*> names, NVSET* set) {
  PLTstatus dstat = 0;
  for (const char* n : names)
    if (dstat == 0 && filled(slot(from, n))) dstat = dlow_nvs_set(set, n, slot(from, n));
  return dstat;
}

// Builds two separate sets: infos describes the file and is drawn mostly from the child, partAttrs
// describes the part and is drawn from the parent. Either may be partly filled on failure;
// createFile destroys both in any case.
PLTstatus creationInfos(CtFile& s, NVSET* infos, NVSET* partAttrs) {
  PLTstatus dstat = x7SetCatiaInfos(s.mgr, infos, s.mfail);
  if (s.failed("x7SetCatiaInfos", dstat)) return dstat;
  if (sys_obj_slot_exists(s.child, "MODEL_INFO")) {
    dstat = addModelInfo(s, infos);
    if (dstat == 0)
      dstat = copyFilled(s.child,
                         {"USER_DEF_PROPS", "USER_DEF_DISPLAYS", "USER_DEF_VALS", "STANDARD_ATTRS", "STANDARD_VALS"},
                         infos);
  }
  // Part number, nomenclature and category are sent only when findParentPart gave no part, since
  // they describe the part to be made. The product slots and the filled attributes below go along
  // in both cases.
  if (dstat == 0 && !s.part && sys_obj_slot_exists(s.parent, "PARTNUMBER")) {
    dstat = dlow_nvs_set(partAttrs, "PartNumber", slot(s.parent, "PARTNUMBER"));
    if (dstat == 0 && sys_obj_slot_exists(s.parent, "NOMENCLATURE"))
      dstat = dlow_nvs_set(partAttrs, "Nomenclature", slot(s.parent, "NOMENCLATURE"));
    if (dstat == 0 && sys_obj_slot_exists(s.parent, "PARTCATEGORY"))
      dstat = dlow_nvs_set(partAttrs, "PARTCATEGORY", slot(s.parent, "PARTCATEGORY"));
  }
  for (const char* n : {"PRODUCT_OBID", "PRODUCT_DBNAME", "PRODUCT_CLASSNAME"})
    if (dstat == 0 && sys_obj_slot_exists(s.parent, n)) dstat = dlow_nvs_set(partAttrs, n, slot(s.parent, n));
  if (dstat == 0)
    dstat = copyFilled(s.parent,
                       {"STANDARD_ATTRS", "STANDARD_VALS", "USER_DEF_PROPS", "USER_DEF_DISPLAYS", "USER_DEF_VALS"},
                       partAttrs);
  return dstat;
}

// What the creation frame covers: the exit, the new part's check and the file's CAD
// values. The answers about them wait for the frame's end.
PLTstatus createInFrame(CtFile& s, const std::string& file, NVSET infos, NVSET partAttrs, integer* prdRel) {
  ObjectPtr relObj = nullptr;
  // The exit writes the new part and the document straight into s. If the frame fails afterwards,
  // they are released by the destructor and no slot has been written from them.
  PLTstatus dstat = _x3CreateFileForUpdtExtAtClass(nullptr, 0, s.file, file.c_str(), s.origPartNumber.c_str(), infos,
                                                  partAttrs, s.matrix, s.part, &s.newPart, &s.document, &relObj,
                                                  s.stats ? *s.stats : nullptr, s.mfail);
  if (s.failed("x3CreateFileForUpdtExt", dstat)) {
    objDispose(relObj);
    return dstat;
  }
  s.keepRelation(&relObj);
  // No check is needed when the exit hands back the part that was already known.
  if (s.newPart && s.newPart != s.part) {
    // A nonzero dstat is a real error and ends the creation, while a refusal in *mfail only turns
    // the answer to 0. *mfail must be reset afterwards: a leftover 1001 would fail the file's
    // whole creation.
    dstat = _x3ValidatePrdRelCreateAtClass(nullptr, 0, s.newPart, s.mfail);
    if (dstat) return dstat;
    *prdRel = *s.mfail == 0 ? 1 : 0;
    *s.mfail = 0;  // a refused product relation is only answered
  }
  dstat = x7GetFeatureExtFromCAD(s.mgr, s.child, s.file, nullptr, s.mfail);
  if (!s.failed("x7GetFeatureExtFromCAD", dstat)) dstat = x7GetUserDefPropsFromCAD(s.child, s.file, s.mfail);
  if (!s.failed("x7GetUserDefPropsFromCAD", dstat)) dstat = _InflateModelnameAtClass(nullptr, 0, s.file, s.mfail);
  s.failed("InflateModelname", dstat);
  return dstat;
}

// The parent's answers about a part created with the file.
PLTstatus answerNewPart(CtFile& s, integer prdRel) {
  // The part held so far is released before newPart takes its place. newPart is deliberately kept
  // set, because documentInFrame links a new part even without LINK_IN_MP.
  objDispose(s.part);
  s.part = s.newPart;
  string cls = nullptr;
  objGetClass(s.part, &cls);
  const std::string number = textOf(s.part, "PartNumber");
  sys_obj_slot_set(s.parent, "PARTNUMBER", number.c_str());
  sys_obj_slot_set(s.parent, "RELATIVE_PATH", number.c_str());
  // findParentPart reads this slot first, so the identity written here steers later lookups for
  // the same parent.
  sys_obj_slot_set(s.parent, "ASSEMBLYOBID", textOf(s.part, "OBID").c_str());
  sys_obj_slot_set(s.parent, "ASSEMBLY_DB_NAME", textOf(s.part, "CurDbName").c_str());
  sys_obj_slot_set(s.parent, "ASSEMBLYCLASSNAME", cls ? cls : "");
  sys_obj_slot_set(s.parent, "ASSEMBLYCHANGEABLE", "1");
  PLTstatus dstat = x7SetObjMgrStdAttrs(s.parent, s.part, nullptr, s.mfail);
  if (!s.failed("x7SetObjMgrStdAttrs", dstat)) dstat = x7SetObjMgrUserDefProps(s.parent, s.part, s.mfail);
  if (s.failed("x7SetObjMgrUserDefProps", dstat)) return dstat;
  // The success slot follows the attribute calls, so it is missing when one of them fails.
  // CREATE_PRD_REL tells separately whether the product relation would be accepted.
  sys_obj_slot_set(s.parent, "CREATE_PROD_SUCCESS", "1");
  sys_obj_slot_set(s.parent, "CREATE_PRD_REL", prdRel ? "1" : "0");
  return 0;
}

// The file's answers once its creation is committed.
PLTstatus answerNewFile(CtFile& s, MetaPtr meta) {
  string cls = nullptr;
  PLTstatus dstat = objGetClass(s.file, &cls);
  if (dstat) return dstat;
  const std::string clsName = cls ? cls : "";
  const std::string exMap = textOf(s.file, "x0ExMapName");
  std::string newName;
  // Outside x0CatRep the class fixes the suffix: map name "A12" and suffix "CATPart" give
  // "A12.CATPart". For x0CatRep the extension is taken from the file's working path instead, and
  // without one newName stays empty.
  if (!g7IsUnderParent(meta, clsName.c_str(), "x0CatRep")) {
    string suffix = nullptr;
    dstat = g7fepGetConstant(clsName.c_str(), "FileNameSuffixC", &suffix, s.mfail);
    if (!s.failed("g7fepGetConstant", dstat)) newName = exMap + "." + (suffix ? suffix : "");
    nlsStrFree(suffix);
    if (dstat || *s.mfail) return dstat;
  } else {
    string name = nullptr, ext = nullptr;
    const std::string working = textOf(s.file, "WorkingRelativePath");
    if (!working.empty()) dstat = sysSplitNameExt(working.c_str(), &name, &ext);
    if (dstat == 0 && filled(ext)) newName = exMap + "." + ext;
    nlsStrFree(name);
    nlsStrFree(ext);
    if (dstat) return dstat;
  }
  sys_obj_slot_set(s.child, "OBID", textOf(s.file, "OBID").c_str());
  sys_obj_slot_set(s.child, "DB_NAME", textOf(s.file, "CurDbName").c_str());
  sys_obj_slot_set(s.child, "DESCRIPTION", textOf(s.file, "x0DescInCatia").c_str());
  sys_obj_slot_set(s.child, "CHANGEABLE", "1");
  sys_obj_slot_set(s.child, "EXTERNAL_LOCATION", newName.c_str());
  sys_obj_slot_set(s.child, "RELATIVE_PATH", exMap.c_str());
  // The class of the stored object, which for x0CatRep may be the one chosen by
  // x3GetClassForCatRep rather than the creation constant's value.
  sys_obj_slot_set(s.child, "CLASSNAME", clsName.c_str());
  sys_obj_slot_set(s.child, "ORIG_PARTNUMBER", s.origPartNumber.c_str());
  sys_obj_slot_set(s.child, "MODIFICATION_DATE_GMT", textOf(s.file, "LastUpdate").c_str());
  if (s.createFile) sys_obj_slot_set(s.child, "CREATE_PART_SUCCESS", "1");
  dstat = x7SetObjMgrStdAttrs(s.child, s.file, nullptr, s.mfail);
  if (!s.failed("x7SetObjMgrStdAttrs", dstat)) dstat = x7SetObjMgrParameter(s.child, s.file, s.mfail);
  if (!s.failed("x7SetObjMgrParameter", dstat))
    dstat = x7GetFeatureExtAndSet(s.mgr, s.child, s.file, nullptr, nullptr, nullptr, nullptr, s.mfail);
  if (!s.failed("x7GetFeatureExtAndSet", dstat)) dstat = x7SetObjMgrUserDefProps(s.child, s.file, s.mfail);
  // Raised only after all the answers went through; otherwise the document phase stays closed for
  // this file.
  if (!s.failed("x7SetObjMgrUserDefProps", dstat)) s.processDoc = true;
  return dstat;
}

// A design-table file goes to the caller's save with its server-side name and an empty
// model-info object.
PLTstatus handOnDesignTable(CtFile& s, MetaPtr meta, const std::string& file) {
  string cls = nullptr;
  objGetClass(s.file, &cls);
  // Other files pass through here untouched, and the caller's three sets gain nothing.
  if (!cls || !g7IsUnderParent(meta, cls, "x0GenDes")) return 0;
  ObjectPtr copy = nullptr, info = nullptr;
  // A copy is handed on, because s.file is still needed for the answers and is disposed when the
  // call ends.
  PLTstatus dstat = objCopy(s.file, &copy);
  if (dstat == 0) dstat = _ConstructItem("x0AttrLs", 0, "x0AttrLs", &info, s.mfail);
  // Both objects must exist before any set grows. Adding one entry and then failing would shift
  // the sets, which are matched by position.
  if (dstat || *s.mfail) {
    objDispose(copy);
    objDispose(info);
    return dstat;
  }
  ulyAddObjectToSet(s.models, copy);
  x7v5::addString(s.locs, file);
  ulyAddObjectToSet(s.infos, info);
  return 0;
}

// Finds class, file name and part number, constructs the file object and runs the creation in a
// frame. The answers follow in a fixed order: design table, new part, then file, which opens the
// document phase.
PLTstatus createFile(CtFile& s, MetaPtr meta) {
  const char* constant = creationConstant(s.base);
  if (!constant) {  // no creation class is known for this base class
    feput_trace(kLabel, "No creation constant for %s", s.base.c_str());
    *s.mfail = kFailed;
    return 0;
  }
  string cls = nullptr, file = nullptr;
  PLTstatus dstat = g7fepGetConstant(kWkBnch, constant, &cls, s.mfail);
  if (!s.failed("g7fepGetConstant", dstat)) dstat = x7GetSvrExchgFileInMap(s.in("PATH"), &file, s.mfail);
  std::string clsName = cls ? cls : "", fileName = file ? file : "";
  nlsStrFree(cls);
  nlsStrFree(file);
  if (s.failed("x7GetSvrExchgFileInMap", dstat)) return dstat;
  std::string number = s.in("PARTNUMBER") ? s.in("PARTNUMBER") : "";
  // Only an archive may borrow its number from the file name. For other files an empty number
  // leads to the message and kFailed below.
  if (number.empty() && s.base == "x0CatArc") {
    dstat = archivePartNumber(s, fileName, &number);
    if (dstat || *s.mfail) return dstat;
  }
  // The class from the constant is only a proposal here: an exit sees class, file name and number
  // and may name another, which then also names the frame.
  if (s.base == "x0CatRep") {
    string repClass = nullptr;
    dstat = _x3GetClassForCatRep(kWkBnch, 0, kWkBnch, clsName.c_str(), fileName.c_str(), number.c_str(), &repClass,
                                 s.mfail);
    if (filled(repClass)) clsName = repClass;
    nlsStrFree(repClass);
    if (s.failed("x3GetClassForCatRep", dstat)) return dstat;
  }
  dstat = _ConstructItem(clsName.c_str(), 0, clsName.c_str(), &s.file, s.mfail);
  if (s.failed("ConstructItem", dstat) || !s.file) return dstat;
  // Like the archive attributes below, this is set on the object before the creation exit receives
  // it.
  if (s.in("MODEL_TYPE") && std::strcmp(s.in("MODEL_TYPE"), "VISUALIZATION") == 0)
    objSetAttribute(s.file, "g0ModelType", "VydCatiaV5VisuType");
  if (s.base == "x0CatArc") {
    if (filled(s.in("CONTENT_FILE_NAME"))) objSetAttribute(s.file, "x0ArchiveContentFileName", s.in("CONTENT_FILE_NAME"));
    if (!number.empty()) objSetAttribute(s.file, "x0ArchiveRootPartNumber", number.c_str());
  }
  // Must be set before the frame is opened, because createInFrame passes it to the exit.
  s.origPartNumber = number;
  NVSET infos = nullptr, partAttrs = nullptr;
  dstat = creationInfos(s, &infos, &partAttrs);
  if (dstat == 0 && *s.mfail == 0 && number.empty()) {
    // The text is shown but not added to the caller's lines, as the false argument says.
    dstat = s.show("91x0WkBnch010", __LINE__, false);
    if (dstat == 0) *s.mfail = kFailed;
  }
  integer prdRel = 0;
  if (dstat == 0 && *s.mfail == 0)
    dstat = x7::inFrame(clsName.c_str(), s.mfail,
                        [&](x7::SaveFrame&) { return createInFrame(s, fileName, infos, partAttrs, &prdRel); });
  // The frame's body uses both sets by reference, so they may be destroyed only after inFrame has
  // returned.
  dlow_nvs_destroy(&infos);
  dlow_nvs_destroy(&partAttrs);
  if (dstat || *s.mfail) return dstat;
  dstat = handOnDesignTable(s, meta, fileName);
  if (dstat == 0 && *s.mfail == 0 && s.newPart && s.newPart != s.part) dstat = answerNewPart(s, prdRel);
  if (dstat == 0 && *s.mfail == 0) dstat = answerNewFile(s, meta);
  return dstat;
}

PLTstatus findFile(CtFile& s) {
  // The search runs over x0CTFile and not over the request's base class, unlike the lookup in
  // updateGeometry.
  PLTstatus dstat = s.lookup("x0CTFile", s.in("OBID"), s.in("DB_NAME"), &s.file);
  if (s.failed("g3GetObjectViaObid", dstat)) return dstat;
  if (!s.file) {
    dstat = s.show("23x0WkBnch017", __LINE__);
    if (dstat == 0) *s.mfail = kFailed;
    return dstat;
  }
  s.processDoc = true;
  return 0;
}

// ---- document and link -------------------------------------------------------------

// The document phase in its frame: the document made or found and the link to the part.
// *stop is set when a known part has no document, which ends the handler quietly.
PLTstatus documentInFrame(CtFile& s, MetaPtr meta, bool* linked, bool* stop) {
  PLTstatus dstat = 0;
  g7shown::Since shown;  // the document's text is the line
  // The creation exit may already have delivered a document. It is then kept, and no second one is
  // made.
  if (!s.document) {
    ObjectPtr relObj = nullptr;
    dstat = _x3CreateDocForModelExtAtClass(nullptr, 0, s.file, s.part, s.matrix, &s.document, &relObj, s.mfail);
    if (dstat) {
      objDispose(relObj);
      return dstat;
    }
    // After a cancel the text shown is still passed to the caller's lines. Other refusals return
    // without it; in both cases *mfail stays set and the phase fails.
    if (*s.mfail == kCancelled) {
      dstat = shown.append(s.stats);
    }
    if (*s.mfail) {
      objDispose(relObj);
      return dstat;
    }
    s.keepRelation(&relObj);
    s.showUsingDoc = false;
  }
  // Without a document there is nothing to link. With a part the handler stops; without one it
  // goes on to the position and the later steps.
  if (!s.document) {
    *stop = s.part != nullptr;
    return 0;
  }
  if (s.showUsingDoc) {
    string cls = nullptr, prompt = nullptr;
    NVSET parms = nullptr;
    dstat = objGetClass(s.document, &cls);
    if (dstat == 0) dstat = metaGetPromptFromTag(meta, cls, &prompt);
    // The displayed name is worked out first, since it is read from the object just below.
    if (dstat == 0) dstat = _InflateDisplayedNameAtClass(nullptr, 0, s.document, s.mfail);
    if (dstat == 0 && *s.mfail == 0) dstat = dlow_nvs_set(&parms, "DOCCLASS", prompt ? prompt : "");
    if (dstat == 0 && *s.mfail == 0)
      dstat = dlow_nvs_set(&parms, "DISPLAYEDNAME", textOf(s.document, "DisplayedName").c_str());
    if (dstat == 0 && *s.mfail == 0) dstat = uiShowText("85x0WkBnch035", parms, 1, *s.mfail, kUnit, kLabel, __LINE__);
    dlow_nvs_destroy(&parms);
    if (dstat || *s.mfail) return dstat;
  }
  dstat = shown.append(s.stats);
  if (dstat) return dstat;
  // A known part is linked only on request, a part created in this call in any case. In that
  // second case s.part is already the new part.
  if ((s.part && isOne(s.in("LINK_IN_MP"))) || s.newPart) {
    ObjectPtr relObj = nullptr;
    dstat = _x3LinkWithDocumentExtAtClass(nullptr, 0, s.part, s.document, s.matrix, &relObj, s.mfail);
    if (s.failed("x3LinkWithDocumentExt", dstat)) {
      objDispose(relObj);
      return dstat;
    }
    s.keepRelation(&relObj);
    *linked = true;
  }
  return 0;
}

// linked is only noted inside the frame and turned into LINK_SUCCESS after it has ended, so a link
// that was undone is not answered as made.
PLTstatus documentPhase(CtFile& s, MetaPtr meta, bool* stop) {
  bool linked = false;
  string cls = nullptr;
  objGetClass(s.file, &cls);
  PLTstatus dstat = x7::inFrame(cls ? cls : "x0CTFile", s.mfail,
                                [&](x7::SaveFrame&) { return documentInFrame(s, meta, &linked, stop); });
  if (dstat || *s.mfail || !s.document) return dstat;
  string docClass = nullptr;
  objGetClass(s.document, &docClass);
  sys_obj_slot_set(s.child, "DOC_OBID", textOf(s.document, "OBID").c_str());
  sys_obj_slot_set(s.child, "DOC_CLASSNAME", docClass ? docClass : "");
  if (isOne(s.in("PREPARE_IN_MP"))) sys_obj_slot_set(s.child, "PREPARE_SUCCESS", "1");
  if (linked) sys_obj_slot_set(s.child, "LINK_SUCCESS", "1");
  if (isOne(s.in("CREATE_PART_IN_MP"))) sys_obj_slot_set(s.child, "CREATE_PART_SUCCESS", "1");
  return 0;
}

// ---- position ----------------------------------------------------------------------

PLTstatus showWithDescription(CtFile& s, const char* id, const std::string& desc, int line) {
  g7shown::Since shown;
  PLTstatus dstat = uiShowText1(id, "DESCRIPTION", desc.c_str(), 1, *s.mfail, kUnit, kLabel, line);
  if (dstat == 0) dstat = shown.append(s.stats);
  return dstat;
}

// Moves an existing position object, found by REL_OBID. A missing or protected position clears
// *updateOk but leaves *mfail at 0, so the remaining steps of this node still run.
PLTstatus updatePosition(CtFile& s) {
  string posClass = nullptr;
  PLTstatus dstat = g7fepGetConstant(kWkBnch, "g4ModelPosObjC", &posClass, s.mfail);
  const std::string cls = posClass ? posClass : "";
  nlsStrFree(posClass);
  if (s.failed("g7fepGetConstant", dstat)) return dstat;
  const char* relId = s.in("REL_OBID");
  // All four are needed: the request, the relation, the new matrix and a position class. If one is
  // missing, the step ends quietly with success.
  if (!isOne(s.in("UPD_MATRIX")) || !filled(relId) || !filled(s.in("MATRIX")) || cls.empty()) return 0;
  ObjectPtr pos = nullptr;
  const char* db = s.in("REL_DB_NAME");
  dstat = db && s.useDbName ? _x3GetModPosViaObidDb(kWkBnch, 0, kWkBnch, cls.c_str(), relId, db, &pos, s.mfail)
                            : _x3GetModPosViaOBID(kWkBnch, 0, kWkBnch, cls.c_str(), relId, &pos, s.mfail);
  if (s.failed("x3GetModPosViaOBID", dstat) || !pos) {
    if (dstat == 0 && *s.mfail == 0) *s.updateOk = 0;
    objDispose(pos);
    return dstat;
  }
  // The text names the relation by its description, else by the part number, else by nothing.
  const std::string desc = filled(s.in("REL_DESC")) ? s.in("REL_DESC") : (s.in("PARTNUMBER") ? s.in("PARTNUMBER") : "");
  integer perm = 0;
  dstat = _g3ValForUpdTrafoAtClass(nullptr, 0, pos, &perm);
  if (dstat == 0 && perm != 0) {
    dstat = showWithDescription(s, "23x0WkBnch057", desc, __LINE__);
    *s.updateOk = 0;
  } else if (dstat == 0) {
    // Declared outside the frame's body so that it is destroyed whether the conversion, the update
    // or the end of the frame fails.
    SetOfStrings trafo = nullptr;
    string relClass = nullptr;
    objGetClass(pos, &relClass);
    dstat = x7::inFrame(relClass ? relClass : cls.c_str(), s.mfail, [&](x7::SaveFrame&) {
      PLTstatus st = g7StringToTrafo(s.in("MATRIX"), &trafo, s.mfail);
      if (st == 0 && *s.mfail == 0) st = _g3UpdateTrafoAtClass(nullptr, 0, pos, trafo, s.mfail);
      return st;
    });
    low_set_destroy(&trafo);
    if (dstat == 0 && *s.mfail == 0) {
      dstat = showWithDescription(s, "23x0WkBnch038", desc, __LINE__);
      sys_obj_slot_set(s.child, "UPD_MATRIX_SUCCESS", "1");
    }
  }
  objDispose(pos);
  return dstat;
}

// ---- relation answers --------------------------------------------------------------

PLTstatus answerRelation(CtFile& s) {
  if (!s.rel) {
    const char* orig = s.in("CATIA_ORIG_INSTANCENAME");
    // Without a relation the only possible answer is a changed instance name, and that needs the
    // original name, a link request and the file.
    if (!filled(orig) || !isOne(s.in("LINK_IN_MP")) || !s.file) return 0;
    string name = nullptr;
    PLTstatus dstat = _x3GetModelInstanceNameAtClass(nullptr, 0, s.file, orig, &name, s.mfail);
    // The slot is written only for a real change: if "Bolt.1" was asked and "Bolt.2" comes back,
    // it is answered; if "Bolt.1" comes back, it is not.
    if (dstat == 0 && *s.mfail == 0 && filled(name) && std::strcmp(name, orig) != 0)
      sys_obj_slot_set(s.child, "NEW_MODEL_INSTANCE_NAME", name);
    nlsStrFree(name);
    s.failed("x3GetModelInstanceName", dstat);
    return dstat;
  }
  string occ = nullptr, cls = nullptr;
  objGetClass(s.rel, &cls);
  // The relation's position and occurrence name are the node's changes: one frame.
  PLTstatus dstat = x7::inFrame(cls ? cls : "Relation", s.mfail, [&](x7::SaveFrame&) {
    PLTstatus st = s.matrix ? _g3UpdateTrafoAtClass(nullptr, 0, s.rel, s.matrix, s.mfail) : 0;
    if (st == 0 && *s.mfail == 0) st = _g3SetOccNameAtClass(nullptr, 0, s.rel, s.in("CATIA_ORIG_INSTANCENAME"), s.mfail);
    // The name is read back after it was set, so the node gets the name the relation now has,
    // which need not be the one requested.
    if (st == 0 && *s.mfail == 0) st = _g3GetOccNameAtClass(nullptr, 0, s.rel, &occ, s.mfail);
    return st;
  });
  if (dstat == 0 && *s.mfail == 0) {
    const std::string obid = textOf(s.rel, "OBID"), db = textOf(s.rel, "CurDbName");
    // Empty values are skipped, so slots the child already has are not overwritten with nothing.
    if (!obid.empty()) sys_obj_slot_set(s.child, "DOCREL_ID", obid.c_str());
    if (!db.empty()) sys_obj_slot_set(s.child, "REL_DB_NAME", db.c_str());
    if (occ) sys_obj_slot_set(s.child, "DOCREL_DESC", occ);
  }
  nlsStrFree(occ);
  s.failed("g3SetOccName", dstat);
  return dstat;
}

// ---- geometry ----------------------------------------------------------------------

PLTstatus modelInfoObject(CtFile& s, ObjectPtr* info) {
  PLTstatus dstat = _ConstructItem("x0AttrLs", 0, "x0AttrLs", info, s.mfail);
  // Without a MODEL_INFO slot the empty object is enough, as the sets need one entry per model. On
  // failure the object stays with the caller, who disposes it.
  if (dstat || *s.mfail || !sys_obj_slot_exists(s.child, "MODEL_INFO")) return dstat;
  NVSET values = nullptr;
  dstat = addModelInfo(s, &values);
  // An archive also carries its root part number and content file name, the same two facts
  // createFile stores as attributes on a new archive.
  if (dstat == 0 && s.base == "x0CatArc") {
    if (filled(s.in("PARTNUMBER"))) dstat = dlow_nvs_set(&values, "ARCHIVE_ROOT_PARTNUMBER", s.in("PARTNUMBER"));
    if (dstat == 0 && filled(s.in("CONTENT_FILE_NAME")))
      dstat = dlow_nvs_set(&values, "ARCHIVE_CONTENT_FILE_NAME", s.in("CONTENT_FILE_NAME"));
  }
  if (dstat == 0) dstat = copyFilled(s.child, {"STANDARD_ATTRS", "STANDARD_VALS"}, &values);
  if (dstat == 0) dstat = objSetNameValueSet(*info, "x0ModelInfos", values);
  dlow_nvs_destroy(&values);
  return dstat;
}

// Collects an existing model for the caller's save and stores nothing itself. The node must ask
// for UPD_GEOMETRY, have an OBID and not ask for a part to be created.
PLTstatus updateGeometry(CtFile& s) {
  if (isOne(s.in("CREATE_PART_IN_MP")) || !isOne(s.in("UPD_GEOMETRY"))) return 0;
  if (!filled(s.in("OBID"))) return 0;
  PLTstatus dstat = s.lookup(s.base.c_str(), s.in("OBID"), s.in("DB_NAME"), &s.model);
  if (s.failed("g3GetObjectViaObid", dstat)) return dstat;
  if (!s.model) {
    dstat = s.show("23x0WkBnch017", __LINE__);
    if (dstat == 0) *s.mfail = kFailed;
    return dstat;
  }
  if (s.base == "x0CatCgm") {
    ObjectPtr cgm = nullptr, copy = nullptr;
    dstat = _ConstructItem("x0CatCgm", 0, "x0CatCgm", &cgm, s.mfail);
    if (dstat == 0 && *s.mfail == 0 && !cgm) *s.mfail = kFailed;
    // For x0CatCgm the object found is only the source: a new x0CatCgm object refers to it, and a
    // copy of that replaces s.model. The old model is released after the copy has succeeded.
    if (dstat == 0 && *s.mfail == 0) dstat = _g3SetSourceObjectAtClass(nullptr, 0, cgm, s.model, s.mfail);
    if (dstat == 0 && *s.mfail == 0) dstat = objCopy(cgm, &copy);
    objDispose(cgm);
    if (dstat || *s.mfail) return dstat;
    objDispose(s.model);
    s.model = copy;
  }
  dstat = _InflateModelnameAtClass(nullptr, 0, s.model, s.mfail);
  if (s.failed("InflateModelname", dstat)) return dstat;
  const std::string desc = textOf(s.model, "x0DescInCatia");
  integer refused = 0;
  // A failing check counts as a refusal as well. The text names the file, *updateOk becomes 0 and
  // *mfail stays 0, so the feature step still follows for this node.
  if (_ValidateMsgAccessAtClass(nullptr, 0, s.model, "Edit", &refused) != 0 || refused) {
    g7shown::Since shown;
    dstat = uiShowText1("23x0WkBnch032", "FILE", desc.c_str(), 1, 0, kUnit, kLabel, __LINE__);
    if (dstat == 0) dstat = shown.append(s.stats);
    *s.updateOk = 0;
    return dstat;
  }
  string file = nullptr;
  ObjectPtr info = nullptr;
  // Only collected here: the model's own save judges the name, so that a file outside the
  // map fails that model as a missing one does and the others are saved.
  dstat = x7GetSvrExchgFileName(s.in("PATH"), &file, s.mfail);
  if (dstat == 0 && *s.mfail == 0) dstat = modelInfoObject(s, &info);
  if (dstat || *s.mfail) {
    nlsStrFree(file);
    objDispose(info);
    return dstat;
  }
  // The three sets stay in step: the model, its server-side name and its information.
  ObjectPtr handed = nullptr;
  // The set receives a copy, since s.model is still needed for the feature extensions in steps and
  // is disposed when the call ends.
  dstat = objCopy(s.model, &handed);
  if (dstat == 0) {
    ulyAddObjectToSet(s.models, handed);
    x7v5::addString(s.locs, file ? file : "");
    ulyAddObjectToSet(s.infos, info);
    // The set now has the information object; clearing the pointer keeps the dispose below from
    // releasing it.
    info = nullptr;
    dstat = x7GetUserDefPropsFromCAD(s.child, handed, s.mfail);
  }
  // Written to the copy handed on, so the update id travels with the model into the caller's save.
  if (dstat == 0 && *s.mfail == 0) dstat = objSetAttribute(handed, "x0PrivUpdId", s.in("VYD_PRIVATE_UPDATE_ID"));
  nlsStrFree(file);
  objDispose(info);
  return dstat;
}

// Order matters: the part must be known before the file is created, the file before its document,
// and the link before answerRelation, which reads the relation kept on the way. Each step runs
// only while dstat and *mfail are 0.
PLTstatus steps(CtFile& s) {
  MetaPtr meta = nullptr;
  PLTstatus dstat = readRequest(s);
  if (dstat == 0 && *s.mfail == 0) dstat = oiMetaGetDefaultMeta(&meta);
  if (dstat || *s.mfail) return dstat;
  // The component data model sends each new file this way, even when CREATE_COMPONENT was not set.
  const bool componentPath = (g7UseCmponentDataModel() && s.createFile) || s.createComponent;
  if (componentPath) {
    dstat = createComponent(s);
  } else {
    if (s.createFile || s.createArchive || s.onlyInstantiate) dstat = findParentPart(s);
    if (dstat == 0 && *s.mfail == 0 && (s.createFile || s.createArchive)) dstat = createFile(s, meta);
    else if (dstat == 0 && *s.mfail == 0 && s.onlyInstantiate) dstat = findFile(s);
    bool stop = false;
    if (dstat == 0 && *s.mfail == 0 && s.processDoc && !s.noDoc) dstat = documentPhase(s, meta, &stop);
    // stop leaves with success and skips position, relation, geometry and feature extensions for
    // this node.
    if (dstat || *s.mfail || stop) return dstat;
    // Applies to an archive created in this call; one that was only looked up is not expanded.
    if (s.createArchive && s.file) dstat = x7ExpandArchFileInWB(s.mgr, s.child, s.file, s.mfail);
  }
  if (dstat == 0 && *s.mfail == 0) dstat = updatePosition(s);
  if (dstat == 0 && *s.mfail == 0 && !componentPath) dstat = answerRelation(s);
  if (dstat == 0 && *s.mfail == 0 && !componentPath) dstat = updateGeometry(s);
  if (dstat == 0 && *s.mfail == 0) {
    // s.model is null unless updateGeometry loaded it, so for a node without a geometry update the
    // extensions are asked for with the child and REL_OBID alone.
    dstat = x7GetFeatureExtFromCAD(s.mgr, s.child, s.model, s.in("REL_OBID"), s.mfail);
    s.failed("x7GetFeatureExtFromCAD", dstat);
  }
  return dstat;
}

}  // namespace

extern "C" PLTstatus x7ProcessV5CTFile(sysObjSet* vObjMgr, sysObj* vObjParent, sysObj* vObjChild,
                                       VYDConstString sBaseClass, SetOfObjects* pModelObj,
                                       SetOfObjects* pModelInfoObjSet, SetOfStrings* ext_locs, int* updateOk,
                                       SetOfStrings* vStats, integer* mfail) {
  // Checked first because every later step reports through it. The other pointers are tested
  // together, and a missing one gives a fatal status while *mfail is 0.
  if (!mfail) return uiShowFatalError(PLT_ERR_ARG, "mfail", kLabel, __LINE__);
  *mfail = 0;
  if (!vObjMgr || !vObjParent || !vObjChild || !sBaseClass || !pModelObj || !pModelInfoObjSet || !ext_locs ||
      !updateOk || !vStats)
    return uiShowFatalError(PLT_ERR_ARG, "argument", kLabel, __LINE__);
  feput_trace_start(kLabel);
  // Holds everything gathered during the call, and its destructor runs on return, after the trace
  // has been closed. The steps can therefore return early without releasing these objects
  // themselves.
  CtFile s(vObjMgr, vObjParent, vObjChild, sBaseClass, pModelObj, pModelInfoObjSet, ext_locs, updateOk, vStats, mfail);
  PLTstatus dstat = steps(s);
  feput_trace_end(kLabel, dstat, *mfail);
  return dstat;
}
