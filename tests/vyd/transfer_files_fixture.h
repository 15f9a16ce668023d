// Stand-ins of the transfer's file tests for the file exits not built yet (each row goes
// when its message lands), beyond those of the transfer fixture, and the elements of a
// list slot.
#ifndef TESTS_VYD_TRANSFER_FILES_FIXTURE_H
#define TESTS_VYD_TRANSFER_FILES_FIXTURE_H

#include "transfer_fixture.h"

namespace transferfiles {

using exits::arg;

// The CATIA name of a file of the plain file classes (design tables), which no class
// above the models answers yet: its description.
inline PLTstatus fileModelName(void** args) {
  ObjectPtr f = arg<ObjectPtr>(args, 0);
  string d = nullptr;
  objGetAttribute(f, "DataItemDesc", &d);
  objSetAttribute(f, "x0DescInCatia", d);
  *arg<integer*>(args, 1) = 0;
  return 0;
}
inline const plttest::TestRow kFileExits[] = {
    {"g0GenBinInflateModelname", fileModelName},
};
// The elements of a list slot.
inline std::vector<std::string> split(const std::string& list) {
  int n = 0;
  char** el = nullptr;
  sys_strlist_split(list.c_str(), &n, &el);
  std::vector<std::string> out(el, el + n);
  sys_strlist_split_free(n, el);
  return out;
}
inline PLTstatus fileExits(char* k, methodPtr_t* e) { return plttest::lookupIn(kFileExits, k, e); }

}  // namespace transferfiles

#endif
