// The tool class x0CTTool: its quick launch (Open) and the start of the command line of
// its launch dialog (DoLaunch), split at blanks, program first, started without a shell.
// The model marker file of a launch on an item goes only once the command has started.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fep/feputil/g7nls.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"

using namespace g0tree;

namespace {
const char kUnit[] = "x0CTTool";
}

extern "C" PLTstatus vydx0CTToolOpen(ObjectPtr this_, integer* mfail) {
  PLTstatus dstat = Args("vydx0CTToolOpen", kUnit).need(this_, "this").need(mfail, "mfail").result();
  if (dstat) return dstat;
  *mfail = 0;
  return _LaunchQuick(kUnit, 0, kUnit, this_, nullptr, mfail);
}
METHOD_ENTRY(vydx0CTToolOpen)

extern "C" PLTstatus vydx0CTToolDoLaunch(PLTconstString toolClassName, ObjectPtr toolObj, ObjectPtr itemObj,
                                        ObjectPtr dialogObj, integer* mfail) {
  static const char label[] = "x0CTTool:DoLaunch";
  PLTstatus dstat = Args("vydx0CTToolDoLaunch", kUnit)
                        .need(toolClassName, "toolClassName")
                        .need(dialogObj, "dialogObj")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  (void)toolObj;
  feput_trace_start(label);
  *mfail = 0;
  Strs command;
  command.p = low_set_create_str(4);
  const std::string line = attr(dialogObj, "Command") ? attr(dialogObj, "Command") : "";
  for (size_t at = 0; (at = line.find_first_not_of(' ', at)) != std::string::npos;) {
    const size_t end = line.find(' ', at);
    low_set_add_str(command.p, line.substr(at, end == std::string::npos ? std::string::npos : end - at).c_str());
    at = end;
  }
  auto body = [&]() -> PLTstatus {
    if (command.size() == 0) {
      feput_trace(label, "No command to start\n");
      *mfail = 1001;
      return 0;
    }
    std::string marker;
    if (itemObj) {
      const char* home = std::getenv("HOME");
      if (!home) return 0;
      std::string path = attr(itemObj, "RelativePath") ? attr(itemObj, "RelativePath") : "";
      if (!g7StrStr(path.data(), ".model")) return -1;
      marker = std::string(home) + "/metamodel";
    }
    PLTstatus st = _RunCommandAsync("PdmSessn", 0, "PdmSessn", command.p, mfail);
    if (st == 0 && *mfail == 0 && !marker.empty()) std::remove(marker.c_str());
    return st;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CTToolDoLaunch)
