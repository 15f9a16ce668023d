// The headless browser: levels shown below a parent are recorded per session with the
// OBIDs of the objects and relations; the display hooks of items default to doing nothing.
#include <gtest/gtest.h>

#include <string>

#include "platform/msg/pltmess.h"
#include "support/plthome.h"

namespace {

class Browser : public plttest::PltHomeTest {
 protected:
  ObjectPtr make(const std::string& obid) {
    ObjectPtr obj = nullptr;
    EXPECT_EQ(objNew("g0GenItm", &obj), 0);
    if (!obid.empty()) objSetAttribute(obj, "OBID", obid.c_str());
    return obj;
  }
};

TEST_F(Browser, ALevelIsRecordedWithItsParentRelationshipAndMembers) {
  ObjectPtr parent = make("TOP");
  SetOfObjects objs = nullptr, rels = nullptr;
  ulyAddObjectToSet(&objs, make("O1"));
  ulyAddObjectToSet(&objs, make(""));
  ulyAddObjectToSet(&rels, make("R1"));
  ulyAddObjectToSet(&rels, make("R2"));
  EXPECT_EQ(uiExpansionCount(), 0);
  ASSERT_EQ(uiExpandObject(objs, rels, parent, "useslowerGI"), 0);
  ASSERT_EQ(uiExpansionCount(), 1);
  PLTuiExpansion e;
  ASSERT_EQ(uiGetExpansion(0, &e), 0);
  EXPECT_STREQ(e.parent, "TOP");
  EXPECT_STREQ(e.relationship, "useslowerGI");
  EXPECT_STREQ(e.objects, "O1\n");
  EXPECT_STREQ(e.relations, "R1\nR2");
  uiFreeExpansion(&e);
  EXPECT_EQ(uiGetExpansion(1, &e), PLT_ERR_NOTFOUND);

  // Another session sees nothing of it.
  ASSERT_EQ(smSetSession("other", "host", "second"), 0);
  EXPECT_EQ(uiExpansionCount(), 0);
  objDisposeAll(objs);
  objDisposeAll(rels);
  objDispose(parent);
}

TEST_F(Browser, SetsOfDifferentSizesOrMissingArgumentsAreRefused) {
  ObjectPtr parent = make("TOP");
  SetOfObjects objs = nullptr, rels = nullptr;
  ulyAddObjectToSet(&objs, make("O1"));
  rels = low_set_create(2);
  EXPECT_EQ(uiExpandObject(objs, rels, parent, "r"), PLT_ERR_ARG);
  EXPECT_EQ(uiExpandObject(objs, nullptr, parent, "r"), PLT_ERR_ARG);
  EXPECT_EQ(uiExpandObject(objs, objs, nullptr, "r"), PLT_ERR_ARG);
  EXPECT_EQ(uiExpandObject(objs, objs, parent, nullptr), PLT_ERR_ARG);
  EXPECT_EQ(uiExpansionCount(), 0);
  objDisposeAll(objs);
  objDisposeAll(rels);
  objDispose(parent);
}

TEST_F(Browser, TheDisplayHooksOfAnItemDefaultToNothing) {
  ObjectPtr item = make("I1");
  integer mfail = -1;
  EXPECT_EQ(_InflateDisplayedIconsAtClass(nullptr, 0, item, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  mfail = -1;
  EXPECT_EQ(_InflateDisplayedPopupsAtClass(nullptr, 0, item, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  objDispose(item);
}

}  // namespace
