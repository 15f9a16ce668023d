// The neighbour library stands in only for messages that no deliverable binds: a row for a
// built message would hide nothing at run time (the deliverables answer first) but would
// keep tests and the demo on a stand-in, and the demo would claim it still stands in.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "plt/plt.h"
#include "support/plthome.h"

extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp);  // the product's table

namespace {

class NeighbourTable : public plttest::PltHomeTest {};

std::vector<std::string> neighbourKeys(const char* list = "vydNeighbourKeys") {
  void* lib = dlopen(VYD_LIB_DIR "/libvydneighbour.so", RTLD_NOW | RTLD_LOCAL);
  EXPECT_NE(lib, nullptr) << dlerror();
  if (!lib) return {};
  auto keys = reinterpret_cast<const char* (*)()>(dlsym(lib, list));
  EXPECT_NE(keys, nullptr);
  std::vector<std::string> out;
  std::istringstream in(keys ? keys() : "");
  for (std::string k; std::getline(in, k);) out.push_back(k);
  dlclose(lib);
  return out;
}

TEST_F(NeighbourTable, NoRowStandsInForAMessageADeliverableBinds) {
  getMethodPtr_t fep = loadMethodLibrary("libsfep.so");
  getMethodPtr_t zyr = loadMethodLibrary("libszyr.so");
  ASSERT_TRUE(fep && zyr);
  for (std::string key : neighbourKeys()) {
    for (auto [name, lookup] : {std::pair<const char*, getMethodPtr_t>{"libsvyd", getMethodPtr},
                                {"libsfep", fep}, {"libszyr", zyr}}) {
      methodPtr_t entry = nullptr;
      EXPECT_NE(lookup(key.data(), &entry), 0) << key << " is built in " << name << ": its neighbour row must go";
    }
  }
}

// The class and message of a key as the routing would split it: every prefix the schema
// declares as a class, with the rest as the message.
std::vector<std::pair<std::string, std::string>> splits(const std::string& key) {
  MetaPtr meta = nullptr;
  std::vector<std::pair<std::string, std::string>> out;
  if (oiMetaGetDefaultMeta(&meta) != 0) return out;
  for (size_t n = 1; n < key.size(); ++n) {
    int isClass = 0;
    if (metaIsClass(meta, key.substr(0, n).c_str(), &isClass) == 0 && isClass) out.push_back({key.substr(0, n), key.substr(n)});
  }
  return out;
}

// The keys of the methods the libraries' tables are to hold, built or not ("CLASS MESSAGE"
// a line in tests/data), as class name + message name.
std::set<std::string> tableKeys() {
  std::set<std::string> keys;
  for (const char* lib : {"fep", "vyd", "zyr"}) {
    std::ifstream in(std::string(VYD_SOURCE_DIR "/tests/data/") + lib + "_table_order.txt");
    EXPECT_TRUE(in.good()) << lib;
    for (std::string cls, msg; in >> cls >> msg;) keys.insert(cls + msg);
  }
  return keys;
}

// The class whose deliverable binding a row of `key` would hide, "" when none: the key is
// routed through the class tree as every split into a schema class and a message, with
// only the deliverables' lookups registered. A row that stands in for a class's own method
// of a table, not built yet, overrides the inherited default as the method will.
std::string hiddenBinding(const std::string& key, const std::set<std::string>& own) {
  if (own.count(key)) return "";
  for (const auto& [cls, msg] : splits(key)) {
    methodPtr_t entry = nullptr;
    string foundAt = nullptr;
    int origin = -1;
    if (msgResolveOrigin(msg.c_str(), cls.c_str(), 0, nullptr, &entry, &foundAt, &origin) == 0 &&
        origin == PLT_ROUTE_LIBRARY)
      return foundAt ? foundAt : "?";
  }
  return "";
}

// A row on a class below the one a deliverable binds hides that binding for its class and
// everything under it, just as a row on the binding class itself would.
TEST_F(NeighbourTable, NoRowHidesABindingOfADeliverableAboveItsClass) {
  registerLookup(getMethodPtr);
  ASSERT_TRUE(loadMethodLibrary("libsfep.so") && loadMethodLibrary("libszyr.so"));
  const std::set<std::string> own = tableKeys();
  EXPECT_EQ(hiddenBinding("x0CatPrtg3SetSourceObject", own), "g0GenMod") << "the guard routes through the tree";
  EXPECT_EQ(hiddenBinding("x0CatCgmg3SetSourceObject", own), "") << "a table's own method";
  for (const std::string& key : neighbourKeys()) {
    EXPECT_FALSE(splits(key).empty()) << key << " names no class of the schema";
    const std::string at = hiddenBinding(key, own);
    EXPECT_EQ(at, "") << key << " hides the binding of " << at << ", which its class inherits: its row must go";
  }
}

TEST_F(NeighbourTable, EachKeyHasOneRow) {
  EXPECT_EQ(neighbourKeys("vydNeighbourKeysEnrolledTwice"), std::vector<std::string>{});
}

TEST_F(NeighbourTable, ItsLookupAnswersItsOwnKeysOnly) {
  getMethodPtr_t own = loadMethodLibrary("libvydneighbour.so");
  ASSERT_NE(own, nullptr);
  methodPtr_t entry = nullptr;
  char unknown[] = "NoSuchClassNoSuchMessage";
  EXPECT_EQ(own(unknown, &entry), PLT_ERR_NOMETHOD);
  for (std::string key : neighbourKeys()) {
    entry = nullptr;
    EXPECT_EQ(own(key.data(), &entry), 0) << key;
    EXPECT_NE(entry, nullptr) << key;
  }
}

}  // namespace
