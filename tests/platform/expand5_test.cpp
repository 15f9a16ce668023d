// ExpandObject5 as the save's relation checks send it: named by the relation class (its
// subclasses count) or by an item class over the relation that declares the relationship,
// both directions, two parallel sets, none for no relation.
#include <string>
#include <vector>

#include "platform/msg/pltmess.h"
#include "support/plthome.h"

namespace {

// These tests store items and relations, send ExpandObject5, and compare the names and classes of
// what comes back. text() and values() turn objects and sets into plain strings for that
// comparison, and the fixture's stored() and relate() build the data. An end must exist before
// relate() is called, because the relation records the OBIDs of its two ends. Expansions read from
// the store, and their result sets are disposed of by the test, while the objects it stored itself
// belong to the fixture.
std::string text(ObjectPtr o, const char* a) {
  string v = nullptr;
  if (o) objGetAttribute(o, a, &v);
  return v ? v : "<none>";
}

std::vector<std::string> values(SetOfObjects set, const char* attr) {
  std::vector<std::string> v;
  // The set's order is kept, so two result sets compared through this function also prove that
  // their members stand in matching places.
  for (int i = 0; i < low_set_size(set); ++i) v.push_back(text(static_cast<ObjectPtr>(low_set_get(set, i)), attr));
  return v;
}

class Expand5 : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    plttest::PltHomeTest::SetUp();
    // Only tstRel declares the relationship. tstRelSub takes it over as a subclass, and tstOther
    // has no part in it. The classes must be known before the home is opened.
    addSchema(
        "class tstItem PdmItem persistent\n"
        "attr tstItem Name string max 40\n"
        "class tstRel Relation persistent\n"
        "class tstRelSub tstRel persistent\n"
        "class tstOther Relation persistent\n"
        "relation tstRel UsesThing UsedByThing\n");
    openHome();
  }
  void TearDown() override {
    // The objects go before the base tear-down closes down the home they were made in.
    for (ObjectPtr o : owned_) objDispose(o);
    plttest::PltHomeTest::TearDown();
  }
  // The object returned stays owned by the fixture, so a test must not dispose of it.
  ObjectPtr stored(const char* cls, std::vector<std::pair<const char*, std::string>> attrs) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew(cls, &o), 0) << cls;
    for (auto& [a, v] : attrs) EXPECT_EQ(objSetAttribute(o, a, v.c_str()), 0) << a;
    EXPECT_EQ(dbStoreObject(o), 0);
    owned_.push_back(o);
    return o;
  }
  void relate(const char* cls, ObjectPtr left, ObjectPtr right) {
    // Left is the end a relation starts from. UsesThing leads from Left to Right and UsedByThing
    // leads back.
    stored(cls, {{"Left", text(left, "OBID")}, {"Right", text(right, "OBID")}});
  }
  std::vector<ObjectPtr> owned_;
};

TEST_F(Expand5, AnswersTheStoredRelationsOfTheRelationClassOrOfTheItemClassOverIt) {
  ObjectPtr a = stored("tstItem", {{"Name", "a"}}), b = stored("tstItem", {{"Name", "b"}}),
            c = stored("tstItem", {{"Name", "c"}}), d = stored("tstItem", {{"Name", "d"}});
  relate("tstRel", a, b);
  relate("tstRelSub", a, c);
  relate("tstOther", a, d);  // another relation class: no hit
  // `receiver` is the class the message is sent to. Sent to tstRel or tstItem it finds both
  // relations of `a`; sent to tstRelSub it finds only the one to `c`. The row from `c` goes
  // backwards, and `b` has no relation starting from it, so that row expects nothing.
  struct Case {
    const char* receiver;
    ObjectPtr from;
    const char* relationship;
    std::vector<std::string> names, classes;
  } cases[] = {
      {"tstRel", a, "UsesThing", {"b", "c"}, {"tstRel", "tstRelSub"}},
      {"tstItem", a, "UsesThing", {"b", "c"}, {"tstRel", "tstRelSub"}},
      {"tstRelSub", a, "UsesThing", {"c"}, {"tstRelSub"}},
      {"tstItem", c, "UsedByThing", {"a"}, {"tstRelSub"}},
      {"tstItem", b, "UsesThing", {}, {}},
  };
  for (const Case& k : cases) {
    // All relations here are one step long, and both values of this argument must give the same
    // result.
    for (integer level : {1, 2}) {
      SetOfObjects objs = nullptr, rels = nullptr;
      integer mfail = -1;
      ASSERT_EQ(_ExpandObject5(k.receiver, 0, k.receiver, k.from, k.relationship, level, nullptr, &objs, &rels, &mfail), 0)
          << k.receiver;
      EXPECT_EQ(mfail, 0);
      EXPECT_EQ(values(objs, "Name"), k.names) << k.receiver << " " << k.relationship;
      EXPECT_EQ(values(rels, "Class"), k.classes) << k.receiver << " " << k.relationship;
      // values() gives an empty list for a null set and for an empty one alike, so the pointers
      // are checked as well.
      if (k.names.empty()) {
        EXPECT_EQ(objs, nullptr);
        EXPECT_EQ(rels, nullptr);
      }
      ulyObjDisposeAll(&objs);
      ulyObjDisposeAll(&rels);
    }
  }
}

TEST_F(Expand5, ARelationshipNoRelationClassDeclaresFails) {
  ObjectPtr a = stored("tstItem", {{"Name", "a"}});
  SetOfObjects objs = nullptr, rels = nullptr;
  integer mfail = -1;
  // The sender sees the refusal as the message's failure.
  const PLTstatus st = _ExpandObject5("tstItem", 0, "tstItem", a, "NoSuchThing", 2, nullptr, &objs, &rels, &mfail);
  // The refusal may arrive as the status or in mfail, and the test accepts either; what it insists
  // on is that both sets stay null.
  EXPECT_TRUE(st != 0 || mfail != 0);
  EXPECT_EQ(objs, nullptr);
  EXPECT_EQ(rels, nullptr);
}

TEST_F(Expand5, ARevisionReachesItsMasterThroughTheItemRevisionClass) {
  // The schema's own relation of a part revision to its part master, as the relation
  // checks of a save expand it.
  ObjectPtr master = stored("PartMstr", {{"PartNumber", "P1"}});
  ObjectPtr rev = stored("Part", {{"PartNumber", "P1"}});
  // The revision is the Left end and its master the Right end. The message below goes to ItemRev
  // although the stored object is a Part, and it names the relationship but not this relation
  // class.
  stored("ItmRvPsm", {{"Left", text(rev, "OBID")}, {"Right", text(master, "OBID")}});
  SetOfObjects objs = nullptr, rels = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_ExpandObject5("ItemRev", 0, "ItemRev", rev, "ItemMstrForStrucBIRev", 2, nullptr, &objs, &rels, &mfail), 0);
  EXPECT_EQ(values(objs, "OBID"), (std::vector<std::string>{text(master, "OBID")}));
  ulyObjDisposeAll(&objs);
  ulyObjDisposeAll(&rels);
}

}  // namespace
