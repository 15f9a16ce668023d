// The catalog exits through their stubs: the catalogs listed with and without the user's
// query dialog, the script the user picks, the part and product file of an element's
// handle, an element or its newest version, and the objects of customer keys.
#include <sstream>
#include <string>
#include <vector>

#include "exits_fixture.h"
#include "productfiles.h"
#include "fep/msg/fepmethod.h"
#include "plt/uiasked.h"

namespace {

using exits::arg;
using exits::ExitsTest;

// The selection dialogs the user was asked since `from`: per dialog its headline and the
// descriptions offered, "HEADLINE: D1 D2".
std::vector<std::string> selectionsFrom(size_t from) {
  // The log of asked dialogs comes back as one text, so the part before `from` is cut off by
  // length. The offset must come from askedSoFar() in the same test, because substr throws when it
  // lies beyond the end.
  string text = nullptr;
  uiDialogsAsked(&text);
  const std::string all = std::string(text ? text : "").substr(from);
  nlsStrFree(text);
  std::vector<std::string> out;
  std::istringstream in(all);
  for (std::string line; std::getline(in, line);) {
    // Each "x1Select" line opens a new record. Lines before the first one belong to other dialogs,
    // such as the query dialog, and are skipped.
    if (line == "x1Select") out.emplace_back();
    if (out.empty()) continue;
    // The headline is put in front of what is already gathered, so it may come before or after the
    // entries. An entry is cut at its last '=': "x0SelectionList=One=+" has the prefix length 16
    // and the last '=' at 19, which leaves the three characters "One". Without a second '=' the
    // unsigned difference wraps round and the whole rest is kept.
    const std::string head = "TitleTextInserts=Headline=", entry = "x0SelectionList=";
    if (line.rfind(head, 0) == 0) out.back() = line.substr(head.size()) + ":" + out.back();
    if (line.rfind(entry, 0) == 0) out.back() += " " + line.substr(entry.size(), line.rfind('=') - entry.size());
  }
  return out;
}
// Length of the dialog log at this moment, to be taken before the call under test and handed to
// selectionsFrom() afterwards. A null log counts as length 0.
size_t askedSoFar() {
  string text = nullptr;
  uiDialogsAsked(&text);
  const size_t n = std::string(text ? text : "").size();
  nlsStrFree(text);
  return n;
}

// Fixture for the catalog exits. Configuration and schema are set in the constructor, ahead of
// SetUp; the tests then switch between configurations by changing the host name.
class Catalogs : public ExitsTest {
 protected:
  Catalogs() {
    // Three hosts differ only in the interactive key: "ON", "on" and not set. A test case chooses
    // one of them with cfgSetHostName.
    config_ = "[host qOn]\nVYD_QUERY_CATALOG_INTERACTIVE=ON\n[host qon]\nVYD_QUERY_CATALOG_INTERACTIVE=on\n[host qOff]\n";
    // tstMstr is a part master with a Revision attribute, which the test of the latest revision
    // needs to tell two masters of one part number apart.
    schema_ = "class tstMstr PartMstr persistent\nattr tstMstr Revision string max 8\n";
  }
  void SetUp() override {
    ExitsTest::SetUp();
    loadMethodLibrary("libsfep.so");
  }
  void TearDown() override {
    // The host name is reset so that a host chosen by one test does not stay in force for the
    // next.
    cfgSetHostName(nullptr);
    ExitsTest::TearDown();
  }
  // Gives back the OBID for use in relations and expected answers. Attributes that cannot be set
  // are reported by name without ending the test.
  std::string store(const char* cls, std::vector<std::pair<const char*, const char*>> attrs) {
    ObjectPtr o = make(cls);
    for (auto& [a, v] : attrs) EXPECT_EQ(objSetAttribute(o, a, v), 0) << a;
    EXPECT_EQ(dbStoreObject(o), 0);
    return text(o, "OBID");
  }
  // Keeps the order of the set. A null set gives an empty vector just as an empty set does, so
  // tests that must tell them apart check the pointer as well.
  static std::vector<std::string> paths(SetOfObjects s) {
    std::vector<std::string> v;
    for (int i = 0; i < low_set_size(s); ++i) v.push_back(text(static_cast<ObjectPtr>(low_set_get(s, i)), "WorkingRelativePath"));
    return v;
  }
  // Consumes the object: the attribute is read first, then the object is disposed of. The caller's
  // pointer is not cleared, so it must be given a new value before it is used again.
  std::string named(ObjectPtr o, const char* attr = "OBID") {
    std::string s = o ? text(o, attr) : "<null>";
    objDispose(o);
    return s;
  }
};

TEST_F(Catalogs, AllCurrentCatalogsOrThoseOfTheUsersQueryUntilAClosingButton) {
  // b-old.catalog is superseded and has b.catalog as its successor, so a list of the current
  // catalogs must hold two of the three stored objects.
  store("x0CatClg", {{"WorkingRelativePath", "a.catalog"}, {"Superseded", "-"}});
  const std::string old = store("x0CatClg", {{"WorkingRelativePath", "b-old.catalog"}, {"Superseded", "+"}});
  const std::string next = store("x0CatClg", {{"WorkingRelativePath", "b.catalog"}, {"Superseded", "-"}});
  store("Successr", {{"Left", old.c_str()}, {"Right", next.c_str()}});
  const std::vector<std::string> all{"a.catalog", "b.catalog"};
  // "not interactive" queues criteria that must stay unused, so both catalogs come back. "on in
  // lower case" queues nothing and still gets both: had the dialog been asked, the result would be
  // null as in "nothing queued". ApplyButton does not end the dialog, CancelButton does, and the
  // OKButton behind it is never reached.
  struct Case {
    const char* label;
    const char* host;
    std::vector<const char*> answers;  // queued for the query dialog
    std::vector<std::string> catalogs;
    bool none;
  } cases[] = {
      {"not interactive", "qOff", {"OKButton\nWorkingRelativePath=a*"}, all, false},
      {"on in lower case", "qon", {}, all, false},
      {"criteria", "qOn", {"OKButton\nWorkingRelativePath=a*"}, {"a.catalog"}, false},
      {"no criteria", "qOn", {"OKButton"}, all, false},
      {"closed", "qOn", {"CloseButton"}, {}, true},
      {"another button, then cancel", "qOn", {"ApplyButton", "CancelButton", "OKButton"}, {}, true},
      {"nothing queued", "qOn", {}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_EQ(cfgSetHostName(c.host), 0);
    for (const char* a : c.answers) ASSERT_EQ(uiQueueAnswer("x0CatClgQry", a), 0);
    SetOfObjects catalogs = reinterpret_cast<SetOfObjects>(1);
    integer mfail = -1;
    ASSERT_EQ(_x3GetCatalogsForEdit("x0WkBnch", 0, "x0WkBnch", &catalogs, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    // Closing the dialog gives a null set with mfail 0, which paths() alone could not tell from an
    // empty set.
    EXPECT_EQ(catalogs == nullptr, c.none);
    EXPECT_EQ(paths(catalogs), c.catalogs);
    ulyObjDisposeAll(&catalogs);
    // Answers a case left unused are drained here, such as the OKButton after the cancel;
    // otherwise the next case would take them as its own.
    string left = nullptr;
    while (uiTakeAnswer("x0CatClgQry", &left) == 0) nlsStrFree(left);
  }
}

TEST_F(Catalogs, TheUserPicksAScriptOfTheQueryUnderItsDisplayedName) {
  // Only the first script has a displayed name. The old file name "one.CATScript" has to find it
  // although its stored path also carries the directory "lib/".
  const std::string one =
      store("x0CatScr", {{"WorkingRelativePath", "lib/one.CATScript"}, {"DisplayedName", "One"}});
  store("x0CatScr", {{"WorkingRelativePath", "lib/two.CATScript"}});
  // The preset name narrows two stored scripts to the single entry "One". Cancelling and having no
  // answer queued lead to the same error text, while a query without hits has a text of its own.
  // None of these three gets as far as the selection dialog.
  struct Case {
    const char* label;
    const char* oldName;
    const char* answer;
    std::string script;
    std::string error;
    std::vector<std::string> selections;
  } cases[] = {
      {"the old file name preset", "one.CATScript", "OKButton", one, "<null>", {"Select a catalog script: One"}},
      {"cancelled", nullptr, "CancelButton", "<null>", "The choice of a catalog script was cancelled.", {}},
      {"nothing queued", "", nullptr, "<null>", "The choice of a catalog script was cancelled.", {}},
      {"none found", "none.CATScript", "OKButton", "<null>", "No catalog script was found.", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Taken before the call, so that dialogs logged by earlier cases are not counted for this one.
    const size_t asked = askedSoFar();
    if (c.answer) {
      ASSERT_EQ(uiQueueAnswer("x0CatScrQry", c.answer), 0);
    }
    // A selection answer is queued only where a selection is expected, since an unused one would
    // remain in the queue for a later case. "One=+" marks the entry One.
    if (!c.selections.empty()) {
      ASSERT_EQ(uiQueueAnswer("x1Select", "OKButton\nx0SelectionList=One=+"), 0);
    }
    ObjectPtr script = nullptr;
    string mo = nullptr, mc = nullptr, md = nullptr, error = nullptr;
    integer mfail = -1;
    ASSERT_EQ(_x3GetScriptForInsClg("g0GenBin", 0, "g0GenBin", c.oldName, "d", "o", "c", "db", nullptr, nullptr,
                                    nullptr, &script, &mo, &mc, &md, &error, &mfail),
              0);
    // Cancelling or finding no script is told through the error text alone; mfail stays 0 in every
    // case.
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(named(script), c.script);
    EXPECT_EQ(taken(error), c.error);
    EXPECT_EQ(mo, nullptr);
    EXPECT_EQ(mc, nullptr);
    EXPECT_EQ(md, nullptr);
    EXPECT_EQ(selectionsFrom(asked), c.selections);
  }
}

TEST_F(Catalogs, AnEmptyNameIsInflatedAndEqualNamesOfferNoChoice) {
  const std::string bare = store("x0CatScr", {{"WorkingRelativePath", "lib/bare.CATScript"}});
  ASSERT_EQ(uiQueueAnswer("x0CatScrQry", "OKButton"), 0);
  size_t asked = askedSoFar();
  ObjectPtr script = nullptr;
  string mo = nullptr, mc = nullptr, md = nullptr, error = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_x3GetScriptForInsClg("g0GenBin", 0, "g0GenBin", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, &script, &mo, &mc, &md, &error, &mfail),
            0);
  // The user confirms without marking the one entry: no script is taken.
  EXPECT_EQ(script, nullptr);
  // The entry is offered even though no script is taken in the end. The filled-in name is not
  // fixed here: the test only demands that it differs from the headline followed by an empty
  // description.
  std::vector<std::string> selections = selectionsFrom(asked);
  ASSERT_EQ(selections.size(), 1u);
  EXPECT_NE(selections[0], "Select a catalog script: ") << "the displayed name is filled in";

  // Two scripts under one displayed name could not be told apart in the selection, so the call
  // must give up with mfail 1001 before any selection dialog opens.
  store("x0CatScr", {{"WorkingRelativePath", "lib/a.CATScript"}, {"DisplayedName", "Same"}});
  store("x0CatScr", {{"WorkingRelativePath", "lib/b.CATScript"}, {"DisplayedName", "Same"}});
  // The offset is taken again because the selection of the first half is already in the log.
  asked = askedSoFar();
  ASSERT_EQ(uiQueueAnswer("x0CatScrQry", "OKButton"), 0);
  ASSERT_EQ(_x3GetScriptForInsClg("g0GenBin", 0, "g0GenBin", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, &script, &mo, &mc, &md, &error, &mfail),
            0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(script, nullptr);
  EXPECT_EQ(error, nullptr);
  EXPECT_TRUE(selectionsFrom(asked).empty());
}

TEST_F(Catalogs, AScriptForUseIsTheObjectOfItsObidInItsDatabase) {
  // The database name is part of the lookup: the same OBID and class find the script in "lib" and
  // nothing in "other".
  const std::string s = store("x0CatScr", {{"CurDbName", "lib"}});
  ObjectPtr script = nullptr;
  string error = reinterpret_cast<string>(1);
  integer mfail = -1;
  ASSERT_EQ(_x3GetScriptForUseClg("g0GenBin", 0, "g0GenBin", s.c_str(), "x0CatScr", "lib", nullptr, nullptr, nullptr,
                                  &script, &error, &mfail),
            0);
  EXPECT_EQ(mfail, 0);
  // named() disposes of the script but leaves the pointer set, so the null check further down also
  // proves that the second call writes its output.
  EXPECT_EQ(named(script), s);
  EXPECT_EQ(error, nullptr);
  ASSERT_EQ(_x3GetScriptForUseClg("g0GenBin", 0, "g0GenBin", s.c_str(), "x0CatScr", "other", nullptr, nullptr,
                                  nullptr, &script, &error, &mfail),
            0);
  EXPECT_EQ(script, nullptr);
}

TEST_F(Catalogs, AHandleGivesItsPartAndThePartsOnlyProductFile) {
  // One part gets a single product file and the other gets two, to separate the clear case from
  // the ambiguous one.
  const std::string one = store("Part", {}), two = store("Part", {});
  productfiles::attach(one, {make("x0CatPrd", {{"OBID", "F0"}})}, "DOC-1");
  productfiles::attach(two, {make("x0CatPrd", {{"OBID", "G0"}}), make("x0CatPrd", {{"OBID", "G1"}})}, "DOC-2");
  ObjectPtr wb = make("x0WkBnch", {{"OBID", "WB"}});
  integer mfail = -1;
  // The set goes into every call with one entry already in it, and the last check expects exactly
  // that entry: the calls neither add to it nor replace it.
  SetOfStrings stats = low_set_create_str(2);
  low_set_add_str(stats, "kept");
  // Both outputs start at an invalid marker, so the "<null>" texts prove that the call wrote them.
  // The objects are disposed of while the text "part file" is put together.
  auto objects = [&](const std::string& handle) {
    ObjectPtr part = reinterpret_cast<ObjectPtr>(1), file = reinterpret_cast<ObjectPtr>(1);
    EXPECT_EQ(_x3GetCatalogObjects("x0WkBnch", 0, "x0WkBnch", handle.c_str(), &part, &file, &stats, &mfail), 0);
    return named(part) + " " + named(file);
  };
  // This has to run before the workbench is registered below. The part is found without it, but
  // the product file is not, and mfail is 1001.
  EXPECT_EQ(objects(one), one + " <null>");
  EXPECT_EQ(mfail, 1001) << "no current workbench";
  ASSERT_EQ(_g3GlobPtrPut("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", wb, &mfail), 0);
  EXPECT_EQ(objects(one), one + " F0");
  EXPECT_EQ(mfail, 0);
  // With two product files attached none is chosen, though the part itself is still given. An
  // unknown handle gives neither object and is no failure.
  EXPECT_EQ(objects(two), two + " <null>");
  EXPECT_EQ(objects("NOSUCH"), "<null> <null>");
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(strings(stats), std::vector<std::string>{"kept"});
  low_set_destroy(&stats);
}

TEST_F(Catalogs, TheLastElementIsTheLatestRevisionOrTheLastSequenceOnlyWhenAsked) {
  const std::string mA = store("tstMstr", {{"PartNumber", "M"}, {"Revision", "A"}});
  const std::string mB = store("tstMstr", {{"PartNumber", "M"}, {"Revision", "B"}});
  const std::string fOld = store("x0CTMod", {{"Superseded", "+"}});
  const std::string fNew = store("x0CTMod", {{"Superseded", "-"}});
  store("Successr", {{"Left", fOld.c_str()}, {"Right", fNew.c_str()}});
  // This catalog is superseded and has a successor relation to a model, yet flag 1 must answer the
  // catalog itself.
  const std::string clg = store("x0CatClg", {{"Superseded", "+"}});
  store("Successr", {{"Left", clg.c_str()}, {"Right", fNew.c_str()}});
  // The entry names its object's class, as the catalog does.
  struct Case {
    const char* cls;
    std::string obid;
    int flag;
    std::string answer;
  } cases[] = {{"tstMstr", mA, 0, mA},       {"tstMstr", mA, 1, mB},     {"tstMstr", mA, 2, mA},
               {"x0CTMod", fOld, 0, fOld},   {"x0CTMod", fOld, 1, fNew}, {"x0CTMod", fOld, 2, fOld},
               {"x0CTMod", fNew, 1, fNew},   {"x0CatClg", clg, 1, clg},  {"Part", "NOSUCH", 1, "<null>"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.obid + " " + std::to_string(c.flag));
    ObjectPtr got = reinterpret_cast<ObjectPtr>(1);
    integer mfail = -1;
    ASSERT_EQ(_x3GetPartForCatalogExt("x0WkBnch", 0, "x0WkBnch", c.cls, c.obid.c_str(), nullptr, c.flag, &got,
                                      &mfail),
              0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(named(got), c.answer);
  }
}

TEST_F(Catalogs, CustomerKeysNameTheFirstObjectMatchingEveryPair) {
  // Both parts share the number K, so the number alone is ambiguous and the one stored first,
  // revision A, is expected. The apostrophe in O'Brien checks that a value cannot break the search
  // condition.
  store("Part", {{"PartNumber", "K"}, {"Nomenclature", "O'Brien"}, {"Revision", "A"}});
  store("Part", {{"PartNumber", "K"}, {"Nomenclature", "x"}, {"Revision", "B"}});
  // Empty lists and lists of unequal length find nothing and are no failure. An attribute name the
  // class lacks is one: the status then shows in mfail, while the call itself still returns 0.
  struct Case {
    const char* label;
    std::vector<std::string> attrs, values;
    PLTstatus status;
    std::string revision;
  } cases[] = {
      {"both pairs", {"PartNumber", "Nomenclature"}, {"K", "x"}, 0, "B"},
      {"the first of several", {"PartNumber"}, {"K"}, 0, "A"},
      {"a value is only a value", {"Nomenclature"}, {"O'Brien"}, 0, "A"},
      {"nothing matches", {"PartNumber"}, {"Z"}, 0, "<null>"},
      {"empty lists", {}, {}, 0, "<null>"},
      {"unequal lists", {"PartNumber", "Nomenclature"}, {"K"}, 0, "<null>"},
      {"a name the class lacks", {"PartNumber", "NoSuchAttr"}, {"K", "1"}, PLT_ERR_NOTFOUND, "<null>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetOfStrings attrs = stringSet(c.attrs), values = stringSet(c.values);
    ObjectPtr got = reinterpret_cast<ObjectPtr>(1);
    integer mfail = -1;
    int isDoc = -1;
    EXPECT_EQ(_x3FindCatPartByCusKey("x0WkBnch", 0, "x0WkBnch", attrs, values, &got, &mfail), 0);
    EXPECT_EQ(mfail, c.status);
    EXPECT_EQ(named(got, "Revision"), c.revision);
    // The same keys are put to the model and relation searches, which must find nothing even where
    // a part matches. Each call overwrites `got`, whose object named() has already disposed of.
    ASSERT_EQ(_x3FindCatModelByCusKey("x0WkBnch", 0, "x0WkBnch", attrs, values, &got, &isDoc, &mfail), 0);
    EXPECT_EQ(named(got), "<null>") << "no model has them";
    EXPECT_EQ(isDoc, 0);
    ASSERT_EQ(_x3FindCatRelByCusKey("x0WkBnch", 0, "x0WkBnch", attrs, values, &got, &mfail), 0);
    EXPECT_EQ(got, nullptr);
    low_set_destroy(&attrs);
    low_set_destroy(&values);
  }
}

TEST_F(Catalogs, TheRepresentationClassAndTheReadTypeAnswerNothing) {
  // The invalid start values here and for the read type show that both hooks really write their
  // neutral answers, null and 0, rather than leave the outputs alone.
  string cls = reinterpret_cast<string>(1);
  integer mfail = -1;
  ASSERT_EQ(_x3GetClassForCatRep("x0WkBnch", 0, "x0WkBnch", "x0CatRep", "f.cgr", "P", &cls, &mfail), 0);
  EXPECT_EQ(cls, nullptr);
  EXPECT_EQ(mfail, 0);
  int readType = -1;
  ASSERT_EQ(_x3IsCatalogReadTypeAtClass(nullptr, 0, make("x0CTItem"), &readType, &mfail), 0);
  EXPECT_EQ(readType, 0);
}

}  // namespace
