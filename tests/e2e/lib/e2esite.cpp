// A site's method library as a home lists it in PLT_SITE_METHOD_LIBRARIES: rows that
// replace the product's defaults of x0WkBnch: x3UseZYR, and a check of the workbench
// against CATIA's preferences that takes as long as a site's own check may.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "plt/plt.h"

namespace {

// (classname, int* bUseZYR, integer* mfail): the site always uses the add-on.
PLTstatus siteUseZYR(void** a) {
  **static_cast<int**>(a[1]) = 1;
  **static_cast<integer**>(a[2]) = 0;
  return 0;
}

// Stores an E2eItem of that name; false when it could not.
bool note(const char* name) {
  ObjectPtr o = nullptr;
  if (objNew("E2eItem", &o) != 0) return false;
  bool ok = objSetAttribute(o, "Name", name) == 0 && dbStoreObject(o) == 0;
  objDispose(o);
  return ok;
}

// (classname, int* bContinue, integer* mfail): the site notes in a frame it ends that the
// check began, then in a frame it leaves open that it checks, and does not come back:
// HOME/hanging tells that it is there. Only a stop of the server ends it.
PLTstatus siteCheckWBvsCatiaPrefs(void**) {
  int begun = 0, checking = 0;
  if (dbBeginFrame(&begun) != 0 || !note("site check begun") || dbEndFrame(begun) != 0) return PLT_ERR_DB;
  if (dbBeginFrame(&checking) != 0 || !note("site check running")) return PLT_ERR_DB;
  const char* home = pltHomeDir();
  std::string mark = std::string(home ? home : ".") + "/hanging";
  if (FILE* f = std::fopen(mark.c_str(), "w")) std::fclose(f);
  for (;;) pause();
  return 0;
}

}  // namespace

extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* entry) {
  if (std::strcmp(method, "x0WkBnchx3UseZYR") == 0) {
    *entry = siteUseZYR;
    return 0;
  }
  if (std::strcmp(method, "x0WkBnchx3CheckWBvsCatiaPrefs") == 0) {
    *entry = siteCheckWBvsCatiaPrefs;
    return 0;
  }
  return PLT_ERR_NOMETHOD;
}
