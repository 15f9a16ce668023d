// Relation objects of the workbench tree, sent through their stubs: dynamic relations
// built in memory and kept as copies, persistent ones through the platform's relation
// messages in a frame, the item display relation's own creation and update.
#include <gtest/gtest.h>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "treefix.h"

namespace {

using treetest::arg;
using treetest::store;
using treetest::text;

// Fixture for relation objects. Dynamic relations live in memory or in the context object and need
// no stored ends; persistent ones are tested between parts that stored has put into the database.
class Relations : public treetest::TreeTest {
 protected:
  ObjectPtr stored(const std::string& cls, const std::string& id) {
    ObjectPtr o = item(id, cls);
    EXPECT_EQ(dbStoreObject(o), 0);
    return o;
  }
};

// The relation takes class and OBID of both ends, and Relationship comes from the schema for that
// pair of classes. It also gets two different generated identifiers, WidgetId and OBID.
TEST_F(Relations, ADynamicRelationCarriesBothEndsAndIsCopiedIntoTheLeftObject) {
  ObjectPtr left = item("L1"), right = item("R1", "g0ModRep");
  ObjectPtr rel = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_g3CreateRelationObj("g2GIMoRp", 0, "g2GIMoRp", nullptr, left, right, &rel, "g0ModRepObjSet", &mfail), 0);
  ASSERT_EQ(mfail, 0);
  ASSERT_NE(rel, nullptr);
  owned_.push_back(rel);
  EXPECT_EQ(text(rel, "Class"), "g2GIMoRp");
  EXPECT_EQ(text(rel, "Class1"), "g0GenItm");
  EXPECT_EQ(text(rel, "Class2"), "g0ModRep");
  EXPECT_EQ(text(rel, "Left"), "L1");
  EXPECT_EQ(text(rel, "Right"), "R1");
  EXPECT_EQ(text(rel, "Relationship"), "GIToModRep") << "the schema's default drop for the pair";
  EXPECT_FALSE(text(rel, "WidgetId").empty());
  EXPECT_FALSE(text(rel, "OBID").empty());
  EXPECT_NE(text(rel, "WidgetId"), text(rel, "OBID"));
  EXPECT_LT(text(rel, "WidgetId"), text(rel, "OBID")) << "the widget id is named first";

  // A second relation between the same ends is a new object with its own OBID. It is appended to
  // the left object's set and does not replace the first.
  ObjectPtr second = nullptr;
  ASSERT_EQ(_g3CreateRelationObj("g2GIMoRp", 0, "g2GIMoRp", nullptr, left, right, &second, "g0ModRepObjSet", &mfail), 0);
  owned_.push_back(second);
  SetOfObjects kept = nullptr;
  objGetSetOfObjects(left, "g0ModRepObjSet", &kept);
  EXPECT_EQ(obids(kept), (std::vector<std::string>{text(rel, "OBID"), text(second, "OBID")}));
}

// Creation succeeds in both cases; only the keeping is skipped. The first case names no attribute
// to keep the relation in, the second has a left object of a persistent class.
TEST_F(Relations, ADynamicRelationIsKeptNowhereWithoutAttributeOrWithAPersistentLeftObject) {
  struct Case {
    const char* leftClass;
    const char* attrName;
  } cases[] = {{"g0GenItm", nullptr}, {"tstPItm", "g0ModRepObjSet"}};
  for (const Case& c : cases) {
    ObjectPtr left = item("L", c.leftClass), right = item("R", "g0ModRep");
    ObjectPtr rel = nullptr;
    integer mfail = -1;
    ASSERT_EQ(_g3CreateRelationObj("g2GIMoRp", 0, "g2GIMoRp", nullptr, left, right, &rel, c.attrName, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    ASSERT_NE(rel, nullptr) << c.leftClass;
    owned_.push_back(rel);
    int isNull = 0;
    // The attribute must still be null; a set that was created and left empty would fail here.
    objIsAttributeNull(left, "g0ModRepObjSet", &isNull);
    EXPECT_EQ(isNull, 1) << c.leftClass;
  }
}

TEST_F(Relations, AnAbstractRelationClassCreatesNothingAndLeavesTheOutArgument) {
  ObjectPtr left = item("L"), right = item("R");
  // The out argument starts with a real object to show that the method neither clears nor replaces
  // it. As mfail is 0 too, a caller can tell that nothing was created only by the value it put in
  // beforehand.
  ObjectPtr sentinel = item("keep");
  ObjectPtr rel = sentinel;
  integer mfail = -1;
  ASSERT_EQ(_g3CreateRelationObj("tstAbsRel", 0, "tstAbsRel", nullptr, left, right, &rel, "g0ModRepObjSet", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(rel, sentinel);
}

TEST_F(Relations, APersistentRelationIsCreatedByThePlatformAndStored) {
  ObjectPtr left = stored("Part", "P1"), right = stored("Part", "P2");
  ObjectPtr rel = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_g3CreateRelationObj("tstPRel", 0, "tstPRel", nullptr, left, right, &rel, nullptr, &mfail), 0);
  ASSERT_EQ(mfail, 0);
  ASSERT_NE(rel, nullptr);
  owned_.push_back(rel);
  // Loads the relation by its OBID, so the check covers what was stored and not just the object in
  // memory.
  ObjectPtr back = nullptr;
  ASSERT_EQ(dbLoadObject(text(rel, "OBID").c_str(), &back), 0);
  owned_.push_back(back);
  EXPECT_EQ(text(back, "Left"), "P1");
  EXPECT_EQ(text(back, "Right"), "P2");
}

TEST_F(Relations, ARefusedPersistentRelationIsNotStored) {
  // Makes the platform's validation refuse the relation. Its code 1001 must reach the caller's
  // mfail, with rel left null and no relation stored under P1.
  store().overrides["tstPRelValidateForCreateRel"] = [](void** a) {
    *arg<integer*>(a, 3) = 1001;
    return 0;
  };
  ObjectPtr left = stored("Part", "P1"), right = stored("Part", "P2");
  ObjectPtr rel = nullptr;
  integer mfail = 0;
  ASSERT_EQ(_g3CreateRelationObj("tstPRel", 0, "tstPRel", nullptr, left, right, &rel, nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(rel, nullptr);
  SetOfObjects found = nullptr;
  ASSERT_EQ(dbQueryAttr("tstPRel", "Left", 0, "P1", &found), 0);
  EXPECT_EQ(found, nullptr);
}

// A g2GnItDp holds its child as an object in RightMember, attributes included. Unlike the g2GIMoRp
// above, it ignores the attribute name passed in, so the parent's set stays null, and the context
// object is left to the caller.
TEST_F(Relations, TheDisplayRelationHoldsItsChildAndIsKeptByNoOne) {
  ObjectPtr parent = item("A"), child = item("B");
  objSetAttribute(child, "PartNumber", "P-B");
  ObjectPtr rel = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_g3CreateRelationObj("g2GnItDp", 0, "g2GnItDp", nullptr, parent, child, &rel, "g0ModRepObjSet", &mfail), 0);
  ASSERT_NE(rel, nullptr);
  owned_.push_back(rel);
  ObjectPtr member = nullptr;
  objGetObject(rel, "RightMember", &member);
  ASSERT_NE(member, nullptr);
  EXPECT_EQ(text(member, "PartNumber"), "P-B");
  int isNull = 0;
  objIsAttributeNull(parent, "g0ModRepObjSet", &isNull);
  EXPECT_EQ(isNull, 1);
  EXPECT_TRUE(recorded().empty()) << "not recorded in the context object";
}

// The list holds A>B, A>C and B>C, the first and last with OBID R1. Deleting by R1 takes out A>B
// and stops, so B>C survives. An OBID that is not in the list, such as R9, is no failure.
TEST_F(Relations, DeletingADynamicRelationRemovesOnlyTheFirstCopy) {
  ObjectPtr a = item("A"), b = item("B"), c = item("C");
  link(a, b, "R1");
  link(a, c, "R2");
  link(b, c, "R1");
  // A separate object with the same OBID is enough, as the recorded copy is found by OBID.
  ObjectPtr rel = item("R1", "g2GnItDp");
  integer mfail = -1;
  ASSERT_EQ(_g3DeleteRelationObjectAtClass(nullptr, 0, rel, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(recorded(), (std::vector<std::string>{"A>C", "B>C"}));

  ObjectPtr none = item("R9", "g2GnItDp");
  ASSERT_EQ(_g3DeleteRelationObjectAtClass(nullptr, 0, none, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(recorded().size(), 2u);
}

TEST_F(Relations, DeletingAPersistentRelationTakesItOutOfTheStore) {
  ObjectPtr left = stored("Part", "P1"), right = stored("Part", "P2");
  ObjectPtr rel = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_g3CreateRelationObj("tstPRel", 0, "tstPRel", nullptr, left, right, &rel, nullptr, &mfail), 0);
  owned_.push_back(rel);
  ASSERT_EQ(_g3DeleteRelationObjectAtClass(nullptr, 0, rel, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  // back receives no object here, because the load is expected to answer PLT_ERR_NOTFOUND.
  ObjectPtr back = nullptr;
  EXPECT_EQ(dbLoadObject(text(rel, "OBID").c_str(), &back), PLT_ERR_NOTFOUND);
}

// Both entries have OBID R1, so only entry 0 may receive "H7". The change is made in the ctx
// passed in; the stored context object keeps the old value until the caller stores ctx.
TEST_F(Relations, UpdatingADisplayRelationCopiesItsAttributesOntoTheFirstCopyOnly) {
  ObjectPtr a = item("A"), b = item("B");
  link(a, b, "R1");
  link(a, b, "R1");
  ObjectPtr ctx = context();
  ObjectPtr rel = item("R1", "g2GnItDp");
  objSetAttribute(rel, "harvoOBID", "H7");
  integer mfail = -1;
  ASSERT_EQ(_g3UpdateObjectAtClass(nullptr, 0, rel, ctx, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  SetOfObjects list = nullptr;
  objGetSetOfObjects(ctx, "g2GnItDpList", &list);
  ASSERT_EQ(low_set_size(list), 2);
  EXPECT_EQ(text(static_cast<ObjectPtr>(low_set_get(list, 0)), "harvoOBID"), "H7");
  EXPECT_EQ(text(static_cast<ObjectPtr>(low_set_get(list, 1)), "harvoOBID"), "");
  SetOfObjects stored = nullptr;
  // context() fetches the stored context object again, independent of the changed ctx.
  objGetSetOfObjects(context(), "g2GnItDpList", &stored);
  EXPECT_EQ(text(static_cast<ObjectPtr>(low_set_get(stored, 0)), "harvoOBID"), "")
      << "the caller stores the context object";

  // R5 matches no entry, so its "H8" must not end up in the list.
  ObjectPtr other = item("R5", "g2GnItDp");
  objSetAttribute(other, "harvoOBID", "H8");
  ASSERT_EQ(_g3UpdateObjectAtClass(nullptr, 0, other, ctx, &mfail), 0);
  EXPECT_EQ(text(static_cast<ObjectPtr>(low_set_get(list, 1)), "harvoOBID"), "");
}

// A dynamic relation is updated inside the context object, so a null one leaves nothing to work
// on. The stub still returns 0, and callers must look at mfail. The persistent relation in the
// next test takes a null context object without complaint.
TEST_F(Relations, UpdatingADynamicRelationWithoutContextObjectIsRefused) {
  ObjectPtr rel = item("R1", "g2GnItDp");
  integer mfail = -1;
  EXPECT_EQ(_g3UpdateObjectAtClass(nullptr, 0, rel, nullptr, &mfail), 0);
  EXPECT_EQ(mfail, PLT_ERR_ARG) << "the method's status reaches the sender in mfail";
}

// The first update is stopped before it is written, so the stored harvoOBID stays empty although
// the object in memory already says "changed". Once the override is gone, the same object is sent
// again and its value reaches the store.
TEST_F(Relations, AFailedUpdateOfAPersistentRelationRollsItsFrameBack) {
  ObjectPtr left = stored("Part", "P1"), right = stored("Part", "P2");
  ObjectPtr rel = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_g3CreateRelationObj("tstPDp", 0, "tstPDp", nullptr, left, right, &rel, nullptr, &mfail), 0);
  owned_.push_back(rel);
  store().overrides["tstPDpDoUpdatePre"] = [](void** a) {
    *arg<integer*>(a, 1) = 1177;
    return 0;
  };
  objSetAttribute(rel, "harvoOBID", "changed");
  ASSERT_EQ(_g3UpdateObjectAtClass(nullptr, 0, rel, nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 1177);
  ObjectPtr back = nullptr;
  ASSERT_EQ(dbLoadObject(text(rel, "OBID").c_str(), &back), 0);
  owned_.push_back(back);
  EXPECT_EQ(text(back, "harvoOBID"), "");

  store().overrides.clear();
  ASSERT_EQ(_g3UpdateObjectAtClass(nullptr, 0, rel, nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  // back is about to be reused, so its object is disposed and its entry taken out of owned_ first;
  // otherwise the fixture would dispose the same object a second time.
  objDispose(back);
  owned_.pop_back();
  ASSERT_EQ(dbLoadObject(text(rel, "OBID").c_str(), &back), 0);
  owned_.push_back(back);
  EXPECT_EQ(text(back, "harvoOBID"), "changed");
}

}  // namespace
