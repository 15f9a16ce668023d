// CATIA asked to highlight what is marked in the workbench, through the stub: the request
// objects by target system (V5: the exchange file as written and the one order argument;
// V4: what the command is given), the gate on the pending request, the empty workbench,
// an unsupported target, and the window order.
#include <filesystem>
#include <string>
#include <vector>

#include "exch_fixture.h"
#include "intake_fixture.h"
#include "sysutil/sys_objset_form.h"
#include "wbtree_fixture.h"

namespace {

using exchtest::Objects;
using wbtree::Edge;
using wbtree::Rep;
using Strings = std::vector<std::string>;
namespace fs = std::filesystem;


// What the V4 command was given: its word, its failure text and the request.
struct V4Call {
  // Held as std::string copies, so a recorded call stays readable after the argument array of that
  // call is gone.
  std::string command, failure;
  Objects request;
};
// The replaced command is a plain function without access to the fixture, so its calls are
// collected in this static list. It outlives a single test, which is why SetUp clears it.
std::vector<V4Call>& v4Calls() {
  static std::vector<V4Call> c;
  return c;
}
// Answers in place of the V4 send command: argument 1 is the command word, 2 the failure text, 3
// the request as a list of strings, 4 the failure code to fill. It reports success, so the code
// under test carries on as after a normal send.
PLTstatus v4Command(void** a) {
  // The string list becomes an object set first, so a V4 request can be compared in the same form
  // as a V5 exchange file. The set is released here once its content is copied.
  sysObjSet* set = vydut_conv_strlist_to_objmgr(exits::arg<SetOfStrings>(a, 3));
  v4Calls().push_back({exits::arg<PLTconstString>(a, 1), exits::arg<PLTconstString>(a, 2), exchtest::objects(set)});
  sys_objset_rm(&set);
  *exits::arg<integer*>(a, 4) = 0;
  return 0;
}

// ROOT > A (sA) > S (sS) > Q (sQ); A is marked and shows m1, m2; Q shows mq (marked);
// P (sP) below the root adds nothing; one relation has no right member.
const std::vector<Edge> kTree = {
    {"sA", "ROOT", "A", "x4MarkOn", {{"r1", "m1"}, {"r2", "m2", "x4MarkOn"}}},
    {"sS", "A", "S"},
    {"sQ", "S", "Q", nullptr, {{"rq", "mq", "x4MarkOn"}}},
    {"sX", "ROOT", nullptr},
    {"sP", "ROOT", "P"},
};

class Highlight : public wbtree::TreeTest {
 protected:
  // The base set-up comes first because the lines after it use site_ and dir_. The tree, the root
  // and the pending state are then stored, so a test has only to choose the target system.
  void SetUp() override {
    TreeTest::SetUp();
    site_.replace("x0WkBnchx3AssCmdSendObjMgr", v4Command);
    v4Calls().clear();
    record_ = dir_ + "/orders.txt";
    setenv("VYD_ORDER_RECORD", record_.c_str(), 1);
    setenv("VYD_CAT_ENV_SCRIPT", VYD_BIN_DIR "/VYDSender", 1);
    // An exit value left in the environment would carry over into this test's orders.
    unsetenv("VYD_ORDER_EXIT");
    string host = nullptr;
    smGetSessionCurWrkHost(&host);
    // The host name can come back null; it then counts as empty instead of being added to the path
    // as a null pointer.
    hostDir_ = dir_ + "/hosts/" + (host ? host : "");
    fs::create_directories(hostDir_ + "/x");
    // The exchange directory is named "/x" in the orders, while the file itself is written below
    // hostDir_. That is why written() reads hostDir_ + "/x/" and the expected orders say
    // "/x/HighlightModel.vyd".
    var("g0ExchMp", "g0Exmap", "/x");
    // UNDEFINED means that no request is pending, the state in which a highlight may be sent.
    // Tests of the gate overwrite it.
    var("g0Comm", "g0CommStatus", "UNDEFINED");
    storeShownTree(kTree);
    storeRoot({{"rr", "mr", "x4MarkOn"}, {"ro", "mo"}});
  }
  void TearDown() override {
    unsetenv("VYD_ORDER_RECORD");
    unsetenv("VYD_CAT_ENV_SCRIPT");
    TreeTest::TearDown();
  }
  // Sets one variable of the global state. A failed ASSERT in here leaves this helper but not the
  // calling test, which goes on with the old value.
  static void var(const char* group, const char* name, const char* value) {
    integer mfail = -1;
    ASSERT_EQ(_g3GlobVarPut("g0GenWB", 0, "g0GenWB", group, name, value, &mfail), 0);
  }
  PLTstatus highlight(integer* mfail) { return _x3HighlightSetOfModels("x0WkBnch", 0, "x0WkBnch", mfail); }
  // Reads the exchange file back into plain comparable values; the object set is released before
  // returning.
  Objects written(const char* file = "HighlightModel.vyd") {
    sysObjSet* set = sys_objset_create();
    sys_objset_file_read1(set, (hostDir_ + "/x/" + file).c_str());
    Objects o = exchtest::objects(set);
    sys_objset_rm(&set);
    return o;
  }
  // No record file means that no order was ever sent, so that case reads as the empty string.
  std::string orders() const { return fs::exists(record_) ? plttest::slurp(record_) : ""; }
  // Collects the message ids in the order shown and skips texts without an id. The list grows over
  // the whole test, so callers look at its end.
  std::vector<std::string> ids() {
    std::vector<std::string> out;
    for (const auto& t : shownTexts())
      if (!t.id.empty()) out.push_back(t.id);
    return out;
  }
  std::string record_, hostDir_;
};

// On V5 a marked item names just its marked models: A is marked and holds m1 and m2, yet lists
// {m2}. Q is not marked and enters through mq alone, so it has no HL_PRODUCT. P and the relation
// without a right member leave no object.
TEST_F(Highlight, V5ListsTheMarkedModelsAndTheMarkedItemsWithTheirWayDown) {
  setPref("x0Prefs", {{"x1TargetCATIASystem", "V5"}});
  integer mfail = -1;
  ASSERT_EQ(highlight(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  // NHA_ID_LIST is the chain of relations from the root down to the item: Q lies below A and S,
  // which gives {sA} {sS} {sQ}. The root has no relation above it, so its list is empty. ROOT then
  // names the numbered objects in order.
  EXPECT_EQ(written(), (Objects{{"1", {{"ID", "{m2}"}, {"HL_PRODUCT", "1"}, {"HL_MODELS", "1"}, {"EDESC_ID", "part-A"},
                                       {"NHA_ID_LIST", "{sA}"}}},
                                {"2", {{"ID", "{mq}"}, {"HL_MODELS", "1"}, {"EDESC_ID", "part-Q"},
                                       {"NHA_ID_LIST", "{sA} {sS} {sQ}"}}},
                                {"3", {{"ID", "{mr}"}, {"EDESC_ID", "ROOT"}, {"NHA_ID_LIST", ""}}},
                                {"ROOT", {{"ITEMLIST", "{1} {2} {3}"}}}}));
  EXPECT_EQ(orders(), "order 1\n[VYD_HIGHLIGHT_CMD " + std::string("/x/HighlightModel.vyd") + "]\n");
  EXPECT_TRUE(v4Calls().empty());
  EXPECT_EQ(lastEvent(), "activate");
}

// The same tree gives a different first object on V4: because A is marked, both m1 and m2 are
// named, not just the marked m2. The request goes through the command and no order is written.
TEST_F(Highlight, V4GivesAMarkedItemAllItsModels) {
  setPref("x0Prefs", {{"x1TargetCATIASystem", "V4"}});
  integer mfail = -1;
  ASSERT_EQ(highlight(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_EQ(v4Calls().size(), 1u);
  EXPECT_EQ(v4Calls()[0].command, "ASSEMBLY_HIGHLIGHT_SET_OF_MODELS");
  EXPECT_EQ(v4Calls()[0].failure, "23x0WkBnch035");
  EXPECT_EQ(v4Calls()[0].request.at("1").at("ID"), "{m1} {m2}");
  EXPECT_EQ(v4Calls()[0].request.at("2").at("ID"), "{mq}");
  EXPECT_EQ(orders(), "");
}

// The cases run on one stored state, so their order matters: the last one empties the tree for
// good. UNDEFINED_STATUS passes the gate as UNDEFINED does, since the answer is the message of the
// empty workbench (030) and not that of the pending request (036).
TEST_F(Highlight, TheGateTheEmptyWorkbenchAndAnUnsupportedTargetSendNothing) {
  struct Case {
    const char* pending;  // null: unset
    const char* target;
    bool emptyTree;
    Strings shown;
  } cases[] = {
      {"ASSEMBLY_READ", "V5", false, {"23x0WkBnch036"}},
      {nullptr, "V5", false, {"23x0WkBnch036"}},
      {"UNDEFINED", "V6", false, {}},
      {"UNDEFINED", "", false, {}},
      {"UNDEFINED_STATUS", "V5", true, {"23x0WkBnch030"}},  // the tree emptied from here on
  };
  for (const Case& k : cases) {
    var("g0Comm", "g0CommStatus", k.pending);
    setPref("x0Prefs", {{"x1TargetCATIASystem", k.target}});
    if (k.emptyTree) {
      // The context is restored, stripped of its display relations and stored again. The root is
      // replaced as well, because the one from SetUp holds the marked model mr, which would still
      // be something to highlight.
      ObjectPtr ctx = nullptr;
      integer m = -1;
      _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &m);
      objSetSetOfObjects(ctx, "g2GnItDpList", nullptr);
      _g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx, &m);
      objDispose(ctx);
      storeRoot({{"ro", "mo"}});
    }
    // Messages of earlier cases stay in the list, so just those added after this point are
    // compared.
    const size_t before = ids().size();
    integer mfail = -1;
    ASSERT_EQ(highlight(&mfail), 0);
    EXPECT_EQ(mfail, 0);
    const Strings all = ids();
    EXPECT_EQ(Strings(all.begin() + before, all.end()), k.shown) << (k.pending ? k.pending : "unset") << k.target;
    EXPECT_EQ(orders(), "");
    EXPECT_TRUE(v4Calls().empty());
    EXPECT_EQ(lastEvent(), "activate");
  }
}

// Three stages share one state: V5 writes a file, a pending ASSEMBLY_WP_CHANGE is answered on V4,
// and another pending request is refused.
TEST_F(Highlight, TheWorkplaneGoesToV5AsOneRootObjectOrAnswersAWaitingV4Listener) {
  setPref("x0Prefs", {{"x1TargetCATIASystem", "V5"}});
  integer mfail = -1;
  ASSERT_EQ(_x3SetWorkplaneAtClass(nullptr, 0, shown("Q"), &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(written("SetWorkplane.vyd"),
            (Objects{{"ROOT", {{"EDESC_ID", "part-Q"}, {"NHA_ID_LIST", "{sA} {sS} {sQ}"}}}}));
  EXPECT_EQ(orders(), "order 1\n[VYD_SETWORKPLANE_CMD /x/SetWorkplane.vyd]\n");

  intaketest::AnswerListener listener;
  var("g0Comm", "g0LstnrHostIpAdr", "127.0.0.1");
  var("g0Comm", "g0LstnrPort", std::to_string(listener.port).c_str());
  integer m = -1;
  ASSERT_EQ(_g3GlobPtrPut("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", make("x0WkBnch", {{"OBID", "WB"}}), &m), 0);
  // Set once for both calls below: the V5 call must leave the request pending, or the V4 call
  // would find nothing to answer.
  var("g0Comm", "g0CommStatus", "ASSEMBLY_WP_CHANGE");
  ASSERT_EQ(_x3SetWorkplaneAtClass(nullptr, 0, shown("Q"), &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_TRUE(listener.answers().empty()) << "V5 answers no listener";
  setPref("x0Prefs", {{"x1TargetCATIASystem", "V4"}});
  ASSERT_EQ(_x3SetWorkplaneAtClass(nullptr, 0, shown("Q"), &mfail), 0);
  EXPECT_EQ(mfail, 0);
  const Strings answers = listener.answers();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].substr(0, 4), "100 ");
  EXPECT_TRUE(v4Calls().empty()) << "the answer, not the command";
  string now = nullptr;
  _g3GlobVarGet("g0GenWB", 0, "g0GenWB", "g0Comm", "g0CommStatus", &now, &m);
  // Answering the listener also closes the pending request.
  EXPECT_STREQ(now, "UNDEFINED");
  nlsStrFree(now);

  var("g0Comm", "g0CommStatus", "ASSEMBLY_READ");
  ASSERT_EQ(_x3SetWorkplaneAtClass(nullptr, 0, shown("Q"), &mfail), 0);
  EXPECT_EQ(ids().back(), "23x0CTItem004");
}

// The marks play no part here: V4 gets m1 and m2 although only m2 is marked, and V5 gets an empty
// ID with HL_PRODUCT set.
TEST_F(Highlight, AProductNamesAllItsModelsOnV4AndNoneOnV5) {
  setPref("x0Prefs", {{"x1TargetCATIASystem", "V4"}});
  integer mfail = -1;
  ASSERT_EQ(_x3HighlightProductAtClass(nullptr, 0, shown("A"), &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_EQ(v4Calls().size(), 1u);
  EXPECT_EQ(v4Calls()[0].command, "ASSEMBLY_HIGHLIGHT_MODEL");
  EXPECT_EQ(v4Calls()[0].failure, "23x0ModRep009");
  EXPECT_EQ(v4Calls()[0].request, (Objects{{"ROOT", {{"EDESC_ID", "part-A"}, {"NHA_ID_LIST", "{sA}"},
                                                     {"HL_PRODUCT", "1"}, {"ID", "{m1} {m2}"}}}}));
  setPref("x0Prefs", {{"x1TargetCATIASystem", "V5"}});
  ASSERT_EQ(_x3HighlightProductAtClass(nullptr, 0, shown("A"), &mfail), 0);
  EXPECT_EQ(written("HighlightProduct.vyd"),
            (Objects{{"ROOT", {{"EDESC_ID", "part-A"}, {"NHA_ID_LIST", "{sA}"}, {"HL_PRODUCT", "1"}, {"ID", ""}}}}));
  EXPECT_EQ(orders(), "order 1\n[VYD_HIGHLIGHT_CMD /x/HighlightProduct.vyd]\n");

  var("g0Comm", "g0CommStatus", "ASSEMBLY_READ");
  // Events of the two calls above are already recorded, so the refused call is judged by what
  // follows this count.
  const size_t events = plttest::windowEvents().size();
  ASSERT_EQ(_x3HighlightProductAtClass(nullptr, 0, shown("A"), &mfail), 0);
  EXPECT_EQ(ids().back(), "23x0ModRep008");
  const Strings after = plttest::windowEvents();
  EXPECT_EQ(Strings(after.begin() + events, after.end()), (Strings{"activate"})) << "never deactivated";
}

// The relation decides the place: rq is held by Q, so mq gets Q's way down. The relation "nowhere"
// belongs to no shown item, so mz falls back to ROOT with an empty list. The single model is named
// without braces, unlike the lists.
TEST_F(Highlight, AModelIsPlacedByItsHoldingItemOrAtTheRoot) {
  setPref("x0Prefs", {{"x1TargetCATIASystem", "V4"}});
  integer mfail = -1;
  ASSERT_EQ(_x3HighlightModelAtClass(nullptr, 0, rep({"rq", "mq"}), &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_EQ(v4Calls().size(), 1u);
  EXPECT_EQ(v4Calls()[0].command, "ASSEMBLY_HIGHLIGHT_MODEL");
  EXPECT_EQ(v4Calls()[0].request, (Objects{{"ROOT", {{"ID", "mq"}, {"EDESC_ID", "part-Q"},
                                                     {"NHA_ID_LIST", "{sA} {sS} {sQ}"}, {"HL_MODELS", "1"}}}}));
  ASSERT_EQ(_x3HighlightModelAtClass(nullptr, 0, rep({"nowhere", "mz"}), &mfail), 0);
  ASSERT_EQ(v4Calls().size(), 2u);
  EXPECT_EQ(v4Calls()[1].request,
            (Objects{{"ROOT", {{"ID", "mz"}, {"EDESC_ID", "ROOT"}, {"NHA_ID_LIST", ""}, {"HL_MODELS", "1"}}}}));
}

}  // namespace
