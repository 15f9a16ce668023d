// The frame of the session class's exchange messages: the table of where each message
// answers and restores the earlier window (the data the messages read), the argument
// check of the method shape and the connection prologue's outcomes row by row.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "sessn_fixture.h"
#include "vyd/src/PdmSessn.h"

namespace {

using sessntest::Objects;
using sessntest::SessnTest;

// Checks the table of the exchange messages and then the prologue that opens a connection for
// them. The two table tests read the rows through the pdms lookups and use no session fixture. The
// others run in a session: Frame opens a plain one, FrameHalfMap one with an exchange-map setting
// under which the server-side name cannot be made. They call x7PrepareConnection through prepare,
// which puts one file name into the input set and collects the results in an Outputs, whose
// destructor releases them.
TEST(SessnTable, EveryExchangeMessageOfTheClassHasOneRowAndNoOtherDoes) {
  int n = 0;
  const pdms::MessageRow* rows = pdms::messageRows(&n);
  ASSERT_EQ(n, 56);
  // The set drops duplicates: 56 rows with one name repeated would leave 55 names.
  std::set<std::string> names;
  for (int i = 0; i < n; ++i) names.insert(rows[i].message);
  EXPECT_EQ(names.size(), 56u) << "no message twice";

  // The class's messages in the table order, but those of other units.
  std::set<std::string> declared;
  std::ifstream in(std::string(VYD_SOURCE_DIR) + "/tests/data/vyd_table_order.txt");
  // Each entry is a class and a message, two words parted by blanks. Were the data file not found,
  // the set would stay empty and the comparison with the 56 names would fail, so its absence
  // cannot pass unnoticed.
  for (std::string cls, msg; in >> cls >> msg;)
    if (cls == "PdmSessn" && msg != "x3SynchFromFile" && msg != "x3GetWorkBenchClass") declared.insert(msg);
  EXPECT_EQ(names, declared);
  EXPECT_EQ(pdms::messageRow("x3SynchFromFile"), nullptr);
  EXPECT_EQ(pdms::messageRow(nullptr), nullptr);
}

TEST(SessnTable, TheAnswerWindowAndRaiseColumnsAsTheMessagesRead) {
  using pdms::At;
  // No sampled message answers at both points or restores at both. x3StoreSupplyFile, for example,
  // answers and restores at cleanup and raises before that restore, while x3CopysVYDFiles has no
  // column set.
  struct Case {
    const char* message;
    bool answerOnSuccess, answerAtCleanup, restoreOnSuccess, restoreAtCleanup, raiseBefore;
  } cases[] = {
      {"x3GetPDMSettings", true, false, false, false, false},
      {"x3SaveAsCATPartFrFile", true, false, true, false, false},
      {"x3SaveAsCgmFrFile", false, true, true, false, false},
      {"x3AttachBlackBoxCmd", false, true, false, false, false},
      {"x3Compare", false, true, false, false, false},
      {"x3CancelV5SaveAs", false, false, true, false, true},
      {"x3UpdateWBFromFile", false, false, true, false, true},
      {"x3StoreSupplyFile", false, true, false, true, true},
      {"x3GetArchiveInfo", false, true, false, true, false},
      {"x3WriteVYDFile", false, true, false, false, false},
      {"x3CopysVYDFiles", false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(pdms::answersAt(c.message, At::Success), c.answerOnSuccess);
    EXPECT_EQ(pdms::answersAt(c.message, At::Cleanup), c.answerAtCleanup);
    EXPECT_EQ(pdms::restoresAt(c.message, At::Success), c.restoreOnSuccess);
    EXPECT_EQ(pdms::restoresAt(c.message, At::Cleanup), c.restoreAtCleanup);
    EXPECT_EQ(pdms::raisesBeforeRestore(c.message), c.raiseBefore);
  }
  // A false raisesBeforeRestore does not tell where a message raises, so the column itself is read
  // here.
  EXPECT_EQ(pdms::messageRow("x3WriteVYDFile")->raise, pdms::Raise::AtExit);
  EXPECT_EQ(pdms::messageRow("x3ImportVYDFile")->restore, pdms::Restore::NoWindow);
}

// Both codes start at -1, a value no prologue test expects, so an output left unwritten shows.
// Copying is deleted because two copies would release the same pointers.
struct Outputs {
  PLTstatus status = -1;
  integer mfail = -1;
  sysObjSet* objMgr = nullptr;
  sysObj* cmd = nullptr;
  string user = nullptr, host = nullptr, window = nullptr, file = nullptr;
  Outputs() = default;
  Outputs(const Outputs&) = delete;
  Outputs& operator=(const Outputs&) = delete;
  ~Outputs() {
    // cmd is not released by itself: it points at an object inside objMgr and goes with it.
    sys_objset_rm(&objMgr);
    for (string s : {user, host, window, file}) nlsStrFree(s);
  }
};
// A null name leaves the input set empty, while "" adds one empty string. The set is gone before
// the tests read the outputs.
void prepare(const char* name, Outputs* o) {
  SetOfStrings in = low_set_create_str(1);
  if (name) low_set_add_str(in, name);
  o->status = x7PrepareConnection(in, &o->objMgr, &o->cmd, &o->user, &o->host, &o->window, &o->file, &o->mfail);
  low_set_destroy(&in);
}

class Frame : public SessnTest {
 protected:
  void SetUp() override {
    SessnTest::SetUp();
    open();
  }
};

TEST_F(Frame, APrologueWithoutWorkbenchOpensItAndReadsTheFileAsTheSessionUser) {
  writeFile("ux", "/x/xfile.vyd", {{"COMMAND", {{"EXMAP", "/x"}}}, {"ROOT", {}}});
  // Taken before the prologue runs, so the later inequality shows that the window made current is
  // not this one.
  const std::string other = otherWindow();
  Outputs o;
  prepare("/x/xfile.vyd", &o);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.mfail, 0);
  const std::string wb = var("x0WBInfo", "g0CatWBId");
  EXPECT_NE(wb, "<none>") << "the workbench was launched";
  EXPECT_EQ(currentWindow(), wb);
  ASSERT_NE(o.window, nullptr);
  EXPECT_EQ(std::string(o.window), wb) << "the launch made its window current before the prologue read it";
  EXPECT_NE(wb, other);
  // A null output becomes "" and fails the comparison; building a std::string from null would be
  // undefined.
  EXPECT_EQ(std::string(o.user ? o.user : ""), sessionUser());
  EXPECT_EQ(std::string(o.host ? o.host : ""), "ux");
  EXPECT_EQ(std::string(o.file ? o.file : ""), "/x/xfile.vyd");
  ASSERT_NE(o.cmd, nullptr);
  EXPECT_EQ(o.cmd, sys_objset_obj_get(o.objMgr, "COMMAND"));
}

TEST_F(Frame, ThePrologueOutcomesRowByRow) {
  launch();
  writeFile("ux", "/x/nocmd.vyd", {{"ROOT", {}}});
  writeFile("ux", "/x/locked.vyd", {{"COMMAND", {}}});
  // Mode 0200 leaves write permission alone: the file exists but cannot be opened for reading,
  // which gives another message than a missing file.
  chmod((ux_ + "/x/locked.vyd").c_str(), 0200);
  struct Case {
    const char* what;
    const char* name;
    integer mfail;
    bool file, objMgr, user;
    const char* shown;
  } cases[] = {
      {"empty server-side name", "", 0, false, false, false, nullptr},
      {"file not readable", "/x/locked.vyd", 1001, true, false, true, "23x0WkBnch029"},
      {"file missing", "/x/none.vyd", 1001, true, false, true, "23x0WkBnch028"},
      {"no COMMAND", "/x/nocmd.vyd", 0, true, true, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Shown ids pile up over the rows, so each row compares with its own starting count.
    const size_t before = shownIds().size();
    Outputs o;
    prepare(c.name, &o);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.mfail, c.mfail);
    // The file name and the user are handed over even when the read fails with 1001; the object
    // set needs a file that was read. A missing COMMAND is no failure: mfail stays 0 and just cmd
    // is null.
    EXPECT_EQ(o.file != nullptr, c.file);
    EXPECT_EQ(o.objMgr != nullptr, c.objMgr);
    EXPECT_EQ(o.user != nullptr, c.user);
    EXPECT_EQ(o.cmd, nullptr);
    if (c.shown) {
      ASSERT_GT(shownIds().size(), before);
      EXPECT_EQ(shownIds().back(), c.shown);
    } else {
      EXPECT_EQ(shownIds().size(), before);
    }
  }
}

class FrameHalfMap : public SessnTest {
 protected:
  void SetUp() override {
    SessnTest::SetUp();
    open("", "VYD_EXCHG_MAP=/srv/map");
  }
};

TEST_F(FrameHalfMap, AServerSideNameThatCannotBeMadeFailsWithTheServicesMessage) {
  launch();
  Outputs o;
  prepare("/x/xfile.vyd", &o);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.mfail, 1001);
  EXPECT_EQ(shownIds().back(), "93PdmSessn020");
  // Unlike a failed read, this failure comes before the file name and the user are filled in.
  EXPECT_EQ(o.file, nullptr);
  EXPECT_EQ(o.user, nullptr);
}

TEST_F(Frame, EveryMissingArgumentIsReportedAndTheMessageEndsWithTen) {
  SetOfStrings in = low_set_create_str(1);
  SetOfStrings out = nullptr;
  integer mfail = -1;
  const size_t before = shownIds().size();
  // The check does not stop at the first missing argument: two nulls give two messages. In the
  // second call mfail itself is null, so the returned 10 is the one sign of failure.
  EXPECT_EQ(vydPdmSessnx3GetPDMSettings(nullptr, in, nullptr, &mfail), 10);
  ASSERT_EQ(shownIds().size(), before + 2) << "className and outputSet";
  EXPECT_EQ(mfail, -1) << "no preset before the check";
  EXPECT_EQ(vydPdmSessnx3UsePdmStructure("PdmSessn", nullptr, &out, nullptr), 10);
  EXPECT_EQ(shownIds().size(), before + 4);
  low_set_destroy(&in);
}

}  // namespace
