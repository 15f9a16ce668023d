// The CATIA file class x0CTFile: a model that a CATIA V4 session asks the PDM to store
// (x3CreateModelFromCatia: the preset create dialog, the completion of the new model, the
// answer 100, 110 or 120 to the listener) and the size of a model file for the
// workbench's information (x3GetCatiaModSize).
#include <climits>
#include <cstdlib>
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/src/x0CTFile.h"
#include "vyd/src/x3Custom.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7ipc.h"
#include "vyd/vydutil/x7toCat.h"

using namespace g0tree;

namespace {

const char kUnit[] = "x0CTFile";
const char kLabel[] = "x0CTFile:x3CreateModelFromCatia";

struct Creation {
  ObjectPtr self;
  PLTconstString file, project, description;
  NVSET modelInfos;
  integer* mfail;
  x0ctfile::Listener listener;
  bool cancelled = false;
  sysObjSet* docDesc = nullptr;
  Creation(ObjectPtr s, PLTconstString f, PLTconstString p, PLTconstString d, NVSET m, integer* mf)
      : self(s), file(f), project(p), description(d), modelInfos(m), mfail(mf) {}
  ~Creation() { sys_objset_rm(&docDesc); }
};

// Phase 1: the dialog and the new model's completion. A failing status is returned; an
// application failure leaves *mfail set, a cancellation `cancelled`.
PLTstatus createAndComplete(Creation& c) {
  const char* label = kLabel;
  integer* mfail = c.mfail;
  G0_STEP(label, "g3GetPortAndHost", c.listener.get(mfail));
  std::string workloc;
  bool set = false;
  G0_STEP(label, "GetPrefFromSesObj", x3::prefValue("SavMvP", "DfltCpyOwnerDirName", &workloc, &set, mfail));
  string user = nullptr, exmapHost = nullptr;
  G0_CALL(label, "smGetSessionUsrName", smGetSessionUsrName(&user));
  G0_CALL(label, "x7GetExmapHost", x7GetExmapHost(&exmapHost, mfail));
  Obj wlObj;
  std::string directory;
  if (!workloc.empty()) {
    G0_STEP(label, "x7GetWorkLocObj", x7GetWorkLocObj(workloc.c_str(), wlObj.out(), mfail));
    directory = attr(wlObj.p, "FullPath") ? attr(wlObj.p, "FullPath") : "";
  }
  Str modelName;
  G0_STEP(label, "x3CreateModelName",
          _x3CreateModelNameAtClass(nullptr, 0, c.self, exmapHost ? exmapHost : "", user ? user : "",
                                    directory.c_str(), nullptr, modelName.out(), mfail));
  x0ctfile::CreateDialog d;
  G0_STEP(label, "ConstructDialog", d.construct("x1CMCre2", "x0CTMod", c.self, mfail));
  ObjectPtr dialog = d.dialog.p;
  long long size = 0;
  G0_CALL(label, "objSetAttribute", objSetAttribute(dialog, "x0ActionCanceled", "+"));
  G0_CALL(label, "objSetAttribute", objSetAttribute(dialog, "RelDirPath", modelName.c()));
  G0_CALL(label, "objSetAttribute", objSetAttribute(dialog, "OwnerDirName", workloc.c_str()));
  G0_CALL(label, "objSetAttribute", objSetAttribute(dialog, "DataItemDesc", c.description));
  G0_CALL(label, "objSetAttribute", objSetAttribute(dialog, "x0CatiaTemplate", c.file));
  G0_CALL(label, "osGetSize", osGetSize(exmapHost, user, c.file, &size));
  G0_CALL(label, "objSetAttribute", objSetAttribute(dialog, "x0CatiaModelSize", std::to_string(size).c_str()));
  G0_CALL(label, "objSetAttribute", objSetAttribute(dialog, "x0UseDoCreatePostWith", "x1CMCre2"));
  bool closed = false;
  G0_CALL(label, "InteractWithUser", d.interact(label, "x0CTMod", c.self, mfail, &closed));
  if (closed) {
    feput_trace(label, "Cancel clicked\n");
    *mfail = 0;  // the confirmation flag below tells
  } else if (*mfail) {
    return 0;
  }
  const char* answered = attr(dialog, "x0ActionCanceled");
  if (!answered || !*answered || same(answered, "+")) {
    feput_trace(label, "Model Save canceled, no model generated\n");
    c.cancelled = true;
    return 0;
  }
  std::string desc;
  G0_STEP(label, "completeModel", x0ctfile::completeModel(label, c.self, c.project, c.modelInfos, &desc, mfail));
  const char* cls = attr(c.self, "Class");
  integer frame = 0;
  G0_STEP(label, "BeginDbFrame", _BeginDbFrame(cls, 0, cls, &frame, mfail));
  integer updated = 0;
  PLTstatus st = _UpdateDbObjectAtClass(nullptr, 0, c.self, &updated);
  if (st || updated) {  // the frame goes back whole; a failing status is returned
    integer own = 0;
    PLTstatus cleared = _ClearDbFrame(cls, 0, cls, frame, &own);
    if (st) return st;
    *mfail = updated;
    return cleared;
  }
  G0_STEP(label, "EndDbFrame", _EndDbFrame(cls, 0, cls, frame, mfail));
  Strs comps, extLocs, projects;
  comps.p = low_set_create_str(2);
  extLocs.p = low_set_create_str(2);
  projects.p = low_set_create_str(2);
  low_set_add_str(comps.p, attr(c.self, "OBID"));
  low_set_add_str(extLocs.p, c.file);
  low_set_add_str(projects.p, c.project);
  G0_STEP(label, "x7CreateDocDesc",
          x7CreateDocDesc(cls, "ROOT", "ROOT", nullptr, desc.c_str(), comps.p, extLocs.p, projects.p, &c.docDesc, 0,
                          mfail));
  return 0;
}

// Phase 2: the listener learns the outcome. The answers work on the method's own mfail.
PLTstatus answer(Creation& c, PLTstatus dstat) {
  const char* label = kLabel;
  if (c.cancelled) {
    PLTstatus st = x7SendCancelToListener(c.listener.ip.c(), c.listener.number, c.mfail);
    if (st) {
      feput_trace(label, "Cannot send CANCEL to Listener; error sending ObjectSet\n");
      return 20;
    }
    return dstat;
  }
  if (dstat == 0 && *c.mfail == 0) {
    SetOfStrings flat = vydut_conv_objmgr_to_strlist(c.docDesc);
    PLTstatus st =
        _x3AnswerToListener("x0WkBnch", 0, "x0WkBnch", c.listener.ip.c(), c.listener.number, 100, flat, c.mfail);
    low_set_destroy(&flat);
    return st;
  }
  show("23x0CTFile008", 0, *c.mfail, kUnit, label);
  // The failure stays the sender's to see although the listener was told.
  const integer failure = *c.mfail ? *c.mfail : 1001;
  integer own = 0;
  PLTstatus st = x7SendFailedToListener(c.listener.ip.c(), c.listener.number, &own);
  if (st || own) feput_trace(label, "Problem in x7SendFailedToListener\n");
  *c.mfail = failure;
  return dstat;
}

}  // namespace

extern "C" PLTstatus vydx0CTFilex3CreateModelFromCatia(ObjectPtr this_, PLTconstString file, PLTconstString project,
                                                      PLTconstString description, NVSET ModelInfos, integer* mfail) {
  PLTstatus dstat = Args("vydx0CTFilex3CreateModelFromCatia", kUnit)
                        .need(this_, "this")
                        .need(file, "file")
                        .need(project, "project")
                        .need(description, "description")
                        .need(ModelInfos, "ModelInfos")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(kLabel);
  *mfail = 0;
  Creation c(this_, file, project, description, ModelInfos, mfail);
  dstat = createAndComplete(c);
  // A failing status of the completion ends without an answer, as every failing status
  // of the dialog and completion does.
  if (dstat == 0 || c.cancelled) dstat = answer(c, dstat);
  feput_trace_end(kLabel, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CTFilex3CreateModelFromCatia)

// The stored size when there is one, else the file's; a size beyond the integer's range
// is that range's maximum.
extern "C" PLTstatus vydx0CTFilex3GetCatiaModSize(ObjectPtr ModObj, integer* ModSize, integer* mfail) {
  static const char label[] = "x0CTFile:x3GetCatiaModSize";
  PLTstatus dstat =
      Args("vydx0CTFilex3GetCatiaModSize", kUnit).need(ModObj, "ModObj").need(ModSize, "ModSize").need(mfail, "mfail").result();
  if (dstat) return dstat;
  *mfail = 0;
  *ModSize = 0;
  long long size = 0;
  const char* stored = attr(ModObj, "x0CatiaModelSize");
  if (stored && *stored) {
    size = std::strtoll(stored, nullptr, 10);
  } else {
    Str user;
    dstat = _InflateAllDynamicAttrsAtClass(nullptr, 0, ModObj, mfail);
    if (dstat == 0 && *mfail == 0) dstat = x7GetUsrName(ModObj, user.out(), mfail);
    if (dstat == 0 && *mfail == 0 && osGetSize(attr(ModObj, "HostName"), user.c(), attr(ModObj, "FullPath"), &size))
      size = 0;
  }
  if (size > INT_MAX || size < 0) {
    feput_trace(label, "size %lld beyond the integer range\n", size);
    size = size < 0 ? 0 : INT_MAX;
  }
  *ModSize = static_cast<integer>(size);
  return dstat;
}
METHOD_ENTRY(vydx0CTFilex3GetCatiaModSize)
