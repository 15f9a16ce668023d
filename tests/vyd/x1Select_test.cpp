// The selection of one object by its description, through the dialog driver: the first
// entry the user marks is the choice, an unmarked list gives none, and descriptions that
// cannot name one object each end the message before any dialog.
#include <string>
#include <vector>

#include "exits_fixture.h"
#include "plt/uiasked.h"

namespace {

class Selection : public exits::ExitsTest {
 protected:
  void SetUp() override {
    exits::ExitsTest::SetUp();
    // The objects are matched to the descriptions A, B and C by position. Lower-case names show
    // that the object comes back, not its description.
    for (const char* n : {"a", "b", "c"}) ulyCopyObjectToSet(&objs_, make("x0CatCgr", {{"DisplayedName", n}}));
  }
  void TearDown() override {
    ulyObjDisposeAll(&objs_);
    exits::ExitsTest::TearDown();
  }
  std::string select(const std::vector<std::string>& descriptions, integer* mfail) {
    SetOfStrings d = stringSet(descriptions);
    // Starts as an invalid pointer, so the call must store null itself whenever nothing is chosen.
    // A chosen object belongs to the caller and is disposed here, after its name is read, while
    // objs_ stays usable for the next call.
    ObjectPtr chosen = reinterpret_cast<ObjectPtr>(1);
    EXPECT_EQ(_x3UserSelectItem("x1Select", 0, "x1Select", "Pick a script", objs_, d, &chosen, mfail), 0);
    low_set_destroy(&d);
    const std::string name = chosen ? text(chosen, "DisplayedName") : "<null>";
    objDispose(chosen);
    return name;
  }
  SetOfObjects objs_ = nullptr;
};

TEST_F(Selection, TheFirstMarkedEntryIsChosen) {
  const struct {
    const char* answer;
    const char* chosen;
  } cases[] = {
      {"OKButton\nx0SelectionList=B=+yes\nx0SelectionList=C=+", "b"},
      {"OKButton\nx0SelectionList=C=+", "c"},
      {"OKButton\nx0SelectionList=A=x", "<null>"},
      {"OKButton", "<null>"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(uiQueueAnswer("x1Select", c.answer), 0);
    integer mfail = -1;
    EXPECT_EQ(select({"A", "B", "C"}, &mfail), c.chosen) << c.answer;
    EXPECT_EQ(mfail, 0) << c.answer;
  }
  string asked = nullptr;
  ASSERT_EQ(uiDialogsAsked(&asked), 0);
  EXPECT_NE(std::string(asked).find("x1Select\n"), std::string::npos);
  nlsStrFree(asked);
}

TEST_F(Selection, DescriptionsThatNameNoSingleObjectAreRefused) {
  // One set repeats A, the other has two descriptions for three objects.
  for (const std::vector<std::string>& d : {std::vector<std::string>{"A", "B", "A"}, std::vector<std::string>{"A", "B"}}) {
    ASSERT_EQ(uiQueueAnswer("x1Select", "OKButton\nx0SelectionList=A=+"), 0);
    integer mfail = -1;
    EXPECT_EQ(select(d, &mfail), "<null>");
    EXPECT_EQ(mfail, 1001);
    string left = nullptr;
    // The queued answer must still be there, and taking it also empties the queue for the next
    // round.
    EXPECT_EQ(uiTakeAnswer("x1Select", &left), 0) << "no dialog was shown";
    nlsStrFree(left);
  }
}

TEST_F(Selection, AClosedDialogChoosesNothing) {
  integer mfail = -1;
  // No answer is queued, so the dialog closes; 1176 tells this from a confirmed list without
  // marks, which gives 0.
  EXPECT_EQ(select({"A", "B", "C"}, &mfail), "<null>");
  EXPECT_EQ(mfail, 1176);
}

}  // namespace
