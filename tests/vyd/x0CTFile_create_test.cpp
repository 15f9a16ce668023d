// Model creation from CATIA and from a V5 part through their stubs: the preset dialog
// confirmed or cancelled (by the user, by an attribute-less dialog, by an unconfirmed
// validation), the listener's answers 100, 110 and 120, a failed store, the model size;
// and the V5 part's exchange file, answered only when the model was created.
#include <gtest/gtest.h>

#include <climits>
#include <fcntl.h>
#include <unistd.h>

#include "ctfile_fixture.h"
#include "exch_fixture.h"
#include "vyd/vydutil/x7Exmap.h"

namespace {

using namespace cttest;
using exchtest::Objects;

// Runs the two model creations, from a CATIA file and from a V5 part, with the user's dialog
// replaced by queued answers and single site methods replaced by the functions below. Results are
// read from the stored model, the copied file, the listener's answers and, for V5, the exchange
// file. The replacements are plain functions without a fixture, so they leave what they saw in
// this static string. FromCatia clears it before each test; recordPost uses it for a pair of OBIDs
// instead of a size.
std::string& seenSize() {
  static std::string s;
  return s;
}
// A validation that passes without the user's confirmation: x0ActionCanceled stays "+".
PLTstatus passWithoutConfirming(void** a) {
  // Read during validation, so this is the size already preset in the dialog before anything is
  // stored.
  seenSize() = CtFileTest::text(arg<ObjectPtr>(a, 0), "x0CatiaModelSize");
  *arg<integer*>(a, 6) = 0;
  return 0;
}
// A validation that records the preset size and refuses, so the user closes the dialog.
PLTstatus recordSizeAndRefuse(void** a) {
  seenSize() = CtFileTest::text(arg<ObjectPtr>(a, 0), "x0CatiaModelSize");
  *arg<integer*>(a, 6) = 1001;
  return 0;
}
// The user's interaction leaves the dialog without any attribute.
PLTstatus emptiedDialog(void** a) {
  // A null value unsets an attribute. With x0ActionCanceled gone too, the dialog says neither
  // confirmed nor cancelled, while mfail 0 reports the interaction itself as successful.
  ObjectPtr dlg = arg<ObjectPtr>(a, 0);
  for (const char* n : {"x0ActionCanceled", "RelDirPath", "OwnerDirName", "DataItemDesc", "x0CatiaTemplate",
                        "x0CatiaModelSize", "x0UseDoCreatePostWith", "HostName", "RelativePath"})
    objSetAttribute(dlg, n, nullptr);
  *arg<integer*>(a, 5) = 0;
  return 0;
}
// The exit after the creation, recording the part and V5 model it was given.
PLTstatus recordPost(void** a) {
  // Joined by a space, so the parts "F1" and "V1" are compared as "F1 V1".
  seenSize() = std::string(arg<PLTconstString>(a, 1)) + " " + arg<PLTconstString>(a, 2);
  *arg<integer*>(a, 3) = 0;
  return 0;
}
// Refuses the store from its pre-update step: status 0, mfail 1001.
PLTstatus refusingUpdatePre(void** a) {
  *arg<integer*>(a, 1) = 1001;
  return 0;
}

class FromCatia : public CtFileTest {
 protected:
  void SetUp() override {
    CtFileTest::SetUp();
    seenSize().clear();
    plttest::spit(ux_ + "/exmap/m.model", "catia bytes");
    setPref("SavMvP", {{"DfltCpyOwnerDirName", "wl"}});
    // MODEL_SIZE_DATA is the sole entry, so the confirmed creation also shows what happens to an
    // attribute whose entry is missing.
    dlow_nvs_set(&infos_, "MODEL_SIZE_DATA", "12");
  }
  // The fixture owns the name-value set and frees it before the base class tears down.
  void TearDown() override {
    dlow_nvs_destroy(&infos_);
    CtFileTest::TearDown();
  }
  PLTstatus create(ObjectPtr m, integer* mfail, const char* file = "/exmap/m.model") {
    return _x3CreateModelFromCatiaAtClass(nullptr, 0, m, file, "PRJ", "Bracket", infos_, mfail);
  }
  // Counts the stored x0CTMod objects by a select without conditions; comparing the count before
  // and after a call shows whether it stored one.
  static int models() {
    SetOfObjects all = nullptr;
    SqlPtr sel = nullptr;
    oiSqlCreateSelect(&sel);
    dbQuerySelect("x0CTMod", sel, nullptr, &all);
    oiSqlDispose(&sel);
    const int n = low_set_size(all);
    ulyObjDisposeAll(&all);
    return n;
  }
  NVSET infos_ = nullptr;
};

TEST_F(FromCatia, AConfirmedModelIsStoredWithItsFileAndTheListenerGetsItsDescription) {
  ObjectPtr m = make("x0CTMod", {{"x0ExMapFileName", "/exmap/m.model"}});
  // Queued before the call, because the dialog is opened and answered inside it.
  ASSERT_EQ(uiQueueAnswer("x1CMCre2", "OKButton"), 0);
  integer mfail = -1;
  ASSERT_EQ(create(m, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(plttest::slurp(ux_ + "/wl/m.model"), "catia bytes");
  const std::string obid = text(m, "OBID");
  EXPECT_EQ(storedText(obid, "x0CatiaModelData"), "12");
  EXPECT_EQ(storedText(obid, "x0CatiaModelIndex"), "") << "written although the entry is missing";
  EXPECT_EQ(storedText(obid, "DataItemDesc"), "Bracket");
  // The raw message is searched for the file, project, description and new OBID, so the test
  // doesn't depend on their order.
  const V raw = listener_.raw();
  ASSERT_EQ(raw.size(), 1u);
  EXPECT_EQ(codeOf(raw[0]), 100);
  for (const char* part : {"/exmap/m.model", "PRJ", "Bracket", obid.c_str()})
    EXPECT_NE(raw[0].find(part), std::string::npos) << part;
  EXPECT_TRUE(shown().empty());
}

// A cancellation is no failure: in all three cases status and mfail are 0, and only the listener's
// 110 tells it from a creation.
TEST_F(FromCatia, ACancelledCreationIsAnsweredCancelledAndCreatesNothing) {
  struct Case {
    const char* name;
    const char* key;  // the site row, nullptr: none
    methodPtr_t row;
    bool answer;
  } cases[] = {{"closed by the user", nullptr, nullptr, false},
               {"left without attributes", "x1CMCre2InteractWithUser", &emptiedDialog, false},
               {"validated without confirmation", "x1CMCre2ValidateDialog", &passWithoutConfirming, true}};
  for (const Case& c : cases) {
    if (c.key) site_.replace(c.key, c.row);
    // Without a queued answer the dialog counts as closed by the user. The validation case needs
    // the OK to get as far as validating.
    if (c.answer) uiQueueAnswer("x1CMCre2", "OKButton");
    const int before = models();
    integer mfail = -1;
    EXPECT_EQ(create(make("x0CTMod"), &mfail), 0) << c.name;
    EXPECT_EQ(mfail, 0) << c.name;
    // Exactly one answer is expected per round, so those of earlier rounds must not show up again.
    EXPECT_EQ(listener_.answers(), V{"110 VYD_CANCEL"}) << c.name;
    if (!c.answer) {
      EXPECT_EQ(models(), before) << c.name;
    }
    // Put back before the next round, or its outcome would come from two replaced methods.
    if (c.key) site_.restore(c.key);
  }
  EXPECT_TRUE(shown().empty());
}

TEST_F(FromCatia, AFailedStoreIsShownAnsweredAndStaysAFailure) {
  site_.replace("x0CTModDoUpdatePre", &refusingUpdatePre);
  ASSERT_EQ(uiQueueAnswer("x1CMCre2", "OKButton"), 0);
  integer mfail = -1;
  ASSERT_EQ(create(make("x0CTMod", {{"x0ExMapFileName", "/exmap/m.model"}}), &mfail), 0);
  // The message and the listener's answer don't use up the failure; the caller still gets mfail
  // 1001.
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(shown(), V{"23x0CTFile008"});
  EXPECT_EQ(listener_.answers(), V{"120 VYD_SELECT_FAILED"});
}

TEST_F(FromCatia, AThreeGigabyteFileIsSizedWhole) {
  const std::string big = ux_ + "/exmap/big.model";
  const int fd = ::open(big.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  // Extends the file without writing its bytes. 3LL << 30 is 3221225472, above INT_MAX
  // (2147483647), so the shift needs the long long operand.
  ASSERT_EQ(ftruncate(fd, 3LL << 30), 0);
  close(fd);
  // Refusing at validation ends the run as a cancellation once the size has been recorded.
  site_.replace("x1CMCre2ValidateDialog", &recordSizeAndRefuse);
  ASSERT_EQ(uiQueueAnswer("x1CMCre2", "OKButton"), 0);
  integer mfail = -1;
  ASSERT_EQ(create(make("x0CTMod"), &mfail, "/exmap/big.model"), 0);
  EXPECT_EQ(seenSize(), "3221225472");
  EXPECT_EQ(listener_.answers(), V{"110 VYD_CANCEL"});

  // The getter returns an integer, so the stored text "3221225472" is capped at INT_MAX, "123456"
  // comes back unchanged and an unset size gives 0.
  struct Case {
    const char* stored;
    integer size;
  } cases[] = {{"123456", 123456}, {"3221225472", INT_MAX}, {nullptr, 0}};
  for (const Case& c : cases) {
    // No file of this name is created, which leaves the stored attribute as the source of the
    // size.
    ObjectPtr m = make("x0CTMod", {{"OwnerDirName", "wl"}, {"RelativePath", "absent.model"}});
    if (c.stored) objSetAttribute(m, "x0CatiaModelSize", c.stored);
    integer size = -1;
    EXPECT_EQ(_x3GetCatiaModSizeAtClass(nullptr, 0, m, &size, &mfail), 0);
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(mfail, 0);
  }
}

// A V5 part in the exchange map with its exchange file beside it.
class FromV5 : public CtFileTest {
 protected:
  void SetUp() override {
    CtFileTest::SetUp();
    fs::create_directories(ux_ + "/exmap/v5");
    // Ten bytes long, the size the confirmed part is expected to store.
    plttest::spit(ux_ + "/exmap/v5/p.CATPart", "part bytes");
  }
  void writeRfile(const Objects& objs) { writeExchange("/exmap/v5/rfile.vyd", objs); }
  Objects rfile() { return readExchange("/exmap/v5/rfile.vyd"); }
  PLTstatus create(ObjectPtr m, integer* mfail, const char* file = "/exmap/v5/p.CATPart") {
    return _x3CreateModelFromV5PrtAtClass(nullptr, 0, m, file, mfail);
  }
};

// Entries refer to each other by name: ROOT's SUBASSEMBLIES leads to I1, whose MODEL_INFO leads to
// MI. The tests expect I1's PARTNUMBER as the model's description and its FATHER_OBID and OBID at
// the exit.
const Objects kPart = {
    {"ROOT", {{"CATCLASSNAME", "CATPart"}, {"SUBASSEMBLIES", "I1"}}},
    {"I1", {{"PARTNUMBER", "PN-7"}, {"MODEL_INFO", "MI"}, {"FATHER_OBID", "F1"}, {"OBID", "V1"}}},
    {"MI", {{"MODEL_SIZE_DATA", "77"}}},
    {"COMMAND", {{"CATIA_RELEASE", "19"}, {"CATIA_HOTFIX", "1"}, {"CATIA_SERVICE_PACK", "2"}}}};

TEST_F(FromV5, AConfirmedPartBecomesAModelAndTheExchangeFileSaysSo) {
  setPref("SavMvP", {{"DfltCpyOwnerDirName", "wl"}});
  site_.replace("x0CTModx3CreateModelFrV5Post", &recordPost);
  writeRfile(kPart);
  ASSERT_EQ(uiQueueAnswer("x1CMCre2", "OKButton"), 0);
  ObjectPtr m = make("x0CTMod");
  integer mfail = -1;
  ASSERT_EQ(create(m, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  const std::string obid = text(m, "OBID");
  EXPECT_EQ(storedText(obid, "DataItemDesc"), "PN-7");
  EXPECT_EQ(seenSize(), "F1 V1") << "the part and V5 model handed to the exit";
  // The length of "part bytes", not the 77 that MI gives as MODEL_SIZE_DATA.
  EXPECT_EQ(storedText(obid, "x0CatiaModelSize"), "10");
  // The test doesn't fix the name of the copy, so it is taken from the stored RelativePath.
  EXPECT_EQ(plttest::slurp(ux_ + "/wl/" + fs::path(storedText(obid, "RelativePath")).filename().string()), "part bytes");
  Objects after = rfile();
  EXPECT_EQ(after["ROOT"]["ACTION_SUCCESS"], "1");
}

// Each case changes at most one thing in a valid request. The last changes nothing and queues no
// answer, so the dialog is cancelled; here that gives mfail 1176, where the creation from CATIA
// reports 0.
TEST_F(FromV5, ARequestThatCannotBeServedLeavesTheExchangeFileAsItWas) {
  struct Case {
    const char* name;
    const char* slot;
    const char* value;
    const char* file;
    integer mfail;
  } cases[] = {{"Product", "CATCLASSNAME", "CATProduct", "/exmap/v5/p.CATPart", 1001},
               {"TwoItems", "SUBASSEMBLIES", "I1 I2", "/exmap/v5/p.CATPart", 1001},
               {"NoItem", "SUBASSEMBLIES", "", "/exmap/v5/p.CATPart", 1001},
               {"NoDirectory", nullptr, nullptr, "p.CATPart", 1001},
               {"Cancelled", nullptr, nullptr, "/exmap/v5/p.CATPart", 1176}};
  for (const Case& c : cases) {
    Objects request = kPart;
    // Works on a copy, so a changed slot doesn't carry over into the next case.
    if (c.slot) request["ROOT"][c.slot] = c.value;
    writeRfile(request);
    const std::string before = plttest::slurp(ux_ + "/exmap/v5/rfile.vyd");
    ObjectPtr m = make("x0CTMod");
    integer mfail = -1;
    EXPECT_EQ(create(m, &mfail, c.file), 0) << c.name;
    EXPECT_EQ(mfail, c.mfail) << c.name;
    // No OBID on the model means that it was never stored.
    EXPECT_EQ(text(m, "OBID"), "<none>") << c.name;
    // Compared as bytes, so even a rewrite with the same entries in another form would fail.
    EXPECT_EQ(plttest::slurp(ux_ + "/exmap/v5/rfile.vyd"), before) << c.name;
  }
}

}  // namespace
