// Opening and starting things: the root default of Open (the platform's own opening of
// an object, which has nothing to show on this headless desktop), a tool's quick launch
// (LaunchQuick: the tool's class is sent DoLaunch with the tool itself as the launch
// dialog, so its own Command is started) and RunCommandAsync, which starts a program on
// the session's work host as the session's user with the argument vector as given, never
// through a shell, and does not wait for it.
#include <cstring>
#include <string>
#include <vector>

#include "internal.h"
#include "plt/meta.h"
#include "plt/msg.h"
#include "plt/obj.h"
#include "plt/os.h"
#include "plt/set.h"
#include "plt/sm.h"

PLT_BEGIN_C
PLTstatus _DoLaunch(PLTconstString, int, PLTconstString, ObjectPtr, ObjectPtr, ObjectPtr, integer*);
PLTstatus _SetPrefInSesObj(PLTconstString, int, PLTconstString, PLTconstString, ObjectPtr, integer*);
PLT_END_C

namespace {

using plt::arg;

constexpr integer kNotStarted = 1001;

// (this inout, mfail). An object of a class whose constant OpenIntoSessionC is "+" (a
// saved configuration) is opened by becoming the session's preference of its class.
PLTstatus open(void** a) {
  ObjectPtr obj = arg<ObjectPtr>(a, 0);
  integer* mfail = arg<integer*>(a, 1);
  if (!obj || !mfail) return PLT_ERR_ARG;
  *mfail = 0;
  MetaPtr meta = nullptr;
  string cls = nullptr, into = nullptr;
  PLTstatus st = oiMetaGetDefaultMeta(&meta);
  if (st == 0) st = objGetClass(obj, &cls);
  if (st == 0 && cls && metaGetConstant(meta, cls, "OpenIntoSessionC", &into) == 0 && into &&
      std::strcmp(into, "+") == 0)
    st = _SetPrefInSesObj(cls, 0, cls, "OmfSesGbl", obj, mfail);
  return st;
}

// (className, toolObj, itemObj may be null, mfail)
PLTstatus launchQuick(void** a) {
  PLTconstString cls = arg<PLTconstString>(a, 0);
  ObjectPtr tool = arg<ObjectPtr>(a, 1);
  ObjectPtr item = arg<ObjectPtr>(a, 2);
  integer* mfail = arg<integer*>(a, 3);
  if (!cls || !tool || !mfail) return PLT_ERR_ARG;
  *mfail = 0;
  string toolClass = nullptr;
  PLTstatus st = objGetClass(tool, &toolClass);
  return st ? st : _DoLaunch(toolClass, 0, toolClass, tool, item, tool, mfail);
}

// (className, command, mfail): no program, or one that cannot be started, gives 1001.
PLTstatus runCommandAsync(void** a) {
  SetOfStrings command = arg<SetOfStrings>(a, 1);
  integer* mfail = arg<integer*>(a, 2);
  if (!arg<PLTconstString>(a, 0) || !command || !mfail) return PLT_ERR_ARG;
  *mfail = 0;
  if (low_set_size(command) == 0) {
    *mfail = kNotStarted;
    return 0;
  }
  string host = nullptr, user = nullptr;
  PLTstatus st = smGetSessionCurWrkHost(&host);
  if (st == 0) st = smGetSessionUsrName(&user);
  if (st) return st;
  std::vector<char*> argv;
  for (int i = 0; i < low_set_size(command); ++i) argv.push_back(const_cast<char*>(low_set_get_str(command, i)));
  argv.push_back(nullptr);
  if (osExecuteAsync(host, user, argv[0], argv.data()) != 0) *mfail = kNotStarted;
  return 0;
}

PLTstatus launchLookup(char* key, methodPtr_t* entry) {
  if (std::strcmp(key, "PltRootOpen") == 0) *entry = open;
  else if (std::strcmp(key, "PltRootLaunchQuick") == 0) *entry = launchQuick;
  else if (std::strcmp(key, "PltRootRunCommandAsync") == 0) *entry = runCommandAsync;
  else return PLT_ERR_NOMETHOD;
  return 0;
}

// The messages are there as soon as the platform library is loaded.
[[maybe_unused]] const int kRegistered = msgRegisterGetMethodPtr(launchLookup);

}  // namespace
