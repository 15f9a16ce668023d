// A dialog shown for reading only: InteractWithDialog records the dialog's class and the
// fields that hold a value, in the schema's order, and asks nothing (an answer queued for
// the dialog's class stays queued); several dialogs are kept in the order shown.
#include <string>

#include "platform/msg/pltmess.h"
#include "support/plthome.h"

namespace {

class DialogShown : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    addSchema(
        "class tInfoD PltRoot dynamic\n"
        "attr tInfoD Zeta string max 20\n"
        "attr tInfoD Alpha string max 20\n"
        "attr tInfoD Count integer\n"
        "attr tInfoD Unset string max 20\n"
        "attr tInfoD Kids objects\n");
    openHome();
  }
  static std::string shown() {
    string t = nullptr;
    EXPECT_EQ(uiDialogsShown(&t), 0);
    std::string out = t ? t : "<null>";
    nlsStrFree(t);
    return out;
  }
  static PLTstatus show(ObjectPtr dialog, integer* mfail) {
    SetOfStrings strs = nullptr;
    SetOfObjects objs = nullptr;
    return _InteractWithDialogAtClass(nullptr, 0, dialog, nullptr, nullptr, &strs, &objs, mfail);
  }
};

TEST_F(DialogShown, TheFieldsWithAValueAreRecordedByNameAndNothingIsAsked) {
  ObjectPtr d = nullptr;
  ASSERT_EQ(objNew("tInfoD", &d), 0);
  objSetAttribute(d, "Alpha", "a 1");
  objSetAttribute(d, "Zeta", "       1.5 kbyte");
  objSetAttribute(d, "Count", "3");
  ASSERT_EQ(uiQueueAnswer("tInfoD", "OKButton"), 0);
  integer mfail = -1;
  ASSERT_EQ(show(d, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(shown(), "tInfoD\nAlpha=a 1\nCount=3\nZeta=       1.5 kbyte\n\n");
  string answer = nullptr;
  EXPECT_EQ(uiTakeAnswer("tInfoD", &answer), 0) << "the queued answer was not taken";
  nlsStrFree(answer);

  objSetAttribute(d, "Alpha", nullptr);
  ASSERT_EQ(show(d, &mfail), 0);
  EXPECT_EQ(shown(), "tInfoD\nAlpha=a 1\nCount=3\nZeta=       1.5 kbyte\n\ntInfoD\nCount=3\nZeta=       1.5 kbyte\n\n");
  objDispose(d);
}

TEST_F(DialogShown, NoDialogShownIsAnEmptyRecordAndNoDialogObjectIsRefused) {
  EXPECT_EQ(shown(), "");
  integer mfail = -1;
  EXPECT_NE(show(nullptr, &mfail), 0);
  EXPECT_EQ(shown(), "");
}

}  // namespace
