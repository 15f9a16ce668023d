// Orders to CATIA V5: the sender program ("VYDSender" or VYD_CAT_ENV_SCRIPT) run on the
// server's own host with the order as its arguments, or, when VYDCITRIX is "YES" for the
// work host, the order handed to the V5 listener over TCP. The listener's answer is
// awaited at most XT0_NET_TIMEOUT seconds, so a silent listener cannot hold the server.
#include "vyd/vydutil/x7toCat.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fep/feputil/g7fepFcts.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "platform/msg/pltmess.h"
#include "plt/cfg.h"
#include "plt/meta.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/relation.h"
#include "plt/nvs.h"
#include "plt/os.h"
#include "plt/set.h"
#include "plt/sm.h"
#include "plt/ui.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_net.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"

namespace {

const char kUnit[] = "x7toCat";
const char kDefaultSender[10] = "VYDSender";
const char kDefaultLisInfo[] = "V:\\vydv5lis.inf";
const char kVersion[] = "10.19";
constexpr integer kFailed = 1001;
constexpr int kMaxOrderElements = 30;  // 32 vector entries: the program, the order, the null
constexpr int kDefaultTimeout = 30;
constexpr int kCodeOk = 105;
constexpr int kCodeSelectFailed = 120;

PLTstatus show(const char* id, NVSET params, integer mfail, const char* func, int line) {
  return uiShowText(id, params, 0, mfail, kUnit, func, line);
}

// Shows a failure and sets mfail when the text could be shown.
PLTstatus fail(const char* id, NVSET params, integer* mfail, const char* func, int line) {
  PLTstatus st = show(id, params, *mfail, func, line);
  if (st == 0) *mfail = kFailed;
  return st;
}

// A key of the session's current work host, copied; the lookup's host is set back to
// none whether or not the read succeeds.
PLTstatus workHostValue(const char* key, std::string* value, bool* set) {
  *set = false;
  string host = nullptr;
  PLTstatus st = smGetSessionCurWrkHost(&host);
  if (st) return st;
  if ((st = cfgSetHostName(host))) return st;
  string v = nullptr;
  st = cfgGetValue(key, &v);
  if (st == 0 && v) {
    *value = v;
    *set = true;
  }
  PLTstatus reset = cfgSetHostName(nullptr);
  return st ? st : reset;
}

int answerTimeout() {
  string v = nullptr;
  if (cfgGetValue("XT0_NET_TIMEOUT", &v) != 0 || !v) return kDefaultTimeout;
  char* end = nullptr;
  long n = std::strtol(v, &end, 10);
  return end != v && n > 0 && n < 100000 ? static_cast<int>(n) : kDefaultTimeout;
}

int leadingNumber(const char* s) {
  while (*s == ' ' || *s == '\t') ++s;
  long n = 0;
  for (; *s >= '0' && *s <= '9' && n < 1000000; ++s) n = n * 10 + (*s - '0');
  return static_cast<int>(n);
}

}  // namespace

extern "C" {

PLTstatus x7SendOrderToV5(SetOfStrings vArgs, integer* mfail) {
  static const char func[] = "x7SendOrderToV5";
  std::string citrix;
  bool citrixSet = false;
  string lisHost = nullptr;
  integer port = 0;
  std::string program = kDefaultSender;
  std::vector<char*> argv;
  *mfail = 0;
  PLTstatus dstat = workHostValue("VYDCITRIX", &citrix, &citrixSet);
  if (dstat) return dstat;
  string script = nullptr;
  if (osGetenv(nullptr, nullptr, "VYD_CAT_ENV_SCRIPT", &script) == 0 && script && *script) program = script;

  argv.push_back(program.data());
  int n = low_set_size(vArgs);
  if (n > kMaxOrderElements) {
    feput_trace(func, "order of %d elements cut to %d", n, kMaxOrderElements);
    n = kMaxOrderElements;
  }
  for (int i = 0; i < n; ++i) argv.push_back(low_set_get_str(vArgs, i));
  argv.push_back(nullptr);

  if (!citrixSet || citrix != "YES") {
    const int result = osExecuteSync(nullptr, nullptr, program.c_str(), argv.data());
    feput_trace(func, "%s returned %d", program.c_str(), result);
    if (result == -1) dstat = show("23x0WkBnch053", nullptr, *mfail, func, __LINE__);
    else if (result == 1) dstat = show("23x0WkBnch054", nullptr, *mfail, func, __LINE__);
    return dstat;
  }
  dstat = x7GetHostAndPort(&lisHost, &port, mfail);
  if (dstat == 0 && *mfail == 0) dstat = x7SendToV5Lis(lisHost, port, argv.size() > 2 ? argv[1] : nullptr, mfail);
  nlsStrFree(lisHost);
  return dstat;
}

PLTstatus x7GetHostAndPort(string* host, integer* port, integer* mfail) {
  static const char func[] = "x7GetHostAndPort";
  std::string fileName;
  bool set = false;
  string origin = nullptr;
  string user = nullptr;
  SetPtr lines = nullptr;
  ftStatus_t ftstat = 0;
  NVSET params = nullptr;
  std::string foundHost;
  bool hostFound = false;
  *mfail = 0;
  *host = nullptr;
  *port = 0;
  PLTstatus dstat = workHostValue("VYDV5LISINFO", &fileName, &set);
  if (dstat) goto cleanup;
  if (!set || fileName.empty()) fileName = kDefaultLisInfo;
  if ((dstat = smGetSessionOrigin(&origin))) goto cleanup;
  if ((dstat = smGetSessionUsrName(&user))) goto cleanup;
  dstat = x7ftReadStringSet(origin, user, fileName.c_str(), &lines, &ftstat, mfail);
  if (dstat || *mfail) goto cleanup;
  if ((dstat = dlow_nvs_set(&params, "FILENAME", fileName.c_str()))) goto cleanup;
  if (ftstat != 0) {
    dstat = fail("87x0WkBnch370", params, mfail, func, __LINE__);
    goto cleanup;
  }
  for (int i = 0, n = low_set_size(lines); i < n; ++i) {
    const char* line = low_set_get_str(lines, i);
    if (!line) continue;
    if (std::strncmp(line, "HOST ", 5) == 0) {
      foundHost = line + 5;
      hostFound = true;
    } else if (std::strncmp(line, "PORT ", 5) == 0) {
      *port = leadingNumber(line + 5);
    }
  }
  if (hostFound && *port != 0) {
    *host = nlsStrDup(foundHost.c_str());
    goto cleanup;
  }
  *port = 0;
  dstat = fail("87x0WkBnch380", params, mfail, func, __LINE__);

cleanup:
  low_set_destroy(&lines);
  dlow_nvs_destroy(&params);
  cfgSetHostName(nullptr);
  return dstat;
}

PLTstatus x7SendToV5Lis(string host, integer port, VYDConstString command, integer* mfail) {
  static const char func[] = "x7SendToV5Lis";
  PLTstatus dstat = 0;
  int sock = 0;
  int code = 0;
  char* text = nullptr;
  int seconds = 0;
  sysObj* cmd = nullptr;
  sysObjSet* order = nullptr;
  *mfail = 0;
  if (clnt_server_connect(host, port, &sock) < 0) {
    sock = 0;
    feput_trace(func, "connect to old listener failed (probably not running)");
    dstat = fail("87x0WkBnch320", nullptr, mfail, func, __LINE__);
    goto cleanup;
  }
  if (net_psend_string(sock, "%s", "CAX_VYD_MSG") != 1) {
    feput_trace(func, "send string:CAX_MSG failed");
    dstat = fail("87x0WkBnch350", nullptr, mfail, func, __LINE__);
    goto cleanup;
  }
  order = sys_objset_create();
  sys_objset_obj_create(order, "COMMAND", &cmd);
  sys_obj_slot_set(cmd, "COMMAND", command);
  if (net_psend_objset(sock, order) != 1) {
    feput_trace(func, "send ObjMgr COMMAND failed");
    dstat = fail("87x0WkBnch350", nullptr, mfail, func, __LINE__);
    goto cleanup;
  }
  // A listener that takes the order and never answers would hold the whole server.
  seconds = answerTimeout();
  if (net_preceive_code_string(sock, seconds, &code, &text) != 1) {
    feput_trace(func, "Receive Answer failed (time limit %d s)", seconds);
    dstat = fail("87x0WkBnch350", nullptr, mfail, func, __LINE__);
    goto cleanup;
  }
  feput_trace(func, "answer %d [%s]", code, text ? text : "");
  {
    const bool isAnswer = text && std::strcmp(text, "ANSWER") == 0;
    if (isAnswer && code == kCodeSelectFailed) dstat = fail("87x0WkBnch340", nullptr, mfail, func, __LINE__);
    else if (!isAnswer && code != kCodeOk) dstat = fail("87x0WkBnch330", nullptr, mfail, func, __LINE__);
  }

cleanup:
  sys_objset_rm(&order);
  if (sock > 0) clnt_server_disconnect(&sock);
  return dstat;
}

PLTstatus x7GetVYDVersionInt(integer* iVYDMainVersion, integer* iVYDSubVersion, integer* mfail) {
  *mfail = 0;
  *iVYDMainVersion = 0;
  *iVYDSubVersion = 0;
  int main = 0, sub = 0;
  if (std::sscanf(kVersion, "%d.%d", &main, &sub) == 2) {
    *iVYDMainVersion = main;
    *iVYDSubVersion = sub;
  } else {
    *mfail = kFailed;
    feput_trace("x7GetVYDVersionInt", "Malformed VYD Version in compile environment");
  }
  return 0;
}

// Every protocol version of the CAD side is accepted.
PLTstatus x7CheckVYDVersion(sysObjSet* /*vObjMgr*/, integer* mfail) {
  *mfail = 0;
  return 0;
}

}  // extern "C"

namespace {

bool inSet(SetOfObjects set, ObjectPtr obj) {
  for (int i = 0, n = low_set_size(set); i < n; ++i)
    if (ulyCompareOBIDS(static_cast<ObjectPtr>(low_set_get(set, i)), obj)) return true;
  return false;
}

// Appends a copy of `obj` unless an object of its OBID is there already.
PLTstatus addOnce(const char* label, SetOfObjects set, ObjectPtr obj) {
  if (inSet(set, obj)) {
    feput_trace(label, "obj already in sendingObjs");
    return 0;
  }
  ObjectPtr copy = nullptr;
  PLTstatus dstat = objCopy(obj, &copy);
  if (dstat == 0) low_set_add(set, copy);
  return dstat;
}

// The first product file of the part behind `item`, when it has one.
PLTstatus addProductFile(const char* label, ObjectPtr item, ObjectPtr wkBnchObj, SetOfObjects set, integer* mfail) {
  ObjectPtr part = nullptr;
  SetOfObjects products = nullptr;
  PLTstatus dstat = _g3GetPrdPartFrGenItemAtClass(nullptr, 0, item, &part, mfail);
  if (dstat == 0 && *mfail == 0 && part) dstat = _g3GetAllProductFilesAtClass(nullptr, 0, part, wkBnchObj, &products, mfail);
  ObjectPtr first = static_cast<ObjectPtr>(low_set_get(products, 0));
  if (dstat == 0 && *mfail == 0 && first && !inSet(set, first)) {
    dstat = _InflateAllDynamicAttrsAtClass(nullptr, 0, first, mfail);
    if (dstat == 0 && *mfail == 0) dstat = addOnce(label, set, first);
  }
  objDisposeAll(products);
  objDispose(part);
  return dstat;
}

// One item of the walk; `path` holds the OBIDs from the starting item down to this one,
// so that a cycle of display relations ends instead of recursing without end.
PLTstatus collectSending(ObjectPtr item, ObjectPtr wkBnchObj, SetOfObjects set, std::vector<std::string>& path,
                         integer* mfail) {
  static const char label[] = "x7GetSendingObjs";
  SetOfObjects models = nullptr, reps = nullptr, below = nullptr, rels = nullptr;
  PLTstatus dstat = _g3GetModelsAndModRepsAtClass(nullptr, 0, item, &models, &reps, mfail);
  for (int i = 0; dstat == 0 && *mfail == 0 && i < low_set_size(models); ++i)
    dstat = addOnce(label, set, static_cast<ObjectPtr>(low_set_get(models, i)));
  if (dstat == 0 && *mfail == 0) dstat = _x3GetItemsOfItemAtClass(nullptr, 0, wkBnchObj, item, &below, &rels, mfail);
  for (int i = 0; dstat == 0 && *mfail == 0 && i < low_set_size(below); ++i) {
    ObjectPtr next = static_cast<ObjectPtr>(low_set_get(below, i));
    string obid = nullptr;
    objGetAttribute(next, "OBID", &obid);
    const std::string id = obid ? obid : "";
    if (!id.empty() && std::find(path.begin(), path.end(), id) != path.end()) {
      feput_trace(label, "item %s is already on the path: not walked again", id.c_str());
      continue;
    }
    dstat = addProductFile(label, next, wkBnchObj, set, mfail);
    if (dstat || *mfail) break;
    path.push_back(id);
    dstat = collectSending(next, wkBnchObj, set, path, mfail);
    path.pop_back();
  }
  objDisposeAll(models);
  objDisposeAll(reps);
  objDisposeAll(below);
  objDisposeAll(rels);
  return dstat;
}

}  // namespace

PLTstatus x7GetSendingObjs(ObjectPtr ctItemObj, ObjectPtr wkBnchObj, SetOfObjects* sendingObjs, integer* mfail) {
  static const char label[] = "x7GetSendingObjs";
  PLTstatus dstat = 0;
  if (!ctItemObj) dstat = uiShowFatalError(PLT_ERR_ARG, "ctItemObj", label, __LINE__);
  if (!wkBnchObj) dstat = uiShowFatalError(PLT_ERR_ARG, "wkBnchObj", label, __LINE__);
  if (!sendingObjs || !*sendingObjs) dstat = uiShowFatalError(PLT_ERR_ARG, "sendingObjs", label, __LINE__);
  if (!mfail) dstat = uiShowFatalError(PLT_ERR_ARG, "mfail", label, __LINE__);
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  string obid = nullptr;
  objGetAttribute(ctItemObj, "OBID", &obid);
  std::vector<std::string> path{obid ? obid : ""};
  dstat = collectSending(ctItemObj, wkBnchObj, *sendingObjs, path, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

PLTstatus x7GetUsrName(ObjectPtr thisObj, string* user, integer* mfail) {
  static const char func[] = "x7GetUsrName";
  *user = nullptr;
  *mfail = 0;
  string v = nullptr;
  PLTstatus dstat = objGetAttribute(thisObj, "UsrName", &v);
  if (dstat == 0 && v && *v) {
    *user = nlsStrDup(v);
    return 0;
  }
  if (dstat == 0) dstat = _InflateUsrNameAtClass(nullptr, 0, thisObj, mfail);
  if (dstat == 0 && *mfail == 0) dstat = objGetAttribute(thisObj, "UsrName", &v);
  if (dstat == 0 && *mfail == 0) {
    if (v && *v) {
      *user = nlsStrDup(v);
      feput_trace(func, "UsrName [%s] inflated.", v);
    } else {
      *mfail = 1001;
      feput_trace(func, "failed to inflate UsrName");
    }
  }
  return dstat;
}

namespace {

bool isFlagged(sysObj* obj) {
  const char* v = sys_obj_slotvalue_get(obj, "USE_EMBEDDED_PRODUCT");
  return v && std::strcmp(v, "1") == 0;
}

}  // namespace

PLTstatus x7GetFatherIdFromReadObjMgr(sysObjSet* vObjMgr, VYDConstString sChildId, string* sFatherId,
                                      integer* mfail) {
  *sFatherId = nullptr;
  *mfail = 0;
  if (!sChildId) return 0;
  sysHTabGenCursor* cur = nullptr;
  while (!*sFatherId && sys_objset_cursor_next(vObjMgr, &cur)) {
    const char* list = sys_obj_slotvalue_get(sys_objset_obj_cget(cur), "SUBASSRELATIONS");
    int count = 0;
    char** elements = nullptr;
    if (!list || !sys_strlist_split(list, &count, &elements)) continue;
    for (int i = 0; i < count; ++i) {
      const char* child = sys_obj_slotvalue_get(sys_objset_obj_get(vObjMgr, elements[i]), "SUBASSRELATIONS");
      if (child && std::strcmp(child, sChildId) == 0) {
        *sFatherId = nlsStrDup(sys_objset_key_cget(cur));
        break;
      }
    }
    sys_strlist_split_free(count, elements);
  }
  sys_objset_cursor_rm(&cur);
  return 0;
}

PLTstatus x7GetProductObidFromReadFathers(sysObjSet* vObjMgr, sysObj* vObj, string* sRealProductOBID,
                                          integer* mfail) {
  static const char func[] = "x7GetProductObidFromReadFathers";
  *sRealProductOBID = nullptr;
  *mfail = 0;
  sysObj* carrier = vObj;
  // Relation objects that name each other would make the climb endless: a key met again
  // ends it without a result.
  std::vector<std::string> met;
  while (carrier && isFlagged(carrier)) {
    const char* key = sys_objset_objkey_get(vObjMgr, carrier);
    if (!key) return 0;
    met.emplace_back(key);
    string father = nullptr;
    PLTstatus dstat = x7GetFatherIdFromReadObjMgr(vObjMgr, key, &father, mfail);
    if (dstat || *mfail) {
      nlsStrFree(father);
      return dstat;
    }
    const bool again = father && std::find(met.begin(), met.end(), father) != met.end();
    carrier = father && !again ? sys_objset_obj_get(vObjMgr, father) : nullptr;
    if (again) feput_trace(func, "father %s met again: no product", father);
    nlsStrFree(father);
  }
  if (!carrier) return 0;
  const char* product = sys_obj_slotvalue_get(carrier, "PRODUCT");
  const char* id = sys_obj_slotvalue_get(product ? sys_objset_obj_get(vObjMgr, product) : nullptr, "ID");
  if (id && *id) *sRealProductOBID = nlsStrDup(id);
  return 0;
}

namespace {

using Owned = g0tree::Str;

const char* textOf(ObjectPtr obj, const char* name) {
  string v = nullptr;
  objGetAttribute(obj, name, &v);
  return v;
}

bool equalText(const char* a, const char* b) { return std::strcmp(a ? a : "", b ? b : "") == 0; }

bool isUnder(MetaPtr meta, const char* cls, const char* parent) { return cls && g7IsUnderParent(meta, cls, parent); }

// Whether the CAD session's exchange map already holds this version of the file.
bool presentInMap(sysObjSet* context, ObjectPtr obj, const char* relCache) {
  sysObj* entry = context ? sys_objset_obj_get(context, textOf(obj, "OBID") ? textOf(obj, "OBID") : "") : nullptr;
  if (!entry || !equalText(sys_obj_slotvalue_get(entry, "MODTIME"), textOf(obj, "LastUpdate"))) return false;
  feput_trace("x7InsertSendingObjs", "File in Exmap has correct time");
  const bool inMap = equalText(sys_obj_slotvalue_get(entry, "XMAP"), "1");
  const bool present = (relCache && std::strcmp(relCache, "x1RelCaCGR") == 0) ||
                       (relCache && (std::strcmp(relCache, "No") == 0 || std::strcmp(relCache, "x1RelCaBoth") == 0) && inMap);
  if (present) feput_trace("x7InsertSendingObjs", "File exists -> no copy action");
  return present;
}

// The copy of one file of the transfer: source and destination as the caller sees them.
struct Copy {
  std::string sHost, sUser, sPath, dHost, dUser, dPath;
};

struct SendCtx {
  sysObjSet* mgr;
  sysObj* item;
  sysObjSet* context;
  int link;
  const char* system;
  const char* exchange;
  const char* relCache;
  const char* dhost;
  const char* duser;
  SetOfStrings models;
  SetOfStrings products;
  SetOfStrings* lists[6];
  bool releaseMap;
  MetaPtr meta;
};

// The file suffix of a class; a class without one takes the file's own extension, and a
// file without any keeps its base name alone, never a bare full stop.
PLTstatus fileSuffix(MetaPtr meta, ObjectPtr obj, const char* cls, std::string* suffix, integer* mfail) {
  string constant = nullptr;
  if (metaGetConstant(meta, cls, "FileNameSuffixC", &constant) == 0) {
    *suffix = constant ? constant : "";
    return 0;
  }
  Owned ext;
  PLTstatus dstat = _x3GetCatiaFileExtAtClass(nullptr, 0, obj, &ext.p, mfail);
  if (dstat == 0 && *mfail == 0 && ext.c()) *suffix = ext.c();
  return dstat;
}

PLTstatus cgrCopy(ObjectPtr obj, sysObj* out, Copy& copy, integer* mfail) {
  Owned sh, su, sp, dh, du, dp;
  PLTstatus dstat = _x3GetCgrFilePathsAtClass(nullptr, 0, obj, &sh.p, &su.p, &sp.p, &dh.p, &du.p, &dp.p, mfail);
  if (dstat || *mfail) return dstat;
  if (!sp.p || !*sp.p || !dp.p || !*dp.p) return 0;
  copy = Copy{sh.c() ? sh.c() : "", su.c() ? su.c() : "", sp.c(), dh.c() ? dh.c() : "", du.c() ? du.c() : "", dp.c()};
  sys_obj_slot_set(out, "CGR_LOCATION", dp.c());
  return 0;
}

PLTstatus insertOne(const SendCtx& c, ObjectPtr obj, integer* mfail) {
  static const char label[] = "x7InsertSendingObjs";
  string key = nullptr;
  PLTstatus dstat = g7CreateOBID(&key, mfail);
  if (dstat || *mfail) return dstat;
  sysObj* out = nullptr;
  sys_objset_obj_create(c.mgr, key, &out);
  sys_obj_slot_append(c.item, "SENDING_LIST", key);
  nlsStrFree(key);
  const char* id = textOf(obj, "OBID");
  sys_obj_slot_set(out, "DB_NAME", textOf(obj, "CurDbName") ? textOf(obj, "CurDbName") : "");
  sys_obj_slot_set(out, "ID", id ? id : "");
  sys_obj_slot_set(out, "MODIFICATION_DATE_GMT", textOf(obj, "LastUpdate") ? textOf(obj, "LastUpdate") : "");
  string cls = nullptr;
  if ((dstat = objGetClass(obj, &cls))) return dstat;
  if (isUnder(c.meta, cls, "x0CatArc")) {
    const char* content = textOf(obj, "x0ArchiveContentFileName");
    sys_obj_slot_set(out, "CONTENT_FILE_NAME", content ? content : "");
  }
  sys_obj_slot_set(out, "CLASSNAME", cls ? cls : "");
  const bool isModelFile = isUnder(c.meta, cls, "x0CTFile");
  if (isModelFile && ((dstat = _InflateModelnameAtClass(nullptr, 0, obj, mfail)) || *mfail)) return dstat;
  Owned user;
  if ((dstat = x7GetUsrName(obj, &user.p, mfail)) || *mfail) return dstat;
  if ((dstat = _x3InflateExMapNameV5AtClass(nullptr, 0, obj, mfail)) || *mfail) return dstat;
  std::string suffix;
  if ((dstat = fileSuffix(c.meta, obj, cls, &suffix, mfail)) || *mfail) return dstat;
  const char* exMapName = textOf(obj, "x0ExMapName");
  const std::string sep = c.exchange && std::strchr(c.exchange, '/') ? "/" : "\\";
  std::string mapPath = std::string(c.exchange ? c.exchange : "") + sep + (exMapName ? exMapName : "");
  if (!suffix.empty()) mapPath += "." + suffix;
  sys_obj_slot_set(out, "EXTERNAL_LOCATION", mapPath.c_str());
  const char* host = textOf(obj, "HostName");
  const char* path = textOf(obj, "FullPath");
  Copy copy{host ? host : "", user.c() ? user.c() : "", path ? path : "", c.dhost ? c.dhost : "",
            c.duser ? c.duser : "", mapPath};
  bool present = presentInMap(c.context, obj, c.relCache);
  if (isModelFile && c.releaseMap && ((dstat = cgrCopy(obj, out, copy, mfail)) || *mfail)) return dstat;
  int exists = 0;
  dstat = x7FileExistsInObjectSet(isModelFile ? c.models : c.products, copy.dPath.c_str(), &exists, mfail);
  if (dstat || *mfail) return dstat;
  if (present || exists) return 0;
  int linked = 0;
  dstat = _x3CopyStdFileToMap("x0WkBnch", 0, "x0WkBnch", c.system, c.link, copy.sHost.c_str(), copy.sUser.c_str(),
                              copy.sPath.c_str(), copy.dHost.c_str(), copy.dUser.c_str(), copy.dPath.c_str(),
                              c.lists[0], c.lists[1], c.lists[2], c.lists[3], c.lists[4], c.lists[5], &linked, mfail);
  if (dstat) feput_trace_failed(label, "x3CopyStdFileToMap");
  return dstat;
}

}  // namespace

PLTstatus x7InsertSendingObjs(sysObjSet* vObjMgr, sysObj* vObj, sysObjSet* vContObjMgr, int bCreateLink,
                              VYDConstString sCadSystem, VYDConstString exchange, VYDConstString relCache,
                              VYDConstString dhost, VYDConstString duser, SetOfStrings pSetOfTModels,
                              SetOfStrings pSetOfTProducts, SetOfObjects sendingObjs, SetOfStrings* sHosts,
                              SetOfStrings* sUsers, SetOfStrings* sFullPaths, SetOfStrings* dHosts,
                              SetOfStrings* dUsers, SetOfStrings* dFullPaths, integer* mfail) {
  static const char label[] = "x7InsertSendingObjs";
  *mfail = 0;
  feput_trace_start(label);
  MetaPtr meta = nullptr;
  PLTstatus dstat = oiMetaGetDefaultMeta(&meta);
  Owned releaseMap;
  if (dstat == 0) dstat = _g3GlobVarGet("g0GenWB", 0, "g0GenWB", "g0ExchMp", "g0ReleaseMap", &releaseMap.p, mfail);
  const SendCtx c{vObjMgr,  vObj,          vContObjMgr, bCreateLink,
                  sCadSystem, exchange,    relCache,    dhost,
                  duser,    pSetOfTModels, pSetOfTProducts, {sHosts, sUsers, sFullPaths, dHosts, dUsers, dFullPaths},
                  releaseMap.c() && *releaseMap.c(), meta};
  for (int i = 0, n = low_set_size(sendingObjs); dstat == 0 && *mfail == 0 && i < n; ++i)
    dstat = insertOne(c, static_cast<ObjectPtr>(low_set_get(sendingObjs, i)), mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
