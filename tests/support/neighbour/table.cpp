// The neighbour table's lookup over the rows every family file enrols.
#include <cstring>
#include <map>
#include <string>

#include "tests/support/neighbour/neighbour.h"

namespace neighbour {
namespace {

std::map<std::string, methodPtr_t>& table() {
  static std::map<std::string, methodPtr_t> t;
  return t;
}


}  // namespace

// Keys that two rows enrol: which of them answers would depend on the order the files
// are linked in.
std::string& twice() {
  static std::string t;
  return t;
}

Rows::Rows(std::initializer_list<Row> rows) {
  for (const Row& r : rows)
    if (!table().emplace(r.key, r.entry).second) twice().append(r.key).append("\n");
}

}  // namespace neighbour

extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp) {
  if (!method || !a_mrp) return PLT_ERR_ARG;
  auto it = neighbour::table().find(method);
  if (it == neighbour::table().end()) return PLT_ERR_NOMETHOD;
  *a_mrp = it->second;
  return 0;
}

extern "C" const char* vydNeighbourKeys(void) {
  static std::string keys;
  keys.clear();
  for (const auto& [key, entry] : neighbour::table()) keys.append(key).append("\n");
  return keys.c_str();
}

extern "C" const char* vydNeighbourKeysEnrolledTwice(void) { return neighbour::twice().c_str(); }
