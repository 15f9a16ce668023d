// The e-variant save through the session class's stub, on the real passes: the structure
// text's line rules as the ticket carries them back, the ticket's lines exact, a missing
// ROOT and a cycle, the removals' texts, and a CATPart saved with its document whose
// objects stay in the store.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fep/msg/fepmethod.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "support/plthome.h"
#include "vyd/msg/evydmess.h"

namespace {

class EVariant : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    ux_ = dir_ + "/hosts/ux";
    std::filesystem::create_directories(ux_ + "/evyd");
    std::ofstream(ux_ + "/evyd/a.CATPart") << "part";
    addConfig("\n[host ux]\nPLT_HOST_ROOT=" + ux_ + "\nPLT_HOST_OSTYPE=UNIX\n");
    openHome();
    ASSERT_EQ(smSetSession(nullptr, "ux", "local"), 0);
    loadMethodLibrary("libsfep.so");
    loadMethodLibrary("libsvyd.so");
    integer mfail = -1;
    ASSERT_EQ(_g3GlobVarPut("g0GenWB", 0, "g0GenWB", "g0ExchMp", "g0Exmap", "/evyd", &mfail), 0);
  }
  struct Answer {
    PLTstatus status = -1;
    integer mfail = -1;
    bool ticket = false;
    std::vector<std::string> lines;  // the object line first, the slot lines sorted
  };
  static Answer send(const std::vector<std::string>& text) {
    SetOfStrings in = low_set_create_str(1);
    for (const auto& l : text) low_set_add_str(in, l.c_str());
    SetOfStrings out = nullptr;
    Answer a;
    a.status = _x3UpdateForEVYD("PdmSessn", 0, "PdmSessn", in, &out, &a.mfail);
    a.ticket = out != nullptr;
    for (int i = 0; i < low_set_size(out); ++i) a.lines.emplace_back(low_set_get_str(out, i));
    if (a.lines.size() > 1) std::sort(a.lines.begin() + 1, a.lines.end());
    low_set_destroy(&in);
    low_set_destroy(&out);
    return a;
  }
  static std::string store(const char* cls, std::initializer_list<std::pair<const char*, const char*>> attrs) {
    ObjectPtr o = nullptr;
    objNew(cls, &o);
    for (const auto& [n, v] : attrs) objSetAttribute(o, n, v);
    EXPECT_EQ(dbStoreObject(o), 0);
    string id = nullptr;
    objGetAttribute(o, "OBID", &id);
    std::string out = id ? id : "";
    objDispose(o);
    return out;
  }
  static int count(const char* cls, const char* attr, const char* value) {
    SetOfObjects found = nullptr;
    dbQueryAttr(cls, attr, 0, value, &found);
    const int n = low_set_size(found);
    ulyObjDisposeAll(&found);
    return n;
  }
  std::string ux_;
};

using Lines = std::vector<std::string>;

TEST_F(EVariant, TheStructureTextIsReadByItsLineRules) {
  struct Case {
    const char* what;
    Lines text, answer;
  } cases[] = {
      {"objects and slots, trimmed", {"  @ROOT  ", "@TICKET_EVYD", "{WARNINGS}  {a b}  "},
       {"@TICKET_EVYD", "{SUCCESS} 1", "{WARNINGS} {a b}"}},
      {"blank and comment lines skipped", {"@ROOT", "@TICKET_EVYD", "", "   ", "  # {ERRORS} {y}", "{WARNINGS} {z}"},
       {"@TICKET_EVYD", "{SUCCESS} 1", "{WARNINGS} {z}"}},
      {"a name without value sets nothing", {"@ROOT", "@TICKET_EVYD", "{ERRORS}", "{WARNINGS} {w}"},
       {"@TICKET_EVYD", "{SUCCESS} 1", "{WARNINGS} {w}"}},
      {"a lone @ closes the object", {"@ROOT", "@TICKET_EVYD", "@", "{ERRORS} {lost}"}, {"@TICKET_EVYD", "{SUCCESS} 1"}},
      {"a reopened object merges, a later value wins",
       {"@TICKET_EVYD", "{WARNINGS} {1}", "@ROOT", "@TICKET_EVYD", "{WARNINGS} {2}", "{ERRORS} {3}"},
       {"@TICKET_EVYD", "{ERRORS} {3}", "{SUCCESS} 0", "{WARNINGS} {2}"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto a = send(c.text);
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.mfail, 0);
    EXPECT_EQ(a.lines, c.answer);
  }
}

TEST_F(EVariant, TheTicketAnswersWhatThePassesFound) {
  struct Case {
    const char* what;
    Lines text, answer;
  } cases[] = {
      {"nothing to do", {"@ROOT"}, {"@TICKET_EVYD", "{SUCCESS} 1"}},
      {"no ROOT, and no ticket in the text", {"@P1", "{CLASSNAME} Part"},
       {"@TICKET_EVYD", "{ERRORS} {The structure names no ROOT.}", "{SUCCESS} 0"}},
      {"a part that contains itself",
       {"@ROOT", "{SUBASSEMBLIES} {A}", "@A", "{CLASSNAME} Part", "{PARTNUMBER} P-A", "{SUBASSEMBLIES} {B}", "@B",
        "{CLASSNAME} Part", "{PARTNUMBER} P-B", "{SUBASSEMBLIES} {A}"},
       {"@TICKET_EVYD", "{ERRORS} {P-A contains itself; the structure is not saved below it.}", "{SUCCESS} 0"}},
      {"children of no known kind are skipped", {"@ROOT", "{SUBASSEMBLIES} X Y NONE", "@X", "{CLASSNAME} ProdBI", "@Y"},
       {"@TICKET_EVYD", "{SUCCESS} 1"}},
      {"a removed document that is not in the PDM",
       {"@ROOT", "{OBID} 1", "{CLASSNAME} Part", "{REMOVED_DOCCOMS} D1 D2", "@D1", "{OBID} nosuch",
        "{CLASSNAME} x0CatPrt", "{REL_OBID} r", "{REMOVE_REL_IN_TC} 1", "@D2", "{OBID} other", "{CLASSNAME} x0CatPrt",
        "{REL_OBID} r", "{REMOVE_REL_IN_TC} 1"},
       {"@TICKET_EVYD", "{ERRORS} {The object to remove was not found (noText).}", "{SUCCESS} 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto a = send(c.text);
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.mfail, 0);
    EXPECT_EQ(a.lines, c.answer);
    EXPECT_EQ(dbOpenFrames(), 0);
  }
}

TEST_F(EVariant, ACatPartIsSavedWithItsDocumentAndEveryOccurrenceHasItsObid) {
  const std::string part = store("Part", {{"PartNumber", "P1"}, {"Revision", "A"}});
  const Lines file = {"{CLASSNAME} x0CatPrt", "{EXTERNAL_LOCATION} /evyd/a.CATPart", "{PATHFORMAT} UNIX",
                      "{EVYD_LOCATION} /evyd/a.CATPart", "{CREATE_CATPART_AND_DOCUMENT} 1", "{CLASSNAME_DOC} x0PrdDoc",
                      "{DOCUMENT_NAME} DOC-A", "{MODEL_SIZE} 12", "{LAST_UPDATE} 2026"};
  Lines text = {"@ROOT", "{OBID} " + part, "{PARTNUMBER} P1", "{CLASSNAME} Part", "{SUBASSEMBLIES} C1 C2",
                "@TICKET_EVYD", "@C1"};
  text.insert(text.end(), file.begin(), file.end());
  text.push_back("@C2");
  text.insert(text.end(), file.begin(), file.end());
  auto a = send(text);
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.mfail, 0);
  EXPECT_EQ(a.lines, (Lines{"@TICKET_EVYD", "{SUCCESS} 1"}));
  EXPECT_EQ(count("x0CatPrt", "FullPath", "/evyd/a.CATPart"), 1) << "one file object for both occurrences";
  EXPECT_EQ(count("x0PrdDoc", "DocumentName", "DOC-A"), 1);
  SetOfObjects files = nullptr;
  dbQueryAttr("x0CatPrt", "FullPath", 0, "/evyd/a.CATPart", &files);
  string fileObid = nullptr;
  if (low_set_size(files) == 1) objGetAttribute(static_cast<ObjectPtr>(low_set_get(files, 0)), "OBID", &fileObid);
  EXPECT_EQ(count("Attach", "Right", fileObid ? fileObid : "-"), 1) << "the file attached to its document";
  ulyObjDisposeAll(&files);
  EXPECT_EQ(dbOpenFrames(), 0);
}

TEST_F(EVariant, AStepsStatusEndsTheSaveWithoutTicket) {
  // A sub-assembly asked to move its matrix without naming its relation: the lookup's
  // argument check is a status, and no answer is given.
  auto a = send({"@ROOT", "{SUBASSEMBLIES} {A}", "@A", "{CLASSNAME} Part", "{UPD_MATRIX} 1"});
  EXPECT_NE(a.mfail, 0);
  EXPECT_FALSE(a.ticket);
}

}  // namespace
