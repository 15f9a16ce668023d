// ProdBI: CATIA hands over several models in one request and the user drops the document
// that is to receive them. One unstored model and one create dialog are prepared per model
// of the request; the site's exit lets the user complete the dialogs and creates the
// models; every created model is then completed from the request, stored, and its OBID and
// description go back to CATIA with the whole request. A failure is answered as a failed
// selection and stays the message's failure, so that the drop is not taken as done.
#include <string>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "plt/nvs.h"
#include "plt/objlist.h"
#include "plt/os.h"
#include "plt/sm.h"
#include "sysutil/sys_list.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0CTFile.h"
#include "vyd/src/x0WkBnch_ipc.h"
#include "vyd/src/x3Custom.h"
#include "vyd/src/x3SaveRoad.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7ipc.h"

using namespace g0tree;

namespace {

const char kUnit[] = "ProdBI";
const char kLabel[] = "ProdBI:x3MultiDocCreate";
// Set by fail() for conditions found here, such as a missing slot; the platform's own calls put
// their failures into *mfail themselves.
constexpr integer kFailed = 1001;

// A missing object, a missing slot and an empty slot all read as an empty string. The result is a
// copy, so it stays valid when slots of the object are set later.
std::string slot(sysObj* obj, const char* name) {
  const char* v = obj ? sys_obj_slotvalue_get(obj, name) : nullptr;
  return v ? v : "";
}

// The state of one request. The index i ties everything together: keys[i] names the model's object
// in req, and the dialog and the model at i belong to it. run() prepares all models, lets the
// site's exit create them, completes them one by one and then answers.
struct MultiCreate {
  MultiCreate(ObjectPtr d, const char* cls, integer* f) : doc(d), wbClass(cls), mfail(f) {}
  // Not copyable, because the destructor frees req, answer and infos and a copy would free them
  // again.
  MultiCreate(const MultiCreate&) = delete;
  MultiCreate& operator=(const MultiCreate&) = delete;
  ObjectPtr doc;
  const char* wbClass;
  integer* mfail;
  // ip and port are also read by the exported method after run(), to report a failure to the same
  // listener.
  Str modelClass, dialogClass, host, ip, port;
  Obj stored;
  sysObjSet* req = nullptr;
  Objs dialogs, models;
  std::string workloc, user, exmap, exmapHost, sep;
  std::string doccoms;
  std::vector<std::string> keys;  // the elements of doccoms, read once
  SetOfStrings answer = nullptr;
  NVSET infos = nullptr;
  ~MultiCreate() {
    sys_objset_rm(&req);
    low_set_destroy(&answer);
    dlow_nvs_destroy(&infos);
  }

  // An index outside the list gives an empty key instead of reading past the end.
  std::string key(int i) const { return i >= 0 && i < static_cast<int>(keys.size()) ? keys[static_cast<size_t>(i)] : ""; }
  sysObj* modelObject(int i) const { return sys_objset_obj_get(req, key(i).c_str()); }

  // Returns 0 on purpose: the failure travels in *mfail, which makes the exported method answer
  // CATIA. A nonzero status would end the request without an answer.
  PLTstatus fail(const char* why) {
    feput_trace(kLabel, "%s\n", why);
    *mfail = kFailed;
    return 0;
  }

  // Looked up in this order because the dialog class is a constant of the model class, which is
  // itself a constant of the workbench's class.
  PLTstatus classes() {
    G0_CALL(kLabel, "g7fepGetConstant x4MulCreModelC", getConstant(wbClass, "x4MulCreModelC", modelClass));
    if (!modelClass.c() || !*modelClass.c()) return fail("no model class");
    G0_CALL(kLabel, "g7fepGetConstant x4MulCreDlgC", getConstant(modelClass.c(), "x4MulCreDlgC", dialogClass));
    if (!dialogClass.c() || !*dialogClass.c()) return fail("no dialog class");
    return 0;
  }

  // The listener, the default work location and the request as the intake stored it.
  PLTstatus prepare() {
    G0_STEP(kLabel, "classes", classes());
    // Fetched before the request is read, since any failure from here on has to be reported to
    // this address.
    G0_STEP(kLabel, "g3GetPortAndHost", _g3GetPortAndHost(wbClass, 0, wbClass, host.out(), ip.out(), port.out(), mfail));
    bool set = false;
    G0_STEP(kLabel, "GetPrefFromSesObj", x3::prefValue("SavMvP", "DfltCpyOwnerDirName", &workloc, &set, mfail));
    // The preference is optional. When it is set, the location has to be found; the object is not
    // used beyond that, only the name is kept.
    if (!workloc.empty()) {
      Obj wl;
      G0_STEP(kLabel, "x7GetWorkLocObj", x7GetWorkLocObj(workloc.c_str(), wl.out(), mfail));
    }
    G0_STEP(kLabel, "g3GlobPtrGet x0ObjMgr", _g3GlobPtrGet(wbClass, 0, wbClass, "x0ObjMgr", stored.out(), mfail));
    if (!stored.p) return fail("no stored request");
    SetOfStrings list = nullptr;
    G0_CALL(kLabel, "objListGetList x0ObjMgrSet", objListGetList(stored.p, "x0ObjMgrSet", &list));
    req = vydut_conv_strlist_to_objmgr(list);
    if (!req) return fail("request unreadable");
    // DOCCOMS of the ROOT object lists the keys of the model objects, one per model, and so
    // decides how many dialogs are built.
    doccoms = slot(sys_objset_obj_get(req, "ROOT"), "DOCCOMS");
    keys = sysStrListElements(doccoms.c_str()).texts();
    string u = nullptr, wh = nullptr, xh = nullptr;
    G0_CALL(kLabel, "smGetSessionUsrName", smGetSessionUsrName(&u));
    G0_CALL(kLabel, "smGetSessionCurWrkHost", smGetSessionCurWrkHost(&wh));
    user = u ? u : "";
    // The separator of the work host, needed by presetDialog to cut the file name off a path.
    G0_CALL(kLabel, "hostSeparator", x0ctfile::hostSeparator(kLabel, wh, u, &sep));
    G0_STEP(kLabel, "x7GetExmapHost", x7GetExmapHost(&xh, mfail));
    exmapHost = xh ? xh : "";
    Str mapText;
    // Read once here and held against the file of each model in prepareOne.
    G0_STEP(kLabel, "x7ReadExchngMapInCom", x7ReadExchngMapInCom(mapText.out(), mfail));
    exmap = mapText.c() ? mapText.c() : "";
    return 0;
  }

  PLTstatus presetDialog(ObjectPtr dialog, const std::string& loc, const std::string& description) {
    if (!loc.empty() && !sep.empty()) {
      // The part after the last separator is kept: with / as separator, /exch/a/m1.model gives
      // m1.model. A location without a separator is taken whole.
      const size_t cut = loc.find_last_of(sep);
      G0_CALL(kLabel, "objSetAttribute RelDirPath",
              objSetAttribute(dialog, "RelDirPath", cut == std::string::npos ? loc.c_str() : loc.c_str() + cut + 1));
    }
    G0_CALL(kLabel, "objSetAttribute DataItemDesc", objSetAttribute(dialog, "DataItemDesc", description.c_str()));
    G0_CALL(kLabel, "objSetAttribute OwnerDirName", objSetAttribute(dialog, "OwnerDirName", workloc.c_str()));
    if (!loc.empty()) {
      G0_CALL(kLabel, "objSetAttribute x0CatiaTemplate", objSetAttribute(dialog, "x0CatiaTemplate", loc.c_str()));
      long long size = 0;
      // A size that cannot be read is no failure; the attribute is just left unset.
      if (osGetSize(exmapHost.c_str(), user.c_str(), loc.c_str(), &size) == 0)
        G0_CALL(kLabel, "objSetAttribute x0CatiaModelSize",
                objSetAttribute(dialog, "x0CatiaModelSize", std::to_string(size).c_str()));
    }
    G0_CALL(kLabel, "objSetAttribute x0UseDoCreatePostWith", objSetAttribute(dialog, "x0UseDoCreatePostWith", "x1CMCre3"));
    return 0;
  }

  PLTstatus prepareOne(int i) {
    sysObj* obj = modelObject(i);
    const std::string loc = slot(obj, "EXTERNAL_LOCATION");
    // The new model copies that file: only one of the exchange map may be taken.
    if (!loc.empty()) G0_STEP(kLabel, "x7CheckExchgFileName", x7CheckExchgFileName(loc.c_str(), exmap.c_str(), mfail));
    Obj model, dialog;
    Strs extraStr;
    Objs extraObj;
    // The order matters: the dialog is built from the model, the defaults of the model are set
    // before those of the dialog, and the presets from the request come last so that no default
    // replaces them.
    G0_STEP(kLabel, "ConstructItem", _ConstructItem(modelClass.c(), 0, modelClass.c(), model.out(), mfail));
    G0_STEP(kLabel, "ConstructDialog",
            _ConstructDialog(dialogClass.c(), 0, dialogClass.c(), modelClass.c(), model.p, &extraStr.p,
                             extraObj.out(), dialog.out(), mfail));
    G0_STEP(kLabel, "SetDefaults", _SetDefaultsAtClass(nullptr, 0, model.p, mfail));
    G0_STEP(kLabel, "SetDialogDefaults",
            _SetDialogDefaultsAtClass(nullptr, 0, dialog.p, modelClass.c(), model.p, &extraStr.p, extraObj.out(),
                                      mfail));
    G0_CALL(kLabel, "presetDialog", presetDialog(dialog.p, loc, slot(obj, "DESCRIPTION")));
    // A negative result of low_set_add means the dialog was not taken. Ownership is given up only
    // after the add succeeded, so until then the local holder still frees it; the model below is
    // treated the same way.
    G0_CALL(kLabel, "low_set_add", low_set_add(dialogs.p, dialog.p) >= 0 ? 0 : PLT_ERR_ARG);
    dialog.release();
    G0_CALL(kLabel, "low_set_add", low_set_add(models.p, model.p) >= 0 ? 0 : PLT_ERR_ARG);
    model.release();
    return 0;
  }

  // The model information of the model object: every slot of the object its MODEL_INFO
  // names first; none is a failure of the request.
  PLTstatus modelInfo(sysObj* obj) {
    // Drops the information of the model before, so that none of its values reach this one.
    dlow_nvs_destroy(&infos);
    const std::string list = slot(obj, "MODEL_INFO");
    if (sys_strlist_len(list.c_str()) < 1) return fail("no MODEL_INFO");
    // Only the first name in MODEL_INFO is used, even if the list is longer.
    const std::string infoKey = sys_strlist_index(list.c_str(), 0);
    sysObj* info = sys_objset_obj_get(req, infoKey.c_str());
    if (!info || sys_obj_slot_count(info) == 0) return fail("MODEL_INFO names no object with slots");
    sysHTabGenCursor* cur = nullptr;
    PLTstatus st = 0;
    // Stops at the first slot that cannot be stored. The cursor is removed after the loop in
    // either case, and the status is returned only then.
    while (st == 0 && sys_obj_slot_cursor_next(info, &cur))
      st = dlow_nvs_set(&infos, sys_obj_slotname_cget(cur), sys_obj_slotvalue_cget(cur));
    sys_obj_slot_cursor_rm(&cur);
    return st;
  }

  std::string info(const char* name) const {
    string v = nullptr;
    dlow_nvs_get(infos, name, &v);
    return v ? v : "";
  }

  PLTstatus completeOne(int i) {
    ObjectPtr dialog = dialogs.at(i), model = models.at(i);
    const char* cancelled = attr(dialog, "x0ActionCanceled");
    // Missing, empty and + all count as cancelled, so the site's exit has to put another value
    // there for each model it created.
    if (!cancelled || !*cancelled || same(cancelled, "+")) {
      feput_trace(kLabel, "Model Save canceled, no model generated\n");
      // A cancelled model is no failure: the remaining models are still completed, and its object
      // goes back to CATIA without a new ID.
      return 0;
    }
    sysObj* obj = modelObject(i);
    const std::string project = slot(obj, "PROJECT");
    if (project.empty()) return fail("created model without PROJECT");
    G0_STEP(kLabel, "modelInfo", modelInfo(obj));
    // The model was created by the site's exit, so it is refreshed before its description and OBID
    // are read.
    G0_STEP(kLabel, "RefreshDbObject", _RefreshDbObjectAtClass(nullptr, 0, model, mfail));
    G0_STEP(kLabel, "InflateModelname", _InflateModelnameAtClass(nullptr, 0, model, mfail));
    const char* desc = attr(model, "x0DescInCatia");
    // CATIA gets a dash in place of a missing or empty description.
    sys_obj_slot_set(obj, "DESCRIPTION", desc && *desc ? desc : "-");
    const char* obid = attr(model, "OBID");
    // Written into the request itself, which is sent back as the answer once all models are done.
    sys_obj_slot_set(obj, "ID", obid ? obid : "");
    G0_STEP(kLabel, "x3SetCatiaProject", _x3SetCatiaProjectAtClass(nullptr, 0, model, project.c_str(), mfail));
    // All three take the same infos. They run in the order standard, site, VYD, so where two set
    // the same attribute the later one stands.
    G0_STEP(kLabel, "x3SetStdAttrModInf", _x3SetStdAttrModInfAtClass(nullptr, 0, model, infos, mfail));
    G0_STEP(kLabel, "x3SetCusAttrModInf", _x3SetCusAttrModInfAtClass(nullptr, 0, model, infos, mfail));
    G0_STEP(kLabel, "x3SetVydAttrModInf", _x3SetVydAttrModInfAtClass(nullptr, 0, model, infos, mfail));
    // A size that MODEL_INFO does not carry is stored as an empty string.
    G0_CALL(kLabel, "objSetAttribute x0CatiaModelData",
            objSetAttribute(model, "x0CatiaModelData", info("MODEL_SIZE_DATA").c_str()));
    G0_CALL(kLabel, "objSetAttribute x0CatiaModelIndex",
            objSetAttribute(model, "x0CatiaModelIndex", info("MODEL_SIZE_INDEX").c_str()));
    // Stored last, when all attributes are set. Models stored before a later one fails are not
    // taken back here.
    G0_STEP(kLabel, "storeInOwnFrame", x3::storeInOwnFrame(model, mfail));
    return 0;
  }

  PLTstatus run() {
    G0_STEP(kLabel, "prepare", prepare());
    dialogs.p = low_set_create(4);
    models.p = low_set_create(4);
    const int n = static_cast<int>(keys.size());
    // All dialogs are ready before the exit is called once with both sets, so a failure in any
    // model stops the request before anything is created.
    for (int i = 0; i < n; ++i) G0_STEP(kLabel, "prepareOne", prepareOne(i));
    G0_STEP(kLabel, "x3CusMultiDocCreate", _x3CusMultiDocCreateAtClass(nullptr, 0, doc, dialogs.p, models.p, mfail));
    // The exit was given the sets themselves and may have changed them, so the loop ends at the
    // shortest of keys, dialogs and models.
    for (int i = 0; i < n && i < dialogs.size() && i < models.size(); ++i) G0_STEP(kLabel, "completeOne", completeOne(i));
    // Converted only now, because completeOne writes the IDs and descriptions into req.
    answer = vydut_conv_objmgr_to_strlist(req);
    G0_STEP(kLabel, "x3AnswerToListener",
            _x3AnswerToListener("x0WkBnch", 0, "x0WkBnch", ip.c(), x0wb::portOf(port.c()), 100, answer, mfail));
    // The stored request is deleted only after the answer went out; a failure before this leaves
    // it in place.
    G0_STEP(kLabel, "g3GlobPtrDel", _g3GlobPtrDel(wbClass, 0, wbClass, "x0ObjMgr", mfail));
    return 0;
  }
};

}  // namespace

extern "C" PLTstatus vydProdBIx3MultiDocCreate(ObjectPtr this_, ObjectPtr WkBnchObj, ObjectPtr commObj,
                                              ObjectPtr BackgroundItem, integer* mfail) {
  PLTstatus dstat = Args("vydProdBIx3MultiDocCreate", kUnit)
                        .need(this_, "this")
                        .need(WkBnchObj, "WkBnchObj")
                        .need(BackgroundItem, "BackgroundItem")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  (void)commObj;
  feput_trace_start(kLabel);
  *mfail = 0;
  const char* wbClass = attr(WkBnchObj, "Class");
  // The object lives until the end of this method, because its ip, port and class are still needed
  // after run().
  MultiCreate m(this_, wbClass ? wbClass : "x0WkBnch", mfail);
  dstat = m.run();
  // A failing status ends the request as it stands: no answer, the request stays pending.
  if (dstat == 0) {
    if (*mfail) {
      // The failure stays the message's: the caller must not take the drop as done.
      const integer failure = *mfail;
      // This call writes to mfail as well, which is why the failure is saved before it and put
      // back afterwards.
      dstat = x7SendFailedToListener(m.ip.c(), x0wb::portOf(m.port.c()), mfail);
      *mfail = failure;
    }
    // Done after a success and after an answered failure alike, so that CATIA's next request does
    // not meet the old one still pending.
    x0wb::resetCommState(m.wbClass, kLabel, "resetting the pending request failed\n");
  }
  feput_trace_end(kLabel, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydProdBIx3MultiDocCreate)
