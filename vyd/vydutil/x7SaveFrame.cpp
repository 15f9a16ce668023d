// The frame of one step of a save or a synchronisation run (x7SaveFrame.h): a database
// frame that is ended or cleared on every way out, with the vault files placed or
// replaced under it handed to the platform's frames, which put them back or let them go.
#include "vyd/vydutil/x7SaveFrame.h"

#include "platform/msg/pltmess.h"
#include "plt/db.h"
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
  return _EndDbFrame(cls_.c_str(), 0, cls_.c_str(), frame_, mfail);
}

void SaveFrame::clear() {
  if (!open_) return;
  open_ = false;
  integer failure = 0;
  if (_ClearDbFrame(cls_.c_str(), 0, cls_.c_str(), frame_, &failure) != 0 || failure)
    feput_trace(kLabel, "ClearDbFrame on %s failed", cls_.c_str());
}

void SaveFrame::placed(const std::string& host, const std::string& user, const std::string& path) {
  if (dbKeepFile(host.c_str(), user.c_str(), path.c_str(), nullptr, 0) != 0)
    feput_trace(kLabel, "%s cannot follow the frame", path.c_str());
}

PLTstatus SaveFrame::replace(const std::string& host, const std::string& user, ftTemp_t fresh,
                             const std::string& path) {
  const std::string name = pathPart(host, user, path);
  const auto place = [&]() -> PLTstatus {
    ftStatus_t ft = -1;
    const PLTstatus dstat = ftTempRename(fresh, name.c_str(), &ft);
    return dstat ? dstat : ft ? PLT_ERR_IO : 0;
  };
  integer code = -1;
  osAccess(host.c_str(), user.c_str(), path.c_str(), PLT_OS_EXISTS, &code);
  if (code == 2) {  // nothing to keep aside: the fresh file is simply placed
    PLTstatus dstat = place();
    if (dstat == 0) placed(host, user, path);
    return dstat;
  }
  // A look that failed for another cause (no descriptor left for the walk, an account
  // that could not be looked up) says nothing of the former file, which may well be there:
  // placed as new, the clearing of the frame would remove it.
  if (code != 0) return PLT_ERR_IO;
  string aside = nullptr;
  PLTstatus dstat = osGetTempName(host.c_str(), user.c_str(), pathPart(host, user, path, true).c_str(), &aside);
  const std::string asidePath = aside ? aside : "";
  nlsStrFree(aside);
  if (dstat == 0) dstat = osRename(host.c_str(), user.c_str(), path.c_str(), pathPart(host, user, asidePath).c_str());
  if (dstat) return dstat;
  dstat = place();
  // The former file goes back at once when the fresh one could not be placed, and over it
  // when the replacement could not follow the frame (once renamed, the fresh file has no
  // name of its own to go back to): a replacement the frame would not undo is not made.
  if (dstat == 0) dstat = dbKeepFile(host.c_str(), user.c_str(), path.c_str(), asidePath.c_str(), 0);
  if (dstat) osRename(host.c_str(), user.c_str(), asidePath.c_str(), name.c_str());
  return dstat;
}

}  // namespace x7
