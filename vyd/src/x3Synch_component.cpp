// Component nodes of a synchronisation: a part that stands for a CATIA component and the
// model node of the file that holds it. A creation makes the component with its file; a
// new file for an existing component gets its data object (stored in a frame of its own),
// its document and the relations between the three; a model update saves the file from
// the nodes. The model's design tables are processed first and linked last; the
// component's own lines go to its result before the part's.
#include <string>

#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x3Synch.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace x3synch;
using g0tree::Obj;
using g0tree::Str;
using g0tree::Strs;

namespace {

const char kLabel[] = "x7ProcessSynchComponent";
const char kAttrs[] = "x7SetComponentAttrsToObjMgr";

// What the steps of one component node share. The pointers are the caller's or the tree's; the
// handler creates `compLines` itself and gives its lines to the component's result at the end,
// while `stats` collects the lines of the part above.
struct Run {
  sysObjSet* tree = nullptr;
  sysObj *component = nullptr, *model = nullptr, *modelRes = nullptr, *componentRes = nullptr;
  SetOfObjects* cache = nullptr;
  int* updateOk = nullptr;
  SetOfStrings* stats = nullptr;
  integer* mfail = nullptr;
  Strs compLines;  // vCompStats
  // `tables` is filled before the steps start, `modelPath` only after the table pass, so the
  // creation and the new file must come after that point in componentSteps.
  std::string tables, modelPath;
};

// The component stands in the part's place and the model is the owner of the tables.
PLTstatus tablePass(Run& r) {
  return designTablePass(r.tree, r.component, r.model, r.tables, r.cache, r.updateOk, r.stats, r.mfail, kLabel);
}

PLTstatus linkPass(Run& r) {
  return designTableLinkPass(r.tree, r.component, r.model, r.tables, r.cache, r.updateOk, r.stats, r.mfail);
}

// The one-line form of an object, copied at once (the form lives in a temporary buffer).
std::string formOf(sysObj* obj) {
  const char* f = obj ? sys_obj_form1_create(obj) : nullptr;
  return f ? f : "";
}

// An empty value leaves the slot as it is, so a missing date does not blank one that is already
// there.
void setIfFilled(sysObj* res, const char* name, const std::string& value) {
  if (!value.empty()) sys_obj_slot_set(res, name, value.c_str());
}

// Makes the component and its file in one message: the nodes' slots become the input set, the
// output set is spread over the two result objects by x7SetComponentAttrsToObjMgr, and the new
// objects go into the run cache.
PLTstatus createComponent(Run& r) {
  integer* mfail = r.mfail;
  Nvs in;
  dlow_nvs_set(&in.p, "PATH", r.modelPath.c_str());
  dlow_nvs_set(&in.p, "PARTNUMBER", slot(r.component, "PARTNUMBER").c_str());
  // An existing slot is passed on even when its value is empty, unlike the USER_DEF lists below,
  // which are passed only when filled.
  if (sys_obj_slot_exists(r.component, "NOMENCLATURE"))
    dlow_nvs_set(&in.p, "NOMENCLATURE", slot(r.component, "NOMENCLATURE").c_str());
  dlow_nvs_set(&in.p, "CLASSNAME", slot(r.model, "CLASSNAME").c_str());
  if (sys_obj_slot_exists(r.model, "MODEL_INFO"))
    dlow_nvs_set(&in.p, "MODEL_INFO", formOf(sys_objset_obj_get(r.tree, slot(r.model, "MODEL_INFO").c_str())).c_str());
  for (const char* name : {"USER_DEF_PROPS", "USER_DEF_DISPLAYS", "USER_DEF_VALS"})
    if (!slot(r.model, name).empty()) dlow_nvs_set(&in.p, name, slot(r.model, name).c_str());
  const std::string names = slot(r.model, "STANDARD_ATTRS"), values = slot(r.model, "STANDARD_VALS");
  const sysStrListElements nameList(names.c_str());
  const int n = nameList.size();
  if (sys_obj_slot_exists(r.model, "STANDARD_ATTRS") && sys_obj_slot_exists(r.model, "STANDARD_VALS")) {
    const sysStrListElements valueList(values.c_str());
    // Names and values are paired by position, so lists of different length are not used at all:
    // three names with two values add nothing, since the loop's condition fails at once.
    for (int i = 0; n == valueList.size() && i < n; ++i) {
      // An empty name is an empty text, not a string built from nothing.
      const std::string name = nameList.text(i);
      const char* value = valueList[i];
      feput_trace(kLabel, "StdAttr:%s:%s", name.c_str(), value ? value : "");
      dlow_nvs_set(&in.p, name.c_str(), value ? value : "");
    }
  }
  G0_STEP(kLabel, "x7SetCatiaInfos", x7SetCatiaInfos(r.tree, &in.p, mfail));
  Nvs out;
  Obj component, file;
  G0_STEP(kLabel, "_x3CreateComponent",
          _x3CreateComponent("x0WkBnch", 0, "x0WkBnch", in.p, &out.p, component.out(), file.out(), &r.compLines.p,
                             r.updateOk, mfail));
  G0_STEP(kLabel, kAttrs,
          x7SetComponentAttrsToObjMgr(r.tree, r.model, r.component, out.p, file.p, component.p, mfail));
  sys_obj_slot_set(r.modelRes, "ACTION_SUCCESS", "1");
  sys_obj_slot_set(r.componentRes, "ACTION_SUCCESS", "1");
  // Either object may be absent without a failure; its date and cache entry are then left out. The
  // cache keeps a copy of its own, so the objects held here can go at the end of the method.
  if (component.p) {
    setIfFilled(r.componentRes, "MODIFICATION_DATE_GMT", attr(component.p, "LastUpdate"));
    G0_STEP(kLabel, "x7AddObjToCache", x7AddObjToCache(component.p, r.cache, mfail));
  }
  if (file.p) {
    setIfFilled(r.modelRes, "MODIFICATION_DATE_GMT", attr(file.p, "LastUpdate"));
    G0_STEP(kLabel, "x7AddObjToCache", x7AddObjToCache(file.p, r.cache, mfail));
  }
  return 0;
}

// A new file for an existing component.
PLTstatus newFile(Run& r) {
  // Builds the chain from the inside out: find the component, create the data object, store its
  // model info, create the document, then link data to document and document to component. Texts
  // shown by these steps are collected in the part's lines.
  integer* mfail = r.mfail;
  const std::string ccls = slot(r.component, "CLASSNAME");
  // The class comes from the tree and is about to name the class a message is sent to, so it is
  // checked first. An empty class is refused too.
  if (!isAtOrBelow(ccls, "Part")) return refuseClass(r.tree, r.component, ccls, "Part", r.updateOk, r.stats);
  Obj component;
  // Made before the lookup, because it has to exist when the lookup shows its texts.
  g7shown::Since lookup;
  G0_STEP(kLabel, "_x3GetPartObjViaObidDb",
          _x3GetPartObjViaObidDb(ccls.c_str(), 0, ccls.c_str(), slot(r.component, "OBID").c_str(),
                                 slot(r.component, "DB_NAME").c_str(), component.out(), mfail));
  // A lookup without failure may still find nothing. That becomes 1001 here, before any data
  // object is created for a component that is not there.
  if (!component.p) {
    feput_trace(kLabel, "no component [%s] [%s] [%s]", ccls.c_str(), slot(r.component, "OBID").c_str(),
                slot(r.component, "DB_NAME").c_str());
    G0_STEP(kLabel, "x7AddLastTxt", lookup.append(r.stats));
    *mfail = kFailed;
    return 0;
  }
  Str dataClass;
  G0_CALL(kLabel, "g7fepGetConstant", g0tree::getConstant("x0WkBnch", "x4CmpDataClassC", dataClass));
  const char* dcls = dataClass.c() ? dataClass.c() : "";
  Obj data;
  // The server-side name: the one the component creation gets too.
  g7shown::Since shown;
  G0_STEP(kLabel, "_x3CreateCmpData", _x3CreateCmpData(dcls, 0, dcls, r.modelPath.c_str(), nullptr, data.out(), mfail));
  G0_STEP(kLabel, "x7AddLastTxt", shown.append(r.stats));
  // The model's standard attributes are copied into its info node before the form is taken, since
  // the form is the way they reach the data object. Without an info node the form is empty, and
  // the whole setting and storing block is skipped.
  sysObj* info = sys_objset_obj_get(r.tree, slot(r.model, "MODEL_INFO").c_str());
  for (const char* name : {"STANDARD_ATTRS", "STANDARD_VALS"})
    if (info && !slot(r.model, name).empty()) sys_obj_slot_set(info, name, slot(r.model, name).c_str());
  const std::string form = formOf(info);
  if (!form.empty()) {
    G0_STEP(kLabel, "_x3SetModelInfoDataAtClass",
            _x3SetModelInfoDataAtClass(nullptr, 0, data.p, form.c_str(), r.stats, r.updateOk, mfail));
    // The frame is opened on the data object's own class. If a step below leaves the method early,
    // the destructor clears it.
    Frame frame;
    G0_STEP(kLabel, "_BeginDbFrame", frame.begin(attr(data.p, "Class"), mfail));
    // The store reports into its own variable, which is why it is tested by hand: the frame is
    // cleared first, then the code is handed on in *mfail.
    integer stored = 0;
    G0_STEP(kLabel, "_UpdateDbObjectAtClass", _UpdateDbObjectAtClass(nullptr, 0, data.p, &stored));
    if (stored) {
      frame.clear();
      *mfail = stored;
      return 0;
    }
    G0_STEP(kLabel, "_EndDbFrame", frame.end(mfail));
  }
  // The refresh comes after the frame has ended and before the result slots are read from the
  // object; it also runs when there was no model info to store.
  G0_STEP(kLabel, "_RefreshDbObjectAtClass", _RefreshDbObjectAtClass(nullptr, 0, data.p, mfail));
  string cls = nullptr;  // the platform's
  G0_CALL(kLabel, "objGetClass", objGetClass(data.p, &cls));
  sys_obj_slot_set(r.modelRes, "CLASSNAME", cls);
  // identOf falls back to these result slots when the node's own are empty, so later steps can
  // identify a file created in this run.
  sys_obj_slot_set(r.modelRes, "DB_NAME", attr(data.p, "CurDbName").c_str());
  sys_obj_slot_set(r.modelRes, "OBID", attr(data.p, "OBID").c_str());
  Str docClass;
  G0_CALL(kLabel, "g7fepGetConstant", g0tree::getConstant("x0WkBnch", "x4CmpDocClassC", docClass));
  const char* docCls = docClass.c() ? docClass.c() : "";
  Obj doc;
  shown.restart();
  G0_STEP(kLabel, "_x3CreateCmpDoc",
          _x3CreateCmpDoc(docCls, 0, docCls, slot(r.component, "PARTNUMBER").c_str(), component.p, doc.out(), mfail));
  G0_STEP(kLabel, "x7AddLastTxt", shown.append(r.stats));
  // No document and no failure code: the node ends unsuccessful with one flag cleared, but status
  // 0 lets the run go on, and componentSteps still reaches the link pass.
  if (!doc.p) {
    feput_trace(kLabel, "NO DOCUMENT FOR CATCOMPONENT FILE");
    feput_trace(kLabel, "Update failed");
    sys_obj_slot_set(r.modelRes, "ACTION_SUCCESS", "0");
    // No model was made for the component: the run must not answer that all was applied.
    *r.updateOk = 0;
    return 0;
  }
  G0_STEP(kLabel, "_x3AddCmpDataAtClass", _x3AddCmpDataAtClass(nullptr, 0, doc.p, data.p, mfail));
  G0_STEP(kLabel, "x7AddLastTxt", shown.append(r.stats));
  G0_STEP(kLabel, "_x3AddCmpDocAtClass", _x3AddCmpDocAtClass(nullptr, 0, component.p, doc.p, mfail));
  G0_STEP(kLabel, "x7AddLastTxt", shown.append(r.stats));
  // Both results are marked only here, after both relations have been made.
  sys_obj_slot_set(r.modelRes, "ACTION_SUCCESS", "1");
  sys_obj_slot_set(r.componentRes, "ACTION_SUCCESS", "1");
  return 0;
}

// A file object that cannot be saved: one line, the run goes on; *ended set.
PLTstatus notSaved(Run& r, const char* id, SetOfStrings* lines, bool* ended) {
  *ended = true;
  // The caller chooses the list the line goes to, the component's own or the part's. Status 0 is
  // returned, so the refusal shows in `updateOk` and *ended and not as a failure.
  feput_trace(kLabel, "Update failed");
  *r.updateOk = 0;
  integer found = 0;
  string t = nullptr;
  found = nlsGetText(id, nullptr, &t);
  // A text that cannot be read, or an empty one, adds no line; the node counts as not saved all
  // the same.
  if (found == 0 && t && *t) {
    if (!*lines) *lines = low_set_create_str(4);
    low_set_add_str(*lines, low_trimwr(t));
  }
  nlsStrFree(t);
  return 0;
}

// Saves an existing file from the forms of its nodes, then brings the component's attributes up to
// date. *ended tells componentSteps to leave out the link pass; it is set on each refusal.
PLTstatus saveModel(Run& r, bool* ended) {
  integer* mfail = r.mfail;
  const std::string obid = slot(r.model, "OBID"), cls = slot(r.model, "CLASSNAME"), db = slot(r.model, "DB_NAME");
  // A model without an OBID has nothing to save. *ended stays false, so the design tables are
  // still linked.
  if (obid.empty()) return 0;
  if (cls.empty()) {
    feput_trace(kLabel, "The requiered Attribute CLASSNAME is missing");
    return notSaved(r, "23x0CatPrd007", &r.compLines.p, ended);
  }
  if (!isAtOrBelow(cls, "x0CTFile")) {
    *ended = true;
    return refuseClass(r.tree, r.model, cls, "x0CTFile", r.updateOk, &r.compLines.p);
  }
  Obj file;
  // Without a database name no lookup is made; `file` stays empty and the node is refused below
  // like one whose object was not found.
  if (db.empty()) {
    feput_trace(kLabel, "modelObid:[%s] not allowed", obid.c_str());
  } else {
    G0_STEP(kLabel, "_x3GetModelViaObidAndDb",
            _x3GetModelViaObidAndDb(cls.c_str(), 0, cls.c_str(), obid.c_str(), db.c_str(), file.out(), mfail));
  }
  if (!file.p) {
    feput_trace(kLabel, "could not get Component Object wit OBID [%s] from DB", obid.c_str());
    return notSaved(r, "23x0CatPrd007", r.stats, ended);
  }
  integer denied = 0;
  PLTstatus access = _ValidateMsgAccessAtClass(nullptr, 0, file.p, "Edit", &denied);
  // A failing status and a denial are treated alike, as a refusal of this node. Neither is
  // returned, so the run goes on with the other nodes.
  if (access || denied) {
    feput_trace(kLabel, "No Permissions for Component Update");
    return notSaved(r, "23x0CatPrd008", &r.compLines.p, ended);
  }
  // Both forms go into the same call, so each is held in a string of its own. A missing info node
  // is passed as null, not as an empty text.
  const std::string modelForm = formOf(r.model);
  const std::string infoForm = formOf(sys_objset_obj_get(r.tree, slot(r.model, "MODEL_INFO").c_str()));
  g7shown::Since saved;
  G0_STEP(kLabel, "_x3SaveComponentAtClass",
          _x3SaveComponentAtClass(nullptr, 0, file.p, modelForm.c_str(), infoForm.empty() ? nullptr : infoForm.c_str(),
                                  r.stats, r.updateOk, mfail));
  setIfFilled(r.modelRes, "MODIFICATION_DATE_GMT", attr(file.p, "LastUpdate"));
  G0_CALL(kLabel, "uiGetLastText", saved.append(r.stats));
  Obj component;
  const std::string ccls = slot(r.component, "CLASSNAME");
  // The file is saved by now. A component whose class is not at or below Part is not looked up,
  // and the attribute steps below are left out for it without a failure.
  if (isAtOrBelow(ccls, "Part")) {
    G0_STEP(kLabel, "_x3GetPartObjViaObidDb",
            _x3GetPartObjViaObidDb(ccls.c_str(), 0, ccls.c_str(), slot(r.component, "OBID").c_str(),
                                   slot(r.component, "DB_NAME").c_str(), component.out(), mfail));
  }
  if (component.p) {
    G0_STEP(kLabel, "x7GetUserDefPropsFromCAD", x7GetUserDefPropsFromCAD(r.component, component.p, mfail));
    // The two lists are passed on as they stand, unsplit, and an empty one is left out; the set
    // stays null when both are empty.
    Nvs std;
    for (const char* name : {"STANDARD_ATTRS", "STANDARD_VALS"})
      if (!slot(r.model, name).empty()) dlow_nvs_set(&std.p, name, slot(r.model, name).c_str());
    G0_STEP(kLabel, "_x3SetStdAttrModInfAtClass", _x3SetStdAttrModInfAtClass(nullptr, 0, component.p, std.p, mfail));
    setIfFilled(r.componentRes, "MODIFICATION_DATE_GMT", attr(component.p, "LastUpdate"));
  }
  sys_obj_slot_set(r.modelRes, "ACTION_SUCCESS", "1");
  return 0;
}

// The two operation codes choose the steps. Component CREATE makes component and file; component
// UPDATE with model CREATE makes a new file; model UPDATE saves the file whatever the component's
// code is. With other codes only the table and link passes do work.
PLTstatus componentSteps(Run& r) {
  integer* mfail = r.mfail;
  G0_STEP(kLabel, "table pass", tablePass(r));
  Str path;
  G0_STEP(kLabel, "x7GetSvrExchgFileInMap",
          x7GetSvrExchgFileInMap(slot(r.model, "EXTERNAL_LOCATION").c_str(), path.out(), mfail));
  r.modelPath = text(path);
  const std::string cop = slot(r.component, "OPCODE"), mop = slot(r.model, "OPCODE");
  if (cop == "CREATE") G0_STEP(kLabel, "create", createComponent(r));
  else if (cop == "UPDATE" && mop == "CREATE") G0_STEP(kLabel, "new file", newFile(r));
  if (mop == "UPDATE") {
    bool ended = false;
    G0_STEP(kLabel, "save", saveModel(r, &ended));
    // A refused save returns before the link pass, so no table is linked to a file that was not
    // saved.
    if (ended) return 0;
  }
  return linkPass(r);
}

}  // namespace

// Spreads the output slots of a creation over the two result objects, then adds what is read from
// the new objects themselves. `OutSlots` and the two objects are not among the checked arguments.
extern "C" PLTstatus x7SetComponentAttrsToObjMgr(sysObjSet* vObjMgr, sysObj* vObjModel, sysObj* vObjComponent,
                                                 NVSET OutSlots, ObjectPtr NewCTFileObj, ObjectPtr NewCmponentObj,
                                                 integer* mfail) {
  g0tree::Args args(kAttrs, "x3Synch");
  args.need(vObjMgr, "vObjMgr").need(vObjModel, "vObjModel").need(vObjComponent, "vObjComponent");
  args.need(mfail, "mfail");
  if (PLTstatus req = args.result()) return req;
  feput_trace_start(kAttrs);
  *mfail = 0;
  sysObj* modelRes = resultOf(vObjMgr, vObjModel, true);
  sysObj* compRes = resultOf(vObjMgr, vObjComponent, true);
  // Output names that belong to the component, with the slot each one fills. CMPONENTOBID, for
  // example, becomes OBID on the component's result, so it does not collide with the file's OBID,
  // which goes to the model's result under its plain name.
  static const struct {
    const char *from, *to;
  } kComponent[] = {{"CMPONENT_DB_NAME", "DB_NAME"},
                    {"CMPONENTCLASSNAME", "CLASSNAME"},
                    {"CMPONENTOBID", "OBID"},
                    {"ISCOMPONENT", "ISCOMPONENT"},
                    {"CMPONENTCHANGEABLE", "CHANGEABLE"}};
  for (int i = 0, n = dlow_nvs_size(OutSlots); i < n; ++i) {
    string name = nullptr, value = nullptr;  // the set's
    dlow_nvs_get_byi(OutSlots, i, &name, &value);
    const std::string nm = name ? name : "";
    const char* to = nullptr;
    for (const auto& m : kComponent)
      if (nm == m.from) to = m.to;
    if (to) {
      sys_obj_slot_set(compRes, to, value);
    } else if (nm == "PARTNUMBER" || nm == "NOMENCLATURE") {
      sys_obj_slot_set(compRes, nm.c_str(), value);
      sys_obj_slot_set(modelRes, nm.c_str(), value);
    } else {
      sys_obj_slot_set(modelRes, nm.c_str(), value);
    }
  }
  // From here each step runs only while status and *mfail are both 0. Standard and user-defined
  // attributes are read from the component, the feature data from the file, and the component flag
  // is set last.
  PLTstatus dstat = x7SetObjMgrStdAttrs(modelRes, NewCmponentObj, nullptr, mfail);
  if (dstat == 0 && *mfail == 0)
    dstat = x7GetFeatureExtAndSet(vObjMgr, modelRes, NewCTFileObj, nullptr, nullptr, nullptr, nullptr, mfail);
  if (dstat == 0 && *mfail == 0) dstat = x7SetObjMgrUserDefProps(modelRes, NewCmponentObj, mfail);
  if (dstat == 0 && *mfail == 0) dstat = _x3SetComponentFlagAtClass(nullptr, 0, NewCmponentObj, 1, mfail);
  feput_trace_end(kAttrs, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus x7ProcessSynchComponent(sysObjSet* vObjMgr, sysObj* vObjComponent, sysObj* vObjModel,
                                             SetOfObjects* objCache, int* updateOk, SetOfStrings* vStats,
                                             integer* mfail) {
  g0tree::Args args(kLabel, "x3Synch");
  args.need(vObjMgr, "vObjMgr").need(vObjComponent, "vObjComponent").need(vObjModel, "vObjModel");
  args.need(objCache, "objCache").need(updateOk, "updateOk").need(vStats, "vStats").need(mfail, "mfail");
  if (PLTstatus req = args.result()) return req;
  feput_trace_start(kLabel);
  *mfail = 0;
  if (!*vStats) *vStats = low_set_create_str(4);  // the messages add to it
  feput_trace(kLabel, "Model-Key =[%s]", keyOf(vObjMgr, vObjModel).c_str());
  feput_trace(kLabel, "Component-Key =[%s]", keyOf(vObjMgr, vObjComponent).c_str());
  Run r;
  r.tree = vObjMgr;
  r.component = vObjComponent;
  r.model = vObjModel;
  // The result objects are created before any step runs, because the steps write dates,
  // identifiers and success marks straight into them.
  r.modelRes = resultOf(vObjMgr, vObjModel, true);
  r.componentRes = resultOf(vObjMgr, vObjComponent, true);
  r.cache = objCache;
  r.updateOk = updateOk;
  r.stats = vStats;
  r.mfail = mfail;
  r.tables = slot(vObjModel, "DES_TABLES");
  r.compLines.p = low_set_create_str(4);
  PLTstatus dstat = componentSteps(r);
  // The component's lines are handed over even when *mfail is set, so the reasons collected before
  // a failure are kept; a failing status drops them. The separate code keeps this last step from
  // changing the *mfail the caller sees.
  if (dstat == 0) {
    integer own = 0;
    x7SetStatsToRootObj(r.compLines.p, r.componentRes, &own);
  }
  feput_trace_end(kLabel, dstat, *mfail);
  return dstat;
}
