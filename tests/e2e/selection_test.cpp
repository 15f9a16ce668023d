// What the user selects in CATIA is marked in the workbench, and what is marked in the
// workbench is highlighted in CATIA, end to end with the deliverables alone: CATIA's
// selection of a model and of a sub-assembly comes to the session in an exchange file and
// replaces the user's marks; the marked items then go to CATIA as a highlight order over
// the handshake.
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "e2e/tree_fixture.h"

namespace {

namespace fs = std::filesystem;
using e2e::Objects;
using plttest::slurp;

class Selection : public e2e::TreeRoad {
 protected:
  std::string homePrefix() const override { return "/tmp/vydsel-"; }
  // CATIA's selection in an exchange file of its exchange map, sent to the session.
  void select(const Objects& selection) {
    const std::string file = exmap_ + "/highlight.vyd";
    ASSERT_TRUE(e2e::writeObjects(file, selection));
    SetOfStrings in = low_set_create_str(1), out = nullptr;
    low_set_add_str(in, file.c_str());
    integer mfail = -1;
    EXPECT_EQ(_x3HighlightInWB("PdmSessn", 0, "PdmSessn", in, &out, &mfail), 0);
    EXPECT_EQ(mfail, 0) << slurp(dir_ + "/server.log");
    low_set_destroy(&in);
    low_set_destroy(&out);
  }
  // The marks of the tree: part number -> whether its item is marked, and the OBIDs of the
  // marked models below it.
  struct Marks {
    std::map<std::string, bool> items;
    std::set<std::string> models;
  };
  Marks marks() const {
    Marks m;
    ObjectPtr ctx = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail), 0);
    SetOfObjects list = nullptr;
    if (ctx) objGetSetOfObjects(ctx, "g2GnItDpList", &list);
    for (int i = 0; i < low_set_size(list); ++i) {
      ObjectPtr item = nullptr;
      objGetObject(static_cast<ObjectPtr>(low_set_get(list, i)), "RightMember", &item);
      if (!item) continue;
      string number = nullptr, mark = nullptr;
      objGetAttribute(item, "PartNumber", &number);
      objGetAttribute(item, "x0MarkInWorkbench", &mark);
      m.items[number ? number : ""] = mark && std::string(mark) == "x4MarkOn";
      SetOfObjects reps = nullptr;
      objGetSetOfObjects(item, "g0ModRepObjSet", &reps);
      for (int k = 0; k < low_set_size(reps); ++k) {
        ObjectPtr rep = static_cast<ObjectPtr>(low_set_get(reps, k)), model = nullptr;
        string repMark = nullptr, obid = nullptr;
        objGetAttribute(rep, "x0MarkInWorkbench", &repMark);
        objGetObject(rep, "g0ModRepOrig", &model);
        if (model) objGetAttribute(model, "OBID", &obid);
        if (repMark && std::string(repMark) == "x4MarkOn" && obid) m.models.insert(obid);
      }
    }
    if (ctx) objDispose(ctx);
    return m;
  }
};

TEST_F(Selection, CatiasSelectionIsMarkedInTheWorkbenchAndTheMarksAreHighlightedInCatia) {
  storeParts();
  integer mfail = -1;
  ASSERT_EQ(_g3LaunchWbnch("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  ASSERT_EQ(mfail, 0);
  ASSERT_TRUE(registered()) << slurp(dir_ + "/server.log");
  makeTree();
  Marks before = marks();
  ASSERT_EQ(before.items.size(), 3u) << "A, B and C below A";
  for (const auto& [part, marked] : before.items) EXPECT_TRUE(marked) << part << " marked by the user";

  // The user selects A's model and the sub-assembly C in CATIA. A sits directly below the
  // root, so its way is empty; C is reached through A's structure relation.
  select({{"COMMAND", {{"EXMAP", exmap_}}},
          {"ROOT", {{"ITEMLIST", "{S1}"}, {"PRODUCT_ITEMLIST", "{P1}"}}},
          {"S1", {{"ID", ids_["ma"]}, {"EDESC_ID", ids_["pa"]}, {"NHA_ID_LIST", ""}}},
          {"P1", {{"EDESC_ID", ids_["pc"]}, {"NHA_ID_LIST", ids_["rel2"]}}}});
  Marks after = marks();
  EXPECT_EQ(after.models, (std::set<std::string>{ids_["ma"]}));
  EXPECT_TRUE(after.items["PN-C"]);
  EXPECT_FALSE(after.items["PN-A"]) << "only what CATIA names stays marked";
  EXPECT_FALSE(after.items["PN-B"]);

  // No request pending: the highlight order goes to CATIA over the handshake.
  mfail = -1;
  EXPECT_EQ(_x3HighlightSetOfModels("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  EXPECT_EQ(mfail, 0) << slurp(dir_ + "/server.log");
  const std::string handed = this->handed({ids_["ma"], ids_["pc"]});
  EXPECT_NE(handed.find(ids_["ma"]), std::string::npos) << "A's model\n" << handed;
  EXPECT_NE(handed.find(ids_["pc"]), std::string::npos) << "C's part\n" << handed;
  EXPECT_EQ(handed.find(ids_["mb"]), std::string::npos) << "B's model is not marked\n" << handed;
}

}  // namespace
