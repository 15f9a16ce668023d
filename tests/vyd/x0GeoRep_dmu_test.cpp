// The DMU messages of a geometry representation, sent through their stubs on the real
// export of the fixture's product: the neighbours of a model shown in the tree (its own
// occurrence only), of a model the tree does not show (every occurrence, after the choice
// of the file), of several selected models, and the models inside a model's box or a
// typed or stored DMU volume; each run ends with its closing text.
#include <string>
#include <vector>

#include "georep_fixture.h"

namespace {

using dmu::Strings;

class GeoRepDmu : public georep::GeoRepTest {
 protected:
  void SetUp() override {
    georep::GeoRepTest::SetUp();
    ObjectPtr wbRoot = nullptr;  // the open workbench's root item
    integer mfail = -1;
    ASSERT_EQ(_g3GetRootItem("g0GenWB", 0, "g0GenWB", &wbRoot, &mfail), 0);
    objDispose(wbRoot);
    factor("15");  // the leaf below r2 reaches the one below r1, nothing reaches the root
  }
  void factor(const char* mm) { setPref("x0DmuPrf", {{"x1DmuFactor", mm}}); }

  // The leaf's way below r2 built as a first search builds it, and the context stored:
  // the representation the workbench then shows for the leaf there (a copy).
  ObjectPtr shownLeaf() {
    EXPECT_EQ(placeRoot(), 0);
    SetOfObjects prts = nullptr, rels = nullptr;
    int found = 0, searched = 0;
    integer mfail = -1;
    EXPECT_EQ(x7AddWayToModel(dmu_, georep::lineOf(dmu_, r2_), &searched, wb_, ctx_, rootItem_, &found, &prts, &rels,
                              &gis_, &mfail),
              0);
    ulyObjDisposeAll(&prts);
    ulyObjDisposeAll(&rels);
    EXPECT_EQ(_g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx_, &mfail), 0);
    return representationBelow(r3_, 1);
  }
  // The representation of the i-th item (by display relation order) shown below the relation.
  ObjectPtr representationBelow(const std::string& rel, int nth) {
    SetOfObjects links = nullptr;
    objGetSetOfObjects(ctx_, "g2GnItDpList", &links);
    for (int i = 0, n = 0; i < low_set_size(links); ++i) {
      ObjectPtr link = static_cast<ObjectPtr>(low_set_get(links, i)), item = nullptr;
      if (text(link, "harvoOBID") != rel || ++n < nth) continue;
      objGetObject(link, "RightMember", &item);
      SetOfObjects reps = nullptr;
      if (item) objGetSetOfObjects(item, "g0ModRepObjSet", &reps);
      ObjectPtr copy = nullptr;
      if (low_set_size(reps) > 0) objCopy(static_cast<ObjectPtr>(low_set_get(reps, 0)), &copy);
      return copy;
    }
    return nullptr;
  }
  // A representation of the model that no item of the workbench holds.
  ObjectPtr looseRepresentation(const std::string& modelObid) {
    ObjectPtr rep = nullptr, model = nullptr;
    EXPECT_EQ(objNew("x0GeoRep", &rep), 0);
    EXPECT_EQ(dbLoadObject(modelObid.c_str(), &model), 0);
    EXPECT_EQ(objSetObject(rep, "g0ModRepOrig", model), 0);
    objDispose(model);
    return rep;
  }
  // The tree after a message, read from the stored context.
  Strings treeNow() {
    objDispose(ctx_);
    ctx_ = wbstate::restoredContext();
    return tree();
  }
  // The identifiers shown since `from`, with their inserts where they have some.
  Strings shownFrom(size_t from) {
    Strings out;
    const auto all = shownTexts();
    for (size_t i = from; i < all.size(); ++i)
      out.push_back(all[i].id + (all[i].inserts.empty() ? "" : "[" + all[i].inserts + "]"));
    return out;
  }
  Strings shownIdsFrom(size_t from) {
    Strings out;
    const auto all = shownTexts();
    for (size_t i = from; i < all.size(); ++i) out.push_back(all[i].id);
    return out;
  }
  // What the last text shown carried as its status.
  int lastStatus() { return shownTexts().back().mfail; }
};

TEST_F(GeoRepDmu, AModelShownInTheTreeIsSearchedAtItsOwnOccurrenceOnly) {
  ObjectPtr rep = shownLeaf();
  ASSERT_NE(rep, nullptr);
  const size_t before = shownTexts().size();
  integer mfail = -1;
  EXPECT_EQ(_x3ShowNeighboursAtClass(nullptr, 0, rep, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  // The root item of the first search is reused; the leaf below r1 is attached.
  EXPECT_EQ(treeNow(), (Strings{"root>4711(-)", "4711>S1(r2)", "S1>L1(r3)", "4711>S1(r1)", "S1>L1(r3)"}));
  EXPECT_EQ(modelsBelow(r3_), (Strings{"leafx4MarkOn"}));
  EXPECT_EQ(shownIdsFrom(before), (Strings{"32Neighbour120", "32Neighbour130"}));
  EXPECT_EQ(shownTexts().back().kind, 6);
  string browser = nullptr;
  ASSERT_EQ(uiBrowserChildren(text(rootItem_, "OBID").c_str(), &browser), 0);
  EXPECT_NE(std::string(browser ? browser : ""), "") << "the root item is expanded";
  nlsStrFree(browser);
  objDispose(rep);
}

TEST_F(GeoRepDmu, AModelTheTreeDoesNotShowIsSearchedAtEveryOccurrence) {
  ObjectPtr rep = looseRepresentation(leafModel_);
  integer mfail = -1;
  EXPECT_EQ(_x3ShowNeighboursAtClass(nullptr, 0, rep, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(treeNow(), (Strings{"root>4711(-)", "4711>S1(r1)", "S1>L1(r3)", "4711>S1(r2)", "S1>L1(r3)"}));
  const Strings shown = shownFrom(0);
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[shown.size() - 2], "32Neighbour140[MODNAM=leaf.cgr\nNUM=2\nPART=4711]");
  EXPECT_EQ(shown.back(), "32Neighbour130");
  objDispose(rep);
}

TEST_F(GeoRepDmu, AVisualisationModelIsNotSearched) {
  ObjectPtr rep = looseRepresentation(leafModel_), model = nullptr;
  objGetObject(rep, "g0ModRepOrig", &model);
  ASSERT_EQ(objSetAttribute(model, "g0ModelType", "VydCatiaV5VisuType"), 0);
  integer mfail = -1;
  EXPECT_EQ(_x3ShowNeighboursAtClass(nullptr, 0, rep, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(shownFrom(0), (Strings{"94Neighbour200", "32Neighbour130"}));
  EXPECT_TRUE(treeNow().empty());
  objDispose(rep);
}

// A model that no DMU file holds: the closing text carries the refusal as its status.
TEST_F(GeoRepDmu, AModelInNoFileIsRefused) {
  const std::string other = model(part("9999"), "x0CatCgr", "other.cgr", {"0", "0", "0", "1", "1", "1"});
  ObjectPtr rep = looseRepresentation(other);
  integer mfail = -1;
  EXPECT_EQ(_x3ShowNeighboursAtClass(nullptr, 0, rep, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(shownFrom(0), (Strings{"32Neighbour198", "32Neighbour130"}));
  EXPECT_EQ(lastStatus(), 1001);
  objDispose(rep);
}

// The root part revision with two files: the user chooses; a choice of none is refused.
TEST_F(GeoRepDmu, OfSeveralFilesOfTheRootPartTheUserChoosesOne) {
  ASSERT_EQ(exportOf("4711", "B", "4711_B_alt").mfail, 0);
  const struct {
    const char* answer;
    integer mfail;
    const char* first;
  } cases[] = {
      {"OKButton\nx0DmuPartNumber=4711_B_alt", 0, "32Neighbour120"},
      {"OKButton", 1176, "970x1DmuPrt001"},  // refused, then closed
  };
  ObjectPtr rep = shownLeaf();
  for (const auto& c : cases) {
    ASSERT_EQ(uiQueueAnswer("x1DmuPrt", c.answer), 0);
    const size_t before = shownTexts().size();
    integer mfail = -1;
    EXPECT_EQ(_x3ShowNeighboursAtClass(nullptr, 0, rep, &mfail), 0) << c.answer;
    EXPECT_EQ(mfail, c.mfail) << c.answer;
    EXPECT_EQ(shownFrom(before).front().substr(0, 14), c.first) << c.answer;
  }
  objDispose(rep);
}

TEST_F(GeoRepDmu, SelectedModelsAreSearchedAtEveryOccurrence) {
  factor("0");
  SetOfObjects selected = nullptr;
  for (const std::string& m : {rootModel_, leafModel_}) {
    ObjectPtr rep = looseRepresentation(m);
    ulyAddObjectToSet(&selected, rep);
  }
  integer mfail = -1;
  EXPECT_EQ(_x3SetShowNeighbours("x0GeoRep", 0, "x0GeoRep", selected, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  // Every occurrence's way is built and its model marked; nothing lies near another.
  EXPECT_EQ(treeNow(), (Strings{"root>4711(-)", "4711>S1(r1)", "S1>L1(r3)", "4711>S1(r2)", "S1>L1(r3)"}));
  EXPECT_EQ(modelsBelow(""), (Strings{"rootx4MarkOn"}));
  EXPECT_EQ(shownFrom(0).back(), "32Neighbour130");
  ulyObjDisposeAll(&selected);
}

TEST_F(GeoRepDmu, SelectedModelsOfProductsWithoutACommonFileAreRefused) {
  const std::string other = model(part("9999"), "x0CatCgr", "other.cgr", {"0", "0", "0", "1", "1", "1"});
  SetOfObjects selected = nullptr;
  for (const std::string& m : {leafModel_, other}) ulyAddObjectToSet(&selected, looseRepresentation(m));
  integer mfail = -1;
  EXPECT_EQ(_x3SetShowNeighbours("x0GeoRep", 0, "x0GeoRep", selected, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(shownFrom(0), (Strings{"970x1DmuPrt002", "32Neighbour130"}));
  EXPECT_TRUE(treeNow().empty());
  ulyObjDisposeAll(&selected);
}

// The root's model grown by 15 holds its own occurrence and the leaf below r1 wholly.
TEST_F(GeoRepDmu, TheModelsInsideAModelsBoxAreShown) {
  ObjectPtr rep = looseRepresentation(rootModel_);
  ASSERT_EQ(uiQueueAnswer("x1DmuPrt", "OKButton\nx0DmuPartNumber=4711_B"), 0);
  integer mfail = -1;
  EXPECT_EQ(_x3ShowContainedModlsAtClass(nullptr, 0, rep, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(treeNow(), (Strings{"root>4711(-)", "4711>S1(r1)", "S1>L1(r3)"}));
  EXPECT_EQ(modelsBelow(""), (Strings{"rootx4MarkOff"}));
  EXPECT_EQ(shownFrom(0), (Strings{"32Neighbour135"}));
  objDispose(rep);
}

TEST_F(GeoRepDmu, AModelWithoutBoxEndsTheContainmentSearch) {
  ObjectPtr stored = nullptr;  // the leaf's box loses a bound after the export
  ASSERT_EQ(dbLoadObject(leafModel_.c_str(), &stored), 0);
  ASSERT_EQ(objSetAttribute(stored, "x0CatiaBndBoxMaxY", nullptr), 0);
  ASSERT_EQ(dbStoreObject(stored), 0);
  objDispose(stored);
  ObjectPtr rep = looseRepresentation(leafModel_);
  ASSERT_EQ(uiQueueAnswer("x1DmuPrt", "OKButton\nx0DmuPartNumber=4711_B"), 0);
  integer mfail = -1;
  EXPECT_EQ(_x3ShowContainedModlsAtClass(nullptr, 0, rep, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  // The root item is placed and shown, but the run ends before the tree is stored.
  EXPECT_NE(showOneInBrowserCalls(), "");
  EXPECT_TRUE(treeNow().empty());
  EXPECT_EQ(shownFrom(0).back(), "32Neighbour135");
  EXPECT_EQ(lastStatus(), 1001);
  objDispose(rep);
}

// A typed volume, a stored one, and the refusals of the volume dialog's choice.
TEST_F(GeoRepDmu, TheModelsInAVolumeAreShown) {
  factor("0");
  store("x0DmuVol", {{"PartNumber", "4711"}, {"DocumentName", "V1"}, {"x0CatiaBndBoxMinX", "10.2"},
                     {"x0CatiaBndBoxMinY", "1.2"}, {"x0CatiaBndBoxMinZ", "0.2"}, {"x0CatiaBndBoxMaxX", "10.8"},
                     {"x0CatiaBndBoxMaxY", "1.8"}, {"x0CatiaBndBoxMaxZ", "0.8"}});
  const std::string typed = "\nx0CatiaBndBoxMinX=20.2\nx0CatiaBndBoxMinY=1.2\nx0CatiaBndBoxMinZ=0.2"
                            "\nx0CatiaBndBoxMaxX=20.8\nx0CatiaBndBoxMaxY=1.8\nx0CatiaBndBoxMaxZ=0.8";
  const struct {
    std::string answer;
    integer mfail;
    Strings tree;
    Strings shown;
  } cases[] = {
      {"OKButton\nx0DmuPartNumber=4711_B" + typed, 0, {"root>4711(-)", "4711>S1(r2)", "S1>L1(r3)"},
       {"32Neighbour135"}},
      {"OKButton\nx0DmuPartNumber=4711_B\nx0DmuVolumeName=V1", 0, {"root>4711(-)", "4711>S1(r1)", "S1>L1(r3)"},
       {"32Neighbour135"}},
      {"OKButton\nx0DmuPartNumber=4711_B\nx0DmuVolumeName=V2", 1001, {},
       {"32Neighbour180[PARTNUMBER=4711\nVOLNAME=V2]", "32Neighbour135"}},
      {"OKButton" + typed, 1001, {}, {"32Neighbour198", "32Neighbour135"}},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(wbstate::storeRelations({}), 0);
    ASSERT_EQ(uiQueueAnswer("x1DmuVol", c.answer.c_str()), 0);
    const size_t before = shownTexts().size();
    integer mfail = -1;
    EXPECT_EQ(_x3ShowModelsOfVol("x0GeoRep", 0, "x0GeoRep", &mfail), 0) << c.answer;
    EXPECT_EQ(mfail, c.mfail) << c.answer;
    EXPECT_EQ(treeNow(), c.tree) << c.answer;
    EXPECT_EQ(shownFrom(before), c.shown) << c.answer;
  }
}

}  // namespace
