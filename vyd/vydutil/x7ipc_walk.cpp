// The walk over the update data of a V5 save (x7ProcessV5UpdateFile) and its post pass
// (x7ProcessV5UpdateFilePost). The walk visits "ROOT" and, depth first in list order, the
// children in "SUBASSEMBLIES": per item its design tables, product or component, process,
// part and removed children, per child the sub-assembly relation or the CATIA file; the
// handlers do the PDM work and answer in the exchange objects. The post pass resolves the
// further occurrences of files that the same save created and updates the design tables
// of every child. The first failure anywhere ends the whole walk; what the handlers
// committed before stays (each brackets its own changes). A key met again on its own path
// would recurse without end: it ends the walk as a failure, as does a path deeper than
// any product tree.
#include <string>
#include <unordered_map>
#include <vector>

#include "fep/feputil/g7fepFcts.h"
#include "fep/feputil/g7trafo.h"
#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/meta.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/query.h"
#include "plt/set.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_objset.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7ipc.h"
#include "vyd/vydutil/x7ipc_v5.h"

namespace {

const char kWalk[] = "x7ProcessV5UpdateFile";
const char kPost[] = "x7ProcessV5UpdateFilePost";
constexpr integer kFailed = 1001;
constexpr size_t kMaxDepth = 1000;

using x7v5::filled;
using x7v5::isOne;
using x7v5::slot;
using x7v5::textOf;

std::string str(const char* v) { return v ? v : ""; }

// The keys from the top down to the item at hand; a key already on it is a cycle.
class Path {
 public:
  // False (and mfail 1001) when the key may not be entered.
  bool enter(const char* label, const std::string& key, integer* mfail) {
    for (const std::string& k : keys_) {
      if (k == key) {
        feput_trace(label, "Object [%s] contains itself in SUBASSEMBLIES.", key.c_str());
        *mfail = kFailed;
        return false;
      }
    }
    if (keys_.size() >= kMaxDepth) {
      feput_trace(label, "SUBASSEMBLIES deeper than %zu levels at [%s].", kMaxDepth, key.c_str());
      *mfail = kFailed;
      return false;
    }
    keys_.push_back(key);
    return true;
  }
  void leave() { keys_.pop_back(); }
  bool atTop() const { return keys_.size() == 1; }

 private:
  std::vector<std::string> keys_;
};

// ---- the walk ----------------------------------------------------------------------

struct Walk {
  sysObjSet* mgr;
  SetOfObjects* models;
  SetOfObjects* infos;
  SetOfStrings* locs;
  int* updateOk;
  SetOfStrings* stats;
  integer* mfail;
  MetaPtr meta = nullptr;
  Path path{};

  bool failed(const char* call, PLTstatus dstat) const { return x7v5::failed(kWalk, call, dstat, mfail); }
};

PLTstatus walkItem(Walk& w, const std::string& key);

// A product of a saved session that may be written and got no answer was not saved: the
// session's handler reports no failure of its own, so the save must not read as done.
PLTstatus sessionProduct(Walk& w, sysObj* item, sysObj* product) {
  PLTstatus dstat = x7ProcessV5CatPrdWBSess(w.mgr, item, product, w.stats, w.mfail);
  if (w.failed("x7ProcessV5CatPrdWBSess", dstat)) return dstat;
  if (isOne(slot(product, "CHANGEABLE")) && !isOne(slot(product, "PRODUCT_SUCCESS"))) *w.updateOk = 0;
  return 0;
}

// The item's own data: design tables, product or component, process, part, removals.
PLTstatus itemSteps(Walk& w, const std::string& key, sysObj* item) {
  sysObj* product = sys_objset_obj_get(w.mgr, slot(item, "PRODUCT"));
  PLTstatus dstat = 0;
  if (product && filled(slot(product, "TABLES"))) {
    dstat = x7ProcessV5DesTab(w.mgr, item, product, w.models, w.infos, w.locs, w.updateOk, w.stats, w.mfail);
    if (w.failed("x7ProcessV5DesTab", dstat)) return dstat;
  }
  int support = 0;
  dstat = _g3CatPrdV5Support("x0WkBnch", 0, "x0WkBnch", &support, w.mfail);
  if (w.failed("g3CatPrdV5Support", dstat)) return dstat;
  if (key == "ROOT" && w.path.atTop() && support == 1) sys_obj_slot_set(item, "PRDSUPPORT", "1");
  if (isOne(slot(item, "VIRTUALROOT"))) {
    if (support == 1 && product) dstat = sessionProduct(w, item, product);
    if (dstat || *w.mfail) return dstat;
  } else {
    if (product && isOne(slot(item, "ISCOMPONENT"))) {
      dstat = x7ProcessV5CatCmp(w.mgr, item, product, w.stats, w.updateOk, w.mfail);
      if (w.failed("x7ProcessV5CatCmp", dstat)) return dstat;
    } else if (product && support == 1) {
      dstat = x7ProcessV5CatPrd(w.mgr, item, product, w.stats, w.updateOk, w.mfail);
      if (w.failed("x7ProcessV5CatPrd", dstat)) return dstat;
    }
    sysObj* process = sys_objset_obj_get(w.mgr, slot(item, "CATPROCESS"));
    if (process) {
      dstat = x7ProcessV5CatPrc(w.mgr, item, process, w.stats, w.updateOk, w.mfail);
      if (w.failed("x7ProcessV5CatPrc", dstat)) return dstat;
    }
    dstat = x7ProcessV5Part(w.mgr, item, product, w.stats, w.updateOk, w.mfail);
    if (w.failed("x7ProcessV5Part", dstat)) return dstat;
  }
  dstat = x7ProcessV5DeletedParts(w.mgr, item, w.meta, w.updateOk, w.stats, w.mfail);
  w.failed("x7ProcessV5DeletedParts", dstat);
  return dstat;
}

// The CATIA file classes of a child, in the order their rows are tried.
const char* const kFileRows[] = {"x0CTMod", "x0CatPrt", "x0CatArc", "x0CatRep", "x0CatCgr"};
const char* const kLaterFileRows[] = {"x0CatDrw", "x0CatCgm", "x0CatAna"};

enum class Act { Walk, SubAssThenWalk, File, BlackBoxProduct, Nothing };

// The first row of the dispatch that the child matches; *base the file row's class.
Act dispatch(const Walk& w, sysObj* child, const char** base) {
  const std::string cls = str(slot(child, "CLASSNAME"));
  if (cls.empty()) {
    feput_trace(kWalk, "missing required attribute CLASSNAME");
    return Act::Walk;
  }
  if (cls == "ROOT" || cls == "EMBEDDED_BB") return Act::Walk;
  if (g7IsUnderParent(w.meta, cls.c_str(), "x0CTItem")) return Act::SubAssThenWalk;
  for (const char* row : kFileRows) {
    if (g7IsUnderParent(w.meta, cls.c_str(), row)) {
      *base = row;
      return Act::File;
    }
  }
  if (g7IsUnderParent(w.meta, cls.c_str(), "Part")) return Act::SubAssThenWalk;
  for (const char* row : kLaterFileRows) {
    if (g7IsUnderParent(w.meta, cls.c_str(), row)) {
      *base = row;
      return Act::File;
    }
  }
  if (g7IsUnderParent(w.meta, cls.c_str(), "x0CatPrd") && x7v5::equal(slot(child, "PART_OF_BLACKBOX"), "+") &&
      isOne(slot(child, "UPD_PRODUCT")))
    return Act::BlackBoxProduct;
  feput_trace(kWalk, "Unsupported item in file: %s", str(slot(child, "PARTNUMBER")).c_str());
  return Act::Nothing;
}

PLTstatus child(Walk& w, sysObj* item, const std::string& key) {
  sysObj* c = sys_objset_obj_get(w.mgr, key.c_str());
  const char* base = nullptr;
  PLTstatus dstat = 0;
  switch (dispatch(w, c, &base)) {
    case Act::Nothing:
      return 0;
    case Act::File:
      dstat = x7ProcessV5CTFile(w.mgr, item, c, base, w.models, w.infos, w.locs, w.updateOk, w.stats, w.mfail);
      w.failed("x7ProcessV5CTFile", dstat);
      return dstat;
    case Act::SubAssThenWalk:
      dstat = x7ProcessV5SubAss(w.mgr, item, c, w.updateOk, w.stats, w.mfail);
      if (w.failed("x7ProcessV5SubAss", dstat)) return dstat;
      break;
    case Act::BlackBoxProduct:
      dstat = x7ProcessV5CatPrd(w.mgr, item, c, w.stats, w.updateOk, w.mfail);
      if (w.failed("x7ProcessV5CatPrd", dstat)) return dstat;
      break;
    case Act::Walk:
      break;
  }
  return walkItem(w, key);
}

PLTstatus walkItem(Walk& w, const std::string& key) {
  if (!w.path.enter(kWalk, key, w.mfail)) return 0;
  sysObj* item = sys_objset_obj_get(w.mgr, key.c_str());
  PLTstatus dstat = itemSteps(w, key, item);
  if (dstat == 0 && *w.mfail == 0) {
    for (const std::string& k : x7v5::elements(slot(item, "SUBASSEMBLIES"))) {
      dstat = child(w, item, k);
      if (dstat || *w.mfail) break;
    }
  }
  w.path.leave();
  return dstat;
}

// ---- the post pass -----------------------------------------------------------------

struct Post {
  sysObjSet* mgr;
  int* updateOk;
  SetOfStrings* stats;
  integer* mfail;
  MetaPtr meta = nullptr;
  bool useDbName = false;
  Path path{};
  // The objects asking for a file's creation ("1"), by "ORIG_PARTNUMBER", in the object
  // manager's iteration order; built at the first further occurrence. Whether one has its
  // document yet is read when an occurrence needs it.
  std::unordered_map<std::string, std::vector<sysObj*>> creators{};
  bool indexed = false;

  bool failed(const char* call, PLTstatus dstat) const { return x7v5::failed(kPost, call, dstat, mfail); }
};

void indexCreators(Post& p) {
  p.indexed = true;
  sysHTabGenCursor* cursor = nullptr;
  while (sys_objset_cursor_next(p.mgr, &cursor)) {
    sysObj* o = sys_objset_obj_cget(cursor);
    const char* number = slot(o, "ORIG_PARTNUMBER");
    if (number && isOne(slot(o, "CREATE_PART_IN_MP"))) p.creators[number].push_back(o);
  }
  sys_objset_cursor_rm(&cursor);
}

sysObj* creatorOf(Post& p, const char* number) {
  if (!number) return nullptr;
  if (!p.indexed) indexCreators(p);
  auto it = p.creators.find(number);
  if (it == p.creators.end()) return nullptr;
  for (sysObj* o : it->second)
    if (filled(slot(o, "DOC_OBID")) && filled(slot(o, "DOC_CLASSNAME"))) return o;
  return nullptr;
}

// The one object of `cls` with the OBID, within a database when one is given; none for
// no hit or several.
PLTstatus queryOne(Post& p, const char* cls, const char* obid, const char* db, ObjectPtr* found) {
  SqlPtr select = nullptr;
  SetOfObjects hits = nullptr;
  PLTstatus dstat = oiSqlCreateSelect(&select);
  if (dstat == 0) dstat = oiSqlWhereBegParen(&select);
  if (dstat == 0) dstat = oiSqlWhereEQ(&select, "OBID", obid ? obid : "");
  if (dstat == 0) dstat = oiSqlWhereEndParen(&select);
  if (dstat == 0)
    dstat = db ? _QueryWhereByDbName(cls, 0, cls, select, 1, db, &hits, p.mfail)
               : _QueryWhere(cls, 0, cls, select, &hits, p.mfail);
  if (dstat == 0 && *p.mfail == 0 && low_set_size(hits) == 1) {
    *found = static_cast<ObjectPtr>(low_set_get(hits, 0));
    low_set_remove(hits, 0);
  }
  ulyObjDisposeAll(&hits);
  oiSqlDispose(&select);
  return dstat;
}

// The occurrence's link with the creating object's document.
PLTstatus linkOccurrence(Post& p, sysObj* c, ObjectPtr part, ObjectPtr doc) {
  integer linked = 0;
  PLTstatus dstat = _x3IsLinkedWithDocumentAtClass(nullptr, 0, part, doc, &linked, p.mfail);
  if (p.failed("x3IsLinkedWithDocument", dstat) || linked) return dstat;
  SetOfStrings matrix = nullptr;
  ObjectPtr rel = nullptr;
  if (filled(slot(c, "MATRIX"))) dstat = g7StringToTrafo(slot(c, "MATRIX"), &matrix, p.mfail);
  if (!p.failed("g7StringToTrafo", dstat))
    dstat = _x3LinkWithDocumentExtAtClass(nullptr, 0, part, doc, matrix, &rel, p.mfail);
  if (!p.failed("x3LinkWithDocumentExt", dstat) && rel) {
    string occ = nullptr;
    dstat = _g3GetOccNameAtClass(nullptr, 0, rel, &occ, p.mfail);
    if (!p.failed("g3GetOccName", dstat)) {
      const std::string obid = textOf(rel, "OBID"), db = textOf(rel, "CurDbName");
      if (!obid.empty()) sys_obj_slot_set(c, "DOCREL_ID", obid.c_str());
      if (!db.empty()) sys_obj_slot_set(c, "REL_DB_NAME", db.c_str());
      if (filled(occ)) sys_obj_slot_set(c, "DOCREL_DESC", occ);
    }
    nlsStrFree(occ);
  }
  objDispose(rel);
  low_set_destroy(&matrix);
  return dstat;
}

PLTstatus resolve(Post& p, sysObj* item, sysObj* c) {
  const char* db = p.useDbName && slot(item, "DB_NAME") ? slot(item, "DB_NAME") : nullptr;
  ObjectPtr part = nullptr, doc = nullptr;
  PLTstatus dstat = queryOne(p, "Part", slot(item, "OBID"), db, &part);
  if (p.failed("QueryWhere", dstat) || !part) return dstat;
  sysObj* creator = creatorOf(p, slot(c, "PARTNUMBER"));
  // The document's class comes from the file: only a document class is asked.
  const char* docCls = creator ? slot(creator, "DOC_CLASSNAME") : nullptr;
  if (docCls && g7IsUnderParent(p.meta, docCls, "GenDoc")) {
    dstat = queryOne(p, docCls, slot(creator, "DOC_OBID"), nullptr, &doc);
    if (!p.failed("QueryWhere", dstat) && doc) {
      dstat = linkOccurrence(p, c, part, doc);
      if (dstat == 0 && *p.mfail == 0) {
        sys_obj_slot_set(c, "OBID", slot(creator, "OBID"));
        sys_obj_slot_set(c, "CLASSNAME", slot(creator, "CLASSNAME"));
        sys_obj_slot_set(c, "CHANGEABLE", "1");
        sys_obj_slot_set(c, "DESCRIPTION", slot(creator, "DESCRIPTION"));
        sys_obj_slot_set(c, "EXTERNAL_LOCATION", slot(creator, "EXTERNAL_LOCATION"));
      }
    }
  }
  objDispose(doc);
  objDispose(part);
  return dstat;
}

PLTstatus postItem(Post& p, const std::string& key) {
  if (!p.path.enter(kPost, key, p.mfail)) return 0;
  sysObj* item = sys_objset_obj_get(p.mgr, key.c_str());
  PLTstatus dstat = 0;
  for (const std::string& k : x7v5::elements(slot(item, "SUBASSEMBLIES"))) {
    sysObj* c = sys_objset_obj_get(p.mgr, k.c_str());
    if (x7v5::equal(slot(c, "CREATE_PART_IN_MP"), "2")) dstat = resolve(p, item, c);
    if (dstat || *p.mfail) break;
    if (filled(slot(c, "TABLES"))) {
      dstat = x7UpdDesignTable(p.mgr, item, c, p.updateOk, p.stats, p.mfail);
      if (p.failed("x7UpdDesignTable", dstat)) break;
    }
    dstat = postItem(p, k);
    if (dstat || *p.mfail) break;
  }
  p.path.leave();
  return dstat;
}

}  // namespace

PLTstatus x7ProcessV5UpdateFile(sysObjSet* vObjMgr, VYDConstString RootID, SetOfObjects* pModelObj,
                                SetOfObjects* pModelInfoObjSet, SetOfStrings* ext_locs, int* updateOk,
                                SetOfStrings* vStats, integer* mfail) {
  feput_trace_start(kWalk);
  *mfail = 0;
  Walk w{vObjMgr, pModelObj, pModelInfoObjSet, ext_locs, updateOk, vStats, mfail};
  PLTstatus dstat = oiMetaGetDefaultMeta(&w.meta);
  if (dstat == 0) dstat = walkItem(w, str(RootID));
  feput_trace_end(kWalk, dstat, *mfail);
  return dstat;
}

PLTstatus x7ProcessV5UpdateFilePost(sysObjSet* vObjMgr, VYDConstString RootID, int* updateOk, SetOfStrings* vStats,
                                    integer* mfail) {
  feput_trace_start(kPost);
  *mfail = 0;
  Post p{vObjMgr, updateOk, vStats, mfail};
  PLTstatus dstat = oiMetaGetDefaultMeta(&p.meta);
  if (dstat == 0) {
    p.useDbName = x7v5::cfgIsOn("VYD_USE_DB_NAME");
    dstat = postItem(p, str(RootID));
  }
  feput_trace_end(kPost, dstat, *mfail);
  return dstat;
}
