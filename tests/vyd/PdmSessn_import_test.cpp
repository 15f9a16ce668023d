// The workbench content through files: the CATIA workbench written for CATIA V5, a
// workbench snapshot and a customer's file imported, through the session class's stubs.
// The imports hand the workbench to the real transfers to CATIA; with CATIA V5 as the
// target and no request pending, each transfer orders its read or its add from the order
// program's stand-in, which records the orders it was given.
#include <gtest/gtest.h>

#include <stdlib.h>

#include "sessn_fixture.h"
#include "support/plthome.h"
#include "support/testfiles.h"

namespace {

using sessntest::Objects;
using sessntest::SessnTest;

// Drives the write of the workbench and the two imports by sending a file path to the session's
// stubs, then checks the answer, the shown message ids and the orders CATIA V5 received. For a
// write, the request is put into the exchange file and the answer is read back from the same path.
// The fixture directs the orders into a record in the test's own directory, and transfers() reads
// and removes it, so a call reports the orders since the previous one. Tests call start() first
// and launch() where the workbench must already be open.
class Import : public SessnTest {
 protected:
  void SetUp() override {
    SessnTest::SetUp();
    orders_ = dir_ + "/orders.txt";
    // Set before a test body calls start(), so that programs started later inherit both variables.
    setenv("VYD_ORDER_RECORD", orders_.c_str(), 1);
    setenv("VYD_CAT_ENV_SCRIPT", VYD_BIN_DIR "/VYDSender", 1);
  }
  void TearDown() override {
    // The environment belongs to the whole process; left set, the variables would reach the tests
    // that run afterwards.
    unsetenv("VYD_ORDER_RECORD");
    unsetenv("VYD_CAT_ENV_SCRIPT");
    SessnTest::TearDown();
  }
  // CATIA V5 waits for no request: a transfer to CATIA ends in an order.
  void start(const std::string& config = "") {
    open(config);
    putVar("g0Comm", "g0CommStatus", "UNDEFINED");
  }
  // The user's preferences: CATIA V5 as the target, and the automatic transfer.
  static void preferAutoTransfer(const char* value) {
    // The value may be null: the custom-file case without a preference passes nullptr through.
    setPref("x0Prefs", {{"x1TargetCATIASystem", "V5"}, {"x1AutoTransToCatia", value}});
  }
  // The orders CATIA V5 was given, in order: "read" for the whole workbench, "add" for an
  // addition, else the order's own name; the record starts again.
  std::vector<std::string> transfers() {
    std::vector<std::string> out;
    const std::string text = exchtest::fs::exists(orders_) ? plttest::slurp(orders_) : "";
    // An order stands in the record as a name in square brackets: "[VYD_READ_CMD]" followed by
    // "[VYD_ADD_CMD]" gives {"all", "add"}. Text between the brackets of two orders is skipped.
    for (size_t at = text.find('['); at != std::string::npos; at = text.find('[', at + 1)) {
      const std::string order = text.substr(at + 1, text.find(']', at) - at - 1);
      out.push_back(order == "VYD_READ_CMD" ? "all" : order == "VYD_ADD_CMD" ? "add" : order);
    }
    // Without this the next call would report the same orders again.
    exchtest::fs::remove(orders_);
    return out;
  }
  // Two markers keep an answer without ROOT apart from a ROOT without STATS. The lookups use find
  // because operator[] cannot be used on a const map.
  std::string stats(const Objects& answer) {
    auto r = answer.find("ROOT");
    if (r == answer.end()) return "<no ROOT>";
    auto s = r->second.find("STATS");
    return s == r->second.end() ? "<none>" : s->second;
  }
  std::string orders_;
};

TEST_F(Import, TheWrittenWorkbenchAnswersByProductType) {
  start();
  launch();
  struct Case {
    const char* type;
    const char* success;
    bool built;
  } cases[] = {{nullptr, "1", true}, {"VYD", "1", true}, {"", "1", true}, {"OTHER", "0", false}};
  // An absent, an empty and a "VYD" product type all build the workbench; "OTHER" is refused. The
  // refusal is no failure of the message: mfail stays 0 and ACTION_SUCCESS "0" carries it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type ? c.type : "absent");
    Objects request = {{"COMMAND", {{"EXMAP", "/x"}}}};
    if (c.type) request["COMMAND"]["PRODUCT_TYPE"] = c.type;
    writeFile("ux", "/x/xfile.vyd", request);
    // A marker value: a build replaces it with "UNDEF", and a refused type must leave it as it is.
    putVar("g0Comm", "g0CatiaSystem", "before");
    const size_t before = shownIds().size();
    auto r = send(_x3WriteVYDFile, {"/x/xfile.vyd"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, 0);
    Objects answer = readFile("ux", "/x/xfile.vyd");
    EXPECT_EQ(answer["ROOT"]["ACTION_SUCCESS"], c.success);
    const auto ids = shownIds();
    // The ids of earlier rows are still in the list, so just those added by this row are compared.
    const std::vector<std::string> shown(ids.begin() + static_cast<long>(before), ids.end());
    if (c.built) {
      EXPECT_EQ(answer["ROOT"]["SEND_MODELS"], "1");
      EXPECT_EQ(shown, (std::vector<std::string>{"23x0WkBnch039", "23x0WkBnch040"}));
    } else {
      EXPECT_EQ(shown, std::vector<std::string>{"94PdmSessn030"});
      string text = nullptr;
      // The expected text is fetched by its id, so a change of its wording does not break the
      // test.
      ASSERT_EQ(nlsGetText("94PdmSessn030", nullptr, &text), 0);
      EXPECT_EQ(stats(answer), "{" + std::string(text) + "}");
      nlsStrFree(text);
      EXPECT_EQ(answer["ROOT"].count("SEND_MODELS"), 0u);
    }
    EXPECT_EQ(var("g0Comm", "g0CatiaSystem"), c.built ? "UNDEF" : "before");
  }
}

TEST_F(Import, AWorkbenchWithoutRootItemIsWrittenAsAnEmptyTree) {
  start();
  launch();
  integer mfail = -1;
  // Deleted after the launch, so the workbench is open but has no root item when the write looks
  // for it.
  ASSERT_EQ(_g3GlobPtrDel("g0GenWB", 0, "g0GenWB", "WbRootItem", &mfail), 0);
  writeFile("ux", "/x/xfile.vyd", {{"COMMAND", {{"EXMAP", "/x"}}}, {"OLD", {{"A", "b"}}}});
  auto r = send(_x3WriteVYDFile, {"/x/xfile.vyd"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  // The whole file is compared, so COMMAND and OLD left over from the request would fail the test.
  EXPECT_EQ(readFile("ux", "/x/xfile.vyd"),
            (Objects{{"ROOT", {{"EDESC_ID", "ROOT"}, {"CTITEM_ID", "ROOT"}, {"CLASSNAME", "x0CTItem"},
                               {"ACTION_SUCCESS", "1"}, {"SEND_MODELS", "1"}}}}))
      << "a new answer over the request";
}

TEST_F(Import, ADeclinedConfirmationAnswersTwoWithoutBuilding) {
  start();
  launch();
  setPref("x0Prefs", {{"x1UseReleaseCache", "x1RelCaBoth"}});
  // The answer has to be queued before the send, since the confirmation is asked while the message
  // runs.
  ASSERT_EQ(uiQueueAnswer("uiShowConfirm", "no"), 0);
  putVar("g0Comm", "g0CatiaSystem", "before");
  writeFile("ux", "/x/xfile.vyd", {{"COMMAND", {{"EXMAP", "/x"}}}});
  auto r = send(_x3WriteVYDFile, {"/x/xfile.vyd"});
  EXPECT_EQ(r.mfail, 0);
  Objects answer = readFile("ux", "/x/xfile.vyd");
  // "2" keeps a declined write apart from "1" for a written one and "0" for a refused product
  // type. As mfail is 0 here too, the caller has to read the answer.
  EXPECT_EQ(answer["ROOT"]["ACTION_SUCCESS"], "2");
  EXPECT_EQ(answer["ROOT"].count("SEND_MODELS"), 0u);
  EXPECT_EQ(shownIds().back(), "23x0WkBnch040");
  EXPECT_EQ(var("g0Comm", "g0CatiaSystem"), "before") << "the CATIA system was never set";
}

TEST_F(Import, TheModelsPreferenceIsAnswered) {
  start();
  launch();
  // With "-" the answer is SEND_MODELS "0"; the product-type test, which sets no preference, gets
  // "1". The release-cache preference is the one of the declined test, but this request brings its
  // own cache keys and no confirmation is queued.
  setPref("x0Prefs", {{"x1SendModels", "-"}, {"x1UseReleaseCache", "x1RelCaBoth"}});
  writeFile("ux", "/x/xfile.vyd", {{"COMMAND", {{"EXMAP", "/x"}, {"RELEASEMAP", "/rel"}, {"WORKWITHCACHE", "ON"},
                                                {"CHECKTIMESTAMP", "ON"}, {"NODEFAULTSHAPE", "ON"}}}});
  auto r = send(_x3WriteVYDFile, {"/x/xfile.vyd"});
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(readFile("ux", "/x/xfile.vyd")["ROOT"]["SEND_MODELS"], "0");
}

TEST_F(Import, WithoutWorkbenchOrCommandOrReadableFileTheWriteEndsAsItsFailureSays) {
  start();
  writeFile("ux", "/x/xfile.vyd", {{"COMMAND", {{"EXMAP", "/x"}}}});
  auto noWb = send(_x3WriteVYDFile, {"/x/xfile.vyd"});
  EXPECT_EQ(noWb.status, 0);
  EXPECT_EQ(noWb.mfail, 0) << "answered in the file";
  // The answer replaces the request with a bare ROOT: no ACTION_SUCCESS, not even "0".
  EXPECT_EQ(readFile("ux", "/x/xfile.vyd"), (Objects{{"ROOT", {}}}));
  EXPECT_EQ(var("x0WBInfo", "g0CatWBId"), "<none>") << "the workbench is not started";

  // Launched only now, so the failures that follow come from the file and not from a missing
  // workbench.
  launch();
  writeFile("ux", "/x/xfile.vyd", {{"ROOT", {{"A", "b"}}}});
  // Raw bytes are kept because a file rewritten with equal objects would still compare equal once
  // parsed.
  const std::string before = bytes(ux_, "/x/xfile.vyd");
  auto noCommand = send(_x3WriteVYDFile, {"/x/xfile.vyd"});
  EXPECT_EQ(noCommand.status, 0);
  EXPECT_EQ(noCommand.mfail, 1001) << "no exchange map to store; nothing answers it";
  EXPECT_EQ(bytes(ux_, "/x/xfile.vyd"), before) << "nothing written";

  auto unreadable = send(_x3WriteVYDFile, {"/x/none.vyd"});
  EXPECT_EQ(unreadable.status, 0);
  EXPECT_EQ(unreadable.mfail, 1001) << "no answer written, so the failure stays";
  EXPECT_FALSE(exchtest::fs::exists(ux_ + "/x/none.vyd"));

  EXPECT_EQ(send(_x3WriteVYDFile, {}).mfail, 0) << "no file named";
}

TEST_F(Import, TheSnapshotIsTransferredOnlyWhenThePreferenceSaysPlus) {
  // The snapshot is read where the server itself reads files.
  start("PLT_LOCAL_HOST=ux\n");
  exchtest::spit(ux_ + "/x/snapshot.vyd", "1\nROOT\n0\n");
  // "++" shows that the whole value must be "+", not just its first character. The import itself
  // succeeds with all three values.
  for (const char* pref : {"+", "-", "++"}) {
    SCOPED_TRACE(pref);
    // Drops whatever an earlier round recorded, so the orders checked below belong to this
    // preference.
    transfers();
    preferAutoTransfer(pref);
    auto r = send(_x3ImportVYDFile, {"/x/snapshot.vyd"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, 0);
    EXPECT_EQ(transfers(), std::string(pref) == "+" ? std::vector<std::string>{"all"} : std::vector<std::string>{});
  }
  // The preference asks for a transfer again, so the missing file alone explains why no order
  // follows.
  preferAutoTransfer("+");
  transfers();
  auto missing = send(_x3ImportVYDFile, {"/x/none.vyd"});
  EXPECT_EQ(missing.mfail, 1001);
  EXPECT_EQ(shownIds().back(), "23x0WkBnch028");
  EXPECT_TRUE(transfers().empty());
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores
// and must be unique.
struct CustomCase {
  const char* name;
  const char* direct;  // PLENT_DIRECT_TO_CATIA (null: unset)
  const char* pref;
  bool added;
};

// Import is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class CustomImport : public Import, public ::testing::WithParamInterface<CustomCase> {};

TEST_P(CustomImport, TheCustomFileIsOpenedAndAddedAsConfigurationOrPreferenceSay) {
  const CustomCase& c = GetParam();
  // A null leaves the key out of the configuration altogether instead of setting it to an empty
  // value.
  start(c.direct ? std::string("PLENT_DIRECT_TO_CATIA=") + c.direct + "\n" : "");
  preferAutoTransfer(c.pref);
  writeFile("ux", "/x/custom.vyd", {{"ROOT", {}}});
  auto r = send(_x3ImportCustomFile, {"/x/custom.vyd"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(transfers(), c.added ? std::vector<std::string>{"add"} : std::vector<std::string>{});
  // The test does not launch the workbench, so the import opened it, also in the cases that add
  // nothing.
  EXPECT_NE(var("x0WBInfo", "g0CatWBId"), "<none>") << "opened in the CATIA workbench";
}

// "YES" adds even against a "-" preference. "ON" does not count as "YES", so the preference
// decides as it does with the key unset.
const CustomCase kCustom[] = {
    {"direct_whatever_the_preference", "YES", "-", true},
    {"direct_on_follows_the_preference", "ON", "-", false},
    {"unset_follows_a_plus", nullptr, "+", true},
    {"unset_and_no_plus", nullptr, nullptr, false},
};
INSTANTIATE_TEST_SUITE_P(Keys, CustomImport, ::testing::ValuesIn(kCustom), [](const auto& i) { return std::string(i.param.name); });

TEST_F(Import, ACustomFileWithoutNameDoesNothingAndOneTheUserCannotReadIsRefused) {
  start();
  auto none = send(_x3ImportCustomFile, {""});
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.mfail, 0);
  writeFile("ux", "/x/custom.vyd", {{"ROOT", {}}});
  chmod((ux_ + "/x/custom.vyd").c_str(), 0200);
  auto locked = send(_x3ImportCustomFile, {"/x/custom.vyd"});
  EXPECT_EQ(locked.mfail, 1001);
  EXPECT_EQ(shownIds().back(), "23x0WkBnch029");
  // The record is first read here, so this covers the import without a name as well as the refused
  // one.
  EXPECT_TRUE(transfers().empty());
}

}  // namespace

namespace {

// The exchange-map content file the request names is read for the transfer only from the
// exchange map: one outside it is left unread as a missing one is, and the user is told.
TEST_F(Import, TheMapsContentFileIsReadOnlyFromTheExchangeMap) {
  start();
  launch();
  // Both files hold the same content, so their place is the one difference between them.
  exchtest::spit(ux_ + "/x/content.vyd", "@OPEN_FILES\n\n");
  exchtest::spit(ux_ + "/elsewhere/content.vyd", "@OPEN_FILES\n\n");
  const struct {
    // "/x/../elsewhere/content.vyd" begins with the map's path yet leads out of it, so comparing
    // the beginning of the text would not be enough. A missing file inside the map is passed over
    // without a message.
    const char* content;
    bool refused;
  } cases[] = {{"/x/content.vyd", false},
               {"/x/missing.vyd", false},
               {"/x/../elsewhere/content.vyd", true},
               {"/elsewhere/content.vyd", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    writeFile("ux", "/x/xfile.vyd", {{"COMMAND", {{"EXMAP", "/x"}, {"XMAPCONTENT", c.content}}}});
    const size_t before = shownIds().size();
    auto r = send(_x3WriteVYDFile, {"/x/xfile.vyd"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, 0);
    // A refused content file does not stop the write: the workbench is built and answered as
    // usual.
    EXPECT_EQ(readFile("ux", "/x/xfile.vyd")["ROOT"]["ACTION_SUCCESS"], "1");
    const auto ids = shownIds();
    std::vector<std::string> want = {"23x0WkBnch039", "23x0WkBnch040"};
    // The refusal is shown before the two messages of the write, so it goes to the front of the
    // list.
    if (c.refused) want.insert(want.begin(), "23x0WkBnch028");
    EXPECT_EQ(std::vector<std::string>(ids.begin() + static_cast<long>(before), ids.end()), want);
  }
}

}  // namespace
