// The assembly queries of the generic workbench on a stored structure: the parts one
// assembly or a set of assemblies uses in the assembly's context, components and refused
// members left unexpanded, OSC items filtered, the customer layers, the using assemblies,
// the objects of a relationship and the relation a workbench object stands for.
#include "partfix.h"

namespace {

using namespace parttest;

// Fixture that owns what the queries return. objs_ and rels_ hold the latest answer, and sets_
// remembers the input sets so that a test can pass setOf directly into a call.
class Assembly : public PartTest {
 protected:
  // Results are disposed of together with their members, while for the input sets only
  // low_set_destroy is called. All this comes before the base fixture is torn down.
  void TearDown() override {
    ulyObjDisposeAll(&objs_);
    ulyObjDisposeAll(&rels_);
    for (SetOfObjects& s : sets_) low_set_destroy(&s);
    PartTest::TearDown();
  }
  // Members are added just as given, nulls included, which lets a test put a gap in the middle of
  // a set.
  SetOfObjects setOf(std::vector<ObjectPtr> members) {
    SetOfObjects s = low_set_create(4);
    for (ObjectPtr o : members) low_set_add(s, o);
    sets_.push_back(s);
    return s;
  }
  // Folds both error channels into one number: the status if it is not 0, otherwise mfail. A 0
  // therefore means that both were fine, and an mfail left unwritten shows as -1. expandInfo is
  // passed on only when the customer layer is asked.
  PLTstatus parts(ObjectPtr assembly, const char* cls = "g0GenWB", const char* expandInfo = nullptr,
                  bool customer = false) {
    reset();
    integer mfail = -1;
    PLTstatus st = customer ? _g3GetPartsInAssemblyCu(cls, 0, cls, expandInfo, assembly, &objs_, &rels_, &mfail)
                            : _g3GetPartsInAssembly(cls, 0, cls, assembly, &objs_, &rels_, &mfail);
    return st ? st : mfail;
  }
  // The set version of parts, with the same folding of status and mfail. The customer layer is
  // called on tstWB with a filter text, the plain one on g0GenWB.
  PLTstatus partsOfSet(SetOfObjects set, bool customer = false) {
    reset();
    integer mfail = -1;
    PLTstatus st = customer ? _g3GetPartsInAssSetCus("tstWB", 0, "tstWB", "filter", set, &objs_, &rels_, &mfail)
                            : _g3GetPartsInAssSet("g0GenWB", 0, "g0GenWB", set, &objs_, &rels_, &mfail);
    return st ? st : mfail;
  }
  // Disposes of the previous answer, so that a test can run several queries on the same two
  // members and each check sees its own result only.
  void reset() {
    ulyObjDisposeAll(&objs_);
    ulyObjDisposeAll(&rels_);
  }
  // Gives, in the order of rels_, the OBID of the stored relation that each returned relation
  // carries in g0AssocRelObj. This ties a returned relation back to the use that the test created.
  std::vector<std::string> assocs() {
    std::vector<std::string> v;
    for (int i = 0; i < low_set_size(rels_); ++i) {
      ObjectPtr s = nullptr;
      objGetObject(static_cast<ObjectPtr>(low_set_get(rels_, i)), "g0AssocRelObj", &s);
      v.push_back(text(s, "OBID"));
    }
    return v;
  }
  // Parallel sets: the relation at an index is the one through which the object at that index was
  // found.
  SetOfObjects objs_ = nullptr, rels_ = nullptr;
  std::vector<SetOfObjects> sets_;
};

// The OSC item is used between the two ordinary parts, so its removal must take the middle
// relation out as well. The relations left are s1 and s3, still in step with C1 and C2.
TEST_F(Assembly, AnAssemblyGivesItsPartsWithTheirPositionsAndNoOscItems) {
  const std::string asmRev = part("ASM"), c1 = part("C1"), osc = part("O", "A", "tstOscPart"), c2 = part("C2");
  const std::string s1 = use(asmRev, c1), s2 = use(asmRev, osc), s3 = use(asmRev, c2);
  ASSERT_EQ(parts(load(asmRev)), 0);
  EXPECT_EQ(obids(objs_), (std::vector<std::string>{c1, c2}));
  EXPECT_EQ(assocs(), (std::vector<std::string>{s1, s3}));
  (void)s2;
  // The customer layer answers the same, whatever its filter text and receiving class.
  ASSERT_EQ(parts(load(asmRev), "tstWB", "some filter", true), 0);
  EXPECT_EQ(obids(objs_), (std::vector<std::string>{c1, c2}));
  ASSERT_EQ(parts(load(asmRev), "g0GenWB", nullptr, true), 0);
  EXPECT_EQ(obids(objs_), (std::vector<std::string>{c1, c2}));
}

TEST_F(Assembly, AComponentARefusedAssemblyOrOneWithoutContextIsNotExpanded) {
  const std::string cmp = part("CMP", "A", "Cmponent"), child = part("C");
  use(cmp, child);
  // The component does use a stored child, so the empty answer comes from not expanding it rather
  // than from a lack of parts. The mark is set on the loaded object.
  ObjectPtr marked = load(cmp);
  objSetAttribute(marked, "g0IsCatiaComponent", "+");
  EXPECT_EQ(parts(marked), 0);
  EXPECT_EQ(objs_, nullptr);
  EXPECT_EQ(rels_, nullptr);

  // Built by hand because it needs its own CurDbName. It has a master and a use of C, so the
  // session's other database name is what keeps it from being expanded.
  const std::string elsewhere = store("Part", {{"CurDbName", "other"}});
  relate("ItmRvPsm", elsewhere, store("PartMstr", {}));
  relate("AssmStrc", elsewhere, masterOf(child));
  smSetSessionDbName("main");
  EXPECT_EQ(parts(load(elsewhere)), 0) << "refused by the context: no failure";
  EXPECT_EQ(objs_, nullptr);
  // Takes the session's database name back, so that the next check depends only on the object not
  // being stored.
  smSetSessionDbName(nullptr);

  ObjectPtr notStored = make("Part", {{"OBID", "nowhere"}});
  EXPECT_EQ(parts(notStored), 0);
  EXPECT_EQ(objs_, nullptr);
}

TEST_F(Assembly, ASetIsExpandedAsOneAndItsRefusedMembersAreLeftOut) {
  smSetSessionDbName("main");  // what is stored from here on is in "main", x apart
  const std::string x = store("Part", {{"PartNumber", "X"}, {"CurDbName", "other"}});
  const std::string y = part("Y"), z = part("Z"), cmp = part("K", "A", "Cmponent");
  const std::string a = part("A"), b = part("B"), c = part("C");
  use(x, a);
  use(y, b);
  use(z, c);
  use(z, b);
  use(cmp, a);
  ObjectPtr component = load(cmp);
  objSetAttribute(component, "g0IsCatiaComponent", "+");
  // X is refused, the null is passed over and the component is not expanded, so part A never
  // appears. Y gives B, then Z gives C and B. B is listed twice because each use counts and equal
  // parts are not merged.
  ASSERT_EQ(partsOfSet(setOf({load(x), nullptr, load(y), component, load(z)})), 0);
  EXPECT_EQ(obids(objs_), (std::vector<std::string>{b, c, b}));
  ASSERT_EQ(low_set_size(rels_), 3);
  // The second relation starts at Z, which shows that the relations follow the members of the set
  // and stay parallel to the parts.
  EXPECT_EQ(text(static_cast<ObjectPtr>(low_set_get(rels_, 1)), "Left"), z);
  ASSERT_EQ(partsOfSet(setOf({load(y), load(z)}), true), 0);
  EXPECT_EQ(obids(objs_), (std::vector<std::string>{b, c, b}));

  ASSERT_EQ(partsOfSet(setOf({})), 0);
  EXPECT_EQ(objs_, nullptr);
  // When every member is left out, the call still succeeds and hands back no sets, the same as for
  // an empty input set.
  ASSERT_EQ(partsOfSet(setOf({load(x), component})), 0);
  EXPECT_EQ(objs_, nullptr);
  EXPECT_EQ(rels_, nullptr);
}

// The query goes against the direction of use: it starts from the child and gives both users in
// the order in which they were stored.
TEST_F(Assembly, TheAssembliesThatUseAPartAreItsParents) {
  const std::string p1 = part("P1"), p2 = part("P2"), child = part("C");
  use(p1, child);
  use(p2, child);
  integer mfail = -1;
  ASSERT_EQ(_g3GetParentParts("g0GenWB", 0, "g0GenWB", setOf({load(child)}), &objs_, &rels_, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(obids(objs_), (std::vector<std::string>{p1, p2}));
}

TEST_F(Assembly, APartReachesTheObjectsOfARelationship) {
  const std::string p = part("P");
  integer mfail = -1;
  // Takes the relation class and then the name of the relationship to follow. Here that leads from
  // the part to its master, giving one object and one relation.
  ASSERT_EQ(_g3ExpandRelsOfPart("g0GenWB", 0, "g0GenWB", load(p), "ItmRvPsm", "ItmRvPsm_XItemMstrForStrucBIRev",
                                &objs_, &rels_, &mfail),
            0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(obids(objs_), (std::vector<std::string>{masterOf(p)}));
  EXPECT_EQ(low_set_size(rels_), 1);
}

TEST_F(Assembly, TheReferenceLayerAsksTheReceivingClassesReferences) {
  // Registered under g0GenWB, yet the first argument must still be tstWB: the inherited method is
  // told which class received the call.
  site()["g0GenWBg3ExpandRefs"] = [](void** a) {
    EXPECT_STREQ(arg<PLTconstString>(a, 0), "tstWB");
    ObjectPtr o = nullptr;
    objNew("tstOther", &o);
    // The set holds the first object from here on, so the variable can be used again for the
    // second. One object goes into each output set; as the input set is empty, the sizes checked
    // below can come only from this method.
    ulyAddObjectToSet(arg<SetOfObjects*>(a, 2), o);
    objNew("tstOther", &o);
    ulyAddObjectToSet(arg<SetOfObjects*>(a, 3), o);
    *arg<integer*>(a, 4) = 0;
    return 0;
  };
  integer mfail = -1;
  ASSERT_EQ(_g3ExpandRefsCus("tstWB", 0, "tstWB", setOf({}), &objs_, &rels_, &mfail), 0);
  EXPECT_EQ(low_set_size(objs_), 1);
  EXPECT_EQ(low_set_size(rels_), 1);
}

// FindRel wins, then the object in g0AssocRelObj, then the one in AssocRelationObj. With S and T
// both set and no FindRel the answer is S; with T alone it is T; with nothing set the caller's
// string stays as it was.
TEST_F(Assembly, TheRelationOfAWorkbenchObjectIsFoundInItsOrder) {
  ObjectPtr s = make("AssmStrc", {{"OBID", "S"}});
  ObjectPtr t = make("AssmStrc", {{"OBID", "T"}});
  struct Case {
    const char* findRel;
    ObjectPtr g0, assoc;
    std::string want;
  } cases[] = {{"F", s, t, "F"}, {nullptr, s, t, "S"}, {nullptr, nullptr, t, "T"}, {nullptr, nullptr, nullptr, "untouched"}};
  for (const Case& c : cases) {
    ObjectPtr rel = make("tstRel", {{"OBID", "R"}});
    if (c.findRel) objSetAttribute(rel, "FindRel", c.findRel);
    if (c.g0) objSetObject(rel, "g0AssocRelObj", c.g0);
    if (c.assoc) objSetObject(rel, "AssocRelationObj", c.assoc);
    string answer = nlsStrDup("untouched");
    // Keeps the first pointer, since the method may put a new string in its place. The old one is
    // then freed here, but only if the pointer changed; otherwise the same string would be freed
    // twice.
    string before = answer;
    integer mfail = -1;
    ASSERT_EQ(_g3GetRelevantRelOBID("g0GenWB", 0, "g0GenWB", rel, &answer, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(std::string(answer), c.want);
    if (answer != before) nlsStrFree(before);
    nlsStrFree(answer);
  }
}

}  // namespace
