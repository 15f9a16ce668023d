// A CATPart file created for update: the part class's own step is passed once and the
// generic model's creation answers, also for a subclass; a subclass that implements the
// part's step receives it in place of the part class.
#include "exits_fixture.h"

namespace {

using exits::arg;

// The subclass's own step as the test home's class implements it: counted, then handed
// on above the subclass, where the part class's step answers.
int subclassPasses = 0;
PLTstatus ownPartStep(void** a) {
  ++subclassPasses;
  return _x3CreateCatPrtForUpdtAtClass("tstOwnPrt", 1, arg<ObjectPtr>(a, 0), arg<PLTconstString>(a, 1),
                                       arg<PLTconstString>(a, 2), arg<NVSET>(a, 3), arg<SetOfStrings>(a, 4),
                                       arg<integer*>(a, 5));
}

PLTstatus subclassRows(char* key, methodPtr_t* entry) {
  static const plttest::TestRow rows[] = {{"tstOwnPrtx3CreateCatPrtForUpdt", ownPartStep}};
  return plttest::lookupIn(rows, key, entry);
}

class PartForUpdt : public exits::ExitsTest {
 protected:
  PartForUpdt() {
    schema_ = "class tstOwnPrt x0CatPrt persistent\nclass tstPlainPrt x0CatPrt persistent\n";
  }
  void SetUp() override {
    exits::ExitsTest::SetUp();
    subclassPasses = 0;
    msgRegisterSiteGetMethodPtr(subclassRows);
  }
  void TearDown() override {
    msgUnregisterSiteGetMethodPtr(subclassRows);
    exits::ExitsTest::TearDown();
  }
};

TEST_F(PartForUpdt, TheGenericCreationAnswersForThePartClassAndItsSubclasses) {
  struct Case {
    const char* cls;
    integer mfail;
    int ownPasses;
  };
  // The user closes the generic creation's dialog: its cancel comes back unchanged.
  const Case cases[] = {{"x0CatPrt", 1176, 0}, {"tstPlainPrt", 1176, 0}, {"tstOwnPrt", 1176, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    subclassPasses = 0;
    ObjectPtr part = make(c.cls, {});
    SetOfStrings stats = low_set_create_str(2);
    integer mfail = -1;
    ASSERT_EQ(_x3CreateFileForUpdtAtClass(nullptr, 0, part, "/map/p.CATPart", "PN-7", nullptr, stats, &mfail), 0);
    EXPECT_EQ(mfail, c.mfail) << "the generic creation's answer, passed back unchanged";
    EXPECT_EQ(subclassPasses, c.ownPasses);
    EXPECT_EQ(text(part, "x0ExMapFileName"), "/map/p.CATPart") << "set by the generic creation";
    EXPECT_EQ(strings(stats), (std::vector<std::string>{"The creation of the CATIA file was cancelled."}));
    EXPECT_EQ(text(part, "OBID"), "<none>");
    low_set_destroy(&stats);
  }
}

TEST_F(PartForUpdt, WithoutModelInformationOrLinesTheGenericCreationStillRuns) {
  ObjectPtr part = make("x0CatPrt", {});
  integer mfail = -1;
  ASSERT_EQ(_x3CreateFileForUpdtAtClass(nullptr, 0, part, "/map/q.CATPart", "PN-8", nullptr, nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 1176);
  EXPECT_EQ(text(part, "x0ExMapFileName"), "/map/q.CATPart");
}

TEST_F(PartForUpdt, MissingRequiredArgumentsAreFatalBeforeAnythingIsSent) {
  ObjectPtr part = make("tstOwnPrt", {});
  integer mfail = -1;
  for (int missing = 1; missing < 4; ++missing) {
    SCOPED_TRACE(missing);
    subclassPasses = 0;
    EXPECT_EQ(_x3CreateFileForUpdtAtClass(nullptr, 0, part, missing == 1 ? nullptr : "f",
                                          missing == 2 ? nullptr : "p", nullptr, nullptr,
                                          missing == 3 ? nullptr : &mfail),
              10);
    EXPECT_EQ(subclassPasses, 0);
  }
}

}  // namespace
