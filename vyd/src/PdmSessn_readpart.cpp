// PdmSessn: parts and catalog elements read for CATIA as a temporary assembly. A program
// on the CATIA side loads a part by its number (x3ReadPartApi), transferred into a new
// answer that replaces the request; the catalog browser fetches a catalog element's data
// (x3CopyClgDataForCatia), its file copied into the exchange map or its part or CATIA file
// transferred into the request's own file. Only a read that made "ASSEMBLY_GETCATALOG"
// pending sets the request back: on every way out from then on the temporary assembly
// goes, the context cache is emptied and the request becomes "UNDEFINED".
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/PdmSessn.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7toCat.h"

using namespace pdms;
using g0tree::attr;
using g0tree::Obj;
using g0tree::Str;

namespace {

const char* orNone(const std::string& s) { return s.empty() ? nullptr : s.c_str(); }

// The temporary read of one part, undone at the clean-up point once the request is pending.
struct TempRead {
  const char* label;
  integer* mfail;
  Obj wb;
  bool pending = false;
  bool resetFailed = false;  // the request could not be set back after the transfer
  TempRead(const char* l, integer* m) : label(l), mfail(m) {}
  TempRead(const TempRead&) = delete;
  TempRead& operator=(const TempRead&) = delete;
  ~TempRead() { undo(); }

  // The workbench object the read goes into; none ends the message with 1001.
  PLTstatus workbench() {
    PLTstatus dstat = workbenchObject(label, kWkBnch, wb.out(), mfail);
    if (dstat == 0 && *mfail == 0 && !wb.p) {
      feput_trace(label, "No WorkBenchObject");
      *mfail = kFailed;
    }
    return dstat;
  }

  // The temporary assembly gone, the context cache empty, the request "UNDEFINED"; a
  // failure of the reset is traced and its mfail kept for the answer.
  void undo() {
    if (!pending) return;
    pending = false;
    if (x0CtxObjCache) {
      objDispose(x0CtxObjCache);
      x0CtxObjCache = nullptr;
    }
    integer own = 0;
    const char* cls = attr(wb.p, "Class");
    if (cls && _x3DeleteTempAss(cls, 0, cls, &own) != 0) feput_trace_failed(label, "_x3DeleteTempAss");
    feput_trace(label, "Set status back to UNDEFINED");
    own = 0;
    if (_g3ChngCommState(kWkBnch, 0, kWkBnch, "UNDEFINED", &own) != 0)
      feput_trace(label, "Problem setting status back to UNDEFINED");
    resetFailed = own != 0;
  }

  // The object read as the temporary assembly: a part, or (with `files`) a CATIA file
  // shown through its model representation; then transferred under `state` into `answer`.
  // A CATIA file under the temporary item, shown through its model representation.
  PLTstatus showFile(ObjectPtr file, integer* mfail) {
    Obj tmp, rep, rel;
    G0_STEP(label, "_g3GetTempItem", _g3GetTempItem(kGenWB, 0, kGenWB, tmp.out(), mfail));
    if (!tmp.p) {
      *mfail = kFailed;
      return 0;
    }
    G0_STEP(label, "_g3CreateRelToModAtClass", _g3CreateRelToModAtClass(nullptr, 0, tmp.p, file, mfail));
    G0_STEP(label, "_g3CreateRelToModRepAtClass",
            _g3CreateRelToModRepAtClass(nullptr, 0, tmp.p, file, nullptr, wb.p, rep.out(), rel.out(), mfail));
    G0_STEP(label, "_g3GlobPtrPut TmpItem", _g3GlobPtrPut(kGenWB, 0, kGenWB, "TmpItem", tmp.p, mfail));
    G0_STEP(label, "_ShowOneInBrowser",
            _ShowOneInBrowser("x0CTItem", 0, "x0CTItem", 1, rep.p, nullptr, wb.p, nullptr, mfail));
    return 0;
  }

  PLTstatus read(Query& q, ObjectPtr part, bool files, const char* state, sysObjSet* answer, const std::string& exmap,
                 const char* content, int* readOk, SetOfStrings* lines) {
    SetOfStrings request = vydut_conv_objmgr_to_strlist(q.objMgr);
    PLTstatus dstat = _x3InitiateReadTmpMsg(kWkBnch, 0, kWkBnch, "ASSEMBLY_GETCATALOG", request, mfail);
    low_set_destroy(&request);
    if (failed(label, "_x3InitiateReadTmpMsg", dstat, *mfail)) return dstat;
    pending = true;
    G0_STEP(label, "g0DisplayInBrowser", _g3GlobVarPut(kGenWB, 0, kGenWB, "x0WBInfo", "g0DisplayInBrowser", "+", mfail));
    Str comm;
    G0_CALL(label, "g7fepGetConstant g0CommC", g0tree::getConstant(attr(wb.p, "Class"), "g0CommC", comm));
    Obj commObj;
    const std::string commName = std::string(comm.c() ? comm.c() : "") + "Obj";
    G0_STEP(label, "_g3GlobPtrGet comm", _g3GlobPtrGet(kGenWB, 0, kGenWB, commName.c_str(), commObj.out(), mfail));
    if (!commObj.p) {
      *mfail = kFailed;
      return show("23g2GWbGIt002", 0, *mfail, label, __LINE__);
    }
    const char* cls = attr(part, "Class");
    if (g0tree::isUnderParent(cls, "Part")) {
      G0_STEP(label, "_x3ReadTmpAssAtClass", _x3ReadTmpAssAtClass(nullptr, 0, part, wb.p, commObj.p, wb.p, mfail));
      G0_STEP(label, "g0AcceptToCatia", _g3GlobVarPut(kGenWB, 0, kGenWB, "x0WBInfo", "g0AcceptToCatia", "+", mfail));
    } else if (files && g0tree::isUnderParent(cls, "x0CTFile")) {
      G0_STEP(label, "file", showFile(part, mfail));
    } else {
      feput_trace(label, "Wrong class");
      *mfail = kFailed;
      return 0;
    }
    Obj tmpItem;
    G0_STEP(label, "_g3GlobPtrGet TmpItem", _g3GlobPtrGet(kGenWB, 0, kGenWB, "TmpItem", tmpItem.out(), mfail));
    if (!tmpItem.p) {
      feput_trace(label, "No temporary object!");
      return 20;
    }
    int custom = 0;
    G0_STEP(label, "_x3SendCustomAttrPref", _x3SendCustomAttrPref(kWkBnch, 0, kWkBnch, &custom, mfail));
    G0_STEP(label, "x7ReStoreCtx", x7ReStoreCtx(kGenWB, &x0CtxObjCache, mfail));
    NVSET infos = nullptr;
    dstat = x7SetCatiaInfos(q.objMgr, &infos, mfail);
    if (!failed(label, "x7SetCatiaInfos", dstat, *mfail)) {
      SetOfStrings models = low_set_create_str(1), products = low_set_create_str(1);
      dstat = x7PartToCatia(tmpItem.p, wb.p, answer, "ROOT", "ROOT", orNone(exmap), q.account.host, q.account.user,
                            state, models, products, 0, 0, custom ? "+" : "-", 1, "V5", 1, content, infos,
                            readOk, lines, mfail);
      failed(label, "x7PartToCatia", dstat, *mfail);
      low_set_destroy(&models);
      low_set_destroy(&products);
    }
    dlow_nvs_destroy(&infos);
    if (dstat || *mfail) return dstat;
    undo();
    return 0;
  }
};

// The exchange-map content file the request names ("XMAPCONTENT"), by its server-side
// name, read on the exchange host; none without a name.
PLTstatus readContent(Query& q, Str& svrName, sysObjSet** content, integer* mfail) {
  const std::string name = slot(q.cmd, "XMAPCONTENT");
  if (name.empty()) return 0;
  PLTstatus dstat = x7GetSvrExchgFileName(name.c_str(), svrName.out(), mfail);
  if (dstat == 0 && *mfail == 0) dstat = x7ReadFileToObjMgr(q.account.host, q.account.user, svrName.c(), content, mfail);
  failed(q.label, "exchange-map content", dstat, *mfail);
  return dstat;
}

// The part the request names, looked up by the site's exit; a class the schema does not
// know is dropped so that the exit's default class serves.
PLTstatus lookUp(Query& q, Obj& part, integer* mfail) {
  std::string cls = slot(q.cmd, "PART_CLASS");
  const std::string number = slot(q.cmd, "PART_NUMBER");
  int isClass = 1;
  metaIsClass(g0tree::meta(), cls.c_str(), &isClass);
  if (!cls.empty() && !isClass) {
    feput_trace(q.label, "Class %s does not exist. Using default.", cls.c_str());
    cls.clear();
  }
  if (number.empty()) return 0;
  const std::string rev = slot(q.cmd, "PART_REVISION"), seq = slot(q.cmd, "PART_SEQUENCE");
  PLTstatus dstat = _x3GetPartForCatiaApi(kWkBnch, 0, kWkBnch, orNone(cls), number.c_str(), orNone(rev), orNone(seq),
                                          part.out(), mfail);
  failed(q.label, "_x3GetPartForCatiaApi", dstat, *mfail);
  return dstat;
}

struct NewAnswer {
  sysObjSet* mgr = sys_objset_create();
  SetOfStrings lines = low_set_create_str(2);
  ~NewAnswer() {
    sys_objset_rm(&mgr);
    low_set_destroy(&lines);
  }
};

}  // namespace

extern "C" PDMS_IMPL(x3ReadPartApi) {
  PDMS_BEGIN(x3ReadPartApi);
  Query q("x3ReadPartApi", shape.label(), mfail);
  PLTstatus dstat = q.open(inputSet);
  if (dstat != 0 || *mfail != 0 || !q.proceed || !q.cmd) return shape.end(dstat);
  TempRead t(q.label, mfail);
  dstat = t.workbench();
  if (dstat != 0 || *mfail != 0) return shape.end(dstat);
  const std::string exmap = slot(q.cmd, "EXMAP");
  Str svrContent;
  sysObjSet* listed = nullptr;  // the transfer reads the file itself
  dstat = readContent(q, svrContent, &listed, mfail);
  sys_objset_rm(&listed);
  if (dstat != 0 || *mfail != 0) return shape.end(dstat);
  Obj part;
  dstat = lookUp(q, part, mfail);
  if (dstat != 0 || *mfail != 0) return shape.end(dstat);
  NewAnswer a;
  int readOk = 1;
  if (part.p) {
    dstat = t.read(q, part.p, false, "ASSEMBLY_REREAD", a.mgr, exmap, svrContent.c(), &readOk, &a.lines);
    if (dstat != 0 || *mfail != 0) return shape.end(dstat);
  }
  sysObj* root = sys_objset_obj_get(a.mgr, "ROOT");
  if (!root) sys_objset_obj_create(a.mgr, "ROOT", &root);
  const char* success = readOk ? "1" : "3";
  if (!part.p) {
    low_set_add_str(a.lines, "Part not found.");
    success = "0";
  } else if (t.resetFailed) {
    string text = nullptr;
    dstat = uiGetLastText(&text);
    if (dstat != 0) return shape.end(dstat);
    if (text) low_set_add_str(a.lines, low_trimwr(text));
    nlsStrFree(text);
    success = "0";
  }
  sys_obj_slot_set(root, "ACTION_SUCCESS", success);
  dstat = x7SetStatsToRootObj(a.lines, root, mfail);
  if (dstat == 0) dstat = x7WriteObjMgrToFile(q.account.host, q.account.user, q.fileName, a.mgr, mfail);
  if (dstat == 0 && *mfail == 0) dstat = q.restoreSaved(true);
  return shape.end(dstat);
}
METHOD_ENTRY(vydPdmSessnx3ReadPartApi)

namespace {

// The catalog element's data for CATIA: the file road copies the element's file document
// into the exchange map unless the copy there is current or CATIA has it already; the read
// road reads the element's part or CATIA file as a temporary assembly and transfers it into
// the request's own exchange file.
struct CatalogData {
  Query& q;
  integer* mfail;
  TempRead& t;
  sysObjSet* content = nullptr;  // what the CAD side says of its exchange map
  Str svrContent;
  std::string exmap;
  bool quiet = false;  // ends without a write
  CatalogData(Query& query, TempRead& temp, integer* m) : q(query), mfail(m), t(temp) {}
  CatalogData(const CatalogData&) = delete;
  CatalogData& operator=(const CatalogData&) = delete;
  ~CatalogData() { sys_objset_rm(&content); }


  // The copy in the exchange map is current when the CAD side lists it under the
  // document's OBID with the document's time and as present.
  bool current(const char* obid, const char* modified) const {
    sysObj* listed = content && obid ? sys_objset_obj_get(content, obid) : nullptr;
    if (!listed || slot(listed, "MODTIME") != (modified ? modified : "") || slot(listed, "XMAP") != "1") return false;
    feput_trace(q.label, "File in Exmap has correct time");
    return true;
  }

  PLTstatus fileRoad() {
    const char* label = q.label;
    const std::string db = slot(q.cmd, "DB_NAME");
    Obj doc, supplied;
    G0_STEP(label, "_x3GetUdfPartForCatalog",
            _x3GetUdfPartForCatalog(kWkBnch, 0, kWkBnch, slot(q.cmd, "CLASSNAME").c_str(), slot(q.cmd, "OBID").c_str(),
                                    orNone(db), doc.out(), mfail));
    if (!doc.p) return 0;
    G0_STEP(label, "x7SupplyObject", x7SupplyObject(doc.p, supplied.out(), mfail));
    ObjectPtr f = supplied.p;
    G0_STEP(label, "_InflateHostAndFullPathAtClass", _InflateHostAndFullPathAtClass(nullptr, 0, f, nullptr, mfail));
    G0_STEP(label, "_x3InflateExMapNameAtClass", _x3InflateExMapNameAtClass(nullptr, 0, f, mfail));
    Str owner, suffix;
    G0_STEP(label, "x7GetUsrName", x7GetUsrName(f, owner.out(), mfail));
    G0_STEP(label, "g7fepGetConstant FileNameSuffixC",
            g7fepGetConstant(attr(f, "Class"), "FileNameSuffixC", suffix.out(), mfail));
    std::string sep;
    G0_CALL(label, "exchangeSeparator", exchangeSeparator(label, q.account.host, q.account.user, &sep));
    if (sep.empty()) {
      quiet = true;
      return 0;
    }
    // A path from the host's root is no exchange map: refused before any copy.
    if (exmap.empty()) {
      feput_trace(label, "no exchange map named: nothing copied");
      *mfail = kFailed;
      return 0;
    }
    const char* exName = attr(f, "x0ExMapName");
    const std::string target = exmap + sep + (exName ? exName : "") + "." + (suffix.c() ? suffix.c() : "");
    const char* modified = attr(f, "LastUpdate");
    const bool isCurrent = current(attr(f, "OBID"), modified);
    if (!isCurrent && slot(q.cmd, "INSESSION") != "1")
      G0_STEP(label, "_x3CopyWorklocDir",
              _x3CopyWorklocDir(kWkBnch, 0, kWkBnch, attr(f, "HostName"), owner.c(), q.account.host, q.account.user,
                                attr(f, "FullPath") ? attr(f, "FullPath") : "", target.c_str(), nullptr, 2, mfail));
    sys_obj_slot_set(q.cmd, "EXTERNAL_LOCATION", target.c_str());
    sys_obj_slot_set(q.cmd, "MODIFICATION_DATE_GMT", modified ? modified : "");
    sys_obj_slot_set(q.cmd, "OBID", attr(f, "OBID") ? attr(f, "OBID") : "");
    sys_obj_slot_set(q.cmd, "DB_NAME", attr(f, "CurDbName") ? attr(f, "CurDbName") : "");
    sys_obj_slot_set(q.cmd, "CLASSNAME", attr(f, "Class"));
    sys_obj_slot_set(q.cmd, "USE_FILE_IN_EXMAP", isCurrent ? "1" : "0");
    return 0;
  }

  PLTstatus readRoad() {
    const bool dynamic = slot(q.cmd, "VYD_DYNAMIC_CATALOG") == "ON";
    std::string obid = slot(q.cmd, "OBID"), db = slot(q.cmd, "DB_NAME"), cls = slot(q.cmd, "CLASSNAME");
    if (dynamic) {
      const std::string mObid = slot(q.cmd, "MSTR_OBID"), mCls = slot(q.cmd, "MSTR_CLASSNAME");
      if (!mObid.empty() || !mCls.empty()) {
        obid = mObid;
        cls = mCls;
        db = slot(q.cmd, "MSTR_DB_NAME");
      }
    }
    Obj element;
    if (!obid.empty() && !cls.empty())
      G0_STEP(q.label, "_x3GetPartForCatalogExt",
              _x3GetPartForCatalogExt(kWkBnch, 0, kWkBnch, cls.c_str(), obid.c_str(), orNone(db), dynamic ? 1 : 0,
                                      element.out(), mfail));
    // Nothing to read leaves the request the CAD side announced pending.
    if (!element.p) return 0;
    // The transfer builds ROOT as the answer's root; a root of the request's own would be
    // kept as it is and answer no structure.
    sys_objset_obj_rm(q.objMgr, "ROOT", 1);
    int readOk = 1;
    SetOfStrings lines = low_set_create_str(2);
    PLTstatus dstat = t.read(q, element.p, true, "ASSEMBLY_GETCATALOG", q.objMgr, exmap, svrContent.c(), &readOk,
                             &lines);
    // What the transfer left out is told: the browser knows no other success than "1".
    sysObj* root = sys_objset_obj_get(q.objMgr, "ROOT");
    if (dstat == 0 && *mfail == 0 && !readOk && root) dstat = x7SetStatsToRootObj(lines, root, mfail);
    low_set_destroy(&lines);
    return dstat;
  }
};

}  // namespace

extern "C" PDMS_IMPL(x3CopyClgDataForCatia) {
  PDMS_BEGIN(x3CopyClgDataForCatia);
  Query q("x3CopyClgDataForCatia", shape.label(), mfail);
  PLTstatus dstat = q.open(inputSet);
  if (dstat != 0 || *mfail != 0 || !q.proceed || !q.cmd) return shape.end(dstat);
  TempRead t(q.label, mfail);
  dstat = t.workbench();
  if (dstat != 0 || *mfail != 0) return shape.end(dstat);
  CatalogData c(q, t, mfail);
  c.exmap = slot(q.cmd, "EXMAP");
  dstat = readContent(q, c.svrContent, &c.content, mfail);
  if (dstat != 0 || *mfail != 0) return shape.end(dstat);
  const std::string type = slot(q.cmd, "TYPE");
  if (type == "UDF_TYPE") dstat = c.fileRoad();
  else if (type == "READ_TYPE" || type == "READONLY_TYPE") dstat = c.readRoad();
  t.undo();  // before the answer: the request is no longer pending
  if (dstat != 0 || *mfail != 0 || c.quiet) return shape.end(dstat);
  sysObj* root = sys_objset_obj_get(q.objMgr, "ROOT");
  if (!root) {
    feput_trace(q.label, "No root object");
    return shape.end(0);
  }
  sys_obj_slot_set(root, "ACTION_SUCCESS", "1");
  dstat = q.writeBack(mfail);
  if (dstat == 0 && *mfail == 0) dstat = q.restoreSaved(true);
  return shape.end(dstat);
}
METHOD_ENTRY(vydPdmSessnx3CopyClgDataForCatia)
