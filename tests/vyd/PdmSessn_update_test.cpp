// The workbench following CATIA's instance changes, the comparison's emptied workbench and
// the e-variant save without the e-variant processing, through the session class's stubs.
// The instance changes of the workbench tree are recorded on their way to the real
// messages, which find nothing of them in the launched workbench's tree.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "sessn_fixture.h"
#include "support/plthome.h"
#include "vyd/msg/evydmess.h"

extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp);

namespace {

using sessntest::Objects;
using sessntest::SessnTest;

std::vector<std::string>& changes() {
  static std::vector<std::string> c;
  return c;
}

template <class T>
T& arg(void** args, int i) {
  return *static_cast<T*>(args[i]);
}

template <const char* kWhat, const char* kKey>
PLTstatus recordChange(void** args) {
  std::string line = kWhat;
  for (int i = 2; i <= 7; ++i) line += std::string(" ") + (arg<PLTconstString>(args, i) ? arg<PLTconstString>(args, i) : "<null>");
  line += " " + std::to_string(arg<int>(args, 8));
  changes().push_back(line);
  methodPtr_t real = nullptr;
  char key[64];
  std::snprintf(key, sizeof key, "%s", kKey);
  if (getMethodPtr(key, &real) != 0 || !real) return PLT_ERR_NOMETHOD;
  return real(args);
}

constexpr char kExpand[] = "expand", kExpandModel[] = "expandModel", kDeexpand[] = "deexpand",
               kDeexpandModel[] = "deexpandModel";
constexpr char kExpandKey[] = "x0WkBnchx3ExpandInstance", kExpandModelKey[] = "x0WkBnchx3ExpandModelInst",
               kDeexpandKey[] = "x0WkBnchx3DeexpandInstance", kDeexpandModelKey[] = "x0WkBnchx3DeexpandModelInst";
const plttest::TestRow kRows[] = {
    {kExpandKey, recordChange<kExpand, kExpandKey>},
    {kExpandModelKey, recordChange<kExpandModel, kExpandModelKey>},
    {kDeexpandKey, recordChange<kDeexpand, kDeexpandKey>},
    {kDeexpandModelKey, recordChange<kDeexpandModel, kDeexpandModelKey>},
};
PLTstatus lookup(char* key, methodPtr_t* entry) { return plttest::lookupIn(kRows, key, entry); }

class Update : public SessnTest {
 protected:
  void SetUp() override {
    SessnTest::SetUp();
    changes().clear();
    registerLookup(lookup);
    open();
  }
};

Objects chain(std::map<std::string, std::map<std::string, std::string>> ops, const char* first) {
  Objects o = ops;
  o["ROOT"]["NEXT_OP"] = first;
  return o;
}

TEST_F(Update, TheChainOfInstanceChangesRunsOnceInOrderAndTheWindowComesBack) {
  const std::string wb = launch();
  writeFile("ux", "/x/xfile.vyd",
            chain({{"op1", {{"OPERATION", "INSTANTIATE_IN_MP"}, {"PARENT_OBID", "P1"}, {"OBID", "C1"}, {"REL_OBID", "R1"},
                            {"MATRIX_INDEX", "3"}, {"NEXT_OP", "op2"}}},
                   {"op2", {{"OPERATION", "REMOVE_IN_MP"}, {"PARENT_OBID", "P1"}, {"OBID", "M1"}, {"CHILD_CLASSNAME", "x0CTMod"},
                            {"PARENT_DB_NAME", "db1"}, {"NEXT_OP", "op3"}}},
                   {"op3", {{"OPERATION", "RENAME"}, {"PARENT_OBID", "P1"}, {"OBID", "C2"}, {"NEXT_OP", "op4"}}},
                   {"op4", {{"OPERATION", "INSTANTIATE_IN_MP"}, {"OBID", "C3"}, {"NEXT_OP", "op5"}}},
                   {"op5", {{"OPERATION", "INSTANTIATE_IN_MP"}, {"PARENT_OBID", "P2"}, {"OBID", "M2"},
                            {"CHILD_CLASSNAME", "x0CTMod"}, {"NEXT_OP", "op1"}}}},
                  "op1"));
  const std::string other = otherWindow();
  auto r = send(_x3UpdateWBFromFile, {"/x/xfile.vyd"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_TRUE(r.outputNull);
  EXPECT_EQ(changes(), (std::vector<std::string>{"expand P1  R1  C1  1", "deexpandModel P1 db1   M1  0",
                                                 "expandModel P2    M2  0"}))
      << "no null text, a rename and an operation without parent passed over, the loop back to op1 ended";
  EXPECT_EQ(shownIds().back(), "88PdmSessn001");
  EXPECT_EQ(currentWindow(), other);
}

TEST_F(Update, QuietEndsChangeNothingAndAnswerNoFailure) {
  writeFile("ux", "/x/xfile.vyd", chain({{"op1", {{"OPERATION", "INSTANTIATE_IN_MP"}, {"PARENT_OBID", "P"}, {"OBID", "C"}}}}, "op1"));
  auto noWorkbench = send(_x3UpdateWBFromFile, {"/x/xfile.vyd"});
  EXPECT_EQ(noWorkbench.status, 0);
  EXPECT_EQ(noWorkbench.mfail, 0);
  EXPECT_EQ(var("x0WBInfo", "g0CatWBId"), "<none>") << "no workbench is started";

  const std::string wb = launch();
  for (const std::vector<std::string>& input : {std::vector<std::string>{}, {""}, {"/x/none.vyd"}}) {
    auto r = send(_x3UpdateWBFromFile, input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, 0);
  }
  writeFile("ux", "/x/noroot.vyd", {{"op1", {{"OPERATION", "INSTANTIATE_IN_MP"}}}});
  EXPECT_EQ(send(_x3UpdateWBFromFile, {"/x/noroot.vyd"}).mfail, 0);
  EXPECT_TRUE(changes().empty());
}

TEST_F(Update, NoOperationStillStoresTheContextAndTellsTheUser) {
  launch();
  for (const char* next : {"", "missing"}) {
    SCOPED_TRACE(next);
    writeFile("ux", "/x/xfile.vyd", {{"ROOT", {{"NEXT_OP", next}, {"TOP_LEVEL", "{none} {t1}"}}}, {"t1", {{"CLASSNAME", "Relation"}}}});
    auto r = send(_x3UpdateWBFromFile, {"/x/xfile.vyd"});
    EXPECT_EQ(r.mfail, 0);
    EXPECT_EQ(shownIds().back(), "88PdmSessn001");
  }
  EXPECT_TRUE(changes().empty());
}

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
  otherWindow();
  auto r = send(_x3Compare, {"/x/xfile.vyd"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(shownIds().back(), "104x0WkBnch01");
  EXPECT_EQ(readFile("ux", "/x/xfile.vyd"), (Objects{{"COMMAND", {{"EXMAP", "/x"}}}, {"ROOT", {{"ACTION_SUCCESS", "1"}}}}));
  EXPECT_EQ(currentWindow(), wb_) << "the workbench window stays current";
}

TEST_F(Compare, AFileWithoutRootIsWrittenBackWithoutAnswerAndKeepsTheFailure) {
  writeFile("ux", "/x/xfile.vyd", {{"COMMAND", {{"EXMAP", "/x"}}}});
  auto r = send(_x3Compare, {"/x/xfile.vyd"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 1001);
  EXPECT_EQ(readFile("ux", "/x/xfile.vyd"), (Objects{{"COMMAND", {{"EXMAP", "/x"}}}}));

  auto missing = send(_x3Compare, {"/x/none.vyd"});
  EXPECT_EQ(missing.mfail, 1001);
  EXPECT_FALSE(exchtest::fs::exists(ux_ + "/x/none.vyd")) << "nothing written over a file that was not read";
}

TEST_F(Compare, TheEVariantSaveWithoutItsProcessingAcknowledgesNothing) {
  SetOfStrings lines = low_set_create_str(2);
  low_set_add_str(lines, "@ROOT");
  low_set_add_str(lines, "{CLASSNAME} Part");
  SetOfStrings ticket = nullptr;
  integer mfail = -1;
  EXPECT_EQ(_x3UpdateForEVYD("PdmSessn", 0, "PdmSessn", lines, &ticket, &mfail), 0);
  EXPECT_EQ(mfail, 20) << "the missing step's status, as the stub hands it on";
  EXPECT_EQ(ticket, nullptr) << "no ticket";
  low_set_destroy(&lines);
}

}  // namespace
