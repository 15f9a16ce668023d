// The process-element structure relation through the stubs and the platform's relation
// creation: generated instance names unique under one parent, given names refused when
// used, too long ones reported, and the names and quantities read back.
#include <gtest/gtest.h>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "treefix.h"

namespace {

using treetest::arg;
using treetest::store;
using treetest::text;

// Fixture for the g2PEStrc tests. part stores the ends, named occupies an instance name under a
// parent, and created sends the real creation message and returns the name it led to.
class ProcessStructure : public treetest::TreeTest {
 protected:
  // The message about a name that is too long must carry this prompt in place of the attribute's
  // name.
  std::string extraSchema() const override { return "prompt g0InstanceName \"Instance name\"\n"; }
  // The child's PartNumber is the stem of generated names: "P100" leads to "P100.1".
  ObjectPtr part(const std::string& id, const std::string& number) {
    ObjectPtr p = item(id, "Part");
    objSetAttribute(p, "PartNumber", number.c_str());
    EXPECT_EQ(dbStoreObject(p), 0);
    return p;
  }
  // A stored relation parent -> child with the instance name given (none: generated).
  ObjectPtr named(ObjectPtr parent, ObjectPtr child, const char* name) {
    ObjectPtr rel = nullptr;
    objNew("g2PEStrc", &rel);
    objSetAttribute(rel, "Left", obid(parent).c_str());
    objSetAttribute(rel, "Right", obid(child).c_str());
    objSetAttribute(rel, "g0InstanceName", name);
    // Stored directly and not through _CreateRelation2, so a test can set up taken names in any
    // order.
    EXPECT_EQ(dbStoreObject(rel), 0);
    owned_.push_back(rel);
    return rel;
  }
  // Creates the relation, loads it again by its OBID and returns the name found in the store, so a
  // name that was set only in memory does not pass.
  std::string created(ObjectPtr parent, ObjectPtr child) {
    ObjectPtr rel = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_CreateRelation2("g2PEStrc", 0, "g2PEStrc", nullptr, parent, child, &rel, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    if (!rel) return "";
    owned_.push_back(rel);
    ObjectPtr back = nullptr;
    EXPECT_EQ(dbLoadObject(obid(rel).c_str(), &back), 0);
    owned_.push_back(back);
    EXPECT_EQ(text(back, "g0InstanceName"), text(rel, "g0InstanceName")) << "stored by the post-create step";
    return text(back, "g0InstanceName");
  }
};

// The index is the lowest one free under the same parent. Under B, .1 is created and .3 is stored
// by hand, so the next two names are .2 and, past the taken .3, .4.
TEST_F(ProcessStructure, GeneratedNamesCountUpUnderOneParentOnly) {
  ObjectPtr a = part("A", "ASM"), b = part("B", "OTHER"), c = part("C", "P100");
  EXPECT_EQ(created(a, c), "P100.1");
  EXPECT_EQ(created(a, c), "P100.2");
  EXPECT_EQ(created(b, c), "P100.1") << "names under another parent do not count";
  named(b, c, "P100.3");
  EXPECT_EQ(created(b, c), "P100.2");
  EXPECT_EQ(created(b, c), "P100.4");
}

// With only .2 taken the search starts at 1 and finds it free; after that 1 and 2 are taken and
// the next name is .3.
TEST_F(ProcessStructure, AFreeIndexBelowTakenOnesIsUsedFirst) {
  ObjectPtr a = part("A", "ASM"), c = part("C", "P100");
  named(a, c, "P100.2");
  EXPECT_EQ(created(a, c), "P100.1");
  EXPECT_EQ(created(a, c), "P100.3");
}

// "wheel" is taken under A only, so it is refused there with 1001 and the old name stays, while B
// accepts it. An empty name is accepted and stored as empty.
TEST_F(ProcessStructure, AGivenNameIsRefusedWhereTheParentUsesItAlready) {
  ObjectPtr a = part("A", "ASM"), b = part("B", "OTHER"), c = part("C", "P100");
  named(a, c, "wheel");
  struct Case {
    ObjectPtr parent;
    const char* name;
    integer mfail;
    const char* after;
  } cases[] = {{a, "wheel", 1001, "old"}, {b, "wheel", 0, "wheel"}, {a, "", 0, ""}, {a, "axle", 0, "axle"}};
  for (const Case& k : cases) {
    // The relation is not in the store; its Left tells the method under which parent to look for
    // the name.
    ObjectPtr rel = item("NEW", "g2PEStrc");
    objSetAttribute(rel, "Left", obid(k.parent).c_str());
    objSetAttribute(rel, "g0InstanceName", "old");
    integer mfail = -1;
    ASSERT_EQ(_g3SetInstanceNameAtClass(nullptr, 0, rel, k.name, &mfail), 0);
    EXPECT_EQ(mfail, k.mfail) << k.name;
    EXPECT_EQ(text(rel, "g0InstanceName"), k.after) << k.name;
  }
}

// The schema allows g0InstanceName 40 characters; the user is told the attribute's prompt.
TEST_F(ProcessStructure, ANameLongerThanTheSchemaAllowsIsReportedWithTheAttributesPrompt) {
  // The accepted length must come first. Shown texts add up over the session, so after the case
  // with 41 characters the count of 0 expected for 40 could no longer hold.
  struct Case {
    size_t length;
    bool tooLong;
  } cases[] = {{40, false}, {41, true}};  // texts are recorded for the session
  for (const Case& k : cases) {
    SCOPED_TRACE(k.length);
    ObjectPtr rel = item("NEW", "g2PEStrc");
    objSetAttribute(rel, "g0InstanceName", "old");
    integer mfail = -1;
    const std::string name(k.length, 'x');
    ASSERT_EQ(_g3SetInstanceNameAtClass(nullptr, 0, rel, name.c_str(), &mfail), 0);
    EXPECT_EQ(mfail, k.tooLong ? 1001 : 0);
    EXPECT_EQ(text(rel, "g0InstanceName"), k.tooLong ? "old" : name);
    auto texts = shownTexts();
    ASSERT_EQ(texts.size(), k.tooLong ? 1u : 0u);
    if (k.tooLong) {
      EXPECT_EQ(texts[0].id, "91g2AsmPos010");
      EXPECT_EQ(texts[0].inserts, "ATTR=Instance name");
    }
  }
}

// Attributes that are not set come back as null with status 0. Values come back as the caller's
// own strings, to be released with nlsStrFree.
TEST_F(ProcessStructure, NameAndQuantityAreReadBackAsCopies) {
  ObjectPtr rel = item("R", "g2PEStrc");
  string name = nullptr, quantity = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_g3GetInstanceNameAtClass(nullptr, 0, rel, &name, &mfail), 0);
  ASSERT_EQ(_g3GetQuantityAtClass(nullptr, 0, rel, &quantity, &mfail), 0);
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(quantity, nullptr);
  objSetAttribute(rel, "g0InstanceName", "P.1");
  objSetAttribute(rel, "Quantity", "3");
  ASSERT_EQ(_g3GetInstanceNameAtClass(nullptr, 0, rel, &name, &mfail), 0);
  ASSERT_EQ(_g3GetQuantityAtClass(nullptr, 0, rel, &quantity, &mfail), 0);
  EXPECT_STREQ(name, "P.1");
  EXPECT_STREQ(quantity, "3");
  nlsStrFree(name);
  nlsStrFree(quantity);
}

TEST_F(ProcessStructure, AFailedUpdateAfterCreationLeavesNoRelation) {
  // Fails the update that follows the creation and stores the generated name. The creation has to
  // be undone with it: mfail passes on 1234, rel stays null and the query by parent finds nothing.
  store().overrides["g2PEStrcDoUpdatePre"] = [](void** a) {
    *arg<integer*>(a, 1) = 1234;
    return 0;
  };
  ObjectPtr a = part("A", "ASM"), c = part("C", "P100");
  ObjectPtr rel = nullptr;
  integer mfail = 0;
  ASSERT_EQ(_CreateRelation2("g2PEStrc", 0, "g2PEStrc", nullptr, a, c, &rel, &mfail), 0);
  EXPECT_EQ(mfail, 1234);
  EXPECT_EQ(rel, nullptr);
  SetOfObjects found = nullptr;
  ASSERT_EQ(dbQueryAttr("g2PEStrc", "Left", 0, "A", &found), 0);
  EXPECT_EQ(found, nullptr) << "the creation is undone with its post-create step";
}

}  // namespace
