// The choice of a DMU file among those offered: the value set gives exactly the names of
// x0FileList, and the dialog takes only one of them (a refused choice keeps it open for
// the next answer); the driver records what the bound field offered.
#include <string>
#include <vector>

#include "exits_fixture.h"

namespace {

class DmuFileChoice : public exits::ExitsTest {
 protected:
  // An empty name list is put on the dialog as a null set, so the test with {} covers a dialog
  // that has no list at all. The local set is destroyed here in either case, before the dialog is
  // used.
  ObjectPtr dialog(const std::vector<std::string>& names) {
    ObjectPtr d = make("x1DmuPrt", {});
    SetOfStrings list = stringSet(names);
    EXPECT_EQ(objSetList(d, "x0FileList", names.empty() ? nullptr : list), 0);
    low_set_destroy(&list);
    return d;
  }
  // Gives the whole record of offered values so far, which grows with each dialog asked. A test
  // therefore takes it once before its dialog and compares only what was added after that length.
  static std::string offered() {
    string text = nullptr;
    uiValuesOffered(&text);
    const std::string out = text ? text : "";
    nlsStrFree(text);
    return out;
  }
};

TEST_F(DmuFileChoice, TheValueSetOffersTheListedNamesOnly) {
  const struct {
    std::vector<std::string> names;
    bool set;
  } cases[] = {{{"4711_B", "4711_C"}, true}, {{}, false}};
  for (const auto& c : cases) {
    // The 7 stands for a value the call must leave alone; it is checked again below.
    int sort = 7;
    string id = nullptr;
    NVSET inserts = nullptr;
    // A pointer that is neither null nor valid proves that the call writes the result itself: for
    // the empty list it has to store null, or the check and the destroy below would work on
    // address 1.
    SetOfStrings values = reinterpret_cast<SetOfStrings>(1);
    integer mfail = -1;
    ASSERT_EQ(_x3GetDmuPartNumberVSAtClass(nullptr, 0, dialog(c.names), "x3GetDmuPartNumberVS", "x0DmuPartNumber",
                                           nullptr, nullptr, nullptr, nullptr, &sort, &id, &inserts, &values, &mfail),
              0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(sort, 7);
    EXPECT_EQ(values != nullptr, c.set);
    if (values) {
      EXPECT_EQ(strings(values), c.names);
    }
    low_set_destroy(&values);
  }
}

TEST_F(DmuFileChoice, OnlyAListedNameIsTaken) {
  ObjectPtr d = dialog({"4711_B", "4711_C"});
  // The first answer differs from a listed name only in case and is refused, the second confirms
  // without naming a file and is refused too, and the third is taken. That makes two messages but
  // three showings of the dialog, hence the offered line three times below.
  for (const char* a : {"OKButton\nx0DmuPartNumber=4711_c", "OKButton", "OKButton\nx0DmuPartNumber=4711_C"})
    ASSERT_EQ(uiQueueAnswer("x1DmuPrt", a), 0);
  const std::string before = offered();
  SetOfStrings extraStr = nullptr;
  SetOfObjects extraObj = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_InteractWithUserAtClass(nullptr, 0, d, nullptr, nullptr, &extraStr, &extraObj, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(text(d, "x0DmuPartNumber"), "4711_C");
  ASSERT_EQ(shownTexts().size(), 2u);
  for (const auto& t : shownTexts()) {
    EXPECT_EQ(t.id, "970x1DmuPrt001");
    EXPECT_EQ(t.kind, 1);
  }
  const std::string line = "x1DmuPrt x0DmuPartNumber: 4711_B|4711_C\n";
  EXPECT_EQ(offered().substr(before.size()), line + line + line);
}

TEST_F(DmuFileChoice, WithoutNamesEveryChoiceIsRefused) {
  // With no list there is nothing to match, so even a name that other tests list is refused. Only
  // one answer is queued, so the reopened dialog finds none and closes.
  ObjectPtr d = dialog({});
  ASSERT_EQ(uiQueueAnswer("x1DmuPrt", "OKButton\nx0DmuPartNumber=4711_B"), 0);
  SetOfStrings extraStr = nullptr;
  SetOfObjects extraObj = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_InteractWithUserAtClass(nullptr, 0, d, nullptr, nullptr, &extraStr, &extraObj, &mfail), 0);
  EXPECT_EQ(mfail, 1176);  // refused, then closed
  ASSERT_EQ(shownTexts().size(), 1u);
  EXPECT_EQ(shownTexts()[0].id, "970x1DmuPrt001");
}

}  // namespace
