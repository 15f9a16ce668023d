// The documents a saved CATIA V5 document depends on, kept as relations between file
// objects: the sources CATIA reports are matched with the relations the document has
// (by OBID, else by the file name of the related source); new sources are linked, the
// relations of sources no longer reported are deleted, and sources that cannot be linked
// are reported. Also the two lists of dependencies, either way.
//
// Every source is compared with every relation, so the relations are indexed once by
// their objects' OBIDs, and the reported names once by name; the texts keep the order in
// which the sources and relations come.
#include "vyd/src/x3Custom.h"
#include "vyd/src/x3SaveRoad.h"

#include <cctype>
#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "fep/feputil/g7fepFcts.h"
#include "fep/feputil/g7shown.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/cfg.h"
#include "plt/meta.h"
#include "plt/nls.h"
#include "plt/nvs.h"
#include "plt/obj.h"
#include "plt/set.h"
#include "plt/ui.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_string.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Funcs.h"

namespace {

const char kWkBnch[] = "x0WkBnch";
const char kDefaultTypes[] = "{CCP}{Design}";

std::string textOf(ObjectPtr obj, const char* attr) {
  string v = nullptr;
  if (obj) objGetAttribute(obj, attr, &v);
  return v ? v : "";
}

// CATIA's model information read by key: one pass over the pairs, so that a document
// with many sources costs no scan per key.
class ModelInfo {
 public:
  explicit ModelInfo(NVSET nvs) {
    for (int i = 0; i < dlow_nvs_size(nvs); ++i) {
      string name = nullptr, value = nullptr;
      if (dlow_nvs_get_byi(nvs, i, &name, &value) == 0 && name) byName_[name] = value;
    }
    size_ = dlow_nvs_size(nvs);
  }
  // Null for a missing name (or one without value).
  const char* get(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
  }
  std::string text(const char* format, int n) const {
    const char* v = get(keyOf(format, n));
    return v ? v : "";
  }
  int size() const { return size_; }
  static std::string keyOf(const char* format, int n) {
    std::string k = format;
    return k.replace(k.find("%d"), 2, std::to_string(n));
  }

 private:
  std::unordered_map<std::string, const char*> byName_;
  int size_ = 0;
};

// The number of sources: the value's leading digits. A value that does not begin with a
// digit counts as missing (nil); the count never exceeds the pairs that could describe
// the sources.
bool sourceCount(const char* value, int bound, int* n) {
  if (!value || !std::isdigit(static_cast<unsigned char>(value[0]))) return false;
  long long count = 0;
  for (const char* p = value; std::isdigit(static_cast<unsigned char>(*p)) && count <= bound; ++p)
    count = count * 10 + (*p - '0');
  *n = static_cast<int>(count < bound ? count : bound);
  return true;
}

// Whether one of the source's link types, written in braces, stands in the type filter.
bool handledType(const std::string& types, const std::string& filter) {
  const sysStrListElements elements(types.c_str());
  for (int i = 0; i < elements.size(); ++i) {
    const char* t = elements[i];
    if (filter.find(std::string("{") + (t ? t : "") + "}") != std::string::npos) return true;
  }
  return false;
}

// The relations the document has and the sources they lead to, with the OBID index; a
// relation matched by a reported source is only marked: it stays in the database.
struct Related {
  SetOfObjects objs = nullptr, rels = nullptr;
  std::vector<bool> matched;
  std::unordered_map<std::string, std::deque<int>> byObid;
  ~Related() {
    ulyObjDisposeAll(&objs);
    ulyObjDisposeAll(&rels);
  }
  void index() {
    matched.assign(low_set_size(rels), false);
    for (int i = 0; i < low_set_size(objs); ++i) byObid[textOf(static_cast<ObjectPtr>(low_set_get(objs, i)), "OBID")].push_back(i);
  }
  // The first relation, not matched yet, to the object of this OBID: marked.
  bool match(const std::string& obid) {
    auto it = byObid.find(obid);
    if (it == byObid.end() || it->second.empty()) return false;
    matched[it->second.front()] = true;
    it->second.pop_front();
    return true;
  }
};

struct Config {
  bool useDbName = false;
  std::string types;
  string relClass = nullptr, relShip = nullptr;
  ~Config() {
    nlsStrFree(relClass);
    nlsStrFree(relShip);
  }
};

PLTstatus readConfig(Config* c, integer* mfail) {
  string useDb = nullptr, types = nullptr;
  PLTstatus dstat = cfgGetValue("VYD_USE_DB_NAME", &useDb);
  if (dstat == 0) dstat = cfgGetValue("VYD_DEPENDENT_TYPES", &types);
  if (dstat) return dstat;
  c->useDbName = nlsStrCmp(useDb, "ON") == 0;
  c->types = types && *types ? types : kDefaultTypes;
  dstat = g7fepGetConstant(kWkBnch, "x4DepRelV5ClassC", &c->relClass, mfail);
  if (dstat == 0 && *mfail == 0) dstat = g7fepGetConstant(kWkBnch, "x4DepRelShipV5ClassC", &c->relShip, mfail);
  return dstat;
}

// The work of one call after the relations were read: the sources in order, the relations
// left over, and the warnings.
struct Update {
  ObjectPtr doc;
  const Config& cfg;
  const ModelInfo& info;
  SetOfStrings stats;
  Related related;
  std::unordered_set<std::string> sourceDocs;
  std::vector<std::string> warningDocs;
  MetaPtr meta = nullptr;

  // One reported source: matched, warned about, passed over or linked.
  PLTstatus source(int n, integer* mfail) {
    if (!handledType(info.text("SOURCE_TYPES_%d", n), cfg.types)) return 0;
    const std::string obid = info.text("SOURCE_OBID_%d", n), docName = info.text("SOURCE_DOC_%d", n);
    if (obid.empty() && !docName.empty()) sourceDocs.insert(docName);
    const std::string cls = info.text("SOURCE_CLASSNAME_%d", n);
    const char* dbName = info.get(ModelInfo::keyOf("SOURCE_DBNAME_%d", n));
    if (!obid.empty() && related.match(obid)) return 0;
    if (obid.empty() || cls.empty()) {
      warningDocs.push_back(docName);
      return 0;
    }
    const char* lookup = nullptr;
    if (g7IsUnderParent(meta, cls.c_str(), "x0CatPrt")) lookup = "x0CatPrt";
    if (g7IsUnderParent(meta, cls.c_str(), "x0CatDrw")) lookup = "x0CatDrw";
    if (!lookup) return 0;
    ObjectPtr found = nullptr, rel = nullptr;
    PLTstatus dstat = dbName && cfg.useDbName
                          ? _x3GetModelViaObidAndDb(lookup, 0, lookup, obid.c_str(), dbName, &found, mfail)
                          : _x3GetPartModelViaObid(lookup, 0, lookup, obid.c_str(), &found, mfail);
    if (dstat == 0 && *mfail == 0 && found)
      dstat = _CreateRelation2(cfg.relClass, 0, cfg.relClass, nullptr, doc, found, &rel, mfail);
    if (dstat == 0 && *mfail == 0 && found) dstat = x3::appendObjectsText("87x2DepV5Msg010", doc, found, stats, mfail);
    objDispose(found);
    objDispose(rel);
    return dstat;
  }

  // The relations no source matched: kept when a source without OBID names their file,
  // deleted otherwise. The names seen are handed back for the warnings.
  PLTstatus leftOver(std::unordered_map<std::string, int>* fileNames, integer* mfail) {
    PLTstatus dstat = 0;
    for (int i = 0; dstat == 0 && *mfail == 0 && i < low_set_size(related.rels); ++i) {
      if (related.matched[i]) continue;
      ObjectPtr rel = static_cast<ObjectPtr>(low_set_get(related.rels, i));
      ObjectPtr left = nullptr, right = nullptr;
      string name = nullptr;
      dstat = _GetBothItemObjOfRelAtClass(nullptr, 0, rel, &left, &right, mfail);
      if (dstat == 0 && *mfail == 0) dstat = x7GetFilenameForExmap(right, &name, mfail);
      const std::string fileName = name ? name : "";
      nlsStrFree(name);
      objDispose(left);
      objDispose(right);
      if (dstat || *mfail) break;
      ++(*fileNames)[fileName];
      if (sourceDocs.count(fileName)) continue;
      // The platform's own report of the deletion is the line; when it reported nothing,
      // the last text is an older one, which is not repeated.
      g7shown::Since shown;
      dstat = _DeleteRelation2AtClass(nullptr, 0, rel, mfail);
      if (dstat == 0 && *mfail == 0) dstat = shown.append(stats);
    }
    return dstat;
  }

  // The sources that could not be linked and whose name no relation carries.
  PLTstatus warn(std::unordered_map<std::string, int>& fileNames, int* updateOk, integer* mfail) {
    std::string disp1;
    PLTstatus dstat = x3::displayedName(doc, &disp1, mfail);
    for (const std::string& w : warningDocs) {
      if (dstat || *mfail) break;
      auto it = fileNames.find(w);
      if (it != fileNames.end() && it->second > 0) {
        --it->second;
        continue;
      }
      dstat = x3::appendPairText("87x2DepV5Msg020", disp1, w, stats);
      *updateOk = 0;
    }
    return dstat;
  }
};

PLTstatus updateDependencies(ObjectPtr thisObj, NVSET ModelInfos, SetOfStrings stats, int* updateOk, integer* mfail) {
  Config cfg;
  PLTstatus dstat = readConfig(&cfg, mfail);
  if (dstat || *mfail || !ModelInfos) return dstat;
  const ModelInfo info(ModelInfos);
  const char* external = info.get("EXTERNALDOC");
  int n = 0;
  if ((external && std::string(external) == "0") || !sourceCount(info.get("SOURCE_NUMBER"), info.size(), &n)) return 0;
  Update u{thisObj, cfg, info, stats, {}, {}, {}, nullptr};
  dstat = oiMetaGetDefaultMeta(&u.meta);
  if (dstat == 0)
    dstat = _ExpandObject2(cfg.relClass, 0, cfg.relClass, thisObj, cfg.relShip, 2, &u.related.objs, &u.related.rels, mfail);
  if (dstat || *mfail) return dstat;
  u.related.index();
  for (int i = 1; dstat == 0 && *mfail == 0 && i <= n; ++i) dstat = u.source(i, mfail);
  // A failure among the sources deletes nothing.
  if (dstat || *mfail) return dstat;
  std::unordered_map<std::string, int> fileNames;
  dstat = u.leftOver(&fileNames, mfail);
  if (dstat == 0 && *mfail == 0) dstat = u.warn(fileNames, updateOk, mfail);
  return dstat;
}

// The file objects at the other end of the dependency relations, by the relationship
// that the constant names.
PLTstatus dependencyList(const char* label, ObjectPtr modObj, const char* shipConst, SetOfObjects* files, integer* mfail) {
  feput_trace_start(label);
  *mfail = 0;
  *files = nullptr;
  string relClass = nullptr, relShip = nullptr;
  SetOfObjects rels = nullptr;
  PLTstatus dstat = g7fepGetConstant(kWkBnch, "x4DepRelV5ClassC", &relClass, mfail);
  if (dstat == 0 && *mfail == 0) dstat = g7fepGetConstant(kWkBnch, shipConst, &relShip, mfail);
  if (dstat == 0 && *mfail == 0) dstat = _ExpandObject2(relClass, 0, relClass, modObj, relShip, 2, files, &rels, mfail);
  ulyObjDisposeAll(&rels);
  nlsStrFree(relClass);
  nlsStrFree(relShip);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

}  // namespace

extern "C" PLTstatus vydx0CTFilex3UpdateDepV5(ObjectPtr thisObj, NVSET ModelInfos, SetOfStrings* vStats, int* updateOk,
                                             integer* mfail) {
  static const char label[] = "x0CTFile:x3UpdateDepV5";
  X3_REQUIRE({{thisObj, "thisObj"},
              {vStats, "vStats"},
              {vStats ? *vStats : nullptr, "*vStats"},
              {updateOk, "updateOk"},
              {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  PLTstatus dstat = updateDependencies(thisObj, ModelInfos, *vStats, updateOk, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CTFilex3UpdateDepV5)

extern "C" PLTstatus vydg0GenModx3UpdateDepV5(ObjectPtr thisObj, NVSET ModelInfos, SetOfStrings* vStats, int* updateOk,
                                             integer* mfail) {
  (void)ModelInfos;
  X3_REQUIRE({{thisObj, "thisObj"},
              {vStats, "vStats"},
              {vStats ? *vStats : nullptr, "*vStats"},
              {updateOk, "updateOk"},
              {mfail, "mfail"}});
  return x3::neutral("g0GenMod:x3UpdateDepV5", mfail);
}
METHOD_ENTRY(vydg0GenModx3UpdateDepV5)

extern "C" PLTstatus vydx0CTFilex3DependsOnFiles(ObjectPtr modObj, SetOfObjects* depFiles, integer* mfail) {
  X3_REQUIRE({{modObj, "modObj"}, {depFiles, "depFiles"}, {mfail, "mfail"}});
  return dependencyList("x0CTFile:x3DependsOnFiles", modObj, "x4DepRelShipV5ClassC", depFiles, mfail);
}
METHOD_ENTRY(vydx0CTFilex3DependsOnFiles)

extern "C" PLTstatus vydx0CTFilex3IsDependedOnByFiles(ObjectPtr modObj, SetOfObjects* depOnByFiles, integer* mfail) {
  X3_REQUIRE({{modObj, "modObj"}, {depOnByFiles, "depOnByFiles"}, {mfail, "mfail"}});
  return dependencyList("x0CTFile:x3IsDependedOnByFiles", modObj, "x4DepByRelShipV5ClassC", depOnByFiles, mfail);
}
METHOD_ENTRY(vydx0CTFilex3IsDependedOnByFiles)
