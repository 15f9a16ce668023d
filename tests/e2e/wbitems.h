// The items of the session's workbench tree as the user reaches them: each display
// relation's item read from the stored context, the user's switch that shows the parts'
// models below their items, and the representation of a model shown below an item.
#pragma once

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "plt/plt.h"

namespace e2e {

inline std::string attr(ObjectPtr o, const char* name) {
  string v = nullptr;
  if (o) objGetAttribute(o, name, &v);
  return v ? v : "";
}

// `visit` called with each display relation of the stored context that shows an item, and
// that item, in the context's order, until it answers true.
inline void forEachItem(const std::function<bool(ObjectPtr rel, ObjectPtr item)>& visit) {
  ObjectPtr ctx = nullptr;
  integer mfail = -1;
  EXPECT_EQ(_g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail), 0);
  SetOfObjects rels = nullptr;
  if (ctx) objGetSetOfObjects(ctx, "g2GnItDpList", &rels);
  for (int i = 0; i < low_set_size(rels); ++i) {
    ObjectPtr rel = static_cast<ObjectPtr>(low_set_get(rels, i)), item = nullptr;
    objGetObject(rel, "RightMember", &item);
    if (item && visit(rel, item)) break;
  }
  if (ctx) objDispose(ctx);
}

// The user's switch that shows the models of the parts below their items, turned on
// before the parts are dropped on the CATIA workbench. A fresh workbench's switch is
// empty, which shows no models and which the toggle takes for on, so the user toggles it
// twice.
inline ::testing::AssertionResult showModels() {
  for (int i = 0; i < 2; ++i) {
    integer mfail = -1;
    const PLTstatus st = _g3ToggleShowModels("x0WkBnch", 0, "x0WkBnch", &mfail);
    if (st != 0 || mfail != 0)
      return ::testing::AssertionFailure() << "g3ToggleShowModels " << st << ", mfail " << mfail;
  }
  return ::testing::AssertionSuccess();
}

// A copy of the representation of the model under the first item that shows it, or null.
inline ObjectPtr representationOf(const std::string& modelObid) {
  ObjectPtr found = nullptr;
  forEachItem([&](ObjectPtr, ObjectPtr item) {
    SetOfObjects reps = nullptr;
    objGetSetOfObjects(item, "g0ModRepObjSet", &reps);
    for (int k = 0; k < low_set_size(reps) && !found; ++k) {
      ObjectPtr rep = static_cast<ObjectPtr>(low_set_get(reps, k)), model = nullptr;
      objGetObject(rep, "g0ModRepOrig", &model);
      if (model && attr(model, "OBID") == modelObid) objCopy(rep, &found);
    }
    return found != nullptr;
  });
  return found;
}

}  // namespace e2e
