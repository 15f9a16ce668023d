// The vetoes through their stubs: the node checks of CATIA V5 data accept every node, the
// archive names pass, a stored access rule refuses the change of a part or document, and
// template and standard parts get no product relation.
#include <functional>
#include <string>
#include <vector>

#include "exits_fixture.h"
#include "plt/context.h"

namespace {

using exits::arg;
using exits::ExitsTest;

// Calls the veto exits directly and checks their two ways of saying no: a return status for a
// missing argument, and mfail or the ok flag for a refusal by rule. The node checks run from
// tables of lambdas that bring different parameter lists to one signature. The product relation
// tests choose a configuration section by host name, and TearDown takes that choice back so that
// it does not reach a later test. Out parameters start with values that no accepted call may
// leave, which shows that the exit wrote them.
class Validate : public ExitsTest {
 protected:
  Validate() {
    // Three states of the template prefix: no key at all, a key with an empty value, and "TPL".
    // The first two look alike but give opposite results in the product relation test.
    config_ =
        "[host tplUnset]\nVYD_STDPART=YES\n"
        "[host tplEmpty]\nVYD_TEMPLATE_PREFIX=\nVYD_STDPART=YES\n"
        "[host tplTPL]\nVYD_TEMPLATE_PREFIX=TPL\nVYD_STDPART=YES\n";
  }
  void TearDown() override {
    cfgSetHostName(nullptr);
    ExitsTest::TearDown();
  }
};

// The cases vary the operation and pass null for different node arguments, since the answer must
// depend on neither. The lambdas hold node by reference, so it is destroyed only after the last
// call.
TEST_F(Validate, TheSynchronisationChecksAcceptEveryNodeWithoutMessage) {
  NVSET node = nullptr;
  dlow_nvs_set(&node, "OPCODE", "CREATE");
  using Check = std::function<PLTstatus(int*, string*, integer*)>;
  const char* c = "x0WkBnch";
  struct Case {
    const char* name;
    Check check;
  } cases[] = {
      {"part", [&](int* ok, string* m, integer* f) { return _x3ValV5Part(c, 0, c, "CREATE", node, nullptr, ok, m, f); }},
      {"model",
       [&](int* ok, string* m, integer* f) { return _x3ValV5Model(c, 0, c, "UPDATE", node, nullptr, nullptr, ok, m, f); }},
      {"product",
       [&](int* ok, string* m, integer* f) { return _x3ValV5Product(c, 0, c, "DROP", nullptr, node, node, ok, m, f); }},
      {"design table",
       [&](int* ok, string* m, integer* f) { return _x3ValV5DesTbl(c, 0, c, "CREATE", node, node, node, ok, m, f); }},
      {"part instance",
       [&](int* ok, string* m, integer* f) {
         return _x3ValV5PartInst(c, 0, c, "CREATE", node, nullptr, nullptr, nullptr, nullptr, ok, m, f);
       }},
      {"model instance",
       [&](int* ok, string* m, integer* f) {
         return _x3ValV5ModelInst(c, 0, c, "CREATE", node, node, node, node, ok, m, f);
       }},
      {"design-table instance",
       [&](int* ok, string* m, integer* f) {
         return _x3ValV5DesTblInst(c, 0, c, "UPDATE", nullptr, nullptr, nullptr, nullptr, ok, m, f);
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    int ok = -1;
    // An address that is not null and is only compared, so the check below fails if the exit
    // leaves the message alone.
    string msg = reinterpret_cast<string>(1);
    integer mfail = -1;
    ASSERT_EQ(k.check(&ok, &msg, &mfail), 0);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(msg, nullptr);
    EXPECT_EQ(mfail, 0);
  }
  int ok = -1;
  string msg = nullptr;
  integer mfail = -1;
  // A missing operation is an argument error in the return status, unlike a refusal, which would
  // come with status 0.
  EXPECT_EQ(_x3ValV5Part(c, 0, c, nullptr, node, nullptr, &ok, &msg, &mfail), PLT_ERR_ARG) << "no operation";
  dlow_nvs_destroy(&node);
}

// In contrast to the synchronisation checks, which set the message to null, these must not touch
// it. The message is therefore compared by address with the text that was sent.
TEST_F(Validate, TheV5NodeChecksFindEveryNodeValidAndLeaveTheMessageAsSent) {
  NVSET node = nullptr, parent = nullptr;
  dlow_nvs_set(&node, "ID", "N1");
  dlow_nvs_set(&parent, "ID", "P1");
  NVSET withHandle = nullptr;
  dlow_nvs_set(&withHandle, "CATALOG_OBJECTHANDLE", "H1");
  using Check = std::function<PLTstatus(int*, string*, integer*)>;
  const char* c = "x0WkBnch";
  struct Case {
    const char* name;
    Check check;
  } cases[] = {
      {"create", [&](int* ok, string* m, integer* f) { return _x3ValCreateV5Obj(c, 0, c, node, parent, ok, m, f); }},
      {"prepare", [&](int* ok, string* m, integer* f) { return _x3ValPrepareV5Obj(c, 0, c, node, ok, m, f); }},
      {"drop", [&](int* ok, string* m, integer* f) { return _x3ValDropV5ObjInst(c, 0, c, node, nullptr, ok, m, f); }},
      {"attach", [&](int* ok, string* m, integer* f) { return _x3ValAttachV5ObjInst(c, 0, c, node, parent, ok, m, f); }},
      {"update", [&](int* ok, string* m, integer* f) { return _x3ValUpdateV5Obj(c, 0, c, node, ok, m, f); }},
      {"update instance",
       [&](int* ok, string* m, integer* f) { return _x3ValUpdateV5ObjInst(c, 0, c, node, parent, ok, m, f); }},
      {"use without handle", [&](int* ok, string* m, integer* f) { return _x3ValUseV5Obj(c, 0, c, node, parent, ok, m, f); }},
      {"use from a catalog",
       [&](int* ok, string* m, integer* f) { return _x3ValUseV5Obj(c, 0, c, withHandle, nullptr, ok, m, f); }},
  };
  char sent[] = "the sender's";
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    int ok = -1;
    string msg = sent;
    integer mfail = -1;
    ASSERT_EQ(k.check(&ok, &msg, &mfail), 0);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(msg, sent);
    EXPECT_EQ(mfail, 0);
  }
  int ok = -1;
  string msg = nullptr;
  integer mfail = -1;
  EXPECT_EQ(_x3ValCreateV5Obj(c, 0, c, nullptr, parent, &ok, &msg, &mfail), PLT_ERR_ARG) << "no node";

  // This exit has neither ok flag nor message, so mfail alone carries its answer. A null node is
  // an argument error here too.
  ASSERT_EQ(_x3ValArcNames(c, 0, c, "ROOT-1", node, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(_x3ValArcNames(c, 0, c, "ROOT-1", nullptr, &mfail), PLT_ERR_ARG);
  for (NVSET* s : {&node, &parent, &withHandle}) dlow_nvs_destroy(s);
}

TEST_F(Validate, AStoredRuleRefusesTheChangeOfAPartOrADocumentThroughMfail) {
  ObjectPtr part = make("Part"), doc = make("ProdBI");
  integer mfail = -1;
  ASSERT_EQ(_x3ValidateSavePartAtClass(nullptr, 0, part, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_EQ(_x3ValidateUpdateDocAtClass(nullptr, 0, doc, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  // The same calls passed just before, so the refusals below come from these two rules. The second
  // names GenDoc although the document is a ProdBI, so a rule is not limited to the object's own
  // class.
  ASSERT_EQ(pltAddAccessRule("*", "Part", "UpdateItemDP"), 0);
  ASSERT_EQ(pltAddAccessRule("*", "GenDoc", "UpdateItemDP"), 0);
  ASSERT_EQ(_x3ValidateSavePartAtClass(nullptr, 0, part, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  ASSERT_EQ(_x3ValidateUpdateDocAtClass(nullptr, 0, doc, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  // Creating a file for the document still passes while the rule that refuses its update is in
  // force.
  ASSERT_EQ(_x3ValCreateForDocAtClass(nullptr, 0, doc, "/exmap/new.CATPart", &mfail), 0);
  EXPECT_EQ(mfail, 0) << "every file may be created";
}

// Lies outside the fixture because the replacement is a plain function and cannot reach a test's
// members.
int standardAsks = 0;
// Stands in for the standard part check and counts its calls. Slot 0 holds the part, slot 2 takes
// the flag and slot 3 mfail; a part without the mark counts as not standard.
PLTstatus countingStandard(void** a) {
  ++standardAsks;
  string mark = nullptr;
  objGetAttribute(arg<ObjectPtr>(a, 0), "StdPartIndicator", &mark);
  *arg<int*>(a, 2) = mark && std::string(mark) == "+";
  *arg<integer*>(a, 3) = 0;
  return 0;
}

// The template test comes first, and when it refuses, the standard part check is not asked (asked
// is 0). An empty prefix matches any number and even a missing one. "TPL" must stand at the start
// in the same case: "TPL-1" is refused, "tpl-1" and "TP" go on to the check, and "XTPL" is refused
// only for its "+" mark.
TEST_F(Validate, TemplateAndStandardPartsGetNoProductRelation) {
  site_.replace("Partx3IsStandardPart", countingStandard);
  struct Case {
    const char* host;
    const char* number;  // null: no part number
    const char* mark;
    integer mfail;
    int asked;
  } cases[] = {
      {"tplUnset", "TPL-1", "-", 0, 1},  {"tplUnset", "TPL-1", "+", 1001, 1}, {"tplEmpty", "ANY", "-", 1001, 0},
      {"tplEmpty", nullptr, "-", 1001, 0}, {"tplTPL", "TPL-1", "-", 1001, 0},  {"tplTPL", "tpl-1", "-", 0, 1},
      {"tplTPL", "XTPL", "+", 1001, 1},  {"tplTPL", nullptr, "-", 0, 1},     {"tplTPL", "TP", "-", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.host) + " " + (c.number ? c.number : "no number") + " " + c.mark);
    ASSERT_EQ(cfgSetHostName(c.host), 0);
    ObjectPtr part = make("Part", {{"StdPartIndicator", c.mark}});
    if (c.number) objSetAttribute(part, "PartNumber", c.number);
    standardAsks = 0;
    integer mfail = -1;
    ASSERT_EQ(_x3ValidatePrdRelCreateAtClass(nullptr, 0, part, &mfail), 0);
    EXPECT_EQ(mfail, c.mfail);
    EXPECT_EQ(standardAsks, c.asked);
  }
}

// No replacement is installed here, so the configured default check decides. "P" does not begin
// with "TPL", which leaves the "+" mark as the only reason for the refusal.
TEST_F(Validate, TheStandardPartDefaultRefusesThroughTheRealCheck) {
  ASSERT_EQ(cfgSetHostName("tplTPL"), 0);
  integer mfail = -1;
  ASSERT_EQ(_x3ValidatePrdRelCreateAtClass(nullptr, 0, make("Part", {{"PartNumber", "P"}, {"StdPartIndicator", "+"}}),
                                           &mfail),
            0);
  EXPECT_EQ(mfail, 1001);
  ASSERT_EQ(_x3ValidatePrdRelCreateAtClass(nullptr, 0, make("Part", {{"PartNumber", "P"}}), &mfail), 0);
  EXPECT_EQ(mfail, 0);
}

}  // namespace
