// A set attribute grown one member at a time: the first member makes the set, later ones
// go at its end, and the object keeps copies that outlive the caller's handles.
#include <string>
#include <vector>

#include "plt/homestore.h"
#include "plt/obj.h"
#include "plt/set.h"
#include "support/plthome.h"

namespace {

class ObjSetsTest : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    addSchema("class tHold PltRoot dynamic\nattr tHold members objects\nattr tHold name string\n"
              "class tItem PltRoot dynamic\nattr tItem name string\n");
    openHome();
  }
  static ObjectPtr item(const char* name) {
    ObjectPtr o = nullptr;
    objNew("tItem", &o);
    objSetAttribute(o, "name", name);
    return o;
  }
  static std::vector<std::string> names(ObjectPtr holder) {
    SetOfObjects set = nullptr;
    objGetSetOfObjects(holder, "members", &set);
    std::vector<std::string> out;
    for (int i = 0; i < low_set_size(set); ++i) {
      string v = nullptr;
      objGetAttribute(static_cast<ObjectPtr>(low_set_get(set, i)), "name", &v);
      out.push_back(v ? v : "");
    }
    return out;
  }
};

TEST_F(ObjSetsTest, MembersAreCopiedToTheEndOfTheSet) {
  ObjectPtr holder = nullptr;
  ASSERT_EQ(objNew("tHold", &holder), 0);
  for (const char* n : {"a", "b", "c"}) {
    ObjectPtr m = item(n);
    ASSERT_EQ(objAddObjectToSet(holder, "members", m), 0);
    objDispose(m);  // the holder's copy stays
  }
  EXPECT_EQ(names(holder), (std::vector<std::string>{"a", "b", "c"}));
  objDispose(holder);
}

TEST_F(ObjSetsTest, NoMemberNoObjectAndAttributesOfAnotherKindAreRefused) {
  ObjectPtr holder = nullptr, m = item("a");
  ASSERT_EQ(objNew("tHold", &holder), 0);
  EXPECT_NE(objAddObjectToSet(holder, "members", nullptr), 0);
  EXPECT_NE(objAddObjectToSet(nullptr, "members", m), 0);
  EXPECT_NE(objAddObjectToSet(holder, "name", m), 0);
  EXPECT_TRUE(names(holder).empty());
  objDispose(m);
  objDispose(holder);
}

// Sets kept parallel (models and their position relations) hold an empty entry where a
// member has none: the entry stays in place through a copy and through the home store.
TEST_F(ObjSetsTest, AnEmptyEntryKeepsItsPlaceInCopiesAndAtHome) {
  ObjectPtr holder = nullptr;
  ASSERT_EQ(objNew("tHold", &holder), 0);
  SetOfObjects set = low_set_create(3);
  low_set_add(set, item("a"));
  low_set_add(set, nullptr);
  low_set_add(set, item("c"));
  ASSERT_EQ(objSetSetOfObjects(holder, "members", set), 0);
  ulyObjDisposeAll(&set);
  const std::vector<std::string> want{"a", "", "c"};
  EXPECT_EQ(names(holder), want);
  ObjectPtr copy = nullptr;
  ASSERT_EQ(objCopy(holder, &copy), 0);
  EXPECT_EQ(names(copy), want);
  ASSERT_EQ(uiSetMethodObjectAtHome("held", holder), 0);
  ObjectPtr back = nullptr;
  ASSERT_EQ(uiGetMethodObjectFromHome("held", &back), 0);
  EXPECT_EQ(names(back), want);
  SetOfObjects kept = nullptr;
  objGetSetOfObjects(back, "members", &kept);
  EXPECT_EQ(low_set_get(kept, 1), nullptr);
  for (ObjectPtr o : {holder, copy, back}) objDispose(o);
}

}  // namespace
