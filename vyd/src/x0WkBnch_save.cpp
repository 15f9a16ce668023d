// x0WkBnch: the CAD side's saves (x3SaveAssm, x3SaveModelMg). An assembly save applies the
// request's positions and saves each collected model, stamps a supplier import and answers
// with the request and its message lines; a file save saves the file's active models and
// their plot files and answers the listener only when it fails. Both leave the pending
// request "UNDEFINED" and activate the browser window on every way out.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0WkBnch.h"
#include "vyd/src/x0WkBnch_ipc.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7ipc.h"

namespace {

using namespace g0tree;
using namespace x0wb;

// A string set holding one text (none stays empty, as the platform's sets ignore null).
struct One : Strs {
  explicit One(const char* v) {
    p = low_set_create_str(1);
    low_set_add_str(p, v);
  }
};

const char* orEmpty(const char* v) { return v ? v : ""; }

/* ---- x3SaveAssm ---- */

const char kSaveAssm[] = "x0WkBnch:x3SaveAssm";

struct SaveAssm {
  PLTconstString cls;
  int* updateOk;
  integer* mfail;
  Request req;
  Objs models, infos;
  Strs extLocs, stats;
  SaveAssm(PLTconstString c, SetOfStrings set, int* ok, integer* mf) : cls(c), updateOk(ok), mfail(mf), req(set) {
    models.p = low_set_create(8);
    infos.p = low_set_create(8);
    extLocs.p = low_set_create_str(8);
    stats.p = low_set_create_str(8);
  }

  // Every selected model saved with its location, project and information; a model's
  // application failure does not keep the next one from being saved.
  PLTstatus saveModels() {
    for (int i = 0, n = models.size(); i < n; ++i) {
      ObjectPtr model = models.at(i);
      One ids(attr(model, "OBID")), locs(extLocs.at(i)), projects(attr(model, "x0CatiaProject"));
      NVSET info = nullptr;
      objGetNameValueSet(infos.at(i), "x0ModelInfos", &info);
      PLTstatus dstat = _x3SaveModelAtClass(nullptr, 0, model, ids.p, locs.p, projects.p, info, &stats.p, updateOk,
                                            mfail);
      dlow_nvs_destroy(&info);
      if (dstat != 0) {
        feput_trace_failed(kSaveAssm, "_x3SaveModelAtClass");
        return dstat;
      }
    }
    return 0;
  }

  // The supplier session named by "TICKET" gets its import date, in a frame of its own.
  PLTstatus stampImport() {
    sysObj* ticket = sys_objset_obj_get(req.p, "TICKET");
    if (!ticket) return 0;
    const char* obid = sys_obj_slotvalue_get(ticket, "EXPSESSION_OBID");
    Objs found;
    if (obid) {
      SqlPtr select = nullptr;
      PLTstatus dstat = oiSqlCreateSelect(&select);
      if (dstat == 0) dstat = oiSqlWhereEQ(&select, "OBID", obid);
      if (dstat == 0) dstat = _QueryWhere3("x0ExpObj", 0, "x0ExpObj", select, 0, 1, found.out(), mfail);
      oiSqlDispose(&select);
      if (dstat != 0 || *mfail != 0) {
        feput_trace(kSaveAssm, "QueryWhere3 x0ExpObj failed");
        return dstat;
      }
    }
    if (found.size() != 1)
      return uiShowText("23x0ExpObj002", nullptr, 1, *mfail, kUnit, "vydx0WkBnchx3SaveAssm", __LINE__);
    ObjectPtr session = found.at(0);
    Str now;
    G0_CALL(kSaveAssm, "sysGetGMTDateTime", sysGetGMTDateTime(now.out()));
    G0_CALL(kSaveAssm, "objSetAttribute x0ImportDate", objSetAttribute(session, "x0ImportDate", now.c()));
    integer frame = 0;
    G0_STEP(kSaveAssm, "_BeginDbFrame", _BeginDbFrame("x0ExpObj", 0, "x0ExpObj", &frame, mfail));
    integer updateFail = 0;
    PLTstatus updated = _UpdateDbObjectAtClass(nullptr, 0, session, &updateFail);
    if (updateFail != 0) {
      integer own = 0;
      _ClearDbFrame("x0ExpObj", 0, "x0ExpObj", frame, &own);
      *mfail = updateFail;
      return 0;
    }
    if (updated != 0) G0_CALL(kSaveAssm, "uiShowText", uiShowText("23Relation002", nullptr, 0, *mfail, kUnit,
                                                                   "vydx0WkBnchx3SaveAssm", __LINE__));
    G0_STEP(kSaveAssm, "_EndDbFrame", _EndDbFrame("x0ExpObj", 0, "x0ExpObj", frame, mfail));
    G0_STEP(kSaveAssm, "_RefreshDbObjectAtClass", _RefreshDbObjectAtClass(nullptr, 0, session, mfail));
    return 0;
  }

  // Up to the release point: a failing status skips the answer, an application failure
  // only the steps left.
  PLTstatus steps() {
    G0_STEP(kSaveAssm, "x7ProcessIpcObjects",
            x7ProcessIpcObjects(req.p, "ROOT", &models.p, &infos.p, &extLocs.p, updateOk, &stats.p, mfail));
    // The save reads a model's location and information by the model's index.
    if (low_set_size(extLocs.p) != models.size() || infos.size() != models.size()) {
      feput_trace(kSaveAssm, "models, locations and model information differ in number");
      *mfail = kFailed;
      return 0;
    }
    if (models.size() == 0) return 0;
    G0_CALL(kSaveAssm, "saveModels", saveModels());
    G0_STEP(kSaveAssm, "_g3ChngCommState", _g3ChngCommState(cls, 0, cls, "UNDEFINED", mfail));
    return stampImport();
  }
};

/* ---- x3SaveModelMg ---- */

const char kSaveModel[] = "x0WkBnch:x3SaveModelMg";

struct SaveModel {
  SetOfStrings strSet;
  integer* mfail;
  Request req;
  int update = 1;
  Str host, ip, port;
  Strs ids, locs, projects, descriptions, stats;
  NVSET info = nullptr;
  Obj file;
  Objs models, plots;
  SaveModel(SetOfStrings set, integer* mf) : strSet(set), mfail(mf), req(set) {}
  ~SaveModel() { dlow_nvs_destroy(&info); }

  // Each model saved for every active, changeable component that names it, and its plot
  // files made again from the request each time.
  PLTstatus saveModel(ObjectPtr model, const std::string& obid, const char* doccoms) {
    const sysStrListElements keys(doccoms);
    for (int k = 0, n = keys.size(); k < n; ++k) {
      sysObj* comp = sys_objset_obj_get(req.p, keys[k]);
      const char* id = sys_obj_slotvalue_get(comp, "ID");
      if (!id || obid != id || !same(sys_obj_slotvalue_get(comp, "was_active"), "1") ||
          !same(sys_obj_slotvalue_get(comp, "CHANGEABLE"), "1"))
        continue;
      G0_STEP(kSaveModel, "_x3SaveModelAtClass",
              _x3SaveModelAtClass(nullptr, 0, model, ids.p, locs.p, projects.p, info, &stats.p, &update, mfail));
      ulyObjDisposeAll(&plots.p);
      G0_STEP(kSaveModel, "_x3CreateOrRepPltFiles",
              _x3CreateOrRepPltFiles("x0PltFle", 0, "x0PltFle", strSet, model, plots.out(), mfail));
    }
    return 0;
  }

  PLTstatus steps() {
    G0_STEP(kSaveModel, "_g3GetPortAndHost",
            _g3GetPortAndHost(kWkBnch, 0, kWkBnch, host.out(), ip.out(), port.out(), mfail));
    G0_STEP(kSaveModel, "x7ReadDocComps",
            x7ReadDocComps(req.p, "ROOT", &ids.p, &locs.p, &projects.p, &descriptions.p, &info, mfail));
    PLTstatus dstat = 0;
    if (ids.size() > 0) {
      Obj rel;
      dstat = _g3GetObjectViaObid(kGenWB, 0, kGenWB, "x0CTFile", ids.at(0), nullptr, nullptr, nullptr, file.out(),
                                  rel.out(), mfail);
    }
    if (!file.p) {
      feput_trace(kSaveModel, "no Model found; CLEANUP");
      *mfail = kFailed;
      return dstat;
    }
    G0_STEP(kSaveModel, "_g3GetObjectViaObid", dstat);
    stats.p = low_set_create_str(4);
    G0_STEP(kSaveModel, "_g3GetModelsViaModRepAtClass",
            _g3GetModelsViaModRepAtClass(nullptr, 0, file.p, models.out(), mfail));
    // The list is read once and its elements by index (the list library reuses its buffer).
    std::string doccoms = orEmpty(sys_obj_slotvalue_get(sys_objset_obj_get(req.p, "ROOT"), "DOCCOMS"));
    for (int i = 0, n = models.size(); i < n; ++i) {
      Obj model;
      G0_CALL(kSaveModel, "objCopy", objCopy(models.at(i), model.out()));
      std::string obid = orEmpty(attr(model.p, "OBID"));
      G0_CALL(kSaveModel, "saveModel", saveModel(model.p, obid, doccoms.c_str()));
      if (*mfail != 0) return 0;
    }
    return 0;
  }
};

}  // namespace

extern "C" PLTstatus vydx0WkBnchx3SaveAssm(PLTconstString ClassName, SetOfStrings vStrSet, int* updateOk,
                                          SetOfStrings* vStrSet_Send, integer* mfail) {
  static const char func[] = "vydx0WkBnchx3SaveAssm";
  PLTstatus dstat = Args(func, kUnit)
                        .need(ClassName, "ClassName")
                        .need(vStrSet, "vStrSet")
                        .need(updateOk, "updateOk")
                        .need(vStrSet_Send, "vStrSet_Send")
                        .need(mfail, "mfail")
                        .result();
  if (dstat != 0) return dstat;
  feput_trace_start(kSaveAssm);
  *mfail = 0;
  *vStrSet_Send = nullptr;
  uiDeactivateWindow();
  {
    SaveAssm save(ClassName, vStrSet, updateOk, mfail);
    dstat = save.steps();
    if (dstat == 0) {
      // The answer is built whenever no status failed: the lines collected go back in "STATS".
      dstat = x7SetStatsToRootObj(save.stats.p, sys_objset_obj_get(save.req.p, "ROOT"), mfail);
      if (dstat == 0) *vStrSet_Send = vydut_conv_objmgr_to_strlist(save.req.p);
      else feput_trace_failed(kSaveAssm, "x7SetStatsToRootObj");
    }
  }
  resetCommState(ClassName, kSaveAssm, "Problem resetting Workbench status");
  uiActivateBrowserWindow();
  feput_trace_end(kSaveAssm, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus vydx0WkBnchx3SaveModelMg(PLTconstString className, SetOfStrings vStrSet, integer* mfail) {
  static const char func[] = "vydx0WkBnchx3SaveModelMg";
  PLTstatus dstat =
      Args(func, kUnit).need(className, "className").need(vStrSet, "vStrSet").need(mfail, "mfail").result();
  if (dstat != 0) return dstat;
  feput_trace_start(kSaveModel);
  *mfail = 0;
  {
    SaveModel save(vStrSet, mfail);
    dstat = save.steps();
    if (dstat != 0 || *mfail != 0) {
      uiShowText("23x0WkBnch015", nullptr, 0, *mfail, kUnit, func, __LINE__);
      // Without the listener's address there is no one to answer.
      integer own = 0;
      if (save.ip.c()) _x3AnswerToListener(kWkBnch, 0, kWkBnch, save.ip.c(), portOf(save.port.c()), 102, nullptr, &own);
    }
  }
  resetCommState(className, kSaveModel, "Problem set status UNDEFINED");
  uiActivateBrowserWindow();
  feput_trace_end(kSaveModel, dstat, *mfail);
  return dstat;
}

METHOD_ENTRY(vydx0WkBnchx3SaveAssm)
METHOD_ENTRY(vydx0WkBnchx3SaveModelMg)
