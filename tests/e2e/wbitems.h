// The items of the session's workbench tree as the user reaches them: each display
// relation's item read from the stored context, the user's switch that shows the parts'
// models below their items, the representation of a model shown below an item, and the
// texts the session was shown.
#pragma once

#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "plt/plt.h"
#include "support/testfiles.h"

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

// The texts the session "desk" of the home `dir` was shown, "ID[inserts]" (the inserts'
// lines joined by blanks), as the plt tool reads them back beside the running server.
inline std::vector<std::string> shown(const std::string& dir) {
  const std::string out = dir + "/ui.out";
  const std::string cmd = std::string(VYD_BIN_DIR "/plt --home ") + dir + " ui desk >" + out + " 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << plttest::slurp(out);
  std::vector<std::string> texts;
  std::istringstream in(plttest::slurp(out));
  static const std::regex line(R"(^  (\S+) kind \d+ mfail -?\d+ \[(.*)\] )");
  std::smatch m;
  for (std::string l; std::getline(in, l);)
    if (std::regex_search(l, m, line)) texts.push_back(m[1].str() + (m[2].str().empty() ? "" : "[" + m[2].str() + "]"));
  return texts;
}

}  // namespace e2e
