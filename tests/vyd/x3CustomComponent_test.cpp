// Component parts through their stubs: a part's mark written, the latest component part
// of a model, the structure relations below a part and a drop on a CATIA item's icon.
#include "positions_fixture.h"

namespace {

using positions::PositionsTest;

// rel() joins objects by plain OBID strings and cmpPart() turns the part found into its number, so
// the tests can build a structure and compare results as text. Host cmp switches on the component
// model only where a test selects it.
class Components : public PositionsTest {
 protected:
  Components() { config_ = "[host cmp]\nVYDDATAMODEL=CMPONENTDATAMODEL\n"; }
  std::string rel(const char* cls, const std::string& left, const std::string& right) {
    return stored(cls, {{"Left", left.c_str()}, {"Right", right.c_str()}});
  }
  std::string cmpPart(ObjectPtr model) {
    ObjectPtr part = nullptr;
    integer mfail = -1;
    PLTstatus st = _x3GetCmpPartForModel("x0WkBnch", 0, "x0WkBnch", model, &part, &mfail);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(mfail, 0);
    // The number is copied out before the part, which the caller owns, is disposed of.
    std::string s = part ? text(part, "PartNumber") : "<none>";
    objDispose(part);
    return s;
  }
};

TEST_F(Components, APartsMarkIsWrittenAsPlusOrMinus) {
  ObjectPtr part = load(stored("Part", {{"PartNumber", "P"}}));
  // The 7 shows that a flag need not be exactly 1 to be written as "+".
  for (auto [flag, want] : std::vector<std::pair<int, const char*>>{{1, "+"}, {0, "-"}, {7, "+"}}) {
    integer mfail = -1;
    ASSERT_EQ(_x3SetComponentFlagAtClass(nullptr, 0, part, flag, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(text(reloaded(part), "g0IsCatiaComponent"), want);
  }
  // Under the component model the mark is refused through mfail, with status 0. The loop ended on
  // 7 and left "+", so finding "+" afterwards shows that the 0 was not written as "-".
  ASSERT_EQ(cfgSetHostName("cmp"), 0);
  integer mfail = -1;
  ASSERT_EQ(_x3SetComponentFlagAtClass(nullptr, 0, part, 0, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(text(reloaded(part), "g0IsCatiaComponent"), "+");
}

TEST_F(Components, TheModelsComponentPartIsTheLatestWhenItIsAComponent) {
  ObjectPtr model = load(stored("x0CatPrt", {{"DataItemDesc", "M"}}));
  const std::string m = text(model, "OBID");
  EXPECT_EQ(cmpPart(model), "<none>") << "no documents";
  const std::string d1 = stored("ProdBI", {{"DocumentName", "D1"}}), d2 = stored("ProdBI", {{"DocumentName", "D2"}});
  rel("Attach", d1, m);
  rel("Attach", d2, m);
  // A1 has the greatest version but loses on revision. B2 and B3 tie on revision B and sequence 1,
  // so the version decides: B3's 2 beats B2, which has none.
  struct P {
    const char *number, *rev, *seq, *version, *flag;
  } parts[] = {{"A1", "A", "1", "5", "+"}, {"B2", "B", "1", nullptr, "+"}, {"B3", "B", "1", "2", "+"}};
  for (const P& p : parts) {
    const std::string id = stored("Part", {{"PartNumber", p.number}, {"Revision", p.rev}, {"Sequence", p.seq}});
    ObjectPtr o = load(id);
    // B2's version stays unset, not empty, to cover the comparison with a missing value.
    if (p.version) objSetAttribute(o, "VersionNumber", p.version);
    objSetAttribute(o, "g0IsCatiaComponent", p.flag);
    dbStoreObject(o);
    rel("PartDoc", id, d1);
    rel("PartDoc", id, d2);  // reached through two documents, counted once
  }
  EXPECT_EQ(cmpPart(model), "B3") << "equal revision and sequence: the greater version";
  // C1 wins on revision but carries no component flag. The latest part is chosen first and its
  // flag looked at afterwards, so there is no falling back to B3.
  const std::string newest = stored("Part", {{"PartNumber", "C1"}, {"Revision", "C"}, {"Sequence", "1"}});
  rel("PartDoc", newest, d1);
  EXPECT_EQ(cmpPart(model), "<none>") << "the latest part is no component, so none is";
  ObjectPtr other = make("ProdBI", {{"OBID", "X"}});
  EXPECT_EQ(cmpPart(other), "<none>") << "not a component's data";
}

TEST_F(Components, TheRelationsBelowAPartAreStructureAndProcessRelations) {
  // The ends are plain strings with no stored objects behind them; the lookup goes by the
  // relation's Left value alone. The AssmStrc below OTHER must not turn up for PARENT.
  rel("g2PEStrc", "PARENT", "C1");
  rel("AssmStrc", "OTHER", "C2");
  SetOfObjects found = nullptr;
  integer mfail = -1;
  ObjectPtr item = make("x0CTItem");
  // The item is made without an OBID of its own, so the parent searched for is the one in the
  // argument.
  ASSERT_EQ(_x3GetSubAssRelsForObidAtClass(nullptr, 0, item, "PARENT", &found, &mfail), 0);
  ASSERT_EQ(low_set_size(found), 1);
  EXPECT_EQ(text(static_cast<ObjectPtr>(low_set_get(found, 0)), "Right"), "C1");
  ulyObjDisposeAll(&found);
  ASSERT_EQ(_x3GetSubAssRelsForObidAtClass(nullptr, 0, item, "NOBODY", &found, &mfail), 0);
  // No match gives a null set here, not an empty one.
  EXPECT_EQ(found, nullptr);
}

TEST_F(Components, ADropOnAnItemsIconExpandsItAndSaysSo) {
  // The replacements are lambdas without captures, so what they count and answer has to live in
  // static variables. These are reset at the start because statics outlive a single run of the
  // test.
  static int multi = 0, single = 0;
  static integer multiFail = 0;
  multi = single = 0;
  site_.replace("x0CTItemg3ExpSelSubsetMulLevel", [](void** a) -> PLTstatus {
    ++multi;
    *exits::arg<integer*>(a, 2) = multiFail;
    return 0;
  });
  // Succeeds with both result sets null, the case in which there is nothing to expand. Arguments 2
  // and 3 are the sets and 4 is mfail.
  site_.replace("x0CTItemg3GetRelevantSonObjs", [](void** a) -> PLTstatus {
    ++single;
    *exits::arg<SetOfObjects*>(a, 2) = nullptr;
    *exits::arg<SetOfObjects*>(a, 3) = nullptr;
    *exits::arg<integer*>(a, 4) = 0;
    return 0;
  });
  ObjectPtr item = make("x0CTItem");
  SetOfObjects dropped = low_set_create(1);
  integer mfail = -1;
  // Clears earlier messages so that shown() holds only what the drop itself says.
  forgetShown();
  ASSERT_EQ(uiDropOnIcon(item, "W", dropped, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(single, 1);
  EXPECT_EQ(shown(), (std::vector<std::string>{"23g0GenItm008"})) << "nothing to expand is said too";
  // This preference moves the drop from the single-level to the multi-level expansion. Before it
  // was set, only the single-level exit was counted.
  setPref("x0Prefs", {{"x1ExpSelSubsetMulLevel", "+"}});
  multiFail = 1001;
  // A failing expansion does not reach the caller: mfail comes back 0 and the closing message is
  // left out. With multiFail at 0 the message appears again.
  ASSERT_EQ(uiDropOnIcon(item, "W", dropped, &mfail), 0);
  EXPECT_EQ(multi, 1);
  EXPECT_EQ(mfail, 0) << "the expansion has told the user already";
  EXPECT_TRUE(shown().empty());
  multiFail = 0;
  ASSERT_EQ(uiDropOnIcon(item, "W", dropped, &mfail), 0);
  EXPECT_EQ(shown(), (std::vector<std::string>{"23g0GenItm008"}));
  low_set_destroy(&dropped);
}

}  // namespace
