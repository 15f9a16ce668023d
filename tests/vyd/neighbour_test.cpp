// The neighbour library stands in only for messages that no deliverable binds: a row for a
// built message would hide nothing at run time (the deliverables answer first) but would
// keep tests and the demo on a stand-in, and the demo would claim it still stands in.
#include <dlfcn.h>
#include <gtest/gtest.h>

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
