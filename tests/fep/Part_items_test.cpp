// Generic items of parts through the generic layer's own messages: the item of a part and
// the top item, their attributes and display relations, the swap flags of a part's models,
// the workbench class of an item, the part predicates and the expansion guard.
#include "partfix.h"

namespace {

using namespace parttest;

// Hook replacements in these tests are keyed by a class name followed directly by a message name.
// A hook receives its arguments as an array of pointers and writes its results through arg<T*>(a,
// n), so the index has to match the position in the message.
class Items : public PartTest {
 protected:
  // The debug line is added when DBGT is set in the environment, whatever its value; without it
  // the configuration gets nothing extra.
  std::string extraConfig() const override { return getenv("DBGT") ? "PLENT_SERVER_DEBUG=ON\n" : ""; }
  // The generic item the part gets from the message, owned by the fixture.
  ObjectPtr itemOf(const std::string& part, bool root = false, ObjectPtr wb = nullptr) {
    // The outputs start at values a successful call does not leave, so the checks below also show
    // that mfail was written and not merely left alone.
    ObjectPtr gi = nullptr;
    integer mfail = -1;
    ObjectPtr p = load(part);
    if (!wb) wb = workbench();
    PLTstatus st = root ? _g3CreateRootGIAtClass(nullptr, 0, p, wb, &gi, &mfail)
                        : _g3CreateGIAtClass(nullptr, 0, p, wb, &gi, &mfail);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(mfail, 0);
    return keep(gi);
  }
  // An object that yields no class name gives an empty string, because a std::string must not be
  // built from a null pointer.
  static std::string classOf(ObjectPtr o) {
    string c = nullptr;
    objGetClass(o, &c);
    return c ? c : "";
  }
};

// With the generic layer's schema files alone a part's item is a generic item (the
// product's schema makes it a CATIA item).
class GenericItems : public Items {
 protected:
  bool genericLayerAlone() const override { return true; }
};

// The item is created with root false and no hook replaced. Attributes whose values are not fixed
// in advance are checked just for being filled, the others for their exact value.
TEST_F(GenericItems, APartGetsAnItemOfTheHooksClassThatStandsForIt) {
  const std::string p = part("A-100");
  ObjectPtr gi = itemOf(p);
  EXPECT_EQ(classOf(gi), "g0GenItm");
  EXPECT_EQ(text(gi, "PartNumber"), "A-100");
  EXPECT_EQ(text(gi, "g0RepClass"), "Part");
  EXPECT_FALSE(text(gi, "WidgetId").empty());
  EXPECT_FALSE(text(gi, "DisplayedName").empty());
  EXPECT_FALSE(text(gi, "OBID").empty());
  // The item has an identity of its own, and harvoOBID is the way back to the part. Sharing the
  // OBID would make the two indistinguishable by identifier.
  EXPECT_NE(text(gi, "OBID"), p);
  EXPECT_EQ(text(gi, "harvoOBID"), p);  // the part it stands for
  EXPECT_EQ(text(gi, "g0IsCatiaComponent"), "-");
  // The non-root call leaves this mark empty, not "-"; the root call in the test further down sets
  // it to "+".
  EXPECT_EQ(text(gi, "g0IsTopItem"), "");
}

TEST_F(Items, TheItemClassOfAnOverrideAndTheComponentMarkAreTheParts) {
  // The replacement is registered for tstPartSub, while the creation call passes a null class, so
  // the hook is found through the class of the part object. Argument 2 takes the class name as a
  // newly allocated string and argument 3 takes the mfail.
  overrides()["tstPartSubg3GetClassOfWkBnchItem"] = [](void** a) {
    *arg<string*>(a, 2) = nlsStrDup("g0PrcItm");
    *arg<integer*>(a, 3) = 0;
    return 0;
  };
  const std::string p = store("tstPartSub", {{"PartNumber", "B-7"}, {"g0IsCatiaComponent", "+"}});
  ObjectPtr gi = itemOf(p);
  EXPECT_EQ(classOf(gi), "g0PrcItm");
  // The represented class is the part's actual class, here the subclass and not its parent Part.
  EXPECT_EQ(text(gi, "g0RepClass"), "tstPartSub");
  EXPECT_EQ(text(gi, "g0IsCatiaComponent"), "+");
}

// The first item is made before any hook is replaced, so it takes the ordinary path. The
// replacements further down stay in force from then on and would turn that part into a process
// element too, so the order matters.
TEST_F(GenericItems, ATopItemIsMarkedAndAProcessElementGetsTheProcessItemClass) {
  ObjectPtr plain = itemOf(part("A-1"), true);
  EXPECT_EQ(classOf(plain), "g0GenItm");
  EXPECT_EQ(text(plain, "g0IsTopItem"), "+");

  // A part counts as a process element when this message returns a non-empty set. One new object
  // is enough, whatever its class.
  site()["Partg3GetAllProcessFiles"] = [](void** a) {
    ObjectPtr f = nullptr;
    objNew("tstOther", &f);
    ulyAddObjectToSet(arg<SetOfObjects*>(a, 3), f);
    *arg<integer*>(a, 4) = 0;
    return 0;
  };
  // For a process element the class must come from the workbench, so this hook has to stay
  // unasked. If it is called, the test fails at once and the status 10 is handed back to the
  // creation as well.
  site()["g0PdmItmg3GetClassOfWkBnchItem"] = [](void**) {
    ADD_FAILURE() << "a process element's item class is the workbench's";
    return 10;
  };
  ObjectPtr process = itemOf(part("P-1"), true, workbench("tstWB"));
  EXPECT_EQ(classOf(process), "tstPrcItm");
  EXPECT_EQ(text(process, "g0IsTopItem"), "+");
  EXPECT_EQ(text(process, "g0RepClass"), "Part");
  EXPECT_EQ(text(process, "PartNumber"), "P-1");
}

// The hook reports its failure through mfail and still returns status 0, so a caller that looks at
// the status alone would take the creation for a success.
TEST_F(Items, AFailingStepEndsTheCreationWithItsStatusOrMfail) {
  site()["g0PdmItmg3CreateGIPost"] = [](void** a) {
    *arg<integer*>(a, 1) = 1001;
    return 0;
  };
  ObjectPtr gi = nullptr;
  // It starts at 0 here, unlike in the other tests, so the 1001 can only come from the call.
  integer mfail = 0;
  ASSERT_EQ(_g3CreateGIAtClass(nullptr, 0, load(part("A-2")), workbench(), &gi, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  ASSERT_NE(gi, nullptr);  // made before the failing step: the caller's
  // The represented class is already filled in, which shows that the attributes are set before the
  // post hook runs.
  EXPECT_EQ(text(gi, "g0RepClass"), "Part");
  objDispose(gi);
}

// The flags are not returned by the message. They go into a g0ModInf object in the global store:
// SetUp puts it there, check() runs the message that fills its lists, and list() reads them back.
// Without the put there would be no object to look up.
class SwapFlags : public PartTest {
 protected:
  void SetUp() override {
    PartTest::SetUp();
    // The session user is also the owner the flags are judged by: a model owned by anna gets "1",
    // one owned by bert gets "0".
    smSetSession("anna", nullptr, "anna");  // the home store is the session's
    wb_ = workbench();
    ObjectPtr info = make("g0ModInf");
    integer mfail = -1;
    ASSERT_EQ(_g3GlobPtrPut("g0GenWB", 0, "g0GenWB", "g0ModInf", info, &mfail), 0);
  }
  // g0ModelIds and g0SwapFlags run in parallel, so entry i of one belongs to entry i of the other.
  // The object fetched is disposed of after each read, and later reads still find the lists, so
  // this releases just what the get handed out.
  std::vector<std::string> list(const char* name) {
    ObjectPtr info = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "g0ModInf", &info, &mfail), 0);
    SetOfStrings l = nullptr;
    objListGetList(info, name, &l);
    std::vector<std::string> v;
    for (int i = 0; i < low_set_size(l); ++i) v.push_back(low_set_get_str(l, i));
    objDispose(info);
    return v;
  }
  // The set is passed by its address, which lets a test hand in a null set as well as an empty
  // one.
  PLTstatus check(SetOfObjects* models, integer* mfail) {
    return _g3SetCheckDefaultAtClass(nullptr, 0, load(part("A-9")), wb_, models, mfail);
  }
  ObjectPtr wb_ = nullptr;
};

TEST_F(SwapFlags, EachModelGetsTheFlagOfItsOwnerOnceWithTheNewerFlag) {
  ObjectPtr mine = make("tstModel", {{"OBID", "M1"}, {"OwnerName", "anna"}});
  ObjectPtr other = make("tstModel", {{"OBID", "M2"}, {"OwnerName", "bert"}});
  SetOfObjects models = low_set_create(3);
  low_set_add(models, mine);
  // A null member in the middle is passed over: it gets no entry and does not stop M2 behind it
  // from being recorded.
  low_set_add(models, nullptr);
  low_set_add(models, other);
  integer mfail = -1;
  ASSERT_EQ(check(&models, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(list("g0ModelIds"), (std::vector<std::string>{"M1", "M2"}));
  EXPECT_EQ(list("g0SwapFlags"), (std::vector<std::string>{"1", "0"}));

  // With M1 now owned by bert, the second run takes M1 out of the front and appends it, giving M2,
  // M1, and then does the same with M2, giving M1, M2 again. The flags follow, from 1, 0 to 0, 0,
  // and neither model is listed twice.
  objSetAttribute(mine, "OwnerName", "bert");
  ASSERT_EQ(check(&models, &mfail), 0);
  EXPECT_EQ(list("g0ModelIds"), (std::vector<std::string>{"M1", "M2"}));  // each re-entered at the end
  EXPECT_EQ(list("g0SwapFlags"), (std::vector<std::string>{"0", "0"}));
  // The caller's set keeps all three members, the null one included; the message changes just the
  // stored lists.
  EXPECT_EQ(low_set_size(models), 3);
  low_set_destroy(&models);
}

// The two cases report differently: an empty set is a success with mfail 0, while a null set comes
// back as the status PLT_ERR_ARG.
TEST_F(SwapFlags, AnEmptySetRecordsNothingAndAMissingSetIsAnArgumentError) {
  SetOfObjects empty = low_set_create(1);
  integer mfail = -1;
  EXPECT_EQ(check(&empty, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_TRUE(list("g0ModelIds").empty());
  low_set_destroy(&empty);
  SetOfObjects none = nullptr;
  EXPECT_EQ(check(&none, &mfail), PLT_ERR_ARG);
}

// The name prefix does not decide: g0GenItm, g0ModRep and g0DocRep give g0GenWB, but g0PrcItm and
// g0GenMod give x0WkBnch like the x0 classes. The answer is a string the caller has to free.
TEST_F(Items, TheWorkbenchClassComesFromTheItemsOwnClass) {
  struct Case {
    const char *cls, *want;
  } cases[] = {{"g0GenItm", "g0GenWB"}, {"g0ModRep", "g0GenWB"},  {"g0DocRep", "g0GenWB"},
               {"x0CTItem", "x0WkBnch"}, {"x0CTRtIt", "x0WkBnch"}, {"g0PrcItm", "x0WkBnch"},
               {"g0GenMod", "x0WkBnch"}};
  for (const Case& c : cases) {
    string answer = nullptr;
    integer mfail = -1;
    ASSERT_EQ(_g3GetWBClassFrmItmAtClass(nullptr, 0, make(c.cls), &answer, &mfail), 0) << c.cls;
    EXPECT_STREQ(answer, c.want) << c.cls;
    EXPECT_EQ(mfail, 0);
    nlsStrFree(answer);
  }
}

TEST_F(Items, ClosingTheWorkbenchActivatesAndClosesTheBrowserWindow) {
  string id = nullptr;
  ASSERT_EQ(uiOpenBrowserWindow(nullptr, &id), 0);
  // The identifier is copied before it is freed, since the window still has to be looked up after
  // the close.
  const std::string window = id;
  nlsStrFree(id);
  integer mfail = -1;
  EXPECT_EQ(_g3CloseGenWB("PdmSessn", 0, "PdmSessn", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  // Starting at 1 makes the 0 below proof that the query wrote its answer.
  int exists = 1;
  uiDoesWindowExist(window.c_str(), &exists);
  EXPECT_EQ(exists, 0);
  const std::vector<std::string> events = windowEvents();
  // Just the last two events are compared, because earlier ones may precede them. The size check
  // must come first: with fewer than two events, size() - 2 would wrap around and index far
  // outside the vector.
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[events.size() - 2], "activate");
  EXPECT_EQ(events.back(), "close");
}

// ---- display relations --------------------------------------------------------------

class DisplayRelations : public PartTest {
 protected:
  // tstPRefDp is persistent, so a display relation of that class passes through the database and
  // its removal can be checked by a query. Quantity is declared on both tstEmptyRel and g2GnItDp,
  // so that a copied value has an attribute to land in.
  std::string extraSchema() const override {
    return "class tstPRefDp g2GnItDp persistent\n"
           "class tstPRel Relation persistent\n"
           "const tstPRel g0RefItDpC \"tstPRefDp\"\n"
           "class tstEmptyRel Relation persistent\n"
           "const tstEmptyRel g0RefItDpC \"\"\n"
           "attr tstEmptyRel Quantity string\n"
           "attr g2GnItDp Quantity string\n";
  }
  struct Made {
    PLTstatus st;
    integer mfail;
    ObjectPtr rel;
  };
  // The message takes the child before the parent, yet the relation runs from parent to child:
  // Left is GP and Right is GC. A relation that comes back is handed to the fixture at once; a
  // null one is passed on for the test to check.
  Made link(ObjectPtr relationObj) {
    Made m{0, -1, nullptr};
    m.st = _g3CreateItDpRelAtClass(nullptr, 0, child_, parent_, relationObj, &m.rel, ctx_, &m.mfail);
    if (m.rel) keep(m.rel);
    return m;
  }
  // Each relation in the context's list becomes "class Left>Right identifier". When harvoOBID is
  // empty the text ends in a space, so "g2GnItDp GP>GC " is a complete entry.
  std::vector<std::string> kept() {
    SetOfObjects list = nullptr;
    objGetSetOfObjects(ctx_, "g2GnItDpList", &list);
    std::vector<std::string> v;
    for (int i = 0; i < low_set_size(list); ++i) {
      ObjectPtr r = static_cast<ObjectPtr>(low_set_get(list, i));
      string c = nullptr;
      objGetClass(r, &c);
      v.push_back(std::string(c) + " " + text(r, "Left") + ">" + text(r, "Right") + " " + text(r, "harvoOBID"));
    }
    return v;
  }
  // The context is made anew for each test, so its list starts without entries from an earlier
  // one.
  void SetUp() override {
    PartTest::SetUp();
    parent_ = make("g0GenItm", {{"OBID", "GP"}});
    child_ = make("g0GenItm", {{"OBID", "GC"}});
    ctx_ = make("g0DwbMob");
  }
  ObjectPtr parent_ = nullptr, child_ = nullptr, ctx_ = nullptr;
};

TEST_F(DisplayRelations, WithoutADatabaseRelationTheWorkbenchsClassIsKeptAndReturned) {
  Made m = link(nullptr);
  ASSERT_EQ(m.st, 0);
  EXPECT_EQ(m.mfail, 0);
  ASSERT_NE(m.rel, nullptr);
  EXPECT_EQ(kept(), (std::vector<std::string>{"g2GnItDp GP>GC "}));
}

// The identifier kept is that of the associated object, S1, and not R1 or R2 of the relation
// passed in. The class depends on the relation: tstRel leads to tstRefDp and tstEmptyRel to
// g2GnItDp.
TEST_F(DisplayRelations, ADatabaseRelationGivesItsClassAndTheIdentifierItStandsFor) {
  ObjectPtr assoc = make("AssmStrc", {{"OBID", "S1"}, {"Quantity", "3"}});
  ObjectPtr viaG0 = make("tstRel", {{"OBID", "R1"}});
  objSetObject(viaG0, "g0AssocRelObj", assoc);
  // Both associations are set here, to different objects. The result names S1 and not "other", so
  // g0AssocRelObj takes precedence; the next relation has just AssocRelationObj, which then
  // serves.
  objSetObject(viaG0, "AssocRelationObj", make("AssmStrc", {{"OBID", "other"}}));
  // Quantity 5 differs from the 3 on the associated object, which shows where the copied value
  // comes from. Left A and Right B must not reach the display relation, whose ends stay GP and GC.
  ObjectPtr viaAssoc = make("tstEmptyRel", {{"OBID", "R2"}, {"Quantity", "5"}, {"Left", "A"}, {"Right", "B"}});
  objSetObject(viaAssoc, "AssocRelationObj", assoc);
  Made a = link(viaG0);
  Made b = link(viaAssoc);
  ASSERT_EQ(a.st + b.st + a.mfail + b.mfail, 0);
  EXPECT_EQ(kept(), (std::vector<std::string>{"tstRefDp GP>GC S1", "g2GnItDp GP>GC S1"}));
  // The display relation took the database relation's attributes and kept its identity.
  EXPECT_EQ(text(b.rel, "Quantity"), "5");
  EXPECT_NE(text(b.rel, "OBID"), "R2");
  EXPECT_FALSE(text(b.rel, "OBID").empty());
}

// Two outcomes share a null relation: tstPRel without an associated object gives mfail 1001, while
// an object of class tstOther is passed over with mfail 0. A caller has to read mfail to tell them
// apart.
TEST_F(DisplayRelations, ALinkThatStandsForNothingLeavesNoRelationBehind) {
  ObjectPtr unset = make("tstPRel", {{"OBID", "R3"}});
  Made m = link(unset);  // a persistent display class: made in the database, then deleted
  EXPECT_EQ(m.st, 0);
  EXPECT_EQ(m.mfail, 1001);
  EXPECT_EQ(m.rel, nullptr);
  Made n = link(make("tstOther", {{"OBID", "X"}}));
  EXPECT_EQ(n.st + n.mfail, 0);
  EXPECT_EQ(n.rel, nullptr);
  EXPECT_TRUE(kept().empty());
  // The query looks for the parent's identifier on the left end. A row left over from the failed
  // link would turn up here, even though the context's list is empty.
  SetOfObjects stored = nullptr;
  EXPECT_EQ(dbQueryAttr("tstPRefDp", "Left", 0, "GP", &stored), 0);
  EXPECT_EQ(stored, nullptr);
}

TEST_F(DisplayRelations, TheEmptyHooksSucceedAndChangeNothing) {
  // A copy taken before the calls is compared with the item afterwards in encoded form, so a
  // change to an attribute this test does not name would still show.
  ObjectPtr before = nullptr;
  objCopy(child_, &before);
  keep(before);
  ObjectPtr model = make("tstModel", {{"OBID", "M"}});
  // Each call has its own slot starting at -1, so a hook that returns 0 without setting mfail is
  // caught by the loop below.
  integer m[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  EXPECT_EQ(_g3SetGIAttrsPostAtClass(nullptr, 0, child_, model, &m[0]), 0);
  EXPECT_EQ(_g3SetSpecificAttrsAtClass(nullptr, 0, child_, model, &m[1]), 0);
  EXPECT_EQ(_g3SetSpecificAttrsAtClass(nullptr, 0, make("g0DocRep"), model, &m[2]), 0);
  EXPECT_EQ(_g3SetSpecificAttrsAtClass(nullptr, 0, make("g0ModRep"), model, &m[3]), 0);
  EXPECT_EQ(_g3SetAttrsFromRelationAtClass(nullptr, 0, child_, nullptr, &m[4]), 0);
  EXPECT_EQ(_g3CreateRelToModAtClass(nullptr, 0, child_, model, &m[5]), 0);
  EXPECT_EQ(_g3CreateSpecificRelsAtClass(nullptr, 0, child_, &m[6]), 0);
  EXPECT_EQ(_g3CreateTopLevelRelAtClass(nullptr, 0, child_, &m[7]), 0);
  for (integer v : m) EXPECT_EQ(v, 0);
  string a = nullptr, b = nullptr;
  objEncode(before, &a);
  objEncode(child_, &b);
  EXPECT_STREQ(a, b);
  nlsStrFree(a);
  nlsStrFree(b);
}

// ---- part predicates ------------------------------------------------------------------

TEST_F(Items, OnlyTheExactPlusMarksAComponentInTheLegacyModel) {
  // The comparison is exact: "+" gives 1, but "+ " with a trailing space gives 0. The null row
  // leaves the attribute unset instead of storing an empty value. The answer starts at 7, which is
  // neither result, so an unwritten answer fails.
  struct Case {
    const char* mark;
    int want;
  } cases[] = {{"+", 1}, {"", 0}, {"-", 0}, {"+ ", 0}, {nullptr, 0}};
  for (const Case& c : cases) {
    ObjectPtr p = make("Part", {{"OBID", "P"}});
    if (c.mark) objSetAttribute(p, "g0IsCatiaComponent", c.mark);
    int answer = 7;
    integer mfail = -1;
    EXPECT_EQ(_x3IsComponentAtClass(nullptr, 0, p, &answer, &mfail), 0);
    EXPECT_EQ(answer, c.want) << (c.mark ? c.mark : "(unset)");
    EXPECT_EQ(mfail, 0);
  }
  ObjectPtr cmp = make("Cmponent", {{"OBID", "C"}});
  int answer = 7;
  integer mfail = -1;
  EXPECT_EQ(_x3IsComponentAtClass(nullptr, 0, cmp, &answer, &mfail), 0);
  EXPECT_EQ(answer, 0) << "the class counts only in the component data model";
}

// The configuration here replaces the one inherited from Items instead of adding to it, so DBGT
// has no effect in these tests.
class ComponentModel : public Items {
 protected:
  std::string extraConfig() const override { return "VYDDATAMODEL=CMPONENTDATAMODEL\n"; }
  std::string extraSchema() const override { return "class tstCmpSub Cmponent persistent\n"; }
};

// All three objects carry the "+" mark, and the Part still gives 0: in this data model the class
// decides and the mark is ignored, the reverse of the legacy rule above.
TEST_F(ComponentModel, TheComponentClassAndItsSubclassesAreComponents) {
  struct Case {
    const char* cls;
    int want;
  } cases[] = {{"Cmponent", 1}, {"tstCmpSub", 1}, {"Part", 0}};
  for (const Case& c : cases) {
    ObjectPtr p = make(c.cls, {{"OBID", "P"}, {"g0IsCatiaComponent", "+"}});
    int answer = 7;
    integer mfail = -1;
    EXPECT_EQ(_x3IsComponentAtClass(nullptr, 0, p, &answer, &mfail), 0);
    EXPECT_EQ(answer, c.want) << c.cls;
  }
}

// The replaced hook fails without adding a file, which must not be read as "no process files": the
// failure is passed on through mfail and no answer is given.
TEST_F(Items, TheViewsAreFalseAndAProcessElementHasProcessFiles) {
  ObjectPtr p = load(part("A-3"));
  ObjectPtr wb = workbench();
  int product = 7, resource = 7, process = 7;
  integer mfail = -1;
  EXPECT_EQ(_g3IsProductViewAtClass(nullptr, 0, p, wb, &product, &mfail), 0);
  EXPECT_EQ(_g3IsResourceViewAtClass(nullptr, 0, p, wb, &resource, &mfail), 0);
  EXPECT_EQ(_g3IsProcessElementAtClass(nullptr, 0, p, wb, &process, &mfail), 0);
  EXPECT_EQ(product + resource + process, 0);

  site()["Partg3GetAllProcessFiles"] = [](void** a) {
    *arg<integer*>(a, 4) = 1001;
    return 0;
  };
  // The first call has set this to 0, so it goes back to 7 to show whether the failing call writes
  // it.
  process = 7;
  EXPECT_EQ(_g3IsProcessElementAtClass(nullptr, 0, p, wb, &process, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(process, 7) << "the caller's value stays on a failure";
}

// The scope lists just "main". A part in "main" passes and one in "other" gets 1001, yet the same
// part passes when no context is given. A part that was never stored passes without a context too.
TEST_F(Items, TheExpansionGuardAsksTheContextGivenOrOneOfItsOwn) {
  ObjectPtr inScope = load(store("Part", {{"CurDbName", "main"}}));
  ObjectPtr elsewhere = load(store("Part", {{"CurDbName", "other"}}));
  ObjectPtr notStored = make("Part", {{"OBID", "nowhere"}});
  ObjectPtr scoped = make("PltCtx", {{"DbScoped", "+"}});
  objListAdd(scoped, "DbScope", "main");
  struct Case {
    ObjectPtr part, ctx;
    integer want;
  } cases[] = {{inScope, scoped, 0}, {elsewhere, scoped, 1001}, {elsewhere, nullptr, 0}, {notStored, nullptr, 0}};
  for (const Case& c : cases) {
    integer mfail = -1;
    EXPECT_EQ(_g3ValidateForExpandAtClass(nullptr, 0, c.part, c.ctx, &mfail), 0);
    EXPECT_EQ(mfail, c.want) << text(c.part, "CurDbName");
  }
  EXPECT_EQ(text(scoped, "DbScoped"), "+");  // the caller's context is left to the caller
}

TEST_F(Items, TheStructureRelationBehindAWorkbenchRelationIsFoundByItsIdentifier) {
  const std::string assembly = part("ASM");
  const std::string child = part("CH");
  // This first relation joins the same two parts as the wanted one, so a lookup by the ends would
  // find both. The harvoOBID, and with it Quantity 2, picks out the right one.
  use(assembly, child);
  const std::string wanted = use(assembly, child, {{"Quantity", "2"}});
  ObjectPtr itemRel = make("g2GnItDp", {{"OBID", "D"}, {"harvoOBID", wanted}});
  ObjectPtr item = nullptr, rel = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_g3GetRemRelevRelAtClass(nullptr, 0, load(assembly), itemRel, &item, &rel, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(text(keep(item), "OBID"), assembly);
  EXPECT_EQ(text(keep(rel), "OBID"), wanted);
  EXPECT_EQ(text(rel, "Quantity"), "2");

  // Without an identifier the call still succeeds and returns the assembly, but no relation.
  objSetAttribute(itemRel, "harvoOBID", nullptr);
  // The fixture now owns the earlier objects. Both pointers are cleared so that a stale relation
  // cannot be mistaken for a result of the second call.
  item = rel = nullptr;
  ASSERT_EQ(_g3GetRemRelevRelAtClass(nullptr, 0, load(assembly), itemRel, &item, &rel, &mfail), 0);
  EXPECT_EQ(text(keep(item), "OBID"), assembly);
  EXPECT_EQ(rel, nullptr);
}

}  // namespace
