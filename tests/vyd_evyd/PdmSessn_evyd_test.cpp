// The e-variant save through the session class's stub, on the real passes: the structure
// text's line rules as the ticket carries them back, the ticket's lines exact, a missing
// ROOT and a cycle, the removals' texts, a CATPart saved with its document whose objects
// stay in the store; structures deeper than any stack and shared level by level, and
// files the structure places outside the exchange map.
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
#include "sysutil/sys_list.h"
#include "vyd/msg/evydmess.h"

namespace {

// The fixture saves on a host "ux" whose root is a directory of the test home, so the path
// /evyd/a.CATPart of a structure text is the file ux_ + "/evyd/a.CATPart" on disk. A test stores
// the parts it needs with store(), sends a structure text with send(), compares the ticket's lines
// as a whole and looks at what the save left behind with count().
class EVariant : public plttest::PltHomeTest {
 protected:
  // The home stays closed in the base SetUp because the host and a fixture's own keys must be in
  // the configuration first; SetUp below opens it itself.
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    ux_ = dir_ + "/hosts/ux";
    std::filesystem::create_directories(ux_ + "/evyd");
    // The file has to exist on disk: the CATPart tests register it by this path.
    std::ofstream(ux_ + "/evyd/a.CATPart") << "part";
    // The fixture's keys stand before the [host ux] header, as after it they would belong to that
    // section. The call is virtual and made from SetUp, not from a constructor, so the override of
    // a derived fixture is the one reached.
    addConfig(homeConfig() + "\n[host ux]\nPLT_HOST_ROOT=" + ux_ + "\nPLT_HOST_OSTYPE=UNIX\n");
    openHome();
    ASSERT_EQ(smSetSession(nullptr, "ux", "local"), 0);
    loadMethodLibrary("libsfep.so");
    loadMethodLibrary("libsvyd.so");
    integer mfail = -1;
    // This names /evyd as the exchange map of the session. The tests of EVariantPlaces measure
    // their files against it.
    ASSERT_EQ(_g3GlobVarPut("g0GenWB", 0, "g0GenWB", "g0ExchMp", "g0Exmap", "/evyd", &mfail), 0);
  }
  // Keys of the home a fixture adds.
  virtual std::string homeConfig() const { return ""; }
  // The numbers start at -1 so that a status or mfail nobody wrote cannot pass for the 0 the tests
  // expect. The flag ticket tells an answer that was not given from one without lines, which the
  // vector alone could not.
  struct Answer {
    PLTstatus status = -1;
    integer mfail = -1;
    bool ticket = false;
    std::vector<std::string> lines;  // the object line first, the slot lines sorted
  };
  // Each call is one whole run with sets of its own: the text goes in line by line, and the answer
  // is copied into strings before both sets are destroyed, so an Answer outlives them.
  static Answer send(const std::vector<std::string>& text) {
    SetOfStrings in = low_set_create_str(1);
    for (const auto& l : text) low_set_add_str(in, l.c_str());
    SetOfStrings out = nullptr;
    Answer a;
    a.status = _x3UpdateForEVYD("PdmSessn", 0, "PdmSessn", in, &out, &a.mfail);
    a.ticket = out != nullptr;
    for (int i = 0; i < low_set_size(out); ++i) a.lines.emplace_back(low_set_get_str(out, i));
    // The tests compare whole vectors, so the slots need a fixed order while the object line stays
    // in front. Sorted by name, a full ticket reads @TICKET_EVYD, {ERRORS}, {SUCCESS}, {WARNINGS},
    // and a test may index it that way. The size check keeps begin() + 1 inside the vector when no
    // line came back.
    if (a.lines.size() > 1) std::sort(a.lines.begin() + 1, a.lines.end());
    low_set_destroy(&in);
    low_set_destroy(&out);
    return a;
  }
  // Returns the OBID the stored object carries, which a structure text then gives as {OBID} to
  // refer to it. A failed store is reported but does not stop the test; an object without an OBID
  // gives "".
  static std::string store(const char* cls, std::initializer_list<std::pair<const char*, const char*>> attrs) {
    ObjectPtr o = nullptr;
    objNew(cls, &o);
    for (const auto& [n, v] : attrs) objSetAttribute(o, n, v);
    EXPECT_EQ(dbStoreObject(o), 0);
    string id = nullptr;
    objGetAttribute(o, "OBID", &id);
    // The text is copied before the object is disposed of, so the result does not hang on the
    // object's memory.
    std::string out = id ? id : "";
    objDispose(o);
    return out;
  }
  // The stored objects of the class whose attribute has the value; "*" any value.
  static int count(const char* cls, const char* attr, const char* value) {
    // The value must not be null, since it is made into a std::string for the comparison with "*".
    // The size is read before the objects found are disposed of.
    SetOfObjects found = nullptr;
    dbQueryAttr(cls, attr, std::string(value) == "*" ? 1 : 0, value, &found);
    const int n = low_set_size(found);
    ulyObjDisposeAll(&found);
    return n;
  }
  std::string ux_;
};

using Lines = std::vector<std::string>;

// The cases put their slots on TICKET_EVYD because that object comes back, which makes the reading
// visible from outside. {ERRORS} serves as a probe: once it is read into the ticket, SUCCESS turns
// to 0, as in the last case. So the SUCCESS 1 of the comment case and of the lone @ case also
// shows that their {ERRORS} line did not reach the ticket.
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

// Findings of the passes are no failure of the call: status and mfail stay 0 and the ticket
// carries the texts, even where the text sent had no ticket object. In the cycle case A uses B and
// B uses A, and the error names P-A, the part met again. The two removed documents, both unknown,
// give one error text.
TEST_F(EVariant, TheTicketAnswersWhatThePassesFound) {
  struct Case {
    const char* what;
    // The literal "{\x01" "ERRORS}" is split on purpose: a hex escape takes as many hex digits as
    // follow, so unsplit it would swallow the E and make another character. Its 5000 is above the
    // thousand texts a ticket keeps, so a count taken from the text would show in the answer.
    Lines text, answer;
  } cases[] = {
      {"nothing to do", {"@ROOT"}, {"@TICKET_EVYD", "{SUCCESS} 1"}},
      {"no ROOT, and no ticket in the text", {"@P1", "{CLASSNAME} Part"},
       {"@TICKET_EVYD", "{ERRORS} {The structure names no ROOT.}", "{SUCCESS} 0"}},
      {"the run's own count of texts is not the text's to set", {"@P1", "@TICKET_EVYD", "{\x01" "ERRORS} 5000"},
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
    // A run must close the database frames it opened on the error paths too; one left open would
    // reach into the next case, which uses the same session.
    EXPECT_EQ(dbOpenFrames(), 0);
  }
}

TEST_F(EVariant, ACatPartIsSavedWithItsDocumentAndEveryOccurrenceHasItsObid) {
  const std::string part = store("Part", {{"PartNumber", "P1"}, {"Revision", "A"}});
  // Both occurrences get these same slots. Since they name one file and one document, the second
  // must find what the first registered instead of storing it again.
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
  // The OBID is read just when the query found exactly one file. Otherwise it stays null and "-"
  // is counted below, as count() cannot take a null value.
  if (low_set_size(files) == 1) objGetAttribute(static_cast<ObjectPtr>(low_set_get(files, 0)), "OBID", &fileObid);
  EXPECT_EQ(count("Attach", "Right", fileObid ? fileObid : "-"), 1) << "the file attached to its document";
  // The files are released after the count because fileObid may point into the object it was read
  // from.
  ulyObjDisposeAll(&files);
  EXPECT_EQ(dbOpenFrames(), 0);
}

TEST_F(EVariant, AStepsStatusEndsTheSaveWithoutTicket) {
  // A sub-assembly asked to move its matrix without naming its relation: the lookup's
  // argument check is a status, and no answer is given.
  auto a = send({"@ROOT", "{SUBASSEMBLIES} {A}", "@A", "{CLASSNAME} Part", "{UPD_MATRIX} 1"});
  // Here the caller learns of the failure from mfail and gets no answer at all, unlike the errors
  // the passes find, which leave mfail at 0 and come in a ticket.
  EXPECT_NE(a.mfail, 0);
  EXPECT_FALSE(a.ticket);
}

// A chain of parts each below the one before, as deep as the CAD side likes; the node
// below the last ("BOTTOM") has the lines given.
Lines chain(int depth, const Lines& bottom) {
  // The chain has depth + 1 objects below ROOT: depth 0 gives ROOT > BOTTOM, and depth 2 gives
  // ROOT > N0 > N1 > BOTTOM. The budget test counts its steps by this.
  Lines t = {"@ROOT", depth > 0 ? "{SUBASSEMBLIES} N0" : "{SUBASSEMBLIES} BOTTOM", "@TICKET_EVYD"};
  for (int i = 0; i < depth; ++i) {
    const std::string n = std::to_string(i);
    t.insert(t.end(), {"@N" + n, "{CLASSNAME} Part", "{PARTNUMBER} P-" + n,
                       "{SUBASSEMBLIES} " + (i + 1 < depth ? "N" + std::to_string(i + 1) : std::string("BOTTOM"))});
  }
  t.push_back("@BOTTOM");
  t.insert(t.end(), bottom.begin(), bottom.end());
  return t;
}

// The expected texts can arise only at the far end. In the first case they name P-BOTTOM together
// with P-99999, the part just above it. In the second, BOTTOM uses N0 again, so the cycle closes
// after the whole chain has been gone down. Two walks of 100,001 steps stay within the million a
// run has by default.
TEST_F(EVariant, AHundredThousandLevelsAreWalkedByBothPassesToTheBottom) {
  const int depth = 100000;
  const std::string last = "P-" + std::to_string(depth - 1);
  struct Case {
    const char* what;
    Lines bottom, answer;
  } cases[] = {
      // The post pass asks the bottom's relation to a part the PDM does not have.
      {"the post pass reaches the bottom",
       {"{CLASSNAME} Part", "{PARTNUMBER} P-BOTTOM", "{CREATE_PART_RELATION_ONLY} 1"},
       {"@TICKET_EVYD",
        "{ERRORS} {No part P-BOTTOM was found for the relation.} {The relation from " + last +
            " to P-BOTTOM could not be made.}",
        "{SUCCESS} 0", "{WARNINGS} {Not every relation below " + last + " could be made.}"}},
      {"the driver finds the cycle at the bottom", {"{CLASSNAME} Part", "{PARTNUMBER} P-BOTTOM", "{SUBASSEMBLIES} N0"},
       {"@TICKET_EVYD", "{ERRORS} {P-0 contains itself; the structure is not saved below it.}", "{SUCCESS} 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto a = send(chain(depth, c.bottom));
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.mfail, 0);
    EXPECT_EQ(a.lines, c.answer);
    EXPECT_EQ(dbOpenFrames(), 0);
  }
}

// Parts A and B of the PDM share their child C, which asks to be created with its
// relation: the driver walks C below both, the second time with the OBID the first wrote.
TEST_F(EVariant, ASubtreeSharedByTwoParentsIsWalkedBelowEach) {
  const std::string a = store("Part", {{"PartNumber", "PN-A"}, {"Revision", "A"}});
  const std::string b = store("Part", {{"PartNumber", "PN-B"}, {"Revision", "A"}});
  // The order "A B" decides where the relation is made: C is met below A first. The names and
  // values of the new part pair up by position, PartNumber with PN-C and Revision with A.
  auto answer = send({"@ROOT", "{SUBASSEMBLIES} A B", "@TICKET_EVYD", "@A", "{CLASSNAME} Part", "{OBID} " + a,
                      "{PARTNUMBER} PN-A", "{SUBASSEMBLIES} C", "@B", "{CLASSNAME} Part", "{OBID} " + b,
                      "{PARTNUMBER} PN-B", "{SUBASSEMBLIES} C", "@C", "{CLASSNAME} Part", "{PARTNUMBER} PN-C",
                      "{CREATE_PRODUCT_AND_PART} 1", "{CREATE_NEW_RELATION} 1", "{INSTANCENAME} C.1",
                      "{VEC_OF_NAMES_PART} {PartNumber Revision}", "{VEC_OF_VALUES_PART} {PN-C A}"});
  EXPECT_EQ(answer.status, 0);
  EXPECT_EQ(answer.mfail, 0);
  EXPECT_EQ(answer.lines, (Lines{"@TICKET_EVYD", "{SUCCESS} 1"}));
  EXPECT_EQ(count("Part", "PartNumber", "PN-C"), 1);
  EXPECT_EQ(count("AssmStrc", "Left", a.c_str()), 1);
  EXPECT_EQ(count("AssmStrc", "Left", b.c_str()), 0) << "below B, C has its OBID and asks for nothing more";
  EXPECT_EQ(dbOpenFrames(), 0);
}

// Two parts on each level, each using both parts of the next: every level doubles the
// walk, some 2^27 steps for 26 levels.
TEST_F(EVariant, LevelsThatShareTheirPartsEndTheSaveWithAnError) {
  // Level 0 is met 2 times, level 1 4 times and level 25 2^26 times, in sum 2^27 - 2 visits of
  // just 52 objects. The limit must therefore count visits, not objects; 19 levels, with 1,048,574
  // visits, would already pass the million.
  const int levels = 26;
  Lines text = {"@ROOT", "{SUBASSEMBLIES} L0a L0b", "@TICKET_EVYD"};
  for (int i = 0; i < levels; ++i) {
    const std::string next = std::to_string(i + 1);
    for (const char* side : {"a", "b"}) {
      // Parts of one number lie below each other here and the answer reports no cycle, so a shared
      // PARTNUMBER alone does not make a part contain itself.
      text.insert(text.end(), {"@L" + std::to_string(i) + side, "{CLASSNAME} Part", "{PARTNUMBER} P"});
      if (i + 1 < levels) text.push_back("{SUBASSEMBLIES} L" + next + "a L" + next + "b");
    }
  }
  auto a = send(text);
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.mfail, 0);
  EXPECT_EQ(a.lines, (Lines{"@TICKET_EVYD",
                            "{ERRORS} {The structure takes more than 1000000 steps to walk; the rest of it is not saved.}",
                            "{SUCCESS} 0"}));
  EXPECT_EQ(dbOpenFrames(), 0);
}

// A home that allows a run three steps: both walks of one run draw on them.
class EVariantBudget : public EVariant {
 protected:
  std::string homeConfig() const override { return "VYD_EVYD_MAX_VISITS=3\n"; }
};

// With three steps, depth 0 takes 1 + 1 and passes. Depth 1 takes 2 in the driver and leaves 1 for
// the 2 of the post pass. Depth 2 uses up all 3 in the driver, which still finishes, so the error
// is again the post pass's. Depth 3 needs 4 in the driver, and its error then stands alone: the
// post pass adds none.
TEST_F(EVariantBudget, BothWalksOfARunDrawOnOneBudget) {
  const std::string driver = "{ERRORS} {The structure takes more than 3 steps to walk; the rest of it is not saved.}";
  const std::string post =
      "{ERRORS} {The structure takes more than 3 steps to walk; the rest of its relations are not made.}";
  struct Case {
    int depth;  // each walk takes depth + 1 steps: the chain's parts and its bottom
    Lines answer;
  } cases[] = {
      {0, {"@TICKET_EVYD", "{SUCCESS} 1"}},
      {1, {"@TICKET_EVYD", post, "{SUCCESS} 0"}},
      {2, {"@TICKET_EVYD", post, "{SUCCESS} 0"}},
      {3, {"@TICKET_EVYD", driver, "{SUCCESS} 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    auto a = send(chain(c.depth, {"{CLASSNAME} Part", "{PARTNUMBER} P-BOTTOM"}));
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.mfail, 0);
    EXPECT_EQ(a.lines, c.answer);
    EXPECT_EQ(dbOpenFrames(), 0);
  }
}

// A home that allows a run 5,000 steps.
class EVariantSteps : public EVariant {
 protected:
  std::string homeConfig() const override { return "VYD_EVYD_MAX_VISITS=5000\n"; }
};

// Shared levels whose parts all have a product that names no class: every step adds two
// errors and a warning, and the ticket keeps a thousand of each.
TEST_F(EVariantSteps, ARunThatFailsAtEveryStepKeepsItsTicketBounded) {
  // Fourteen shared levels make 2^15 - 2 = 32,766 visits, far more than the 5,000 steps allowed,
  // so the run fails often enough to pass a thousand errors and a thousand warnings.
  const int levels = 14;
  Lines text = {"@ROOT", "{SUBASSEMBLIES} L0a L0b", "@TICKET_EVYD", "@PRD", "{CHANGEABLE} 1", "{OBID} x"};
  for (int i = 0; i < levels; ++i) {
    const std::string next = std::to_string(i + 1);
    for (const char* side : {"a", "b"}) {
      text.insert(text.end(), {"@L" + std::to_string(i) + side, "{CLASSNAME} Part", "{PARTNUMBER} P", "{PRODUCT} PRD"});
      if (i + 1 < levels) text.push_back("{SUBASSEMBLIES} L" + next + "a L" + next + "b");
    }
  }
  auto a = send(text);
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.mfail, 0);
  // An assertion, because the indexes below rely on the order object, ERRORS, SUCCESS, WARNINGS;
  // with a slot missing they would read the wrong line or run past the end.
  ASSERT_EQ(a.lines.size(), 4u);
  EXPECT_EQ(a.lines[2], "{SUCCESS} 0");
  for (const std::string& line : {a.lines[1], a.lines[3]}) {
    // Cuts off the slot name and the blank after it: in "{ERRORS} {...}" the brace closes at 7 and
    // the list begins at 9.
    const std::string list = line.substr(line.find('}') + 2);
    SCOPED_TRACE(line.substr(0, line.find('}') + 1));
    // A thousand texts and the closing one, which is the last element at index 1000, counted from
    // 0.
    EXPECT_EQ(sys_strlist_len(list.c_str()), 1001);
    EXPECT_STREQ(sys_strlist_index(list.c_str(), 1000), "Further texts of this save were left out.");
  }
  EXPECT_EQ(dbOpenFrames(), 0);
}

// The exchange map "/evyd" of the host, a file outside it and a link from inside to it.
class EVariantPlaces : public EVariant {
 protected:
  void SetUp() override {
    // The base comes first: it sets ux_, makes the evyd directory the link goes into and opens the
    // home that store() writes to.
    EVariant::SetUp();
    std::filesystem::create_directories(ux_ + "/elsewhere");
    std::ofstream(ux_ + "/elsewhere/b.CATPart") << "not of the map";
    std::ofstream(ux_ + "/elsewhere/p.CATProduct") << "not of the map";
    // The link's own path lies in /evyd while its target does not, so a comparison of the path's
    // beginning would accept it.
    std::filesystem::create_symlink(ux_ + "/elsewhere/b.CATPart", ux_ + "/evyd/link.CATPart");
    part_ = store("Part", {{"PartNumber", "P1"}, {"Revision", "A"}});
  }
  std::string part_;
};

// The place is judged by EVYD_LOCATION: the second case names a good file in EXTERNAL_LOCATION and
// is still refused. The third path begins with /evyd but leaves it through "..", and the fourth
// leaves it through the link. The error quotes the path, the warning the name, which tells the two
// slots apart in the answer.
TEST_F(EVariantPlaces, ACatPartIsRegisteredOnlyFromTheExchangeMap) {
  struct Case {
    const char* name;  // EXTERNAL_LOCATION
    const char* path;  // EVYD_LOCATION
    Lines answer;
  } cases[] = {
      {"a.CATPart", "/evyd/a.CATPart", {"@TICKET_EVYD", "{SUCCESS} 1"}},
      {"/evyd/a.CATPart", "/elsewhere/b.CATPart",
       {"@TICKET_EVYD",
        "{ERRORS} {The file /elsewhere/b.CATPart is not a file of the exchange map; it is not registered.}",
        "{SUCCESS} 0", "{WARNINGS} {The CATPart /evyd/a.CATPart of P1 could not be saved.}"}},
      {"b.CATPart", "/evyd/../elsewhere/b.CATPart",
       {"@TICKET_EVYD",
        "{ERRORS} {The file /evyd/../elsewhere/b.CATPart is not a file of the exchange map; it is not registered.}",
        "{SUCCESS} 0", "{WARNINGS} {The CATPart b.CATPart of P1 could not be saved.}"}},
      {"link.CATPart", "/evyd/link.CATPart",
       {"@TICKET_EVYD",
        "{ERRORS} {The file /evyd/link.CATPart is not a file of the exchange map; it is not registered.}",
        "{SUCCESS} 0", "{WARNINGS} {The CATPart link.CATPart of P1 could not be saved.}"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The shown texts add up over the cases, so each case compares with the number before its own
    // save.
    const size_t shown = shownTexts().size();
    auto a = send({"@ROOT", "{OBID} " + part_, "{PARTNUMBER} P1", "{CLASSNAME} Part", "{SUBASSEMBLIES} C1",
                   "@TICKET_EVYD", "@C1", "{CLASSNAME} x0CatPrt", std::string("{EXTERNAL_LOCATION} ") + c.name,
                   "{PATHFORMAT} UNIX", std::string("{EVYD_LOCATION} ") + c.path, "{CREATE_CATPART_AND_DOCUMENT} 1",
                   "{CLASSNAME_DOC} x0PrdDoc", "{DOCUMENT_NAME} DOC-A", "{MODEL_SIZE} 12", "{LAST_UPDATE} 2026"});
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.mfail, 0);
    EXPECT_EQ(a.lines, c.answer);
    EXPECT_EQ(shownTexts().size(), shown) << "the ticket alone says why";
    // An answer of two lines is the object and SUCCESS 1, the accepted case, which must leave one
    // file object; a refusal has four lines and must leave none under its path.
    EXPECT_EQ(count("x0CatPrt", "FullPath", c.path), c.answer.size() == 2 ? 1 : 0);
    EXPECT_EQ(dbOpenFrames(), 0);
  }
  // The check by FullPath would miss an object stored under another spelling of the path, such as
  // one with the ".." resolved, so the refused file is also looked for by its name.
  EXPECT_EQ(count("x0CatPrt", "RelativePath", "b.CATPart"), 0);
}

// A part's product registered where it lies, and a saved session's product copied into the
// work location: both only from the exchange map.
TEST_F(EVariantPlaces, AProductIsTakenOnlyFromTheExchangeMap) {
  ObjectPtr wb = nullptr;
  ASSERT_EQ(objNew("x0WkBnch", &wb), 0);
  integer mfail = -1;
  ASSERT_EQ(_g3GlobPtrPut("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", wb, &mfail), 0);
  objDispose(wb);
  // The two products give their file in different slots, the part's in EVYD_LOCATION and the
  // session's in PATH, and both must be held to the map. The file p.CATProduct exists on disk, so
  // it is refused for its place and not for being absent. Only the part's case adds a warning,
  // which names the part.
  struct Case {
    const char* what;
    Lines text;
    Lines answer;
  } cases[] = {
      {"a part's product",
       {"@ROOT", "{OBID} " + part_, "{PARTNUMBER} P1", "{CLASSNAME} Part", "{PRODUCT} PRD", "@TICKET_EVYD", "@PRD",
        "{CHANGEABLE} 1", "{CREATE_PRODUCT_FOR_PART} 1", "{PATHFORMAT} UNIX", "{EVYD_LOCATION} /elsewhere/p.CATProduct",
        "{EXTERNAL_LOCATION} p.CATProduct"},
       {"@TICKET_EVYD",
        "{ERRORS} {The product file /elsewhere/p.CATProduct is not a file of the exchange map; it is not registered.}",
        "{SUCCESS} 0", "{WARNINGS} {The product of P1 could not be saved.}"}},
      {"a saved session's product",
       {"@ROOT", "{VIRTUALROOT} 1", "{CREATE_PRD_REL} 1", "{PARTNUMBER} SESSION", "{PRODUCT} PRD", "@TICKET_EVYD",
        "@PRD", "{CHANGEABLE} 1", "{PATHFORMAT} UNIX", "{PATH} /elsewhere/p.CATProduct"},
       {"@TICKET_EVYD",
        "{ERRORS} {The product file /elsewhere/p.CATProduct of the saved session is not a file of the exchange map; it "
        "is not saved.}",
        "{SUCCESS} 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t shown = shownTexts().size();
    auto a = send(c.text);
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.mfail, 0);
    EXPECT_EQ(a.lines, c.answer);
    EXPECT_EQ(shownTexts().size(), shown) << "the ticket alone says why";
    // Asked with "*", so a product object would be found whatever values it was stored with.
    EXPECT_EQ(count("x0CatPrd", "OBID", "*"), 0);
    EXPECT_EQ(count("x0WbSess", "OBID", "*"), 0) << "no session made for it";
    EXPECT_EQ(dbOpenFrames(), 0);
  }
}

}  // namespace
