// The CATIA file class x0CTFile: the end of a save-as road from CATIA (x3DocumentSaveAs:
// check the dropped target, save the CATIA file into it, answer CATIA through its
// listener or through "rfile.vyd" and an order, reset the pending request), its
// validation step, the ".model" rule of V4 model names and the file's document read.
// An answer is never written or ordered as a success when the save or the answer's
// exchange file failed.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/feputil/g7shown.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/src/x0CTFile.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7ipc.h"
#include "vyd/vydutil/x7toCat.h"

using namespace g0tree;

namespace {

const char kUnit[] = "x0CTFile";
const char kLabel[] = "x0CTFile:x3DocumentSaveAs";
constexpr integer kFailed = 1001;

// The exchange file that CATIA wrote for the save-as, on the exchange-map host as the
// session user; `path` stays empty when the host's system type is unusable.
struct ExchangeFile {
  std::string path, host, user;
  PLTstatus locate(integer* mfail) {
    path.clear();
    Str map;
    PLTstatus st = x7ReadExchngMapInCom(map.out(), mfail);
    if (st || *mfail) return st;
    string u = nullptr, h = nullptr;
    if ((st = smGetSessionUsrName(&u))) return st;
    if ((st = x7GetExmapHost(&h, mfail)) || *mfail) return st;
    user = u ? u : "";
    host = h ? h : "";
    std::string sep;
    if ((st = x0ctfile::hostSeparator(kLabel, host.c_str(), user.c_str(), &sep))) return st;
    if (!sep.empty()) path = std::string(map.c() ? map.c() : "") + sep + "rfile.vyd";
    return 0;
  }
  PLTstatus read(sysObjSet** set, integer* mfail) const {
    return x7ReadFileToObjMgr(host.c_str(), user.c_str(), path.c_str(), set, mfail);
  }
  PLTstatus write(sysObjSet* set, integer* mfail) const {
    return x7WriteObjMgrToFile(host.c_str(), user.c_str(), path.c_str(), set, mfail);
  }
};

bool isV5Request(const char* request) {
  for (const char* r : {"DOCUMENT_SAVE_AS_CATPART", "DOCUMENT_SAVE_AS_CATDRAWING", "DOCUMENT_SAVE_AS_CGM",
                        "DOCUMENT_SAVE_AS_CATPARTV4"})
    if (same(request, r)) return true;
  return false;
}

// Everything one save-as holds; released at the end whatever happened.
struct SaveAs {
  SaveAs(ObjectPtr s, ObjectPtr w, ObjectPtr c, ObjectPtr b, integer* m) : self(s), wb(w), comm(c), background(b), mfail(m) {}
  ObjectPtr self, wb, comm, background;
  integer* mfail;
  Strs orderArgs, vStats, comps;
  int updateOk = 1;
  Str commC, request, catiaSystem;
  x0ctfile::Listener listener;
  Obj attrLs;
  SetOfStrings docComps = nullptr, extLocs = nullptr, projects = nullptr;  // attrLs's own
  NVSET modelInfos = nullptr;
  sysObjSet* docDesc = nullptr;
  ExchangeFile rfile;
  g7shown::Since shown;  // texts shown since the save began
  ~SaveAs() {
    dlow_nvs_destroy(&modelInfos);
    sys_objset_rm(&docDesc);
  }
  bool v5Session() const { return catiaSystem.is("V5"); }
};

// Phase 1: a failing status is returned, an application failure leaves *mfail set.
PLTstatus prepareAndSave(SaveAs& s) {
  const char* label = kLabel;
  integer* mfail = s.mfail;
  const char* wbClass = attr(s.wb, "Class");
  G0_CALL(label, "g7fepGetConstant g0CommC", getConstant(wbClass, "g0CommC", s.commC));
  G0_STEP(label, "g3GlobVarGet g0CommStatus",
          _g3GlobVarGet("g0GenWB", 0, "g0GenWB", s.commC.c(), "g0CommStatus", s.request.out(), mfail));
  G0_STEP(label, "g3GlobVarGet g0CatiaSystem",
          _g3GlobVarGet("g0GenWB", 0, "g0GenWB", s.commC.c(), "g0CatiaSystem", s.catiaSystem.out(), mfail));
  G0_STEP(label, "g3GetPortAndHost", s.listener.get(mfail));
  integer perm = 0;
  G0_STEP(label, "g3PermsOfItem", _g3PermsOfItemAtClass(nullptr, 0, s.self, &perm, mfail));
  if (!perm) {
    G0_CALL(label, "uiShowText", show("23x0CTFile007", 0, kFailed, kUnit, label));
    *mfail = kFailed;
    return 0;
  }
  integer extOk = 0;
  G0_STEP(label, "g3CheckExtension", _g3CheckExtensionAtClass(nullptr, 0, s.self, &extOk, mfail));
  if (extOk != 1) {
    G0_CALL(label, "uiShowText", show("23x0CTFile006", 0, kFailed, kUnit, label));
    *mfail = kFailed;
    return 0;
  }
  G0_STEP(label, "InflateAllDynamicAttrs", _InflateAllDynamicAttrsAtClass(nullptr, 0, s.self, mfail));
  G0_STEP(label, "g3GlobPtrGet", _g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "x0AttrLs", s.attrLs.out(), mfail));
  if (!s.attrLs.p) {
    feput_trace(label, "No communication object!\n");
    *mfail = kFailed;
    return 0;
  }
  G0_CALL(label, "objListGetList", objListGetList(s.attrLs.p, "g0DocComps", &s.docComps));
  G0_CALL(label, "objListGetList", objListGetList(s.attrLs.p, "g0ExtLocs", &s.extLocs));
  G0_CALL(label, "objListGetList", objListGetList(s.attrLs.p, "g0Projects", &s.projects));
  G0_CALL(label, "objGetNameValueSet", objGetNameValueSet(s.attrLs.p, "x0ModelInfos", &s.modelInfos));
  const char* empty = !s.docComps || !s.extLocs        ? "No Set!!!\n"
                      : low_set_size(s.docComps) == 0 ? "Set Size Model_comps ZERO!\n"
                      : low_set_size(s.extLocs) == 0  ? "Set Size Ext_locations ZERO!\n"
                                                      : nullptr;
  if (empty) {
    feput_trace(label, "%s", empty);
    *mfail = kFailed;
    return 0;
  }
  G0_STEP(label, "x3FindModComps", _x3FindModCompsAtClass(nullptr, 0, s.self, &s.comps.p, mfail));
  G0_STEP(label, "x3ValidateSaveAs", _x3ValidateSaveAsAtClass(nullptr, 0, s.self, s.modelInfos, mfail));
  if (s.v5Session()) {
    G0_STEP(label, "exchange file", s.rfile.locate(mfail));
    if (s.rfile.path.empty()) {
      *mfail = kFailed;
      return 0;
    }
    sysObjSet* read = nullptr;
    PLTstatus st = s.rfile.read(&read, mfail);
    if (st == 0 && *mfail == 0) st = x7SetCatiaInfos(read, &s.modelInfos, mfail);
    sys_objset_rm(&read);
    G0_STEP(label, "x7SetCatiaInfos", st);
  }
  G0_STEP(label, "x3SaveModel",
          _x3SaveModelAtClass(nullptr, 0, s.self, s.comps.p, s.extLocs, s.projects, s.modelInfos, &s.vStats.p,
                              &s.updateOk, mfail));
  G0_STEP(label, "x3DocumentSaveAsPost",
          _x3DocumentSaveAsPostAtClass(nullptr, 0, s.self, s.wb, s.comm, s.background, mfail));
  if (s.v5Session())
    G0_STEP(label, "x3InflateExMapNameV5", _x3InflateExMapNameV5AtClass(nullptr, 0, s.self, mfail));
  else
    G0_STEP(label, "x3InflateExMapName", _x3InflateExMapNameAtClass(nullptr, 0, s.self, mfail));
  const std::string exMapName = attr(s.self, "x0ExMapName") ? attr(s.self, "x0ExMapName") : "";
  G0_STEP(label, "InflateModelname", _InflateModelnameAtClass(nullptr, 0, s.self, mfail));
  const char* desc = attr(s.self, "x0DescInCatia");
  G0_STEP(label, "x7CreateDocDesc",
          x7CreateDocDesc(attr(s.self, "Class"), "ROOT", "ROOT", exMapName.c_str(), desc && *desc ? desc : "-",
                          s.comps.p, s.extLocs, s.projects, &s.docDesc, 0, mfail));
  return 0;
}

// The order that tells the V5 session its answer is in "rfile.vyd".
PLTstatus sendSaveAsReady(SaveAs& s, integer* mfail) {
  low_set_add_str(s.orderArgs.p, "ROVUZIVOD_SAVEAS_READY");
  return x7SendOrderToV5(s.orderArgs.p, mfail);
}

// The V5 answer of a failed save: "ACTION_SUCCESS" "0" and the last text the save showed.
PLTstatus answerV5Failed(SaveAs& s) {
  integer own = 0;
  sysObjSet* read = nullptr;
  PLTstatus st = s.rfile.read(&read, &own);
  if (st == 0 && own == 0 && read) {
    sysObj* root = sys_objset_obj_get(read, "ROOT");
    Str last;
    st = s.shown.text(last.out());
    sys_obj_slot_set(root, "ACTION_SUCCESS", "0");
    sys_obj_slot_set(root, "STATS", last.c());
    if (st == 0) st = s.rfile.write(read, &own);
  }
  sys_objset_rm(&read);
  own = 0;
  if (st == 0) st = sendSaveAsReady(s, &own);
  return st;
}

// The child slots of the V5 success answer, from the saved file object.
void writeChild(SaveAs& s, sysObj* child) {
  auto text = [&](const char* a) { return attr(s.self, a) ? attr(s.self, a) : ""; };
  const std::string wrp = text("WorkingRelativePath");
  const char* tail = x7GetPathTail(nullptr, nullptr, wrp.c_str());
  sys_obj_slot_set(child, "DESCRIPTION", text("x0DescInCatia"));
  sys_obj_slot_set(child, "SWAP", "1");
  sys_obj_slot_set(child, "EXTERNAL_LOCATION", tail ? tail : "");
  sys_obj_slot_set(child, "RELATIVE_PATH", text("x0ExMapName"));
  sys_obj_slot_set(child, "MODIFICATION_DATE_GMT", text("LastUpdate"));
  sys_obj_slot_set(child, "CLASSNAME", text("Class"));
  sys_obj_slot_set(child, "CHANGEABLE", "1");
  sys_obj_slot_set(child, "OBID", text("OBID"));
  sys_obj_slot_set(child, "DB_NAME", text("CurDbName"));
}

// The V5 answer of a done save. Only statuses stop it; it ends with the order's mfail.
// An exchange file that cannot be read again, or that names not exactly one child, gets
// no success written: the order still goes out and the answer is a failure (1001).
PLTstatus answerV5Saved(SaveAs& s) {
  const char* label = kLabel;
  integer* mfail = s.mfail;
  sysObjSet* read = nullptr;
  PLTstatus st = s.rfile.read(&read, mfail);
  if (st || *mfail || !read) {
    sys_objset_rm(&read);
    integer own = 0;
    if (st == 0) st = sendSaveAsReady(s, &own);
    *mfail = kFailed;
    return st;
  }
  auto end = [&](PLTstatus status) {
    sys_objset_rm(&read);
    return status;
  };
  if (s.modelInfos && (st = _x3SetVydAttrModInfAtClass(nullptr, 0, s.self, s.modelInfos, mfail))) return end(st);
  sysObj* root = sys_objset_obj_get(read, "ROOT");
  const char* subs = sys_obj_slotvalue_get(root, "SUBASSEMBLIES");
  const int count = sys_strlist_len(subs);
  if (count != 1) {
    feput_trace(label, "Found %d Items, exspected only one Item\n", count);
    sys_objset_rm(&read);
    st = answerV5Failed(s);
    *mfail = kFailed;
    return st;
  }
  const std::string key = sys_strlist_index(subs, 0);
  sysObj* child = sys_objset_obj_get(read, key.c_str());
  if ((st = x7GetFeatureExtFromCAD(read, child, s.self, nullptr, mfail))) return end(st);
  writeChild(s, child);
  if (!g7UseCmponentDataModel()) {
    if ((st = x7SetObjMgrStdAttrs(child, s.self, nullptr, mfail))) return end(st);
    if ((st = x7SetObjMgrParameter(child, s.self, mfail))) return end(st);
  }
  if (s.updateOk == 0) sys_obj_slot_set(root, "ACTION_WARNING", "1");
  sys_obj_slot_set(root, "ACTION_SUCCESS", "1");
  Str done;
  if ((st = nlsGetText("93x0WkBnch000", nullptr, done.out()))) return end(st);
  low_set_add_str(s.vStats.p, done.c());
  if ((st = x7SetStatsToRootObj(s.vStats.p, root, mfail))) return end(st);
  if ((st = x7GetFeatureExtAndSet(read, child, s.self, nullptr, nullptr, nullptr, nullptr, mfail))) return end(st);
  if ((st = x7SetObjMgrUserDefProps(child, s.self, mfail))) return end(st);
  if ((st = s.rfile.write(read, mfail))) return end(st);
  return end(sendSaveAsReady(s, mfail));
}

PLTstatus answerListenerSaved(SaveAs& s) {
  SetOfStrings flat = s.docDesc ? vydut_conv_objmgr_to_strlist(s.docDesc) : nullptr;
  PLTstatus st = _x3AnswerToListener("x0WkBnch", 0, "x0WkBnch", s.listener.ip.c(), s.listener.number, 100, flat, s.mfail);
  low_set_destroy(&flat);
  if (st || *s.mfail) return st;
  const char* name = attr(s.self, "DataItemDesc");
  return uiShowText1("23x0CTFile014", "NAME", name ? name : "Null", 6, 0, kUnit, kLabel, 0);
}

// Phase 2: the announced components are consumed, CATIA is answered and the pending
// request reset. Only a failing status ends it early.
PLTstatus answer(SaveAs& s) {
  const char* label = kLabel;
  const bool failed = *s.mfail != 0;
  if (s.attrLs.p) {
    x0ctfile::consumeRequestLists(label, s.attrLs.p);
    s.docComps = s.extLocs = s.projects = nullptr;
  }
  const bool v5 = isV5Request(s.request.c()) && isUnderParent(attr(s.self, "Class"), "x0CTFile");
  PLTstatus st = 0;
  if (v5) {
    integer own = 0;
    if ((st = s.rfile.locate(&own))) return st;
    if (s.rfile.path.empty() || own) return 0;  // no place to answer: the request stays
  }
  if (!failed) {
    st = v5 ? answerV5Saved(s) : answerListenerSaved(s);
  } else if (v5) {
    st = answerV5Failed(s);
  } else {
    integer own = 0;
    st = x7SendFailedToListener(s.listener.ip.c(), s.listener.number, &own);
    if (st == 0 && own) feput_trace(label, "Problem in x7SendFailedToListener\n");
  }
  if (st) return st;
  integer own = 0;
  st = _g3ChngCommState("x0WkBnch", 0, "x0WkBnch", "UNDEFINED_STATUS", &own);
  if (st || own) feput_trace(label, "Problem in g3ChngCommState\n");
  return st;
}

}  // namespace

extern "C" PLTstatus vydx0CTFilex3DocumentSaveAs(ObjectPtr this_, ObjectPtr WkBnchObj, ObjectPtr commObj,
                                                ObjectPtr BackgroundItem, integer* mfail) {
  PLTstatus dstat = Args("vydx0CTFilex3DocumentSaveAs", kUnit)
                        .need(this_, "this")
                        .need(WkBnchObj, "WkBnchObj")
                        .need(BackgroundItem, "BackgroundItem")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(kLabel);
  *mfail = 0;
  {
    SaveAs s(this_, WkBnchObj, commObj, BackgroundItem, mfail);
    s.orderArgs.p = low_set_create_str(2);
    s.vStats.p = low_set_create_str(4);
    dstat = prepareAndSave(s);
    if (dstat == 0) dstat = answer(s);
  }
  uiActivateBrowserWindow();
  feput_trace_end(kLabel, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CTFilex3DocumentSaveAs)

extern "C" PLTstatus vydx0CTFilex3ValidateSaveAs(ObjectPtr this_, NVSET ModelInfos, integer* mfail) {
  static const char label[] = "x0CTFile:x3ValidateSaveAs";
  PLTstatus dstat = Args("vydx0CTFilex3ValidateSaveAs", kUnit).need(this_, "this").need(mfail, "mfail").result();
  if (dstat) return dstat;
  *mfail = 0;
  string uuid = nullptr;
  dstat = dlow_nvs_get(ModelInfos, "UUID", &uuid);
  feput_trace(label, "uuid:[%s]\n", uuid ? uuid : "");
  return dstat;
}
METHOD_ENTRY(vydx0CTFilex3ValidateSaveAs)

// A V4 model name ends in its first ".model"; any other name gets one appended.
extern "C" PLTstatus vydx0CTFilex3CheckModelNameExt(ObjectPtr this_, PLTconstString modelname, string* model_out,
                                                   integer* mfail) {
  PLTstatus dstat = Args("vydx0CTFilex3CheckModelNameExt", kUnit)
                        .need(this_, "this")
                        .need(modelname, "modelname")
                        .need(model_out, "model_out")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  *mfail = 0;
  const char* found = nlsStrStr(modelname, ".model");
  const bool ends = found && nlsStrCmp(found, ".model") == 0;
  *model_out = nlsStrDup(ends ? modelname : (std::string(modelname) + ".model").c_str());
  return 0;
}
METHOD_ENTRY(vydx0CTFilex3CheckModelNameExt)

extern "C" PLTstatus vydx0CTFilex3DocumentRead(ObjectPtr this_, ObjectPtr WkBnchObj, ObjectPtr commObj,
                                              ObjectPtr BackgroundItem, ObjectPtr* pDocRep, integer* mfail) {
  static const char label[] = "x0CTFile:x3DocumentRead";
  PLTstatus dstat = Args("vydx0CTFilex3DocumentRead", kUnit)
                        .need(this_, "this")
                        .need(WkBnchObj, "WkBnchObj")
                        .need(BackgroundItem, "BackgroundItem")
                        .need(pDocRep, "pDocRep")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  (void)commObj;
  feput_trace_start(label);
  *mfail = 0;
  *pDocRep = nullptr;
  Obj item, rel;
  Str relClass;
  auto body = [&]() -> PLTstatus {
    integer extOk = 0;
    G0_STEP(label, "g3CheckExtension", _g3CheckExtensionAtClass(nullptr, 0, this_, &extOk, mfail));
    if (extOk != 1) return show("23x0CTFile006", 0, 0, kUnit, label);
    G0_STEP(label, "InflateAllDynamicAttrs", _InflateAllDynamicAttrsAtClass(nullptr, 0, this_, mfail));
    G0_STEP(label, "g3CreateModRep", _g3CreateModRepAtClass(nullptr, 0, this_, WkBnchObj, item.out(), mfail));
    const char* wbClass = attr(WkBnchObj, "Class");
    G0_CALL(label, "g7fepGetConstant g0RelationC", getConstant(wbClass, "g0RelationC", relClass));
    G0_STEP(label, "g3CreateRelationObj",
            _g3CreateRelationObj(relClass.c(), 0, relClass.c(), nullptr, WkBnchObj, item.p, rel.out(),
                                 "g2GWbGItObjSet", mfail));
    G0_STEP(label, "InflateDisplayedName", _InflateDisplayedNameAtClass(nullptr, 0, item.p, mfail));
    G0_STEP(label, "ShowOneInBrowser",
            _ShowOneInBrowser("x0CTItem", 0, "x0CTItem", 1, item.p, nullptr, BackgroundItem, nullptr, mfail));
    return 0;
  };
  dstat = body();
  uiActivateBrowserWindow();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CTFilex3DocumentRead)
