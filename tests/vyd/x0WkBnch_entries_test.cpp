// The method entries of the workbench's request and transfer messages: every key bound in
// the product's table to the entry named after its implementation, reached through the
// routing from a subclass without implementations of its own, and an argument vector whose
// mfail address holds a null pointer handed on unchanged, so that the implementation's
// own argument check reports it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "plt/plt.h"
#include "support/plthome.h"

extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp);

namespace {

struct Entry {
  const char* key;
  int args;  // between the class name and mfail
};

// In table order.
const Entry kEntries[] = {
    {"x0WkBnchx3CreateLink", 8},          {"x0WkBnchx3CopyWorklocDir", 8},
    {"x0WkBnchx3CopyCatiaFileSet", 8},    {"x0WkBnchx3DropSubAssMsg", 1},
    {"x0WkBnchx3GetAttrsMg", 2},          {"x0WkBnchx3GetAttrs", 4},
    {"x0WkBnchx3GetModelInfoMsg", 2},     {"x0WkBnchx3InitiateReadMsg", 2},
    {"x0WkBnchx3InitiateReadTmpMsg", 2},  {"x0WkBnchx3InitiateReplaceMsg", 2},
    {"x0WkBnchx3InitiateRereadMsg", 2},   {"x0WkBnchx3InitiateWPChangeMsg", 2},
    {"x0WkBnchx3DocCreateMsg", 2},        {"x0WkBnchx3DocCreateCustomMsg", 2},
    {"x0WkBnchx3SaveAssm", 3},            {"x0WkBnchx3SaveModelMg", 1},
    {"x0WkBnchx3ToCatia", 1},             {"x0WkBnchx3DeleteTempAss", 0},
    {"x0WkBnchx3DelFilesInExMap", 1},     {"x0WkBnchx3SendRequestXT0", 2},
    {"x0WkBnchx3CancelToCatia", 0},       {"x0WkBnchx3AllToCatia", 0},
    {"x0WkBnchx3MarkedToCatia", 0},       {"x0WkBnchx3InitiateDocCreateMsg", 2},
    {"x0WkBnchx3AddToCatia", 0},          {"x0WkBnchx3CheckWBvsCatiaPrefs", 1},
    {"x0WkBnchx3InitiateDocMulCreMsg", 2}, {"x0WkBnchx3WriteToEnvision", 0},
    {"x0WkBnchx3GetsVYDProtocol", 1},     {"x0WkBnchx3AnswerToListener", 4},
    {"x0WkBnchx3AssReadSendObjMgr", 10},  {"x0WkBnchx3AssImpSendObjMgr", 6},
    {"x0WkBnchx3AssCmdSendObjMgr", 3},    {"x0WkBnchx3FillObjMgrSet", 10},
    {"x0WkBnchx3CopyTransMap", 5},        {"x0WkBnchx3GetWorkLocationInfo", 4},
    {"x0WkBnchx3GetWorkLocForCreate", 1}, {"x0WkBnchx3CopyStdFileToMap", 15},
    {"x0WkBnchx3AddMarkedToCatia", 0},    {"g0GenWBg3SetPortAndHost", 4},
};

// The transfer messages that another part of the work builds: until they land their keys
// have no row yet.
const std::set<std::string> kTransferNotYetBuilt = {
    "x0WkBnchx3AllToCatia",      "x0WkBnchx3MarkedToCatia",   "x0WkBnchx3AddToCatia",
    "x0WkBnchx3WriteToEnvision", "x0WkBnchx3GetsVYDProtocol", "x0WkBnchx3AddMarkedToCatia"};

std::set<std::string> productRows() {
  std::ifstream in(std::string(VYD_SOURCE_DIR) + "/vyd/svr/vydrows.inc");
  std::set<std::string> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("METHOD_ROW(", 0) != 0) continue;
    const size_t comma = line.find(", ");
    rows.insert(line.substr(11, comma - 11) + line.substr(comma + 2, line.size() - comma - 3));
  }
  return rows;
}

class Entries : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    plttest::PltHomeTest::SetUp();
    addSchema("class x0TstWB x0WkBnch dynamic\n");
    openHome();
    loadMethodLibrary("libsfep.so");
    lib_ = dlopen(VYD_LIB_DIR "/libsvyd.so", RTLD_NOW);
    ASSERT_NE(lib_, nullptr) << dlerror();
    registerLookup(reinterpret_cast<getMethodPtr_t>(dlsym(lib_, "getMethodPtr")));
  }
  void TearDown() override {
    plttest::PltHomeTest::TearDown();
    if (lib_) dlclose(lib_);
  }
  void* lib_ = nullptr;
};

TEST_F(Entries, EveryKeyIsBoundToItsEntryAndReachedFromASubclass) {
  const std::set<std::string> rows = productRows();
  for (const Entry& e : kEntries) {
    const std::string key = e.key;
    SCOPED_TRACE(key);
    if (!rows.count(key)) {
      EXPECT_TRUE(kTransferNotYetBuilt.count(key)) << "no row in the product's table";
      continue;
    }
    const bool generic = key.rfind("g0GenWB", 0) == 0;
    const std::string cls = generic ? "g0GenWB" : "x0WkBnch", msg = key.substr(cls.size());
    auto named = reinterpret_cast<methodPtr_t>(dlsym(lib_, ("_vyd" + key).c_str()));
    ASSERT_NE(named, nullptr) << "the entry is named after the implementation";
    methodPtr_t bound = nullptr;
    std::string copy = key;
    ASSERT_EQ(reinterpret_cast<getMethodPtr_t>(dlsym(lib_, "getMethodPtr"))(copy.data(), &bound), 0);
    EXPECT_EQ(bound, named);

    const char* sub = generic ? "x0WkBnch" : "x0TstWB";
    methodPtr_t routed = nullptr;
    string foundAt = nullptr;  // the schema's text
    ASSERT_EQ(msgResolve(msg.c_str(), sub, 0, nullptr, &routed, &foundAt), 0);
    EXPECT_EQ(routed, named);
    EXPECT_EQ(std::string(foundAt ? foundAt : ""), cls);

    // Every argument's address holds a null (0 for a value); mfail's too.
    std::vector<void*> nulls(static_cast<size_t>(e.args) + 1, nullptr);
    std::vector<void*> args;
    args.push_back(&sub);
    for (void*& n : nulls) args.push_back(&n);
    std::vector<int> types(args.size(), 0x105);
    types.back() = 0x483;
    const int before = static_cast<int>(shownTexts().size());
    PLTstatus mstat = -1;
    ASSERT_EQ(msgSend(msg.c_str(), sub, nullptr, nullptr, 0, nullptr, 0, 0, 0, args.data(), types.data(),
                      static_cast<int>(args.size()), &mstat),
              0);
    EXPECT_EQ(mstat, 10) << "the implementation's argument check";
    std::vector<plttest::ShownText> shown = shownTexts();
    ASSERT_GT(static_cast<int>(shown.size()), before);
    EXPECT_TRUE(shown.back().id.empty()) << "a fatal argument error";
  }
}

}  // namespace
