// The instance names of a part's sub-assemblies and models in a V5 save: standard parts
// and black-box members left out, a repeated model occurrence taken once, an embedded
// product's models under its own part number, children without class kept from the
// stored lists, and the output sets replaced (sub-assemblies) or appended to (models).
#include "v5save_fixture.h"

namespace {

using namespace v5save;

class InstNames : public V5SaveTest {
 protected:
  void TearDown() override {
    for (SetOfStrings& s : sets_) low_set_destroy(&s);
    V5SaveTest::TearDown();
  }
  SetOfStrings set(const V& items) {
    SetOfStrings s = low_set_create_str(4);
    for (const std::string& i : items) low_set_add_str(s, i.c_str());
    sets_.push_back(s);
    return s;
  }
  std::vector<SetOfStrings> sets_;
};

const Objects kPart = {
    {"ROOT", {{"PARTNUMBER", "ASM"}, {"SUBASSEMBLIES", "S1 S2 STD S3 X M1 M2 M3 M4 BB EMB NOEMB K1 K2 GONE"}}},
    {"S1", {{"CLASSNAME", "x0CTItem"}, {"INSTANCENAME", "s.1"}}},
    {"S2", {{"CLASSNAME", "Part"}, {"INSTANCENAME", "s.2"}}},
    {"STD", {{"CLASSNAME", "Part"}, {"INSTANCENAME", "std.1"}, {"IS_STD_PART", "1"}}},
    {"S3", {{"INSTANCENAME", "s.stored"}}},  // no class: kept when stored
    {"X", {{"INSTANCENAME", "s.new"}}},      // no class, not stored: nothing
    {"M1", {{"CLASSNAME", "x0CTMod"}, {"INSTANCENAME", "m.1"}, {"PARTNUMBER", "MP1"}, {"OBID", "O1"}}},
    {"M2", {{"CLASSNAME", "x0CTMod"}, {"INSTANCENAME", "m.1"}, {"PARTNUMBER", "MP1"}, {"OBID", "O2"}}},
    {"M3", {{"CLASSNAME", "x0CTMod"}, {"INSTANCENAME", "m.1"}, {"PARTNUMBER", "MP2"}, {"OBID", "O3"}}},
    {"M4", {{"CLASSNAME", "x0CTMod"}, {"INSTANCENAME", "m.4"}, {"IS_STD_PART", "1"}}},
    {"BB", {{"CLASSNAME", "x0CTMod"}, {"INSTANCENAME", "m.bb"}, {"PART_OF_BLACKBOX", "+"}}},
    {"EMB", {{"CLASSNAME", "Part"}, {"INSTANCENAME", "e.1"}, {"USE_EMBEDDED_PRODUCT", "1"}, {"PARTNUMBER", "EP"},
             {"SUBASSEMBLIES", "EM1"}}},
    {"EM1", {{"CLASSNAME", "x0CTMod"}, {"INSTANCENAME", "em.1"}, {"PARTNUMBER", "MP9"}, {"OBID", "O9"}}},
    {"NOEMB", {{"CLASSNAME", "Part"}, {"INSTANCENAME", "n.1"}, {"SUBASSEMBLIES", "EM1"}}},
    {"K1", {{"INSTANCENAME", "k.kept"}}},
    {"K2", {{"INSTANCENAME", "k.other"}}},
};

TEST_F(InstNames, SubAssembliesGiveTheirNamesAndStoredOnesAreKept) {
  data(kPart);
  SetOfStrings out = set({"old"});
  sets_.pop_back();
  integer mfail = -1;
  ASSERT_EQ(x7GetPartSubAssInstNames(mgr_, obj("ROOT"), set({"s.stored", "zz"}), &out, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(strings(out), (V{"s.1", "s.2", "s.stored", "e.1", "n.1"}));
  low_set_destroy(&out);
  // A part without sub-assemblies empties the set.
  data({{"ROOT", {{"PARTNUMBER", "ASM"}}}});
  out = set({"old"});
  sets_.pop_back();
  ASSERT_EQ(x7GetPartSubAssInstNames(mgr_, obj("ROOT"), nullptr, &out, &mfail), 0);
  EXPECT_EQ(strings(out), V{});
  low_set_destroy(&out);
}

TEST_F(InstNames, ModelsAreTakenOncePerOccurrenceAndStoredOnesCarriedOver) {
  data(kPart);
  SetOfStrings p = set({}), n = set({}), m = set({}), o1 = set({}), o2 = set({});
  // Stored: k.kept under ASM (carried over with its OBIDs), k.other under another part.
  SetOfStrings sp = set({"OTHER", "ASM"}), sn = set({"k.other", "k.kept"}), sm = set({"MPO", "MPK"}),
               so1 = set({"X1", "OLD-K"}), so2 = set({"X2", "NEW-K"});
  integer mfail = -1;
  ASSERT_EQ(x7GetPartModelInstNames(mgr_, obj("ROOT"), sp, sn, sm, so1, so2, &p, &n, &m, &o1, &o2, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(strings(p), (V{"ASM", "ASM", "EP", "ASM"}));
  EXPECT_EQ(strings(n), (V{"m.1", "m.1", "em.1", "k.kept"}));
  EXPECT_EQ(strings(m), (V{"MP1", "MP2", "MP9", "MPK"}));
  EXPECT_EQ(strings(o1), (V{"O1", "O3", "O9", "OLD-K"}));
  EXPECT_EQ(strings(o2), (V{"O1", "O3", "O9", "NEW-K"}));
  // A second call on the same sets appends, and a repeated occurrence is still taken once.
  data({{"ROOT", {{"PARTNUMBER", "ASM"}, {"SUBASSEMBLIES", "A B"}}},
        {"A", {{"CLASSNAME", "x0CTMod"}, {"INSTANCENAME", "m.1"}, {"PARTNUMBER", "MP1"}, {"OBID", "O7"}}},
        {"B", {{"CLASSNAME", "x0CTMod"}, {"INSTANCENAME", "m.8"}, {"PARTNUMBER", "MP8"}, {"OBID", "O8"}}}});
  ASSERT_EQ(x7GetPartModelInstNames(mgr_, obj("ROOT"), nullptr, nullptr, nullptr, nullptr, nullptr, &p, &n, &m, &o1,
                                    &o2, &mfail),
            0);
  EXPECT_EQ(strings(n), (V{"m.1", "m.1", "em.1", "k.kept", "m.8"}));
  EXPECT_EQ(strings(o1).size(), 5u);
}

}  // namespace
