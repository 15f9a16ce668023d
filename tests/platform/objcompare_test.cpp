// Comparing two objects by the texts of their attributes: every text attribute either
// holds, or only the ones named; objects and sets held take no part.
#include <string>
#include <vector>

#include "plt/plt.h"
#include "support/plthome.h"

namespace {

// Compares pairs of objects through ulyCompareAttrVals, which gives 1 for equal and 0 otherwise.
// The class has two text attributes, which count, and one that holds an object, which does not.
// The fixture notes each object in made_ as it is created and releases them all in TearDown, so
// the tests dispose of none themselves.
const char* kSchema =
    "class tCmp PltRoot dynamic\n"
    "attr tCmp name string max 8\n"
    "attr tCmp size string max 8\n"
    "attr tCmp other object\n";

class CompareAttrVals : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    addSchema(kSchema);
    openHome();
  }
  void TearDown() override {
    for (ObjectPtr o : made_) objDispose(o);
    PltHomeTest::TearDown();
  }
  // A null argument leaves its attribute unset, which the cases use to set an unset text against
  // an empty one.
  ObjectPtr make(const char* name, const char* size) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew("tCmp", &o), 0);
    if (name) objSetAttribute(o, "name", name);
    if (size) objSetAttribute(o, "size", size);
    made_.push_back(o);
    return o;
  }
  std::vector<ObjectPtr> made_;
};

TEST_F(CompareAttrVals, TextsDecideAndAListNarrowsTheComparison) {
  struct Case {
    const char *nameA, *sizeA, *nameB, *sizeB;
    std::vector<std::string> only;  // empty: every attribute
    int equal;
  } cases[] = {
      {"a", "1", "a", "1", {}, 1},
      {"a", "1", "a", "2", {}, 0},
      {"a", nullptr, "a", "", {}, 1},  // unset is the empty text
      {"a", nullptr, "a", "2", {}, 0},
      {"a", "1", "a", "2", {"name"}, 1},
      {"a", "1", "b", "1", {"name"}, 0},
  };
  for (const Case& k : cases) {
    ObjectPtr a = make(k.nameA, k.sizeA), b = make(k.nameB, k.sizeB);
    // Stays null when the case names no attributes; a null list compares every text.
    SetOfStrings only = nullptr;
    if (!k.only.empty()) {
      only = low_set_create_str(2);
      for (const std::string& n : k.only) low_set_add_str(only, n.c_str());
    }
    EXPECT_EQ(ulyCompareAttrVals(a, b, only), k.equal) << k.nameA << "/" << k.nameB;
    EXPECT_EQ(ulyCompareAttrVals(b, a, only), k.equal) << "either way round";
    low_set_destroy(&only);
  }
}

TEST_F(CompareAttrVals, HeldObjectsTakeNoPartAndNoObjectIsNeverEqual) {
  ObjectPtr a = make("a", "1"), b = make("a", "1");
  // Only a gets an inner object, while b has none, and the two must still be equal.
  ASSERT_EQ(objSetObject(a, "other", make("x", nullptr)), 0);
  EXPECT_EQ(ulyCompareAttrVals(a, b, nullptr), 1);
  EXPECT_EQ(ulyCompareAttrVals(a, nullptr, nullptr), 0);
  EXPECT_EQ(ulyCompareAttrVals(nullptr, nullptr, nullptr), 0);
}

}  // namespace
