// The CATIA file class x0CTFile: files that reach the PDM outside the save road. The
// e-variant update's model information written into a file object; texts of failures go
// to the sender's message-text set, never to the user.
#include <string>

#include "vyd/src/x3Custom.h"
#include "vyd/src/x3SaveRoad.h"

#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/meta.h"
#include "plt/nls.h"
#include "plt/nvs.h"
#include "plt/obj.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_list.h"
#include "vyd/msg/evydmess.h"
#include "vyd/vydutil/x7pcEVYD.h"

namespace {

const char kNoName[] = "File Name missing";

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

// The failure text with its one insert; a failure to append is the status.
PLTstatus appendFileText(const char* id, const std::string& file, SetOfStrings* messageText, int* messageAdded) {
  NVSET inserts = nullptr;
  integer textFail = 0;
  PLTstatus dstat = dlow_nvs_set(&inserts, "FILENAME", file.empty() ? kNoName : file.c_str());
  if (dstat == 0) dstat = x7AppendMessageTextToSet(messageText, id, inserts, &textFail);
  if (dstat == 0) *messageAdded = 1;
  dlow_nvs_destroy(&inserts);
  return dstat;
}

}  // namespace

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
