// Black-box files of a part: files from the CAD session's exchange map copied into the
// product work location, registered and stored one frame each; related to the part's
// black-box document; and removed again once the user confirmed, frozen ones kept.
// A copy never replaces a file that is there or registered already, and a file is only
// removed again when this call copied it.
#include "vyd/src/x3Custom.h"
#include "vyd/src/x3SaveRoad.h"

#include <string>
#include <vector>

#include "fep/feputil/g7fepFcts.h"
#include "fep/msg/fepmethod.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/db.h"
#include "plt/nls.h"
#include "plt/nvs.h"
#include "plt/obj.h"
#include "plt/os.h"
#include "plt/set.h"
#include "plt/sm.h"
#include "plt/ui.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"

namespace {

const char kWkBnch[] = "x0WkBnch";
const char kUnit[] = "x3Custom";
constexpr integer kFailed = 1001;
constexpr integer kCancelled = 1176;

std::string textOf(ObjectPtr obj, const char* attr) {
  string v = nullptr;
  if (obj) objGetAttribute(obj, attr, &v);
  return v ? v : "";
}

PLTstatus show1(const char* id, const char* name, const std::string& value, integer mfail, const char* func, int line) {
  return uiShowText1(id, name, value.c_str(), 0, mfail, kUnit, func, line);
}

// The part's own save check; a refusal is shown with its part number.
PLTstatus validatePart(ObjectPtr part, bool withEdit, const char* func, integer* mfail) {
  PLTstatus dstat = _x3ValidateSavePartAtClass(nullptr, 0, part, mfail);
  if (dstat == 0 && *mfail == 0 && withEdit) dstat = _ValidateMsgAccessAtClass(nullptr, 0, part, "Edit", mfail);
  if (dstat == 0 && *mfail) dstat = show1("23Part017", "PARTNUMBER", textOf(part, "PartNumber"), *mfail, func, __LINE__);
  return dstat;
}

// Whether a file object already names the path on the host.
PLTstatus isRegistered(const char* host, const char* path, bool* registered) {
  *registered = false;
  SetOfObjects hits = nullptr;
  PLTstatus dstat = dbQueryAttr("g0GenBin", "FullPath", 0, path, &hits);
  for (int i = 0; dstat == 0 && i < low_set_size(hits); ++i)
    if (textOf(static_cast<ObjectPtr>(low_set_get(hits, i)), "HostName") == host) *registered = true;
  ulyObjDisposeAll(&hits);
  return dstat;
}

// Where a black-box file goes: the source in the exchange map, the destination in the
// product work location with its host and account.
struct Copy {
  string map = nullptr, dest = nullptr, host = nullptr, user = nullptr;
  std::string source, xmapHost, sessionUser;
  ~Copy() {
    nlsStrFree(map);
    nlsStrFree(dest);
    nlsStrFree(host);
    nlsStrFree(user);
  }
};

PLTstatus plan(PLTconstString name, Copy* c, integer* mfail, const char* func) {
  string workloc = nullptr, u = nullptr, xh = nullptr;
  PLTstatus dstat = x7ReadExchngMapInCom(&c->map, mfail);
  if (dstat == 0 && *mfail == 0) dstat = _g3CatPrdV5Workloc(kWkBnch, 0, kWkBnch, &workloc, mfail);
  if (dstat == 0 && *mfail == 0 && (!workloc || !*workloc)) {
    *mfail = kFailed;
    dstat = uiShowText("80x0WkBnch005", nullptr, 0, *mfail, kUnit, func, __LINE__);
  }
  nlsStrFree(workloc);
  if (dstat == 0 && *mfail == 0) dstat = smGetSessionUsrName(&u);
  if (dstat == 0 && *mfail == 0) dstat = x7GetExmapHost(&xh, mfail);
  if (dstat || *mfail) return dstat;
  c->sessionUser = u ? u : "";
  c->xmapHost = xh ? xh : "";
  // The exchange map's own separator joins the name.
  const std::string map = c->map;
  c->source = map + (map.find('/') != std::string::npos ? "/" : "\\") + name;
  return x7ConstrFileNameForWL(name, &c->dest, &c->host, &c->user, mfail);
}

// The copied file registered as a file object of the class; none registered is a
// failure, and the copy goes again.
PLTstatus registerCopy(const Copy& c, PLTconstString cls, ObjectPtr* out, integer* mfail, const char* func) {
  ObjectPtr unreg = nullptr;
  PLTstatus dstat = _ExtFindFitToRegister(cls, 0, cls, c.host, c.dest, &unreg, mfail);
  if (dstat == 0 && *mfail == 0 && unreg) dstat = _RegisterAs(cls, 0, cls, unreg, out, mfail);
  objDispose(unreg);
  if (dstat == 0 && *mfail == 0 && !*out) {
    feput_trace(func, "nothing registered for [%s]", c.dest);
    *mfail = kFailed;
  }
  if (dstat || *mfail) osRemove(c.host, c.user, c.dest);
  return dstat;
}

// The new file object with its part number and black box, stored in a frame of its own.
// The CAD side names black-box files by their working path, which is where the file lies
// in its work location.
PLTstatus storeFile(ObjectPtr file, const char* partNumber, const char* blackBox, integer* mfail) {
  PLTstatus dstat = 0;
  if (textOf(file, "WorkingRelativePath").empty())
    dstat = objSetAttribute(file, "WorkingRelativePath", textOf(file, "RelativePath").c_str());
  if (dstat == 0) dstat = objSetAttribute(file, "DataItemDesc", partNumber);
  if (dstat == 0) dstat = objSetAttribute(file, "x0DescInCatia", partNumber);
  if (dstat == 0) dstat = objSetAttribute(file, "g0ContainedByBlackBox", blackBox);
  return dstat ? dstat : x3::storeInOwnFrame(file, mfail);
}

// A removal candidate: a black-box file that is not frozen, by the last component of its
// path.
struct Candidate {
  std::string name;
  ObjectPtr obj;
};

PLTstatus candidatesOf(SetOfObjects objs, std::vector<Candidate>* out, integer* mfail) {
  for (int i = 0; i < low_set_size(objs); ++i) {
    ObjectPtr o = static_cast<ObjectPtr>(low_set_get(objs, i));
    const std::string path = textOf(o, "WorkingRelativePath");
    if (textOf(o, "FrozenIndicator") == "+") continue;
    if (path.empty()) {
      *mfail = kFailed;
      return 0;
    }
    out->push_back({x7GetPathTail(nullptr, nullptr, path.c_str()), o});
  }
  return 0;
}

// The user's confirmation of the files to remove; *confirmed false on a cancel or an
// empty answer.
PLTstatus confirm(ObjectPtr part, const std::vector<Candidate>& chosen, bool* confirmed, integer* mfail) {
  *confirmed = false;
  ObjectPtr dlg = nullptr;
  SetOfStrings strs = nullptr;
  SetOfObjects objs = nullptr;
  PLTstatus dstat = _ConstructDialog("x1RmBBFl", 0, "x1RmBBFl", "Part", part, &strs, &objs, &dlg, mfail);
  for (const Candidate& c : chosen)
    if (dstat == 0 && *mfail == 0) dstat = objNameValueSet(dlg, "x0BlackBoxFilesToRemove", c.name.c_str(), "-");
  if (dstat == 0 && *mfail == 0) dstat = _InteractWithUserAtClass(nullptr, 0, dlg, "Part", part, &strs, &objs, mfail);
  integer size = 0;
  if (dstat == 0 && (*mfail == 0 || *mfail == kCancelled)) dstat = objGetSize(dlg, &size);
  if (dstat == 0 && (*mfail == kCancelled || (*mfail == 0 && size == 0))) *mfail = 0;
  else if (dstat == 0 && *mfail == 0) *confirmed = true;
  objDispose(dlg);
  low_set_destroy(&strs);
  ulyObjDisposeAll(&objs);
  return dstat;
}

}  // namespace

extern "C" PLTstatus vydPartx3CreBlackBoxFileObj(ObjectPtr thisPtr, PLTconstString sourceFileName,
                                                PLTconstString fileTypeToCreate, ObjectPtr* pBlackBoxFileObj,
                                                integer* mfail) {
  static const char label[] = "Part:x3CreBlackBoxFileObj";
  X3_REQUIRE({{thisPtr, "thisPtr"},
              {sourceFileName, "sourceFileName"},
              {fileTypeToCreate, "fileTypeToCreate"},
              {pBlackBoxFileObj, "pBlackBoxFileObj"},
              {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *pBlackBoxFileObj = nullptr;
  Copy c;
  PLTstatus dstat = 0;
  if (!x7IsPlainFileName(sourceFileName)) {
    feput_trace(label, "not a plain file name [%s]", sourceFileName);
    *mfail = kFailed;
  }
  if (*mfail == 0) dstat = plan(sourceFileName, &c, mfail, label);
  bool taken = false;
  if (dstat == 0 && *mfail == 0) {
    integer code = -1;
    osAccess(c.host, c.user, c.dest, PLT_OS_EXISTS, &code);
    dstat = isRegistered(c.host, c.dest, &taken);
    // Only a destination that is surely free is written: the copy would replace another file.
    if (dstat == 0 && (taken || code != 2)) {
      feput_trace(label, "destination taken [%s]", c.dest);
      *mfail = kFailed;
    }
  }
  if (dstat == 0 && *mfail == 0)
    dstat = _x3CopyWorklocDir(kWkBnch, 0, kWkBnch, c.xmapHost.c_str(), c.sessionUser.c_str(), c.host, c.user,
                              c.source.c_str(), c.dest, nullptr, 2, mfail);
  if (dstat == 0 && *mfail == 0) dstat = registerCopy(c, fileTypeToCreate, pBlackBoxFileObj, mfail, label);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydPartx3CreBlackBoxFileObj)

extern "C" PLTstatus vydPartx3AddBlackBoxFiles(ObjectPtr thisPtr, PLTconstString BlackBoxOBID,
                                              SetOfStrings PartNumberList, SetOfStrings FileNameList,
                                              SetOfStrings FileTypeList, SetOfObjects* pNewBlackBoxObjs,
                                              integer* mfail) {
  static const char label[] = "Part:x3AddBlackBoxFiles";
  X3_REQUIRE({{thisPtr, "thisPtr"},
              {BlackBoxOBID, "BlackBoxOBID"},
              {PartNumberList, "PartNumberList"},
              {FileNameList, "FileNameList"},
              {FileTypeList, "FileTypeList"},
              {pNewBlackBoxObjs, "pNewBlackBoxObjs"},
              {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *pNewBlackBoxObjs = nullptr;
  const int n = low_set_size(PartNumberList);
  PLTstatus dstat = validatePart(thisPtr, false, label, mfail);
  if (dstat == 0 && *mfail == 0 && n > 0 && (low_set_size(FileNameList) < n || low_set_size(FileTypeList) < n)) {
    feput_trace(label, "the file lists are shorter than the part numbers");
    *mfail = kFailed;
  }
  if (dstat == 0 && *mfail == 0 && n > 0) *pNewBlackBoxObjs = low_set_create(n);
  for (int i = 0; dstat == 0 && *mfail == 0 && i < n; ++i) {
    ObjectPtr file = nullptr;
    dstat = _x3CreBlackBoxFileObjAtClass(nullptr, 0, thisPtr, low_set_get_str(FileNameList, i),
                                         low_set_get_str(FileTypeList, i), &file, mfail);
    if (dstat == 0 && *mfail == 0 && !file) *mfail = kFailed;
    if (dstat == 0 && *mfail == 0) dstat = storeFile(file, low_set_get_str(PartNumberList, i), BlackBoxOBID, mfail);
    if (dstat == 0 && *mfail == 0) ulyAddObjectToSet(pNewBlackBoxObjs, file);
    else objDispose(file);
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydPartx3AddBlackBoxFiles)

extern "C" PLTstatus vydPartx3RemoveBlackBoxFiles(ObjectPtr thisPtr, SetOfStrings FileNames, SetOfObjects BlackBoxObjs,
                                                 SetOfObjects BlackBoxRels, SetOfStrings* pRemovedFiles,
                                                 integer* mfail) {
  static const char label[] = "Part:x3RemoveBlackBoxFiles";
  (void)BlackBoxRels;
  X3_REQUIRE({{thisPtr, "thisPtr"},
              {FileNames, "FileNames"},
              {BlackBoxObjs, "BlackBoxObjs"},
              {BlackBoxRels, "BlackBoxRels"},
              {pRemovedFiles, "pRemovedFiles"},
              {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *pRemovedFiles = nullptr;
  std::vector<Candidate> candidates, chosen;
  PLTstatus dstat = candidatesOf(BlackBoxObjs, &candidates, mfail);
  for (int i = 0; dstat == 0 && *mfail == 0 && i < low_set_size(FileNames); ++i) {
    const std::string name = low_set_get_str(FileNames, i);
    const Candidate* hit = nullptr;
    for (const Candidate& c : candidates)
      if (c.name == name) {
        hit = &c;
        break;
      }
    bool twice = false;  // a name asked for twice is removed once
    for (const Candidate& c : chosen) twice = twice || c.name == name;
    if (!hit) dstat = show1("23Part019", "FILENAME", name, *mfail, label, __LINE__);
    else if (!twice) chosen.push_back(*hit);
  }
  bool confirmed = false;
  if (dstat == 0 && *mfail == 0) dstat = confirm(thisPtr, chosen, &confirmed, mfail);
  if (dstat == 0 && *mfail == 0 && confirmed) dstat = validatePart(thisPtr, true, label, mfail);
  // Every file is checked before the first one goes.
  for (size_t i = 0; confirmed && dstat == 0 && *mfail == 0 && i < chosen.size(); ++i) {
    dstat = _x3ValidateSaveModelAtClass(nullptr, 0, chosen[i].obj, mfail);
    if (dstat == 0 && *mfail) dstat = show1("23Part018", "FILENAME", chosen[i].name, *mfail, label, __LINE__);
  }
  if (confirmed && dstat == 0 && *mfail == 0) *pRemovedFiles = low_set_create_str(static_cast<int>(chosen.size()) + 1);
  for (size_t i = 0; confirmed && dstat == 0 && *mfail == 0 && i < chosen.size(); ++i) {
    low_set_add_str(*pRemovedFiles, textOf(chosen[i].obj, "WorkingRelativePath").c_str());
    dstat = _DeleteItemAtClass(nullptr, 0, chosen[i].obj, mfail);
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydPartx3RemoveBlackBoxFiles)

extern "C" PLTstatus vydProdBIx3AttachBlackBoxFiles(ObjectPtr thisPtr, SetOfObjects BlackBoxFiles, integer* mfail) {
  static const char label[] = "ProdBI:x3AttachBlackBoxFiles";
  X3_REQUIRE({{thisPtr, "thisPtr"}, {BlackBoxFiles, "BlackBoxFiles"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  string relClass = nullptr;
  PLTstatus dstat = _x3ValidateUpdateDocAtClass(nullptr, 0, thisPtr, mfail);
  if (dstat == 0 && *mfail)
    dstat = show1("23x0PrdDoc002", "DOCUMENTNAME", textOf(thisPtr, "DocumentName"), *mfail, label, __LINE__);
  if (dstat == 0 && *mfail == 0) dstat = g7fepGetConstant(kWkBnch, "g4BlackBoxDocDataRelC", &relClass, mfail);
  for (int i = 0; dstat == 0 && *mfail == 0 && i < low_set_size(BlackBoxFiles); ++i) {
    ObjectPtr rel = nullptr;
    dstat = _CreateRelation2(relClass, 0, relClass, nullptr, thisPtr, static_cast<ObjectPtr>(low_set_get(BlackBoxFiles, i)),
                             &rel, mfail);
    objDispose(rel);
  }
  nlsStrFree(relClass);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydProdBIx3AttachBlackBoxFiles)
