// PdmSessn: the catalogs of CATIA V5. x3GetCatalogInfo lists the catalog documents the
// user may browse or edit as a chain of items; x3GetCatalogFile copies one catalog's file
// into the CAD session's exchange map and answers where it lies and which document it is;
// x3UpdCreCatalogFrFile brings a catalog CATIA saved into the PDM, updating the document
// its identity names or creating one, in a database frame ended or cleared on every way
// out. Refusals are answered in the file, never by mfail.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_objset.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/PdmSessn.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7toCat.h"

using namespace pdms;
using g0tree::attr;
using g0tree::Obj;
using g0tree::Objs;
using g0tree::Str;

namespace pdms {

PLTstatus exchangeSeparator(const char* label, const char* host, const char* user, std::string* sep) {
  sep->clear();
  string os = nullptr;  // the platform's
  PLTstatus dstat = osGetOsType2(host, user, &os);
  if (failed(label, "osGetOsType2", dstat, 0)) return dstat;
  if (!os || !*os) feput_trace(label, "Cannot examine OS type!");
  else if (std::string(os) == "UNIX") *sep = "/";
  else if (std::string(os) == "WINDOWS") *sep = "\\";
  else feput_trace(label, "Unknown OS type '%s'", os);
  return 0;
}

}  // namespace pdms

namespace {

const char* orEmpty(const char* s) { return s ? s : ""; }
bool present(const char* s) { return s && *s; }

// What the answer tells of one catalog document.
struct CatalogFacts {
  Str suffix, displayName, revision;
  std::string obid, dbName, className, modified, exMapName;
  bool changeable = false;
};

// "1" when the session user may change the document: the validation's refusal is no
// failure of the message.
PLTstatus changeable(const char* label, ObjectPtr doc, bool* may, integer* mfail) {
  PLTstatus dstat = _x3ValidateSaveModelAtClass(nullptr, 0, doc, mfail);
  if (failed(label, "_x3ValidateSaveModelAtClass", dstat, 0)) return dstat;
  *may = *mfail == 0;
  *mfail = 0;
  return 0;
}

PLTstatus revisionOf(const char* label, ObjectPtr doc, CatalogFacts* f, integer* mfail) {
  PLTstatus dstat = _x3GetCATIARevisionAtClass(nullptr, 0, doc, f->revision.out(), mfail);
  failed(label, "_x3GetCATIARevisionAtClass", dstat, *mfail);
  return dstat;
}

PLTstatus displayName(const char* label, ObjectPtr doc, CatalogFacts* f, integer* mfail) {
  PLTstatus dstat = _x3GetCatalogDispNameAtClass(nullptr, 0, doc, f->displayName.out(), mfail);
  failed(label, "_x3GetCatalogDispNameAtClass", dstat, *mfail);
  return dstat;
}

PLTstatus suffixOf(const char* label, CatalogFacts* f, integer* mfail) {
  PLTstatus dstat = g7fepGetConstant(f->className.c_str(), "FileNameSuffixC", f->suffix.out(), mfail);
  failed(label, "g7fepGetConstant FileNameSuffixC", dstat, *mfail);
  return dstat;
}

// The document's identity and names, after its dynamic attributes are filled.
PLTstatus identityOf(const char* label, ObjectPtr doc, CatalogFacts* f, integer* mfail) {
  PLTstatus dstat = _InflateHostAndFullPathAtClass(nullptr, 0, doc, nullptr, mfail);
  if (failed(label, "_InflateHostAndFullPathAtClass", dstat, *mfail)) return dstat;
  dstat = _x3InflateExMapNameAtClass(nullptr, 0, doc, mfail);
  if (failed(label, "_x3InflateExMapNameAtClass", dstat, *mfail)) return dstat;
  f->className = orEmpty(attr(doc, "Class"));
  f->obid = orEmpty(attr(doc, "OBID"));
  f->dbName = orEmpty(attr(doc, "CurDbName"));
  f->modified = orEmpty(attr(doc, "LastUpdate"));
  f->exMapName = orEmpty(attr(doc, "x0ExMapName"));
  return 0;
}

// One document of the list, chained behind *tail when its identity and name are known.
PLTstatus listDocument(Query& q, ObjectPtr doc, sysObj** tail, integer* mfail) {
  CatalogFacts f;
  PLTstatus dstat = identityOf(q.label, doc, &f, mfail);
  if (dstat == 0 && *mfail == 0) dstat = displayName(q.label, doc, &f, mfail);
  if (dstat == 0 && *mfail == 0) dstat = suffixOf(q.label, &f, mfail);
  if (dstat == 0 && *mfail == 0) dstat = changeable(q.label, doc, &f.changeable, mfail);
  if (dstat == 0 && *mfail == 0) dstat = revisionOf(q.label, doc, &f, mfail);
  if (dstat || *mfail || !*tail) return dstat;
  if (f.obid.empty() || f.dbName.empty() || !present(f.displayName.c())) {
    feput_trace(q.label, "catalog [%s] left out: no identity or name", f.obid.c_str());
    return 0;
  }
  sysObj* item = newAnswer(q.objMgr, *tail, "NEXT_ITEM");
  const std::string fileName = f.exMapName + "." + orEmpty(f.suffix.c());
  sys_obj_slot_set(item, "OBID", f.obid.c_str());
  sys_obj_slot_set(item, "DB_NAME", f.dbName.c_str());
  sys_obj_slot_set(item, "CLASSNAME", f.className.c_str());
  sys_obj_slot_set(item, "MODIFICATION_DATE_GMT", f.modified.c_str());
  sys_obj_slot_set(item, "FILENAME", fileName.c_str());
  sys_obj_slot_set(item, "DISPLAYNAME", f.displayName.c());
  sys_obj_slot_set(item, "CHANGEABLE", f.changeable ? "1" : "0");
  sys_obj_slot_set(item, "REVISION", orEmpty(f.revision.c()));
  *tail = item;
  return 0;
}

sysObj* rootOf(sysObjSet* objMgr) {
  sysObj* root = sys_objset_obj_get(objMgr, "ROOT");
  if (!root) sys_objset_obj_create(objMgr, "ROOT", &root);
  return root;
}

// The catalog file's request and the steps of its answer.
struct CatalogFileAnswer {
  Query& q;
  integer* mfail;
  Obj doc, supplied;
  NVSET version = nullptr;
  Str owner;
  CatalogFacts f;
  std::string exmap, target;
  CatalogFileAnswer(Query& query, integer* m) : q(query), mfail(m) {}
  CatalogFileAnswer(const CatalogFileAnswer&) = delete;
  CatalogFileAnswer& operator=(const CatalogFileAnswer&) = delete;
  ~CatalogFileAnswer() { dlow_nvs_destroy(&version); }

  // The document the session can read: a refusal's lines go to the answer (*refused).
  PLTstatus versionCheck(bool* refused) {
    *refused = false;
    PLTstatus dstat = x7SetCatiaInfos(q.objMgr, &version, mfail);
    if (failed(q.label, "x7SetCatiaInfos", dstat, *mfail)) return dstat;
    SetOfObjects files = low_set_create(1);
    ObjectPtr copy = nullptr;
    objCopy(supplied.p, &copy);
    low_set_add(files, copy);
    SetOfStrings lines = nullptr;
    int ok = 1;
    dstat = x7ValReadFileCatVer(version, &files, &lines, &ok, mfail);
    ulyObjDisposeAll(&files);
    if (!failed(q.label, "x7ValReadFileCatVer", dstat, *mfail) && !ok) {
      *refused = true;
      sysObj* root = rootOf(q.objMgr);
      sys_obj_slot_set(root, "ACTION_SUCCESS", "0");
      dstat = q.putStats(root, lines);
    }
    low_set_destroy(&lines);
    return dstat;
  }

  // A failed copy, or an exchange map that names none: "0" and the line that says which
  // file could not be copied.
  PLTstatus copyFailed(const char* host) {
    sysObj* root = rootOf(q.objMgr);
    sys_obj_slot_set(root, "ACTION_SUCCESS", "0");
    NVSET params = nullptr;
    dlow_nvs_set(&params, "HOST", orEmpty(host));
    dlow_nvs_set(&params, "USER", orEmpty(owner.c()));
    dlow_nvs_set(&params, "FILE", orEmpty(attr(supplied.p, "FullPath")));
    string text = nullptr;
    PLTstatus err = nlsGetText("980PdmSessn001", params, &text);
    if (err == 0 && text) sys_obj_slot_append(root, "STATS", text);
    else feput_trace(q.label, "iNlsError = [%i].", static_cast<int>(err));
    nlsStrFree(text);
    dlow_nvs_destroy(&params);
    return 0;
  }

  // Copies the file; *answered when the copy's outcome is the answer already.
  PLTstatus copy(bool* answered) {
    *answered = true;
    PLTstatus dstat = x7GetUsrName(supplied.p, owner.out(), mfail);
    if (failed(q.label, "x7GetUsrName", dstat, *mfail)) return dstat;
    dstat = suffixOf(q.label, &f, mfail);
    if (dstat == 0 && *mfail == 0) dstat = changeable(q.label, supplied.p, &f.changeable, mfail);
    if (dstat == 0 && *mfail == 0) dstat = revisionOf(q.label, supplied.p, &f, mfail);
    if (dstat || *mfail) return dstat;
    const char* host = attr(supplied.p, "HostName");
    if (exmap.empty()) {  // a path from the host's root is no exchange map
      feput_trace(q.label, "no exchange map named: nothing copied");
      return copyFailed(host);
    }
    std::string sep;
    dstat = exchangeSeparator(q.label, q.account.host, q.account.user, &sep);
    if (dstat || sep.empty()) return dstat;
    target = exmap + sep + f.exMapName + "." + orEmpty(f.suffix.c());
    dstat = _x3CopyWorklocDir(kWkBnch, 0, kWkBnch, host, owner.c(), q.account.host, q.account.user,
                              orEmpty(attr(supplied.p, "FullPath")), target.c_str(), nullptr, 2, mfail);
    if (failed(q.label, "_x3CopyWorklocDir", dstat, *mfail) && dstat == 0) {
      *mfail = 0;
      return copyFailed(host);
    }
    *answered = false;
    return dstat;
  }

  // The answer in COMMAND; an unknown document answers every slot empty.
  void answer() {
    sysObj* cmd = sys_objset_obj_get(q.objMgr, "COMMAND");
    if (!cmd) {
      feput_trace(q.label, "No command object");
      return;
    }
    const bool known = supplied.p != nullptr;
    sys_obj_slot_set(cmd, "EXTERNAL_LOCATION", target.c_str());
    sys_obj_slot_set(cmd, "MODIFICATION_DATE_GMT", f.modified.c_str());
    sys_obj_slot_set(cmd, "OBID", f.obid.c_str());
    sys_obj_slot_set(cmd, "DB_NAME", f.dbName.c_str());
    sys_obj_slot_set(cmd, "CLASSNAME", f.className.c_str());
    sys_obj_slot_set(cmd, "CHANGEABLE", known ? (f.changeable ? "1" : "0") : "");
    sys_obj_slot_set(cmd, "REVISION", orEmpty(f.revision.c()));
    sysObj* root = sys_objset_obj_get(q.objMgr, "ROOT");
    if (root) sys_obj_slot_set(root, "ACTION_SUCCESS", "1");
    else feput_trace(q.label, "No root object");
  }

  // The steps up to the answer; *answered when one of them answered already.
  PLTstatus run(bool* answered) {
    *answered = false;
    const std::string obid = slot(q.cmd, "FILE_OBID"), db = slot(q.cmd, "FILE_DB_NAME"),
                      cls = slot(q.cmd, "FILE_CLASSNAME");
    exmap = slot(q.cmd, "EXMAP");
    PLTstatus dstat = _x3GetClgObjViaObid(kWkBnch, 0, kWkBnch, cls.c_str(), obid.c_str(), db.empty() ? nullptr : db.c_str(),
                                          doc.out(), mfail);
    if (failed(q.label, "_x3GetClgObjViaObid", dstat, *mfail) || !doc.p) return dstat;
    dstat = x7SupplyObject(doc.p, supplied.out(), mfail);
    if (failed(q.label, "x7SupplyObject", dstat, *mfail)) return dstat;
    dstat = versionCheck(answered);
    if (dstat || *mfail || *answered) return dstat;
    dstat = identityOf(q.label, supplied.p, &f, mfail);
    if (dstat || *mfail) return dstat;
    return copy(answered);
  }
};

// A frame of the catalog class, cleared at the clean-up point unless it was ended.
struct Frame {
  std::string cls;
  integer id = 0;
  bool open = false;
  PLTstatus begin(const char* label, const std::string& c, integer* mfail) {
    cls = c;
    PLTstatus dstat = _BeginDbFrame(cls.c_str(), 0, cls.c_str(), &id, mfail);
    open = dstat == 0 && *mfail == 0 && id != 0;
    failed(label, "_BeginDbFrame", dstat, *mfail);
    return dstat;
  }
  PLTstatus end(const char* label, integer* mfail) {
    open = false;
    PLTstatus dstat = _EndDbFrame(cls.c_str(), 0, cls.c_str(), id, mfail);
    failed(label, "_EndDbFrame", dstat, *mfail);
    return dstat;
  }
  void clear() {
    if (!open) return;
    open = false;
    integer own = 0;
    _ClearDbFrame(cls.c_str(), 0, cls.c_str(), id, &own);
  }
  ~Frame() { clear(); }
};

struct CatalogSave {
  Query& q;
  integer* mfail;
  SetOfStrings lines = low_set_create_str(2);
  NVSET version = nullptr;
  Str svrPath;
  Frame frame;
  Obj doc;        // the catalog answered
  Obj created;    // a new catalog until its frame ends
  CatalogSave(Query& query, integer* m) : q(query), mfail(m) {}
  CatalogSave(const CatalogSave&) = delete;
  CatalogSave& operator=(const CatalogSave&) = delete;
  ~CatalogSave() {
    removeCreatedFile();
    frame.clear();
    low_set_destroy(&lines);
    dlow_nvs_destroy(&version);
  }

  void lastText() {
    string text = nullptr;
    if (uiGetLastText(&text) == 0 && text) low_set_add_str(lines, low_trimwr(text));
    nlsStrFree(text);
  }

  // The file of a create that did not complete goes before its frame is cleared.
  void removeCreatedFile() {
    if (!created.p || !frame.open) return;
    integer own = 0;
    _InflateAllDynamicAttrsAtClass(nullptr, 0, created.p, &own);
    const char* path = attr(created.p, "FullPath");
    if (path && osRemove(attr(created.p, "HostName"), attr(created.p, "OwnerName"), path) != 0)
      feput_trace(q.label, "osRemove of [%s] failed", path);
    created.reset();
  }

  PLTstatus restore() { return q.restoreSaved(false); }

  PLTstatus update(sysObj* root) {
    const std::string cls = slot(root, "CLASSNAME");
    PLTstatus dstat = _x3GetClgObjViaObid(kWkBnch, 0, kWkBnch, cls.c_str(), slot(root, "OBID").c_str(),
                                          slot(root, "DB_NAME").c_str(), doc.out(), mfail);
    if (failed(q.label, "_x3GetClgObjViaObid", dstat, *mfail)) return dstat;
    if (!doc.p) {
      feput_trace(q.label, "no catalog document found: nothing changed");
      return restore();
    }
    dstat = frame.begin(q.label, cls, mfail);
    if (dstat || *mfail) return dstat;
    dstat = _x3UpdateCatiaCatalogAtClass(nullptr, 0, doc.p, svrPath.c(), q.account.host, q.account.user, version,
                                         mfail);
    lastText();
    if (failed(q.label, "_x3UpdateCatiaCatalogAtClass", dstat, *mfail)) {
      doc.reset();
      if (dstat) return dstat;
      frame.clear();
      return restore();
    }
    dstat = frame.end(q.label, mfail);
    if (dstat || *mfail) return dstat;
    return answer(doc.p);
  }

  PLTstatus create() {
    Str cls;
    integer own = 0;
    PLTstatus dstat = g7fepGetConstant(kWkBnch, "x4CreateCatClgC", cls.out(), &own);
    if (failed(q.label, "g7fepGetConstant x4CreateCatClgC", dstat, own)) {
      if (dstat == 0) *mfail = own;
      return dstat;
    }
    dstat = frame.begin(q.label, orEmpty(cls.c()), mfail);
    if (dstat || *mfail) return dstat;
    dstat = _x3CreateCatiaCatalog(cls.c(), 0, cls.c(), svrPath.c(), q.account.host, q.account.user, version,
                                  created.out(), mfail);
    lastText();
    if (failed(q.label, "_x3CreateCatiaCatalog", dstat, *mfail)) {
      if (dstat) return dstat;
      removeCreatedFile();
      frame.clear();
      return restore();
    }
    dstat = frame.end(q.label, mfail);
    if (dstat || *mfail) return dstat;
    doc.reset(created.release());
    return answer(doc.p);
  }

  // The catalog's identity and state in COMMAND, after its frame ended.
  PLTstatus answer(ObjectPtr x) {
    PLTstatus dstat = _RefreshDbObjectAtClass(nullptr, 0, x, mfail);
    if (failed(q.label, "_RefreshDbObjectAtClass", dstat, *mfail)) return dstat;
    CatalogFacts f;
    dstat = identityOf(q.label, x, &f, mfail);
    if (dstat == 0 && *mfail == 0) dstat = changeable(q.label, x, &f.changeable, mfail);
    if (dstat == 0 && *mfail == 0) dstat = displayName(q.label, x, &f, mfail);
    if (dstat == 0 && *mfail == 0) dstat = revisionOf(q.label, x, &f, mfail);
    if (dstat || *mfail) return dstat;
    if (sysObj* cmd = sys_objset_obj_get(q.objMgr, "COMMAND")) {
      sys_obj_slot_set(cmd, "RELATIVE_PATH", f.exMapName.c_str());
      sys_obj_slot_set(cmd, "MODIFICATION_DATE_GMT", f.modified.c_str());
      sys_obj_slot_set(cmd, "OBID", f.obid.c_str());
      sys_obj_slot_set(cmd, "DB_NAME", f.dbName.c_str());
      sys_obj_slot_set(cmd, "CLASSNAME", f.className.c_str());
      sys_obj_slot_set(cmd, "CHANGEABLE", f.changeable ? "1" : "0");
      sys_obj_slot_set(cmd, "REVISION", orEmpty(f.revision.c()));
      sys_obj_slot_set(cmd, "DISPLAYNAME", orEmpty(f.displayName.c()));
    }
    return restore();
  }

  PLTstatus run() {
    sysObj* root = sys_objset_obj_get(q.objMgr, "ROOT");
    if (q.cmd) {
      PLTstatus dstat = x7SetCatiaInfos(q.objMgr, &version, mfail);
      if (failed(q.label, "x7SetCatiaInfos", dstat, *mfail)) return dstat;
    }
    const std::string external = slot(root, "EXTERNAL_LOCATION");
    // Only a file in the session's exchange map is taken; any other counts as missing.
    PLTstatus dstat = external.empty() ? 0 : x7GetSvrExchgFileInMap(external.c_str(), svrPath.out(), mfail);
    if (dstat) return dstat;
    if (external.empty() || *mfail || !svrPath.c()) {
      feput_trace(q.label, "no saved catalog in the exchange map [%s]", external.c_str());
      *mfail = kFailed;
      return 0;
    }
    if (slot(root, "OBID").empty() || slot(root, "CLASSNAME").empty() || slot(root, "DB_NAME").empty())
      return create();
    return update(root);
  }
};

}  // namespace

extern "C" PDMS_IMPL(x3GetCatalogInfo) {
  PDMS_BEGIN(x3GetCatalogInfo);
  Query q("x3GetCatalogInfo", shape.label(), mfail);
  PLTstatus dstat = q.open(inputSet);
  if (dstat != 0 || *mfail != 0 || !q.proceed) return shape.end(dstat);
  const std::string command = slot(q.cmd, "COMMAND");
  Objs docs;
  if (command == "GET_CATALOG_LIST_BROWSE") {
    dstat = _x3GetCatalogsForCatia(kWkBnch, 0, kWkBnch, docs.out(), mfail);
  } else if (command == "GET_CATALOG_LIST_EDIT") {
    dstat = _x3GetCatalogsForEdit(kWkBnch, 0, kWkBnch, docs.out(), mfail);
  } else {
    feput_trace(q.label, "Command slot unknown");
    return shape.end(0);
  }
  if (failed(q.label, "the catalog list", dstat, *mfail)) return shape.end(dstat);
  sysObj* root = sys_objset_obj_get(q.objMgr, "ROOT");
  sysObj* tail = root;
  for (int i = 0; dstat == 0 && *mfail == 0 && i < docs.size(); ++i)
    if (ObjectPtr doc = docs.at(i)) dstat = listDocument(q, doc, &tail, mfail);
  if (dstat != 0 || *mfail != 0) return shape.end(dstat);
  if (!root) {
    feput_trace(q.label, "No root object");
    return shape.end(0);
  }
  sys_obj_slot_set(root, "ACTION_SUCCESS", "1");
  dstat = q.writeBack(mfail);
  return shape.end(dstat);
}
METHOD_ENTRY(vydPdmSessnx3GetCatalogInfo)

extern "C" PDMS_IMPL(x3GetCatalogFile) {
  PDMS_BEGIN(x3GetCatalogFile);
  Query q("x3GetCatalogFile", shape.label(), mfail);
  PLTstatus dstat = q.open(inputSet);
  if (dstat != 0 || *mfail != 0 || !q.proceed) return shape.end(dstat);
  CatalogFileAnswer r(q, mfail);
  bool answered = false;
  dstat = r.run(&answered);
  if (dstat != 0) return shape.end(dstat);
  // Every other end writes the file back as it stands; the write's result is the message's.
  if (*mfail == 0 && !answered) r.answer();
  dstat = q.writeBack(mfail);
  return shape.end(dstat);
}
METHOD_ENTRY(vydPdmSessnx3GetCatalogFile)

extern "C" PDMS_IMPL(x3UpdCreCatalogFrFile) {
  PDMS_BEGIN(x3UpdCreCatalogFrFile);
  Query q("x3UpdCreCatalogFrFile", shape.label(), mfail);
  PLTstatus dstat = q.open(inputSet);
  if (dstat != 0 || *mfail != 0 || !q.proceed) return shape.end(dstat);
  CatalogSave s(q, mfail);
  dstat = s.run();
  if (dstat != 0) return shape.end(dstat);
  sysObj* root = sys_objset_obj_get(q.objMgr, "ROOT");
  dstat = q.putStats(root, s.lines);
  if (dstat != 0) return shape.end(dstat);
  if (root && *mfail == 0) sys_obj_slot_set(root, "ACTION_SUCCESS", "1");
  // The write's result is the message's: a refusal shows in the file alone.
  dstat = q.writeBack(mfail);
  return shape.end(dstat);
}
METHOD_ENTRY(vydPdmSessnx3UpdCreCatalogFrFile)

namespace {

bool readKind(const std::string& kind) { return kind == "READ_TYPE" || kind == "READONLY_TYPE"; }

// The master of one catalog item's part revision, written into the item when there is
// exactly one; any other item is passed over unchanged.
PLTstatus completeWithMaster(Query& q, sysObj* item, integer* mfail) {
  const std::string cls = slot(item, "CLASSNAME"), obid = slot(item, "OBID"), db = slot(item, "DB_NAME");
  if (!readKind(slot(item, "VYD_TYPE")) || cls.empty() || obid.empty() || !g0tree::isUnderParent(cls.c_str(), "Part"))
    return 0;
  Obj part;
  PLTstatus dstat = _x3GetPartForCatalog(kWkBnch, 0, kWkBnch, cls.c_str(), obid.c_str(), db.empty() ? nullptr : db.c_str(),
                                         part.out(), mfail);
  if (failed(q.label, "_x3GetPartForCatalog", dstat, *mfail) || !part.p) return dstat;
  Objs masters, rels;
  dstat = _ExpandObject5("ItemRev", 0, "ItemRev", part.p, "ItemMstrForStrucBIRev", 2, nullptr, masters.out(), rels.out(),
                         mfail);
  if (failed(q.label, "_ExpandObject5", dstat, *mfail)) return dstat;
  if (masters.size() != 1) {
    feput_trace(q.label, "%d masters for [%s]: item left as it is", masters.size(), obid.c_str());
    return 0;
  }
  ObjectPtr master = masters.at(0);
  sys_obj_slot_set(item, "MASTER_OBID", orEmpty(attr(master, "OBID")));
  sys_obj_slot_set(item, "MASTER_DB_NAME", orEmpty(attr(master, "CurDbName")));
  sys_obj_slot_set(item, "MASTER_CLASSNAME", orEmpty(attr(master, "Class")));
  return 0;
}

}  // namespace

extern "C" PDMS_IMPL(x3CtlgGetMasterIds) {
  PDMS_BEGIN(x3CtlgGetMasterIds);
  Query q("x3CtlgGetMasterIds", shape.label(), mfail);
  PLTstatus dstat = q.open(inputSet);
  if (dstat != 0 || *mfail != 0 || !q.proceed) return shape.end(dstat);
  // The chain stops at a key already walked, so a chain that leads back ends.
  dstat = walkItems(q, mfail, [&](const char*, sysObj* item) { return completeWithMaster(q, item, mfail); });
  if (dstat != 0 || *mfail != 0) return shape.end(dstat);
  if (sysObj* root = sys_objset_obj_get(q.objMgr, "ROOT")) sys_obj_slot_set(root, "ACTION_SUCCESS", "1");
  dstat = q.writeBack(mfail);
  if (dstat == 0 && *mfail == 0) dstat = q.restoreSaved(true);
  return shape.end(dstat);
}
METHOD_ENTRY(vydPdmSessnx3CtlgGetMasterIds)
