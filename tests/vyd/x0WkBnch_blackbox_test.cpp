// CATIA's black-box request through the stub: the part is found by the father OBID (and
// its database only with VYD_USE_DB_NAME "ON" and a database slot), handed the request and
// the answer is what the part's update wrote; a part not found, or no father OBID, answers
// "FAILURE" in "ROOT" (the request coming back unchanged read as done), and no failure of
// the lookup or the update becomes the message's.
#include <string>
#include <vector>

#include "exch_fixture.h"
#include "exits_fixture.h"
#include "fep/msg/fepmethod.h"
#include "sysutil/sys_objset_form.h"

namespace {

using exchtest::Objects;
using exits::arg;
using exits::ExitsTest;

std::vector<std::string> calls;  // the lookups in order

class BlackBoxRequest : public ExitsTest {
 protected:
  BlackBoxRequest() { config_ = "[host on]\nVYD_USE_DB_NAME=ON\n[host lower]\nVYD_USE_DB_NAME=on\n"; }
  void SetUp() override {
    ExitsTest::SetUp();
    loadMethodLibrary("libsfep.so");
    part_ = make("Part", {{"PartNumber", "4711"}});
    ASSERT_EQ(dbStoreObject(part_), 0);
    obid_ = text(part_, "OBID");
    // The part's black box: its document, without files yet.
    ObjectPtr doc = make("ProdBI", {{"DocumentName", "BOX"}});
    ASSERT_EQ(dbStoreObject(doc), 0);
    ObjectPtr rel = nullptr;
    integer mfail = -1;
    ASSERT_EQ(_CreateRelation2("x2PrtBBx", 0, "x2PrtBBx", nullptr, part_, doc, &rel, &mfail), 0);
    objDispose(rel);
    wb_ = make("x0WkBnch");
    calls.clear();
  }
  void TearDown() override {
    cfgSetHostName(nullptr);
    ExitsTest::TearDown();
  }
  Objects request(const char* obid, const char* db) {
    Objects r{{"ROOT", {{"BLACKBOX", "BB1"}}}, {"BB1", {{"NAME", "box"}}}};
    if (obid) r["BB1"]["FATHERPRODUCT_OBID"] = obid;
    if (db) r["BB1"]["FATHERPRODUCT_DB_NAME"] = db;
    return r;
  }
  // Sends the request; the answer as objects, the status in *st.
  Objects send(const Objects& req, PLTstatus* st, integer* mfail) {
    sysObjSet* mgr = exchtest::objset(req);
    SetOfStrings set = vydut_conv_objmgr_to_strlist(mgr);
    sys_objset_rm(&mgr);
    *st = _x3AttachBlackBoxToPartAtClass(nullptr, 0, wb_, &set, mfail);
    mgr = vydut_conv_strlist_to_objmgr(set);
    Objects answer = exchtest::objects(mgr);
    sys_objset_rm(&mgr);
    vydut_strset_destroy(&set);
    return answer;
  }
  ObjectPtr part_ = nullptr, wb_ = nullptr;
  std::string obid_;
};

TEST_F(BlackBoxRequest, ThePartFoundAnswersTheRequestWhateverTheDatabaseSwitch) {
  for (const char* host : {"on", "lower", "off"}) {
    for (const char* db : {"", "elsewhere", static_cast<const char*>(nullptr)}) {
      ASSERT_EQ(cfgSetHostName(host), 0);
      calls.clear();
      PLTstatus st = -1;
      integer mfail = -1;
      Objects answer = send(request(obid_.c_str(), db), &st, &mfail);
      const bool byDb = std::string(host) == "on" && db;
      // Only a lookup in another database than the part's finds none.
      const bool found = !(byDb && std::string(db) == "elsewhere");
      ASSERT_EQ(st, 0) << host;
      EXPECT_EQ(mfail, 0);
      if (found) {
        EXPECT_EQ(answer["ROOT"]["ACTION_RESULT"], "SUCCESS") << host << " " << (db ? db : "null");
      } else {
        Objects failed = request(obid_.c_str(), db);
        failed["ROOT"]["ACTION_RESULT"] = "FAILURE";
        EXPECT_EQ(answer, failed);
      }
    }
  }
}

TEST_F(BlackBoxRequest, NoPartToHandItToAnswersFailure) {
  struct Case {
    const char* what;
    Objects req;
  } cases[] = {
      {"not found", request("no-such-part", nullptr)},
      {"no father OBID", request(nullptr, nullptr)},
      {"no black box", {{"ROOT", {{"X", "1"}}}}},
      {"no ROOT", {{"BB1", {{"FATHERPRODUCT_OBID", "x"}}}}},
  };
  for (const Case& c : cases) {
    calls.clear();
    PLTstatus st = -1;
    integer mfail = -1;
    Objects answer = send(c.req, &st, &mfail);
    EXPECT_EQ(st, 0) << c.what;
    EXPECT_EQ(mfail, 0) << c.what;
    Objects want = c.req;
    want["ROOT"]["ACTION_RESULT"] = "FAILURE";
    EXPECT_EQ(answer, want) << c.what;
  }
}

// A site's lookup that fails.
PLTstatus failingLookup(void** a) {
  calls.push_back("lookup");
  *arg<ObjectPtr*>(a, 6) = nullptr;
  *arg<ObjectPtr*>(a, 7) = nullptr;
  *arg<integer*>(a, 8) = 1001;
  return 0;
}

TEST_F(BlackBoxRequest, AFailedLookupAnswersFailureAndIsNotTheMessagesFailure) {
  site_.replace("x0WkBnchg3GetObjectViaObid", failingLookup);
  PLTstatus st = -1;
  integer mfail = -1;
  Objects answer = send(request(obid_.c_str(), nullptr), &st, &mfail);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(calls, std::vector<std::string>{"lookup"});
  EXPECT_EQ(answer["ROOT"]["ACTION_RESULT"], "FAILURE");
}

TEST_F(BlackBoxRequest, AFailedUpdateIsAnsweredInTheRequestAlone) {
  Objects req = request(obid_.c_str(), nullptr);
  req["BB1"]["FILES_TO_BE_ADDED"] = "F1";
  req["F1"]["FILENAME"] = "notes.txt";  // no black-box file: the part's update refuses it
  PLTstatus st = -1;
  integer mfail = -1;
  Objects answer = send(req, &st, &mfail);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(answer["ROOT"]["ACTION_RESULT"], "FAILURE");
}

TEST_F(BlackBoxRequest, NoRequestIsAnArgumentError) {
  integer mfail = -1;
  SetOfStrings none = nullptr;
  EXPECT_EQ(_x3AttachBlackBoxToPartAtClass(nullptr, 0, wb_, &none, &mfail), PLT_ERR_ARG);
}

}  // namespace
