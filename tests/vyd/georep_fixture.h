// The fixture of the DMU neighbourhood tests on the workbench: a root part "4711" rev "B"
// with a sub-assembly S1 used twice (r1 at x 10, r2 at x 20) and a leaf L1 below it (r3 at
// y 1), the root's and the leaf's models boxed 0..1, the DMU file written by the real
// export, its lines read back, the context and the workbench object; and readers of the
// workbench tree and the texts shown.
#ifndef TESTS_VYD_GEOREP_FIXTURE_H
#define TESTS_VYD_GEOREP_FIXTURE_H

#include <string>
#include <vector>

#include "dmu_fixture.h"
#include "fep/msg/fepmethod.h"
#include "vyd/vydutil/x7DMUFnc.h"
#include "wbstate_fixture.h"

namespace georep {

using dmu::Strings;

// The first line that holds the text (an OBID of the line), -1 when none.
inline int lineOf(SetOfStrings dmu, const std::string& needle) {
  for (int i = 0; i < low_set_size(dmu); ++i)
    if (std::string(low_set_get_str(dmu, i)).find(needle) != std::string::npos) return i;
  return -1;
}

// One box per line of the DMU list, filled from it.
struct Boxes {
  explicit Boxes(SetOfStrings dmu) : boxes(low_set_size(dmu)), list(boxes.size()) {
    for (size_t i = 0; i < boxes.size(); ++i) list[i] = &boxes[i];
    integer mfail = -1;
    EXPECT_EQ(x7Fill3DObjs(dmu, list.data(), &mfail), 0);
    EXPECT_EQ(mfail, 0);
  }
  std::vector<objekt3d> boxes;
  std::vector<objekt3d*> list;
};

class GeoRepTest : public dmu::DmuTest {
 protected:
  GeoRepTest() { config_ = "VYD_DMU_VAULT_LOC=v1\n"; }
  void SetUp() override {
    dmu::DmuTest::SetUp();
    root_ = part("4711", "B");
    sub_ = part("S1");
    leaf_ = part("L1");
    rootModel_ = model(root_, "x0CatCgr", "root.cgr", {"0", "0", "0", "1", "1", "1"});
    leafModel_ = model(leaf_, "x0CatCgr", "leaf.cgr", {"0", "0", "0", "1", "1", "1"});
    r1_ = use(root_, sub_, moved("10", "0", "0"));
    r2_ = use(root_, sub_, moved("20", "0", "0"));
    r3_ = use(sub_, leaf_, moved("0", "1", "0"));
    const Export e = exportOf("4711", "B");
    ASSERT_EQ(e.st, 0);
    ASSERT_EQ(e.mfail, 0);
    for (const std::string& l : lines("4711_B.dmu")) low_set_add_str(dmu_, l.c_str());
    ASSERT_EQ(low_set_size(dmu_), 3);  // the root's model and the leaf's two occurrences
    ctx_ = wbstate::restoredContext();
    integer mfail = -1;
    ASSERT_EQ(_ConstructItem("x0WkBnch", 0, "x0WkBnch", &wb_, &mfail), 0);
    ASSERT_EQ(_g3GlobPtrPut("g0GenWB", 0, "g0GenWB", "x0WkBnch", wb_, &mfail), 0);
  }
  void TearDown() override {
    for (ObjectPtr* o : {&ctx_, &wb_, &rootItem_, &rootPart_}) objDispose(*o);
    ulyObjDisposeAll(&gis_);
    low_set_destroy(&dmu_);
    dmu::DmuTest::TearDown();
  }
  integer placeRoot() {
    objDispose(rootItem_);
    objDispose(rootPart_);
    rootItem_ = rootPart_ = nullptr;
    integer mfail = -1;
    EXPECT_EQ(x7AddRootPart(dmu_, ctx_, &rootItem_, &rootPart_, &mfail), 0) << ::testing::PrintToString(shown());
    return mfail;
  }
  // The ways of the given lines added below the root item; the models newly attached.
  int addWays(const std::vector<int>& hits) {
    SET_PTR prts = nullptr, rels = nullptr;
    SetOfStrings mods = nullptr;
    integer mfail = -1;
    std::vector<int> result(hits);
    EXPECT_EQ(x7GetIdsFromDmuList(dmu_, result.data(), int(result.size()), &prts, &rels, &mods, &mfail), 0);
    int added = 0;
    EXPECT_EQ(x7AddWaysToModel(prts, rels, mods, &added, wb_, ctx_, rootItem_, rootPart_, &gis_, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    for (SET_PTR* ways : {&prts, &rels}) {
      for (int i = 0; i < low_set_size(*ways); ++i) {
        SetOfStrings w = static_cast<SetOfStrings>(low_set_get(*ways, i));
        low_set_destroy(&w);
      }
      low_set_destroy(ways);
    }
    low_set_destroy(&mods);
    return added;
  }
  // Each display relation of the context as "parent part>part(relation)".
  Strings tree() {
    SetOfObjects links = nullptr;
    objGetSetOfObjects(ctx_, "g2GnItDpList", &links);
    Strings out;
    for (int i = 0; i < low_set_size(links); ++i) {
      ObjectPtr link = static_cast<ObjectPtr>(low_set_get(links, i));
      out.push_back(parentOf(links, text(link, "Left")) + ">" + partOf(link, "RightMember") + "(" +
                    name(text(link, "harvoOBID")) + ")");
    }
    return out;
  }
  // The part of the item a display relation shows, "root" for the workbench's root item.
  std::string parentOf(SetOfObjects links, const std::string& obid) {
    for (int i = 0; i < low_set_size(links); ++i) {
      ObjectPtr link = static_cast<ObjectPtr>(low_set_get(links, i)), item = nullptr;
      objGetObject(link, "RightMember", &item);
      if (item && text(item, "OBID") == obid) return partOf(link, "RightMember");
    }
    return "root";
  }
  std::string partOf(ObjectPtr link, const char* member) {
    ObjectPtr item = nullptr;
    objGetObject(link, member, &item);
    if (!item) return "?";
    ObjectPtr p = nullptr;
    integer mfail = 0;
    _g3GetPartFromGenItemAtClass(nullptr, 0, item, &p, &mfail);
    const std::string n = p ? text(p, "PartNumber") : "root";
    objDispose(p);
    return n;
  }
  std::string name(const std::string& obid) {
    if (obid == r1_) return "r1";
    if (obid == r2_) return "r2";
    if (obid == r3_) return "r3";
    return obid.empty() || obid == "<none>" ? "-" : obid;
  }
  // The models represented below the item of the way's last relation (root item: "").
  Strings modelsBelow(const std::string& rel) {
    SetOfObjects links = nullptr;
    objGetSetOfObjects(ctx_, "g2GnItDpList", &links);
    // The root item as the context shows it, else as the test holds it.
    ObjectPtr item = nullptr;
    for (int i = 0; !item && i < low_set_size(links); ++i) {
      ObjectPtr link = static_cast<ObjectPtr>(low_set_get(links, i));
      const std::string h = text(link, "harvoOBID");
      if (h == rel || (rel.empty() && h == "<none>")) objGetObject(link, "RightMember", &item);
    }
    if (!item && rel.empty()) item = rootItem_;
    Strings out;
    SetOfObjects reps = nullptr;
    if (item) objGetSetOfObjects(item, "g0ModRepObjSet", &reps);
    for (int i = 0; i < low_set_size(reps); ++i) {
      ObjectPtr rep = static_cast<ObjectPtr>(low_set_get(reps, i)), orig = nullptr;
      objGetObject(rep, "g0ModRepOrig", &orig);
      const std::string id = orig ? text(orig, "OBID") : "";
      out.push_back((id == rootModel_ ? "root" : id == leafModel_ ? "leaf" : id) + text(rep, "x0MarkInWorkbench"));
    }
    return out;
  }

  // The identifiers of the texts shown, with their inserts.
  Strings shown() {
    Strings out;
    for (const auto& t : shownTexts()) out.push_back(t.id.empty() ? t.function + ":" + t.text : t.id);
    return out;
  }

  std::string root_, sub_, leaf_, rootModel_, leafModel_, r1_, r2_, r3_;
  SetOfStrings dmu_ = low_set_create_str(4);
  ObjectPtr ctx_ = nullptr, wb_ = nullptr, rootItem_ = nullptr, rootPart_ = nullptr;
  SetOfObjects gis_ = nullptr;
};

}  // namespace georep

#endif
