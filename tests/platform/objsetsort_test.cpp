// Object sets sorted in place by the caller's comparison (equal members keep their order,
// the members stay the caller's), and the translation of a stored text for display.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plt/plt.h"
#include "support/plthome.h"

namespace {

class ObjSetSort : public plttest::PltHomeTest {
 protected:
  // The base set-up leaves the home unopened, so that SetUp can add the tSort schema first and
  // open the home after it.
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    addSchema("class tSort PltRoot\nattr tSort Name string\n");
    openHome();
  }
};

class MetaTranslation : public plttest::PltHomeTest {};

// An unset Name compares as an empty text, because strcmp must not be given null.
int byName(ObjectPtr a, ObjectPtr b) {
  string x = nullptr, y = nullptr;
  objGetAttribute(a, "Name", &x);
  objGetAttribute(b, "Name", &y);
  return std::strcmp(x ? x : "", y ? y : "");
}

TEST_F(ObjSetSort, MembersFollowTheComparisonAndEqualOnesKeepTheirOrder) {
  std::vector<ObjectPtr> objs;
  // Created with 1 and then given five members, so the set also has to take more than it was
  // created for.
  SetOfObjects set = low_set_create(1);
  for (const char* name : {"b", "a", "b", "c", "a"}) {
    ObjectPtr o = nullptr;
    ASSERT_EQ(objNew("tSort", &o), 0);
    objSetAttribute(o, "Name", name);
    objs.push_back(o);
    low_set_add(set, o);
  }
  ASSERT_EQ(low_set_gsort(set, byName), 0);
  // Names by index are b0 a1 b2 c3 a4; sorted they give a1 a4 b0 b2 c3, and comparing pointers
  // tells equal names apart.
  const std::vector<ObjectPtr> want = {objs[1], objs[4], objs[0], objs[2], objs[3]};
  ASSERT_EQ(low_set_size(set), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(low_set_get(set, i), want[static_cast<size_t>(i)]) << i;
  // A missing comparison is an error, 10, while a missing set counts as nothing to sort, 0.
  EXPECT_EQ(low_set_gsort(set, nullptr), 10);
  EXPECT_EQ(low_set_gsort(nullptr, byName), 0);
  low_set_destroy(&set);
  for (ObjectPtr o : objs) objDispose(o);  // still the caller's
}

TEST_F(MetaTranslation, AStoredTextTranslatesToItself) {
  MetaPtr meta = nullptr;
  ASSERT_EQ(oiMetaGetDefaultMeta(&meta), 0);
  string t = nullptr;
  ASSERT_EQ(metaGetTranslation(meta, "+", &t), 0);
  EXPECT_STREQ(t, "+");
  nlsStrFree(t);
  // Starts as a non-null marker, so the null expected below must have been written by the call.
  t = reinterpret_cast<string>(1);
  ASSERT_EQ(metaGetTranslation(meta, nullptr, &t), 0);
  EXPECT_EQ(t, nullptr);
  EXPECT_EQ(metaGetTranslation(nullptr, "+", &t), 10);
}

}  // namespace
