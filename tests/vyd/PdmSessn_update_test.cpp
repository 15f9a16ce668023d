// The workbench following CATIA's instance changes on a stored structure that it shows, the
// comparison's emptied workbench and the e-variant save without the e-variant processing,
// through the session class's stubs.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "sessn_fixture.h"
#include "support/plthome.h"
#include "vyd/msg/evydmess.h"
#include "wbstate_fixture.h"

namespace {

using sessntest::Objects;
using sessntest::SessnTest;

// The session is opened here but no workbench is launched: one test must send its first request
// without any, so each test calls launch() itself when it needs one.
class Update : public SessnTest {
 protected:
  void SetUp() override {
    SessnTest::SetUp();
    open();
  }
  // The assembly dropped on the workbench by an update of its own, expanded over all its
  // levels as the user's preference asks.
  void dropped(const wbstate::Revision& part) {
    setPref("x0Prefs", {{"x1DropAndExpMulLevel", "+"}});
    // TOP_LEVEL lists keys of this same file in braces: "{t1}" leads to the entry "t1", whose
    // class and OBID name the part to drop.
    writeFile("ux", "/x/top.vyd",
              {{"ROOT", {{"TOP_LEVEL", "{t1}"}}}, {"t1", {{"CLASSNAME", "Part"}, {"OBID", part.obid}}}});
    auto r = send(_x3UpdateWBFromFile, {"/x/top.vyd"});
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.mfail, 0);
  }
  // The display relations the browser drew again since they were shown.
  static int redrawn() {
    wbstate::Shown shown;
    SetOfObjects rels = nullptr;
    objGetSetOfObjects(shown.ctx, "g2GnItDpList", &rels);
    int n = 0;
    for (int i = 0; i < low_set_size(rels); ++i) {
      string obid = nullptr;
      objGetAttribute(static_cast<ObjectPtr>(low_set_get(rels, i)), "OBID", &obid);
      // The counts of all shown relations are added up, so a result of 0 means that none of them
      // was drawn again.
      n += uiBrowserRedraws(obid);
    }
    return n;
  }
  // Handed both to the calls that create revisions and models and to those that list them, so
  // expectations can be written as "P>B" or "gone.model" instead of OBIDs.
  wbstate::Names names_;
};

// Adds only the entry point in ROOT. The links between operations are the NEXT_OP values the
// caller puts into each one, which lets a test build a loop.
Objects chain(std::map<std::string, std::map<std::string, std::string>> ops, const char* first) {
  Objects o = ops;
  o["ROOT"]["NEXT_OP"] = first;
  return o;
}

TEST_F(Update, TheChainOfInstanceChangesRunsOnceInOrderAndTheWindowComesBack) {
  launch();
  ASSERT_EQ(wbstate::showModels(), 0);
  const wbstate::Revision p = wbstate::revision("P", names_), b = wbstate::revision("B", names_);
  const wbstate::Revision c = wbstate::revision("C", names_);
  wbstate::uses(p, b);
  const std::string doc = wbstate::document(p);
  // The first value is the OBID of the model, which op2 names below; the second is that of its
  // attachment to the document, which is what gets deleted from the store.
  const auto [gone, goneAttach] = wbstate::model("gone.model", doc, names_);
  dropped(p);
  ASSERT_EQ(wbstate::structure(names_), (std::vector<std::string>{"ROOT>P", "P>B"}));
  ASSERT_EQ(wbstate::modelsBelow(p.obid, names_), std::vector<std::string>{"gone.model"});
  // What CATIA changed in the store: C placed in P, the model replaced by another.
  const std::string pc = wbstate::uses(p, c);
  ASSERT_EQ(dbDeleteObject(goneAttach.c_str()), 0);
  const auto [placed, placedAttach] = wbstate::model("placed.model", doc, names_);
  // The path is op1 (C placed), op2 (the former model removed), op3 (a rename), op4 (no
  // PARENT_OBID), op5 (the new model placed), then op1 again. Reaching op5 shows that the two
  // operations passed over do not end the chain.
  writeFile("ux", "/x/xfile.vyd",
            chain({{"op1", {{"OPERATION", "INSTANTIATE_IN_MP"}, {"PARENT_OBID", p.obid}, {"OBID", c.obid},
                            {"REL_OBID", pc}, {"MATRIX_INDEX", "3"}, {"NEXT_OP", "op2"}}},
                   {"op2", {{"OPERATION", "REMOVE_IN_MP"}, {"PARENT_OBID", p.obid}, {"OBID", gone},
                            {"CHILD_CLASSNAME", "x0CT4Fle"}, {"PARENT_DB_NAME", "db1"}, {"NEXT_OP", "op3"}}},
                   {"op3", {{"OPERATION", "RENAME"}, {"PARENT_OBID", p.obid}, {"OBID", b.obid}, {"NEXT_OP", "op4"}}},
                   {"op4", {{"OPERATION", "INSTANTIATE_IN_MP"}, {"OBID", c.obid}, {"NEXT_OP", "op5"}}},
                   {"op5", {{"OPERATION", "INSTANTIATE_IN_MP"}, {"PARENT_OBID", p.obid}, {"OBID", placed},
                            {"REL_OBID", placedAttach}, {"CHILD_CLASSNAME", "x0CT4Fle"}, {"NEXT_OP", "op1"}}}},
                  "op1"));
  // Another window is made current first; otherwise the last check could not tell a restored
  // window from one that was never left.
  const std::string other = otherWindow();
  auto r = send(_x3UpdateWBFromFile, {"/x/xfile.vyd"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_TRUE(r.outputNull);
  EXPECT_EQ(wbstate::structure(names_), (std::vector<std::string>{"ROOT>P", "P>B", "P>C"}))
      << "a rename and an operation without parent passed over";
  EXPECT_EQ(wbstate::modelsBelow(p.obid, names_), std::vector<std::string>{"placed.model"});
  EXPECT_EQ(redrawn(), 0) << "the loop back to op1 ended: the new instance is not refreshed again";
  EXPECT_EQ(shownIds().back(), "88PdmSessn001");
  EXPECT_EQ(currentWindow(), other);
}

TEST_F(Update, QuietEndsChangeNothingAndAnswerNoFailure) {
  // Sent before launch(), so "P" and "C" need not be stored objects.
  writeFile("ux", "/x/xfile.vyd", chain({{"op1", {{"OPERATION", "INSTANTIATE_IN_MP"}, {"PARENT_OBID", "P"}, {"OBID", "C"}}}}, "op1"));
  auto noWorkbench = send(_x3UpdateWBFromFile, {"/x/xfile.vyd"});
  EXPECT_EQ(noWorkbench.status, 0);
  EXPECT_EQ(noWorkbench.mfail, 0);
  EXPECT_EQ(var("x0WBInfo", "g0CatWBId"), "<none>") << "no workbench is started";

  // With the workbench showing P, whose new use of C no quiet end shows.
  launch();
  const wbstate::Revision p = wbstate::revision("P", names_), c = wbstate::revision("C", names_);
  dropped(p);
  const std::string pc = wbstate::uses(p, c);
  const Objects::mapped_type placeC = {{"OPERATION", "INSTANTIATE_IN_MP"}, {"PARENT_OBID", p.obid}, {"OBID", c.obid},
                                       {"REL_OBID", pc}};
  // A workable request lies ready, yet none of the inputs below names it: no file name, an empty
  // one, and a file that does not exist.
  writeFile("ux", "/x/xfile.vyd", chain({{"op1", placeC}}, "op1"));
  for (const std::vector<std::string>& input : {std::vector<std::string>{}, {""}, {"/x/none.vyd"}}) {
    auto r = send(_x3UpdateWBFromFile, input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, 0);
  }
  // The same operation without a ROOT entry: nothing holds the NEXT_OP that would lead to op1.
  writeFile("ux", "/x/noroot.vyd", {{"op1", placeC}});
  EXPECT_EQ(send(_x3UpdateWBFromFile, {"/x/noroot.vyd"}).mfail, 0);
  // One check covers all the quiet ends above, since a placement by any of them would have left
  // "P>C" in the structure.
  EXPECT_EQ(wbstate::structure(names_), std::vector<std::string>{"ROOT>P"});
}

TEST_F(Update, NoOperationStillStoresTheContextAndTellsTheUser) {
  launch();
  for (const char* next : {"", "missing"}) {
    SCOPED_TRACE(next);
    // Neither key of TOP_LEVEL gives a part: "none" has no entry in the file, and "t1" is there
    // but with the class Relation.
    writeFile("ux", "/x/xfile.vyd", {{"ROOT", {{"NEXT_OP", next}, {"TOP_LEVEL", "{none} {t1}"}}}, {"t1", {{"CLASSNAME", "Relation"}}}});
    auto r = send(_x3UpdateWBFromFile, {"/x/xfile.vyd"});
    EXPECT_EQ(r.mfail, 0);
    EXPECT_EQ(shownIds().back(), "88PdmSessn001");
  }
  EXPECT_TRUE(wbstate::structure(names_).empty()) << "nothing named a part to drop";
}

// Unlike Update, the workbench is launched for each test, and the window launch() returns is kept
// for comparison.
class Compare : public SessnTest {
 protected:
  void SetUp() override {
    SessnTest::SetUp();
    open();
    wb_ = launch();
  }
  std::string wb_;
};

TEST_F(Compare, TheWorkbenchIsEmptiedAndTheFileAnswersOne) {
  writeFile("ux", "/x/xfile.vyd", {{"COMMAND", {{"EXMAP", "/x"}}}, {"ROOT", {}}});
  // Takes the current place away from the workbench, so finding wb_ current at the end proves that
  // the request itself brought it back.
  otherWindow();
  auto r = send(_x3Compare, {"/x/xfile.vyd"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(shownIds().back(), "104x0WkBnch01");
  EXPECT_EQ(readFile("ux", "/x/xfile.vyd"), (Objects{{"COMMAND", {{"EXMAP", "/x"}}}, {"ROOT", {{"ACTION_SUCCESS", "1"}}}}));
  EXPECT_EQ(currentWindow(), wb_) << "the workbench window stays current";
}

TEST_F(Compare, AFileWithoutRootIsWrittenBackWithoutAnswerAndKeepsTheFailure) {
  // Without ROOT there is no entry to carry ACTION_SUCCESS; the COMMAND entry must come through
  // unchanged.
  writeFile("ux", "/x/xfile.vyd", {{"COMMAND", {{"EXMAP", "/x"}}}});
  auto r = send(_x3Compare, {"/x/xfile.vyd"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 1001);
  EXPECT_EQ(readFile("ux", "/x/xfile.vyd"), (Objects{{"COMMAND", {{"EXMAP", "/x"}}}}));

  auto missing = send(_x3Compare, {"/x/none.vyd"});
  EXPECT_EQ(missing.mfail, 1001);
  EXPECT_FALSE(exchtest::fs::exists(ux_ + "/x/none.vyd")) << "nothing written over a file that was not read";
}

// Calls the function directly instead of through send(), because request and ticket are sets of
// lines here and not an exchange file.
TEST_F(Compare, TheEVariantSaveOfANewPartWithNothingToDoIsAnsweredBySuccess) {
  SetOfStrings lines = low_set_create_str(2);
  // A line with "@" opens an object and the "{NAME} value" lines after it are its slots; the
  // ticket checked below has the same form.
  low_set_add_str(lines, "@ROOT");
  low_set_add_str(lines, "{CLASSNAME} Part");
  SetOfStrings ticket = nullptr;
  // Starts at -1 so that the 0 expected below can only have been set by the call.
  integer mfail = -1;
  EXPECT_EQ(_x3UpdateForEVYD("PdmSessn", 0, "PdmSessn", lines, &ticket, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  // Must be an ASSERT, as the next lines read entries 0 and 1.
  ASSERT_EQ(low_set_size(ticket), 2);
  EXPECT_STREQ(low_set_get_str(ticket, 0), "@TICKET_EVYD");
  EXPECT_STREQ(low_set_get_str(ticket, 1), "{SUCCESS} 1");
  // The ticket set is created by the call but released here, like the lines built above.
  low_set_destroy(&ticket);
  low_set_destroy(&lines);
}

}  // namespace
