// The walks of the viewer file writer and of the instance synchronisation on structures
// that use one item object through several relations: the files of both formats, the
// instance index and the synchronised exchange set stay what the walk of every occurrence
// gave (tests/data/viewer/walks/, written by that walk), with shared uses over several
// levels, components, repeated relation keys, twins of one part and loops.
#include <algorithm>
#include <string>
#include <vector>

#include "plt/nvs.h"
#include "plt/set.h"
#include "support/plthome.h"
#include "support/testfiles.h"
#include "sysutil/sys_objset.h"
#include "viewer_fixture.h"
#include "vyd/vydutil/x7toView.h"

namespace {

using viewertest::Slots;
using viewertest::ViewFile;

// A position of the identity whose translation tells the positions apart.
std::string at(int x) { return "1 0 0 0 0 1 0 0 0 0 1 0 " + std::to_string(x) + " 0 0 1"; }

// The objects of a set and their slots in the order of their names, one line a slot.
std::string dump(sysObjSet* set) {
  std::vector<std::string> keys;
  sysHTabGenCursor* cursor = nullptr;
  while (sys_objset_cursor_next(set, &cursor)) keys.emplace_back(sys_objset_key_cget(cursor));
  sys_objset_cursor_rm(&cursor);
  std::sort(keys.begin(), keys.end());
  std::string out;
  for (const std::string& k : keys) {
    sysObj* o = sys_objset_obj_get(set, k.c_str());
    std::vector<std::pair<std::string, std::string>> slots;
    sysHTabGenCursor* c = nullptr;
    while (sys_obj_slot_cursor_next(o, &c)) {
      const char* v = sys_obj_slotvalue_cget(c);
      slots.emplace_back(sys_obj_slotname_cget(c), v ? v : "<null>");
    }
    sys_obj_slot_cursor_rm(&c);
    std::sort(slots.begin(), slots.end());
    out += "@" + k + "\n";
    for (const auto& [n, v] : slots) out += "  " + n + " = " + v + "\n";
  }
  return out;
}

class Walks : public ViewFile {
 protected:
  void item(const std::string& key, const std::string& part, const std::string& descr,
            const std::string& docs = "", Slots more = {}) {
    more["EDESC_ID"] = part;
    more["DESCRIPTION"] = descr;
    if (!docs.empty()) more["DOCCOMS"] = docs;
    put(key, more);
  }
  // A relation `key` of `parent` to `child`, appended to the parent's list.
  void rel(const std::string& parent, const std::string& key, const std::string& name, const std::string& child,
           int x = 0, Slots more = {}) {
    more["INSTANCE_NAME"] = name;
    more["MATRIX"] = at(x);
    more["SUBASSRELATIONS"] = child;
    more["ASS_ITEM_ID"] = "W" + key;
    put(key, more);
    listed(parent, key);
  }
  void listed(const std::string& parent, const std::string& key) {
    sys_obj_slot_append(sys_objset_obj_get(mgr_, parent.c_str()), "SUBASSRELATIONS", key.c_str());
  }
  void doc(const std::string& key, const std::string& name, const std::string& descr) {
    put(key, {{"DOCREL_DESC", name}, {"DESCRIPTION", descr}, {"EXTERNAL_LOCATION", "/v/" + key + ".jt"},
              {"MATRIX", at(1)}, {"CUSTOM_ATTRS", "{WbObid}"}, {"CUSTOM_VALS", "{M" + key + "}"}});
  }
  void root() { put("ROOT", {{"EDESC_ID", "ROOT"}, {"CTITEM_ID", "ROOT"}, {"DESCRIPTION", "ROOT"}}); }
  // Each item of a chain of `levels` uses the next `uses` times (positions 1 to uses);
  // the items of `withDocs` have a viewer file.
  void chain(const std::string& prefix, int levels, int uses, std::vector<int> withDocs) {
    for (int k = 0; k <= levels; ++k) {
      const std::string n = prefix + std::to_string(k);
      const bool docs = std::find(withDocs.begin(), withDocs.end(), k) != withDocs.end();
      item(n, "P-" + n, "Part " + n, docs ? "{D" + n + "}" : "");
      if (docs) doc("D" + n, "m.1", "model " + n);
    }
    for (int k = 0; k < levels; ++k)
      for (int u = 1; u <= uses; ++u) {
        const std::string parent = prefix + std::to_string(k), child = prefix + std::to_string(k + 1);
        rel(parent, "R" + parent + "." + std::to_string(u), "u." + child, child, u,
            {{"MATRIX_INDEX", std::to_string(u)}});
      }
  }

  // What the walks gave for the structure made, in one text: the instance index of the
  // recording, the 3DXML file (where asked for), the PLMXML file and the exchange set it
  // synchronised.
  std::string walked(bool with3d) {
    std::string out = "== index\n";
    sysObjSet* index = sys_objset_create();
    integer mfail = -1;
    EXPECT_EQ(x7StoreInstancesRec(mgr_, index, sys_objset_obj_get(mgr_, "ROOT"), &mfail), 0);
    EXPECT_EQ(mfail, 0);
    out += dump(index);
    sys_objset_rm(&index);
    if (with3d) out += "== 3dxml\n" + write("x13DXml", &mfail, "/v/w.3dxml");
    EXPECT_EQ(mfail, 0);
    out += "== plmxml\n" + write("x1PlmXml", &mfail, "/v/w.plmxml");
    EXPECT_EQ(mfail, 0);
    out += "== synchronised\n" + dump(mgr_);
    return out;
  }
  void check(const std::string& name, bool with3d = true) {
    const std::string got = walked(with3d);
    EXPECT_TRUE(got == plttest::slurp(std::string(VYD_SOURCE_DIR) + "/tests/data/viewer/walks/" + name + ".txt"))
        << name << ":\n" << got;
  }
};

// Four levels, each item using the next three times; the leaf and the second level with
// a viewer file, the others without (an empty representation at each occurrence).
TEST_F(Walks, SharedUsesOverFourLevels) {
  root();
  chain("L", 3, 3, {1, 3});
  rel("ROOT", "R-top", "ROOT", "L0");
  check("uses");
}

// Seven levels of three uses: 3,280 occurrences (a 3DXML file of them is left out here).
TEST_F(Walks, SharedUsesOverSevenLevelsInPlmxml) {
  root();
  chain("L", 7, 3, {7});
  rel("ROOT", "R-top", "ROOT", "L0");
  check("deep", false);
}

// Two items of one part (twins) below an item used twice: the synchronisation gives each
// twin the other's relation, and the shared leaf below them is walked through both.
TEST_F(Walks, TwinsBelowASharedItem) {
  root();
  item("A", "P-A", "A");
  item("B", "P-B", "B", "{DB} {gone}");
  doc("DB", "", "B");
  item("T1", "P-T", "Twin", "{DT1}");
  doc("DT1", "t.1", "twin model");
  item("T2", "P-T", "Twin");
  item("X", "P-X", "X");
  item("Y", "P-Y", "Y", "", {{"CUSTOM_ATTRS", "{Maker}"}, {"CUSTOM_VALS", "{Smith}"}});
  rel("ROOT", "RA1", "ROOT", "A", 1);
  rel("ROOT", "RB", "ROOT", "B", 2);
  rel("ROOT", "RA2", "a.2", "A", 3);
  rel("A", "RT1", "t", "T1", 4);
  rel("B", "RT2", "t", "T2", 5);
  rel("T1", "RX1", "x", "X", 6, {{"MATRIX_INDEX", "1"}});
  rel("T1", "RX2", "x", "X", 7, {{"MATRIX_INDEX", "2"}});
  rel("T2", "RY", "y", "Y", 8, {{"MATRIX_INDEX", "1"}, {"USE_HASH", "0"}});
  rel("Y", "RYX", "x", "X", 9);
  check("twins");
}

// One relation key listed twice, keys that name nothing or a relation without its child,
// and a diamond whose bottom item is reached through both sides at different depths.
TEST_F(Walks, RepeatedKeysAndADiamond) {
  root();
  item("A", "P-A", "A");
  item("B", "P-B", "B", "{DB}");
  doc("DB", "b.1", "B");
  item("C", "P-C", "C");
  item("D", "P-D", "D", "{DD}");
  doc("DD", "d.1", "model D");
  rel("ROOT", "RA", "ROOT", "A", 1);
  rel("ROOT", "RB", "ROOT", "B", 2);
  rel("A", "RAC", "c", "C", 3);
  listed("A", "RAC");
  listed("A", "gone");
  rel("A", "RAnone", "n", "nothing", 4);
  rel("B", "RBA", "a", "A", 5);
  rel("B", "RBC", "c", "C", 6);
  rel("C", "RCD1", "d", "D", 7, {{"MATRIX_INDEX", "1"}});
  rel("C", "RCD2", "d", "D", 8, {{"MATRIX_INDEX", "2"}});
  check("repeats");
}

// A loop A -> B -> C -> A below the root, C reached from the root too, and a clean
// shared leaf below the loop: what is left out depends on the way down.
TEST_F(Walks, ALoopWithSharedItemsBelowIt) {
  root();
  item("A", "P-A", "A");
  item("B", "P-B", "B");
  item("C", "P-C", "C", "{DC}");
  doc("DC", "c.1", "C");
  item("D", "P-D", "D");
  item("E", "P-E", "E", "{DE}");
  doc("DE", "e.1", "E");
  rel("ROOT", "RA", "ROOT", "A", 1);
  rel("ROOT", "RC", "ROOT", "C", 2);
  rel("A", "RAB1", "b", "B", 3, {{"MATRIX_INDEX", "1"}});
  rel("A", "RAB2", "b", "B", 4, {{"MATRIX_INDEX", "2"}});
  rel("B", "RBC", "c", "C", 5);
  rel("B", "RBD", "d", "D", 6);
  rel("C", "RCA", "a", "A", 7);
  rel("C", "RCD1", "d", "D", 8, {{"MATRIX_INDEX", "1"}});
  rel("C", "RCD2", "d", "D", 9, {{"MATRIX_INDEX", "2"}});
  rel("D", "RDE1", "e", "E", 10, {{"MATRIX_INDEX", "1"}});
  rel("D", "RDE2", "e", "E", 11, {{"MATRIX_INDEX", "2"}});
  rel("D", "RDE3", "e", "E", 12, {{"MATRIX_INDEX", "3"}});
  check("loop");
}

// An item S used by two parents, B and C, both below A, with a relation below S back to
// A: on either way down that relation is left out, so the first walk of S closes with a
// relation left out and its second use is walked again, not taken as closed (which would
// go up through A once more and take A, B and C for items met again).
TEST_F(Walks, ALoopBelowAnItemUsedTwice) {
  root();
  item("A", "P-A", "A");
  item("B", "P-B", "B");
  item("C", "P-C", "C");
  item("S", "P-S", "S", "{DS}");
  doc("DS", "s.1", "S");
  item("T", "P-T", "T", "{DT}");
  doc("DT", "t.1", "T");
  rel("ROOT", "RA", "ROOT", "A", 1);
  rel("A", "RAB", "b", "B", 2);
  rel("A", "RAC", "c", "C", 3);
  rel("B", "RBS", "s", "S", 4);
  rel("C", "RCS", "s", "S", 5);
  rel("S", "RST", "t", "T", 6);
  rel("T", "RTA", "a", "A", 7);
  check("sharedloop");
}

// Two chains sharing their bottom: the first walk of the shared part lies in one branch,
// its further uses in the other and below an item of the same part and description.
TEST_F(Walks, ChainsThatShareTheirBottom) {
  root();
  chain("M", 2, 2, {0});
  chain("N", 2, 3, {2});
  rel("ROOT", "R-m", "ROOT", "M0");
  rel("ROOT", "R-n", "ROOT", "N0");
  rel("M2", "RMN1", "n", "N1", 1);
  item("M1b", "P-M1", "Part M1");
  rel("N0", "RN0M", "mb", "M1b", 3);
  rel("M1b", "RMbN", "n", "N2", 4);
  check("chains");
}

// The structures a viewer file refuses: the user reads that the structure has too many
// occurrences, or that the ids of the file pass their range, mfail is 1001 and the file
// stays empty.
class Refusals : public Walks {
 protected:
  // The insert `name` of the text `id` shown since `before`; "" for none.
  std::string told(size_t before, const char* id, const char* name) {
    const auto texts = shownTexts();
    std::string out;
    const std::string key = std::string(name) + "=";
    for (size_t i = before; i < texts.size(); ++i) {
      if (texts[i].id != id) continue;
      EXPECT_EQ(out, "") << "told once";
      const std::string& in = texts[i].inserts;
      const size_t at = in.find(key);
      out = at == std::string::npos ? "<no insert>"
                                    : in.substr(at + key.size(), in.find('\n', at) - at - key.size());
    }
    return out;
  }
  std::string toldOccurrences(size_t before) { return told(before, "103x0WkBnch03", "OCCURRENCES"); }
  // Writes the structure made: its text, mfail in *mfail, what the user was told of too
  // many occurrences in *occurrences and, where asked, of the ids past their range in *ids.
  std::string refusedOrNot(const char* format, integer* mfail, std::string* occurrences, std::string* ids = nullptr) {
    const size_t before = shownTexts().size();
    const std::string file = write(format, mfail, "/v/r.x");
    *occurrences = toldOccurrences(before);
    const std::string toldIds = told(before, "103x0WkBnch04", "IDS");
    if (ids) {
      *ids = toldIds;
    } else {
      EXPECT_EQ(toldIds, "") << "no ids past their range";
    }
    return file;
  }
};

// The lists of one file as a site holds them for the writer's own steps.
struct Lists {
  int counter = 3;
  NVSET refs = nullptr, insts = nullptr;
  SetOfStrings fileSet = low_set_create_str(2), ids = low_set_create_str(4);
  ~Lists() {
    dlow_nvs_destroy(&refs);
    dlow_nvs_destroy(&insts);
    low_set_destroy(&fileSet);
    low_set_destroy(&ids);
  }
};

class SmallBudget : public Refusals {
 protected:
  void SetUp() override {
    config_ = "VYD_VIEWER_MAX_VISITS=1\n";
    Refusals::SetUp();
  }
  int objects() { return sys_objset_obj_count(mgr_); }
};

// A budget of the set's objects and one more: four levels of three uses (121 occurrences
// in 20 objects) pass in PLMXML, whose walks go down each item object once, and are
// refused in 3DXML, whose file holds every occurrence; with a relation from the leaf back
// to the top every walk is made, and the synchronisation stops at the budget.
TEST_F(SmallBudget, TheWalksStopAtTheBudget) {
  root();
  chain("L", 4, 3, {4});
  rel("ROOT", "R-top", "ROOT", "L0");
  const int limit = objects() + 1;
  ASSERT_EQ(limit, 21);
  integer mfail = -1;
  std::string told;
  EXPECT_NE(refusedOrNot("x1PlmXml", &mfail, &told), "");
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(told, "");
  EXPECT_EQ(refusedOrNot("x13DXml", &mfail, &told), "");
  EXPECT_EQ(mfail, 1001);
  ASSERT_NE(told, "");
  EXPECT_GT(std::stoi(told), limit) << "more than the budget";
  EXPECT_LE(std::stoi(told), 121) << "and no more than there are";
  rel("L4", "R-back", "back", "L0");
  const std::string before = dump(mgr_);
  EXPECT_EQ(refusedOrNot("x1PlmXml", &mfail, &told), "");
  EXPECT_EQ(mfail, 1001);
  const int more = objects() + 1;  // the budget of the set with the new relation
  EXPECT_EQ(told, std::to_string(more + 1));
  EXPECT_EQ(dump(mgr_), before) << "the synchronisation stopped before it changed the set";
  // The writer's own walk stops as well, the set synchronised or not.
  Lists l;
  const size_t shown = shownTexts().size();
  ASSERT_EQ(x7WriteViewChilds(sys_objset_obj_get(mgr_, "ROOT"), mgr_, 1, &l.counter, l.fileSet, &l.refs, &l.insts,
                              "x1PlmXml", l.ids, &mfail),
            0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(toldOccurrences(shown), std::to_string(more + 1));
}

// A 3DXML structure past the budget is refused by its count before the walk composes a
// line of it: the writer's list stays empty, while the walk's own budget would stop only
// after the lines of the occurrences it reached.
TEST_F(SmallBudget, ThreeDXmlIsRefusedBeforeALineIsComposed) {
  root();
  chain("L", 4, 3, {4});
  rel("ROOT", "R-top", "ROOT", "L0");
  Lists l;
  integer mfail = -1;
  const size_t shown = shownTexts().size();
  ASSERT_EQ(x7WriteViewProductStructure(mgr_, l.fileSet, "x13DXml", &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_NE(toldOccurrences(shown), "");
  EXPECT_EQ(low_set_size(l.fileSet), 0) << "no line composed";
  // In PLMXML the same structure is within the budget and its lines are composed.
  ASSERT_EQ(x7WriteViewProductStructure(mgr_, l.fileSet, "x1PlmXml", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_GT(low_set_size(l.fileSet), 0);
}

// The default budget: 10 levels of 6 uses (72.6 million occurrences in 11 items) are
// written as PLMXML and refused as 3DXML; 10 levels of 10 uses need more ids in PLMXML
// than a file numbers, and the user reads that the ids pass their range with the id
// reached; 10 of 9 (870 million) do not.
TEST_F(Refusals, LargeSharedStructures) {
  enum Refused { kWritten, kOccurrences, kIds };
  struct Case {
    const char* format;
    int uses;
    Refused refused;
  } cases[] = {
      {"x1PlmXml", 6, kWritten}, {"x13DXml", 6, kOccurrences}, {"x1PlmXml", 9, kWritten}, {"x1PlmXml", 10, kIds},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.uses));
    sys_objset_rm(&mgr_);
    mgr_ = sys_objset_create();
    root();
    chain("L", 10, c.uses, {10});
    rel("ROOT", "R-top", "ROOT", "L0");
    integer mfail = -1;
    std::string occurrences, ids;
    const std::string file = refusedOrNot(c.format, &mfail, &occurrences, &ids);
    EXPECT_EQ(mfail, c.refused == kWritten ? 0 : 1001);
    EXPECT_EQ(file.empty(), c.refused != kWritten);
    EXPECT_EQ(occurrences.empty(), c.refused != kOccurrences);
    EXPECT_EQ(ids.empty(), c.refused != kIds);
    if (c.refused == kOccurrences) {
      EXPECT_GT(std::stoll(occurrences), 1000000);
    } else if (c.refused == kIds) {
      EXPECT_GT(std::stoull(ids), 2147483647ull);
    } else {
      EXPECT_EQ(viewertest::xmllint(ux_ + "/v/r.x", "plmxml.rng"), "");
    }
  }
}

}  // namespace
