// A saved workbench session end to end with the deliverables alone: the product's method
// server with the generic layer, a stored structure (two top parts sharing a sub-part,
// three levels, a model on each part, one of them without database name and description)
// read into the launched workbench by an update from the CAD side, saved as a session
// through its create dialog, the server restarted, and the session opened from the
// desktop by the same user: the same tree of workbench items with their models, and the
// session's snapshot element for element as it was saved.
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/e2e_home.h"
#include "e2e/unanswered.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "support/testfiles.h"
#include "vyd/msg/vydmess.h"

namespace {

namespace fs = std::filesystem;

std::string text(ObjectPtr o, const char* a) {
  string v = nullptr;
  if (o) objGetAttribute(o, a, &v);
  return v ? v : "";
}

class SessionRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = e2e::makeHome("/tmp/vydwbsess-");
    ASSERT_FALSE(dir_.empty());
    exmap_ = dir_ + "/cat/exmap";
    fs::create_directories(exmap_);
    record_ = dir_ + "/listener.rec";
    ASSERT_TRUE(e2e::startServerAndClient(dir_, &server_));
    launch();
    ASSERT_TRUE(e2e::listenerRegistered(record_)) << plttest::slurp(dir_ + "/server.log");
  }
  void TearDown() override {
    e2e::stopServerAndClient(record_, &server_);
    EXPECT_TRUE(e2e::noSendUnanswered(dir_));
    e2e::forgetHome();
    plttest::removeTree(dir_);
  }
  static void launch() {
    integer mfail = -1;
    ASSERT_EQ(_g3LaunchWbnch("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
    ASSERT_EQ(mfail, 0);
    e2e::putVar("g0Comm", "g0CommStatus", "UNDEFINED_STATUS");
  }
  // The tree the stored context shows, "parent>child" by part number, sorted; every item
  // of the CATIA item class.
  std::vector<std::string> tree() {
    ObjectPtr ctx = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail), 0);
    SetOfObjects rels = nullptr;
    objGetSetOfObjects(ctx, "g2GnItDpList", &rels);
    std::map<std::string, std::string> partOf{{"ROOT", "ROOT"}};
    std::vector<std::pair<std::string, std::string>> edges;
    for (int i = 0; i < low_set_size(rels); ++i) {
      ObjectPtr rel = static_cast<ObjectPtr>(low_set_get(rels, i)), item = nullptr;
      objGetObject(rel, "RightMember", &item);
      if (!item) continue;
      EXPECT_EQ(text(item, "Class"), "x0CTItem");
      SetOfObjects origs = nullptr;
      objGetSetOfObjects(item, "g2GIOrigObjSet", &origs);
      const std::string part = low_set_size(origs) ? text(static_cast<ObjectPtr>(low_set_get(origs, 0)), "Right") : "";
      partOf[text(item, "OBID")] = number_.count(part) ? number_[part] : "?";
      std::string models;
      SetOfObjects reps = nullptr;
      objGetSetOfObjects(item, "g0ModRepObjSet", &reps);
      models_[partOf[text(item, "OBID")]] = low_set_size(reps);
      edges.emplace_back(text(rel, "Left"), text(item, "OBID"));
    }
    std::vector<std::string> out;
    for (const auto& [l, r] : edges) out.push_back(partOf[l] + ">" + partOf[r]);
    std::sort(out.begin(), out.end());
    objDispose(ctx);
    return out;
  }
  static std::vector<std::string> lines(ObjectPtr session) {
    SetOfStrings l = nullptr;
    objListGetList(session, "x0ObjMgrSet", &l);
    std::vector<std::string> out;
    for (int i = 0; i < low_set_size(l); ++i) out.push_back(low_set_get_str(l, i));
    return out;
  }

  std::string dir_, exmap_, record_;
  pid_t server_ = -1;
  std::map<std::string, std::string> number_;  // part OBID -> part number
  std::map<std::string, int> models_;          // part number -> models shown below it
};

TEST_F(SessionRoundTrip, TheSavedTreeComesBackAfterARestart) {
  auto ids = e2e::loadDataSet(dir_,
                              "object p Part PartNumber=P Revision=A Sequence=1\n"
                              "object q Part PartNumber=Q Revision=A Sequence=1\n"
                              "object b Part PartNumber=B Revision=A Sequence=1\n"
                              "object c Part PartNumber=C Revision=A Sequence=1\n"
                              "object bm PartMstr PartNumber=B\n"
                              "object cm PartMstr PartNumber=C\n"
                              "object dp ProdBI DocumentName=DP Revision=A Sequence=1\n"
                              "object dc ProdBI DocumentName=DC Revision=A Sequence=1\n"
                              "object mp x0CT4Fle RelativePath=p.model DataItemDesc=p.model\n"
                              "object mc x0CT4Fle RelativePath=c.model\n"
                              "relation ItmRvPsm b bm\n"
                              "relation ItmRvPsm c cm\n"
                              "relation AssmStrc p bm\n"
                              "relation AssmStrc q bm\n"
                              "relation AssmStrc b cm\n"
                              "relation PartDoc p dp\n"
                              "relation PartDoc c dc\n"
                              "relation Attach dp mp\n"
                              "relation Attach dc mc\n");
  for (const char* k : {"p", "q", "b", "c"}) number_[ids[k]] = std::string(1, static_cast<char>(k[0] - 'a' + 'A'));
  ASSERT_TRUE(e2e::putPrefs({{"x1DropAndExpMulLevel", "+"}}));
  const std::string top = exmap_ + "/top.vyd";
  ASSERT_TRUE(e2e::writeObjects(top, {{"ROOT", {{"TOP_LEVEL", "{t1} {t2}"}}},
                                      {"t1", {{"CLASSNAME", "Part"}, {"OBID", ids["p"]}}},
                                      {"t2", {{"CLASSNAME", "Part"}, {"OBID", ids["q"]}}}}));
  SetOfStrings input = low_set_create_str(1), output = nullptr;
  low_set_add_str(input, top.c_str());
  integer mfail = -1;
  ASSERT_EQ(_x3UpdateWBFromFile("PdmSessn", 0, "PdmSessn", input, &output, &mfail), 0);
  ASSERT_EQ(mfail, 0);
  low_set_destroy(&input);
  low_set_destroy(&output);
  const std::vector<std::string> shown = tree();
  const std::map<std::string, int> shownModels = models_;
  ASSERT_EQ(shown, (std::vector<std::string>{"B>C", "B>C", "P>B", "Q>B", "ROOT>P", "ROOT>Q"}));

  ASSERT_EQ(uiQueueAnswer("x1WSCre", "OKButton\nx0SessionName=Work"), 0);
  SetOfObjects sessions = nullptr;
  ASSERT_EQ(_x3CreateInt("x0WbSess", 0, "x0WbSess", &sessions, &mfail), 0);
  ASSERT_EQ(mfail, 0);
  ASSERT_EQ(low_set_size(sessions), 1);
  ObjectPtr session = static_cast<ObjectPtr>(low_set_get(sessions, 0));
  const std::vector<std::string> saved = lines(session);
  ASSERT_FALSE(saved.empty());

  e2e::stopServerAndClient(record_, &server_);
  ASSERT_TRUE(e2e::startServerAndClient(dir_, &server_));
  launch();
  // The workbench the user left is emptied first, as opening a CATIA file does.
  ObjectPtr wb = nullptr;
  ASSERT_EQ(_g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "x0WkBnch", &wb, &mfail), 0);
  ASSERT_EQ(_x3DeleteRelCIObjectsNIAtClass(nullptr, 0, wb, &mfail), 0);
  objDispose(wb);
  ASSERT_TRUE(tree().empty());

  ASSERT_EQ(_OpenAtClass(nullptr, 0, session, &mfail), 0);
  ASSERT_EQ(mfail, 0);
  models_.clear();
  EXPECT_EQ(tree(), shown);
  EXPECT_EQ(models_, shownModels);
  ASSERT_EQ(_RefreshDbObjectAtClass(nullptr, 0, session, &mfail), 0);
  EXPECT_EQ(lines(session), saved);
  ulyObjDisposeAll(&sessions);
}

}  // namespace
