// The end-of-message hook: a library's function runs once when each outermost message
// has returned, after the frames it left open were rolled back, and never after a nested
// send. Objects held for the message are shared by name between its nested methods and
// disposed of after the hooks ran; an object retained by two owners lives until both
// disposed of it.
#include <string>
#include <vector>

#include "support/plthome.h"

namespace {

std::vector<std::string> seen;  // what ran, in order

std::string heldText(const char* name) {
  ObjectPtr o = nullptr;
  string v = nullptr;
  if (msgHeldObject(name, &o) == 0 && o) objGetAttribute(o, "OBID", &v);
  return o ? (v ? v : "") : "<none>";
}

void atEnd() { seen.push_back("end held " + heldText("ctx")); }

PLTstatus inner(void**) {
  seen.push_back("inner at " + std::to_string(msgNesting()) + " sees " + heldText("ctx"));
  ObjectPtr o = nullptr;
  objNew("g0GenItm", &o);
  objSetAttribute(o, "OBID", "second");
  msgHoldObject("ctx", o);  // the first one is disposed of
  return 0;
}

PLTstatus outer(void**) {
  seen.push_back("outer at " + std::to_string(msgNesting()));
  ObjectPtr o = nullptr;
  objNew("g0GenItm", &o);
  objSetAttribute(o, "OBID", "first");
  msgHoldObject("ctx", o);
  PLTstatus mstat = 0;
  msgSend("tstInner", "PltRoot", nullptr, nullptr, 0, nullptr, 0, 0, 0, nullptr, nullptr, 0, &mstat);
  seen.push_back("outer again sees " + heldText("ctx"));
  return 0;
}

const plttest::TestRow kRows[] = {{"PltRoottstOuter", outer}, {"PltRoottstInner", inner}};
PLTstatus lookup(char* k, methodPtr_t* e) { return plttest::lookupIn(kRows, k, e); }

class EndOfMessage : public plttest::PltHomeTest {
 protected:
  void SetUp() override {
    PltHomeTest::SetUp();
    seen.clear();
    registerLookup(lookup);
  }
};

TEST_F(EndOfMessage, TheHookRunsOnceWhenTheOutermostMessageHasReturned) {
  ASSERT_EQ(msgRegisterEndOfMessage(atEnd), 0);
  ASSERT_EQ(msgRegisterEndOfMessage(atEnd), 0) << "a second registration is the same";
  PLTstatus mstat = -1;
  ASSERT_EQ(msgSend("tstOuter", "PltRoot", nullptr, nullptr, 0, nullptr, 0, 0, 0, nullptr, nullptr, 0, &mstat), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"outer at 1", "inner at 2 sees first", "outer again sees second",
                                            "end held second"}));
  EXPECT_EQ(heldText("ctx"), "<none>") << "released when the outermost message returned";
  EXPECT_EQ(msgNesting(), 0);
  ASSERT_EQ(msgSend("tstInner", "PltRoot", nullptr, nullptr, 0, nullptr, 0, 0, 0, nullptr, nullptr, 0, &mstat), 0);
  EXPECT_EQ(seen.back(), "end held second") << "held by the outermost message itself";
  EXPECT_EQ(seen.size(), 6u);
  EXPECT_EQ(heldText("ctx"), "<none>");
  EXPECT_NE(msgRegisterEndOfMessage(nullptr), 0);
}

TEST_F(EndOfMessage, NothingIsHeldOutsideAMessageAndARetainedObjectLivesUntilItsLastOwnerDisposedOfIt) {
  ObjectPtr o = nullptr;
  ASSERT_EQ(objNew("g0GenItm", &o), 0);
  EXPECT_NE(msgHoldObject("ctx", o), 0) << "outside any message";
  ASSERT_EQ(objRetain(o), 0);
  ASSERT_EQ(objDispose(o), 0);
  EXPECT_EQ(objSetAttribute(o, "OBID", "still"), 0) << "one owner is left";
  string v = nullptr;
  objGetAttribute(o, "OBID", &v);
  EXPECT_STREQ(v, "still");
  EXPECT_EQ(objDispose(o), 0);  // the last owner: freed (a sanitizer run sees a leak otherwise)
  EXPECT_NE(objRetain(nullptr), 0);
}

}  // namespace
