// g2PEStrc: structure relations without placement, as the product creates them and as it
// tells the transfers that they carry no trafo. The relation is of the class the message
// was sent to when that is g2PEStrc or below (the reference class keeps its own class),
// and its creation, naming and storing form one frame: a refused name leaves no relation.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "vyd/msg/vydmess.h"

using namespace g0tree;

extern "C" {
PLTstatus vydg2PEStrcx3CreateUsesRel(PLTconstString className, ObjectPtr leftPrtObj, ObjectPtr rightPrtObj,
                                     NVSET usesInfos, ObjectPtr* newRelObj, string* trafoIndex, integer* mfail);
PLTstatus vydg2PEStrcx3GetTrafos(ObjectPtr assmStrcObj, SetOfStrings* indexSet, SetOfStrings* trafoSet, string* unit,
                                 integer* mfail);
PLTstatus vydg2PEStrcx3HasTrafo(ObjectPtr thisObj, ObjectPtr itemObj, int* bHasTrafo, integer* mfail);
}

namespace {

const char kUnit[] = "g2PEStrc";
const char kLabel[] = "g2PEStrc:x3CreateUsesRel";

// Turns a missing value into empty text, because building a std::string from a null pointer is
// undefined.
std::string textOf(ObjectPtr o, const char* a) {
  const char* v = attr(o, a);
  return v ? v : "";
}

// The view new structure relations are created in, when the saved configuration names one.
PLTstatus viewOf(const char* label, Obj& view, integer* mfail) {
  Obj pref;
  G0_STEP(label, "_GetPrefFromSesObj", _GetPrefFromSesObj("SavCfgP", 0, "SavCfgP", pref.out(), mfail));
  const std::string name = textOf(pref.p, "NavigateViewName"), network = textOf(pref.p, "NavigateViewNetwork");
  // A view is looked up only by network and name together. If either is empty, the method succeeds
  // with `view` still null, and the relation is created without one.
  if (name.empty() || network.empty()) return 0;
  G0_STEP(label, "_GetVewObjByViewName",
          _GetVewObjByViewName("Vew", 0, "Vew", network.c_str(), name.c_str(), view.out(), mfail));
  return 0;
}

// The relation created, renamed as wanted and stored, inside the caller's frame.
PLTstatus createNamed(const char* label, const char* cls, ObjectPtr left, ObjectPtr right, ObjectPtr view,
                      ObjectPtr dialog, const std::string& wanted, Obj& rel, integer* mfail) {
  G0_STEP(label, "_CreateStructRelation2",
          _CreateStructRelation2(cls, 0, cls, left, right, view, dialog, rel.out(), mfail));
  // The relation already has a name from its creation, so it is renamed only when the wanted name
  // differs. With "A.1" in place, a wanted "A.2" is set, while a wanted "A.1" or none leaves the
  // name alone. The renaming comes before the update so that the stored relation carries the final
  // name.
  if (!wanted.empty()) {
    Str current;
    G0_STEP(label, "_g3GetInstanceNameAtClass", _g3GetInstanceNameAtClass(nullptr, 0, rel.p, current.out(), mfail));
    if (current.c() && *current.c() && wanted != current.c())
      G0_STEP(label, "_g3SetInstanceNameAtClass",
              _g3SetInstanceNameAtClass(nullptr, 0, rel.p, wanted.c_str(), mfail));
  }
  G0_STEP(label, "_UpdateDbObjectAtClass", _UpdateDbObjectAtClass(nullptr, 0, rel.p, mfail));
  return 0;
}

// Everything that only reads or prepares (master, dialog, view, wanted name) is done before the
// frame begins, so a failure there leaves nothing to clear. *newRel is set only on the last step,
// when the relation is stored and the message was shown.
PLTstatus createUsesRel(const char* className, ObjectPtr left, ObjectPtr right, NVSET usesInfos, ObjectPtr* newRel,
                        integer* mfail) {
  const char* label = kLabel;
  Str refClass;
  G0_CALL(label, "x4PartToRefPartC", getConstant("x0WkBnch", "x4PartToRefPartC", refClass));
  feput_trace(label, "structure class %s", refClass.c() ? refClass.c() : "NULL");
  // The chosen class is used for the dialog, the frame and the creation alike. A subclass of
  // g2PEStrc stays as it is, and a class outside that branch is replaced by g2PEStrc.
  const char* cls = isUnderParent(className, "g2PEStrc") ? className : "g2PEStrc";
  Objs masters, masterRels;
  G0_STEP(label, "_ExpandObject5",
          _ExpandObject5("ItemRev", 0, "ItemRev", right, "ItemMstrForStrucBIRev", 2, nullptr, masters.out(),
                         masterRels.out(), mfail));
  // The relation points to the master found for the right-hand revision, not to the revision
  // itself. The last one found is taken: of three masters, the one at index 2. The pointer belongs
  // to `masters`, which must therefore outlive createNamed; with no master it is null.
  ObjectPtr member = masters.size() > 0 ? masters.at(masters.size() - 1) : nullptr;
  Obj dialog, view, rel;
  G0_STEP(label, "_SetUpDialog",
          _SetUpDialog(cls, 0, cls, "CreateDialogC", nullptr, nullptr, nullptr, dialog.out(), mfail));
  G0_STEP(label, "view", viewOf(label, view, mfail));
  string wantedText = nullptr;
  if (usesInfos) G0_CALL(label, "dlow_nvs_get", dlow_nvs_get(usesInfos, "INSTANCENAME", &wantedText));
  const std::string wanted = wantedText ? wantedText : "";
  integer frame = 0;
  G0_STEP(label, "_BeginDbFrame", _BeginDbFrame(cls, 0, cls, &frame, mfail));
  // The result is kept in dstat instead of going through G0_STEP, because leaving the method
  // directly would leave the frame open.
  PLTstatus dstat = createNamed(label, cls, left, member, view.p, dialog.p, wanted, rel, mfail);
  if (dstat || *mfail) {
    integer ignored = 0;
    // Clearing writes its own failure value into `ignored`, so the caller still sees the *mfail
    // that made the creation fail. The returned status is likewise that of the creation.
    _ClearDbFrame(cls, 0, cls, frame, &ignored);
    return dstat;
  }
  G0_STEP(label, "_EndDbFrame", _EndDbFrame(cls, 0, cls, frame, mfail));
  Str name;
  // The name is read from the relation again because the wanted name may have been empty. The
  // message thus shows the name the relation really has.
  G0_STEP(label, "_g3GetInstanceNameAtClass", _g3GetInstanceNameAtClass(nullptr, 0, rel.p, name.out(), mfail));
  NVSET params = nullptr;
  // The calls are chained on dstat so that every way out passes the destroy below. The text from
  // textOf is a temporary that lasts only until the end of its statement, just long enough for the
  // call.
  dstat = dlow_nvs_set(&params, "INSTANCE", name.c() ? name.c() : "");
  if (dstat == 0) dstat = dlow_nvs_set(&params, "PARTNUM", textOf(left, "PartNumber").c_str());
  if (dstat == 0) dstat = uiShowText("85AssmStrc001", params, 1, *mfail, kUnit, "x3CreateUsesRel", __LINE__);
  dlow_nvs_destroy(&params);
  // release hands the relation over to the caller. Without it, `rel` would still own the object
  // when the method ends.
  if (dstat == 0) *newRel = rel.release();
  return dstat;
}

}  // namespace

extern "C" PLTstatus vydg2PEStrcx3CreateUsesRel(PLTconstString className, ObjectPtr leftPrtObj, ObjectPtr rightPrtObj,
                                                NVSET usesInfos, ObjectPtr* newRelObj, string* trafoIndex,
                                                integer* mfail) {
  PLTstatus dstat = Args("vydg2PEStrcx3CreateUsesRel", kUnit)
                        .need(className, "className")
                        .need(leftPrtObj, "leftPrtObj")
                        .need(rightPrtObj, "rightPrtObj")
                        .need(usesInfos, "usesInfos")
                        .need(newRelObj, "newRelObj")
                        .need(trafoIndex, "trafoIndex")
                        .need(mfail, "mfail")
                        .result();
  // The outputs are written only after this check, since any of those pointers may be the missing
  // argument. They are then cleared, so a failed creation gives the caller null and not an old
  // value; *trafoIndex stays null on success too.
  if (dstat) return dstat;
  feput_trace_start(kLabel);
  *newRelObj = nullptr;
  *trafoIndex = nullptr;
  *mfail = 0;
  dstat = createUsesRel(className, leftPrtObj, rightPrtObj, usesInfos, newRelObj, mfail);
  feput_trace_end(kLabel, dstat, *mfail);
  return dstat;
}

METHOD_ENTRY(vydg2PEStrcx3CreateUsesRel)

// One occurrence, without index or trafo, and no unit.
extern "C" PLTstatus vydg2PEStrcx3GetTrafos(ObjectPtr assmStrcObj, SetOfStrings* indexSet, SetOfStrings* trafoSet,
                                            string* unit, integer* mfail) {
  PLTstatus dstat = Args("vydg2PEStrcx3GetTrafos", kUnit)
                        .need(assmStrcObj, "assmStrcObj")
                        .need(indexSet, "indexSet")
                        .need(trafoSet, "trafoSet")
                        .need(unit, "unit")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  *mfail = 0;
  *indexSet = low_set_create_str(1);
  *trafoSet = low_set_create_str(1);
  // Both sets get exactly one entry, so index and trafo stay paired by position and a caller
  // counting the entries finds one occurrence.
  low_set_add_str(*indexSet, "");
  low_set_add_str(*trafoSet, "");
  *unit = nullptr;
  return 0;
}

METHOD_ENTRY(vydg2PEStrcx3GetTrafos)

extern "C" PLTstatus vydg2PEStrcx3HasTrafo(ObjectPtr thisObj, ObjectPtr itemObj, int* bHasTrafo, integer* mfail) {
  // The answer is the same for every relation of this class, so neither object is read; both are
  // only required to be present.
  PLTstatus dstat = Args("vydg2PEStrcx3HasTrafo", kUnit)
                        .need(thisObj, "thisObj")
                        .need(itemObj, "itemObj")
                        .need(bHasTrafo, "bHasTrafo")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  *mfail = 0;
  *bHasTrafo = 0;
  return 0;
}

METHOD_ENTRY(vydg2PEStrcx3HasTrafo)
