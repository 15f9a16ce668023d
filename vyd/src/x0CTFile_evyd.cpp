// The CATIA file class x0CTFile: files that reach the PDM outside the save road. The
// e-variant processing's file registered where it lies in the exchange map, unless its
// name or path is registered already, and its model information written into a file
// object; the same for the e-variant's products (x0CatPrd), registered in place and saved.
// Texts of failures go to the sender's message-text set, never to the user.
#include <string>

#include "vyd/src/x3Custom.h"
#include "vyd/src/x3SaveRoad.h"

#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/meta.h"
#include "plt/nls.h"
#include "plt/nvs.h"
#include "plt/obj.h"
#include "plt/set.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_list.h"
#include "vyd/msg/evydmess.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7pcEVYD.h"

namespace {

const char kNoName[] = "File Name missing";
constexpr integer kFailed = 1001;

std::string textOf(ObjectPtr obj, const char* attr) {
  string v = nullptr;
  objGetAttribute(obj, attr, &v);
  return v ? v : "";
}

// What the name list may not reach: the platform's identity, place and time of the file.
bool isGuarded(const std::string& name) {
  static const char* const kGuarded[] = {"OBID",         "Class",        "CurDbName",           "OwnerName",
                                         "UsrName",      "FullPath",     "HostName",            "RelativePath",
                                         "WorkingRelativePath", "WorkingPathFormat", "LastUpdate"};
  for (const char* g : kGuarded)
    if (name == g) return true;
  return false;
}

// Only a string attribute of the object's class outside the guarded names is written.
bool isWritable(const std::string& cls, const std::string& name) {
  if (isGuarded(name)) return false;
  MetaPtr meta = nullptr;
  string kind = nullptr, type = nullptr;
  if (oiMetaGetDefaultMeta(&meta) || metaGetAttributeTypes(meta, cls.c_str(), name.c_str(), &kind, &type)) return false;
  // Both texts are the schema's.
  return kind && std::string(kind) == "4NameValuePair" && type && std::string(type) != "integer";
}

// The further attributes of the CAD side, pair by pair; lists that do not pair up are left.
PLTstatus setListedAttrs(const char* label, ObjectPtr obj, const std::string& cls, PLTconstString names,
                         PLTconstString values) {
  if (!names || !values) return 0;
  int n = 0, m = 0;
  char** ns = nullptr;
  char** vs = nullptr;
  PLTstatus dstat = 0;
  if (sys_strlist_split(names, &n, &ns) && sys_strlist_split(values, &m, &vs) && n == m) {
    for (int i = 0; dstat == 0 && i < n; ++i) {
      const std::string name = ns[i] ? ns[i] : "";
      if (name.empty()) continue;
      if (!isWritable(cls, name)) {
        feput_trace(label, "attribute [%s] skipped\n", name.c_str());
        continue;
      }
      dstat = objSetAttribute(obj, name.c_str(), vs[i] ? vs[i] : "");
    }
  }
  sys_strlist_split_free(n, ns);
  sys_strlist_split_free(m, vs);
  return dstat;
}

// The update inside its frame; the frame is cleared on every failure and ended otherwise.
PLTstatus updateInFrame(const char* label, ObjectPtr obj, PLTconstString size, PLTconstString last,
                        PLTconstString names, PLTconstString values, integer* mfail) {
  string c = nullptr;
  objGetClass(obj, &c);
  const std::string cls = c ? c : "";
  return x3::storeInOwnFrame(
      obj,
      [&](integer*) {
        PLTstatus st = objSetAttribute(obj, "x0CatiaModelSize", size);
        if (st == 0) st = objSetAttribute(obj, "x0LastCatiaUpdate", last);
        if (st == 0) st = setListedAttrs(label, obj, cls, names, values);
        feput_trace(label, "Update of CATIA file object in database ..\n");
        return st;
      },
      mfail);
}

// The failure text with its one insert; a failure to append is the status, or the code
// in *textFail where the caller keeps it.
PLTstatus appendFileText(const char* id, const std::string& file, SetOfStrings* messageText, int* messageAdded,
                         integer* textFail = nullptr) {
  NVSET inserts = nullptr;
  integer fail = 0;
  PLTstatus dstat = dlow_nvs_set(&inserts, "FILENAME", file.empty() ? kNoName : file.c_str());
  if (dstat == 0) dstat = x7AppendMessageTextToSet(messageText, id, inserts, &fail);
  if (dstat == 0 && fail == 0) *messageAdded = 1;
  if (textFail) *textFail = fail;
  dlow_nvs_destroy(&inserts);
  return dstat;
}

// Whether a file object of the class has `relPath` as its RelativePath; a failure of the
// query is *mfail.
PLTstatus isRegistered(const char* cls, const char* relPath, bool* found, integer* mfail) {
  *found = false;
  SetOfStrings select = nullptr;
  SetOfObjects hits = nullptr;
  PLTstatus dstat = x3::selectEq("RelativePath", relPath, &select);
  if (dstat == 0) dstat = _QueryDbObject(cls, 0, cls, select, 10000, 0, 1, &hits, mfail);
  if (dstat == 0 && *mfail == 0) *found = low_set_size(hits) > 0;
  ulyObjDisposeAll(&hits);
  low_set_destroy(&select);
  return dstat;
}

// The name or the path registered already is refused with the name found; a failure to
// append the text leaves its code for the general text.
PLTstatus refuseDuplicates(const char* label, const char* cls, const char* fileName, const char* path,
                           SetOfStrings* messageText, int* messageAdded, integer* mfail) {
  bool found = false;
  PLTconstString name = fileName;
  PLTstatus dstat = isRegistered(cls, name, &found, mfail);
  if (dstat == 0 && *mfail == 0 && !found) {
    name = path;
    dstat = isRegistered(cls, name, &found, mfail);
  }
  if (dstat || *mfail || !found) return dstat;
  feput_trace(label, "File object(s) found! --> ALREADY EXISTS WITH THIS NAME - COULD NOT BE CREATED\n");
  integer textFail = 0;
  dstat = appendFileText("x3CreateFileForEVYD001", name, messageText, messageAdded, &textFail);
  if (dstat == 0) *mfail = textFail ? textFail : kFailed;
  return dstat;
}

// The text of a failure added once; a failure to add it is the method's failure code.
PLTstatus reportFailure(const char* id, const std::string& file, SetOfStrings* messageText, int* messageAdded,
                        integer* mfail) {
  const integer failed = *mfail;
  integer textFail = 0;
  PLTstatus dstat = appendFileText(id, file, messageText, messageAdded, &textFail);
  if (dstat == 0) *mfail = textFail ? textFail : failed;
  return dstat;
}

// Only a file of the session's exchange map is registered: the path is the CAD side's, and
// a file from anywhere else would become a CATIA file of the PDM. A refusal is the text
// `id` in the sender's set with mfail 1001, never a text shown: the sender files it in its
// ticket.
PLTstatus refuseOutsideMap(const char* id, const char* pathFormat, const char* path, SetOfStrings* messageText,
                           int* messageAdded, integer* mfail) {
  int inside = 0;
  PLTstatus dstat = x7ExchgFileIsInMap(path, nullptr, pathFormat, &inside, mfail);
  if (dstat || *mfail || inside) return dstat;
  *mfail = kFailed;
  return reportFailure(id, path, messageText, messageAdded, mfail);
}

// The unmanaged registration of the file at `path`; a failed one hands back no object.
PLTstatus registerInPlace(const char* cls, const char* pathFormat, const char* path, ObjectPtr* regObj,
                          integer* mfail) {
  ObjectPtr args = nullptr;
  PLTstatus dstat = _ConstructArgsRegUnMan(cls, 0, cls, pathFormat, path, &args, mfail);
  if (dstat == 0 && *mfail == 0 && args) dstat = _RegisterUnmanaged(cls, 0, cls, args, regObj, mfail);
  if (dstat || *mfail) {
    objDispose(*regObj);
    *regObj = nullptr;
  }
  objDispose(args);
  return dstat;
}

}  // namespace

extern "C" PLTstatus vydx0CTFilex3CreateFileForEVYD(PLTconstString className, PLTconstString fileName,
                                                   PLTconstString pathFormat, PLTconstString path,
                                                   ObjectPtr* newRegFileObj, SetOfStrings* messageText,
                                                   int* messageAdded, integer* mfail) {
  static const char label[] = "x0CTFile:x3CreateFileForEVYD";
  X3_REQUIRE({{className, "className"},
              {fileName, "fileName"},
              {pathFormat, "pathFormat"},
              {path, "path"},
              {newRegFileObj, "newRegFileObj"},
              {messageText, "messageText"},
              {messageText ? *messageText : nullptr, "*messageText"},
              {messageAdded, "messageAdded"},
              {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *newRegFileObj = nullptr;
  PLTstatus dstat = refuseOutsideMap("x3CreateFileForEVYD003", pathFormat, path, messageText, messageAdded, mfail);
  if (dstat == 0 && *mfail == 0)
    dstat = refuseDuplicates(label, className, fileName, path, messageText, messageAdded, mfail);
  if (dstat == 0 && *mfail == 0) dstat = registerInPlace(className, pathFormat, path, newRegFileObj, mfail);
  if (dstat == 0 && *mfail && *messageAdded == 0)
    dstat = appendFileText("x3CreateFileForEVYD002", *fileName ? fileName : path, messageText, messageAdded);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CTFilex3CreateFileForEVYD)

extern "C" PLTstatus vydx0CTFilex3UpdateFileForEVYD(ObjectPtr thisObj, PLTconstString strModelSize,
                                                   PLTconstString strLastUpdate, PLTconstString strFileNamesList,
                                                   PLTconstString strFileValuesList, SetOfStrings* messageText,
                                                   int* messageAdded, integer* mfail) {
  static const char label[] = "x0CTFile:x3UpdateFileForEVYD";
  X3_REQUIRE({{thisObj, "thisObj"},
              {strModelSize, "strModelSize"},
              {strLastUpdate, "strLastUpdate"},
              {messageText, "messageText"},
              {messageText ? *messageText : nullptr, "*messageText"},
              {messageAdded, "messageAdded"},
              {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  PLTstatus dstat =
      updateInFrame(label, thisObj, strModelSize, strLastUpdate, strFileNamesList, strFileValuesList, mfail);
  if (dstat == 0 && *mfail) {
    const integer failed = *mfail;
    dstat = appendFileText("x3UpdateFileForEVYD001", textOf(thisObj, "RelativePath"), messageText, messageAdded);
    *mfail = failed;
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CTFilex3UpdateFileForEVYD)

extern "C" PLTstatus vydx0CatPrdx3CreateCatPrdForEVYD(PLTconstString className, PLTconstString pathFormat,
                                                     PLTconstString path, ObjectPtr* newRegFileObj,
                                                     SetOfStrings* messageText, int* messageAdded, integer* mfail) {
  static const char label[] = "x0CatPrd:x3CreateCatPrdForEVYD";
  X3_REQUIRE({{className, "className"},
              {pathFormat, "pathFormat"},
              {path, "path"},
              {newRegFileObj, "newRegFileObj"},
              {messageText, "messageText"},
              {messageText ? *messageText : nullptr, "*messageText"},
              {messageAdded, "messageAdded"},
              {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *newRegFileObj = nullptr;
  PLTstatus dstat = refuseOutsideMap("x3CreateCatPrdForEVYD002", pathFormat, path, messageText, messageAdded, mfail);
  if (dstat == 0 && *mfail == 0) {
    dstat = registerInPlace(className, pathFormat, path, newRegFileObj, mfail);
    // A refused registration is reported whatever was reported before.
    if (dstat == 0 && *mfail) dstat = reportFailure("x3CreateCatPrdForEVYD001", path, messageText, messageAdded, mfail);
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CatPrdx3CreateCatPrdForEVYD)

extern "C" PLTstatus vydx0CatPrdx3SaveProductEVYD(ObjectPtr thisPtr, SetOfStrings* messageText, int* messageAdded,
                                                 integer* mfail) {
  static const char label[] = "x0CatPrd:x3SaveProductEVYD";
  X3_REQUIRE({{thisPtr, "thisPtr"},
              {messageText, "messageText"},
              {messageText ? *messageText : nullptr, "*messageText"},
              {messageAdded, "messageAdded"},
              {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  PLTstatus dstat = _RefreshDbObjectAtClass(nullptr, 0, thisPtr, mfail);
  if (dstat == 0 && *mfail == 0) dstat = x3::storeInOwnFrame(thisPtr, mfail);
  if (dstat == 0 && *mfail == 0)
    dstat = _x3SaveProductEVYDPostAtClass(nullptr, 0, thisPtr, messageText, messageAdded, mfail);
  // The post exit may have said what went wrong already.
  if (dstat == 0 && *mfail && *messageAdded == 0)
    dstat = reportFailure("x3SaveProductEVYD001", textOf(thisPtr, "RelativePath"), messageText, messageAdded, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CatPrdx3SaveProductEVYD)
