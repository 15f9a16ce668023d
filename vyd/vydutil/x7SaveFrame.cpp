// The frame of one step of a save or a synchronisation run (x7SaveFrame.h): a database
// frame that is ended or cleared on every way out, with the vault files placed or
// replaced under it following the frame's outcome.
#include "vyd/vydutil/x7SaveFrame.h"

#include "platform/msg/pltmess.h"
#include "plt/nls.h"
#include "plt/os.h"
#include "plt/sys.h"
#include "sysutil/feput_debug.h"

namespace {

const char kLabel[] = "x7SaveFrame";

// The last component (`head` false) or the directory of a path, by the host's format.
std::string pathPart(const std::string& host, const std::string& user, const std::string& path, bool head = false) {
  string expanded = nullptr;
  integer format = -1;
  std::string out;
  if (osExpandPath(host.c_str(), user.c_str(), path.c_str(), &expanded, &format) == 0) {
    string part = head ? sysIndGetPathHead(format, path.c_str()) : sysIndGetPathTail(format, path.c_str());
    out = part ? part : "";
    nlsStrFree(part);
  }
  nlsStrFree(expanded);
  return out;
}

}  // namespace

namespace x7 {

SaveFrame::~SaveFrame() {
  if (open_) clear();
}

PLTstatus SaveFrame::begin(const char* cls, integer* mfail) {
  cls_ = cls ? cls : "";
  PLTstatus dstat = _BeginDbFrame(cls_.c_str(), 0, cls_.c_str(), &frame_, mfail);
  open_ = dstat == 0 && *mfail == 0;
  return dstat;
}

PLTstatus SaveFrame::end(integer* mfail) {
  if (!open_) return 0;
  open_ = false;
  PLTstatus dstat = _EndDbFrame(cls_.c_str(), 0, cls_.c_str(), frame_, mfail);
  // The former files are no longer needed once the frame's work is applied.
  for (const File& f : replaced_) osRemove(f.host.c_str(), f.user.c_str(), f.aside.c_str());
  placed_.clear();
  replaced_.clear();
  return dstat;
}

void SaveFrame::clear() {
  if (!open_) return;
  open_ = false;
  integer failure = 0;
  if (_ClearDbFrame(cls_.c_str(), 0, cls_.c_str(), frame_, &failure) != 0 || failure)
    feput_trace(kLabel, "ClearDbFrame on %s failed", cls_.c_str());
  for (const File& f : placed_) osRemove(f.host.c_str(), f.user.c_str(), f.path.c_str());
  // Last replaced first, so a file replaced twice gets its first content back.
  for (auto it = replaced_.rbegin(); it != replaced_.rend(); ++it)
    osRename(it->host.c_str(), it->user.c_str(), it->aside.c_str(), pathPart(it->host, it->user, it->path).c_str());
  placed_.clear();
  replaced_.clear();
}

void SaveFrame::placed(const std::string& host, const std::string& user, const std::string& path) {
  placed_.push_back({host, user, path, ""});
}

PLTstatus SaveFrame::replace(const std::string& host, const std::string& user, const std::string& fresh,
                             const std::string& path) {
  const std::string name = pathPart(host, user, path);
  integer code = -1;
  osAccess(host.c_str(), user.c_str(), path.c_str(), PLT_OS_EXISTS, &code);
  if (code != 0) {  // nothing to keep aside: the fresh file is simply placed
    PLTstatus dstat = osRename(host.c_str(), user.c_str(), fresh.c_str(), name.c_str());
    if (dstat == 0) placed(host, user, path);
    return dstat;
  }
  string aside = nullptr;
  PLTstatus dstat = osGetTempName(host.c_str(), user.c_str(), pathPart(host, user, path, true).c_str(), &aside);
  const std::string asidePath = aside ? aside : "";
  nlsStrFree(aside);
  if (dstat == 0) dstat = osRename(host.c_str(), user.c_str(), path.c_str(), pathPart(host, user, asidePath).c_str());
  if (dstat) return dstat;
  dstat = osRename(host.c_str(), user.c_str(), fresh.c_str(), name.c_str());
  if (dstat) {  // the former file goes back at once
    osRename(host.c_str(), user.c_str(), asidePath.c_str(), name.c_str());
    return dstat;
  }
  replaced_.push_back({host, user, path, asidePath});
  return 0;
}

}  // namespace x7
