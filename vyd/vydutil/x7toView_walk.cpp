// The viewer transfer walk: the exchange set of one workbench tree filled by the part walk
// and the model pass between the two preparation exits, completed with the model
// identifiers of every item, and written as one viewer file. A failure anywhere leaves
// the file unwritten.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/src/g0Tree.h"
#include "plt/nls.h"
#include "plt/set.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7toCat.h"
#include "vyd/vydutil/x7toView.h"
#include "vyd/vydutil/x7toView_text.h"

using namespace g0tree;
using x7view::listOf;

namespace {

// Reported through `mfail` while the returned status stays 0, so a caller has to test both.
constexpr integer kFailed = 1001;

// The "WbObid" values of one item's document components, in DOCCOMS order.
PLTstatus modelObids(sysObjSet* mgr, sysObj* item, SetOfStrings obids, integer* mfail) {
  static const char label[] = "x7AddModelObids";
  // Ends at the first component without a usable id, so on success `obids` has been given one
  // value for each key of DOCCOMS, in the same order.
  for (const std::string& key : listOf(sys_obj_slotvalue_get(item, "DOCCOMS"))) {
    if (key.empty()) {
      feput_trace(label, "Unexpected empty id.");
      *mfail = kFailed;
      return 0;
    }
    sysObj* doc = sys_objset_obj_get(mgr, key.c_str());
    const std::vector<std::string> names = listOf(sys_obj_slotvalue_get(doc, "CUSTOM_ATTRS"));
    if (names.empty()) {
      feput_trace(label, "Unexpected empty cusAttr.");
      *mfail = kFailed;
      return 0;
    }
    const std::vector<std::string> values = listOf(sys_obj_slotvalue_get(doc, "CUSTOM_VALS"));
    // CUSTOM_ATTRS and CUSTOM_VALS are parallel lists: with the names "A" and "WbObid", `at` stops
    // at 1 and the id is values[1]. A missing name leaves `at` at names.size(), and the test below
    // also catches a value list that is too short.
    size_t at = 0;
    while (at < names.size() && names[at] != "WbObid") ++at;
    if (at >= names.size() || at >= values.size() || values[at].empty()) {
      feput_trace(label, "OBID missing.");
      *mfail = kFailed;
      return 0;
    }
    low_set_add_str(obids, values[at].c_str());
  }
  return 0;
}

}  // namespace

extern "C" {

// Gives each item that has document components one more custom attribute, MODEL_OBIDS, with their
// ids joined. It needs the set already filled and must run before the file is written. It appends
// without looking for an earlier entry, so a second run over the same set would add the attribute
// again.
PLTstatus x7AddModelObids(sysObjSet* vObjMgr, integer* mfail) {
  static const char label[] = "x7AddModelObids";
  *mfail = 0;
  if (feput_check_debug()) sys_objset_file_write1_stream(vObjMgr, stdout);
  PLTstatus dstat = 0;
  sysHTabGenCursor* cursor = nullptr;
  while (dstat == 0 && *mfail == 0 && sys_objset_cursor_next(vObjMgr, &cursor)) {
    sysObj* obj = sys_objset_obj_cget(cursor);
    const char* id = sys_obj_slotvalue_get(obj, "CTITEM_ID");
    const char* docs = sys_obj_slotvalue_get(obj, "DOCCOMS");
    // Objects without a CTITEM_ID, the root and items without components are passed over and do
    // not count as failures.
    if (!id || same(id, "ROOT") || !docs || !*docs) continue;
    Strs obids;
    // A new set for each item; a shared one would carry the ids of earlier items into the next
    // value.
    obids.p = low_set_create_str(4);
    dstat = modelObids(vObjMgr, obj, obids.p, mfail);
    // Leaves the loop rather than the function, so that the cursor is still removed below.
    if (dstat || *mfail) break;
    Str joined;
    dstat = nlsConvertSetToString(obids.p, joined.out());
    if (dstat) {
      feput_trace_failed(label, "nlsConvertSetToString");
      break;
    }
    // Name and value are appended as a pair, since the two lists are matched by position; the
    // failure exits all lie before this point, so neither is added alone.
    sys_obj_slot_append(obj, "CUSTOM_ATTRS", "MODEL_OBIDS");
    // The ids come out of CUSTOM_VALS and are XML text already. xmlJoined keeps their entities,
    // where xmlForList would turn "&amp;" into "&amp;amp;".
    sys_obj_slot_append(obj, "CUSTOM_VALS", x7view::xmlJoined(joined.c()).c_str());
  }
  sys_objset_cursor_rm(&cursor);
  return dstat;
}

PLTstatus x7PartToViewR(ObjectPtr itemObj, ObjectPtr WkBnchObj, sysObjSet* vObjMgr, VYDConstString ObjName,
                        VYDConstString partOBID, VYDConstString exchange, VYDConstString dhost, VYDConstString duser,
                        int usex0MarkInWorkbench, VYDConstString sCadSystem, VYDConstString viewFormat,
                        SetOfStrings* copyErrors, SetOfStrings* alreadyCopied, integer* mfail) {
  static const char label[] = "x7PartToViewR";
  *mfail = 0;
  Objs items;
  // `items` and `states` are created here because the part pass and the model pass share them,
  // while the three id sets are handed by address to the first step.
  items.p = low_set_create(16);
  Strs states, partObids, relPartObids, relRelObids;
  states.p = low_set_create_str(16);
  auto steps = [&]() -> PLTstatus {
    // Comes first because the part preparation takes the three id sets that this step is given to
    // fill.
    G0_STEP(label, "x7GetPartRelObidsFromCtx",
            x7GetPartRelObidsFromCtx(&partObids.p, &relPartObids.p, &relRelObids.p, mfail));
    G0_STEP(label, "_x3PrepPartsForToCatiaAtClass",
            _x3PrepPartsForToCatiaAtClass(nullptr, 0, WkBnchObj, sCadSystem, partObids.p, relPartObids.p,
                                          relRelObids.p, mfail));
    G0_STEP(label, "x7ProcessPartsForToView",
            x7ProcessPartsForToView(itemObj, WkBnchObj, vObjMgr, exchange, dhost, duser, ObjName, partOBID,
                                    usex0MarkInWorkbench, items.p, states.p, sCadSystem, viewFormat, copyErrors,
                                    alreadyCopied, mfail));
    // Needs the part pass behind it: `items` starts empty, and x7ProcessPartsForToView is the only
    // earlier step that receives it.
    G0_STEP(label, "_x3PrepModelsForToCatiaAtClass",
            _x3PrepModelsForToCatiaAtClass(nullptr, 0, WkBnchObj, items.p, mfail));
    G0_STEP(label, "x7ProcessModelsForToView",
            x7ProcessModelsForToView(WkBnchObj, vObjMgr, exchange, dhost, duser, usex0MarkInWorkbench, items.p,
                                     states.p, sCadSystem, viewFormat, copyErrors, alreadyCopied, mfail));
    return 0;
  };
  return steps();
}

PLTstatus x7PartToViewer(ObjectPtr itemObj, ObjectPtr WkBnchObj, VYDConstString viewFormat, VYDConstString exchange,
                         VYDConstString dhost, VYDConstString duser, VYDConstString viewer_file,
                         int usex0MarkInWorkbench, SetOfStrings* copyErrors, SetOfStrings* alreadyCopied,
                         integer* mfail) {
  static const char label[] = "x7PartToViewer";
  *mfail = 0;
  feput_trace_start(label);
  // Owned by this function: the steps borrow the set, and it is removed once after them, whatever
  // their outcome.
  sysObjSet* mgr = sys_objset_create();
  Str system;
  // The steps stand in a lambda so that a return from within them still reaches the removal of the
  // set and the closing trace.
  auto steps = [&]() -> PLTstatus {
    string wbClass = nullptr;
    G0_CALL(label, "objGetClass", objGetClass(WkBnchObj, &wbClass));
    // Falls back to "x0WkBnch" when the call delivers no class name, so the preference lookup
    // below never gets a null name.
    const std::string cls = wbClass ? wbClass : "x0WkBnch";
    // Has to precede the walk, which takes the value placed in `system` as its CAD system.
    G0_STEP(label, "_x3GetTargetCATIAPref", _x3GetTargetCATIAPref(cls.c_str(), 0, cls.c_str(), system.out(), mfail));
    G0_STEP(label, "x7PartToViewR",
            x7PartToViewR(itemObj, WkBnchObj, mgr, "ROOT", "ROOT", exchange, dhost, duser, usex0MarkInWorkbench,
                          system.c(), viewFormat, copyErrors, alreadyCopied, mfail));
    // Stands between filling and writing: earlier there would be no components to read, later the
    // file would lack the model ids.
    G0_STEP(label, "x7AddModelObids", x7AddModelObids(mgr, mfail));
    G0_STEP(label, "x7WriteViewFile", x7WriteViewFile(mgr, dhost, duser, viewer_file, viewFormat, mfail));
    return 0;
  };
  PLTstatus dstat = steps();
  sys_objset_rm(&mgr);
  feput_trace_end(label, dstat, *mfail);
  // A failure of the data may show in `mfail` alone, so a status of 0 does not by itself mean that
  // the file was written.
  return dstat;
}

}  // extern "C"
