// The method tables of the three libraries: lookups through the product library's exported
// getMethodPtr, and the rows of every table checked against the message declarations and
// the table order of tests/data (a row is only added when its implementation lands, so the
// rows present must keep that order and no key may stand in two tables).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "plt/types.h"

extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp);
extern "C" PLTstatus _vydx0WkBnchx3GetProductInfo(void** args);
extern "C" PLTstatus vydhelloWorld();

namespace {

using Row = std::pair<std::string, std::string>;  // class, message

std::vector<Row> readRows(const std::string& lib) {
  std::ifstream in(std::string(VYD_SOURCE_DIR) + "/" + lib + "/svr/" + lib + "rows.inc");
  std::vector<Row> rows;
  std::regex row(R"(^METHOD_ROW\((\w+), (\w+)\)$)");
  std::smatch m;
  for (std::string line; std::getline(in, line);)
    if (std::regex_match(line, m, row)) rows.emplace_back(m[1], m[2]);
  return rows;
}

std::vector<Row> readOrder(const std::string& lib) {
  std::ifstream in(std::string(VYD_SOURCE_DIR) + "/tests/data/" + lib + "_table_order.txt");
  std::vector<Row> rows;
  for (std::string c, m; in >> c >> m;) rows.emplace_back(c, m);
  return rows;
}

std::set<std::string> declaredMessages() {
  std::set<std::string> names;
  for (const char* unit : {"vydmess", "evydmess", "fepmethod", "fepdynmess", "platform"}) {
    std::ifstream in(std::string(VYD_SOURCE_DIR) + "/schema/" + unit + ".msgdecl");
    for (std::string line; std::getline(in, line);)
      if (line.rfind("msg ", 0) == 0) names.insert(line.substr(4, line.find(' ', 4) - 4));
  }
  return names;
}

// The platform's own messages that the libraries implement on their classes.
const std::set<std::string> kPlatformMessages = {
    "DeleteItem", "DeleteItemDP", "DeleteSet", "DoCreatePost", "DoCreateRelPost", "DoLaunch",
    "DoUpdatePre", "DropOnIcon1", "Edit", "ExpandObject3", "GetItemInfo", "InflateDisplayedIcons",
    "InflateDisplayedName", "InflateModelname", "InteractWithUser", "Open", "ProcessDialog",
    "SetDialogDefaults", "SetPreferencesPre", "ValidateDialog", "ValidateForCreateRel",
    "ValidateMsgAccess", "View", "CreateTempRelation"};

PLTstatus sentinelEntry(void**) { return 0; }

TEST(MethodTable, TheProductLookupFindsExactKeysOnly) {
  methodPtr_t entry = nullptr;
  char key[] = "x0WkBnchx3GetProductInfo";
  ASSERT_EQ(getMethodPtr(key, &entry), 0);
  EXPECT_EQ(entry, &_vydx0WkBnchx3GetProductInfo);
  methodPtr_t again = nullptr;
  ASSERT_EQ(getMethodPtr(key, &again), 0);
  EXPECT_EQ(again, entry);

  for (const char* k : {"g0GenWBg3GlobVarGet", "x0CTFileg3GetDocOfModel", "x0WkBnch", "", "x0WkBnchx3GetProductInf"}) {
    methodPtr_t untouched = &sentinelEntry;
    std::string copy = k;
    EXPECT_EQ(getMethodPtr(copy.data(), &untouched), 20) << k;
    EXPECT_EQ(untouched, &sentinelEntry) << "left as it was for " << k;
  }
  EXPECT_EQ(vydhelloWorld(), 0);
}

TEST(MethodTable, EveryRowIsDeclaredInItsOrderAndInOneTableOnly) {
  const std::set<std::string> declared = declaredMessages();
  std::map<std::string, std::string> owner;
  for (const char* lib : {"vyd", "fep", "zyr"}) {
    SCOPED_TRACE(lib);
    std::vector<Row> rows = readRows(lib);
    std::vector<Row> order = readOrder(lib);
    size_t next = 0;  // rows must appear as a subsequence of the table order
    for (const Row& r : rows) {
      const std::string key = r.first + r.second;
      EXPECT_TRUE(declared.count(r.second) || kPlatformMessages.count(r.second)) << key << " is not declared";
      auto [it, fresh] = owner.emplace(key, lib);
      EXPECT_TRUE(fresh) << key << " stands in " << it->second << " and " << lib;
      if (order.empty()) continue;  // a table without a fixed order
      while (next < order.size() && order[next] != r) ++next;
      EXPECT_LT(next, order.size()) << key << " is out of table order or not a row of this table";
    }
  }
}

}  // namespace
