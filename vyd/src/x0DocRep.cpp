// x0DocRep: the document representation of the CATIA workbench. Saving it saves every
// model of its document that the user may edit, with a line per model; its information
// window shows the document's or the node's own, as the site configures.
#include <string>

#include "vyd/src/x3Custom.h"

#include "fep/msg/fepmethod.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/cfg.h"
#include "plt/nls.h"
#include "plt/nvs.h"
#include "plt/obj.h"
#include "plt/set.h"
#include "plt/ui.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/vydmess.h"

namespace {

// Both entry points chain their calls on two results, the returned status and *mfail, and go on
// only while both are zero. A save runs checkLists, fetches the models of the representation, then
// hands them one by one to saveOne until one fails. Disposal and the end of the trace lie after
// the chain, so failures pass through them too.
constexpr integer kFailed = 1001;
const char kUnit[] = "x0DocRep";

// The attribute's status is dropped: a failed read that leaves v null looks the same as an empty
// value.
std::string textOf(ObjectPtr obj, const char* attr) {
  string v = nullptr;
  objGetAttribute(obj, attr, &v);
  return v ? v : "";
}

// The save lists must be there and pair up; a refusal is shown and ends with 1001.
PLTstatus checkLists(const char* label, ObjectPtr rep, SetOfStrings comps, SetOfStrings locs, integer* mfail) {
  const int nComps = low_set_size(comps), nLocs = low_set_size(locs);
  // One empty list is enough: 0 components with 3 locations ends here, not at the count mismatch
  // below.
  if (nComps == 0 || nLocs == 0) {
    *mfail = kFailed;
    return uiShowText("23x0DocRep001", nullptr, 0, *mfail, kUnit, label, __LINE__);
  }
  if (nComps == nLocs) return 0;
  NVSET params = nullptr;
  // With 3 components and 2 locations the text gets #NRCAT# 2 and #NRMP# 3.
  dlow_nvs_set(&params, "#NRCAT#", std::to_string(nLocs).c_str());
  dlow_nvs_set(&params, "#NAME#", textOf(rep, "DocumentName").c_str());
  dlow_nvs_set(&params, "#NRMP#", std::to_string(nComps).c_str());
  *mfail = kFailed;
  // The status only tells whether the text could be shown; the refusal itself travels in *mfail,
  // so callers must test both.
  PLTstatus dstat = uiShowText("23x0DocRep002", params, 0, *mfail, kUnit, label, __LINE__);
  dlow_nvs_destroy(&params);
  return dstat;
}

// One model: saved when the user may edit it, reported either way.
PLTstatus saveOne(const char* label, ObjectPtr model, SetOfStrings comps, SetOfStrings locs, integer* mfail) {
  const std::string name = textOf(model, "DisplayedName");
  NVSET params = nullptr;
  integer refused = 0;
  PLTstatus dstat = dlow_nvs_set(&params, "FILE", name.empty() ? "Null" : name.c_str());
  // The verdict goes into a local, not into *mfail, so a model the user may not edit is reported
  // and the loop still goes on to the next one.
  if (dstat == 0) dstat = _x3ValidateSaveModelAtClass(nullptr, 0, model, &refused);
  if (dstat == 0 && refused) {
    dstat = uiShowText("23x0DocRep003", params, 1, 0, kUnit, label, __LINE__);
  } else if (dstat == 0) {
    // Every model gets the complete lists; no entry is picked out for it here. A failure sets
    // *mfail or the status, which skips the success text and stops the caller's loop.
    dstat = _x3SaveModelInMPAtClass(nullptr, 0, model, comps, locs, mfail);
    if (dstat == 0 && *mfail == 0) dstat = uiShowText("23x0DocRep004", params, 1, 0, kUnit, label, __LINE__);
  }
  dlow_nvs_destroy(&params);
  return dstat;
}

}  // namespace

extern "C" PLTstatus vydx0DocRepx3SaveModel(ObjectPtr thisObj, SetOfStrings Model_comps, SetOfStrings Ext_locations,
                                           SetOfStrings projects, NVSET ModelInfos, SetOfStrings* vStats,
                                           int* updateOk, integer* mfail) {
  static const char label[] = "x0DocRep:x3SaveModel";
  (void)ModelInfos;
  // The whole list is evaluated before any check can act, hence the null test on vStats ahead of
  // reading *vStats.
  X3_REQUIRE({{thisObj, "this"},
              {Model_comps, "Model_comps"},
              {Ext_locations, "Ext_locations"},
              {projects, "projects"},
              {vStats, "vStats"},
              {vStats ? *vStats : nullptr, "*vStats"},
              {updateOk, "updateOk"},
              {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  // Starts as null because refused lists skip the query yet still reach the disposal below.
  SetOfObjects models = nullptr;
  PLTstatus dstat = checkLists(label, thisObj, Model_comps, Ext_locations, mfail);
  if (dstat == 0 && *mfail == 0) dstat = _g3GetModelsViaModRepAtClass(nullptr, 0, thisObj, &models, mfail);
  // Models saved before a failure are not undone here; those after it are not tried.
  for (int i = 0; dstat == 0 && *mfail == 0 && i < low_set_size(models); ++i)
    dstat = saveOne(label, static_cast<ObjectPtr>(low_set_get(models, i)), Model_comps, Ext_locations, mfail);
  ulyObjDisposeAll(&models);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0DocRepx3SaveModel)

extern "C" PLTstatus vydx0DocRepGetItemInfo(ObjectPtr thisObj, integer* mfail) {
  static const char label[] = "x0DocRep:GetItemInfo";
  X3_REQUIRE({{thisObj, "this"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  string orig = nullptr;
  ObjectPtr doc = nullptr;
  PLTstatus dstat = cfgGetValue("VYD_ITEM_INFO_ORIG", &orig);
  // Only the exact text "ON" selects the document; an unset value or "on" takes the other branch.
  if (dstat == 0 && orig && std::string(orig) == "ON") {
    dstat = _g3GetDocFromDocRepAtClass(nullptr, 0, thisObj, &doc, mfail);
    // When no document is found and nothing failed, no window opens and the call still ends with
    // zero status and zero *mfail.
    if (dstat == 0 && *mfail == 0 && doc) dstat = _GetItemInfoAtClass(nullptr, 0, doc, mfail);
  } else if (dstat == 0) {
    dstat = _GetItemInfoAtClass(kUnit, 1, thisObj, mfail);
  }
  objDispose(doc);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0DocRepGetItemInfo)
