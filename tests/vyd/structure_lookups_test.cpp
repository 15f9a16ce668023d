// The assembly structure's lookups answer from the store: the relevant relation by OBID, each relation class's matrix rows, trafo flag
// and row instance names, a model position, and a CATIA item's
// component flag.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "fep/msg/fepmethod.h"
#include "plt/db.h"
#include "plt/objtable.h"
#include "support/plthome.h"
#include "vyd/msg/vydmess.h"

namespace {

using V = std::vector<std::string>;

// Checks the structure lookups by building small relation and item objects, calling the lookup
// under test and comparing plain C++ copies of its answers. Lookups that find by OBID need their
// objects stored first. The matrix, flag and name lookups are handed the object itself, so theirs
// are never stored. Status variables start at -1, so an expected 0 proves that the call wrote it.
class StructureLookups : public plttest::PltHomeTest {
 protected:
  void SetUp() override {
    PltHomeTest::SetUp();
    loadMethodLibrary("libsfep.so");
    loadMethodLibrary("libsvyd.so");
  }
  // The caller owns the object returned and must dispose of it or hand it to store(). Failures are
  // reported with EXPECT, since ASSERT cannot return from a function that gives a value.
  static ObjectPtr make(const char* cls, std::initializer_list<std::pair<const char*, const char*>> attrs) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew(cls, &o), 0);
    for (const auto& [n, v] : attrs) EXPECT_EQ(objSetAttribute(o, n, v), 0) << n;
    return o;
  }
  // Takes over the object: the pointer is dead afterwards, and the tests reach the stored copy
  // only through a lookup.
  static void store(ObjectPtr o) {
    EXPECT_EQ(dbStoreObject(o), 0);
    objDispose(o);
  }
  // An assembly relation with the matrix 1..16 in row order.
  static ObjectPtr assembly(const char* obid) {
    ObjectPtr r = make("AssmStrc", {{"OBID", obid}, {"g0TUnit", "mm"}});
    for (int i = 0; i < 16; ++i) {
      // Row and column count from 1: i = 6 gives "TMatrix23" with the value 7, so a transposed
      // read would show up as a different order.
      const std::string col = "TMatrix" + std::to_string(i / 4 + 1) + std::to_string(i % 4 + 1);
      objSetAttribute(r, col.c_str(), std::to_string(i + 1).c_str());
    }
    return r;
  }
  static std::string obid(ObjectPtr o) {
    string v = nullptr;
    if (o) objGetAttribute(o, "OBID", &v);
    return v ? v : "<none>";
  }
  static std::string cls(ObjectPtr o) {
    string c = nullptr;
    if (o) objGetClass(o, &c);
    return c ? c : "<none>";
  }
  static V strings(SetOfStrings s) {
    V out;
    for (int i = 0; i < low_set_size(s); ++i) out.emplace_back(low_set_get_str(s, i));
    return out;
  }
  struct Trafos {
    V index, matrix;
    std::string unit = "<none>";
  };
  static Trafos trafos(ObjectPtr rel) {
    SetOfStrings idx = nullptr, mat = nullptr;
    string unit = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_x3GetTrafosAtClass(nullptr, 0, rel, &idx, &mat, &unit, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    // Copied into C++ strings before the sets and the unit are released below.
    Trafos t{strings(idx), strings(mat), unit ? unit : "<none>"};
    low_set_destroy(&idx);
    low_set_destroy(&mat);
    nlsStrFree(unit);
    return t;
  }
};

TEST_F(StructureLookups, TheRelevantRelationIsTheAssemblyRelationElseTheStructureRelation) {
  store(assembly("R1"));
  store(make("x2AsmPoQ", {{"OBID", "Q1"}}));
  store(make("g2PEStrc", {{"OBID", "S1"}}));
  ObjectPtr item = make("x0CTItem", {{"OBID", "I"}});
  // Each OBID exists in one class only, so the class of the answer shows where it was found. "X9"
  // is stored nowhere: the relation stays null, yet status and mfail are both 0.
  for (const auto& [want, cls_] : std::vector<std::pair<const char*, const char*>>{
           {"R1", "AssmStrc"}, {"Q1", "x2AsmPoQ"}, {"S1", "g2PEStrc"}, {"X9", "<none>"}}) {
    ObjectPtr rel = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_x3CusGetRlvRelViaObid("x0WkBnch", 0, "x0WkBnch", want, item, &rel, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(cls(rel), cls_) << want;
    if (rel) {
      EXPECT_EQ(obid(rel), want);
      objDispose(rel);
    }
  }
  objDispose(item);
}

TEST_F(StructureLookups, EachRelationClassGivesItsMatrixRowsFlagsAndRowNames) {
  ObjectPtr asm_ = assembly("R1");
  const Trafos a = trafos(asm_);
  // One position without an index still gives one entry, an empty string, and not an empty set.
  EXPECT_EQ(a.index, V{""});
  // Every number is followed by a blank, the last one too.
  EXPECT_EQ(a.matrix, V{"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 "});
  EXPECT_EQ(a.unit, "mm");

  ObjectPtr poq = make("x2AsmPoQ", {{"OBID", "Q1"}});
  for (int row = 0; row < 2; ++row) {
    const std::string i = std::to_string(row + 1);
    objSetTableAttribute(poq, "x0TrafoList", row, "x0TrafoIndex", ("ix" + i).c_str());
    for (int c = 0; c < 16; ++c) {
      const std::string col = "TMatrix" + std::to_string(c / 4 + 1) + std::to_string(c % 4 + 1);
      // Columns 0, 5, 10 and 15 are the diagonal, so the first row becomes 1 times the identity
      // and the second 2 times, which tells the rows apart.
      objSetTableAttribute(poq, "x0TrafoList", row, col.c_str(), c % 5 == 0 ? i.c_str() : "0");
    }
    objSetTableAttribute(poq, "x0TrafoList", row, "g0InstanceName", ("bolt." + i).c_str());
  }
  const Trafos q = trafos(poq);
  EXPECT_EQ(q.index, (V{"ix1", "ix2"}));
  EXPECT_EQ(q.matrix, (V{"1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 ", "2 0 0 0 0 2 0 0 0 0 2 0 0 0 0 2 "}));
  EXPECT_EQ(q.unit, "<none>");

  ObjectPtr pe = make("g2PEStrc", {{"OBID", "S1"}});
  const Trafos s = trafos(pe);
  EXPECT_EQ(s.index, V{""});
  // A relation without a matrix also gives one entry, here empty, so index and matrix keep the
  // same length.
  EXPECT_EQ(s.matrix, V{""});

  ObjectPtr item = make("x0CTItem", {{"OBID", "I"}});
  for (const auto& [rel, want] : std::vector<std::pair<ObjectPtr, int>>{{asm_, 1}, {poq, 1}, {pe, 0}}) {
    int flag = -1;
    integer mfail = -1;
    EXPECT_EQ(_x3HasTrafoAtClass(nullptr, 0, rel, item, &flag, &mfail), 0);
    EXPECT_EQ(flag, want) << cls(rel);
  }
  struct NameCase {
    ObjectPtr rel;
    const char* index;
    const char* name;
    integer mfail;
  };
  // An index that no row carries, "ix7", is reported through mfail 1001 while the call itself
  // still returns 0. The plain assembly relation has no name to give, and that is no failure.
  for (const NameCase& c : {NameCase{poq, "ix2", "bolt.2", 0}, NameCase{poq, "ix7", nullptr, 1001},
                            NameCase{asm_, "", nullptr, 0}}) {
    string name = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_x3GetInstNameForIndexAtClass(nullptr, 0, c.rel, c.index, &name, &mfail), 0);
    EXPECT_EQ(mfail, c.mfail) << c.index;
    EXPECT_EQ(name ? std::string(name) : "<none>", c.name ? c.name : "<none>") << c.index;
    nlsStrFree(name);
  }
  for (ObjectPtr o : {asm_, poq, pe, item}) objDispose(o);
}

TEST_F(StructureLookups, AModelPositionIsTheStoredObjectOfItsClassAndObid) {
  store(make("AssmStrc", {{"OBID", "P1"}}));
  // "P1" is stored as "AssmStrc" only, so asking for it under "g2PEStrc" finds nothing: class and
  // OBID must both match. A miss is a null object with mfail 0.
  for (const auto& [cls_, id, want] : std::vector<std::tuple<const char*, const char*, const char*>>{
           {"AssmStrc", "P1", "P1"}, {"AssmStrc", "P2", "<none>"}, {"g2PEStrc", "P1", "<none>"}}) {
    ObjectPtr pos = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_x3GetModPosViaOBID("x0WkBnch", 0, "x0WkBnch", cls_, id, &pos, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(obid(pos), want) << cls_ << " " << id;
    if (pos) objDispose(pos);
  }
}

TEST_F(StructureLookups, AnItemIsAComponentByItsFlagWithoutTheComponentDataModel) {
  for (const auto& [flag, want] : std::vector<std::pair<const char*, int>>{{"+", 1}, {"-", 0}, {nullptr, 0}}) {
    ObjectPtr item = make("x0CTItem", {{"OBID", "I"}});
    // The null case leaves the attribute unset, which must count as no component, just like "-".
    if (flag) objSetAttribute(item, "g0IsCatiaComponent", flag);
    int component = -1;
    integer mfail = -1;
    EXPECT_EQ(_x3IsComponentAtClass(nullptr, 0, item, &component, &mfail), 0);
    EXPECT_EQ(component, want) << (flag ? flag : "<unset>");
    objDispose(item);
  }
}

TEST_F(StructureLookups, WithoutProductTheFormerInstanceNameIsNotLookedFor) {
  ObjectPtr item = make("x0CTItem", {{"OBID", "I"}, {"PartNumber", "P"}});
  ObjectPtr model = make("x0CTFile", {{"OBID", "M"}});
  int outOfSync = -1;
  string name = nlsStrDup("stale");
  // Keeps the preset string's address, because the call is expected to overwrite name with null
  // without freeing it. The test therefore frees it through this pointer.
  string given = name;
  integer mfail = -1;
  EXPECT_EQ(_x3GetOrigInstNmeFrMod("x0WkBnch", 0, "x0WkBnch", item, nullptr, nullptr, model, nullptr, &outOfSync,
                                   &name, &mfail),
            0);
  EXPECT_EQ(outOfSync, 0);
  EXPECT_EQ(name, nullptr);
  nlsStrFree(given);
  objDispose(item);
  objDispose(model);
}

}  // namespace
