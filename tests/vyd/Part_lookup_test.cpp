// Parts found by OBID (in the session's databases or a named one), parts created through
// their create dialog (silently, or with the user), the e-variant's creation that reports
// into message lines, and the CATIA standard attributes of a part.
#include <string>
#include <vector>

#include "exits_fixture.h"
#include "fep/msg/fepmethod.h"

namespace {

using exits::arg;
using V = std::vector<std::string>;

// A subclass's own lookup: the part it answers is marked as its own.
PLTstatus ownLookup(void** a) {
  // Arguments arrive as an array of untyped slots, and the slot of a result depends on the exit:
  // here the object goes out through slot 2 and mfail through slot 3, while the two stubs below
  // answer mfail in slots 6 and 4.
  ObjectPtr* out = arg<ObjectPtr*>(a, 2);
  objNew("tstPartSub", out);
  objSetAttribute(*out, "Nomenclature", "own lookup");
  *arg<integer*>(a, 3) = 0;
  return 0;
}
// The part dialog validates only with a part number.
PLTstatus needsNumber(void** a) {
  // The test below takes null and the empty string alike as no number and answers 1001; any other
  // text validates.
  string number = nullptr;
  objGetAttribute(arg<ObjectPtr>(a, 0), "PartNumber", &number);
  *arg<integer*>(a, 6) = number && *number ? 0 : 1001;
  return 0;
}
// A part whose creation step refuses.
PLTstatus refuseCreation(void** a) {
  *arg<integer*>(a, 4) = 1001;
  // The refusal travels in mfail while the status stays 0; the helpers below treat a nonzero
  // status as a broken call, not as a refusal.
  return 0;
}

// Base of the fixtures in this file: it stores parts, runs the two OBID lookups and packs each
// result into one string, so that a test compares object and mfail together. "plain 0" is a part
// found, "<null> 1001" a miss.
class PartLookup : public exits::ExitsTest {
 protected:
  // The schema text is set in the constructor because googletest runs SetUp only afterwards. Both
  // classes derive from Part: tstPartSub serves the subclass lookups, tstRefused the refused
  // creations.
  PartLookup() { schema_ = "class tstPartSub Part persistent\nclass tstRefused Part persistent\n"; }
  void SetUp() override {
    ExitsTest::SetUp();
    loadMethodLibrary("libsfep.so");
    site_.replace("PartCreValidateDialog", &needsNumber);
    site_.replace("tstRefusedDoCreatePost", &refuseCreation);
  }
  // Returns the OBID, the key for the later lookups. CurDbName is set before the part is stored
  // because it decides the database the part goes to, "main" unless the test names another.
  std::string store(const char* cls, std::vector<std::pair<const char*, const char*>> attrs, const char* db = "main") {
    ObjectPtr o = make(cls);
    objSetAttribute(o, "CurDbName", db);
    for (auto& [a, v] : attrs) EXPECT_EQ(objSetAttribute(o, a, v), 0) << a;
    EXPECT_EQ(dbStoreObject(o), 0);
    return text(o, "OBID");
  }
  // The Nomenclature of the part found, "<null>" for none; then its mfail after a blank.
  std::string found(PLTstatus st, ObjectPtr part, integer mfail) {
    EXPECT_EQ(st, 0);
    std::string out = (part ? text(part, "Nomenclature") : "<null>") + " " + std::to_string(mfail);
    objDispose(part);
    return out;
  }
  std::string viaObid(const char* cls, const std::string& obid) {
    ObjectPtr part = nullptr;
    // Starts at a value no test expects, so an exit that leaves mfail unset shows up as "-1" in
    // the string.
    integer mfail = -1;
    PLTstatus st = _x3GetPartObjViaObid(cls, 0, cls, obid.c_str(), &part, &mfail);
    return found(st, part, mfail);
  }
  std::string viaObidDb(const char* cls, const std::string& obid, const char* db) {
    ObjectPtr part = nullptr;
    integer mfail = -1;
    PLTstatus st = _x3GetPartObjViaObidDb(cls, 0, cls, obid.c_str(), db, &part, &mfail);
    return found(st, part, mfail);
  }
  static int storedWithNumber(const char* number) {
    SetOfObjects all = nullptr;
    dbQueryAttr("Part", "PartNumber", 0, number, &all);
    const int n = low_set_size(all);
    ulyObjDisposeAll(&all);
    return n;
  }
};

TEST_F(PartLookup, AnObidFindsOnePartOfTheClassOrNone) {
  const std::string p = store("Part", {{"Nomenclature", "plain"}});
  const std::string sub = store("tstPartSub", {{"Nomenclature", "sub"}});
  EXPECT_EQ(viaObid("Part", p), "plain 0");
  EXPECT_EQ(viaObid("Part", sub), "sub 0") << "the class's query covers its subclasses";
  EXPECT_EQ(viaObid("tstPartSub", p), "<null> 1001");
  EXPECT_EQ(viaObid("Part", "NOSUCH"), "<null> 1001");
}

TEST_F(PartLookup, ADatabaseNameLooksThereAndNoNameAsksTheClassItself) {
  const std::string far = store("Part", {{"Nomenclature", "far"}}, "far");
  const std::string here = store("Part", {{"Nomenclature", "here"}});
  EXPECT_EQ(viaObidDb("Part", far, "far"), "far 0");
  EXPECT_EQ(viaObidDb("Part", here, "far"), "<null> 1001");
  EXPECT_EQ(viaObidDb("Part", here, ""), "here 0");
  EXPECT_EQ(viaObidDb("Part", here, nullptr), "here 0");
  // Installed after the lookups above, on the subclass alone. `here` is a plain Part, which the
  // ordinary tstPartSub lookup would miss, so "own lookup 0" can come only from this stub.
  site_.replace("tstPartSubx3GetPartObjViaObid", &ownLookup);
  EXPECT_EQ(viaObidDb("tstPartSub", here, ""), "own lookup 0") << "a subclass keeps its own lookup";
  EXPECT_EQ(viaObidDb("tstPartSub", here, nullptr), "own lookup 0");
}

class PartCreate : public PartLookup {
 protected:
  // A new part in memory and the exit's values for it.
  integer create(const char* number, const char* nomenclature, int useDialog, const char* cls = "Part") {
    part_ = make(cls);
    NVSET attrs = nullptr;
    // A null number leaves PartNumber out of the values altogether; that is what makes needsNumber
    // refuse and brings up the dialog although useDialog is 0.
    if (number) dlow_nvs_set(&attrs, "PartNumber", number);
    dlow_nvs_set(&attrs, "Nomenclature", nomenclature);
    integer mfail = -1;
    EXPECT_EQ(_x3CreatePartAtClass(nullptr, 0, part_, attrs, useDialog, &mfail), 0);
    dlow_nvs_destroy(&attrs);
    return mfail;
  }
  std::string storedText(const char* attr) {
    ObjectPtr o = nullptr;
    // Loads a fresh copy by OBID, so the value read is the stored one and not the one in part_. If
    // the creation left part_ without the stored part's OBID, the result is "<not stored>".
    if (dbLoadObject(text(part_, "OBID").c_str(), &o) != 0) return "<not stored>";
    std::string v = text(o, attr);
    objDispose(o);
    return v;
  }
  ObjectPtr part_ = nullptr;
};

TEST_F(PartCreate, AValidDialogCreatesThePartSilently) {
  EXPECT_EQ(create("N-1", "Nut", 0), 0);
  EXPECT_EQ(storedText("PartNumber"), "N-1");
  EXPECT_EQ(storedText("Nomenclature"), "Nut");
  EXPECT_EQ(text(part_, "PartNumber"), "N-1") << "the caller's object stands for the stored part";
  EXPECT_EQ(storedWithNumber("N-1"), 1);
}

TEST_F(PartCreate, TheUserDecidesWhenAskedOrWhenTheDialogDoesNotValidate) {
  // "asked" offers N-2 and the user changes it to N-2b, which wins; "not valid" has no number, so
  // the dialog appears despite useDialog 0 and supplies N-3; "cancelled" queues no answer, which
  // counts as the user's cancel and gives 1176.
  struct Case {
    const char* name;
    const char* number;  // given to the exit
    int useDialog;
    const char* answer;  // queued; null: none
    integer mfail;
    const char* stored;  // the number the part was stored with; null: none
  } cases[] = {
      {"asked", "N-2", 1, "OKButton\nPartNumber=N-2b", 0, "N-2b"},
      {"not valid", nullptr, 0, "OKButton\nPartNumber=N-3", 0, "N-3"},
      {"cancelled", "N-4", 1, nullptr, 1176, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.answer) {
      ASSERT_EQ(uiQueueAnswer("PartCre", c.answer), 0);
    }
    EXPECT_EQ(create(c.number, "Bolt", c.useDialog), c.mfail);
    if (c.stored) {
      EXPECT_EQ(storedText("PartNumber"), c.stored);
      EXPECT_EQ(text(part_, "PartNumber"), c.stored);
    } else {
      EXPECT_EQ(text(part_, "OBID"), "<none>");
      // This branch queries with the number given to the exit, so a row without a stored number
      // needs a non-null one, as "cancelled" has with N-4.
      EXPECT_EQ(storedWithNumber(c.number), 0);
    }
  }
}

// The dialog stored the part; an older one with the same number is not taken for it.
TEST_F(PartCreate, OfSeveralPartsWithTheEnteredNumberTheNewestIsTheOneCreated) {
  const std::string older = store("Part", {{"PartNumber", "DUP"}, {"Nomenclature", "older"}});
  ASSERT_EQ(uiQueueAnswer("PartCre", "OKButton\nPartNumber=DUP"), 0);
  EXPECT_EQ(create("DUP", "newer", 1), 0);
  EXPECT_NE(text(part_, "OBID"), older);
  EXPECT_EQ(storedText("Nomenclature"), "newer");
  EXPECT_EQ(storedWithNumber("DUP"), 2);
}

class PartEvydCreate : public PartLookup {
 protected:
  integer create(const char* cls, const char* number, const char* names, const char* values, int* added) {
    integer mfail = -1;
    // Cleared for each call, so the null checks see what this call handed out and not a part from
    // an earlier row.
    part_ = nullptr;
    EXPECT_EQ(_x3CreatePartEVYD(cls, 0, cls, number, names, values, &part_, &lines_, added, &mfail), 0);
    if (part_) owned_.push_back(part_);
    return mfail;
  }
  void TearDown() override {
    low_set_destroy(&lines_);
    PartLookup::TearDown();
  }
  SetOfStrings lines_ = low_set_create_str(2);
  ObjectPtr part_ = nullptr;
};

TEST_F(PartEvydCreate, TheListsFillTheDialogAndThePartNumberWins) {
  int added = 0;
  // Names and values are matched by position: PartNumber gets OTHER, Nomenclature gets {} (an
  // empty element) and Revision gets B. The separate number argument then beats OTHER, giving
  // EV-1.
  EXPECT_EQ(create("Part", "EV-1", "PartNumber Nomenclature Revision", "OTHER {} B", &added), 0);
  ASSERT_NE(part_, nullptr);
  EXPECT_EQ(text(part_, "PartNumber"), "EV-1");
  EXPECT_EQ(text(part_, "Nomenclature"), "<none>") << "an empty value is skipped";
  EXPECT_EQ(text(part_, "Revision"), "B");
  EXPECT_EQ(storedWithNumber("EV-1"), 1);
  EXPECT_EQ(added, 0);
  EXPECT_TRUE(strings(lines_).empty());
}

// Exchange data set only what the dialog declares, never the part's identity or owner.
TEST_F(PartEvydCreate, TheDataCannotSetTheIdentityOrTheOwner) {
  int added = 0;
  EXPECT_EQ(create("Part", "EV-2", "OBID OwnerName CurDbName Nomenclature", "FIXED bob far Washer", &added), 0);
  ASSERT_NE(part_, nullptr);
  EXPECT_NE(text(part_, "OBID"), "FIXED");
  EXPECT_NE(text(part_, "OwnerName"), "bob");
  EXPECT_NE(text(part_, "CurDbName"), "far");
  EXPECT_EQ(text(part_, "Nomenclature"), "Washer");
}

TEST_F(PartEvydCreate, FailuresBecomeMessageLines) {
  // The first two rows end with mfail 0 and no message: three names against two values, or nothing
  // at all, create no part, and that is not reported as a failure. A refusal gives 1001 and one
  // line with the part number.
  struct Case {
    const char* name;
    const char* cls;
    const char* number;
    const char* names;
    const char* values;
    int addedBefore;
    integer mfail;
    V lines;  // the catalogue texts appended
  } cases[] = {
      {"lists of different lengths", "Part", "EV-3", "PartNumber Nomenclature Revision", "a b", 0, 0, {}},
      {"empty lists", "Part", "EV-3", "", "", 0, 0, {}},
      {"refused creation", "tstRefused", "EV-4", "Nomenclature", "x", 0, 1001,
       {"The part EV-4 cannot be created."}},
      {"refused although a line was added", "tstRefused", "EV-5", "Nomenclature", "x", 1, 1001,
       {"The part EV-5 cannot be created."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    low_set_destroy(&lines_);
    lines_ = low_set_create_str(2);
    int added = c.addedBefore;
    EXPECT_EQ(create(c.cls, c.number, c.names, c.values, &added), c.mfail);
    EXPECT_EQ(part_, nullptr);
    EXPECT_EQ(strings(lines_), c.lines);
    // A new line raises the flag and nothing lowers it: it ends at 1 when it came in as 1 or when
    // lines were added. The last row starts at 1 and stays there, the first two start at 0 and
    // stay at 0.
    EXPECT_EQ(added, c.addedBefore || !c.lines.empty() ? 1 : 0);
    EXPECT_EQ(storedWithNumber(c.number), 0);
  }
}

class PartStdData : public PartLookup {
 protected:
  std::pair<V, V> ask(ObjectPtr part, bool ext, integer* mfail) {
    SetOfStrings names = nullptr, values = nullptr;
    *mfail = -1;
    const PLTstatus st = ext ? _x3GetStdDataForCADExt("Part", 0, "Part", part, nullptr, nullptr, &names, &values, mfail)
                             : _x3GetStdDataForCAD("Part", 0, "Part", part, nullptr, &names, &values, mfail);
    EXPECT_EQ(st, 0);
    EXPECT_NE(names, nullptr) << "the sets exist whatever happened";
    EXPECT_NE(values, nullptr);
    std::pair<V, V> out{strings(names), strings(values)};
    low_set_destroy(&names);
    low_set_destroy(&values);
    return out;
  }
};

TEST_F(PartStdData, APartGivesItsRevisionAndNomenclature) {
  struct Case {
    // Revision and sequence are joined with a comma, "B" and "2" to "B,2"; a missing revision
    // leaves "2" without a comma. An attribute without a value gives no name either, so names and
    // values stay the same length.
    const char* revision;
    const char* sequence;
    const char* nomenclature;
    V names, values;
  } cases[] = {
      {"B", "2", "Shaft", {"CATIARevision", "CATIANomenclature"}, {"B,2", "Shaft"}},
      {nullptr, "2", nullptr, {"CATIARevision"}, {"2"}},
      {nullptr, nullptr, nullptr, {}, {}},
  };
  for (bool ext : {false, true})
    for (const Case& c : cases) {
      ObjectPtr part = make("Part", {});
      if (c.revision) objSetAttribute(part, "Revision", c.revision);
      if (c.sequence) objSetAttribute(part, "Sequence", c.sequence);
      if (c.nomenclature) objSetAttribute(part, "Nomenclature", c.nomenclature);
      integer mfail = -1;
      const auto got = ask(part, ext, &mfail);
      EXPECT_EQ(mfail, 0);
      EXPECT_EQ(got.first, c.names) << ext;
      EXPECT_EQ(got.second, c.values) << ext;
    }
}

TEST_F(PartStdData, NoObjectEndsAtTheFirstExitWithEmptySets) {
  integer mfail = -1;
  // The helper still checks that both sets exist, so the emptiness below means sets without
  // members, not missing ones.
  const auto got = ask(nullptr, false, &mfail);
  EXPECT_NE(mfail, 0);
  EXPECT_TRUE(got.first.empty());
  EXPECT_TRUE(got.second.empty());
}

}  // namespace
