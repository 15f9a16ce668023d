// Neighbour rows of the session class's exchange messages: the workbench's highlights and
// black-box attach, the workbench snapshot's import and opening, and the instance changes
// of the workbench tree, with their standard behaviour.
#include <string>

#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "tests/support/neighbour/neighbour.h"
#include "vyd/msg/vydmess.h"

namespace {

template <class T>
T& arg(void** args, int i) {
  return *static_cast<T*>(args[i]);
}

// The snapshot file's lines go into a new session object, which is opened.
PLTstatus importFileToWB(void** args) {
  const char* name = arg<PLTconstString>(args, 1);
  integer* mfail = arg<integer*>(args, 2);
  *mfail = 0;
  if (!name || !*name) return 0;
  integer code = -1;
  osAccess(nullptr, nullptr, name, PLT_OS_READ, &code);
  if (code != 0) {
    const char* id = code == 2 ? "23x0WkBnch028" : code == 13 ? "23x0WkBnch029" : code == -1 ? "23x0WkBnch027" : "23x0WkBnch002";
    PLTstatus shown = uiShowText1(id, "FILE", name, 0, 1001, "x0WbSess", "x3ImportFileToWB", __LINE__);
    if (shown == 0) *mfail = 1001;
    return shown;
  }
  SetOfStrings lines = nullptr;
  ftStatus_t ft = 0;
  PLTstatus dstat = ftReadStringSet(nullptr, nullptr, name, &lines, &ft);
  ObjectPtr session = nullptr;
  if (dstat == 0 && ft == 0) dstat = _ConstructItem("x0WbSess", 0, "x0WbSess", &session, mfail);
  if (dstat == 0 && *mfail == 0 && session) dstat = objSetList(session, "x0ObjMgrSet", lines);
  if (dstat == 0 && *mfail == 0 && session) dstat = _x3OpenAtClass(nullptr, 0, session, mfail);
  objDispose(session);
  low_set_destroy(&lines);
  return dstat;
}

// Opening a snapshot: the CATIA workbench (launched when missing) comes to the front.
PLTstatus open(void** args) {
  integer* mfail = arg<integer*>(args, 1);
  *mfail = 0;
  int exists = 0;
  PLTstatus dstat = _g3CheckIfWBExists("x0WkBnch", 0, "x0WkBnch", &exists, mfail);
  if (dstat == 0 && *mfail == 0 && !exists) dstat = _g3LaunchWbnch("x0WkBnch", 0, "x0WkBnch", mfail);
  if (dstat == 0) dstat = uiActivateBrowserWindow();
  return dstat;
}

const neighbour::Rows kRows{
    {"x0WbSessx3ImportFileToWB", &importFileToWB},
    {"x0WbSessx3Open", &open},
};

}  // namespace
