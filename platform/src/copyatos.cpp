// The copy of one file object's file onto another's at the operating-system level
// (DoCopyAtOs): both objects' host, path and account are inflated from their owners, and
// the copy is made new beside the target under a fresh name, written through the
// descriptor that made it and renamed over the target, so that the target is either the
// former file or the whole copy, never a part of one, and nothing that someone else put
// under the fresh name is written through.
#include <cstring>
#include <string>

#include "internal.h"
#include "plt/ft.h"
#include "plt/fttemp.h"
#include "plt/meta.h"
#include "plt/msg.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/os.h"

PLT_BEGIN_C
PLTstatus _InflateAllDynamicAttrsAtClass(PLTconstString, int, ObjectPtr, integer*);
PLTstatus _InflateUsrNameAtClass(PLTconstString, int, ObjectPtr, integer*);
PLT_END_C

namespace {

using plt::arg;

constexpr integer kCopyFailed = 1001;

struct FileAt {
  std::string host, account, path;
};

// Where the object's file lies and the account it is reached under (none: the server's).
PLTstatus locate(ObjectPtr obj, FileAt* at, integer* mfail) {
  PLTstatus st = _InflateAllDynamicAttrsAtClass(nullptr, 0, obj, mfail);
  string cls = nullptr;
  MetaPtr meta = nullptr;
  const bool hasAccount = objGetClass(obj, &cls) == 0 && oiMetaGetDefaultMeta(&meta) == 0 &&
                          plt::findAttr(meta, plt::orEmpty(cls), "UsrName");
  if (st == 0 && *mfail == 0 && hasAccount && plt::textOf(obj, "UsrName").empty())
    st = _InflateUsrNameAtClass(nullptr, 0, obj, mfail);
  at->host = plt::textOf(obj, "HostName");
  at->account = plt::textOf(obj, "UsrName");
  at->path = plt::textOf(obj, "FullPath");
  return st;
}

const char* orNull(const std::string& s) { return s.empty() ? nullptr : s.c_str(); }

std::string dirOf(const std::string& path) {
  const size_t at = path.find_last_of(path.rfind('/', 0) == 0 ? "/" : "\\/");
  return at == std::string::npos ? std::string() : path.substr(0, at == 0 ? 1 : at);
}

std::string tailOf(const std::string& path) {
  const size_t at = path.find_last_of("/\\");
  return at == std::string::npos ? path : path.substr(at + 1);
}

// A temporary made new in the target's directory under a name osGetTempName gives, tried
// again while someone else takes the name first; the status of the naming or the making,
// and *ft the making's file status.
PLTstatus tempBeside(const FileAt& to, const std::string& dir, ftTemp_t* temp, ftStatus_t* ft) {
  PLTstatus st = 0;
  *ft = FT_TEMP_TAKEN;
  for (int tries = 0; st == 0 && *ft == FT_TEMP_TAKEN && tries < 3; ++tries) {
    string name = nullptr;
    st = osGetTempName(orNull(to.host), orNull(to.account), dir.c_str(), &name);
    if (st == 0) st = ftTempCreate(orNull(to.host), orNull(to.account), name, 0, temp, ft);
    nlsStrFree(name);
  }
  return st;
}

// The copy beside the target, made new and written through its own descriptor, then the
// rename over it; the fresh file goes on a failure.
PLTstatus copyOver(const FileAt& from, const FileAt& to, integer* mfail) {
  const std::string dir = dirOf(to.path);
  if (from.path.empty() || to.path.empty() || dir.empty()) {
    *mfail = kCopyFailed;
    return 0;
  }
  ftTemp_t temp = nullptr;
  ftStatus_t ft = 0;
  PLTstatus st = tempBeside(to, dir, &temp, &ft);
  if (st == 0 && ft == 0)
    st = ftTempTransferAsBinary(orNull(from.host), orNull(from.account), from.path.c_str(), temp, &ft);
  if (st == 0 && ft != 0) {
    *mfail = kCopyFailed;
  } else if (st == 0 && (ftTempRename(temp, tailOf(to.path).c_str(), &ft) != 0 || ft != 0)) {
    st = PLT_ERR_IO;  // the copy is whole, but not in place: the rename failed
  }
  ftTempFree(temp);
  return st;
}

// (this source inout, target, mfail): a file that cannot be read or written gives mfail
// 1001 with the target untouched; a failing platform call its status.
PLTstatus doCopyAtOs(void** a) {
  ObjectPtr source = arg<ObjectPtr>(a, 0);
  ObjectPtr target = arg<ObjectPtr>(a, 1);
  integer* mfail = arg<integer*>(a, 2);
  if (!source || !target || !mfail) return PLT_ERR_ARG;
  *mfail = 0;
  FileAt from, to;
  PLTstatus st = locate(source, &from, mfail);
  if (st == 0 && *mfail == 0) st = locate(target, &to, mfail);
  if (st == 0 && *mfail == 0) st = copyOver(from, to, mfail);
  return st;
}

PLTstatus copyAtOsLookup(char* key, methodPtr_t* entry) {
  if (std::strcmp(key, "PltRootDoCopyAtOs") != 0) return PLT_ERR_NOMETHOD;
  *entry = doCopyAtOs;
  return 0;
}

// The message is there as soon as the platform library is loaded.
[[maybe_unused]] const int kRegistered = msgRegisterGetMethodPtr(copyAtOsLookup);

}  // namespace
