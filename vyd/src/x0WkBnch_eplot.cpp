// x0WkBnch: EPlot requests. A request is a directory of its own below the configured
// folder on the EPlot host, made for the user at the time of the request; the transfer
// builder copies the workbench's CATIA files into it and the request file beside them
// names the directory, the file and the sheets the user chose. The plot service that
// picks the directory up is not ours: nothing is read back. A V4 request plots drafts
// the CAD side named; a V5 request plots the sheets the drawing names, built with the
// user's release cache off.
#include <string>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/cfg.h"
#include "plt/osdir.h"
#include "sysutil/sys_objset.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0WkBnch.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7toCat.h"

using namespace g0tree;
using x0wb::kFailed;
using x0wb::kGenWB;
using x0wb::kUnit;
using x0wb::kWkBnch;

extern "C" {
PLTstatus vydx0WkBnchx3ToEPlot(PLTconstString className, integer* mfail);
PLTstatus vydx0WkBnchx3WriteEPlot(PLTconstString className, SetOfStrings DraftsList, SetOfStrings ViewsList,
                                  SetOfStrings FramesList, ObjectPtr ModelObject, integer* mfail);
PLTstatus vydx0WkBnchx3ToEPlotV5(PLTconstString className, integer* mfail);
PLTstatus vydx0WkBnchx3WriteEPlotV5(PLTconstString className, ObjectPtr ModelObject, integer* mfail);
}

namespace {

constexpr integer kCancelled = 1176;

// What sets a V4 request apart from a V5 one.
struct Kind {
  const char* label;
  const char* folderKey;
  const char* hostKey;
  const char* userKey;
  const char* notConfigured;
  const char* noFolder;
  const char* folderTrace;
  const char* hostTrace;
  const char* userTrace;
  const char* fileTrace;
  bool v5;
};

const Kind kV4 = {"x0WkBnch:x3WriteEPlot", "EPLOTMODELFOLDER", "EPLOTHOSTNAME", "EPLOTUSERNAME", "74x0WkBnch002",
                  "NO EPLOT MODEL FOLDER SET", "EPLOTmodelfolder %s", "EPLOTHOSTNAME : [%s]", "EPLOTUSERNAME: [%s]",
                  "EPLOTfilename %s", false};
const Kind kV5 = {"x0WkBnch:x3WriteEPlotV5", "EPLOTV5MODELFOLDER", "EPLOTV5HOSTNAME", "EPLOTV5USERNAME",
                  "84x0WkBnch002", "NO EPLOT V5 MODEL FOLDER SET", "EPLOTV5modelfolder %s",
                  "EPLOTV5HOSTNAME : [%s]", "EPLOTV5USERNAME: [%s]", "EPLOTV5filename %s", true};

// One line of the sheet dialog and the sheet it stands for.
struct Sheet {
  std::string line, name;
};

// What one request obtains, released at its one clean-up point.
struct Request {
  Strs templModels, templProducts, stats, names, values;
  std::string user, folder, host, account, exMap, dir, file;
  sysObjSet* mgr = nullptr;
  Obj wb, root, dialog;
  Strs extraStr;
  Objs extraObj;
  Request() = default;
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;
  ~Request() { sys_objset_rm(&mgr); }
};

const char* text(const char* s) { return s ? s : "Null"; }

std::string replaced(std::string s, const char* what, char by) {
  for (char& c : s)
    if (std::string(what).find(c) != std::string::npos) c = by;
  return s;
}

// The entry at `i` of a list, empty past its end.
std::string entry(SetOfStrings set, int i) {
  const char* s = i < low_set_size(set) ? low_set_get_str(set, i) : nullptr;
  return s ? s : "";
}

// A draft's selection line: the draft, four blanks, the view, five blanks, the frame,
// eleven blanks.
std::string draftLine(const std::string& draft, const std::string& view, const std::string& frame) {
  return draft + std::string(4, ' ') + view + std::string(5, ' ') + frame + std::string(11, ' ');
}

// A request file name must stay in the request directory.
bool plainName(const std::string& n) { return !n.empty() && n != "." && n != ".." && n.find_first_of("/\\") == std::string::npos; }

// The configured value of `key`; false when the lookup fails or gives none.
bool configured(const char* key, std::string* value) {
  string v = nullptr;  // the configuration's text
  if (cfgGetValue(key, &v) != 0 || !v) return false;
  *value = v;
  return true;
}

// The folder, host and user of the request; *complete false after the message that one is
// missing.
PLTstatus settings(const Kind& k, Request& r, bool* complete, integer* mfail) {
  *complete = false;
  const char* missing = nullptr;
  if (!configured(k.folderKey, &r.folder)) missing = k.noFolder;
  else if (!configured(k.hostKey, &r.host)) missing = "NO EPLOT HOST NAME SET";
  else if (!configured(k.userKey, &r.account)) missing = "NO EPLOT USER NAME SET";
  if (missing) {
    feput_trace(k.label, "%s", missing);
    return show(k.notConfigured, 0, *mfail, kUnit, k.label);
  }
  feput_trace(k.label, k.folderTrace, r.folder.c_str());
  feput_trace(k.label, k.hostTrace, r.host.c_str());
  feput_trace(k.label, k.userTrace, r.account.c_str());
  *complete = true;
  return 0;
}

// The request directory, made for the user at this time.
PLTstatus makeDirectory(const Kind& k, Request& r, bool* made, integer* mfail) {
  *made = false;
  Str time, date;
  G0_CALL(k.label, "sysGetTime", sysGetTime(time.out()));
  G0_CALL(k.label, "sysGetDate", sysGetDate(date.out()));
  r.dir = r.folder + "/" + r.user + "_" + replaced(text(time.c()), ":", '_') + "_" + replaced(text(date.c()), "-", '_');
  if (osCreateDir(r.host.c_str(), r.account.c_str(), r.dir.c_str(), 0700) != 0) {
    feput_trace(k.label, "NO PERMISSION TO CREATE OSDIR");
    return show("74x0WkBnch003", 0, *mfail, kUnit, k.label);
  }
  feput_trace(k.label, "PERMISSION TO CREATE OSDIR");
  *made = true;
  return 0;
}

// The user's release cache during a V5 build: off, and back to the user's own value after
// it whatever the build did.
class ReleaseCacheOff {
 public:
  ReleaseCacheOff(const char* label, integer* mfail) : label_(label) { st_ = put("No", &kept_, mfail); }
  ~ReleaseCacheOff() {
    if (!switched_) return;
    integer own = 0;
    if (put(kept_.c_str(), nullptr, &own) != 0 || own) feput_trace(label_, "x1UseReleaseCache not put back");
  }
  PLTstatus status() const { return st_; }

 private:
  PLTstatus put(const char* value, std::string* before, integer* mfail) {
    Obj pref;
    G0_STEP(label_, "GetPrefFromSesObj x0Prefs", _GetPrefFromSesObj("x0Prefs", 0, "x0Prefs", pref.out(), mfail));
    if (!pref.p) return 0;
    const char* own = attr(pref.p, "x1UseReleaseCache");
    if (before) *before = own ? own : "";
    G0_CALL(label_, "objSetAttribute x1UseReleaseCache", objSetAttribute(pref.p, "x1UseReleaseCache", value));
    G0_STEP(label_, "SetPrefInSesObj", _SetPrefInSesObj("x0Prefs", 0, "x0Prefs", "OmfSesWin", pref.p, mfail));
    if (before) switched_ = true;
    return 0;
  }
  const char* label_;
  std::string kept_;
  bool switched_ = false;
  PLTstatus st_ = 0;
};

// The workbench content, copied into the request directory by the transfer builder.
PLTstatus build(const Kind& k, Request& r, ObjectPtr model, integer* mfail) {
  G0_STEP(k.label, "x7ReStoreCtx", x7ReStoreCtx(kGenWB, &x0CtxObjCache, mfail));
  string cls = nullptr;  // the object's
  G0_CALL(k.label, "objGetClass", objGetClass(model, &cls));
  const char* system = isUnderParent(cls, "x0CT5Fle") ? "V5" : "V4";
  int readOk = 1;
  auto partToCatia = [&] {
    return x7PartToCatia(r.root.p, r.wb.p, r.mgr, "ROOT", "ROOT", r.dir.c_str(), r.host.c_str(), r.account.c_str(),
                         "ASSEMBLY_READ", r.templModels.p, r.templProducts.p, 0, 0, "-", 0, system, 0, nullptr,
                         nullptr, &readOk, &r.stats.p, mfail);
  };
  if (k.v5) {
    ReleaseCacheOff off(k.label, mfail);
    G0_STEP(k.label, "x1UseReleaseCache", off.status());
    G0_STEP(k.label, "x7PartToCatia", partToCatia());
  } else {
    G0_STEP(k.label, "x7PartToCatia", partToCatia());
  }
  objDispose(x0CtxObjCache);
  x0CtxObjCache = nullptr;
  return 0;
}

// The sheets the user chose in the dialog, into "SHEET" of "REQUEST" in list order;
// *cancelled when the user left the dialog.
PLTstatus chooseSheets(const Kind& k, const char* className, Request& r, const std::vector<Sheet>& sheets,
                       sysObj* request, bool* cancelled, integer* mfail) {
  *cancelled = false;
  G0_STEP(k.label, "ConstructDialog",
          _ConstructDialog("x1eplot", 0, "x1eplot", className, nullptr, &r.extraStr.p, r.extraObj.out(),
                           r.dialog.out(), mfail));
  for (const Sheet& s : sheets) {
    feput_trace(k.label, "EPLOT= [%s]", s.line.c_str());
    G0_CALL(k.label, "objNameValueSet", objNameValueSet(r.dialog.p, "x0SelectableEplotfiles", s.line.c_str(), "-"));
  }
  PLTstatus dstat =
      _InteractWithUserAtClass(nullptr, 0, r.dialog.p, className, nullptr, &r.extraStr.p, r.extraObj.out(), mfail);
  if (dstat) return dstat;
  if (*mfail == kCancelled) {
    feput_trace(k.label, "Action canceled");
    *mfail = 0;
    *cancelled = true;
    return 0;
  }
  if (*mfail) {
    feput_trace(k.label, "InteractWithUser mfailed");
    return 0;
  }
  bool first = true;
  for (const Sheet& s : sheets) {
    string v = nullptr;  // the dialog's
    objNameValueGet(r.dialog.p, "x0SelectableEplotfiles", s.line.c_str(), &v);
    if (!same(v, "+")) continue;
    feput_trace(k.label, "CHOSEN EPLOT-File = [%s]", s.name.c_str());
    feput_trace(k.label, first ? "SET SHEET" : "ADD SHEET");
    if (first) sys_obj_slot_set(request, "SHEET", ("{" + s.name + "}").c_str());
    else sys_obj_slot_append(request, "SHEET", s.name.c_str());
    first = false;
  }
  return 0;
}

// The sheets to offer: a V4 request's drafts with their views and frames when the three
// lists are given, a V5 drawing's sheet names when it names any. *offer false: no dialog.
PLTstatus sheetsToOffer(const Kind& k, ObjectPtr model, SetOfStrings drafts, SetOfStrings views, SetOfStrings frames,
                        std::vector<Sheet>* sheets, bool* offer, integer* mfail) {
  *offer = false;
  if (!k.v5) {
    if (!drafts || !views || !frames) return 0;
    for (int i = 0; i < low_set_size(drafts); ++i)
      sheets->push_back({draftLine(entry(drafts, i), entry(views, i), entry(frames, i)), entry(drafts, i)});
    *offer = true;
    return 0;
  }
  Strs names;
  G0_STEP(k.label, "x3GetSheetNames", _x3GetSheetNamesAtClass(nullptr, 0, model, &names.p, mfail));
  if (!names.p) {
    feput_trace(k.label, "Empty Sheet List");
    return 0;
  }
  for (int i = 0; i < names.size(); ++i) sheets->push_back({entry(names.p, i) + std::string(20, ' '), entry(names.p, i)});
  *offer = true;
  return 0;
}

PLTstatus writeRequest(const Kind& k, const char* className, SetOfStrings drafts, SetOfStrings views,
                       SetOfStrings frames, ObjectPtr model, Request& r, integer* mfail) {
  r.templModels.p = low_set_create_str(4);
  r.templProducts.p = low_set_create_str(4);
  r.stats.p = low_set_create_str(4);
  int possible = 1;
  G0_STEP(k.label, "x3EPlotCustomData",
          _x3EPlotCustomData(className, 0, className, model, &r.names.p, &r.values.p, &possible, mfail));
  if (!possible) return 0;
  G0_CALL(k.label, "uiDeactivateWindow", uiDeactivateWindow());
  G0_STEP(k.label, "x3InflateExMapName", _x3InflateExMapNameAtClass(nullptr, 0, model, mfail));
  r.exMap = attr(model, "x0ExMapName") ? attr(model, "x0ExMapName") : "";
  string user = nullptr;  // the platform's
  G0_CALL(k.label, "smGetSessionUsrName", smGetSessionUsrName(&user));
  r.user = replaced(text(user), " /\\", '_');
  feput_trace(k.label, "USER : %s", r.user.c_str());
  bool complete = false;
  G0_STEP(k.label, "settings", settings(k, r, &complete, mfail));
  if (!complete) return 0;
  if (!plainName(r.exMap)) {
    *mfail = kFailed;
    return uiShowText3("93PdmSessn010", "FILE", r.exMap.c_str(), "USER", r.account.c_str(), "HOST", r.host.c_str(),
                       0, *mfail, kUnit, k.label, __LINE__);
  }
  G0_STEP(k.label, "request directory", makeDirectory(k, r, &complete, mfail));
  if (!complete) return 0;
  r.file = r.dir + "/" + r.exMap + ".eplot";
  feput_trace(k.label, k.fileTrace, r.file.c_str());
  r.mgr = sys_objset_create();
  G0_STEP(k.label, "g3GlobPtrGet x0WkBnch", _g3GlobPtrGet(kWkBnch, 0, kWkBnch, "x0WkBnch", r.wb.out(), mfail));
  if (!r.wb.p) {
    feput_trace(k.label, "No WorkBenchObject");
    *mfail = kFailed;
    return 0;
  }
  G0_STEP(k.label, "g3GlobPtrGet WbRootItem", _g3GlobPtrGet(kGenWB, 0, kGenWB, "WbRootItem", r.root.out(), mfail));
  if (!r.root.p) {
    feput_trace(k.label, "No initial item object!");
    return 0;
  }
  G0_STEP(k.label, "build", build(k, r, model, mfail));
  sysObj* root = sys_objset_obj_get(r.mgr, "ROOT");
  if (!root) sys_objset_obj_create(r.mgr, "ROOT", &root);
  for (int i = 0; i < r.names.size(); ++i) sys_obj_slot_set(root, r.names.at(i), entry(r.values.p, i).c_str());
  if (k.v5) sys_obj_slot_set(root, "CREATING_SYSTEM", "CATIA V5");
  sysObj* mpuser = nullptr;
  sysObj* request = nullptr;
  sys_objset_obj_create(r.mgr, "MPUSER", &mpuser);
  sys_obj_slot_set(mpuser, "USER", r.user.c_str());
  sys_objset_obj_create(r.mgr, "REQUEST", &request);
  std::vector<Sheet> sheets;
  bool offer = false;
  G0_STEP(k.label, "sheets", sheetsToOffer(k, model, drafts, views, frames, &sheets, &offer, mfail));
  if (offer) {
    bool cancelled = false;
    G0_STEP(k.label, "sheet dialog", chooseSheets(k, className, r, sheets, request, &cancelled, mfail));
    if (cancelled) return 0;
  }
  sys_obj_slot_set(request, "MODELPATH", r.dir.c_str());
  sys_obj_slot_set(request, "EPLOTFILENAME", r.file.c_str());
  sys_obj_slot_set(request, "EPLOTMODFOLDER", r.dir.c_str());
  G0_STEP(k.label, "x7WriteObjMgrToFile",
          x7WriteObjMgrToFile(r.host.c_str(), r.account.c_str(), r.file.c_str(), r.mgr, mfail));
  return show("84x0WkBnch003", 1, 0, kUnit, k.label);
}

PLTstatus writeEPlot(const Kind& k, const char* className, SetOfStrings drafts, SetOfStrings views,
                     SetOfStrings frames, ObjectPtr model, integer* mfail) {
  feput_trace_start(k.label);
  *mfail = 0;
  PLTstatus dstat = 0;
  {
    Request r;
    dstat = writeRequest(k, className, drafts, views, frames, model, r, mfail);
  }
  uiActivateBrowserWindow();
  feput_trace_end(k.label, dstat, *mfail);
  return dstat;
}

// The model of the first active representation of `item` (a working copy) when `take`
// accepts it; *looked true when the item has an active representation.
template <typename Take>
PLTstatus activeModel(const char* label, ObjectPtr item, Take take, Obj& found, bool* looked, integer* mfail) {
  *looked = false;
  SetOfObjects reps = nullptr;  // the item's
  if (item) objGetSetOfObjects(item, "g0ModRepObjSet", &reps);
  for (int i = 0; i < low_set_size(reps); ++i) {
    ObjectPtr rep = static_cast<ObjectPtr>(low_set_get(reps, i));
    if (!same(attr(rep, "x0ActiveModel"), "x4Act")) continue;
    *looked = true;
    ObjectPtr model = nullptr;  // the representation's
    objGetObject(rep, "g0ModRepOrig", &model);
    if (model && take(model)) G0_STEP(label, "x7SupplyObject", x7SupplyObject(model, found.out(), mfail));
    return 0;
  }
  return 0;
}

// The workbench's active model that `take` accepts: in the display relations' order, then,
// for a V5 drawing, on the root item.
template <typename Take>
PLTstatus findActive(const char* label, const char* className, bool atRoot, Take take, Obj& found, integer* mfail) {
  Obj ctx;
  G0_STEP(label, "g3ReStoreCtx", _g3ReStoreCtx(className, 0, className, ctx.out(), mfail));
  SetOfObjects rels = nullptr;  // the context's
  if (ctx.p) objGetSetOfObjects(ctx.p, "g2GnItDpList", &rels);
  for (int i = 0; i < low_set_size(rels) && !found.p; ++i) {
    ObjectPtr item = nullptr;
    objGetObject(static_cast<ObjectPtr>(low_set_get(rels, i)), "RightMember", &item);
    if (!item) continue;
    bool looked = false;
    G0_STEP(label, "active model", activeModel(label, item, take, found, &looked, mfail));
  }
  if (found.p || !atRoot) return 0;
  Obj root;
  G0_STEP(label, "g3GetRootItem", _g3GetRootItem(kGenWB, 0, kGenWB, root.out(), mfail));
  bool looked = false;
  G0_STEP(label, "active model", activeModel(label, root.p, take, found, &looked, mfail));
  return 0;
}

template <typename Take>
PLTstatus toEPlot(const char* func, const char* label, PLTconstString className, bool v5, Take take, integer* mfail) {
  PLTstatus dstat = Args(func, kUnit).need(className, "className").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  Obj model;
  dstat = findActive(label, className, v5, take, model, mfail);
  if (dstat == 0 && *mfail == 0 && model.p) {
    dstat = v5 ? _x3WriteEPlotV5(className, 0, className, model.p, mfail)
               : _x3WriteEPlot(className, 0, className, nullptr, nullptr, nullptr, model.p, mfail);
  } else if (dstat == 0 && *mfail == 0) {
    feput_trace(label, v5 ? "No CATDrawing activated for EPlotV5" : "No Model activated for EPlot");
    *mfail = kFailed;
    dstat = show(v5 ? "84x0WkBnch004" : "74x0WkBnch005", 0, *mfail, kUnit, label);
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

bool isDrawing(ObjectPtr model) {
  string cls = nullptr;  // the object's
  return objGetClass(model, &cls) == 0 && isUnderParent(cls, "x0CatDrw");
}

}  // namespace

extern "C" PLTstatus vydx0WkBnchx3ToEPlot(PLTconstString className, integer* mfail) {
  return toEPlot("vydx0WkBnchx3ToEPlot", "x0WkBnch:x3ToEPlot", className, false, [](ObjectPtr) { return true; }, mfail);
}
METHOD_ENTRY(vydx0WkBnchx3ToEPlot)

extern "C" PLTstatus vydx0WkBnchx3ToEPlotV5(PLTconstString className, integer* mfail) {
  return toEPlot("vydx0WkBnchx3ToEPlotV5", "x0WkBnch:x3ToEPlotV5", className, true, isDrawing, mfail);
}
METHOD_ENTRY(vydx0WkBnchx3ToEPlotV5)

extern "C" PLTstatus vydx0WkBnchx3WriteEPlot(PLTconstString className, SetOfStrings DraftsList, SetOfStrings ViewsList,
                                             SetOfStrings FramesList, ObjectPtr ModelObject, integer* mfail) {
  PLTstatus dstat = Args("vydx0WkBnchx3WriteEPlot", kUnit)
                        .need(className, "className")
                        .need(ModelObject, "ModelObject")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  return writeEPlot(kV4, className, DraftsList, ViewsList, FramesList, ModelObject, mfail);
}
METHOD_ENTRY(vydx0WkBnchx3WriteEPlot)

extern "C" PLTstatus vydx0WkBnchx3WriteEPlotV5(PLTconstString className, ObjectPtr ModelObject, integer* mfail) {
  PLTstatus dstat = Args("vydx0WkBnchx3WriteEPlotV5", kUnit)
                        .need(className, "className")
                        .need(ModelObject, "ModelObject")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  return writeEPlot(kV5, className, nullptr, nullptr, nullptr, ModelObject, mfail);
}
METHOD_ENTRY(vydx0WkBnchx3WriteEPlotV5)
