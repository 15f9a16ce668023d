// Stand-ins of the transfer's file tests for the file exits not built yet (each row goes
// when its message lands), a site's supply hook that hands out no copy, and the
// elements of a list slot.
#ifndef TESTS_VYD_TRANSFER_FILES_FIXTURE_H
#define TESTS_VYD_TRANSFER_FILES_FIXTURE_H

#include "transfer_fixture.h"

namespace transferfiles {

using exits::arg;

inline PLTstatus catiaFileExt(void** args) {
  string cls = nullptr;
  objGetClass(arg<ObjectPtr>(args, 0), &cls);
  return g7fepGetConstant(cls, "FileNameSuffixC", arg<string*>(args, 1), arg<integer*>(args, 2));
}
// A file the user may not edit lies below "locked" in the vault.
inline PLTstatus validateSaveModel(void** args) {
  string path = nullptr;
  objGetAttribute(arg<ObjectPtr>(args, 0), "RelativePath", &path);
  *arg<integer*>(args, 1) = path && std::string(path) == "locked" ? 1001 : 0;
  return 0;
}
inline const plttest::TestRow kFileExits[] = {
    {"g0GenBinx3GetCatiaFileExt", catiaFileExt},
    {"g0GenBinx3ValidateSaveModel", validateSaveModel},
    {"g0GenBinx3InflateExMapName", transfertest::exMapName},
    {"g0GenBinInflateModelname", transfertest::modelName},
};
// The site's supply hook hands out no copy of a vault file.
inline PLTstatus noSupply(void** args) {
  *arg<ObjectPtr*>(args, 2) = nullptr;
  *arg<ObjectPtr*>(args, 3) = nullptr;
  *arg<integer*>(args, 4) = 0;
  return 0;
}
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
