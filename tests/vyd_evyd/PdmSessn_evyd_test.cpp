// The e-variant save through the session class's stub, on steps of the test's own that
// stand in for the e-variant processing: the structure text's parser, the ticket lines,
// and a failing step, whose committed work stays.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "support/plthome.h"
#include "sysutil/sys_objset.h"
#include "vyd/msg/evydmess.h"
#include "vyd/vydutil/x7pcEVYD.h"

extern "C" PLTstatus _vydPdmSessnx3UpdateForEVYD(void** args);

namespace {

// What the steps saw and how they answer.
struct Steps {
  std::vector<std::string> calls;
  std::map<std::string, std::map<std::string, std::string>> seen;  // the parsed structure
  std::function<PLTstatus(sysObjSet*, integer*)> update = [](sysObjSet*, integer*) { return 0; };
};
Steps& steps() {
  static Steps s;
  return s;
}

void remember(sysObjSet* objs) {
  steps().seen.clear();
  sysHTabGenCursor* cur = nullptr;
  while (sys_objset_cursor_next(objs, &cur)) {
    auto& o = steps().seen[sys_objset_key_cget(cur)];
    sysHTabGenCursor* slot = nullptr;
    while (sys_obj_slot_cursor_next(sys_objset_obj_cget(cur), &slot)) o[sys_obj_slotname_cget(slot)] = sys_obj_slotvalue_cget(slot);
    sys_obj_slot_cursor_rm(&slot);
  }
  sys_objset_cursor_rm(&cur);
}

}  // namespace

extern "C" PLTstatus x7PrcV5UpdFileEVYD(sysObjSet* objs, VYDConstString root, integer* mfail) {
  *mfail = 0;
  steps().calls.push_back(std::string("update ") + root);
  remember(objs);
  return steps().update(objs, mfail);
}
extern "C" PLTstatus x7PrcV5UpdateFileEVYDPost(sysObjSet*, VYDConstString root, integer* mfail) {
  *mfail = 0;
  steps().calls.push_back(std::string("post ") + root);
  return 0;
}
extern "C" PLTstatus x7PrcV5DeletedPartsEVYD(sysObjSet*, sysObj*, MetaPtr meta, integer* mfail) {
  *mfail = 0;
  steps().calls.push_back(meta ? "removals" : "removals without schema");
  return 0;
}

namespace {

const plttest::TestRow kRows[] = {{"PdmSessnx3UpdateForEVYD", _vydPdmSessnx3UpdateForEVYD}};
PLTstatus lookup(char* key, methodPtr_t* entry) { return plttest::lookupIn(kRows, key, entry); }

class EVariant : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    steps() = Steps{};
    openHome();
    registerLookup(lookup);
    loadMethodLibrary("libsfep.so");
    loadMethodLibrary("libsvyd.so");
  }
  struct Answer {
    PLTstatus status = -1;
    integer mfail = -1;
    bool ticket = false;
    std::vector<std::string> lines;
  };
  static Answer send(const std::vector<std::string>& text) {
    SetOfStrings in = low_set_create_str(1);
    for (const auto& l : text) low_set_add_str(in, l.c_str());
    SetOfStrings out = nullptr;
    Answer a;
    a.status = _x3UpdateForEVYD("PdmSessn", 0, "PdmSessn", in, &out, &a.mfail);
    a.ticket = out != nullptr;
    for (int i = 0; i < low_set_size(out); ++i) a.lines.emplace_back(low_set_get_str(out, i));
    low_set_destroy(&in);
    low_set_destroy(&out);
    return a;
  }
};

// The objects the test steps stored.
int storedSteps() {
  SetOfObjects found = nullptr;
  dbQueryAttr("Relation", "Left", 0, "evyd-step", &found);
  const int n = low_set_size(found);
  ulyObjDisposeAll(&found);
  return n;
}

using Structure = std::map<std::string, std::map<std::string, std::string>>;

TEST_F(EVariant, TheStructureTextIsReadByItsLineRules) {
  struct Case {
    const char* what;
    std::vector<std::string> text;
    Structure parsed;
  } cases[] = {
      {"objects and slots, trimmed", {"  @ROOT  ", "{CLASSNAME}  Part  ", "{A} b c"}, {{"ROOT", {{"CLASSNAME", "Part"}, {"A", "b c"}}}}},
      {"blank and comment lines skipped", {"@ROOT", "", "   ", "  # {X} y", "{Y} z"}, {{"ROOT", {{"Y", "z"}}}}},
      {"a name without value sets nothing", {"@ROOT", "{ERRORS}", "{Z} 1"}, {{"ROOT", {{"Z", "1"}}}}},
      {"a lone @ closes the object", {"@ROOT", "{A} 1", "@", "{B} 2", "@N", "{C} 3"}, {{"ROOT", {{"A", "1"}}}, {"N", {{"C", "3"}}}}},
      {"slots before any object are ignored", {"{A} 1", "@ROOT"}, {{"ROOT", {}}}},
      {"a reopened object merges, a later value wins", {"@ROOT", "{A} 1", "@N", "@ROOT", "{A} 2", "{B} 3"},
       {{"ROOT", {{"A", "2"}, {"B", "3"}}}, {"N", {}}}},
      {"no @EOL@ conversion", {"@ROOT", "{A} x@EOL@y"}, {{"ROOT", {{"A", "x@EOL@y"}}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto a = send(c.text);
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.mfail, 0);
    EXPECT_EQ(steps().seen, c.parsed);
  }
}

TEST_F(EVariant, TheStepsRunInOrderAndTheTicketCarriesWhatTheyCollected) {
  steps().update = [](sysObjSet* objs, integer*) {
    sysObj* t = sys_objset_obj_get(objs, "TICKET_EVYD");
    sys_obj_slot_set(t, "WARNINGS", "{one warning}");
    return 0;
  };
  auto a = send({"@ROOT", "@TICKET_EVYD", "{ERRORS} ", "@P1"});
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.mfail, 0);
  EXPECT_EQ(steps().calls, (std::vector<std::string>{"update ROOT", "post ROOT", "removals", "removals", "removals"}));
  ASSERT_TRUE(a.ticket);
  ASSERT_FALSE(a.lines.empty());
  EXPECT_EQ(a.lines[0], "@TICKET_EVYD");
  std::vector<std::string> slots(a.lines.begin() + 1, a.lines.end());
  std::sort(slots.begin(), slots.end());
  EXPECT_EQ(slots, (std::vector<std::string>{"{SUCCESS} 1", "{WARNINGS} {one warning}"}));

  auto bare = send({"@ROOT"});
  EXPECT_EQ(bare.lines, (std::vector<std::string>{"@TICKET_EVYD", "{SUCCESS} 1"})) << "no ticket object in the text";
}

TEST_F(EVariant, AFailingStepAnswersZeroWithOrWithoutAnErrorTextAndItsCommittedWorkStays) {
  struct Case {
    const char* what;
    const char* errors;
    integer failure;
  } cases[] = {{"an error text", "{it failed}", 0}, {"a failure with a text", "{it failed}", 1001}, {"a failure without a text", nullptr, 1001}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    steps().calls.clear();
    steps().update = [&c](sysObjSet* objs, integer* mfail) {
      // A step commits its own work in its own frame before it fails.
      ObjectPtr o = nullptr;
      integer frame = 0, own = 0;
      objNew("Relation", &o);
      objSetAttribute(o, "Left", "evyd-step");
      _BeginDbFrame("Relation", 0, "Relation", &frame, &own);
      dbStoreObject(o);
      _EndDbFrame("Relation", 0, "Relation", frame, &own);
      objDispose(o);
      if (c.errors) sys_obj_slot_set(sys_objset_obj_get(objs, "TICKET_EVYD"), "ERRORS", c.errors);
      *mfail = c.failure;
      return 0;
    };
    const int stored = storedSteps();
    auto a = send({"@ROOT", "@TICKET_EVYD"});
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.mfail, 0);
    EXPECT_EQ(std::count(a.lines.begin(), a.lines.end(), "{SUCCESS} 0"), 1);
    EXPECT_EQ(steps().calls.size(), c.failure ? 1u : 4u) << "a failure skips the later steps";
    EXPECT_EQ(storedSteps(), stored + 1) << "what the step committed stays";
    EXPECT_EQ(dbOpenFrames(), 0);
  }
}

TEST_F(EVariant, AStepsStatusEndsTheSaveWithoutTicket) {
  steps().update = [](sysObjSet*, integer*) { return 30; };
  auto a = send({"@ROOT"});
  EXPECT_EQ(a.mfail, 30) << "the status, as the stub hands it on";
  EXPECT_FALSE(a.ticket);
  EXPECT_EQ(steps().calls.size(), 1u);
}

}  // namespace
