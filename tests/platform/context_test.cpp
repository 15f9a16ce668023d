// The platform's revision order and its expansions in a context: the structure stored
// between a revision and its child's master comes back as revision-to-revision relations
// of the revisions the context selects; access rules, both ends of a relation, the second
// store of CreateRelation2, the bound on nested sends and the browser window close.
#include <functional>
#include <string>
#include <vector>

#include "platform/msg/pltmess.h"
#include "platform/src/internal.h"
#include "support/plthome.h"

namespace {

// A null object and an unset attribute both come out as an empty string, so an empty result does
// not tell the two apart.
std::string text(ObjectPtr o, const char* a) {
  string v = nullptr;
  if (o) objGetAttribute(o, a, &v);
  return v ? v : "";
}

std::vector<std::string> obids(SetOfObjects set) {
  std::vector<std::string> v;
  for (int i = 0; i < low_set_size(set); ++i) v.push_back(text(static_cast<ObjectPtr>(low_set_get(set, i)), "OBID"));
  return v;
}

class Context : public plttest::PltHomeTest {
 protected:
  // Keeps the base fixture from opening the home in its own SetUp, because the classes added below
  // have to be in the schema before openHome() runs.
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    plttest::PltHomeTest::SetUp();
    // tstRevSub and the tstDeep classes get Revision and Sequence by inheritance from tstRev,
    // while tstThing stands beside them directly under PdmItem, so a rule on tstRev must not reach
    // it. tstLink is expanded down by LinksTo and in reverse by LinkedFrom.
    addSchema(
        "class tstRev PdmItem persistent\n"
        "attr tstRev Revision string max 8\n"
        "attr tstRev Sequence string max 8\n"
        "class tstRevSub tstRev persistent\n"
        "class tstThing PdmItem persistent\n"
        "class tstLink Relation persistent\n"
        "attr tstLink Note string\n"
        "relation tstLink LinksTo LinkedFrom\n"
        // A chain longer than one query's classes: the rule of tstRev stands eleven up.
        "class tstDeep1 tstRevSub persistent\n"
        "class tstDeep2 tstDeep1 persistent\n"
        "class tstDeep3 tstDeep2 persistent\n"
        "class tstDeep4 tstDeep3 persistent\n"
        "class tstDeep5 tstDeep4 persistent\n"
        "class tstDeep6 tstDeep5 persistent\n"
        "class tstDeep7 tstDeep6 persistent\n"
        "class tstDeep8 tstDeep7 persistent\n"
        "class tstDeep9 tstDeep8 persistent\n");
    openHome();
  }
  // The sets made by setOf() hold pointers that load() also put in owned_. They are therefore
  // destroyed as bare containers and their objects disposed once, through owned_. The expansion
  // results own their objects and go with ulyObjDisposeAll. All of this comes before the base
  // class takes the home down.
  void TearDown() override {
    ulyObjDisposeAll(&objs_);
    ulyObjDisposeAll(&rels_);
    for (SetOfObjects& s : sets_) low_set_destroy(&s);
    for (ObjectPtr o : owned_) objDispose(o);
    plttest::PltHomeTest::TearDown();
  }

  // Gives back the OBID rather than the object: the object in memory is disposed here, so a test
  // that needs it again must go through load(), which reads what was really stored.
  std::string store(const char* cls, std::vector<std::pair<const char*, const char*>> attrs) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew(cls, &o), 0) << cls;
    for (auto& [a, v] : attrs) EXPECT_EQ(objSetAttribute(o, a, v), 0) << a;
    EXPECT_EQ(dbStoreObject(o), 0);
    // Copied into a std::string first, since the disposal on the next line ends the object the
    // text was read from.
    const std::string id = text(o, "OBID");
    objDispose(o);
    return id;
  }
  // The attribute list is taken by value so the two ends can be appended. It holds bare pointers
  // into left and right, which stay valid because store() finishes before this call returns.
  std::string relate(const char* cls, const std::string& left, const std::string& right,
                     std::vector<std::pair<const char*, const char*>> attrs = {}) {
    attrs.push_back({"Left", left.c_str()});
    attrs.push_back({"Right", right.c_str()});
    return store(cls, attrs);
  }
  // Stores a revision and ties it to its master with an ItmRvPsm relation, the revision at Left
  // and the master at Right. An expansion needs this link to get from the master named in a
  // structure relation to its revisions.
  std::string revision(const std::string& master, const char* rev, const char* seq, const char* db = "main") {
    const std::string id = store("tstRev", {{"Revision", rev}, {"Sequence", seq}, {"CurDbName", db}});
    relate("ItmRvPsm", id, master);
    return id;
  }
  // The fixture keeps the object until TearDown, so callers must not dispose what they get from
  // here.
  ObjectPtr load(const std::string& id) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(dbLoadObject(id.c_str(), &o), 0) << id;
    owned_.push_back(o);
    return o;
  }
  SetOfObjects setOf(std::vector<std::string> ids) {
    SetOfObjects s = low_set_create(4);
    for (auto& id : ids) low_set_add(s, load(id));
    sets_.push_back(s);
    return s;
  }
  // DbScoped is set even when the list is empty. context({}) is thus a scoped context with no
  // database in it and refuses an object in main, whereas a null context restricts nothing.
  ObjectPtr context(std::vector<const char*> scope) {
    ObjectPtr c = nullptr;
    objNew("PltCtx", &c);
    objSetAttribute(c, "DbScoped", "+");
    for (const char* db : scope) objListAdd(c, "DbScope", db);
    owned_.push_back(c);
    return c;
  }
  // Runs one expansion, down or in reverse, and leaves its result in objs_ and rels_. The previous
  // result is disposed first, so pointers taken from either set are dead after the next call.
  PLTstatus uses(const char* relClass, SetOfObjects set, const char* relationship, ObjectPtr ctx, bool down = true) {
    ulyObjDisposeAll(&objs_);
    ulyObjDisposeAll(&rels_);
    // Starts at -1 so that a call which returns 0 without writing mfail still counts as a failure
    // in the value returned below.
    integer mfail = -1;
    PLTstatus st = down ? _ExpSetForUses(relClass, 0, relClass, set, relationship, nullptr, ctx, 1, &objs_, &rels_, &mfail)
                        : _ExpSetForUsdBy(relClass, 0, relClass, set, relationship, nullptr, ctx, 1, &objs_, &rels_, &mfail);
    return st ? st : mfail;  // the stub hands a failing method's status on in mfail
  }
  ObjectPtr rel(int i) { return static_cast<ObjectPtr>(low_set_get(rels_, i)); }
  // Reads the OBID of an object held as an attribute value; an attribute with no object gives an
  // empty string.
  static std::string assoc(ObjectPtr rel, const char* attr) {
    ObjectPtr o = nullptr;
    objGetObject(rel, attr, &o);
    return text(o, "OBID");
  }

  // The result of the latest uses() call, with rels_ giving the relation for the object at the
  // same index in objs_. Both are null when nothing was found.
  SetOfObjects objs_ = nullptr, rels_ = nullptr;
  std::vector<ObjectPtr> owned_;
  std::vector<SetOfObjects> sets_;
};

// A shorter revision comes before a longer one whatever its letters, so "9" is below "10" and "B"
// below "AA"; bytes decide only between equal lengths. Unset counts as empty: null against "A"
// gives -1, and "" against null gives 0.
TEST_F(Context, RevisionsCompareByLengthThenByByteOrder) {
  struct Case {
    const char *a, *b;
    integer want;
  } cases[] = {{"A", "B", -1}, {"B", "A", 1},  {"9", "10", -1}, {"10", "9", 1},      {"B", "AA", -1},
               {"AA", "B", 1}, {"B", "B", 0},  {nullptr, "A", -1}, {nullptr, nullptr, 0}, {"", nullptr, 0}};
  for (const Case& c : cases) {
    // 7 is not a possible answer, so a result left unwritten fails the comparison.
    integer result = 7, mfail = -1;
    EXPECT_EQ(_CompareRevisions("PdmItem", 0, "PdmItem", c.a, c.b, &result, &mfail), 0);
    EXPECT_EQ(result, c.want) << (c.a ? c.a : "(unset)") << " vs " << (c.b ? c.b : "(unset)");
    EXPECT_EQ(mfail, 0);
    // The plain function has to give the same order as the message, so it runs through the same
    // table.
    EXPECT_EQ(pltCompareRevisions(c.a, c.b), c.want);
  }
}

TEST_F(Context, TheStructureGivesTheRevisionTheContextSelectsWithTheStoredPosition) {
  const std::string assembly = store("tstRev", {{"Revision", "A"}, {"CurDbName", "main"}});
  const std::string m1 = store("PartMstr", {{"PartNumber", "M1"}});
  const std::string m2 = store("PartMstr", {{"PartNumber", "M2"}});
  // Its sequence 3 is the highest stored in main for m1, yet it must lose: the revision is
  // compared first, 9 is below 10, and the sequence decides only between r10a and r10b.
  revision(m1, "9", "3");
  const std::string r10a = revision(m1, "10", "1");
  const std::string r10b = revision(m1, "10", "2");
  revision(m1, "11", "1", "other");  // the context does not see it
  // The sole revision of m2 is outside the scope, so that use drops out of the scoped expansion
  // and turns up in the unscoped one at the end.
  const std::string m2only = revision(m2, "A", "1", "other");
  const std::string s1 = relate("AssmStrc", assembly, m1, {{"TMatrix11", "2.0"}, {"TMatrix44", "1.0"}});
  relate("AssmStrc", assembly, m2);
  // A second use of the same master through another relation class. It must give an entry of its
  // own, which is why r10b is expected twice.
  const std::string s3 = relate("x2AsmPoQ", assembly, m1);

  ASSERT_EQ(uses("AsRevRev", setOf({assembly}), "PartsInAssembly", context({"main"})), 0);
  EXPECT_EQ(obids(objs_), (std::vector<std::string>{r10b, r10b}));  // m2 has nothing in scope
  ASSERT_EQ(low_set_size(rels_), 2);
  string cls = nullptr;
  objGetClass(rel(0), &cls);
  EXPECT_STREQ(cls, "AsRevRev");
  EXPECT_EQ(text(rel(0), "Left"), assembly);
  EXPECT_EQ(text(rel(0), "Right"), r10b);
  EXPECT_EQ(text(rel(0), "TMatrix11"), "2.0");
  // TMatrix12 was not set on the stored relation, and it comes back empty instead of filled with a
  // default.
  EXPECT_EQ(text(rel(0), "TMatrix12"), "");
  EXPECT_EQ(assoc(rel(0), "AssocRelationObj"), s1);
  EXPECT_EQ(assoc(rel(0), "g0AssocRelObj"), s1);
  EXPECT_EQ(assoc(rel(1), "AssocRelationObj"), s3);
  // Either name given up leaves the other; a copy's two are its own.
  ObjectPtr copy = nullptr;
  ASSERT_EQ(objCopy(rel(0), &copy), 0);
  ASSERT_EQ(objSetObject(rel(0), "AssocRelationObj", nullptr), 0);
  EXPECT_EQ(assoc(rel(0), "g0AssocRelObj"), s1);
  ObjectPtr own = nullptr;
  // objGetObject hands out the held object itself, not a copy. The change made through own
  // therefore shows when g0AssocRelObj is read again, while AssocRelationObj of the same copy
  // still gives s1.
  ASSERT_EQ(objGetObject(copy, "g0AssocRelObj", &own), 0);
  ASSERT_EQ(objSetAttribute(own, "OBID", "changed"), 0);
  EXPECT_EQ(assoc(copy, "AssocRelationObj"), s1);
  EXPECT_EQ(assoc(copy, "g0AssocRelObj"), "changed");
  objDispose(copy);
  // The relation is built by the expansion and still gets an OBID, a different one for each use
  // even though both uses join the same two revisions.
  EXPECT_FALSE(text(rel(0), "OBID").empty());
  EXPECT_NE(text(rel(0), "OBID"), text(rel(1), "OBID"));

  // Without a context every database counts: the highest revision wins.
  ASSERT_EQ(uses("AsRevRev", setOf({assembly}), "PartsInAssembly", nullptr), 0);
  EXPECT_EQ(obids(objs_).size(), 3u);
  // The hits follow the order in which the structure was stored, so the use of m2, stored second,
  // stands between the two uses of m1.
  EXPECT_EQ(obids(objs_)[1], m2only);
  (void)r10a;
}

// An expansion reads the store in one read transaction of its own: it ends with the
// expansion, so what is stored next is seen, and inside a frame the frame's own rows are.
TEST_F(Context, AnExpansionSeesWhatIsStoredBetweenTwoAndLeavesNoTransactionOpen) {
  const std::string assembly = store("tstRev", {{"Revision", "A"}, {"CurDbName", "main"}});
  const std::string m1 = store("PartMstr", {{"PartNumber", "M1"}});
  const std::string r1 = revision(m1, "1", "1");
  relate("AssmStrc", assembly, m1);
  ASSERT_EQ(uses("AsRevRev", setOf({assembly}), "PartsInAssembly", context({"main"})), 0);
  EXPECT_EQ(obids(objs_), (std::vector<std::string>{r1}));
  // SQLite reports autocommit as on when no transaction is open, so this fails if the expansion
  // leaves its read transaction behind.
  EXPECT_TRUE(sqlite3_get_autocommit(plt::home()->db)) << "no transaction left open";

  const std::string r2 = revision(m1, "2", "1");
  ASSERT_EQ(uses("AsRevRev", setOf({assembly}), "PartsInAssembly", context({"main"})), 0);
  EXPECT_EQ(obids(objs_), (std::vector<std::string>{r2})) << "the newer revision stored since";

  // Revision 3 exists only inside this frame. The expansion within it must find 3, and once the
  // frame is cleared the same expansion must fall back to 2.
  int frame = 0;
  ASSERT_EQ(dbBeginFrame(&frame), 0);
  const std::string r3 = revision(m1, "3", "1");
  ASSERT_EQ(uses("AsRevRev", setOf({assembly}), "PartsInAssembly", context({"main"})), 0);
  EXPECT_EQ(obids(objs_), (std::vector<std::string>{r3})) << "the frame's own revision";
  ASSERT_EQ(dbClearFrame(frame), 0);
  EXPECT_EQ(dbOpenFrames(), 0);
  ASSERT_EQ(uses("AsRevRev", setOf({assembly}), "PartsInAssembly", context({"main"})), 0);
  EXPECT_EQ(obids(objs_), (std::vector<std::string>{r2})) << "the frame undone";
  EXPECT_TRUE(sqlite3_get_autocommit(plt::home()->db));
}

TEST_F(Context, ARevisionOfTwoMastersComesAsAPartOfItsOwnForEachUse) {
  const std::string assembly = store("tstRev", {{"Revision", "A"}, {"CurDbName", "main"}});
  const std::string m1 = store("PartMstr", {{"PartNumber", "M1"}});
  const std::string m2 = store("PartMstr", {{"PartNumber", "M2"}});
  const std::string shared = revision(m1, "3", "1");
  // Ties the revision already linked to m1 to a second master, so both uses in the assembly
  // resolve to the same stored revision.
  relate("ItmRvPsm", shared, m2);
  relate("AssmStrc", assembly, m1);
  relate("AssmStrc", assembly, m2);

  ASSERT_EQ(uses("AsRevRev", setOf({assembly}), "PartsInAssembly", context({"main"})), 0);
  ASSERT_EQ(obids(objs_), (std::vector<std::string>{shared, shared}));
  ObjectPtr first = static_cast<ObjectPtr>(low_set_get(objs_, 0)), second = static_cast<ObjectPtr>(low_set_get(objs_, 1));
  ASSERT_NE(first, second);
  ASSERT_EQ(objSetAttribute(first, "Revision", "changed"), 0);
  EXPECT_EQ(text(second, "Revision"), "3");
  // Taken out of the set before disposal, so the cleanup of objs_ does not dispose it again. The
  // read that follows shows that second does not lean on the first object's memory.
  objDispose(static_cast<ObjectPtr>(low_set_remove(objs_, 0)));
  EXPECT_EQ(text(second, "Sequence"), "1");
}

TEST_F(Context, TheReverseGivesTheUsingRevisionsAndNoHitGivesNullSets) {
  const std::string a1 = store("tstRev", {{"Revision", "A"}});
  // An object of a subclass, to show that the reverse expansion finds users below tstRev as well.
  const std::string a2 = store("tstRevSub", {{"Revision", "B"}});
  const std::string m = store("PartMstr", {});
  const std::string child = revision(m, "1", "1");
  relate("AssmStrc", a1, m);
  relate("AssmStrc", a2, m);

  // Goes from the child revision to its master and from there to the assemblies that use the
  // master. The relations still run downwards, with the assembly at Left and the child at Right.
  ASSERT_EQ(uses("AsRevRev", setOf({child}), "AssembliesWherePartIsUsed", nullptr, false), 0);
  EXPECT_EQ(obids(objs_), (std::vector<std::string>{a1, a2}));
  ASSERT_EQ(low_set_size(rels_), 2);
  EXPECT_EQ(text(rel(1), "Left"), a2);
  EXPECT_EQ(text(rel(1), "Right"), child);

  // a1 is tied to no master, so nothing can use it. Finding nothing is a success with null sets,
  // whereas the unknown relationship name below is an error status.
  ASSERT_EQ(uses("AsRevRev", setOf({a1}), "AssembliesWherePartIsUsed", nullptr, false), 0);
  EXPECT_EQ(objs_, nullptr);
  EXPECT_EQ(rels_, nullptr);
  EXPECT_EQ(uses("AsRevRev", setOf({a1}), "NoSuchRelationship", nullptr), PLT_ERR_NOTFOUND);
}

TEST_F(Context, OtherRelationClassesGiveTheirStoredRelationsWithMastersResolved) {
  const std::string from = store("tstThing", {});
  const std::string thing = store("tstThing", {});
  const std::string m = store("PartMstr", {});
  // Revision 2 with sequence 1 must win over revision 1 with sequence 5, stored next, because the
  // sequence counts only when revisions are equal.
  const std::string r = revision(m, "2", "1");
  revision(m, "1", "5");
  const std::string l1 = relate("tstLink", from, thing, {{"Note", "first"}});
  const std::string l2 = relate("tstLink", from, m);

  // The second link points at the master, but the object returned is its revision r. Unlike the
  // AsRevRev relations, these keep the OBIDs of the stored ones, l1 and l2.
  ASSERT_EQ(uses("tstLink", setOf({from}), "LinksTo", nullptr), 0);
  EXPECT_EQ(obids(objs_), (std::vector<std::string>{thing, r}));
  EXPECT_EQ(obids(rels_), (std::vector<std::string>{l1, l2}));
  EXPECT_EQ(text(rel(0), "Note"), "first");
  EXPECT_EQ(assoc(rel(0), "AssocRelationObj"), l1);

  ASSERT_EQ(uses("tstLink", setOf({thing}), "LinkedFrom", nullptr, false), 0);
  EXPECT_EQ(obids(objs_), (std::vector<std::string>{from}));
}

TEST_F(Context, AnObjectOutsideTheContextIsRefusedForExpansion) {
  ObjectPtr inside = load(store("tstThing", {{"CurDbName", "main"}}));
  ObjectPtr outside = load(store("tstThing", {{"CurDbName", "other"}}));
  struct Case {
    ObjectPtr obj, ctx;
    integer want;
  } cases[] = {{inside, context({"main"}), 0},
               {outside, context({"main"}), 1001},
               {outside, context({"main", "other"}), 0},
               {inside, context({}), 1001},
               {outside, nullptr, 0}};
  // The refusal arrives in mfail as 1001 while the call itself returns 0, so both have to be
  // checked.
  for (const Case& c : cases) {
    integer mfail = -1;
    EXPECT_EQ(_ValidateForExpandCtxtAtClass(nullptr, 0, c.obj, c.ctx, &mfail), 0);
    EXPECT_EQ(mfail, c.want) << text(c.obj, "CurDbName");
  }
}

// What a test runs inside one outermost message, as a server's message runs its walk.
std::function<void()> g_inMessage;
// The body comes from the global because the method receives nothing but the message's arguments.
PLTstatus inMessage(void**) {
  g_inMessage();
  return 0;
}
// The key is the class name followed by the message name, so tstInMessage has to be sent to a
// tstThing for this row to match.
const plttest::TestRow kInMessage[] = {{"tstThingtstInMessage", inMessage}};
PLTstatus inMessageLookup(char* k, methodPtr_t* e) { return plttest::lookupIn(kInMessage, k, e); }

PLTstatus sendInMessage(ObjectPtr obj, std::function<void()> body) {
  g_inMessage = std::move(body);
  // The array holds the address of each argument, not its value, so a method reads the object
  // through one more dereference.
  void* args[] = {&obj};
  int types[] = {0x10B};
  PLTstatus mstat = 0;
  const PLTstatus st = msgSend("tstInMessage", nullptr, nullptr, nullptr, 0, obj, 0, 0, 0, args, types, 1, &mstat);
  return st ? st : mstat;
}

// Switches the session to the user and then asks for access: 0 means allowed, 1001 refused. The
// session stays with that user after the call.
integer accessFailure(const char* user, ObjectPtr obj, const char* message) {
  EXPECT_EQ(smSetSession(user, nullptr, user), 0);
  integer mfail = -1;
  EXPECT_EQ(_ValidateMsgAccessAtClass(nullptr, 0, obj, message, &mfail), 0);
  return mfail;
}

// Each message on its own, and all of them within one outermost message, where the refusals
// read for one user and message must not answer for another.
TEST_F(Context, AStoredRuleRefusesTheUserTheMessageOnTheClassAndBelow) {
  // bob is refused g3UpdateTrafo from tstRev downwards, and the star refuses every user g3Other on
  // tstThing. So alice gets 1001 for g3Other on thing, while bob gets 0 for it on sub, whose class
  // is not below tstThing.
  ASSERT_EQ(pltAddAccessRule("bob", "tstRev", "g3UpdateTrafo"), 0);
  ASSERT_EQ(pltAddAccessRule("*", "tstThing", "g3Other"), 0);
  ObjectPtr sub = load(store("tstRevSub", {}));
  ObjectPtr thing = load(store("tstThing", {}));
  ObjectPtr deep = load(store("tstDeep9", {}));
  // The first case comes again at the end, after other users, classes and messages have been
  // checked, so an answer kept under too coarse a key would show.
  struct Case {
    const char* user;
    ObjectPtr obj;
    const char* message;
    integer want;
  } cases[] = {{"bob", sub, "g3UpdateTrafo", 1001}, {"alice", sub, "g3UpdateTrafo", 0},
               {"bob", deep, "g3UpdateTrafo", 1001}, {"alice", deep, "g3UpdateTrafo", 0},
               {"bob", sub, "g3Other", 0},          {"bob", thing, "g3UpdateTrafo", 0},
               {"alice", thing, "g3Other", 1001},    {"bob", sub, "g3UpdateTrafo", 1001}};
  for (const Case& c : cases) EXPECT_EQ(accessFailure(c.user, c.obj, c.message), c.want) << c.user << " " << c.message;
  registerLookup(inMessageLookup);
  EXPECT_EQ(sendInMessage(thing, [&] {
              for (const Case& c : cases)
                EXPECT_EQ(accessFailure(c.user, c.obj, c.message), c.want) << "in one message: " << c.user << " " << c.message;
            }),
            0);
}

// A rule stored while a message runs refuses the very next check of that message, whether
// this process stored it or another process of the home did: a cached answer is never
// stale.
TEST_F(Context, ARuleStoredDuringAMessageRefusesItsNextCheck) {
  ObjectPtr sub = load(store("tstRevSub", {}));
  ObjectPtr thing = load(store("tstThing", {}));
  registerLookup(inMessageLookup);
  EXPECT_EQ(sendInMessage(thing, [&] {
              // This check is needed although it passes: it makes the message read bob's answer
              // before the rule exists, so the same check two lines on would expose a kept answer.
              EXPECT_EQ(accessFailure("bob", sub, "Edit"), 0);
              EXPECT_EQ(pltAddAccessRule("bob", "tstRev", "Edit"), 0);
              EXPECT_EQ(accessFailure("bob", sub, "Edit"), 1001);
              EXPECT_EQ(accessFailure("bob", thing, "Edit"), 0);
              EXPECT_EQ(accessFailure("alice", thing, "Edit"), 0);
              std::string err;
              // The rule is on PdmItem, above both classes, and for every user. It turns the 0
              // that alice and bob just got for thing into 1001 within the same message.
              EXPECT_EQ(loadDataSet("rule * PdmItem Edit\n", &err), 0) << err;  // the plt tool: another process
              EXPECT_EQ(accessFailure("alice", thing, "Edit"), 1001);
              EXPECT_EQ(accessFailure("bob", thing, "Edit"), 1001);
            }),
            0);
}

TEST_F(Context, BothEndsOfARelationComeAsCopiesAndAnUnstoredEndIsNull) {
  const std::string l = store("tstThing", {});
  const std::string r = store("tstThing", {});
  ObjectPtr stored = load(relate("tstLink", l, r));
  ObjectPtr left = nullptr, right = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_GetBothItemObjOfRelAtClass(nullptr, 0, stored, &left, &right, &mfail), 0);
  EXPECT_EQ(text(left, "OBID"), l);
  EXPECT_EQ(text(right, "OBID"), r);
  // Both ends belong to the caller, which is why they are disposed here and fetched anew by the
  // next call.
  objDispose(left);
  objDispose(right);
  // Changes the relation in memory only; the stored one keeps its end. With no object stored under
  // "gone", the call still succeeds and sets right to null, replacing the pointer disposed above.
  objSetAttribute(stored, "Right", "gone");
  ASSERT_EQ(_GetBothItemObjOfRelAtClass(nullptr, 0, stored, &left, &right, &mfail), 0);
  EXPECT_EQ(text(left, "OBID"), l);
  EXPECT_EQ(right, nullptr);
  objDispose(left);
}

// A post-create step that sets an attribute and leaves the storing to the platform.
PLTstatus notingPost(void** a) {
  // a[0] is the address of the relation's pointer and a[4] the address of the pointer to mfail,
  // hence the different number of dereferences.
  objSetAttribute(*static_cast<ObjectPtr*>(a[0]), "Note", "from the post step");
  **static_cast<integer**>(a[4]) = 0;
  return 0;
}
const plttest::TestRow kPost[] = {{"tstLinkDoCreateRelPost", notingPost}};
PLTstatus postLookup(char* k, methodPtr_t* e) { return plttest::lookupIn(kPost, k, e); }

TEST_F(Context, WhatThePostCreateStepSetsIsStoredWithTheRelation) {
  registerLookup(postLookup);
  ObjectPtr l = load(store("tstThing", {}));
  ObjectPtr r = load(store("tstThing", {}));
  ObjectPtr created = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_CreateRelation2("tstLink", 0, "tstLink", nullptr, l, r, &created, &mfail), 0);
  ASSERT_EQ(mfail, 0);
  // Reads the relation back from the store by its OBID; checking created itself would pass even if
  // the note had been set in memory alone.
  EXPECT_EQ(text(load(text(created, "OBID")), "Note"), "from the post step");
  objDispose(created);
}

// Counts the runs of recurse. It is global, so the test sets it to 0 before sending.
int depth = 0;
// A message that sends itself again without end.
PLTstatus recurse(void** a) {
  ++depth;
  // The pointer to the outermost mfail is handed down through every level, while each level has an
  // mstat of its own.
  integer* mfail = *static_cast<integer**>(a[1]);
  void* args[] = {a[0], &mfail};
  int types[] = {0x10B, 0x483};
  PLTstatus mstat = 0;
  PLTstatus st = msgSend("tstRecurse", nullptr, nullptr, nullptr, 0, *static_cast<ObjectPtr*>(a[0]), 0, 0, 0, args,
                         types, 2, &mstat);
  // Passes the failure of the innermost send back up level by level, so it reaches the test as the
  // result of the first send.
  return st ? st : mstat;
}
const plttest::TestRow kRecurse[] = {{"tstThingtstRecurse", recurse}};
PLTstatus recurseLookup(char* k, methodPtr_t* e) { return plttest::lookupIn(kRecurse, k, e); }

TEST_F(Context, ADeepRecursionOfNestedSendsFailsWithAStatus) {
  registerLookup(recurseLookup);
  ObjectPtr obj = load(store("tstThing", {}));
  integer mfail = 0;
  integer* mp = &mfail;
  void* args[] = {&obj, &mp};
  int types[] = {0x10B, 0x483};
  PLTstatus mstat = 0;
  depth = 0;
  PLTstatus st = msgSend("tstRecurse", nullptr, nullptr, nullptr, 0, obj, 0, 0, 0, args, types, 2, &mstat);
  EXPECT_NE(st ? st : mstat, 0);
  // The outermost send counts as the first run, so the method runs 1000 times and the send made by
  // the last run fails before reaching the method.
  EXPECT_EQ(depth, 1000);
  // The next message runs as usual.
  depth = 0;
  integer result = 0;
  EXPECT_EQ(_CompareRevisions("PdmItem", 0, "PdmItem", "A", "B", &result, &mfail), 0);
  EXPECT_EQ(result, -1);
}

TEST_F(Context, ClosingTheBrowserWindowLeavesNoCurrentWindow) {
  string id = nullptr;
  ASSERT_EQ(uiOpenBrowserWindow(nullptr, &id), 0);
  // The id is copied because the string is freed on the next line, yet it is needed after the
  // window has been closed.
  const std::string window = id;
  nlsStrFree(id);
  ASSERT_EQ(uiCloseBrowserWindow(), 0);
  // Starts at 1, so the expected 0 has to be written by the call. Asking about a closed window is
  // not an error.
  int exists = 1;
  EXPECT_EQ(uiDoesWindowExist(window.c_str(), &exists), 0);
  EXPECT_EQ(exists, 0);
  string current = nullptr;
  EXPECT_EQ(smGetSessionCurWindowId(&current), 0);
  EXPECT_EQ(current, nullptr);
  // With no current window left, a second close reports not found instead of passing as a success.
  EXPECT_EQ(uiCloseBrowserWindow(), PLT_ERR_NOTFOUND);
}

}  // namespace
