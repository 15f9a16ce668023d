// The copy of a saved file into its work location, the former file kept aside under the
// platform's frames.
#include "vyd/src/g0GenSave.h"

#include "platform/msg/pltmess.h"
#include "plt/db.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/os.h"
#include "plt/sm.h"
#include "plt/ui.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7toCat.h"

namespace g0save {

namespace {

const char kWkBnch[] = "x0WkBnch";
constexpr integer kFailed = 1001;

std::string textOf(string s) { return s ? s : ""; }

}  // namespace

std::string textOf(ObjectPtr obj, const char* attr) {
  string v = nullptr;
  objGetAttribute(obj, attr, &v);
  return textOf(v);
}

namespace {

// osAccess's code for the file: 0 there, 2 missing; any other says nothing of the file.
integer existsCode(const std::string& host, const std::string& user, const std::string& path) {
  integer code = -1;
  osAccess(host.c_str(), user.c_str(), path.c_str(), PLT_OS_EXISTS, &code);
  return code;
}

// Where x3CopyWorklocDir moves the former file for a keep name: beside the target.
std::string keepPathOf(const char* host, const char* user, const char* target, const std::string& name) {
  string head = x7GetPathHead(host, user, target);
  std::string path = std::string(head ? head : "Null") + "/" + name;
  nlsStrFree(head);
  return path;
}

// A name unused beside the target, empty when none can be made.
std::string temporaryName(const char* host, const char* user, const char* target) {
  string head = x7GetPathHead(host, user, target);
  string temp = nullptr;
  std::string name;
  if (head && osGetTempName(host, user, head, &temp) == 0 && temp) name = x7GetPathTail(host, user, temp);
  nlsStrFree(temp);
  nlsStrFree(head);
  return name;
}

}  // namespace

PLTstatus readPlace(ObjectPtr obj, Place* place, integer* mfail) {
  PLTstatus dstat = _InflateAllDynamicAttrsAtClass(nullptr, 0, obj, mfail);
  if (dstat != 0 || *mfail != 0) return dstat;
  string path = nullptr, host = nullptr, owner = nullptr, xmapHost = nullptr;
  if ((dstat = objGetAttribute(obj, "FullPath", &path)) != 0) return dstat;
  place->hasPath = path != nullptr;
  place->path = textOf(path);
  if ((dstat = x7GetUsrName(obj, &owner, mfail)) != 0 || *mfail != 0) return dstat;
  place->owner = textOf(owner);
  nlsStrFree(owner);
  if ((dstat = objGetAttribute(obj, "HostName", &host)) != 0) return dstat;
  place->host = textOf(host);
  if ((dstat = x7GetExmapHost(&xmapHost, mfail)) != 0 || *mfail != 0) return dstat;
  place->xmapHost = textOf(xmapHost);  // the configuration's text, not ours to free
  return 0;
}

PLTstatus backupName(const Place& place, std::string* name, bool* has, integer* mfail) {
  const char* tail = x7GetPathTail(place.host.c_str(), place.owner.c_str(), place.path.c_str());
  string backup = nullptr;
  PLTstatus dstat = _x3CreateBackupFileName(kWkBnch, 0, kWkBnch, tail ? tail : "", &backup, mfail);
  *has = backup != nullptr;
  *name = textOf(backup);
  nlsStrFree(backup);
  return dstat;
}

PLTstatus copyToWorkloc(const char* label, const char* xmapHost, const char* wlHost, const char* owner,
                        const char* source, const char* target, const char* backup, integer* mfail) {
  // The exchange file is the user's: it is read with the session user's rights, never
  // with the server's own.
  string sessionUser = nullptr;  // the session's text
  PLTstatus dstat = smGetSessionUsrName(&sessionUser);
  if (dstat != 0) return dstat;
  if (source && target && std::string(source) == target) return 0;  // already in place
  const integer former = existsCode(wlHost ? wlHost : "", owner ? owner : "", target ? target : "");
  const bool formerThere = former == 0;
  // A second copy onto a file written under the open frames keeps the first copy only for
  // the time of the frames: the user's backup stays the file from before them.
  const bool temporary = !backup || dbFileKept(wlHost, target);
  const std::string keepName = temporary ? temporaryName(wlHost, owner, target) : backup;
  // Without a keep the former file could not come back after a later failure; a former
  // file that could not be looked at (no descriptor left for the walk) may well be there,
  // and copied over as new it would go with the frame's clearing.
  if (former != 2 && (!formerThere || keepName.empty())) {
    feput_trace(label, formerThere ? "no name to keep %s under" : "cannot tell whether %s is there", target);
    dstat = uiShowText1("83x0WkBnch001", "FILE", target, 0, *mfail, "g0GenSave", __func__, __LINE__);
    if (dstat == 0) *mfail = kFailed;
    return dstat;
  }
  const std::string keepPath = keepPathOf(wlHost, owner, target, keepName);
  dstat = _x3CopyWorklocDir(kWkBnch, 0, kWkBnch, xmapHost, sessionUser ? sessionUser : "", wlHost, owner, source,
                            target, !keepName.empty() ? keepName.c_str() : nullptr, PLT_OS_WRITE, mfail);
  if (dstat != 0 || *mfail != 0) {
    feput_trace(label, "x3CopyWorklocDir failed (%d, %d)", dstat, *mfail);
    return dstat;
  }
  // The former file went to the keep name unless nothing is found there: a look that
  // could not tell (no descriptor left for its walk) still records the keep, or the former
  // file would stay under a name no frame knows.
  const bool kept = formerThere && existsCode(wlHost ? wlHost : "", owner ? owner : "", keepPath) != 2;
  if (formerThere && !kept) return 0;  // nothing was moved aside: nothing to give back
  if (dbKeepFile(wlHost, owner, target, kept ? keepPath.c_str() : nullptr, temporary ? 0 : 1) != 0)
    feput_trace(label, "the keep of %s cannot follow the frames", target);
  return 0;
}

PLTstatus copyOneFile(const char* label, ObjectPtr obj, const char* file, integer* mfail) {
  Place place;
  PLTstatus dstat = readPlace(obj, &place, mfail);
  if (dstat != 0 || *mfail != 0) return dstat;
  std::string backup;
  bool hasBackup = false;
  if ((dstat = backupName(place, &backup, &hasBackup, mfail)) != 0 || *mfail != 0) return dstat;
  if (place.hasPath && place.path == file) return 0;
  // Only a file of the exchange map is taken into the vault.
  if ((dstat = x7CheckExchgFileName(file, nullptr, mfail)) != 0 || *mfail != 0) return dstat;
  return copyToWorkloc(label, place.xmapHost.c_str(), place.host.c_str(), place.owner.c_str(), file,
                       place.path.c_str(), hasBackup ? backup.c_str() : nullptr, mfail);
}

PLTstatus savedFileName(const char* exchangeObject, sysObj** parsed, string* server, integer* mfail) {
  *parsed = sys_obj_form1_read(exchangeObject);
  const char* file = sys_obj_slot_exists(*parsed, "OPCODE") ? sys_obj_slotvalue_get(*parsed, "EXTERNAL_LOCATION")
                                                             : sys_obj_slotvalue_get(*parsed, "PATH");
  return x7GetSvrExchgFileName(file, server, mfail);
}

PLTstatus beginSaveFrame(x7::SaveFrame& frame, ObjectPtr obj, integer* mfail) {
  string cls = nullptr;
  PLTstatus dstat = objGetClass(obj, &cls);
  return dstat != 0 ? dstat : frame.begin(cls, mfail);
}

PLTstatus storeInFrame(ObjectPtr obj, integer* mfail) {
  string c = nullptr;
  PLTstatus dstat = objGetClass(obj, &c);
  if (dstat != 0) return dstat;
  const std::string cls = c ? c : "";
  integer frame = 0, dbFail = 0, cleared = 0;
  if ((dstat = _BeginDbFrame(cls.c_str(), 0, cls.c_str(), &frame, mfail)) != 0 || *mfail != 0) return dstat;
  dstat = _UpdateDbObjectAtClass(nullptr, 0, obj, &dbFail);
  if (dstat != 0 || dbFail != 0) {
    PLTstatus cst = _ClearDbFrame(cls.c_str(), 0, cls.c_str(), frame, &cleared);
    if (dstat != 0) return dstat;  // a failing update is said by its status, the frame cleared
    *mfail = dbFail;
    return cst;
  }
  return _EndDbFrame(cls.c_str(), 0, cls.c_str(), frame, mfail);
}

}  // namespace g0save
