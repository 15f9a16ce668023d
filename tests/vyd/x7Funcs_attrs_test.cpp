// The copy of the attribute values two objects of different classes have in common: only
// ordinary attributes both classes have, with a value, never "Class"; what a missing
// object gives.
#include <gtest/gtest.h>

#include "plt/plt.h"
#include "support/plthome.h"
#include "vyd/vydutil/x7Funcs.h"

namespace {

// Two classes with the same attributes except the last one, so a single copy shows what is shared,
// what is skipped and what the target keeps.
class CopyAttrs : public plttest::PltHomeTest {
 protected:
  // The home must not be opened by the base class, because the two classes have to be in the
  // schema first; SetUp opens it after adding them.
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    std::string schema;
    // The fourth letter of the class name, F or T, decides whether the last attribute is called
    // OnlyFrom or OnlyTo.
    for (const char* cls : {"tstFrom", "tstTo"})
      schema += std::string("class ") + cls + " PltRoot dynamic\nattr " + cls + " Shared string max 16\nattr " + cls +
                " Number integer\nattr " + cls + " Blank string max 16\nattr " + cls + " Names list\nattr " + cls +
                " Pairs nvs\nattr " + cls + " Only" + (cls[3] == 'F' ? "From" : "To") + " string max 16\n";
    addSchema(schema);
    openHome();
    ASSERT_EQ(objNew("tstFrom", &from_), 0);
    ASSERT_EQ(objNew("tstTo", &to_), 0);
  }
  void TearDown() override {
    objDispose(from_);
    objDispose(to_);
    PltHomeTest::TearDown();
  }
  static std::string text(ObjectPtr o, const char* a) {
    string v = nullptr;
    objGetAttribute(o, a, &v);
    return v ? v : "<none>";
  }
  ObjectPtr from_ = nullptr, to_ = nullptr;
};

TEST_F(CopyAttrs, OnlyOrdinaryAttributesBothClassesHaveWithAValue) {
  objSetAttribute(from_, "Shared", "s");
  objSetAttribute(from_, "Number", "7");
  objSetAttribute(from_, "Blank", "");
  objSetAttribute(from_, "OnlyFrom", "f");
  objListAdd(from_, "Names", "n1");
  objNameValueSet(from_, "Pairs", "k", "v");
  // The target's own value is set beforehand, so that an empty source value written over it would
  // show.
  objSetAttribute(to_, "Blank", "kept");
  objSetAttribute(to_, "OnlyTo", "t");
  integer mfail = -1;
  ASSERT_EQ(x7CopyAllPossibleAttrs(&from_, &to_, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  // Class is an attribute of both objects too; copying it would turn the target into a tstFrom by
  // name.
  EXPECT_EQ(text(to_, "Class"), "tstTo");
  EXPECT_EQ(text(to_, "Shared"), "s");
  EXPECT_EQ(text(to_, "Number"), "7");
  EXPECT_EQ(text(to_, "Blank"), "kept") << "an empty value leaves the target's own";
  EXPECT_EQ(text(to_, "OnlyTo"), "t");
  EXPECT_EQ(text(to_, "OnlyFrom"), "<none>");
  SetOfStrings names = nullptr;
  objListGetList(to_, "Names", &names);
  EXPECT_EQ(low_set_size(names), 0) << "a list is no ordinary attribute";
  low_set_destroy(&names);
  string pair = nullptr;
  objNameValueGet(to_, "Pairs", "k", &pair);
  EXPECT_EQ(pair, nullptr) << "nor a name-value set";
}

// An object can be missing in two ways, as a null address or as the address of a null object, on
// either side. Each gives status 0 with mfail 1001.
TEST_F(CopyAttrs, AMissingObjectCopiesNothing) {
  ObjectPtr none = nullptr;
  objSetAttribute(from_, "Shared", "s");
  struct Case {
    ObjectPtr* source;
    ObjectPtr* target;
  } cases[] = {{nullptr, &to_}, {&none, &to_}, {&from_, nullptr}, {&from_, &none}};
  for (const Case& c : cases) {
    integer mfail = -1;
    EXPECT_EQ(x7CopyAllPossibleAttrs(c.source, c.target, &mfail), 0);
    EXPECT_EQ(mfail, 1001);
  }
  // Checked after all four calls: the target has received nothing.
  EXPECT_EQ(text(to_, "Shared"), "<none>");
}

}  // namespace
