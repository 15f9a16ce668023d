// Stand-ins of the messages that opening and creating CATIA files send: the transfer of
// the whole workbench to CATIA (the workbench's own road to the pending request, every
// item rather than the marked ones) and the default naming of a new model file.
#include <string>

#include "fep/msg/fepmethod.h"
#include "tests/support/neighbour/neighbour.h"
#include "vyd/msg/vydmess.h"

namespace {

template <class T>
T& arg(void** a, int i) {
  return *static_cast<T*>(a[i]);
}

std::string tail(const char* path) {
  const std::string p = path ? path : "";
  const size_t at = p.find_last_of(p.rfind('/', 0) == 0 ? "/" : "\\");
  return at == std::string::npos ? p : p.substr(at + 1);
}

// (this, host, user, directory, document may be null, filename out, mfail): the tail of
// the object's exchange-map file, else of a fresh temporary name in the directory, else "".
PLTstatus createModelName(void** a) {
  ObjectPtr self = arg<ObjectPtr>(a, 0);
  PLTconstString host = arg<PLTconstString>(a, 1), user = arg<PLTconstString>(a, 2), dir = arg<PLTconstString>(a, 3);
  string* out = arg<string*>(a, 5);
  integer* mfail = arg<integer*>(a, 6);
  if (!host || !user || !dir || !out) return PLT_ERR_ARG;
  *mfail = 0;
  string exmap = nullptr;
  objGetAttribute(self, "x0ExMapFileName", &exmap);
  if (exmap && *exmap) {
    *out = nlsStrDup(tail(exmap).c_str());
    return 0;
  }
  if (!*host || !*user || !*dir) {
    *out = nlsStrDup("");
    return 0;
  }
  string temp = nullptr;
  PLTstatus st = osGetTempName(host, user, dir, &temp);
  *out = nlsStrDup(st == 0 ? tail(temp).c_str() : "");
  nlsStrFree(temp);
  return st;
}

const neighbour::Rows kRows{
    {"g0GenModx3CreateModelName", &createModelName},
};

}  // namespace
