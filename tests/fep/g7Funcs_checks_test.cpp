// The document, attribute-length and model-filter checks of the generic layer: the
// document names of a test document class come from a test method table, the session's
// filter preference is the platform's own.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "fep/feputil/g7Funcs.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "support/plthome.h"

namespace {

// Exercises the generic layer's revision, black-box, length and filter functions inside a platform
// session opened on a small schema. Messages sent by the tested functions go through lookup to the
// handlers in kRows, which take their failure knobs from docNameFails and prefs and record what
// they saw in prefs. SetUp resets both, so no row depends on an earlier test. Each test calls open
// first, builds its objects or the stored preference, calls one g7 function and checks the
// returned status apart from mfail, because the two report different failures.
const char kSchema[] = R"(
class TstDoc PltRoot dynamic
attr TstDoc DocumentName string
attr TstDoc Revision string
attr TstDoc g0ContainedByBlackBox string
class TstPlain PltRoot dynamic
)";

// ---- served messages ------------------------------------------------------------------

integer docNameFails = 0;

PLTstatus documentName(ObjectPtr doc, string* name, integer* mfail) {
  *mfail = 0;
  // The failure leaves as the return status while mfail stays 0. That lets a test tell whether the
  // caller carries a status over into its own mfail.
  if (docNameFails) return docNameFails;
  string v = nullptr;
  // The status is not looked at, so v has to start as null: a document without a name then reaches
  // the caller as a null name and not as leftover memory.
  objGetAttribute(doc, "DocumentName", &v);
  *name = nlsStrDup(v);
  return 0;
}
// The entry made here is the one with the leading underscore, _documentName, which kRows refers
// to.
METHOD_ENTRY(documentName)

// The session's filter preference is the platform's own; the rows below only see what
// reaches it: the window of each store, and a failing read where a test asks for one.
struct Preferences {
  // A null window is kept as empty text. Only writes that arrive as messages are recorded;
  // preference() calls the platform function directly and leaves no trace here.
  std::vector<std::string> windows;  // window of each SetPrefInSesObj
  integer getFails = 0;
  std::vector<ObjectPtr> read;  // copies read by the test, disposed of at teardown
} prefs;

PLTstatus getPref(PLTconstString cls, ObjectPtr* pref, integer* mfail) {
  // The expectation guards the handler's own assumption: the class it hands on must be the filter
  // preference class, whatever function sent the message.
  EXPECT_STREQ(cls, "x0FltPrf");
  *mfail = 0;
  // The knob is tested before the platform is asked, so on a simulated failure pref keeps the
  // value the caller gave it.
  if (prefs.getFails) return prefs.getFails;
  return _GetPrefFromSesObj("x0FltPrf", 1, cls, pref, mfail);
}
METHOD_ENTRY(getPref)

PLTstatus setPref(PLTconstString cls, PLTconstString window, ObjectPtr pref, integer* mfail) {
  // Recorded before the store is carried out, so the list counts attempts, including one that the
  // platform refuses.
  prefs.windows.push_back(window ? window : "");
  return _SetPrefInSesObj("x0FltPrf", 1, cls, window, pref, mfail);
}
METHOD_ENTRY(setPref)

const plttest::TestRow kRows[] = {
    {"TstDocg3GetDocumentName", _documentName},
    {"x0FltPrfGetPrefFromSesObj", _getPref},
    {"x0FltPrfSetPrefInSesObj", _setPref},
};
// A key is the class name directly followed by the message name, as in TstDoc plus
// g3GetDocumentName. A new handler needs a row under the class of the receiver.
PLTstatus lookup(char* key, methodPtr_t* entry) { return plttest::lookupIn(kRows, key, entry); }

// Fixture that delays opening the session until the test calls open(), because some tests add
// schema lines of their own first.
class G7Checks : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    docNameFails = 0;
    prefs = Preferences{};
  }
  // The preference copies collected by stored() are disposed of before the base fixture is torn
  // down. A test therefore must not dispose of them itself.
  void TearDown() override {
    for (ObjectPtr o : prefs.read) objDispose(o);
    prefs.read.clear();
    PltHomeTest::TearDown();
  }
  // Schema text goes in before the home is opened. kSchema ends with a line break, so extra starts
  // on a line of its own and needs no leading one.
  void open(const std::string& extra = "") {
    addSchema(kSchema + extra);
    openHome();
    registerLookup(lookup);
  }

  // The session's preference with the filter switch and the entries in order.
  void preference(const char* inUse, std::vector<std::pair<const char*, const char*>> entries) {
    // A failed ASSERT leaves only this helper, not the calling test, which would then run on
    // without a preference.
    ObjectPtr p = nullptr;
    ASSERT_EQ(objNew("x0FltPrf", &p), 0);
    objSetAttribute(p, "x1UseModelFilter", inUse);
    // Entries keep the order given here, and entries() reads them back by index, so tests can
    // compare the whole list as one text.
    for (auto& [n, v] : entries) objNameValueSet(p, "x1FilterList", n, v);
    integer mfail = -1;
    EXPECT_EQ(_SetPrefInSesObj("x0FltPrf", 1, "x0FltPrf", "OmfSesGbl", p, &mfail), 0);
    // The helper still owns p after the store, so changing or disposing of it does not reach the
    // stored preference.
    objDispose(p);
  }
  // The session's filter preference as the platform keeps it.
  static ObjectPtr stored() {
    ObjectPtr p = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_GetPrefFromSesObj("x0FltPrf", 1, "x0FltPrf", &p, &mfail), 0);
    if (p) prefs.read.push_back(p);
    return p;
  }
  // Renders a preference as one line, for example "+: VydCatiaStdType=- VydOther=". Null is
  // written out as "null", which keeps it apart from an empty value.
  static std::string entries(ObjectPtr pref) {
    std::string out;
    string use = nullptr;
    objGetAttribute(pref, "x1UseModelFilter", &use);
    out = std::string(use ? use : "null") + ":";
    int n = 0;
    objNameValueSize(pref, "x1FilterList", &n);
    for (int i = 0; i < n; ++i) {
      string name = nullptr, value = nullptr;
      objNameValueGet_byi(pref, "x1FilterList", i, &name, &value);
      out += std::string(" ") + name + "=" + (value ? value : "null");
    }
    return out;
  }
};

// ---- highest revision -------------------------------------------------------------------

TEST_F(G7Checks, GetDocMaxRevChoosesTheHighestRevisionInTextOrder) {
  open();
  struct Doc {
    const char* name;
    const char* revision;
  };
  struct Case {
    const char* what;
    std::vector<Doc> docs;
    // Index into the set, compared by pointer below: the function returns the element itself and
    // not a copy.
    int chosen;  // -1: none
    const char* maxim;
  } cases[] = {
      {"A D B", {{"DOC", "A"}, {"DOC", "D"}, {"DOC", "B"}}, 1, "D"},
      {"equal revisions: the later wins", {{"DOC", "B"}, {"DOC", "B"}}, 1, "B"},
      {"other documents only", {{"OTHER", "Z"}, {nullptr, "Y"}}, -1, ""},
      {"9 before 10 in text order", {{"DOC", "9"}, {"DOC", "10"}}, 0, "9"},
      {"other documents are passed over", {{"OTHER", "Z"}, {"DOC", "A"}, {"OTHER", "ZZ"}}, 1, "A"},
      {"an empty revision is chosen alone", {{"DOC", nullptr}}, 0, ""},
      {"no documents", {}, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetOfObjects set = low_set_create(2);
    for (const Doc& d : c.docs) {
      ObjectPtr o = nullptr;
      ASSERT_EQ(objNew("TstDoc", &o), 0);
      objSetAttribute(o, "DocumentName", d.name);
      objSetAttribute(o, "Revision", d.revision);
      low_set_add(set, o);
    }
    // Added last, so the indexes in the table still fit the set.
    low_set_add(set, nullptr);  // null elements are passed over
    // The impossible pointer shows that the function writes null itself when no document matches.
    ObjectPtr chosen = reinterpret_cast<ObjectPtr>(1);
    char* maxim = nullptr;
    integer mfail = -1;
    char name[] = "DOC";
    EXPECT_EQ(g7GetDocMaxRev(set, name, &chosen, &maxim, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(chosen, c.chosen < 0 ? nullptr : low_set_get(set, c.chosen));
    // Even without a match the maximum is an allocated empty string, which the caller has to free.
    ASSERT_NE(maxim, nullptr);
    EXPECT_STREQ(maxim, c.maxim);
    nlsStrFree(maxim);
    objDisposeAll(set);
  }
}

// The handler returns 42 as its status; g7GetDocMaxRev moves it into mfail and itself returns 0. A
// caller that looks only at the return value would miss the failure. The outputs are still set, to
// null and to an empty string that must be freed.
TEST_F(G7Checks, GetDocMaxRevHandsOnAFailingDocumentName) {
  open();
  docNameFails = 42;
  SetOfObjects set = nullptr;
  ObjectPtr o = nullptr;
  ASSERT_EQ(objNew("TstDoc", &o), 0);
  ulyAddObjectToSet(&set, o);
  ObjectPtr chosen = nullptr;
  char* maxim = nullptr;
  integer mfail = -1;
  char name[] = "DOC";
  EXPECT_EQ(g7GetDocMaxRev(set, name, &chosen, &maxim, &mfail), 0);
  EXPECT_EQ(mfail, 42);
  EXPECT_EQ(chosen, nullptr);
  EXPECT_STREQ(maxim, "");
  nlsStrFree(maxim);
  ulyObjDisposeAll(&set);
}

// ---- black box -----------------------------------------------------------------------------

TEST_F(G7Checks, ContainedByBlackBoxWhenTheAttributeHasAValue) {
  open();
  struct Case {
    const char* value;
    int contained;
  } cases[] = {{"BB4711", 1}, {"", 0}, {nullptr, 0}};
  for (const Case& c : cases) {
    ObjectPtr o = nullptr;
    ASSERT_EQ(objNew("TstDoc", &o), 0);
    objSetAttribute(o, "g0ContainedByBlackBox", c.value);
    int contained = -1;
    integer mfail = -1;
    EXPECT_EQ(g7IsContainedByBlackBox(o, &contained, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(contained, c.contained) << (c.value ? c.value : "null");
    objDispose(o);
  }
  // TstPlain has no such attribute. Here the lookup error is the return status, and the answer is
  // still moved from -1 to 0.
  ObjectPtr plain = nullptr;
  ASSERT_EQ(objNew("TstPlain", &plain), 0);
  int contained = -1;
  integer mfail = -1;
  EXPECT_EQ(g7IsContainedByBlackBox(plain, &contained, &mfail), PLT_ERR_NOTFOUND);
  EXPECT_EQ(contained, 0);
  objDispose(plain);
}

// ---- attribute length ----------------------------------------------------------------------

const char kLengthSchema[] = R"(
class TstPos PltRoot dynamic
attr TstPos g0InstanceName string max 20
attr TstPos tstLabelled string
prompt tstLabelled "Instance name"
)";

// The limit of 20 stands on g0InstanceName of TstPos, while the tag passed in is tstLabelled,
// which has no limit. The tag thus supplies the label and not the maximum. 21 characters give
// mfail 1001, exactly 20 pass, and empty or null values pass too.
TEST_F(G7Checks, CheckMaxAttrLengthShowsTheMessageOnlyForALongerValue) {
  open(kLengthSchema);
  struct Case {
    const char* value;
    bool tooLong;
  } cases[] = {
      {"123456789012345678901", true},
      {"12345678901234567890", false},
      {"", false},
      {nullptr, false},
  };
  // shownTexts() accumulates over the rows, so each row is measured against the count left by the
  // one before.
  size_t shown = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "null");
    integer mfail = -1;
    EXPECT_EQ(g7CheckMaxAttrLength("tstLabelled", c.value, &mfail), 0);
    EXPECT_EQ(mfail, c.tooLong ? 1001 : 0);
    auto texts = shownTexts();
    ASSERT_EQ(texts.size(), shown + (c.tooLong ? 1 : 0));
    if (c.tooLong) {
      EXPECT_EQ(texts.back().id, "91g2AsmPos010");
      // The insert carries the prompt text of the tag and not its attribute name.
      EXPECT_EQ(texts.back().inserts, "ATTR=Instance name");
    }
    shown = texts.size();
  }
}

// This schema declares g0InstanceName without "max", and then even 300 characters are accepted.
TEST_F(G7Checks, CheckMaxAttrLengthWithoutAMaximumNeverComplains) {
  open("class TstPos PltRoot dynamic\nattr TstPos g0InstanceName string\n");
  integer mfail = -1;
  EXPECT_EQ(g7CheckMaxAttrLength("g0InstanceName", std::string(300, 'x').c_str(), &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_TRUE(shownTexts().empty());
}

// The value has 21 characters, so a message would be due, but the tag is unknown. The lookup error
// comes back as the return status, mfail stays 0 and no message appears.
TEST_F(G7Checks, CheckMaxAttrLengthHandsOnAFailingPromptLookup) {
  open(kLengthSchema);
  integer mfail = -1;
  EXPECT_EQ(g7CheckMaxAttrLength("noSuchTag", "123456789012345678901", &mfail), PLT_ERR_NOTFOUND);
  EXPECT_EQ(mfail, 0);
  EXPECT_TRUE(shownTexts().empty());
}

// ---- model filter --------------------------------------------------------------------------

TEST_F(G7Checks, CgmIsEnabledOnlyWhenTheFilterIsInUseAndShowsTheVisualisationType) {
  open();
  struct Case {
    const char* inUse;
    const char* visu;  // null: no entry
    int enabled;
  } cases[] = {
      {"+", "+", 1},         {"+yes", "+on", 1}, {"+", "-", 0}, {"-", "+", 0},
      {nullptr, "+", 0},     {"+", nullptr, 0},  {"", "+", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.inUse ? c.inUse : "null") + " " + (c.visu ? c.visu : "null"));
    if (c.visu) preference(c.inUse, {{"VydCatiaStdType", "+"}, {"VydCatiaV5VisuType", c.visu}});
    else preference(c.inUse, {{"VydCatiaStdType", "+"}});
    int answer = -1;
    integer mfail = -1;
    EXPECT_EQ(g7IsCgmEnabled(&answer, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(answer, c.enabled);
  }
}

TEST_F(G7Checks, CgmIsNotEnabledWithoutAPreferenceAndAFailingLookupIsHandedOn) {
  open();
  int answer = -1;
  integer mfail = -1;
  EXPECT_EQ(g7IsCgmEnabled(&answer, &mfail), 0);
  EXPECT_EQ(answer, 0);
  // From here the read itself fails: 9 arrives in mfail, the return status stays 0 and the answer
  // stays "not enabled".
  prefs.getFails = 9;
  EXPECT_EQ(g7IsCgmEnabled(&answer, &mfail), 0);
  EXPECT_EQ(mfail, 9);
  EXPECT_EQ(answer, 0);
}

// The caller gets the preference as it was before the change and owns it, so it can be put back
// later. The stored one differs in a single entry.
TEST_F(G7Checks, EnableCgmWithTheFilterInUseSwitchesOnlyTheVisualisationType) {
  open();
  preference("+", {{"VydCatiaStdType", "-"}, {"VydCatiaV5VisuType", "-"}, {"VydOther", "-"}});
  ObjectPtr orig = nullptr;
  integer mfail = -1;
  EXPECT_EQ(g7EnableCgm(&orig, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(entries(stored()), "+: VydCatiaStdType=- VydCatiaV5VisuType=+ VydOther=-");
  // One write only, into the window "OmfSesWin", although preference() had stored under
  // "OmfSesGbl".
  EXPECT_EQ(prefs.windows, std::vector<std::string>{"OmfSesWin"});
  ASSERT_NE(orig, nullptr);
  EXPECT_EQ(entries(orig), "+: VydCatiaStdType=- VydCatiaV5VisuType=- VydOther=-") << "as it was";

  // Starts at 0 so that the 1 can only come from reading the changed preference back.
  int answer = 0;
  EXPECT_EQ(g7IsCgmEnabled(&answer, &mfail), 0);
  EXPECT_EQ(answer, 1);
  objDispose(orig);
}

// Besides the switch, each entry already in the list turns to "+", whether it was "-" or empty. No
// VydCatiaV5VisuType entry is added when the list lacks one.
TEST_F(G7Checks, EnableCgmWithTheFilterOffSwitchesItOnWithEveryTypeShown) {
  open();
  preference("-", {{"VydCatiaStdType", "-"}, {"VydOther", ""}});
  ObjectPtr orig = nullptr;
  integer mfail = -1;
  EXPECT_EQ(g7EnableCgm(&orig, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(entries(stored()), "+: VydCatiaStdType=+ VydOther=+");
  EXPECT_EQ(entries(orig), "-: VydCatiaStdType=- VydOther=");
  objDispose(orig);
}

// A missing preference is no error: orig is overwritten with null, and the empty window list
// proves that nothing was stored.
TEST_F(G7Checks, EnableCgmWithoutAPreferenceChangesNothing) {
  open();
  ObjectPtr orig = reinterpret_cast<ObjectPtr>(1);
  integer mfail = -1;
  EXPECT_EQ(g7EnableCgm(&orig, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(orig, nullptr);
  EXPECT_TRUE(prefs.windows.empty());
}

}  // namespace
