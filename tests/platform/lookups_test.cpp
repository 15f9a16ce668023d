// The platform's lookups and dialogs as methods use them: LIKE and OR in the select
// builder, the query messages with a select or a query dialog, an object by its handle,
// the newest revision and the last successor, a dialog set up from a class constant and
// the user's queued answer to it, what the schema says of a class's attributes, and the
// forms of the displayed name.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/msg/pltmess.h"
#include "support/plthome.h"

namespace {

// Stores small objects in a test home, runs the platform's lookups over them and compares the
// results as plain texts. The fixture adds its classes to the schema before it opens the home.
// store() then writes an object and hands back only its OBID, load() reads it in again, and keep()
// leaves what a lookup returned for TearDown to release. Many lookups report in two places, the
// return value and mfail, so the tests preset mfail to -1 and check both: a condition such as "not
// found" can arrive in mfail while the call itself returns 0.
std::string text(ObjectPtr o, const char* a) {
  string v = nullptr;
  if (o) objGetAttribute(o, a, &v);
  return v ? v : "<none>";
}

// Reads the members in set order, so comparing the result with a list checks which objects were
// found and also their order. The set stays with the caller.
std::vector<std::string> values(SetOfObjects set, const char* attr) {
  std::vector<std::string> v;
  for (int i = 0; i < low_set_size(set); ++i) v.push_back(text(static_cast<ObjectPtr>(low_set_get(set, i)), attr));
  return v;
}

class Lookups : public plttest::PltHomeTest {
 protected:
  // Leaves the opening to SetUp below, which has to add its classes first.
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    plttest::PltHomeTest::SetUp();
    // The classes differ just where the tests need it. tstItemSub inherits everything from
    // tstItem, so a query for tstItem can reach it. tstOther has a Name but no TDisplayedName.
    // tstDlg shares only Name with tstItem, and its CodeList stands for tstItem's Code in queries.
    // The constant QueryDialogC is what leads _SetUpDialog from tstItem to tstDlg.
    addSchema(
        "class tstItem PdmItem persistent\n"
        "attr tstItem Name string max 40\n"
        "attr tstItem Code string max 40\n"
        "attr tstItem PartNumber string max 40\n"
        "attr tstItem Revision string max 8\n"
        "attr tstItem Parts objects\n"
        "attr tstItem TDisplayedName string max 256\n"
        "class tstItemSub tstItem persistent\n"
        "class tstOther PdmItem persistent\n"
        "attr tstOther Name string max 40\n"
        "class tstDlg PltRoot dynamic\n"
        "attr tstDlg Name string max 40\n"
        "attr tstDlg Quantity string max 8 default 1\n"
        "attr tstDlg NoSuchOnItem string max 8\n"
        "attr tstDlg CodeList list\n"
        "attr tstDlg Choices nvs\n"
        "attr tstDlg Extra nvs\n"
        "const tstItem QueryDialogC tstDlg\n");
    openHome();
  }
  // Releases the kept results before the base fixture takes the home down. A set goes together
  // with its members, so an object inside a kept set must not be kept by itself as well.
  void TearDown() override {
    for (SetOfObjects& s : sets_) ulyObjDisposeAll(&s);
    for (ObjectPtr o : owned_) objDispose(o);
    plttest::PltHomeTest::TearDown();
  }
  // Creates, fills and stores one object, then releases it and returns its OBID. The checks are
  // EXPECT because ASSERT can only be used in functions that return void; after a failure the rest
  // still runs.
  std::string store(const char* cls, std::vector<std::pair<const char*, const char*>> attrs) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew(cls, &o), 0) << cls;
    for (auto& [a, v] : attrs) EXPECT_EQ(objSetAttribute(o, a, v), 0) << a;
    EXPECT_EQ(dbStoreObject(o), 0);
    // Read after storing and copied into a std::string, because the attribute's text belongs to
    // the object released on the next line.
    const std::string id = text(o, "OBID");
    objDispose(o);
    return id;
  }
  ObjectPtr load(const std::string& id) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(dbLoadObject(id.c_str(), &o), 0);
    return keep(o);
  }
  // Returns its argument unchanged, so it can be wrapped round a value in the middle of an
  // expression. Call it once for each object, since every entry is disposed of in TearDown.
  ObjectPtr keep(ObjectPtr o) {
    owned_.push_back(o);
    return o;
  }
  SetOfObjects keep(SetOfObjects s) {
    sets_.push_back(s);
    return s;
  }
  std::vector<ObjectPtr> owned_;
  std::vector<SetOfObjects> sets_;
};

TEST_F(Lookups, OnlyTheStarIsAWildcardOfLikeAndItIsCaseSensitive) {
  // The hits below are listed in this order of storing. "a*b" finds five of the six names: the
  // star also stands for no characters, as in "ab", while "AxB" fails on the case of its letters.
  for (const char* name : {"a%b", "axb", "a_b", "AxB", "a*b", "ab"}) store("tstItem", {{"Name", name}});
  struct Case {
    const char* pattern;
    std::vector<std::string> hits;
  } cases[] = {
      {"a%b", {"a%b"}},
      {"a_b", {"a_b"}},
      {"a*b", {"a%b", "axb", "a_b", "a*b", "ab"}},
      {"A*", {"AxB"}},
      {"*B", {"AxB"}},
      {"ab", {"ab"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    SqlPtr select = nullptr;
    ASSERT_EQ(oiSqlCreateSelect(&select), 0);
    ASSERT_EQ(oiSqlWhereLikeEQ(&select, "Name", c.pattern), 0);
    SetOfObjects found = nullptr;
    integer mfail = -1;
    ASSERT_EQ(_QueryWhere("tstItem", 0, "tstItem", select, &found, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(values(keep(found), "Name"), c.hits);
    oiSqlDispose(&select);
  }
}

TEST_F(Lookups, AndBindsCloserThanOrAndParenthesesGroup) {
  // n1 has code x, n2 and n3 have y. In the query with parentheses, (n1 OR n2) AND y leaves n2
  // alone; without them n1 would satisfy the OR by itself and be found too. n3 has the right code
  // but neither name, so it must stay out.
  store("tstItem", {{"Name", "n1"}, {"Code", "x"}});
  store("tstItem", {{"Name", "n2"}, {"Code", "y"}});
  store("tstItem", {{"Name", "n3"}, {"Code", "y"}});
  // Builds a select from a list of words and returns the names found. The first text of a word
  // chooses the call; only "=" reads two more, the attribute and the value.
  auto query = [&](std::vector<std::vector<const char*>> words) {
    SqlPtr select = nullptr;
    oiSqlCreateSelect(&select);
    for (const auto& w : words) {
      const std::string k = w[0];
      if (k == "=") oiSqlWhereEQ(&select, w[1], w[2]);
      if (k == "AND") oiSqlWhereAND(&select);
      if (k == "OR") oiSqlWhereOR(&select);
      if (k == "(") oiSqlWhereBegParen(&select);
      if (k == ")") oiSqlWhereEndParen(&select);
    }
    SetOfObjects found = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_QueryWhere3("tstItem", 0, "tstItem", select, 7, 9, &found, &mfail), 0);
    oiSqlDispose(&select);
    return values(keep(found), "Name");
  };
  // n1 OR (n2 AND x): only n1
  EXPECT_EQ(query({{"=", "Name", "n1"}, {"OR"}, {"=", "Name", "n2"}, {"AND"}, {"=", "Code", "x"}}),
            std::vector<std::string>{"n1"});
  // (n1 OR n2) AND y: only n2
  EXPECT_EQ(query({{"("}, {"=", "Name", "n1"}, {"OR"}, {"=", "Name", "n2"}, {")"}, {"AND"}, {"=", "Code", "y"}}),
            std::vector<std::string>{"n2"});
  // The query reports the misplaced OR through mfail and still returns 0, so a caller that looks
  // only at the return value would miss it.
  SqlPtr bad = nullptr;
  oiSqlCreateSelect(&bad);
  oiSqlWhereOR(&bad);
  SetOfObjects found = nullptr;
  integer mfail = -1;
  EXPECT_EQ(_QueryWhere("tstItem", 0, "tstItem", bad, &found, &mfail), 0);
  EXPECT_EQ(mfail, PLT_ERR_ARG) << "OR before any condition";
  oiSqlDispose(&bad);
}

// IN: any of the values, each bound (a value that reads as SQL or as a word of the
// select is only a value), combined like any other condition; no values match nothing.
TEST_F(Lookups, InMatchesAnyOfItsValuesAndEveryValueIsBound) {
  store("tstItem", {{"PartNumber", "P1"}, {"Code", "x"}});
  const std::string p2 = store("tstItem", {{"PartNumber", "P2"}, {"Code", "y"}});
  store("tstItemSub", {{"PartNumber", "P3"}, {"Code", "x"}});
  store("tstItem", {{"PartNumber", "x' OR '1'='1"}, {"Code", "z"}});
  store("tstItem", {{"PartNumber", "AND"}, {"Code", "z"}});
  // Returns the part numbers found by an IN over the given values, on request narrowed by AND Code
  // = x. The attribute can be changed so that the same query runs over OBID.
  auto query = [&](std::vector<const char*> in, bool andCodeX = false, const char* attr = "PartNumber") {
    SetOfStrings vals = low_set_create_str(4);
    for (const char* v : in) low_set_add_str(vals, v);
    SqlPtr select = nullptr;
    oiSqlCreateSelect(&select);
    EXPECT_EQ(oiSqlWhereIN(&select, attr, vals), 0);
    if (andCodeX) oiSqlWhereAND(&select), oiSqlWhereEQ(&select, "Code", "x");
    // The values are destroyed before the query runs, so the select has to hold its own copy of
    // them.
    low_set_destroy(&vals);
    SetOfObjects found = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_QueryWhere3("tstItem", 0, "tstItem", select, 0, 1, &found, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    oiSqlDispose(&select);
    return values(keep(found), "PartNumber");
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(query({"P3", "P1", "P9"}), (V{"P1", "P3"}));  // creation order, subclasses too
  // P2 is among the values but has code y, so the added condition drops it.
  EXPECT_EQ(query({"P1", "P2", "P3"}, true), (V{"P1", "P3"}));
  EXPECT_EQ(query({"x' OR '1'='1"}), V{"x' OR '1'='1"});
  // Both values are also words of the select. No object is numbered "(", so only the one numbered
  // "AND" is found.
  EXPECT_EQ(query({"AND", "("}), V{"AND"});
  // An empty list must not be treated as a missing condition, which would give every object.
  EXPECT_EQ(query({}), V{});
  EXPECT_EQ(query({p2.c_str()}, false, "OBID"), V{"P2"});
  // An attribute the class lacks is refused when the query runs.
  SetOfStrings none = nullptr;
  SqlPtr select = nullptr;
  oiSqlCreateSelect(&select);
  // Accepted at this point, even with a null set of values: the select does not know yet which
  // class it will be run on.
  EXPECT_EQ(oiSqlWhereIN(&select, "NoSuchAttr", none), 0);
  SetOfObjects found = nullptr;
  integer mfail = -1;
  EXPECT_EQ(_QueryWhere("tstItem", 0, "tstItem", select, &found, &mfail), 0);
  EXPECT_EQ(mfail, PLT_ERR_NOTFOUND);
  oiSqlDispose(&select);
  // Depends on oiSqlDispose having left select null.
  EXPECT_EQ(oiSqlWhereIN(&select, "PartNumber", none), PLT_ERR_ARG);  // no select
}

TEST_F(Lookups, QueryWithoutDialogGivesEveryObjectAndTheDialogsCriteriaSelect) {
  store("tstItem", {{"Name", "bolt"}, {"Code", "A1"}});
  store("tstItemSub", {{"Name", "bolt-long"}, {"Code", "B2"}});
  store("tstItem", {{"Name", "nut"}, {"Code", "C3"}});
  // Has a name that the criteria below would match, but its class is not derived from tstItem, so
  // it must not turn up in any result.
  store("tstOther", {{"Name", "bolt"}});
  SetOfObjects found = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_Query2("tstItem", 0, "tstItem", nullptr, &found, &mfail), 0);
  EXPECT_EQ(values(keep(found), "Name"), (std::vector<std::string>{"bolt", "bolt-long", "nut"}));

  // A null name leaves the dialog's Name unset, and an unset attribute adds no condition. Name and
  // the list are joined by AND, the entries of the list by OR: "bolt*" with B2 leaves only
  // bolt-long, while A1 or C* gives bolt and nut. The entries take the star as well.
  struct Case {
    const char* label;
    const char* name;
    std::vector<const char*> codes;
    std::vector<std::string> hits;
  } cases[] = {
      {"wildcard", "bolt*", {}, {"bolt", "bolt-long"}},
      {"exact", "bolt", {}, {"bolt"}},
      {"list: any entry", nullptr, {"A1", "C*"}, {"bolt", "nut"}},
      {"both", "bolt*", {"B2"}, {"bolt-long"}},
      {"empty list entries ask nothing", nullptr, {""}, {"bolt", "bolt-long", "nut"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ObjectPtr dialog = nullptr;
    ASSERT_EQ(objNew("tstDlg", &dialog), 0);
    keep(dialog);
    if (c.name) objSetAttribute(dialog, "Name", c.name);
    // Attributes of the dialog without a counterpart in the queried class are passed over without
    // an error. The same goes for Quantity, which holds its default of 1 in every dialog here.
    objSetAttribute(dialog, "NoSuchOnItem", "ignored: the queried class has no such attribute");
    for (const char* code : c.codes) objListAdd(dialog, "CodeList", code);
    // The previous set already belongs to sets_. Clearing the pointer prevents it from being kept,
    // and so released, a second time if the query wrote nothing.
    found = nullptr;
    ASSERT_EQ(_Query2("tstItem", 0, "tstItem", dialog, &found, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(values(keep(found), "Name"), c.hits);
  }
}

TEST_F(Lookups, AHandleFindsItsStoredObjectOnlyWithinTheClass) {
  // Stored as the subclass and looked up through tstItem, so the first case also shows that a
  // handle is found through a base class.
  const std::string item = store("tstItemSub", {{"Name", "x"}});
  struct Case {
    const char* cls;
    const char* handle;
    bool found;
  } cases[] = {{"tstItem", item.c_str(), true}, {"tstOther", item.c_str(), false}, {"tstItem", "NOSUCH", false},
               {"tstItem", "", false},          {"tstItem", nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + " " + (c.handle ? c.handle : "null"));
    // A pointer that is not null, so the cases without a hit pass only if the lookup itself writes
    // null.
    ObjectPtr obj = reinterpret_cast<ObjectPtr>(1);
    integer mfail = -1;
    ASSERT_EQ(_FindObjFromHandle(c.cls, 0, c.cls, c.handle, &obj, &mfail), 0);
    // Finding nothing is no failure: mfail is 0 for an unknown, empty or null handle too.
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(obj != nullptr, c.found);
    if (obj) {
      EXPECT_EQ(text(keep(obj), "OBID"), item);
    }
  }
}

TEST_F(Lookups, TheLatestRevisionIsTheHighestOfTheSameClassAndNumber) {
  // As plain text "B" sorts after "AA", so this data tells the two orders apart: by length first,
  // AA is the higher. The two ZZZ objects would win if the subclass or the other part number were
  // let in; unlike a query, this lookup leaves subclasses out.
  const std::string b = store("tstItem", {{"PartNumber", "P"}, {"Revision", "B"}, {"Name", "b"}});
  store("tstItem", {{"PartNumber", "P"}, {"Revision", "AA"}, {"Name", "aa"}});
  store("tstItem", {{"PartNumber", "P"}, {"Revision", "AA"}, {"Name", "aa-later"}});
  store("tstItemSub", {{"PartNumber", "P"}, {"Revision", "ZZZ"}, {"Name", "other class"}});
  store("tstItem", {{"PartNumber", "Q"}, {"Revision", "ZZZ"}, {"Name", "other number"}});
  ObjectPtr latest = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_GetLatestRevisionAtClass(nullptr, 0, load(b), &latest, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(text(keep(latest), "Name"), "aa") << "the longer revision is the higher; of equal ones the first";

  // Never stored, so the database has no object with its number.
  ObjectPtr loose = nullptr;
  ASSERT_EQ(objNew("tstItem", &loose), 0);
  objSetAttribute(keep(loose), "PartNumber", "NONE");
  ASSERT_EQ(_GetLatestRevisionAtClass(nullptr, 0, loose, &latest, &mfail), 0);
  EXPECT_EQ(text(keep(latest), "PartNumber"), "NONE") << "nothing stored: the object itself";
  // The result is an object of its own, so it and loose are both kept and each is released once.
  EXPECT_NE(latest, loose);
}

TEST_F(Lookups, TheLastSequenceFollowsTheSuccessorsToTheEnd) {
  const std::string a = store("tstItem", {{"Name", "a"}});
  const std::string b = store("tstItem", {{"Name", "b"}});
  const std::string c = store("tstItem", {{"Name", "c"}});
  const std::string d = store("tstItem", {{"Name", "d"}});
  // Each Successr object leads from the OBID in Left to the OBID in Right, here a to b to c. No
  // line starts at c, so c is its own last. For d the walk has to notice that it returns to where
  // it was, or it would not end.
  store("Successr", {{"Left", a.c_str()}, {"Right", b.c_str()}});
  store("Successr", {{"Left", b.c_str()}, {"Right", c.c_str()}});
  store("Successr", {{"Left", d.c_str()}, {"Right", d.c_str()}});  // a line that comes back on itself
  struct Case {
    std::string from;
    const char* last;
  } cases[] = {{a, "c"}, {b, "c"}, {c, "c"}, {d, "d"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.from);
    ObjectPtr last = nullptr;
    integer mfail = -1;
    ASSERT_EQ(_GetLastCkiCkoSequenceAtClass(nullptr, 0, load(k.from), &last, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(text(keep(last), "Name"), k.last);
  }
}

TEST_F(Lookups, ASetUpDialogHasTheSchemasDefaultsAndTheObjectsSharedValues) {
  ObjectPtr item = nullptr;
  ASSERT_EQ(objNew("tstItem", &item), 0);
  keep(item);
  objSetAttribute(item, "Name", "bolt");
  // Has no place on tstDlg and must be left out without making the setup fail.
  objSetAttribute(item, "Code", "not on the dialog");
  // Without an object the dialog's Name stays unset; with one it takes the object's value.
  // Quantity comes from the schema's default both times.
  struct Case {
    ObjectPtr obj;
    const char* name;
  } cases[] = {{nullptr, "<none>"}, {item, "bolt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ObjectPtr dialog = nullptr;
    SetOfObjects w1 = nullptr, w2 = nullptr;
    integer mfail = -1;
    ASSERT_EQ(_SetUpDialog("tstItem", 0, "tstItem", "QueryDialogC", c.obj, &w1, &w2, &dialog, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    ASSERT_NE(keep(dialog), nullptr);
    string cls = nullptr;
    objGetClass(dialog, &cls);
    EXPECT_STREQ(cls, "tstDlg");
    EXPECT_EQ(text(dialog, "Quantity"), "1");
    EXPECT_EQ(text(dialog, "Name"), c.name);
  }
  ObjectPtr dialog = nullptr;
  SetOfObjects w1 = nullptr, w2 = nullptr;
  integer mfail = -1;
  // An unknown constant shows up in mfail and as a null dialog, not in the return value.
  EXPECT_EQ(_SetUpDialog("tstItem", 0, "tstItem", "NoSuchDialogC", nullptr, &w1, &w2, &dialog, &mfail), 0);
  EXPECT_EQ(mfail, PLT_ERR_NOTFOUND);
  EXPECT_EQ(dialog, nullptr);
}

TEST_F(Lookups, AnAnswerSetsANameValueEntryNamedUpToItsLastEquals) {
  ObjectPtr dialog = nullptr;
  ASSERT_EQ(objNew("tstDlg", &dialog), 0);
  keep(dialog);
  // Both entries start as "-", so the loop below can see that the answer changed the one it names
  // and left "d" alone.
  objNameValueSet(dialog, "Choices", "a=b, c", "-");
  objNameValueSet(dialog, "Choices", "d", "-");
  // In the line "Choices=a=b, c=+" the first equals sign ends the attribute's name and the last
  // one ends the entry's name. That leaves the entry "a=b, c" with the value "+".
  ASSERT_EQ(uiQueueAnswer("tstDlg", "OKButton\nChoices=a=b, c=+"), 0);
  string button = nullptr;
  ASSERT_EQ(uiShowUserDialog(dialog, &button), 0);
  nlsStrFree(button);
  for (auto [entry, want] : {std::pair<const char*, const char*>{"a=b, c", "+"}, {"d", "-"}}) {
    string v = nullptr;
    ASSERT_EQ(objNameValueGet(dialog, "Choices", entry, &v), 0);
    EXPECT_STREQ(v, want) << entry;
  }
  // After the attribute's name there is no further equals sign, so the line gives no entry and
  // value, and showing the dialog fails.
  ASSERT_EQ(uiQueueAnswer("tstDlg", "OKButton\nChoices=no-pair"), 0);
  EXPECT_EQ(uiShowUserDialog(dialog, &button), PLT_ERR_ARG);
}

TEST_F(Lookups, AShownDialogTakesTheQueuedAnswerAndNoneIsClose) {
  ObjectPtr dialog = nullptr;
  ASSERT_EQ(objNew("tstDlg", &dialog), 0);
  keep(dialog);
  objListAdd(dialog, "CodeList", "old");
  ASSERT_EQ(uiQueueAnswer("tstDlg", "ApplyButton"), 0);
  // The first line of an answer is the button, each further line an attribute and its value. A
  // list takes one line for each entry.
  ASSERT_EQ(uiQueueAnswer("tstDlg", "OKButton\nName=bo*\nCodeList=A\nCodeList=B"), 0);
  // Shows the dialog once and returns the button pressed. The button's text is the caller's to
  // free, so it is copied first.
  auto show = [&] {
    string button = nullptr;
    EXPECT_EQ(uiShowUserDialog(dialog, &button), 0);
    std::string b = button ? button : "<null>";
    nlsStrFree(button);
    return b;
  };
  // Answers are used up in the order they were queued. The third show finds none left and gets the
  // close button.
  EXPECT_EQ(show(), "ApplyButton");
  EXPECT_EQ(show(), "OKButton");
  EXPECT_EQ(text(dialog, "Name"), "bo*");
  SetOfStrings codes = nullptr;
  ASSERT_EQ(objListGetList(dialog, "CodeList", &codes), 0);
  ASSERT_EQ(low_set_size(codes), 2) << "the answer's entries replace the old ones";
  EXPECT_STREQ(low_set_get_str(codes, 0), "A");
  EXPECT_STREQ(low_set_get_str(codes, 1), "B");
  EXPECT_EQ(show(), "CloseButton");
  EXPECT_EQ(uiDismissDialog(dialog), 0);

  ASSERT_EQ(uiQueueAnswer("tstDlg", "OKButton\nCode=X"), 0);
  string button = nullptr;
  EXPECT_EQ(uiShowUserDialog(dialog, &button), PLT_ERR_NOTFOUND) << "the dialog has no Code";
  EXPECT_EQ(button, nullptr);
}

TEST_F(Lookups, TheSchemaListsAClassesAttributesAndTellsTheNameValuePairs) {
  MetaPtr meta = nullptr;
  ASSERT_EQ(oiMetaGetDefaultMeta(&meta), 0);
  SetOfStrings names = nullptr;
  ASSERT_EQ(metaGetAllClassAttributes(meta, "tstDlg", &names), 0);
  std::vector<std::string> got;
  for (int i = 0; i < low_set_size(names); ++i) got.push_back(low_set_get_str(names, i));
  low_set_destroy(&names);
  // SetUp declares neither CurDbName nor DisplayedName for tstDlg, so the list has to include more
  // than the class's own declarations.
  for (const char* a : {"Name", "Quantity", "CodeList", "Extra", "CurDbName", "DisplayedName"})
    EXPECT_NE(std::find(got.begin(), got.end(), a), got.end()) << a;
  EXPECT_EQ(metaGetAllClassAttributes(meta, "tstNoSuchClass", &names), PLT_ERR_NOTFOUND);

  // The flag is 1 for a string attribute, also an inherited one, and 0 for a list, a set of
  // objects and even Extra, which is declared nvs; do not read it by the function's name. An
  // unknown attribute gives 0 without an error, but an unknown class is an error.
  struct Case {
    const char* cls;
    const char* attr;
    int flag;
  } cases[] = {{"tstDlg", "Name", 1},      {"tstDlg", "CodeList", 0}, {"tstDlg", "Extra", 0},
               {"tstItem", "Parts", 0},    {"tstItemSub", "Name", 1}, {"tstDlg", "NoSuch", 0}};
  for (const Case& c : cases) {
    int flag = -1;
    EXPECT_EQ(metaIsNameValuePair(meta, c.cls, c.attr, &flag), 0);
    EXPECT_EQ(flag, c.flag) << c.cls << " " << c.attr;
  }
  int flag = -1;
  EXPECT_EQ(metaIsNameValuePair(meta, "tstNoSuchClass", "Name", &flag), PLT_ERR_NOTFOUND);
}

TEST_F(Lookups, TheDisplayedNameIsAlsoWrittenInTheFormsTheClassDeclares) {
  ObjectPtr item = load(store("tstItem", {}));
  ObjectPtr other = load(store("tstOther", {}));
  integer mfail = -1;
  ASSERT_EQ(_InflateDisplayedNameAtClass(nullptr, 0, item, &mfail), 0);
  ASSERT_EQ(_InflateDisplayedNameAtClass(nullptr, 0, other, &mfail), 0);
  EXPECT_NE(text(item, "DisplayedName"), "<none>");
  // tstItem declares TDisplayedName, so the same text has to arrive there too.
  EXPECT_EQ(text(item, "TDisplayedName"), text(item, "DisplayedName"));
  EXPECT_NE(text(other, "DisplayedName"), "<none>") << "a class without the forms keeps only the name";
}

}  // namespace
