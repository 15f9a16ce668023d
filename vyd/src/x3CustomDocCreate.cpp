// Custom document creation: whether a document-creation request from CATIA waits for a
// document that the user drops (the custom road) or runs the standard creation at once;
// on that road the model of CATIA's file made for the dropped document, or several models
// from dialogs prepared for it; and the relation that ties a document to a file or model
// created for it. All are defaults a site may replace.
#include "vyd/src/x3Custom.h"

#include <algorithm>
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/nvs.h"
#include "plt/objlist.h"
#include "plt/os.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0CTFile.h"
#include "vyd/src/x3SaveRoad.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7ipc.h"

using namespace g0tree;

extern "C" PLTstatus vydx0WkBnchx3UseCustomDocCreate(PLTconstString classname, int* useCustom, integer* mfail) {
  X3_REQUIRE({{classname, "classname"}, {useCustom, "useCustom"}, {mfail, "mfail"}});
  *useCustom = 0;
  return x3::neutral("x0WkBnch:x3UseCustomDocCreate", mfail);
}
METHOD_ENTRY(vydx0WkBnchx3UseCustomDocCreate)

// The relation handle is the caller's; the relation itself stays in the database.
extern "C" PLTstatus vydProdBIx3DocCreateCreRelCus(PLTconstString className, ObjectPtr dialogObj, ObjectPtr leftObj,
                                                   ObjectPtr rightObj, ObjectPtr* relationObj, integer* mfail) {
  static const char label[] = "ProdBI:x3DocCreateCreRelCus";
  X3_REQUIRE({{className, "className"},
              {leftObj, "leftObj"},
              {rightObj, "rightObj"},
              {relationObj, "relationObj"},
              {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *relationObj = nullptr;
  PLTstatus dstat = _CreateRelation2("Attach", 0, "Attach", dialogObj, leftObj, rightObj, relationObj, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydProdBIx3DocCreateCreRelCus)

namespace {

const char kUnit[] = "ProdBI";
const char kCreateLabel[] = "ProdBI:x3DocumentCreateCustom";
constexpr integer kFailed = 1001;
constexpr integer kUserCancel = 1176;

// Shows a create dialog prepared for `model`. The user's cancel is no failure; *confirmed
// tells whether the dialog's validation confirmed it (a dialog left without data, or with
// x0ActionCanceled unset, empty or "+", created nothing). Any other failure stays *mfail.
PLTstatus showCreateDialog(ObjectPtr dialog, ObjectPtr model, SetOfStrings* extraStr, SetOfObjects* extraObj,
                           integer* mfail, bool* confirmed) {
  *confirmed = false;
  PLTstatus st = _InteractWithUserAtClass(nullptr, 0, dialog, "x0CTMod", model, extraStr, extraObj, mfail);
  if (st) return st;
  if (*mfail == kUserCancel) *mfail = 0;
  if (*mfail) return 0;
  integer size = 0;
  if ((st = objGetSize(dialog, &size))) return st;
  const char* flag = attr(dialog, "x0ActionCanceled");
  *confirmed = size != 0 && flag && *flag && !same(flag, "+");
  return 0;
}

// The relation of the document to a model made for it; the handle is not kept.
PLTstatus attachModel(ObjectPtr doc, ObjectPtr model, integer* mfail) {
  const char* docClass = attr(doc, "Class");
  Obj rel;
  return _x3DocCreateCreRelCus(docClass, 0, docClass, nullptr, doc, model, rel.out(), mfail);
}

// One creation of the model of a dropped document. Every path that got past the
// listener's question ends in finish(): the request's component lists are consumed, CATIA
// gets one answer when its address is known, and the pending request is set back.
struct CustomCreate {
  CustomCreate(ObjectPtr d, integer* f) : doc(d), mfail(f) {}
  CustomCreate(const CustomCreate&) = delete;
  CustomCreate& operator=(const CustomCreate&) = delete;
  ~CustomCreate() {
    sys_objset_rm(&docDesc);
    dlow_nvs_destroy(&infos);
  }

  ObjectPtr doc;
  integer* mfail;
  x0ctfile::Listener listener;
  bool addressKnown = false;
  bool cancelled = false;
  std::string workloc, templ;
  Obj model, attrLs;
  x0ctfile::CreateDialog dialog;
  SetOfStrings extLocs = nullptr, projects = nullptr;  // the lists of attrLs
  NVSET infos = nullptr;                               // a copy of the request's
  sysObjSet* docDesc = nullptr;

  // The dialog of `dialogClass` for the new model, with the model's and the dialog's
  // defaults, preset with its file name, work location and template.
  PLTstatus construct(const char* dialogClass, const char* originClass, const char* fileName) {
    const char* label = kCreateLabel;
    G0_STEP(label, "ConstructDialog",
            _ConstructDialog(dialogClass, 0, dialogClass, originClass, model.p, &dialog.extraStr.p,
                             dialog.extraObj.out(), dialog.dialog.out(), mfail));
    G0_STEP(label, "SetDefaults", _SetDefaultsAtClass(nullptr, 0, model.p, mfail));
    G0_STEP(label, "SetDialogDefaults",
            _SetDialogDefaultsAtClass(nullptr, 0, dialog.dialog.p, "x0CTMod", model.p, &dialog.extraStr.p,
                                      dialog.extraObj.out(), mfail));
    ObjectPtr d = dialog.dialog.p;
    G0_CALL(label, "objSetAttribute RelDirPath", objSetAttribute(d, "RelDirPath", fileName));
    G0_CALL(label, "objSetAttribute OwnerDirName", objSetAttribute(d, "OwnerDirName", workloc.c_str()));
    G0_CALL(label, "objSetAttribute x0CatiaTemplate", objSetAttribute(d, "x0CatiaTemplate", templ.c_str()));
    return 0;
  }

  // The model made by the user in the shown dialog.
  PLTstatus byUser(const char* fileName, const char* exmapHost, const char* user) {
    const char* label = kCreateLabel;
    G0_STEP(label, "construct", construct("x1CMCre3", "x0CTMod", fileName));
    ObjectPtr d = dialog.dialog.p;
    long long size = 0;
    G0_CALL(label, "osGetSize", osGetSize(exmapHost, user, templ.c_str(), &size));
    G0_CALL(label, "objSetAttribute x0CatiaModelSize", objSetAttribute(d, "x0CatiaModelSize", std::to_string(size).c_str()));
    G0_STEP(label, "x3DocCreateCpyDlgAttrs", _x3DocCreateCpyDlgAttrsAtClass(nullptr, 0, d, doc, mfail));
    G0_STEP(label, "x3DocCreateCopyAttrs", _x3DocCreateCopyAttrsAtClass(nullptr, 0, model.p, doc, mfail));
    G0_CALL(label, "objSetAttribute x0ActionCanceled", objSetAttribute(d, "x0ActionCanceled", "+"));
    G0_CALL(label, "objSetAttribute x0UseDoCreatePostWith", objSetAttribute(d, "x0UseDoCreatePostWith", "x1CMCre3"));
    bool confirmed = false;
    G0_STEP(label, "InteractWithUser",
            showCreateDialog(d, model.p, &dialog.extraStr.p, dialog.extraObj.out(), mfail, &confirmed));
    if (!confirmed) {
      feput_trace(label, "Model Save canceled, no model generated\n");
      cancelled = true;
    }
    return 0;
  }

  // The model made from the dialog's values without showing it.
  PLTstatus silently(const char* fileName) {
    const char* label = kCreateLabel;
    G0_STEP(label, "construct", construct("x1CMCre", nullptr, fileName));
    ObjectPtr d = dialog.dialog.p;
    G0_CALL(label, "objSetAttribute x0UseDoCreatePostWith", objSetAttribute(d, "x0UseDoCreatePostWith", "x1CMCre3"));
    Obj created;
    G0_STEP(label, "g3CreateObject", _g3CreateObject("x0CTMod", 0, "x0CTMod", d, created.out(), mfail));
    model.reset(created.release());
    return 0;
  }

  // The request's components: the first location is the new model's file, the first
  // project its project. A request without components or locations cannot be served.
  PLTstatus components(SetOfStrings* comps, const char** project) {
    const char* label = kCreateLabel;
    G0_STEP(label, "g3GlobPtrGet", _g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "x0AttrLs", attrLs.out(), mfail));
    if (!attrLs.p) {
      feput_trace(label, "No communication object!\n");
      *mfail = kFailed;
      return 0;
    }
    G0_CALL(label, "objListGetList g0DocComps", objListGetList(attrLs.p, "g0DocComps", comps));
    G0_CALL(label, "objListGetList g0ExtLocs", objListGetList(attrLs.p, "g0ExtLocs", &extLocs));
    G0_CALL(label, "objListGetList g0Projects", objListGetList(attrLs.p, "g0Projects", &projects));
    *project = low_set_size(projects) > 0 ? low_set_get_str(projects, 0) : nullptr;
    if (low_set_size(*comps) < 1 || low_set_size(extLocs) < 1) {
      feput_trace(label, "No document components or external locations\n");
      *mfail = kFailed;
      return 0;
    }
    G0_CALL(label, "objGetNameValueSet x0ModelInfos", objGetNameValueSet(attrLs.p, "x0ModelInfos", &infos));
    const char* first = low_set_get_str(extLocs, 0);
    templ = first ? first : "";
    // The new model is made from that file: only one of the exchange map may be taken.
    if (!templ.empty()) G0_STEP(label, "x7CheckExchgFileName", x7CheckExchgFileName(templ.c_str(), nullptr, mfail));
    return 0;
  }

  PLTstatus run() {
    const char* label = kCreateLabel;
    G0_STEP(label, "g3GetPortAndHost", listener.get(mfail));
    addressKnown = true;
    bool set = false;
    G0_STEP(label, "GetPrefFromSesObj", x3::prefValue("SavMvP", "DfltCpyOwnerDirName", &workloc, &set, mfail));
    string user = nullptr, exmapHost = nullptr;
    G0_CALL(label, "smGetSessionUsrName", smGetSessionUsrName(&user));
    G0_STEP(label, "x7GetExmapHost", x7GetExmapHost(&exmapHost, mfail));
    std::string directory;
    if (!workloc.empty()) {
      Obj wl;
      G0_STEP(label, "x7GetWorkLocObj", x7GetWorkLocObj(workloc.c_str(), wl.out(), mfail));
      const char* path = attr(wl.p, "FullPath");
      directory = path ? path : "";
    }
    G0_CALL(label, "objNew x0CTMod", objNew("x0CTMod", model.out()));
    Str fileName;
    G0_STEP(label, "x3CreateModelName",
            _x3CreateModelNameAtClass(nullptr, 0, model.p, exmapHost ? exmapHost : "Null", user ? user : "Null",
                                      directory.c_str(), doc, fileName.out(), mfail));
    SetOfStrings comps = nullptr;
    const char* project = nullptr;
    G0_STEP(label, "components", components(&comps, &project));
    int interactive = 0;
    G0_STEP(label, "x3CheckIfInteractive", _x3CheckIfInteractive("x1CMCre3", 0, "x1CMCre3", &interactive, mfail));
    if (interactive) {
      G0_STEP(label, "byUser", byUser(fileName.c(), exmapHost, user));
      if (cancelled) return 0;
    } else {
      G0_STEP(label, "silently", silently(fileName.c()));
    }
    G0_STEP(label, "x3DocCreateCreRelCus", attachModel(doc, model.p, mfail));
    std::string desc;
    G0_STEP(label, "completeModel", x0ctfile::completeModel(label, model.p, project, infos, &desc, mfail));
    // The model is read back while completed: the document's values go in afterwards, or
    // the read would drop them before the store. The shown dialog had them already.
    if (!interactive)
      G0_STEP(label, "x3DocCreateCopyAttrs", _x3DocCreateCopyAttrsAtClass(nullptr, 0, model.p, doc, mfail));
    G0_STEP(label, "storeInOwnFrame", x3::storeInOwnFrame(model.p, mfail));
    Strs obids;
    obids.p = low_set_create_str(1);
    low_set_add_str(obids.p, attr(model.p, "OBID"));
    G0_STEP(label, "x7CreateDocDesc",
            x7CreateDocDesc(attr(model.p, "Class"), "ROOT", "ROOT", templ.c_str(), desc.c_str(), obids.p, extLocs,
                            projects, &docDesc, 0, mfail));
    return 0;
  }

  // The request's component lists are spent whatever the outcome, also when the creation
  // ended before it read them.
  void consumeComponents() {
    integer own = 0;
    if (!attrLs.p && (_g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "x0AttrLs", attrLs.out(), &own) || own))
      feput_trace(kCreateLabel, "Problem in g3GlobPtrGet\n");
    if (!attrLs.p) return;
    x0ctfile::consumeRequestLists(kCreateLabel, attrLs.p);
    extLocs = projects = nullptr;
  }

  PLTstatus answerCreated() {
    SetOfStrings flat = docDesc ? vydut_conv_objmgr_to_strlist(docDesc) : nullptr;
    PLTstatus st = _x3AnswerToListener("x0WkBnch", 0, "x0WkBnch", listener.ip.c(), listener.number, 100, flat, mfail);
    low_set_destroy(&flat);
    const char* name = attr(model.p, "DataItemDesc");
    if (st || *mfail || !name || !*name) return st;
    return uiShowText1("23x0CTFile014", "NAME", name, 0, 0, kUnit, kCreateLabel, __LINE__);
  }

  // The failure is shown and answered; the failed step's status and mfail stay the exit's.
  PLTstatus answerFailed(PLTstatus dstat) {
    PLTstatus st = show("23x0CTFile008", 0, *mfail, kUnit, kCreateLabel);
    if (!addressKnown) {
      feput_trace(kCreateLabel, "No listener address: no failed answer\n");
    } else {
      integer own = 0;
      PLTstatus sent = x7SendFailedToListener(listener.ip.c(), listener.number, &own);
      if (sent || own) feput_trace(kCreateLabel, "Problem in x7SendFailedToListener\n");
      if (st == 0) st = sent;
    }
    return dstat ? dstat : st;
  }

  PLTstatus finish(PLTstatus dstat) {
    consumeComponents();
    PLTstatus st = 0;
    if (cancelled) {
      // An undelivered cancel is the exit's failure: CATIA still waits.
      st = x7SendCancelToListener(listener.ip.c(), listener.number, mfail);
      if (st || *mfail) feput_trace(kCreateLabel, "Cannot send CANCEL to Listener\n");
    } else if (dstat == 0 && *mfail == 0) {
      st = answerCreated();
    } else {
      st = answerFailed(dstat);
    }
    integer own = 0;
    PLTstatus reset = _g3ChngCommState("x0WkBnch", 0, "x0WkBnch", "UNDEFINED_STATUS", &own);
    if (reset || own) feput_trace(kCreateLabel, "Problem in g3ChngCommState\n");
    return st;
  }
};

}  // namespace

// The model of the CATIA file that a pending document-creation request left in the exchange
// map, made for the dropped document. Even a failing status ends the request for CATIA:
// it would otherwise wait for an answer that never comes, with the request still pending.
extern "C" PLTstatus vydProdBIx3DocumentCreateCustom(ObjectPtr this_, ObjectPtr WkBnchObj, ObjectPtr commObj,
                                                     ObjectPtr BackgroundItem, integer* mfail) {
  X3_REQUIRE({{this_, "this"}, {WkBnchObj, "WkBnchObj"}, {BackgroundItem, "BackgroundItem"}, {mfail, "mfail"}});
  (void)commObj;
  feput_trace_start(kCreateLabel);
  *mfail = 0;
  CustomCreate c(this_, mfail);
  PLTstatus dstat = c.finish(c.run());
  feput_trace_end(kCreateLabel, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydProdBIx3DocumentCreateCustom)

// The sender prepared one dialog and one unstored model per component and owns them all.
// A cancelled dialog skips its model; any other failure stops at that model.
extern "C" PLTstatus vydProdBIx3CusMultiDocCreate(ObjectPtr this_, SetOfObjects DialogSet, SetOfObjects ModelSet,
                                                  integer* mfail) {
  static const char label[] = "ProdBI:x3CusMultiDocCreate";
  X3_REQUIRE({{this_, "this"}, {DialogSet, "DialogSet"}, {ModelSet, "ModelSet"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  auto loop = [&]() -> PLTstatus {
    const int n = std::min(low_set_size(DialogSet), low_set_size(ModelSet));
    for (int i = 0; i < n; ++i) {
      ObjectPtr dialog = static_cast<ObjectPtr>(low_set_get(DialogSet, i));
      ObjectPtr model = static_cast<ObjectPtr>(low_set_get(ModelSet, i));
      Strs extraStr;
      Objs extraObj;
      bool confirmed = false;
      G0_STEP(label, "InteractWithUser", showCreateDialog(dialog, model, &extraStr.p, extraObj.out(), mfail, &confirmed));
      if (!confirmed) {
        feput_trace(label, "Model Save canceled, no model generated\n");
        continue;
      }
      G0_STEP(label, "x3DocCreateCopyAttrs", _x3DocCreateCopyAttrsAtClass(nullptr, 0, model, this_, mfail));
      G0_STEP(label, "x3DocCreateCreRelCus", attachModel(this_, model, mfail));
    }
    return 0;
  };
  PLTstatus dstat = loop();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydProdBIx3CusMultiDocCreate)
