// The instance names a CATIA product keeps for its children: stored and read as seven
// lists, a model replacement recorded beside the saved values (never over them), an
// out-of-step model occurrence told by them, and the models and positions of a part
// that the comparison walks.
#include <string>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "plt/objlist.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x3Custom.h"
#include "vyd/src/x3Positions.h"

using namespace g0tree;
using x3pos::present;

namespace {

// The product's lists, in the order of the messages' sets.
const char* const kLists[7] = {"x0SubAssInstNames", "x0PartPartNumbers", "x0ModelInstNames", "x0NewModelInstNames",
                               "x0ModelPartNumbers", "x0OldModelObids",  "x0NewModelObids"};
// Indexes into kLists, and equally into the out and sets arrays below, which follow the order of
// the messages' parameters. A change of order has to be made in all of them at once.
enum { kSubAss, kPartPart, kModelInst, kNewModelInst, kModelPart, kOldObid, kNewObid };

// Callers also pass sets that are absent and count on a size of 0, so they get an empty vector and
// their loops do nothing.
std::vector<std::string> texts(SetOfStrings s) {
  std::vector<std::string> v;
  for (int i = 0; i < low_set_size(s); ++i) v.push_back(low_set_get_str(s, i));
  return v;
}

SetOfStrings toSet(const std::vector<std::string>& v) {
  SetOfStrings s = low_set_create_str(static_cast<int>(v.size()) + 1);
  for (const std::string& t : v) low_set_add_str(s, t.c_str());
  return s;
}

// Adds to what the target already holds, so a caller can gather several products into one set. An
// absent target is created even when the source is empty, which lets the caller tell an empty list
// from a withheld one.
void append(SetOfStrings* target, SetOfStrings from) {
  if (!*target) *target = low_set_create_str(low_set_size(from) + 1);
  for (int i = 0; i < low_set_size(from); ++i) low_set_add_str(*target, low_set_get_str(from, i));
}

// The seven lists read into owned sets; `consistent` when the model lists may be used.
struct Lists {
  Strs set[7];
  bool consistent = true;
};

PLTstatus readLists(ObjectPtr product, Lists* l) {
  PLTstatus st = 0;
  for (int i = 0; st == 0 && i < 7; ++i) {
    SetOfStrings own = nullptr;
    st = objListGetList(product, kLists[i], &own);
    // The set read is copied and not freed, as it stays the product's own. A list the product
    // lacks stays null here instead of becoming empty, and the size checks below depend on that
    // difference.
    if (st == 0 && own) l->set[i].p = low_set_cpy_str(nullptr, own);
  }
  return st;
}

}  // namespace

extern "C" PLTstatus vydx0WkBnchx3StoreChildInstNames(
    PLTconstString classname, ObjectPtr partObj, ObjectPtr productObj, SetOfStrings vInstanceNameSet,
    SetOfStrings vPartPartNumberSet, SetOfStrings vModelInstNamesSet, SetOfStrings vNewModelInstNamesSet,
    SetOfStrings vModelPartNumberSet, SetOfStrings vModelOldObidSet, SetOfStrings vModelNewObidSet, integer* mfail) {
  static const char label[] = "x0WkBnch:x3StoreChildInstNames";
  // productObj and vNewModelInstNamesSet are left out because null is allowed for them: no product
  // means nothing to store, and no new names means the saved names are used. A null in the other
  // sets is refused, which keeps withheld lists from overwriting stored ones.
  X3_REQUIRE({{classname, "classname"}, {partObj, "partObj"}, {vInstanceNameSet, "vInstanceNameSet"},
              {vPartPartNumberSet, "vPartPartNumberSet"}, {vModelInstNamesSet, "vModelInstNamesSet"},
              {vModelPartNumberSet, "vModelPartNumberSet"}, {vModelOldObidSet, "vModelOldObidSet"},
              {vModelNewObidSet, "vModelNewObidSet"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  auto body = [&]() -> PLTstatus {
    if (!productObj) return 0;
    // Run with G0_CALL so that a set *mfail reaches the test below. A refused access is cleared
    // there and ends as success with nothing stored; the return values do not tell this from a
    // real store.
    G0_CALL(label, "ValidateMsgAccess", _ValidateMsgAccessAtClass(nullptr, 0, productObj, "UpdateItemDP", mfail));
    if (*mfail) {
      feput_trace(label, "Update of CATIA Product not allowed");
      *mfail = 0;
      return 0;
    }
    // Refreshed before the lists are set, so that the update is made on the current object and the
    // new lists are not lost to the refresh.
    G0_STEP(label, "RefreshDbObject", _RefreshDbObjectAtClass(nullptr, 0, productObj, mfail));
    // New names count only when there is one for each model instance name: 3 names with 2 new
    // names store the 3 saved names in both lists, which reads as no renaming.
    const bool newNames = vNewModelInstNamesSet && low_set_size(vNewModelInstNamesSet) == low_set_size(vModelInstNamesSet);
    const std::pair<const char*, SetOfStrings> lists[] = {
        {"x0SubAssInstNames", vInstanceNameSet},
        {"x0PartPartNumbers", vPartPartNumberSet},
        {"x0ModelPartNumbers", vModelPartNumberSet},
        {"x0ModelInstNames", vModelInstNamesSet},
        {"x0NewModelInstNames", newNames ? vNewModelInstNamesSet : vModelInstNamesSet},
        {"x0OldModelObids", vModelOldObidSet},
        {"x0NewModelObids", vModelNewObidSet}};
    for (const auto& [name, set] : lists) G0_CALL(label, name, objSetList(productObj, name, set));
    G0_STEP(label, "updateInFrame", updateInFrame(label, attr(productObj, "Class"), productObj, mfail));
    return 0;
  };
  PLTstatus dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3StoreChildInstNames)

// The model sets are created only when the model lists are handed out: a product whose
// lists are out of step leaves them absent, which a later store refuses.
extern "C" PLTstatus vydx0WkBnchx3GetChildInstNames(
    PLTconstString classname, ObjectPtr partObj, ObjectPtr productObj, SetOfStrings* vInstanceNameSet,
    SetOfStrings* vPartPartNumberSet, SetOfStrings* vModelInstNamesSet, SetOfStrings* vNewModelInstNamesSet,
    SetOfStrings* vModelPartNumberSet, SetOfStrings* vModelOldObidSet, SetOfStrings* vModelNewObidSet,
    integer* mfail) {
  static const char label[] = "x0WkBnch:x3GetChildInstNames";
  X3_REQUIRE({{classname, "classname"}, {partObj, "partObj"}, {productObj, "productObj"},
              {vInstanceNameSet, "vInstanceNameSet"}, {vPartPartNumberSet, "vPartPartNumberSet"},
              {vModelInstNamesSet, "vModelInstNamesSet"}, {vNewModelInstNamesSet, "vNewModelInstNamesSet"},
              {vModelPartNumberSet, "vModelPartNumberSet"}, {vModelOldObidSet, "vModelOldObidSet"},
              {vModelNewObidSet, "vModelNewObidSet"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  SetOfStrings* out[7] = {vInstanceNameSet,      vPartPartNumberSet,  vModelInstNamesSet, vNewModelInstNamesSet,
                          vModelPartNumberSet,   vModelOldObidSet,    vModelNewObidSet};
  auto body = [&]() -> PLTstatus {
    Lists l;
    G0_CALL(label, "objListGetList", readLists(productObj, &l));
    // Sub-assembly names stand apart from the model lists and may differ in number, so they are
    // handed out before the check and also when it fails.
    append(out[kSubAss], l.set[kSubAss].p);
    // The part number list sets the expected length: with 3 part numbers, 2 old OBIDs make the
    // model lists unusable. x0NewModelInstNames is not checked, which is why readers compare its
    // size themselves before using it.
    const int n = l.set[kPartPart].size();
    const int others[] = {kModelInst, kModelPart, kOldObid, kNewObid};
    bool usable = true;
    for (int o : others) {
      if (l.set[kPartPart].p && l.set[o].size() != n) usable = false;
      // Without part numbers the checked lists must be absent too; if they are, the product has no
      // saved models and absent lists are handed out as empty sets.
      if (!l.set[kPartPart].p && l.set[o].p) usable = false;
    }
    if (!usable) {
      feput_trace(label, l.set[kPartPart].p ? "different size of output-Sets" : "not all of output-Sets are NULL");
      return 0;
    }
    for (int i = kPartPart; i <= kNewObid; ++i) append(out[i], l.set[i].p);
    return 0;
  };
  PLTstatus dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3GetChildInstNames)

extern "C" PLTstatus vydx0WkBnchx3ReplaceInstNmeFrMod(PLTconstString classname, ObjectPtr productObj,
                                                      ObjectPtr partObj, ObjectPtr oldModelObj, ObjectPtr newModelObj,
                                                      PLTconstString oldInstanceName, PLTconstString newInstanceName,
                                                      integer* mfail) {
  static const char label[] = "x0WkBnch:x3ReplaceInstNmeFrMod";
  X3_REQUIRE({{classname, "classname"}, {partObj, "partObj"}, {oldModelObj, "oldModelObj"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  SetOfStrings sets[7] = {};
  auto body = [&]() -> PLTstatus {
    if (!productObj) return 0;
    G0_STEP(label, "x3GetChildInstNames",
            _x3GetChildInstNames("x0WkBnch", 0, "x0WkBnch", partObj, productObj, &sets[0], &sets[1], &sets[2],
                                 &sets[3], &sets[4], &sets[5], &sets[6], mfail));
    const char* number = attr(partObj, "PartNumber");
    const char* oldObid = attr(oldModelObj, "OBID");
    const char* newObid = newModelObj ? attr(newModelObj, "OBID") : nullptr;
    // Without the new model there is nothing to record: the product stays as it is.
    if (!newObid) return uiShowFatalError(PLT_ERR_ARG, "newModelObj", "vydx0WkBnchx3ReplaceInstNmeFrMod", __LINE__);
    std::vector<std::string> part = texts(sets[kPartPart]), oldIds = texts(sets[kOldObid]),
                             newIds = texts(sets[kNewObid]), names = texts(sets[kModelInst]),
                             newNames = texts(sets[kNewModelInst]);
    const bool namesAligned = newNames.size() == part.size();
    for (size_t i = 0; i < part.size() && i < oldIds.size() && i < newIds.size(); ++i) {
      if (!same(part[i].c_str(), number)) continue;
      // The saved OBID finds the entry and stays as it is; only the new side is written. With A
      // saved, replacing A by B gives old A, new B.
      if (same(oldIds[i].c_str(), oldObid)) {
        newIds[i] = newObid;
        // Only the new name list is changed. The entry must still hold the saved name given as the
        // old one, and both lists must reach this index.
        if (oldInstanceName && newInstanceName && namesAligned && i < names.size() && names[i] == oldInstanceName)
          newNames[i] = newInstanceName;
      }
      // Follows a chain of replacements: with old A and new B on record, replacing B by C gives
      // old A, new C, so the saved model can still be told from the current one.
      if (same(newIds[i].c_str(), oldObid)) newIds[i] = newObid;
    }
    // Sets withheld by the reader stay null, and the store then refuses them instead of writing
    // over the product's lists.
    if (sets[kNewObid]) {
      low_set_destroy(&sets[kNewObid]);
      sets[kNewObid] = toSet(newIds);
    }
    if (sets[kNewModelInst]) {
      low_set_destroy(&sets[kNewModelInst]);
      sets[kNewModelInst] = toSet(newNames);
    }
    G0_STEP(label, "x3StoreChildInstNames",
            _x3StoreChildInstNames("x0WkBnch", 0, "x0WkBnch", partObj, productObj, sets[0], sets[1], sets[2],
                                   sets[3], sets[4], sets[5], sets[6], mfail));
    return 0;
  };
  PLTstatus dstat = body();
  // All entries start as null, so this clean-up can run whatever step the body reached.
  for (SetOfStrings& s : sets) low_set_destroy(&s);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3ReplaceInstNmeFrMod)

extern "C" PLTstatus vydx0WkBnchx3GetAllModAndPos(PLTconstString classname, ObjectPtr partObj, ObjectPtr WorkBnchObj,
                                                  SetOfObjects* vModSet, SetOfObjects* vPosSet, integer* mfail) {
  static const char label[] = "x0WkBnch:x3GetAllModAndPos";
  X3_REQUIRE({{classname, "classname"}, {partObj, "partObj"}, {WorkBnchObj, "WorkBnchObj"}, {vModSet, "vModSet"},
              {vPosSet, "vPosSet"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *vModSet = low_set_create(4);
  *vPosSet = low_set_create(4);
  auto body = [&]() -> PLTstatus {
    const char* wb = attr(WorkBnchObj, "Class");
    Objs docs;
    G0_STEP(label, "g3GetAllDocsOfPart", _g3GetAllDocsOfPart(wb, 0, wb, partObj, nullptr, docs.out(), mfail));
    for (int d = 0; d < docs.size(); ++d) {
      Objs models, positions;
      G0_STEP(label, "g3GetAllModelsOfDoc",
              _g3GetAllModelsOfDoc(wb, 0, wb, docs.at(d), WorkBnchObj, models.out(), positions.out(), mfail));
      if (models.size() > 0)
        G0_STEP(label, "g3RemoveBlackBoxObjs",
                _g3RemoveBlackBoxObjsAtClass(nullptr, 0, partObj, models.out(), positions.out(), mfail));
      for (int m = 0; m < models.size(); ++m) {
        // The sets live for one turn of the document loop, so the results take copies, which the
        // caller then owns.
        ObjectPtr copy = nullptr;
        G0_CALL(label, "objCopy", objCopy(models.at(m), &copy));
        low_set_add(*vModSet, copy);
        if (!positions.p) continue;
        ObjectPtr pos = nullptr;
        // A model with no position still adds a null entry, so that the entries after it keep the
        // index of their model. Without a position set for the document, nothing is added to
        // *vPosSet.
        if (positions.at(m)) G0_CALL(label, "objCopy", objCopy(positions.at(m), &pos));
        low_set_add(*vPosSet, pos);
      }
    }
    return 0;
  };
  PLTstatus dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3GetAllModAndPos)

extern "C" PLTstatus vydx0WkBnchx3GetOrigInstNmeFrMod(PLTconstString classname, ObjectPtr partObj,
                                                      PLTconstString sRealProductOBID, ObjectPtr productObj,
                                                      ObjectPtr modelObj, ObjectPtr posObj, int* bOutOfSync,
                                                      string* sInstanceName, integer* mfail) {
  static const char label[] = "x0WkBnch:x3GetOrigInstNmeFrMod";
  X3_REQUIRE({{classname, "classname"}, {partObj, "partObj"}, {modelObj, "modelObj"}, {bOutOfSync, "bOutOfSync"},
              {sInstanceName, "sInstanceName"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *bOutOfSync = 0;
  *sInstanceName = nullptr;
  Obj fetched;
  SetOfStrings sets[7] = {};
  auto body = [&]() -> PLTstatus {
    if (!sRealProductOBID && !productObj) return 0;
    const char* number = attr(partObj, "PartNumber");
    const char* modelObid = attr(modelObj, "OBID");
    ObjectPtr product = productObj;
    if (!product) {
      Str cls;
      G0_STEP(label, "g4PrdDataClassC", x3pos::wbConstant("g4PrdDataClassC", cls, mfail));
      G0_STEP(label, "x3GetCntObjViaObid",
              _x3GetCntObjViaObid(cls.p, 0, cls.p, sRealProductOBID, fetched.out(), mfail));
      product = fetched.p;
    }
    G0_STEP(label, "x3GetChildInstNames",
            _x3GetChildInstNames("x0WkBnch", 0, "x0WkBnch", partObj, product, &sets[0], &sets[1], &sets[2], &sets[3],
                                 &sets[4], &sets[5], &sets[6], mfail));
    Str occName;
    if (posObj) G0_STEP(label, "g3GetOccName", _g3GetOccNameAtClass(nullptr, 0, posObj, occName.out(), mfail));
    const std::vector<std::string> part = texts(sets[kPartPart]), oldIds = texts(sets[kOldObid]),
                                   newIds = texts(sets[kNewObid]), names = texts(sets[kModelInst]),
                                   newNames = texts(sets[kNewModelInst]);
    for (size_t i = 0; i < part.size() && i < newIds.size() && i < oldIds.size(); ++i) {
      // Entries are found by the new OBID, since the model in hand may be the replacement of the
      // one saved.
      if (!same(part[i].c_str(), number) || !same(newIds[i].c_str(), modelObid)) continue;
      bool outOfStep = false;
      if (!posObj) {
        // Without a position only OBIDs count: saved A, new B and model B give out of step, and
        // the saved instance name is returned.
        outOfStep = oldIds[i] != modelObid;
        if (outOfStep) feput_trace(label, "Model is Out of Sync!!!");
      } else if (newNames.size() == part.size()) {
        // Either a recorded rename of this occurrence or a replaced model counts. Saved "Wheel.1",
        // new "Wheel.2" and occurrence "Wheel.2" give 1 with the name "Wheel.1". If the new name
        // list differs in length from the part numbers, this test is passed over and the entry is
        // taken as in step.
        outOfStep = (occName.p && newNames[i] == occName.p && i < names.size() && names[i] != occName.p) ||
                    oldIds[i] != modelObid;
        if (outOfStep) feput_trace(label, "Geo-Model is Out of Sync!!!");
      }
      // Of several entries of the occurrence the last one decides.
      *bOutOfSync = outOfStep && i < names.size() ? 1 : 0;
      // An earlier matching entry may have left a name here; it is freed before being replaced,
      // and a later entry that is in step clears the result again.
      nlsStrFree(*sInstanceName);
      *sInstanceName = *bOutOfSync ? nlsStrDup(names[i].c_str()) : nullptr;
    }
    return 0;
  };
  PLTstatus dstat = body();
  for (SetOfStrings& s : sets) low_set_destroy(&s);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3GetOrigInstNmeFrMod)
