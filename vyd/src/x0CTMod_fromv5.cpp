// The V4 model class x0CTMod: a V4 model made from a CATIA V5 part that the CAD side put
// in its exchange map with "rfile.vyd" beside it (x3CreateModelFromV5Prt). The exchange
// file is answered only when the model was created; a request that cannot be served
// leaves it as CATIA wrote it and is reported by mfail 1001.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_objset.h"
#include "vyd/src/x0CTFile.h"
#include "vyd/src/x3Custom.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace g0tree;

namespace {

const char kLabel[] = "x0CTMod:x3CreateModelFromV5Prt";
constexpr integer kRefused = 1001;

struct FromV5 {
  ObjectPtr self;
  PLTconstString file;
  integer* mfail;
  std::string user, host, workloc, directory, rfile;
  sysObjSet* read = nullptr;
  sysObj *root = nullptr, *item = nullptr;
  NVSET infos = nullptr;
  FromV5(ObjectPtr s, PLTconstString f, integer* m) : self(s), file(f), mfail(m) {}
  ~FromV5() {
    sys_objset_rm(&read);
    dlow_nvs_destroy(&infos);
  }
};

PLTstatus refuse(integer* mfail) {
  *mfail = kRefused;
  return 0;
}

// The exchange file beside the V5 file, read and checked: one CATPart.
PLTstatus readRequest(FromV5& r) {
  const char* label = kLabel;
  integer* mfail = r.mfail;
  Str head;
  head.reset(x7GetPathHead(r.host.c_str(), r.user.c_str(), r.file));
  if (!head.c()) {
    feput_trace(label, "No directory in '%s'\n", r.file);
    return refuse(mfail);
  }
  std::string sep;
  G0_CALL(label, "osGetOsType2", x0ctfile::hostSeparator(label, r.host.c_str(), r.user.c_str(), &sep));
  if (sep.empty()) return refuse(mfail);
  r.rfile = std::string(head.c()) + sep + "rfile.vyd";
  G0_STEP(label, "x7ReadFileToObjMgr", x7ReadFileToObjMgr(r.host.c_str(), r.user.c_str(), r.rfile.c_str(), &r.read, mfail));
  r.root = sys_objset_obj_get(r.read, "ROOT");
  const char* cls = sys_obj_slotvalue_get(r.root, "CATCLASSNAME");
  if (!same(cls, "CATPart")) {
    feput_trace(label, "Wrong object class, get '%s', exspected 'CATPart'\n", cls ? cls : "");
    return refuse(mfail);
  }
  const char* subs = sys_obj_slotvalue_get(r.root, "SUBASSEMBLIES");
  const int count = sys_strlist_len(subs);
  if (count != 1) {
    feput_trace(label, "Found %d Items, exspected only one Item\n", count);
    return refuse(mfail);
  }
  const std::string key = sys_strlist_index(subs, 0);
  r.item = sys_objset_obj_get(r.read, key.c_str());
  return 0;
}

// The request's CATIA version and every slot of the item's first model-info object.
PLTstatus collectInfos(FromV5& r) {
  PLTstatus st = x7SetCatiaInfos(r.read, &r.infos, r.mfail);
  if (st || *r.mfail) return st;
  const char* list = sys_obj_slotvalue_get(r.item, "MODEL_INFO");
  if (sys_strlist_len(list) < 1) return 0;
  const std::string key = sys_strlist_index(list, 0);
  sysObj* info = sys_objset_obj_get(r.read, key.c_str());
  sysHTabGenCursor* cur = nullptr;
  while (info && sys_obj_slot_cursor_next(info, &cur))
    if ((st = dlow_nvs_set(&r.infos, sys_obj_slotname_cget(cur), sys_obj_slotvalue_cget(cur)))) break;
  sys_obj_slot_cursor_rm(&cur);
  return st;
}

// The preset create dialog, confirmed by the user; a cancelled one gives 1176.
PLTstatus createByDialog(FromV5& r, const std::string& modelName) {
  const char* label = kLabel;
  integer* mfail = r.mfail;
  Str dialogClass;
  x0ctfile::CreateDialog d;
  G0_CALL(label, "g7fepGetConstant x4CrV4FrV5DlgC", getConstant("x0CTMod", "x4CrV4FrV5DlgC", dialogClass));
  G0_STEP(label, "ConstructDialog", d.construct(dialogClass.c(), "x0CTMod", r.self, mfail));
  ObjectPtr dialog = d.dialog.p;
  long long size = 0;
  G0_CALL(label, "objSetAttribute", objSetAttribute(dialog, "RelDirPath", modelName.c_str()));
  G0_CALL(label, "objSetAttribute", objSetAttribute(dialog, "OwnerDirName", r.workloc.c_str()));
  G0_CALL(label, "objSetAttribute", objSetAttribute(dialog, "DataItemDesc", sys_obj_slotvalue_get(r.item, "PARTNUMBER")));
  G0_CALL(label, "objSetAttribute", objSetAttribute(dialog, "x0UseDoCreatePostWith", "x1CMCre2"));
  // The dialog carries the object's source on to the creation step.
  G0_CALL(label, "objSetAttribute", objSetAttribute(dialog, "x0CatiaTemplate", r.file));
  G0_CALL(label, "osGetSize", osGetSize(r.host.c_str(), r.user.c_str(), r.file, &size));
  G0_CALL(label, "objSetAttribute", objSetAttribute(dialog, "x0CatiaModelSize", std::to_string(size).c_str()));
  bool cancelled = false;
  G0_CALL(label, "InteractWithUser", d.interact(label, "x0CTMod", r.self, mfail, &cancelled));
  if (cancelled) feput_trace(label, "CATPart Save canceled, no object generated\n");
  return 0;
}

PLTstatus dropIntoWorkbench(FromV5& r) {
  const char* label = kLabel;
  integer* mfail = r.mfail;
  Obj wb, copy;
  Str winId;
  G0_STEP(label, "g3GlobPtrGet", _g3GlobPtrGet("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", wb.out(), mfail));
  if (!wb.p || !same(sys_obj_slotvalue_get(r.root, "DROP_IN_WB"), "1")) return 0;
  G0_STEP(label, "g3GlobVarGet", _g3GlobVarGet("g0GenWB", 0, "g0GenWB", "x0WBInfo", "g0CatWBId", winId.out(), mfail));
  G0_CALL(label, "objCopy", objCopy(r.self, copy.out()));
  Shell dropped;
  G0_CALL(label, "low_set_create", single(copy.p, dropped));
  PLTstatus st = _g3DropOnGenWB("x2CWbCIt", 0, "x2CWbCIt", wb.p, "CTWkBnchContainsItems", winId.c(), dropped.p, mfail);
  emptySet(dropped.p);
  return st;
}

PLTstatus steps(FromV5& r) {
  const char* label = kLabel;
  integer* mfail = r.mfail;
  bool set = false;
  G0_STEP(label, "GetPrefFromSesObj", x3::prefValue("SavMvP", "DfltCpyOwnerDirName", &r.workloc, &set, mfail));
  if (!r.workloc.empty()) {
    Obj wl;
    G0_STEP(label, "x7GetWorkLocObj", x7GetWorkLocObj(r.workloc.c_str(), wl.out(), mfail));
    r.directory = attr(wl.p, "FullPath") ? attr(wl.p, "FullPath") : "";
  }
  string user = nullptr, host = nullptr;
  G0_CALL(label, "smGetSessionUsrName", smGetSessionUsrName(&user));
  G0_STEP(label, "x7GetExmapHost", x7GetExmapHost(&host, mfail));
  r.user = user ? user : "";
  r.host = host ? host : "";
  G0_CALL(label, "objSetAttribute x0CatiaTemplate", objSetAttribute(r.self, "x0CatiaTemplate", r.file));
  Str modelName;
  G0_STEP(label, "x3CreateModelName",
          _x3CreateModelNameAtClass(nullptr, 0, r.self, r.host.c_str(), r.user.c_str(), r.directory.c_str(), nullptr,
                                    modelName.out(), mfail));
  G0_STEP(label, "exchange file", readRequest(r));
  G0_STEP(label, "dialog", createByDialog(r, modelName.c() ? modelName.c() : ""));
  G0_STEP(label, "RefreshDbObject", _RefreshDbObjectAtClass(nullptr, 0, r.self, mfail));
  G0_STEP(label, "x3SetCatiaModelSize", _x3SetCatiaModelSizeAtClass(nullptr, 0, r.self, mfail));
  G0_STEP(label, "x3SetLastCatiaUpdate", _x3SetLastCatiaUpdateAtClass(nullptr, 0, r.self, mfail));
  G0_STEP(label, "model infos", collectInfos(r));
  if (dlow_nvs_size(r.infos) > 0) {
    G0_STEP(label, "x3SetCusAttrModInf", _x3SetCusAttrModInfAtClass(nullptr, 0, r.self, r.infos, mfail));
    G0_STEP(label, "x3SetVydAttrModInf", _x3SetVydAttrModInfAtClass(nullptr, 0, r.self, r.infos, mfail));
  }
  G0_STEP(label, "InflateModelname", _InflateModelnameAtClass(nullptr, 0, r.self, mfail));
  const char* cls = attr(r.self, "Class");
  integer frame = 0;
  G0_STEP(label, "BeginDbFrame", _BeginDbFrame(cls, 0, cls, &frame, mfail));
  integer updated = 0;
  PLTstatus st = _UpdateDbObjectAtClass(nullptr, 0, r.self, &updated);
  if (st || updated) {
    integer own = 0;
    PLTstatus cleared = _ClearDbFrame(cls, 0, cls, frame, &own);
    if (st) return st;
    *mfail = updated;
    return cleared;
  }
  G0_STEP(label, "EndDbFrame", _EndDbFrame(cls, 0, cls, frame, mfail));
  const char* father = sys_obj_slotvalue_get(r.item, "FATHER_OBID");
  const char* v5obid = sys_obj_slotvalue_get(r.item, "OBID");
  G0_STEP(label, "x3CreateModelFrV5Post",
          _x3CreateModelFrV5PostAtClass(nullptr, 0, r.self, father ? father : "", v5obid ? v5obid : "", mfail));
  sys_obj_slot_set(r.root, "ACTION_SUCCESS", "1");
  G0_STEP(label, "drop", dropIntoWorkbench(r));
  G0_STEP(label, "x7WriteObjMgrToFile", x7WriteObjMgrToFile(r.host.c_str(), r.user.c_str(), r.rfile.c_str(), r.read, mfail));
  return 0;
}

}  // namespace

extern "C" PLTstatus vydx0CTModx3CreateModelFromV5Prt(ObjectPtr this_, PLTconstString file, integer* mfail) {
  PLTstatus dstat = Args("vydx0CTModx3CreateModelFromV5Prt", "x0CTMod")
                        .need(this_, "this")
                        .need(file, "file")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(kLabel);
  *mfail = 0;
  FromV5 r(this_, file, mfail);
  dstat = steps(r);
  feput_trace_end(kLabel, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CTModx3CreateModelFromV5Prt)
