// The set utilities of the generic layer: expansion with the reference relations shown
// apart (read back from the browser record), the filter of OSC items, appending to a
// structure attribute, and reversing object and string sets.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "fep/feputil/g7Funcs.h"
#include "support/plthome.h"

namespace {

// Checks functions that rearrange sets of objects in place, mostly pairs of sets in which an
// object and its relation share an index. Each test builds its sets from objects with short OBIDs,
// calls one g7 function and compares the order as text from obids(). For the expansion, browser()
// also reads back what was shown. No messages are served here, so the session is opened with the
// schema alone.
const char kSchema[] = R"(
class x2CTRfDp PltRoot dynamic
class TstRefSub x2CTRfDp dynamic
class TstRel PltRoot dynamic
class TstNode PltRoot dynamic
class TstOscSub OscItem dynamic
class TstStrc PltRoot dynamic
attr TstStrc tstChildren objects
attr TstNode tstName string
)";

class G7Sets : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    addSchema(kSchema);
    openHome();
  }
  // The caller owns the result until it is added to a set that is disposed of as a whole.
  static ObjectPtr make(const char* cls, const std::string& obid) {
    ObjectPtr obj = nullptr;
    EXPECT_EQ(objNew(cls, &obj), 0);
    objSetAttribute(obj, "OBID", obid.c_str());
    return obj;
  }
  // Null elements appear as "null" and keep their place, so a pair of sets can be compared index
  // by index.
  static std::string obids(SetOfObjects set) {
    std::string out;
    for (int i = 0; i < low_set_size(set); ++i) {
      string v = nullptr;
      ObjectPtr o = static_cast<ObjectPtr>(low_set_get(set, i));
      if (o) objGetAttribute(o, "OBID", &v);
      out += std::string(i ? " " : "") + (o ? (v ? v : "") : "null");
    }
    return out;
  }
  // One expansion as shown in the browser; objects and relations are texts with one line per
  // element.
  struct Level {
    std::string parent, relationship, objects, relations;
    bool operator==(const Level&) const = default;
    // Found by the test library through the argument type, so a mismatch prints readable levels
    // and not raw bytes.
    friend void PrintTo(const Level& l, std::ostream* os) {
      *os << "{" << l.parent << ", " << l.relationship << ", [" << l.objects << "], [" << l.relations << "]}";
    }
  };
  static std::vector<Level> browser() {
    std::vector<Level> out;
    for (int i = 0; i < uiExpansionCount(); ++i) {
      PLTuiExpansion e;
      EXPECT_EQ(uiGetExpansion(i, &e), 0);
      // The texts are copied into the Level before the record is freed.
      out.push_back({e.parent, e.relationship, e.objects, e.relations});
      uiFreeExpansion(&e);
    }
    return out;
  }
};

// Objects O<i> reached through relations of the given classes (null: no relation).
struct Pairs {
  SetOfObjects objs = nullptr, rels = nullptr;
  // Both sets get an element for each class, even a null relation; otherwise the indexes would
  // drift apart.
  explicit Pairs(std::vector<const char*> classes) {
    objs = low_set_create(2);
    rels = low_set_create(2);
    for (size_t i = 0; i < classes.size(); ++i) {
      std::string n = std::to_string(i + 1);
      ObjectPtr o = nullptr;
      objNew("TstNode", &o);
      objSetAttribute(o, "OBID", ("O" + n).c_str());
      low_set_add(objs, o);
      ObjectPtr r = nullptr;
      if (classes[i]) {
        objNew(classes[i], &r);
        objSetAttribute(r, "OBID", ("R" + n).c_str());
      }
      low_set_add(rels, r);
    }
  }
  // Disposes of whatever the sets hold at the end, so the tested function may reorder elements but
  // must leave each one in exactly one place.
  ~Pairs() {
    objDisposeAll(objs);
    objDisposeAll(rels);
  }
};

// R2 and R4 are references, R4 through its subclass. Taking them out from the end gives O4, O2,
// the order shown, while the sets end with O2, O4. The null relation counts as an ordinary one and
// leaves an empty last line in "R1\nR3\n".
TEST_F(G7Sets, ReferenceRelationsAreShownApartAndMovedBehindTheOthers) {
  ObjectPtr parent = make("TstNode", "TOP");
  Pairs p({"TstRel", "x2CTRfDp", "TstRel", "TstRefSub", nullptr});
  integer mfail = -1;
  EXPECT_EQ(g7UiExpandObject(p.objs, p.rels, parent, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(obids(p.objs), "O1 O3 O5 O2 O4");
  EXPECT_EQ(obids(p.rels), "R1 R3 null R2 R4");
  EXPECT_EQ(browser(), (std::vector<Level>{{"TOP", "useslowerGI", "O1\nO3\nO5", "R1\nR3\n"},
                                           {"TOP", "usesRef", "O4\nO2", "R4\nR2"}}))
      << "the reference level shows the pairs in the order in which they were taken out";
  objDispose(parent);
}

// With nothing ordinary left, no empty "useslowerGI" level is shown, and the sets keep their
// order.
TEST_F(G7Sets, OnlyReferenceRelationsAreShownWithTheReferenceRelationshipOnly) {
  ObjectPtr parent = make("TstNode", "TOP");
  Pairs p({"TstRefSub", "x2CTRfDp"});
  integer mfail = -1;
  EXPECT_EQ(g7UiExpandObject(p.objs, p.rels, parent, &mfail), 0);
  EXPECT_EQ(obids(p.objs), "O1 O2");
  EXPECT_EQ(browser(), (std::vector<Level>{{"TOP", "usesRef", "O2\nO1", "R2\nR1"}}));
  objDispose(parent);
}

TEST_F(G7Sets, ExpandDoesNothingWithoutTheObjectOrWithSetsOfDifferentSizes) {
  ObjectPtr parent = make("TstNode", "TOP");
  Pairs p({"TstRel", "x2CTRfDp"});
  // The removed relation belongs to no set any more, so it is disposed of here. That leaves two
  // objects against one relation.
  objDispose(static_cast<ObjectPtr>(low_set_remove(p.rels, 1)));
  integer mfail = -1;
  EXPECT_EQ(g7UiExpandObject(p.objs, p.rels, parent, &mfail), 0);
  EXPECT_EQ(g7UiExpandObject(p.objs, nullptr, parent, &mfail), 0);
  // The same set is passed twice so that the sizes agree and the null parent is the only reason to
  // stop.
  EXPECT_EQ(g7UiExpandObject(p.objs, p.objs, nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(obids(p.objs), "O1 O2");
  EXPECT_TRUE(browser().empty());
  objDispose(parent);
}

// In the first row indexes 1 and 3 go, the second because its class derives from OscItem. Their
// relations R2 and R4 go with them. A null item is not an OSC item, so it stays together with R5.
TEST_F(G7Sets, FilterRemovesOscItemsWithTheirRelations) {
  struct Case {
    std::vector<const char*> items;  // classes, null for a null element
    const char* itemsAfter;
    const char* relsAfter;
  } cases[] = {
      {{"TstNode", "OscItem", "TstNode", "TstOscSub", nullptr}, "I1 I3 null", "R1 R3 R5"},
      {{"TstNode", "g0GenItm"}, "I1 I2", "R1 R2"},
      {{"OscItem"}, "", ""},
      {{}, "", ""},
  };
  for (const Case& c : cases) {
    SetOfObjects items = low_set_create(2), rels = low_set_create(2);
    for (size_t i = 0; i < c.items.size(); ++i) {
      std::string n = std::to_string(i + 1);
      low_set_add(items, c.items[i] ? make(c.items[i], "I" + n) : nullptr);
      low_set_add(rels, make("TstRel", "R" + n));
    }
    SCOPED_TRACE(obids(items));
    integer mfail = -1;
    EXPECT_EQ(g7FilterOSCItemsAndRels(&items, &rels, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(obids(items), c.itemsAfter);
    EXPECT_EQ(obids(rels), c.relsAfter);
    objDisposeAll(items);
    objDisposeAll(rels);
  }
}

// The first call finds no set on the attribute and creates one; the second appends to it.
TEST_F(G7Sets, CopyObjToStructureAppendsCopiesToTheAttributesSet) {
  ObjectPtr strc = make("TstStrc", "S");
  ObjectPtr a = make("TstNode", "A"), b = make("TstNode", "B");
  EXPECT_EQ(g7CopyObjToStructure(a, strc, "tstChildren"), 0);
  SetOfObjects held = nullptr;
  ASSERT_EQ(objGetSetOfObjects(strc, "tstChildren", &held), 0);
  EXPECT_EQ(obids(held), "A");
  EXPECT_NE(low_set_get(held, 0), a) << "a copy is stored";
  EXPECT_EQ(g7CopyObjToStructure(b, strc, "tstChildren"), 0);
  SetOfObjects again = nullptr;
  ASSERT_EQ(objGetSetOfObjects(strc, "tstChildren", &again), 0);
  // A pointer to the set obtained earlier therefore stays usable after an append.
  EXPECT_EQ(again, held) << "the attribute's own set grows in place";
  EXPECT_EQ(obids(again), "A B");
  EXPECT_EQ(g7CopyObjToStructure(a, strc, "noSuchAttribute"), PLT_ERR_NOTFOUND);
  EXPECT_EQ(g7CopyObjToStructure(nullptr, strc, "tstChildren"), PLT_ERR_ARG);
  // Neither the unknown attribute nor the null object has changed the set.
  EXPECT_EQ(obids(again), "A B");
  objDispose(a);
  objDispose(b);
  // The set and the copies belong to the structure, so only the two originals are disposed of
  // separately.
  objDispose(strc);
}

// The elements are compared by pointer: A, B, C becomes C, B, A with the same objects, so
// disposing of the set once releases each of them once.
TEST_F(G7Sets, ReverseObjSetMovesTheObjectsAndTurnsNullIntoEmpty) {
  SetOfObjects set = low_set_create(2);
  ObjectPtr objs[] = {make("TstNode", "A"), make("TstNode", "B"), make("TstNode", "C")};
  for (ObjectPtr o : objs) low_set_add(set, o);
  integer mfail = -1;
  EXPECT_EQ(g7ReverseObjSet(&set, &mfail), 0);
  EXPECT_EQ(mfail, -1) << "mfail is not touched";
  ASSERT_EQ(low_set_size(set), 3);
  EXPECT_EQ(low_set_get(set, 0), objs[2]);
  EXPECT_EQ(low_set_get(set, 2), objs[0]);
  objDisposeAll(set);

  // A null set comes back as a new empty one, which the caller then has to destroy.
  SetOfObjects none = nullptr;
  EXPECT_EQ(g7ReverseObjSet(&none, &mfail), 0);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(low_set_size(none), 0);
  low_set_destroy(&none);
}

// Differs from the object version in two ways: mfail is set to 0, and a null set stays null, so
// there is nothing to destroy afterwards.
TEST_F(G7Sets, ReverseStrSetReversesAndLeavesNullNull) {
  SetOfStrings set = low_set_create_str(2);
  for (const char* s : {"x", "y", "z"}) low_set_add_str(set, s);
  integer mfail = -1;
  EXPECT_EQ(g7ReverseStrSet(&set, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_EQ(low_set_size(set), 3);
  EXPECT_STREQ(low_set_get_str(set, 0), "z");
  EXPECT_STREQ(low_set_get_str(set, 2), "x");
  low_set_destroy(&set);

  SetOfStrings none = nullptr;
  EXPECT_EQ(g7ReverseStrSet(&none, &mfail), 0);
  EXPECT_EQ(none, nullptr);
}

}  // namespace
