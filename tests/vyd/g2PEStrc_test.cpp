// Structure relations without placement through their stubs: the relation of the class
// the message was sent to (g2PEStrc or the reference class below it) to the used part's
// master, its instance name as wanted or as its creation gave it, the view of the saved
// configuration, a clashing name that leaves nothing stored, and the one empty occurrence
// without trafo that the transfers see.
#include "dmu_fixture.h"

namespace {

// Creates structure relations through the class stub and reads back both the returned object and
// what the database holds. Parts are stored first, create() loads them and sends the message, and
// stored() queries the relations again, so a result that was returned but not stored, or stored in
// spite of a failure, shows up. Objects handed out by the helpers go to owned_ and are not
// disposed of by the tests. The instance names depend on the relations made before in the same
// test, so the order of the create() calls matters.
class PEStrc : public dmu::DmuTest {
 protected:
  // The starting values differ from any good result, so an mfail that the method never wrote
  // cannot pass for success.
  struct Created {
    PLTstatus st = -1;
    integer mfail = -1;
    ObjectPtr rel = nullptr;
    std::string index = "<unset>";
  };
  // A null name leaves INSTANCENAME out of the set, while "" puts it in with an empty value; the
  // tests need both cases. A null index comes back as "<null>", so it can be told from an empty
  // string.
  Created create(const char* cls, const std::string& left, const std::string& right, const char* wanted) {
    NVSET infos = nullptr;
    dlow_nvs_set(&infos, "UNIT", "1.0");
    if (wanted) dlow_nvs_set(&infos, "INSTANCENAME", wanted);
    Created c;
    string index = nullptr;
    c.st = _x3CreateUsesRel(cls, 0, cls, loaded(left), loaded(right), infos, &c.rel, &index, &c.mfail);
    c.index = index ? index : "<null>";
    dlow_nvs_destroy(&infos);
    if (c.rel) owned_.push_back(c.rel);
    return c;
  }
  ObjectPtr loaded(const std::string& obid) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(dbLoadObject(obid.c_str(), &o), 0) << obid;
    owned_.push_back(o);
    return o;
  }
  // "class left->right name" of every stored relation without placement, in creation order.
  dmu::Strings stored() {
    // The pattern "*" matches every OBID, and the query on g2PEStrc also finds relations of the
    // class below it, which is why the class is part of each text. The texts are copied out before
    // the found objects are disposed of.
    SetOfObjects found = nullptr;
    SqlPtr select = nullptr;
    integer mfail = 0;
    oiSqlCreateSelect(&select);
    oiSqlWhereLikeEQ(&select, "OBID", "*");
    _QueryWhere("g2PEStrc", 0, "g2PEStrc", select, &found, &mfail);
    oiSqlDispose(&select);
    dmu::Strings out;
    for (int i = 0; i < low_set_size(found); ++i) {
      ObjectPtr r = static_cast<ObjectPtr>(low_set_get(found, i));
      out.push_back(text(r, "Class") + " " + text(r, "Left") + "->" + text(r, "Right") + " " +
                    text(r, "g0InstanceName"));
    }
    ulyObjDisposeAll(&found);
    return out;
  }
  // Gives the identifier and the inserts of the newest text only, since the texts of earlier calls
  // stay in the list; an empty result means that nothing was shown.
  std::string lastShown() {
    const auto shown = shownTexts();
    return shown.empty() ? "" : shown.back().id + " " + shown.back().inserts;
  }
};

TEST_F(PEStrc, TheRelationIsOfTheClassAddressedAndReachesTheMaster) {
  const std::string left = part("L1"), right = part("R1");
  // The relation must end at the master and not at the part passed in, so the expected right side
  // is looked up by the part's OBID.
  const std::string master = masters_.at(right);
  struct Case {
    const char* cls;
    const char* made;
  } cases[] = {{"g2PEStrc", "g2PEStrc"}, {"x2RefStrc", "x2RefStrc"}};
  for (const Case& k : cases) {
    const Created c = create(k.cls, left, right, nullptr);
    ASSERT_EQ(c.st, 0) << k.cls;
    ASSERT_EQ(c.mfail, 0) << k.cls;
    ASSERT_NE(c.rel, nullptr);
    EXPECT_EQ(text(c.rel, "Class"), k.made);
    EXPECT_EQ(text(c.rel, "Right"), master);
    EXPECT_EQ(c.index, "<null>");
  }
  // The names are counted across both classes: the second relation between the same two parts is
  // R1.2 although it is the first of its own class.
  EXPECT_EQ(stored(), (dmu::Strings{"g2PEStrc " + left + "->" + master + " R1.1",
                                    "x2RefStrc " + left + "->" + master + " R1.2"}));
}

TEST_F(PEStrc, TheInstanceNameIsTheWantedOneOrTheOneCreationGave) {
  const std::string left = part("L1"), right = part("R1");
  struct Case {
    const char* wanted;
    // An empty wanted name counts as none, so creation's own R1.2 stands. "R1.4" has the form of a
    // name that creation gives and must still be taken as wanted.
    const char* name;
  } cases[] = {{nullptr, "R1.1"}, {"", "R1.2"}, {"wheel", "wheel"}, {"R1.4", "R1.4"}};
  for (const Case& k : cases) {
    const Created c = create("g2PEStrc", left, right, k.wanted);
    ASSERT_EQ(c.st, 0);
    ASSERT_EQ(c.mfail, 0);
    EXPECT_EQ(text(c.rel, "g0InstanceName"), k.name);
    // The text carries the final name, also when creation chose it, together with the number of
    // the using part L1.
    EXPECT_EQ(lastShown(), std::string("85AssmStrc001 INSTANCE=") + k.name + "\nPARTNUM=L1");
  }
}

TEST_F(PEStrc, AClashingNameLeavesNothingStored) {
  const std::string left = part("L1"), right = part("R1");
  ASSERT_EQ(create("g2PEStrc", left, right, "wheel").mfail, 0);
  // Comparing the whole list before and after the clash shows that the refused relation was not
  // left behind, for instance under the name creation gave it. The clash is an application
  // failure: mfail is 1001 while the status stays 0.
  const dmu::Strings before = stored();
  const Created c = create("g2PEStrc", left, right, "wheel");
  EXPECT_EQ(c.st, 0);
  EXPECT_EQ(c.mfail, 1001);
  EXPECT_EQ(c.rel, nullptr);
  EXPECT_EQ(stored(), before);
  // Another part's relation may carry the same name.
  const std::string other = part("L2");
  // Names have to be unique only among the relations of one using part, so "wheel" is accepted
  // below L2.
  EXPECT_EQ(create("g2PEStrc", other, right, "wheel").mfail, 0);
}

TEST_F(PEStrc, TheRelationHasOneOccurrenceWithoutTrafo) {
  const std::string left = part("L1"), right = part("R1");
  const Created c = create("g2PEStrc", left, right, nullptr);
  ASSERT_NE(c.rel, nullptr);
  for (const char* cls : {"g2PEStrc", "x2RefStrc"}) {
    // The class argument of the call is null, so the object's own class selects the method; both
    // classes have to give the same answer.
    ObjectPtr rel = make(cls, {{"OBID", "r"}});
    SetOfStrings index = nullptr, trafos = nullptr;
    char old[] = "old";  // an out argument: the method sets it, whatever it held
    string unit = old;
    integer mfail = -1;
    ASSERT_EQ(_x3GetTrafosAtClass(nullptr, 0, rel, &index, &trafos, &unit, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    // One empty entry in each list, not an empty list: a caller that loops over the occurrences
    // still sees the relation once. Both lists belong to the caller, which destroys them in each
    // round.
    ASSERT_EQ(low_set_size(index), 1);
    ASSERT_EQ(low_set_size(trafos), 1);
    EXPECT_STREQ(low_set_get_str(index, 0), "");
    EXPECT_STREQ(low_set_get_str(trafos, 0), "");
    // The unit pointed to a local array before the call, so the method has to overwrite the
    // pointer without freeing it.
    EXPECT_EQ(unit, nullptr);
    low_set_destroy(&index);
    low_set_destroy(&trafos);
    int has = -1;
    ASSERT_EQ(_x3HasTrafoAtClass(nullptr, 0, rel, c.rel, &has, &mfail), 0);
    EXPECT_EQ(has, 0);
  }
}

// Adds a stored view "design" in the network "net", which the saved configuration of the test can
// name.
class PEStrcView : public PEStrc {
 protected:
  void SetUp() override {
    PEStrc::SetUp();
    store("Vew", {{"ViewNetwork", "net"}, {"ViewName", "design"}});
  }
};

TEST_F(PEStrcView, AViewNeedsBothNamesOfTheSavedConfiguration) {
  const std::string left = part("L1"), right = part("R1");
  // The first round names the stored view in full, the second leaves the network empty. In both
  // the relation must be created without a failure, which gives two stored relations.
  for (const char* network : {"net", ""}) {
    setPref("SavCfgP", {{"NavigateViewName", "design"}, {"NavigateViewNetwork", network}});
    const Created c = create("g2PEStrc", left, right, nullptr);
    EXPECT_EQ(c.st, 0) << network;
    EXPECT_EQ(c.mfail, 0) << network;
  }
  EXPECT_EQ(stored().size(), 2u);
}

}  // namespace
