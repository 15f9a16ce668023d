// The message texts of the e-variant update: a catalogue text trimmed into the caller's
// set, nothing for a failed lookup, the administrator text when there is no set; the
// ticket's warnings and errors as lists that stay readable whatever the texts hold.
#include <fstream>

#include "exits_fixture.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_objset.h"
#include "vyd/vydutil/x7pcEVYD.h"

namespace {

// The set and the inserts belong to the fixture, so they are released even when an assertion ends
// a test early. Tests that use only one of them leave the other null.
class MessageTexts : public exits::ExitsTest {
 protected:
  void TearDown() override {
    low_set_destroy(&set_);
    dlow_nvs_destroy(&inserts_);
    // The base is torn down last, after the objects made on top of it have been released.
    exits::ExitsTest::TearDown();
  }
  SetOfStrings set_ = nullptr;
  NVSET inserts_ = nullptr;
};

TEST_F(MessageTexts, AppendsTheFilledTextAtTheEndOfTheSet) {
  set_ = stringSet({"earlier"});
  dlow_nvs_set(&inserts_, "FILENAME", "a b.CATPart");
  integer mfail = -1;
  EXPECT_EQ(x7AppendMessageTextToSet(&set_, "x3CreateFileForEVYD001", inserts_, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(strings(set_), (std::vector<std::string>{"earlier", "The file a b.CATPart is registered already."}));
}

// The blanks and the tab come in through the inserted value, not the catalogue text, so the cut
// has to happen after the inserts are filled in. The blanks inside "f1 / v2" stay.
TEST_F(MessageTexts, TrailingWhiteSpaceOfTheFilledTextIsCut) {
  set_ = stringSet({});
  dlow_nvs_set(&inserts_, "FEPINFO", "f1");
  dlow_nvs_set(&inserts_, "VYDINFO", "v2 \t  ");
  integer mfail = -1;
  EXPECT_EQ(x7AppendMessageTextToSet(&set_, "23x0WkBnch009", inserts_, &mfail), 0);
  EXPECT_EQ(strings(set_), (std::vector<std::string>{"Versions: f1 / v2"}));
}

// The failed lookup is reported through the status while mfail is set to 0, so a caller that tests
// mfail alone would miss it.
TEST_F(MessageTexts, AnUnknownIdentifierAppendsNothingAndAnswersTheLookup) {
  set_ = stringSet({});
  integer mfail = -1;
  EXPECT_NE(x7AppendMessageTextToSet(&set_, "noSuchText001", nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(low_set_size(set_), 0);
}

// set_ is still null here. The function creates the set itself and puts in the administrator text
// instead of the one asked for, still with status 0; TearDown then releases that set.
TEST_F(MessageTexts, WithoutASetOnlyTheAdministratorTextStands) {
  dlow_nvs_set(&inserts_, "FILENAME", "x");
  integer mfail = -1;
  EXPECT_EQ(x7AppendMessageTextToSet(&set_, "x3CreateFileForEVYD002", inserts_, &mfail), 0);
  EXPECT_EQ(strings(set_), (std::vector<std::string>{
                               "Error while appending Error Message - please contact your system administrator"}));
}

}  // namespace

namespace {

// The ticket of the update data: one catalogue entry that renders any text, so each case
// says exactly what comes back from the lookup.
class Ticket : public exits::ExitsTest {
 protected:
  // The steps are written out here instead of calling the direct base's SetUp, because the extra
  // catalogue entry has to go in after addSchema and before openHome.
  void SetUp() override {
    plttest::PltHomeTest::SetUp();
    addSchema("");
    // Opened for appending, so that entries already in the catalogue are kept. The entry consists
    // of its insert alone, which lets a test choose the rendered text freely.
    std::ofstream(schemaDir_ + "/messages.cat", std::ios::app) << "zzAnyText = {TEXT}\n";
    openHome();
    registerLookup(getMethodPtr);
    objs_ = sys_objset_create();
  }
  void TearDown() override {
    sys_objset_rm(&objs_);
    exits::ExitsTest::TearDown();
  }
  PLTstatus append(bool error, const std::string& text) {
    NVSET inserts = nullptr;
    dlow_nvs_set(&inserts, "TEXT", text.c_str());
    integer mfail = -1;
    PLTstatus dstat = error ? x7AppendErrorToObjMgr(objs_, "zzAnyText", inserts, &mfail)
                            : x7AppendWarningToObjMgr(objs_, "zzAnyText", inserts, &mfail);
    EXPECT_EQ(mfail, 0);
    dlow_nvs_destroy(&inserts);
    return dstat;
  }
  // The slot's value, "<none>" when the ticket or the slot is missing.
  std::string slot(const char* name) {
    const char* v = sys_obj_slotvalue_get(sys_objset_obj_get(objs_, "TICKET_EVYD"), name);
    return v ? v : "<none>";
  }
  // The slot read back as a list.
  std::vector<std::string> elements(const char* name) {
    int n = 0;
    char** parts = nullptr;
    std::vector<std::string> out;
    // When the split fails the result stays empty. The release below runs in both cases, with the
    // count and pointer still at zero and null if nothing was split.
    if (sys_strlist_split(sys_obj_slotvalue_get(sys_objset_obj_get(objs_, "TICKET_EVYD"), name), &n, &parts))
      out.assign(parts, parts + n);
    sys_strlist_split_free(n, parts);
    return out;
  }
  sysObjSet* objs_ = nullptr;
};

TEST_F(Ticket, TextsJoinTheirListInBracesInTheOrderOfAppending) {
  struct Case {
    const char* what;
    std::vector<std::pair<bool, std::string>> texts;  // error?, text
    std::string warnings, errors;
  } cases[] = {
      {"two warnings, the first with a blank", {{false, "first one"}, {false, "second  "}}, "{first one} {second}", "<none>"},
      {"an empty warning is dropped", {{false, ""}, {false, "   "}}, "<none>", "<none>"},
      {"an empty error still counts", {{true, ""}, {true, "x"}}, "<none>", "{} {x}"},
      {"paired braces stay as they are", {{true, "a {b c} d"}}, "<none>", "{a {b c} d}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing removes the ticket too, so the texts of one case cannot run into the next.
    sys_objset_clear(objs_);
    // Texts are trimmed before they are judged: "second  " becomes {second}, and three blanks
    // count as empty. An empty warning is then dropped, but an empty error is kept as {}, so that
    // a failure without a text is still seen.
    for (const auto& [error, text] : c.texts) EXPECT_EQ(append(error, text), 0);
    EXPECT_EQ(slot("WARNINGS"), c.warnings);
    EXPECT_EQ(slot("ERRORS"), c.errors);
  }
}

TEST_F(Ticket, WithoutATicketTheFirstTextStartsIt) {
  EXPECT_EQ(sys_objset_obj_get(objs_, "TICKET_EVYD"), nullptr);
  EXPECT_EQ(append(true, "lost before"), 0);
  EXPECT_EQ(slot("ERRORS"), "{lost before}");
}

// A brace without its partner would break the grouping of the list if it were written as it is, so
// the check goes through the list reader: four texts in, four elements out.
TEST_F(Ticket, ATextWithUnpairedBracesKeepsTheListReadable) {
  const std::vector<std::string> texts = {"open { only", "close } only", "a \"quoted\" \\ }{", "plain"};
  for (const std::string& t : texts) EXPECT_EQ(append(true, t), 0);
  const std::vector<std::string> read = elements("ERRORS");
  ASSERT_EQ(read.size(), texts.size()) << slot("ERRORS");
  // The element keeps its backslashes as written; taking them off gives the text.
  for (size_t i = 0; i < texts.size(); ++i) {
    std::string plain;
    // Each backslash is skipped and the character after it taken literally, so an element read as
    // "open \{ only" becomes "open { only" again.
    for (size_t k = 0; k < read[i].size(); ++k) plain += read[i][k] == '\\' ? read[i][++k] : read[i][k];
    EXPECT_EQ(plain, texts[i]);
  }
}

// A lookup that fails must not leave an empty ticket behind, since its mere presence could be
// taken for a result.
TEST_F(Ticket, AFailedLookupAppendsNothing) {
  integer mfail = -1;
  EXPECT_NE(x7AppendErrorToObjMgr(objs_, "noSuchText001", nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(sys_objset_obj_get(objs_, "TICKET_EVYD"), nullptr);
}

TEST_F(Ticket, ASetsTextsAreAppendedInOrderEmptyOnesToo) {
  SetOfStrings set = stringSet({"one", "", "three  ", "{unpaired"});
  integer mfail = -1;
  EXPECT_EQ(x7AppendStringSetErrorToObjMgr(objs_, set, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  // The set variant keeps empty texts for warnings as well, unlike the single append, which drops
  // an empty warning. Both slots therefore end up equal, with {} in second place.
  EXPECT_EQ(x7AppendStringSetWarningToObjMgr(objs_, set, &mfail), 0);
  // The first three texts are put in braces, the third after trimming. "{unpaired" cannot be, so
  // it is quoted and its brace escaped.
  EXPECT_EQ(slot("ERRORS"), "{one} {} {three} \"\\{unpaired\"");
  EXPECT_EQ(slot("WARNINGS"), slot("ERRORS"));
  SetOfStrings empty = stringSet({});
  sys_objset_clear(objs_);
  // An empty set is a success that writes nothing, so no ticket is started.
  EXPECT_EQ(x7AppendStringSetErrorToObjMgr(objs_, empty, &mfail), 0);
  EXPECT_EQ(sys_objset_obj_get(objs_, "TICKET_EVYD"), nullptr);
  low_set_destroy(&set);
  low_set_destroy(&empty);
}

}  // namespace
