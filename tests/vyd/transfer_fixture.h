// Fixture of the transfer-to-CATIA tests: a workbench tree of CATIA items, stored as the
// session's context object when the transfer starts, the stored parts they stand for and
// the stored relations behind their display relations (a plain structure relation keeps its
// first row's matrix in its cells, a position-and-quantity relation every row in its table).
// The reference relations' matrix rows and trafo flag come from those stored relations;
// site rows filter the parts and tell out-of-step models. An item's revision
// is its OBID, a model's sequence its OBID, which the standard data carry. Vault files are
// real files on the host "ux".
#ifndef TESTS_VYD_TRANSFER_FIXTURE_H
#define TESTS_VYD_TRANSFER_FIXTURE_H

#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "exch_fixture.h"
#include "exits_fixture.h"
#include "wbstate_fixture.h"
#include "fep/feputil/g7fepFcts.h"
#include "fep/msg/fepmethod.h"
#include "plt/homestore.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_objset.h"
#include "vyd/vydutil/x7toCat.h"

namespace transfertest {

using exits::arg;
using exchtest::Objects;
using Slots = std::map<std::string, std::string>;

struct Row {
  std::string index, matrix, instName;
};

// What the stand-in rows answer from; reset for every test.
struct Tree {
  std::map<std::string, std::vector<std::pair<ObjectPtr, ObjectPtr>>> children;  // item OBID: (child, display rel)
  std::map<std::string, std::vector<Row>> rows;                                  // relation OBID: matrix rows
  std::map<std::string, std::string> units;                                      // relation OBID: unit
  std::set<std::string> dropParts;     // parts the site's filter takes out
  std::vector<std::string> filtered;   // target systems the filter was asked for
  std::string hostRoot;                // the directory of the host "ux"
  std::vector<int> tryCgr;             // what each model copy was allowed
  std::map<std::string, std::string> storedNames;    // model OBID: the stored product's instance name
};

inline Tree& tree() {
  static Tree t;
  return t;
}

inline std::string obidOf(ObjectPtr o) {
  string v = nullptr;
  if (o) objGetAttribute(o, "OBID", &v);
  return v ? v : "";
}

inline ObjectPtr copyOf(ObjectPtr o) {
  ObjectPtr c = nullptr;
  objCopy(o, &c);
  return c;
}

inline PLTstatus filterParts(void** args) {
  tree().filtered.push_back(arg<PLTconstString>(args, 1));
  SetOfObjects parts = *arg<SetOfObjects*>(args, 2);
  for (int i = low_set_size(parts) - 1; i >= 0; --i)
    if (tree().dropParts.count(obidOf(static_cast<ObjectPtr>(low_set_get(parts, i)))))
      objDispose(static_cast<ObjectPtr>(low_set_remove(parts, i)));
  *arg<integer*>(args, 3) = 0;
  return 0;
}

// A model's copy into the exchange map, as a site row that records what the copy was
// allowed (cgr or not) and leaves the copy to the product's default.
inline PLTstatus copyModel(void** args) {
  tree().tryCgr.push_back(arg<int>(args, 3));
  char key[] = "g0GenModx3CopyModelToMap";
  methodPtr_t standard = nullptr;
  if (getMethodPtr(key, &standard) != 0 || !standard) return PLT_ERR_NOMETHOD;
  return standard(args);
}

// A site's answer to whether a model occurrence is out of step: the models the test
// names are, with the instance name the stored product keeps for them.
inline PLTstatus origInstName(void** args) {
  auto it = tree().storedNames.find(obidOf(arg<ObjectPtr>(args, 4)));
  const bool known = it != tree().storedNames.end();
  *arg<int*>(args, 6) = known ? 1 : 0;
  *arg<string*>(args, 7) = known ? nlsStrDup(it->second.c_str()) : nullptr;
  *arg<integer*>(args, 8) = 0;
  return 0;
}


// A site's user-defined property of a model: "weight", valued "of <its OBID>".
inline PLTstatus oneProperty(void** args) {
  string id = nullptr;
  objGetAttribute(arg<ObjectPtr>(args, 0), "OBID", &id);
  for (int k = 1; k <= 4; ++k) *arg<SetOfStrings*>(args, k) = low_set_create_str(1);
  low_set_add_str(*arg<SetOfStrings*>(args, 1), "Weight");
  low_set_add_str(*arg<SetOfStrings*>(args, 2), "weight");
  low_set_add_str(*arg<SetOfStrings*>(args, 3), (std::string("of ") + (id ? id : "")).c_str());
  *arg<integer*>(args, 5) = 0;
  return 0;
}

class TransferTest : public exits::ExitsTest {
 protected:
  void SetUp() override {
    plttest::PltHomeTest::SetUp();
    ux_ = dir_ + "/hosts/ux";
    std::filesystem::create_directories(ux_ + "/maps/s1");
    addConfig(config_ + "\n[host ux]\nPLT_HOST_ROOT=" + ux_ + "\nPLT_HOST_OSTYPE=UNIX\n");
    if (!schema_.empty()) addSchema(schema_);
    openHome();
    registerLookup(getMethodPtr);
    ASSERT_EQ(smSetSession(nullptr, "ux", "local"), 0);
    loadMethodLibrary("libsfep.so");
    site_.replace("x0WkBnchx3FilterPartsToSend", filterParts);  // a site's part filter
    site_.replace("x0WkBnchx3GetOrigInstNmeFrMod", origInstName);
    site_.replace("g0GenModx3CopyModelToMap", copyModel);
    tree() = Tree{};
    tree().hostRoot = ux_;
    wb_ = make("x0WkBnch", {{"OBID", "WB"}});
    root_ = make("x0CTItem", {{"OBID", "ROOT"}, {"g0ModelsFetched", "+"}});
    mgr_ = sys_objset_create();
    items_ = low_set_create(8);
  }
  void TearDown() override {
    sys_objset_rm(&mgr_);
    objDisposeAll(items_);
    low_set_destroy(&stats_);
    ExitsTest::TearDown();
  }
  // A CATIA item standing for a stored part (class `cls` of the item; Class2 "Part").
  ObjectPtr item(const char* id, const char* partNumber, const char* cls = "x0CTItem",
                 std::initializer_list<std::pair<const char*, const char*>> attrs = {}) {
    ObjectPtr it = make(cls, {{"OBID", id}, {"PartNumber", partNumber}});
    objSetAttribute(it, "Revision", id);
    for (const auto& [n, v] : attrs) objSetAttribute(it, n, v);
    const std::string partId = std::string("P-") + id;
    ObjectPtr p = make("Part", {{"OBID", partId.c_str()}, {"PartNumber", partNumber}, {"CurDbName", "db1"}});
    EXPECT_EQ(dbStoreObject(p), 0);
    ObjectPtr orig = nullptr;
    objNew("x2CIOrig", &orig);
    objSetAttribute(orig, "Right", partId.c_str());
    objSetAttribute(orig, "Class2", "Part");
    SetOfObjects s = low_set_create(1);
    low_set_add(s, orig);
    objSetSetOfObjects(it, "g2GIOrigObjSet", s);
    objDisposeAll(s);
    return it;
  }
  // `kid` below `parent` through the display relation `disp`, showing the stored
  // relation `rel` of class `relClass` (none: no relevant relation is found). A plain
  // structure relation keeps the first row's matrix in its cells, a position-and-quantity
  // relation every row in its table; the reference relations' rows answer from the tree.
  ObjectPtr link(ObjectPtr parent, ObjectPtr kid, const char* disp, const char* rel = nullptr,
                 const char* relClass = "AssmStrc", std::vector<Row> rows = {{"", "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1", ""}},
                 std::initializer_list<std::pair<const char*, const char*>> relAttrs = {}) {
    ObjectPtr d = make("x2CTItDp", {{"OBID", disp}});
    if (rel) objSetAttribute(d, "harvoOBID", rel);
    tree().children[obidOf(parent)].push_back({kid, d});
    if (rel && relClass) {
      ObjectPtr r = make(relClass, {{"OBID", rel}, {"CurDbName", "db1"}});
      for (const auto& [n, v] : relAttrs) objSetAttribute(r, n, v);
      const bool table = std::string(relClass) == "x2AsmPoQ";
      for (size_t i = 0; i < rows.size() && (table || i == 0); ++i) {
        const int row = static_cast<int>(i);
        const int n = sys_strlist_len(rows[i].matrix.c_str());
        for (int k = 0; k < 16; ++k) {
          const std::string cell = "TMatrix" + std::to_string(k / 4 + 1) + std::to_string(k % 4 + 1);
          const char* v = n == 16 ? sys_strlist_index(rows[i].matrix.c_str(), k) : (k == 0 ? rows[i].matrix.c_str() : nullptr);
          if (table) objSetTableAttribute(r, "x0TrafoList", row, cell.c_str(), v);
          else if (std::string(relClass) == "AssmStrc") objSetAttribute(r, cell.c_str(), v);
        }
        if (table) {
          objSetTableAttribute(r, "x0TrafoList", row, "x0TrafoIndex", rows[i].index.c_str());
          objSetTableAttribute(r, "x0TrafoList", row, "g0InstanceName", rows[i].instName.c_str());
        }
      }
      EXPECT_EQ(dbStoreObject(r), 0) << rel;
      tree().rows[rel] = rows;
    }
    return d;
  }
  // A tree of `items` items "I1", "I2", ... below the root, ten children an item, filled
  // level by level; each item's relation to its parent is an assembly relation with one
  // matrix row. The items in the order made.
  std::vector<ObjectPtr> tenChildrenTree(int items) {
    std::vector<ObjectPtr> level{root_}, next, all;
    for (int made = 0; made < items; level.swap(next), next.clear())
      for (size_t p = 0; p < level.size() && made < items; ++p)
        for (int k = 0; k < 10 && made < items; ++k) {
          const std::string id = "I" + std::to_string(++made);
          ObjectPtr it = item(id.c_str(), ("PN-" + id).c_str());
          link(level[p], it, ("D" + id).c_str(), ("R" + id).c_str(), "AssmStrc", {{"", "m", ""}},
               {{"g0InstanceName", (id + ".1").c_str()}, {"Quantity", "1"}});
          next.push_back(it);
          all.push_back(it);
        }
    return all;
  }
  // The tree as the workbench keeps it: a display relation per child, its item as it is
  // now, below its parent in the order linked.
  static void storeTree() {
    std::vector<ObjectPtr> rels;
    for (const auto& [parent, kids] : tree().children)
      for (const auto& [kid, disp] : kids) {
        ObjectPtr d = copyOf(disp);
        objSetAttribute(d, "Left", parent.c_str());
        objSetObject(d, "RightMember", kid);
        rels.push_back(d);
      }
    ASSERT_EQ(wbstate::storeRelations(rels), 0);
    for (ObjectPtr d : rels) objDispose(d);
  }
  PLTstatus parts(const char* request, int useMarks, const char* system, integer* mfail, int workplane = 0,
                  const char* custom = "-", int prdSupport = 0) {
    storeTree();
    return x7ProcessPartsForToCatia(root_, wb_, mgr_, "ROOT", "ROOT", request, useMarks, workplane, custom, items_,
                                    system, prdSupport, nullptr, &readOk_, &stats_, mfail);
  }
  // The date the store gave the stored object: what the transfer answers for it.
  static std::string storedDate(const std::string& obid) {
    ObjectPtr o = nullptr;
    if (dbLoadObject(obid.c_str(), &o) != 0) return "<not stored>";
    string v = nullptr;
    objGetAttribute(o, "LastUpdate", &v);
    const std::string out = v ? v : "";
    objDispose(o);
    return out;
  }
  // A vault file: the object as a stored file has it (host, path, owner), and its bytes
  // "content of <id>" at that path on the host.
  ObjectPtr file(const char* cls, const char* id, std::initializer_list<std::pair<const char*, const char*>> attrs = {}) {
    ObjectPtr f = make(cls, {{"OBID", id}, {"HostName", "ux"}, {"FullPath", (std::string("/vault/") + id).c_str()},
                             {"RelativePath", id},
                             {"OwnerDirName", "vault1"}, {"UsrName", osUser().c_str()}, {"LastUpdate", "2026-12-01"},
                             {"CurDbName", "db1"}, {"DataItemDesc", id}, {"DisplayedName", id},
                             {"Sequence", id}});
    for (const auto& [n, v] : attrs) objSetAttribute(f, n, v);
    string path = nullptr;
    objGetAttribute(f, "FullPath", &path);
    plttest::spit(ux_ + path, std::string("content of ") + id);
    return f;
  }
  static std::string osUser() { return plttest::ownUser(); }
  std::string mapFile(const std::string& name) { return plttest::slurp(ux_ + "/maps/s1/" + name); }
  std::string ux_;
  // The item's models as fetched already, each with its representation.
  void models(ObjectPtr it, std::initializer_list<ObjectPtr> ms,
              std::initializer_list<std::pair<const char*, const char*>> repAttrs = {}) {
    SetOfObjects reps = low_set_create(4);
    for (ObjectPtr m : ms) {
      ObjectPtr rep = nullptr;
      objNew("x0ModRep", &rep);
      objSetAttribute(rep, "OBID", ("REP-" + obidOf(m)).c_str());
      for (const auto& [n, v] : repAttrs) objSetAttribute(rep, n, v);
      objSetObject(rep, "g0ModRepOrig", m);
      low_set_add(reps, rep);
    }
    objSetSetOfObjects(it, "g0ModRepObjSet", reps);
    objSetAttribute(it, "g0ModelsFetched", "+");
    objDisposeAll(reps);
  }
  std::vector<std::string> statLines() {
    std::vector<std::string> out;
    for (int i = 0; i < low_set_size(stats_); ++i) out.push_back(low_set_get_str(stats_, i));
    return out;
  }
  bool shown(const std::string& id) {
    for (const auto& t : shownTexts())
      if (t.id == id) return true;
    return false;
  }
  Objects all() { return exchtest::objects(mgr_); }
  Slots slots(const std::string& key) { return all()[key]; }
  // The relation objects an item's SUBASSRELATIONS names, in order.
  std::vector<Slots> relationsOf(const std::string& key) {
    std::vector<Slots> out;
    const Objects a = all();
    auto it = a.find(key);
    if (it == a.end() || !it->second.count("SUBASSRELATIONS")) return out;
    int n = 0;
    char** el = nullptr;
    sys_strlist_split(it->second.at("SUBASSRELATIONS").c_str(), &n, &el);
    for (int i = 0; i < n; ++i) out.push_back(a.at(el[i]));
    sys_strlist_split_free(n, el);
    return out;
  }
  std::vector<std::string> collected() {
    std::vector<std::string> out;
    for (int i = 0; i < low_set_size(items_); ++i) out.push_back(obidOf(static_cast<ObjectPtr>(low_set_get(items_, i))));
    return out;
  }

  ObjectPtr wb_ = nullptr;
  ObjectPtr root_ = nullptr;
  sysObjSet* mgr_ = nullptr;
  SetOfObjects items_ = nullptr;
  int readOk_ = 1;
  SetOfStrings stats_ = nullptr;
};

// A whole transfer through its entry, with configuration keys set before the home opens:
// the exchange map "/maps/s1" on "ux" as the test's own account.
template <const char* Config>
class Transfer : public TransferTest {
 public:
  Transfer() { config_ = Config; }

 protected:
  void TearDown() override {
    low_set_destroy(&tModels_);
    low_set_destroy(&tProducts_);
    dlow_nvs_destroy(&infos_);
    TransferTest::TearDown();
  }
  PLTstatus transfer(const char* request, const char* system, integer* mfail, int useMarks = 0,
                     const char* exchange = "/maps/s1") {
    low_set_destroy(&tModels_);
    low_set_destroy(&tProducts_);
    tModels_ = low_set_create_str(4);
    tProducts_ = low_set_create_str(4);
    storeTree();
    return x7PartToCatia(root_, wb_, mgr_, "ROOT", "ROOT", exchange, "ux", osUser().c_str(), request, tModels_, tProducts_,
                         useMarks, 0, "-", 0, system, 0, nullptr, infos_, &readOk_, &stats_, mfail);
  }
  void sendModels(const char* value) { setPref("x0Prefs", {{"x1SendModels", value}}); }
  SetOfStrings tModels_ = nullptr;
  SetOfStrings tProducts_ = nullptr;
  NVSET infos_ = nullptr;
};

}  // namespace transfertest

#endif
