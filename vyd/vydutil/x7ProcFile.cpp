/* The CATProcess file of a process part: its copy into the vault beside the target and
 * its location in the exchange map, shared by the synchronisation's process nodes and the
 * save's CATProcess objects. */
#include <string>

#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "vyd/src/x3SynchProcess.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7SaveFrame.h"
#include "vyd/vydutil/x7TempFile.h"

namespace {

const char kCopy[] = "x7CopyCatProcessFile";
const char kLocation[] = "x7GetProcessFileLocation";
constexpr integer kFailed = 1001;

// The text of an attribute, "" when unset or unknown (the object's).
std::string attr(ObjectPtr obj, const char* name) {
  string v = nullptr;
  if (obj) objGetAttribute(obj, name, &v);
  return v ? v : "";
}

// The directory of a path in the host's own format; empty when it has none.
std::string directoryOf(PLTconstString host, PLTconstString user, PLTconstString path) {
  string expanded = nullptr;
  integer format = -1;
  std::string out;
  if (osExpandPath(host, user, path, &expanded, &format) == 0) {
    string head = sysIndGetPathHead(format, path);
    out = head ? head : "";
    nlsStrFree(head);
  }
  nlsStrFree(expanded);
  return out;
}

std::string nameOf(PLTconstString host, PLTconstString user, PLTconstString path) {
  string expanded = nullptr;
  integer format = -1;
  std::string out;
  if (osExpandPath(host, user, path, &expanded, &format) == 0) {
    string tail = sysIndGetPathTail(format, path);
    out = tail ? tail : "";
    nlsStrFree(tail);
  }
  nlsStrFree(expanded);
  return out;
}

}  // namespace

PLTstatus x7CopyCatProcessFile(PLTconstString srcHost, PLTconstString srcUser, PLTconstString srcPath,
                               PLTconstString tgtHost, PLTconstString tgtUser, PLTconstString tgtPath,
                               x7::SaveFrame* frame, integer* mfail) {
  *mfail = 0;
  integer code = -1;
  PLTstatus asked = osAccess(tgtHost, tgtUser, tgtPath, PLT_OS_EXISTS, &code);
  feput_trace(kCopy, "iOsStat = [%i], iOsRtn = [%i]", static_cast<int>(asked), static_cast<int>(code));
  // An existing target and one not there yet are copied over; one that cannot be reached
  // is left alone.
  if (code != 0 && code != 2) {
    *mfail = kFailed;
    return 0;
  }
  // The copy is made new under a name of its own beside the target and written through
  // its handle, so that nothing someone else put under that name is written through or
  // renamed into the vault.
  x7::TempFile fresh;
  PLTstatus dstat = 0;
  ftStatus_t ft = 0;
  const std::string dir = directoryOf(tgtHost, tgtUser, tgtPath);
  if (dir.empty() || x7::tempInDirectory(tgtHost, tgtUser, dir, &fresh, &dstat, &ft) != 0) {
    feput_trace(kCopy, "No file beside [%s].", tgtPath ? tgtPath : "");
    *mfail = kFailed;
    return 0;
  }
  const std::string freshPath = fresh.path() ? fresh.path() : "";
  feput_trace(kCopy, "Transfer file [%s] from host [%s] with user [%s] to file [%s] on host [%s] with user [%s].",
              srcPath ? srcPath : "", srcHost ? srcHost : "", srcUser ? srcUser : "", freshPath.c_str(),
              tgtHost ? tgtHost : "", tgtUser ? tgtUser : "");
  if (dstat == 0 && ft == 0) dstat = ftTempTransferAsBinary(srcHost, srcUser, srcPath, fresh.get(), &ft);
  if (dstat == 0 && ft) {
    feput_trace(kCopy, "ftStatus is [%i].", static_cast<int>(ft));
    *mfail = kFailed;
  }
  if (dstat == 0 && *mfail == 0) {
    PLTstatus moved = 0;
    if (frame) {
      moved = frame->replace(tgtHost ? tgtHost : "", tgtUser ? tgtUser : "", fresh.get(), tgtPath);
    } else if ((moved = ftTempRename(fresh.get(), nameOf(tgtHost, tgtUser, tgtPath).c_str(), &ft)) == 0 && ft) {
      moved = PLT_ERR_IO;
    }
    if (moved) {
      feput_trace(kCopy, "iOsStat is [%i].", static_cast<int>(moved));
      *mfail = kFailed;
    }
  }
  return dstat;  // a copy not put into place goes with its handle
}

PLTstatus x7GetProcessFileLocation(ObjectPtr fileObj, PLTconstString host, PLTconstString user, string* location,
                                   integer* mfail) {
  *mfail = 0;
  *location = nullptr;
  string mapText = nullptr;
  PLTstatus dstat = x7ReadExchngMapInCom(&mapText, mfail);
  const std::string map = mapText ? mapText : "";
  nlsStrFree(mapText);
  if (dstat || *mfail) return dstat;
  string osType = nullptr;  // the platform's
  osGetOsType2(host, user, &osType);
  const std::string type = osType ? osType : "";
  const char* separator = type == "UNIX" ? "/" : type == "WINDOWS" ? "\\" : nullptr;
  if (!separator) {
    if (type.empty()) feput_trace(kLocation, "Unable to get os type.");
    else feput_trace(kLocation, "os type [%s] is unknown.", type.c_str());
    return 0;
  }
  const std::string out = map + separator + attr(fileObj, "RelativePath");
  *location = nlsStrDup(out.c_str());
  return 0;
}
