// The instance synchronisation of a viewer exchange set through its own steps: what the
// instance index records, which items it lists as used more than once, what an occurrence
// is given, names that look like lists or slots, and structures deep or looping enough to
// break a recursion.
#include <string>

#include "plt/nvs.h"
#include "plt/set.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_objset.h"
#include "viewer_fixture.h"
#include "vyd/vydutil/x7toView.h"

namespace {

using viewertest::kIdentity;
using viewertest::ViewFile;

class Sync : public ViewFile {
 protected:
  void SetUp() override {
    ViewFile::SetUp();
    index_ = sys_objset_create();
  }
  void TearDown() override {
    sys_objset_rm(&index_);
    ViewFile::TearDown();
  }
  // An item below `parent` through a relation named `name`.
  void child(const std::string& parent, const std::string& rel, const std::string& name, const std::string& key,
             const std::string& part, const std::string& descr) {
    put(rel, {{"INSTANCE_NAME", name}, {"MATRIX", kIdentity}, {"SUBASSRELATIONS", key}});
    sys_obj_slot_append(sys_objset_obj_get(mgr_, parent.c_str()), "SUBASSRELATIONS", rel.c_str());
    if (!sys_objset_obj_get(mgr_, key.c_str())) put(key, {{"EDESC_ID", part}, {"DESCRIPTION", descr}});
  }
  void root() { put("ROOT", {{"EDESC_ID", "ROOT"}, {"DESCRIPTION", "ROOT"}}); }
  PLTstatus record() {
    integer mfail = -1;
    const PLTstatus dstat = x7StoreInstancesRec(mgr_, index_, sys_objset_obj_get(mgr_, "ROOT"), &mfail);
    EXPECT_EQ(mfail, 0);
    return dstat;
  }
  std::string multipleUse() {
    const char* v = sys_obj_slotvalue_get(sys_objset_obj_get(index_, "ROOT"), "MULTIPLE_USE");
    return v ? v : "<none>";
  }
  // Every object and slot of the exchange set, to compare before and after.
  std::string dump() {
    std::string out;
    sysHTabGenCursor* c = nullptr;
    while (sys_objset_cursor_next(mgr_, &c)) {
      out += std::string(sys_objset_key_cget(c)) + ":";
      sysHTabGenCursor* s = nullptr;
      while (sys_obj_slot_cursor_next(sys_objset_obj_cget(c), &s))
        out += std::string(" ") + sys_obj_slotname_cget(s) + "=" + sys_obj_slotvalue_cget(s);
      out += "\n";
    }
    return out;
  }
  sysObjSet* index_ = nullptr;
};

TEST_F(Sync, AStructureWithoutRepeatsListsNothingAndStaysAsItIs) {
  root();
  child("ROOT", "R1", "ROOT", "A", "P-A", "Arm");
  child("ROOT", "R2", "ROOT", "B", "P-B", "Arm2");
  child("A", "R3", "a.1", "C", "P-C", "Pin");
  const std::string before = dump();
  ASSERT_EQ(record(), 0);
  EXPECT_EQ(sys_objset_obj_get(index_, "ROOT"), nullptr) << "no MULTIPLE_USE is made";
  EXPECT_EQ(sys_objset_obj_count(index_), 4) << "one index object an item";
  integer mfail = -1;
  ASSERT_EQ(x7SyncInstances(mgr_, &mfail), 0);
  EXPECT_EQ(dump(), before);
}

TEST_F(Sync, OneItemThroughTwoRelationsIsListedAndKeepsItsLists) {
  root();
  child("ROOT", "R1", "s.1", "S", "P-S", "Screw");
  child("ROOT", "R2", "s.2", "S", "P-S", "Screw");
  child("S", "R3", "t.1", "T", "P-T", "Tip");
  ASSERT_EQ(record(), 0);
  EXPECT_EQ(sys_strlist_len(multipleUse().c_str()), 2) << "the screw and, walked twice below it, its tip";
  const std::string before = dump();
  integer mfail = -1;
  ASSERT_EQ(x7SyncMultiInstances(mgr_, index_, &mfail), 0);
  EXPECT_EQ(dump(), before);
}

TEST_F(Sync, TwoDescriptionsUsedTwiceAreListedInTheOrderOfTheirSecondMeeting) {
  // Plate, Plate2, Plate again, Plate2 again; each occurrence with a child of its own name.
  root();
  child("ROOT", "R1", "ROOT", "P1", "P-P", "Plate");
  child("ROOT", "R2", "ROOT", "Q1", "P-Q", "Plate2");
  child("ROOT", "R3", "ROOT", "P2", "P-P", "Plate");
  child("ROOT", "R4", "ROOT", "Q2", "P-Q", "Plate2");
  for (const std::string occ : {"P1", "Q1", "P2", "Q2"}) child(occ, "X" + occ, "x" + occ, "L" + occ, "P-L" + occ, "Leaf");
  ASSERT_EQ(record(), 0);
  const std::string listed = multipleUse();
  ASSERT_EQ(sys_strlist_len(listed.c_str()), 2) << listed;
  const std::string first = sys_strlist_index(listed.c_str(), 0), second = sys_strlist_index(listed.c_str(), 1);
  EXPECT_EQ(std::string(sys_obj_slotvalue_get(sys_objset_obj_get(index_, first.c_str()), "SUBASSRELATIONS")),
            "{xP1} {xP2}");
  EXPECT_EQ(std::string(sys_obj_slotvalue_get(sys_objset_obj_get(index_, second.c_str()), "SUBASSRELATIONS")),
            "{xQ1} {xQ2}");
  integer mfail = -1;
  ASSERT_EQ(x7SyncMultiInstances(mgr_, index_, &mfail), 0);
  EXPECT_EQ(slot("P1", "SUBASSRELATIONS"), "{XP1} {XP2}");
  EXPECT_EQ(slot("P2", "SUBASSRELATIONS"), "{XP2} {XP1}");
  EXPECT_EQ(slot("Q1", "SUBASSRELATIONS"), "{XQ1} {XQ2}");
  EXPECT_EQ(slot("Q2", "SUBASSRELATIONS"), "{XQ2} {XQ1}");
}

TEST_F(Sync, AnOccurrenceIsBroughtUpOnlyWhenItsCountDiffers) {
  // The index of Bracket from an occurrence with a and b; then occurrences with b and a
  // (the same count: nothing), with b alone (a appended) and with c alone (a and b).
  root();
  child("ROOT", "R1", "ROOT", "K1", "P-K", "Bracket");
  child("K1", "Ra", "a", "La", "P-La", "La");
  child("K1", "Rb", "b", "Lb", "P-Lb", "Lb");
  integer mfail = -1;
  ASSERT_EQ(x7StoreInstancesNode(mgr_, index_, sys_objset_obj_get(mgr_, "K1"), &mfail), 0);
  sysObj* bracket = nullptr;
  sysHTabGenCursor* c = nullptr;
  while (sys_objset_cursor_next(index_, &c)) bracket = sys_objset_obj_cget(c);
  ASSERT_NE(bracket, nullptr);
  struct Case {
    const char* relations;  // of the occurrence: keys of relations named by their key's tail
    const char* after;
  } cases[] = {
      {"{Rb2} {Ra2}", "{Rb2} {Ra2}"},
      {"{Rb2}", "{Rb2} {Ra}"},
      {"{Rc}", "{Rc} {Ra} {Rb}"},
  };
  for (const auto& [key, name] : {std::pair{"Ra2", "a"}, {"Rb2", "b"}, {"Rc", "c"}})
    put(key, {{"INSTANCE_NAME", name}, {"MATRIX", kIdentity}, {"SUBASSRELATIONS", "La"}});
  int n = 0;
  for (const Case& k : cases) {
    const std::string key = "K2." + std::to_string(n++);
    sysObj* occ = put(key, {{"EDESC_ID", "P-K"}, {"DESCRIPTION", "Bracket"}, {"SUBASSRELATIONS", k.relations}});
    ASSERT_EQ(x7SyncObject(mgr_, occ, index_, bracket, &mfail), 0);
    EXPECT_EQ(slot(key.c_str(), "SUBASSRELATIONS"), k.after) << k.relations;
  }
}

TEST_F(Sync, NamesThatLookLikeListsOrSlotsStayNames) {
  // Two occurrences of Hub: the first with relations named "SUBASSRELATIONS" and "a} {b"
  // and a component named "k"; the second with a relation named "k" and a component named
  // "DOCCOMS". A relation and a component of one name are two names.
  root();
  child("ROOT", "R1", "ROOT", "H1", "P-H", "Hub");
  child("ROOT", "R2", "ROOT", "H2", "P-H", "Hub");
  child("H1", "Rs", "SUBASSRELATIONS", "L", "P-L", "Leaf");
  child("H1", "Rab", "a} {b", "L", "P-L", "Leaf");
  child("H2", "Rk", "k", "L", "P-L", "Leaf");
  put("Dk", {{"DESCRIPTION", "k"}});
  put("Dd", {{"DOCREL_DESC", "DOCCOMS"}, {"DESCRIPTION", "d"}});
  sys_obj_slot_set(sys_objset_obj_get(mgr_, "H1"), "DOCCOMS", "{Dk}");
  sys_obj_slot_set(sys_objset_obj_get(mgr_, "H2"), "DOCCOMS", "{Dd}");
  integer mfail = -1;
  ASSERT_EQ(x7SyncInstances(mgr_, &mfail), 0);
  EXPECT_EQ(slot("H1", "SUBASSRELATIONS"), "{Rs} {Rab} {Rk}");
  EXPECT_EQ(slot("H2", "SUBASSRELATIONS"), "{Rk} {Rs} {Rab}");
  EXPECT_EQ(slot("H1", "DOCCOMS"), "{Dk} {Dd}");
  EXPECT_EQ(slot("H2", "DOCCOMS"), "{Dd} {Dk}");
}

TEST_F(Sync, AMultipleUseThatIsNoListGivesStatus20) {
  root();
  sysObj* listing = nullptr;
  sys_objset_obj_create(index_, "ROOT", &listing);
  sys_obj_slot_set(listing, "MULTIPLE_USE", "{open");
  integer mfail = -1;
  EXPECT_EQ(x7SyncMultiInstances(mgr_, index_, &mfail), 20);
  EXPECT_EQ(mfail, 0);
}

TEST_F(Sync, MissingArgumentsGiveStatus10) {
  integer mfail = 0;
  EXPECT_EQ(x7SyncInstances(nullptr, &mfail), 10);
  EXPECT_EQ(x7StoreInstancesRec(mgr_, nullptr, nullptr, &mfail), 10);
  EXPECT_EQ(x7StoreInstancesNode(mgr_, index_, nullptr, nullptr), 10);
  EXPECT_EQ(x7SyncMultiInstances(nullptr, index_, &mfail), 10);
  EXPECT_EQ(x7SyncObject(mgr_, nullptr, nullptr, nullptr, &mfail), 10);
  EXPECT_EQ(x7StoreInstancesNode(mgr_, index_, nullptr, &mfail), 0) << "an absent item records nothing";
}

// A chain far deeper than a machine stack takes frames of a recursion: the synchronisation
// and the walk of the writer finish (the walk in a format that writes no text, so that
// only the walk's own work is done), and the walk reaches every level.
TEST_F(Sync, ADeepChainReachesNoStack) {
  constexpr int kDepth = 100000;
  root();
  std::string parent = "ROOT";
  for (int i = 0; i < kDepth; ++i) {
    const std::string n = std::to_string(i), key = "I" + n;
    child(parent, "R" + n, "c", key, "P" + n, "Level " + n);
    parent = key;
  }
  integer mfail = -1;
  ASSERT_EQ(x7SyncInstances(mgr_, &mfail), 0);
  int counter = 3;
  NVSET refs = nullptr, insts = nullptr;
  SetOfStrings ids = low_set_create_str(4);
  EXPECT_EQ(x7WriteViewChilds(sys_objset_obj_get(mgr_, "ROOT"), mgr_, 1, &counter, nullptr, &refs, &insts, "none",
                              ids, &mfail),
            0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(counter, 3 + 4 * kDepth) << "a reference, an instance and an empty representation a level";
  EXPECT_EQ(dlow_nvs_size(refs), kDepth);
  ASSERT_EQ(low_set_size(ids), 1);
  EXPECT_STREQ(low_set_get_str(ids, 0), "4");
  low_set_destroy(&ids);
  dlow_nvs_destroy(&refs);
  dlow_nvs_destroy(&insts);
}

// A relation that leads back to an item above it: both finish, the file leaves it out.
TEST_F(Sync, ALoopIsLeftOut) {
  root();
  child("ROOT", "R1", "ROOT", "A", "P-A", "Arm");
  child("A", "R2", "b.1", "B", "P-B", "Bolt");
  child("B", "R3", "back", "A", "P-A", "Arm");
  integer mfail = -1;
  const std::string file = write("x1PlmXml", &mfail, "/v/loop.plmxml");
  EXPECT_EQ(mfail, 0);
  EXPECT_NE(file.find("name=\"b.1\""), std::string::npos) << file;
  EXPECT_EQ(file.find("name=\"back\""), std::string::npos) << file;
  EXPECT_EQ(viewertest::xmllint(ux_ + "/v/loop.plmxml", "plmxml.rng"), "");
}

TEST_F(Sync, A3dxmlFileLeavesTheExchangeSetAsItIs) {
  root();
  child("ROOT", "R1", "ROOT", "K1", "P-K", "Bracket");
  child("ROOT", "R2", "ROOT", "K2", "P-K", "Bracket");
  child("K1", "Ra", "a", "La", "P-La", "La");
  child("K2", "Rb", "b", "Lb", "P-Lb", "Lb");
  const std::string before = dump();
  integer mfail = -1;
  write("x13DXml", &mfail, "/v/k.3dxml");
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(dump(), before);
  write("x1PlmXml", &mfail, "/v/k.plmxml");
  EXPECT_EQ(slot("K1", "SUBASSRELATIONS"), "{Ra} {Rb}") << "a PLMXML file synchronises";
}

}  // namespace
