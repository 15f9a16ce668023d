// The workbench item query as the user runs it: the dialog opened from the CATIA item
// class, the user's answer queued, its date ranges checked and the stored tree marked by
// exact values, wildcard patterns and date ranges.
#include <algorithm>
#include <string>
#include <vector>

#include "exits_fixture.h"
#include "support/uievents.h"
#include "wbstate_fixture.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"

namespace {

using exits::ExitsTest;
using Texts = std::vector<std::string>;


class ItemQuery : public ExitsTest {
 protected:
  void SetUp() override {
    ExitsTest::SetUp();
    loadMethodLibrary("libsfep.so");
  }
  struct Item {
    const char *obid, *number, *revision, *nomen, *created, *updated;
  };
  ObjectPtr item(const Item& d) {
    ObjectPtr it = make("x0CTItem", {{"OBID", d.obid}, {"x0MarkInWorkbench", "x4MarkOn"}});
    const std::pair<const char*, const char*> values[] = {{"PartNumber", d.number},
                                                          {"Revision", d.revision},
                                                          {"Nomenclature", d.nomen},
                                                          {"x0CreationDate", d.created},
                                                          {"x0LastUpdate", d.updated}};
    for (const auto& [a, v] : values)
      if (v) objSetAttribute(it, a, v);
    return it;
  }
  ObjectPtr edge(const char* obid, ObjectPtr child) {
    ObjectPtr r = make("x2CTItDp", {{"OBID", obid}, {"Left", "ROOT"}});
    if (child) objSetObject(r, "RightMember", child);
    return r;
  }
  // The tree: an edge without item, then four items, all marked before the query.
  void storeTree() {
    ASSERT_EQ(wbstate::storeRelations({
                  edge("E0", nullptr),
                  edge("E1", item({"I1", "4711", "A", "BRACKET", "2026-03-01 08:00", "2026-05-10"})),
                  edge("E2", item({"I2", "4711-2", "B", "BRACKET", "2026-03-15", "2026-06-01"})),
                  edge("E3", item({"I3", "4712", "A", "COVER", "2026-04-30 23:59", nullptr})),
                  edge("E4", item({"I4", "9000", "A", nullptr, nullptr, "2026-01-01"})),
              }),
              0);
  }
  // Opens the query from the item class with these answers queued.
  integer query(std::vector<std::string> answers, const char* cls = "x0CTItem") {
    for (const std::string& a : answers) EXPECT_EQ(uiQueueAnswer("x1CTIQWB", a.c_str()), 0);
    integer mfail = -1;
    EXPECT_EQ(_x3QueryWkBnchCTItem("x0CTItem", 0, cls, &mfail), 0);
    return mfail;
  }
  // The OBIDs of the marked items of the stored tree, in relation order.
  static Texts marked() {
    Texts out;
    wbstate::Shown tree;
    for (int i = 0; i < 5; ++i)
      if (ObjectPtr m = tree.member(i); m && text(m, "x0MarkInWorkbench") == "x4MarkOn") out.push_back(text(m, "OBID"));
    return out;
  }
  // The items whose redraw showed them marked, in tree order.
  static Texts drawnMarked() {
    Texts out;
    for (const char* obid : {"I1", "I2", "I3", "I4"}) {
      string name = nullptr, icons = nullptr, mark = nullptr;
      uiBrowserDrawn(obid, &name, &icons, &mark);
      if (mark && std::string(mark) == "x4MarkOn") out.push_back(obid);
      nlsStrFree(name);
      nlsStrFree(icons);
      nlsStrFree(mark);
    }
    return out;
  }
  // The inserts of every count text shown, in order.
  Texts counts() const {
    Texts out;
    for (const auto& t : shownTexts())
      if (t.id == "23x0CTIQWB003") out.push_back(t.inserts + " kind " + std::to_string(t.kind));
    return out;
  }
  Texts ids() const {
    Texts out;
    for (const auto& t : shownTexts()) out.push_back(t.id.empty() ? "fatal " + t.argument() : t.id);
    return out;
  }
};

TEST_F(ItemQuery, ExactlyTheItemsThatMeetEveryCriterionAreMarked) {
  struct Case {
    const char* answer;
    Texts marked;
  } cases[] = {
      {"", {"I1", "I2", "I3", "I4"}},
      {"Revision=A", {"I1", "I3", "I4"}},
      {"PartNumber=4711", {"I1"}},
      {"PartNumber=4711*", {"I1", "I2"}},
      {"PartNumber=47[0-1]?", {"I1", "I3"}},
      {"PartNumber=4711-?\nRevision=B", {"I2"}},
      {"Nomenclature=*", {"I1", "I2", "I3", "I4"}},
      {"Nomenclature=?*", {"I1", "I2", "I3"}},
      {"Nomenclature=bracket", {}},
      {"CreationDateFrom=2026-03-15", {"I2", "I3"}},
      {"CreationDateTo=2026-04-30", {"I1", "I2", "I3"}},
      {"CreationDateFrom=2026-03-02\nCreationDateTo=2026-04-30", {"I2", "I3"}},
      {"LastUpdateFrom=2026-05-10\nLastUpdateTo=2026-05-10", {"I1"}},
      {"LastUpdateTo=2026-05-31", {"I1", "I4"}},
      {"Revision=A\nPartNumber=47*\nCreationDateTo=2026-03-31", {"I1"}},
  };
  for (const Case& c : cases) {
    storeTree();
    const int redraws = uiBrowserRedraws("I4");
    EXPECT_EQ(query({std::string("OKButton\n") + c.answer}), 0) << c.answer;
    EXPECT_EQ(marked(), c.marked) << c.answer;
    EXPECT_EQ(drawnMarked(), c.marked) << c.answer;
    EXPECT_EQ(counts().back(), "NR=" + std::to_string(c.marked.size()) + " kind 6") << c.answer;
    EXPECT_EQ(uiBrowserRedraws("I4") - redraws, 1);
    EXPECT_EQ(plttest::windowEvents().back(), "activate");
  }
  wbstate::Shown tree;
  EXPECT_EQ(tree.member(0), nullptr) << "the edge without item stays as it was";
}

TEST_F(ItemQuery, AnyClassNameOpensTheItemQuery) {
  storeTree();
  EXPECT_EQ(query({"OKButton\nRevision=B"}, "x0WkBnch"), 0);
  EXPECT_EQ(marked(), (Texts{"I2"}));
}

TEST_F(ItemQuery, AReversedRangeIsRefusedUntilTheUserCorrectsIt) {
  struct Case {
    std::vector<std::string> answers;
    integer mfail;
    Texts texts;  // shown, in order
    Texts marked;
  } cases[] = {
      {{"OKButton\nCreationDateFrom=2026-04-01\nCreationDateTo=2026-03-31"}, 1176, {"23x0CTIQWB001"},
       {"I1", "I2", "I3", "I4"}},
      {{"OKButton\nLastUpdateFrom=2026-06-02\nLastUpdateTo=2026-06-01\nCreationDateFrom=2027-01-01\n"
        "CreationDateTo=2026-01-01"},
       1176,
       {"23x0CTIQWB001", "23x0CTIQWB002"},
       {"I1", "I2", "I3", "I4"}},
      {{"OKButton\nLastUpdateFrom=2026-06-02\nLastUpdateTo=2026-06-01", "OKButton\nLastUpdateFrom=2026-06-01"},
       0,
       {"23x0CTIQWB002", "23x0CTIQWB003"},
       {"I2"}},
  };
  for (const Case& c : cases) {
    storeTree();
    const size_t before = ids().size();
    EXPECT_EQ(query(c.answers), c.mfail);
    const Texts all = ids();
    EXPECT_EQ(Texts(all.begin() + static_cast<long>(before), all.end()), c.texts);
    EXPECT_EQ(marked(), c.marked);
  }
}

TEST_F(ItemQuery, AnEmptyWorkbenchCountsNothingAndStoresNothing) {
  ASSERT_EQ(wbstate::storeRelations({}), 0);
  EXPECT_EQ(query({"OKButton\nRevision=A"}), 0);
  EXPECT_EQ(counts(), (Texts{"NR=0 kind 6"}));
}

// An item whose class lacks a criterion's attribute cannot be read: the run ends there,
// the marks made before it are not stored and no count is shown.
TEST_F(ItemQuery, AFailedReadEndsTheRunWithoutStoringOrCounting) {
  ASSERT_EQ(wbstate::storeRelations({edge("E1", item({"I1", "4711", "A", "BRACKET", nullptr, nullptr})),
                                     edge("E2", make("OscItem", {{"OBID", "O1"}, {"PartNumber", "4711"}}))}),
            0);
  ASSERT_EQ(uiQueueAnswer("x1CTIQWB", "OKButton\nPartNumber=4711\nx0CheckOutOwner=*"), 0);
  integer mfail = -1;
  EXPECT_EQ(_x3QueryWkBnchCTItem("x0CTItem", 0, "x0CTItem", &mfail), 0);
  EXPECT_NE(mfail, 0);
  EXPECT_TRUE(counts().empty());
  EXPECT_EQ(uiBrowserRedraws("I1"), 0);
  wbstate::Shown tree;
  EXPECT_EQ(text(tree.member(0), "x0MarkInWorkbench"), "x4MarkOn");
  const Texts shown = ids();
  EXPECT_NE(std::find(shown.begin(), shown.end(), "fatal x1CTIQWB:ProcessDialog"), shown.end());
  EXPECT_NE(plttest::windowEvents().back(), "activate");
}

// The model query dialog over a new model representation as its template: the confirmed
// answer reaches the dialog's own processing, the template is not created.
TEST_F(ItemQuery, TheModelQueryHandsItsAnswerToItsOwnProcessing) {
  ObjectPtr tmpl = make("x0CV4Rep");
  ObjectPtr dialog = nullptr;
  SetOfStrings strs = nullptr;
  SetOfObjects objs = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_ConstructDialog("x1ModQWB", 0, "x1ModQWB", "x0CV4Rep", tmpl, &strs, &objs, &dialog, &mfail), 0);
  ASSERT_EQ(uiQueueAnswer("x1ModQWB", "OKButton\nCreationDateFrom=2026-01-01\nOwnerDirNameList=vault*"), 0);
  ASSERT_EQ(_InteractWithUserAtClass(nullptr, 0, dialog, "x0CV4Rep", tmpl, &strs, &objs, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(shownTexts().back().id, "23x0ModQWB004") << "the model query's own processing ran";
  EXPECT_EQ(text(tmpl, "OBID"), "<none>");
  objDispose(dialog);
}

}  // namespace
