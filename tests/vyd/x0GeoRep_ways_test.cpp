// The hits of a DMU export made visible in the workbench: the export written by the real
// walk over a root part with a sub-assembly used twice, its lines read back, the item of
// the root part placed (and found again by a second search), every way rebuilt below it
// with its models attached once, and the selected model's way built and marked.
#include <algorithm>
#include <string>
#include <vector>

#include "georep_fixture.h"

namespace {

using dmu::Strings;

using georep::Boxes;
using georep::lineOf;

class Ways : public georep::GeoRepTest {};

TEST_F(Ways, EveryWayIsBuiltOnceBelowTheRootItemAndASecondSearchReusesIt) {
  ASSERT_EQ(placeRoot(), 0);
  EXPECT_EQ(text(rootPart_, "OBID"), root_);
  EXPECT_EQ(tree(), (Strings{"root>4711(-)"}));
  EXPECT_EQ(addWays({0, 1, 2}), 3);
  // The sub-assembly used twice gives two items below the root item, each with its leaf.
  Strings t = tree();
  std::sort(t.begin() + 1, t.end());
  EXPECT_EQ(t, (Strings{"root>4711(-)", "4711>S1(r1)", "4711>S1(r2)", "S1>L1(r3)", "S1>L1(r3)"}));
  EXPECT_EQ(low_set_size(gis_), 4);
  EXPECT_EQ(modelsBelow(""), (Strings{"rootx4MarkOff"}));  // attached, not marked

  // The same hits again: the items and representations stand, nothing is added.
  ASSERT_EQ(placeRoot(), 0);
  EXPECT_EQ(addWays({0, 1, 2}), 0);
  EXPECT_EQ(tree().size(), 5u);
  EXPECT_EQ(low_set_size(gis_), 4);
}

TEST_F(Ways, TheSelectedWayIsBuiltAndItsModelMarked) {
  ASSERT_EQ(placeRoot(), 0);
  int line = -1;
  for (int i = 0; i < low_set_size(dmu_); ++i)
    if (std::string(low_set_get_str(dmu_, i)).find(r2_) != std::string::npos) line = i;
  ASSERT_GE(line, 0);
  SetOfObjects prts = nullptr, rels = nullptr;
  int found = 0, searched = 0;
  integer mfail = -1;
  ASSERT_EQ(x7AddWayToModel(dmu_, line, &searched, wb_, ctx_, rootItem_, &found, &prts, &rels, &gis_, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(searched, 1);
  EXPECT_EQ(tree(), (Strings{"root>4711(-)", "4711>S1(r2)", "S1>L1(r3)"}));
  EXPECT_EQ(modelsBelow(r3_), (Strings{"leafx4MarkOn"}));
  EXPECT_EQ(low_set_size(prts), 2);  // S1 under r2, L1 under r3
  EXPECT_EQ(shown(), (Strings{"32Neighbour120"}));
  ulyObjDisposeAll(&prts);
  ulyObjDisposeAll(&rels);
}

TEST_F(Ways, AVanishedRelationPassesItsWayOver) {
  ASSERT_EQ(placeRoot(), 0);
  ASSERT_EQ(dbDeleteObject(r2_.c_str()), 0);
  EXPECT_EQ(addWays({0, 1, 2}), 2);
  Strings t = tree();
  EXPECT_EQ(t, (Strings{"root>4711(-)", "4711>S1(r1)", "S1>L1(r3)"}));
}

TEST_F(Ways, AGoneRootPartIsReported) {
  ASSERT_EQ(dbDeleteObject(root_.c_str()), 0);
  EXPECT_EQ(placeRoot(), 1001);
  EXPECT_EQ(rootItem_, nullptr);
  EXPECT_EQ(shown(), (Strings{"32Neighbour195"}));
}

// The root part above a selected item, from the item's way (topmost relation first).
TEST_F(Ways, TheRootPartIsTheUsingPartOfTheTopmostRelation) {
  ObjectPtr leafPart = nullptr;
  ASSERT_EQ(dbLoadObject(leaf_.c_str(), &leafPart), 0);
  const struct {
    const char* what;
    std::vector<std::string> way;
    std::string root;  // "" for none
  } cases[] = {
      {"no way at all", {}, ""},
      {"directly below the workbench root", {""}, leaf_},
      {"a way of two relations", {r2_, r3_}, root_},
      {"a way below the sub-assembly", {r3_}, sub_},
      {"a relation that is gone", {"4711-no-such-relation"}, ""},
  };
  for (const auto& c : cases) {
    SetOfStrings way = stringSet(c.way);
    ObjectPtr rootPart = reinterpret_cast<ObjectPtr>(1);
    integer mfail = -1;
    EXPECT_EQ(x7GetRootPart(way, leafPart, &rootPart, &mfail), 0) << c.what;
    EXPECT_EQ(mfail, 0) << c.what;
    EXPECT_EQ(rootPart ? text(rootPart, "OBID") : "", c.root) << c.what;
    if (rootPart && c.root == leaf_) {
      EXPECT_NE(rootPart, leafPart) << c.what << ": a copy, not the item's part";
    }
    objDispose(rootPart);
    low_set_destroy(&way);
  }
  objDispose(leafPart);
}


// The root's model (0..1) searched: the leaf below r1 (at x 10..11) lies within a factor
// of 10, the leaf below r2 (x 20..21) does not; with a factor of 1 neither does.
TEST_F(Ways, TheNeighboursOfTheSelectedModelAreAddedAlongTheirWays) {
  ASSERT_EQ(placeRoot(), 0);
  const int rootLine = lineOf(dmu_, rootModel_);
  ASSERT_GE(rootLine, 0);
  Boxes b(dmu_);
  ObjectPtr model = nullptr;
  ASSERT_EQ(dbLoadObject(rootModel_.c_str(), &model), 0);
  const struct {
    double factor;
    int neighbours;
    Strings tree;
  } cases[] = {
      {1.0, 0, {"root>4711(-)"}},
      {10.0, 1, {"root>4711(-)", "4711>S1(r1)", "S1>L1(r3)"}},
  };
  for (const auto& c : cases) {
    int searched = 0, neighbours = 0, found = -1;
    integer mfail = -1;
    EXPECT_EQ(x7ShowNeighbourhood(dmu_, rootLine, c.factor, b.list.data(), &searched, &neighbours, &found, ctx_, wb_,
                                  rootItem_, rootPart_, model, &mfail),
              0);
    EXPECT_EQ(mfail, 0) << c.factor;
    EXPECT_EQ(found, 1) << c.factor;
    EXPECT_EQ(neighbours, c.neighbours) << c.factor;
    EXPECT_EQ(tree(), c.tree) << c.factor;
    EXPECT_EQ(modelsBelow(""), (Strings{"rootx4MarkOn"})) << c.factor;
  }
  EXPECT_EQ(modelsBelow(r3_), (Strings{"leafx4MarkOff"}));
  objDispose(model);
}

TEST_F(Ways, ASelectedModelWithoutBoxIsReportedAfterItsWayIsShown) {
  ASSERT_EQ(placeRoot(), 0);
  const int line = lineOf(dmu_, r2_);
  Boxes b(dmu_);
  b.boxes[line].BB = 0;
  ObjectPtr model = nullptr;
  ASSERT_EQ(dbLoadObject(leafModel_.c_str(), &model), 0);
  int searched = 0, neighbours = 0, found = -1;
  integer mfail = -1;
  EXPECT_EQ(x7ShowNeighbourhood(dmu_, line, 100.0, b.list.data(), &searched, &neighbours, &found, ctx_, wb_,
                                rootItem_, rootPart_, model, &mfail),
            0);
  EXPECT_EQ(mfail, X7_DMU_NO_SEARCHED_BOX);
  EXPECT_EQ(neighbours, 0);
  EXPECT_EQ(tree(), (Strings{"root>4711(-)", "4711>S1(r2)", "S1>L1(r3)"}));
  EXPECT_EQ(shown(), (Strings{"32Neighbour120", "32Neighbour110"}));
  EXPECT_EQ(shownTexts().back().inserts, "MODNAM=leaf.cgr");
  objDispose(model);
}

// Another line without box is passed over with a warning; the others are still searched.
TEST_F(Ways, LinesWithoutBoxAreReportedAndTheSearchGoesOn) {
  ASSERT_EQ(placeRoot(), 0);
  Boxes b(dmu_);
  b.boxes[lineOf(dmu_, r2_)].BB = 0;
  ObjectPtr model = nullptr;
  ASSERT_EQ(dbLoadObject(rootModel_.c_str(), &model), 0);
  int searched = 0, neighbours = 0, found = -1;
  integer mfail = -1;
  EXPECT_EQ(x7ShowNeighbourhood(dmu_, lineOf(dmu_, rootModel_), 100.0, b.list.data(), &searched, &neighbours, &found,
                                ctx_, wb_, rootItem_, rootPart_, model, &mfail),
            0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(neighbours, 1);
  EXPECT_EQ(tree(), (Strings{"root>4711(-)", "4711>S1(r1)", "S1>L1(r3)"}));
  EXPECT_EQ(shown(), (Strings{"32Neighbour120", "32Neighbour100"}));
  objDispose(model);
}

// A line whose way no longer exists: no search is made, and the caller learns it.
TEST_F(Ways, AnInvalidSelectedWayMakesNoSearch) {
  ASSERT_EQ(placeRoot(), 0);
  const int line = lineOf(dmu_, r2_);
  Boxes b(dmu_);
  ASSERT_EQ(dbDeleteObject(r2_.c_str()), 0);
  ObjectPtr model = nullptr;
  ASSERT_EQ(dbLoadObject(leafModel_.c_str(), &model), 0);
  int searched = 0, neighbours = 0, found = -1;
  integer mfail = -1;
  EXPECT_EQ(x7ShowNeighbourhood(dmu_, line, 100.0, b.list.data(), &searched, &neighbours, &found, ctx_, wb_,
                                rootItem_, rootPart_, model, &mfail),
            0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(neighbours, 0);
  EXPECT_EQ(tree(), (Strings{"root>4711(-)"}));
  objDispose(model);
}

}  // namespace
