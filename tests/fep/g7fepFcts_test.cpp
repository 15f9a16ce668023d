// The generic layer's schema and configuration utilities on a fresh home with a small test
// schema: class constants, the descent test, expansion relations, the data-model switch,
// new identifiers and the transformation matrix attributes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "fep/feputil/g7fepFcts.h"
#include "support/fresh_process.h"
#include "support/plthome.h"

namespace {

// Exercises the generic layer's utilities through their out-parameters, comparing the returned
// status and mfail apart from the value handed out. The fixture adds these classes in SetUp but
// leaves the opening to the test, because schema and configuration lines have to be in place
// first. TstChild descends from TstGrand through TstParent, which lets one tree serve constants,
// descent and expansion relations. Both trace tests run in a fresh process with tracing
// configured. The two transformation classes differ by TMatrix21 alone, which decides whether a
// matrix is written whole or in part.
const char kSchema[] = R"(
class TstGrand PltRoot dynamic
const TstGrand g4RelsC "TstRelsEven"
const TstGrand TstEmptyC ""
class TstParent TstGrand dynamic
class TstChild TstParent dynamic
const TstChild g4RelsC "TstRelsOdd"
class TstOther PltRoot dynamic
const TstOther g4RelsC "TstNoSuchSet"
valueset TstRelsEven AssmStrc usesAssm PartDoc DocumentsDescribingPart
valueset TstRelsOdd AssmStrc usesAssm PartDoc

class TstTrf PltRoot dynamic
attr TstTrf TMatrix11 string
attr TstTrf TMatrix12 string
attr TstTrf TMatrix13 string
attr TstTrf TMatrix14 string
attr TstTrf TMatrix22 string
attr TstTrf TMatrix23 string
attr TstTrf TMatrix24 string
attr TstTrf TMatrix31 string
attr TstTrf TMatrix32 string
attr TstTrf TMatrix33 string
attr TstTrf TMatrix34 string
attr TstTrf TMatrix41 string
attr TstTrf TMatrix42 string
attr TstTrf TMatrix43 string
attr TstTrf TMatrix44 string
class TstFullTrf TstTrf dynamic
attr TstFullTrf TMatrix21 string
)";

class G7Schema : public plttest::PltHomeTest {
 protected:
  // The base SetUp must not open the home yet: the schema lines, and a test's configuration, go in
  // before openHome().
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    addSchema(kSchema);
  }
  // Configuration is added before the home opens; an empty string adds nothing and just opens it.
  void open(const std::string& config = "") {
    if (!config.empty()) addConfig(config);
    openHome();
  }
  // Copies the texts in set order, so the vector stays usable after the set is destroyed. The
  // caller keeps the set and destroys it.
  static std::vector<std::string> strings(SetOfStrings set) {
    std::vector<std::string> out;
    for (int i = 0; i < low_set_size(set); ++i) out.push_back(low_set_get_str(set, i));
    return out;
  }
};

// A constant that exists but is empty (TstEmptyC) gives an owned empty string with status 0, while
// a failed lookup gives null. Callers can therefore tell the two apart by the pointer alone.
TEST_F(G7Schema, GetConstantHandsOutAnOwnedCopyOrNullWithThePlatformStatus) {
  open();
  struct Case {
    const char* cls;
    const char* name;
    PLTstatus status;
    const char* value;
  } cases[] = {
      {"g0GenWB", "g0RefItDpC", 0, "x2CTRfDp"},
      {"x0WkBnch", "g0WBInfoC", 0, "x0WBInfo"},
      {"TstChild", "TstEmptyC", 0, ""},
      {"TstChild", "NoSuchC", PLT_ERR_NOTFOUND, nullptr},
      {"NoSuchClass", "g0WBInfoC", PLT_ERR_NOTFOUND, nullptr},
      {nullptr, "g0WBInfoC", PLT_ERR_ARG, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cls ? c.cls : "NULL") + "." + c.name);
    // Starting from a non-null pointer and an mfail of -1 shows that the function itself writes
    // both, null and 0 included, when the lookup fails.
    string value = reinterpret_cast<string>(1);
    integer mfail = -1;
    EXPECT_EQ(g7fepGetConstant(c.cls, c.name, &value, &mfail), c.status);
    EXPECT_EQ(mfail, 0);
    if (c.value) {
      ASSERT_NE(value, nullptr);
      EXPECT_STREQ(value, c.value);
      string schemaText = nullptr;
      MetaPtr meta = nullptr;
      ASSERT_EQ(oiMetaGetDefaultMeta(&meta), 0);
      // Fetches the schema's own text for the same constant, to compare addresses and not
      // contents: the result has to be a separate string, since the caller frees it.
      ASSERT_EQ(metaGetConstant(meta, c.cls, c.name, &schemaText), 0);
      EXPECT_NE(value, schemaText) << "a copy, not the schema's text";
    } else {
      EXPECT_EQ(value, nullptr);
    }
    // Reached for the failing rows too, where value is null.
    nlsStrFree(value);
  }
}

// Descent includes the class itself and runs upwards only: TstChild is under TstGrand, but
// TstGrand is not under TstChild. A null on either side gives 0, even when both are null and so
// equal.
TEST_F(G7Schema, IsUnderParentWalksTheParentChain) {
  open();
  MetaPtr meta = nullptr;
  ASSERT_EQ(oiMetaGetDefaultMeta(&meta), 0);
  struct Case {
    const char* cls;
    const char* parent;
    int under;
  } cases[] = {
      {"TstChild", "TstChild", 1}, {"TstChild", "TstParent", 1}, {"TstChild", "TstGrand", 1},
      {"TstChild", "PltRoot", 1},  {"TstChild", "TstOther", 0},  {"TstGrand", "TstChild", 0},
      {"x0CTMod", "g0GenBin", 1},  {"NoSuchClass", "PltRoot", 0}, {"TstChild", nullptr, 0},
      {nullptr, "TstChild", 0},    {nullptr, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cls ? c.cls : "NULL") + " under " + (c.parent ? c.parent : "NULL"));
    EXPECT_EQ(g7IsUnderParent(meta, c.cls, c.parent), c.under);
  }
  // An unknown class is under nothing but its own name; the table's NoSuchClass row under PltRoot
  // gives 0.
  EXPECT_EQ(g7IsUnderParent(meta, "NoSuchClass", "NoSuchClass"), 1) << "equal names need no schema";
}

// The value set named by g4RelsC is read in pairs: the texts at positions 0, 2, ... go to the
// relation classes, those at 1, 3, ... to the relationships. TstParent has no constant of its own
// and gets TstRelsEven from TstGrand, whose four texts split into two and two.
TEST_F(G7Schema, ExpandRelationsAlternateRelationClassAndRelationship) {
  open();
  SetOfStrings rels = nullptr, ships = nullptr;
  integer mfail = -1;
  ASSERT_EQ(g7GetExpandRelations("TstParent", &rels, &ships, &mfail), 0) << "inherited g4RelsC";
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(strings(rels), (std::vector<std::string>{"AssmStrc", "PartDoc"}));
  EXPECT_EQ(strings(ships), (std::vector<std::string>{"usesAssm", "DocumentsDescribingPart"}));
  low_set_destroy(&rels);
  low_set_destroy(&ships);

  // TstChild's own g4RelsC wins over the inherited one. TstRelsOdd holds three texts, so PartDoc
  // lands in the first set without a partner and the sets have sizes 2 and 1; the status is still
  // 0.
  ASSERT_EQ(g7GetExpandRelations("TstChild", &rels, &ships, &mfail), 0);
  EXPECT_EQ(strings(rels), (std::vector<std::string>{"AssmStrc", "PartDoc"}));
  EXPECT_EQ(strings(ships), (std::vector<std::string>{"usesAssm"}));
  low_set_destroy(&rels);
  low_set_destroy(&ships);
}

// The lookup can fail at different steps: TstOther has the constant but it names a value set that
// the test schema does not declare, and NoSuchClass is no class at all. The outcome is the same
// PLT_ERR_NOTFOUND with mfail 0, and the caller still receives two sets to destroy.
TEST_F(G7Schema, ExpandRelationsLeaveEmptySetsAfterAFailingLookup) {
  open();
  for (const char* cls : {"PltRoot", "TstOther", "NoSuchClass"}) {
    SCOPED_TRACE(cls);
    SetOfStrings rels = nullptr, ships = nullptr;
    integer mfail = -1;
    EXPECT_EQ(g7GetExpandRelations(cls, &rels, &ships, &mfail), PLT_ERR_NOTFOUND);
    EXPECT_EQ(mfail, 0);
    ASSERT_NE(rels, nullptr);
    ASSERT_NE(ships, nullptr);
    EXPECT_EQ(low_set_size(rels), 0);
    EXPECT_EQ(low_set_size(ships), 0);
    low_set_destroy(&rels);
    low_set_destroy(&ships);
  }
}

// Uneven sets do not fail the call, so the trace is where the mismatch shows. The whole captured
// output is compared, which means that an additional or reworded trace line breaks the test.
TEST_F(G7Schema, AnOddValueSetIsTracedAsAWarning) {
  EXPECT_IN_FRESH_PROCESS({
    open("PLENT_SERVER_DEBUG=ON\n");
    SetOfStrings rels = nullptr;
    SetOfStrings ships = nullptr;
    integer mfail = -1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(g7GetExpandRelations("TstChild", &rels, &ships, &mfail), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "g7GetExpandRelations: ====== g7GetExpandRelations: start =====================\n"
              "g7GetExpandRelations: g4RelsC= [TstRelsOdd]\n"
              "g7GetExpandRelations: warning: difference between relations and relships\n"
              "g7GetExpandRelations: ====== g7GetExpandRelations: end, dstat=0 mfail=0 ====\n");
    low_set_destroy(&rels);
    low_set_destroy(&ships);
  });
}

// The failing call traces no class, constant or value, just the failure and the status, 30 for
// PLT_ERR_NOTFOUND. The successful call after it traces all three, and its value is the one freed
// at the end.
TEST_F(G7Schema, AFailingConstantLookupIsTracedByName) {
  EXPECT_IN_FRESH_PROCESS({
    open("PLENT_SERVER_DEBUG=ON\n");
    string value = nullptr;
    integer mfail = -1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(g7fepGetConstant("TstChild", "NoSuchC", &value, &mfail), PLT_ERR_NOTFOUND);
    EXPECT_EQ(g7fepGetConstant("TstGrand", "g4RelsC", &value, &mfail), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "g7fepGetConstant: ====== g7fepGetConstant: start =====================\n"
              "g7fepGetConstant: g7fepGetConstant: metaGetConstant failed\n\n"
              "g7fepGetConstant: ====== g7fepGetConstant: end, dstat=30 mfail=0 ====\n"
              "g7fepGetConstant: ====== g7fepGetConstant: start =====================\n"
              "g7fepGetConstant: GetConst ClassName TstGrand\n"
              "g7fepGetConstant: GetConst ConstName g4RelsC\n"
              "g7fepGetConstant: GetConst Value TstRelsEven\n"
              "g7fepGetConstant: ====== g7fepGetConstant: end, dstat=0 mfail=0 ====\n");
    nlsStrFree(value);
  });
}

// The comparison is case-sensitive and covers the whole value: lower case, one letter more, an
// empty value and an absent setting all give 0.
TEST_F(G7Schema, TheComponentDataModelNeedsTheExactValue) {
  struct Case {
    const char* config;
    int component;
  } cases[] = {
      {"VYDDATAMODEL=CMPONENTDATAMODEL\n", 1},
      {"VYDDATAMODEL=cmponentdatamodel\n", 0},
      {"VYDDATAMODEL=CMPONENTDATAMODELS\n", 0},
      {"VYDDATAMODEL=\n", 0},
      {"", 0},
  };
  const std::string cfg = dir_ + "/plt.cfg";
  std::ifstream in(cfg);
  // Read once before the loop, while the file holds none of the cases' lines; otherwise the
  // settings would pile up from row to row.
  const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    // Each case starts from the home's own configuration.
    closeHome();
    // The temporary stream closes at the end of this statement, so the restored text is on disk
    // before addConfig() touches the same file.
    std::ofstream(cfg, std::ios::trunc) << original;
    addConfig(c.config);
    openHome();
    EXPECT_EQ(g7UseCmponentDataModel(), c.component);
  }
}

TEST_F(G7Schema, CreateOBIDGivesNewOwnedNames) {
  open();
  std::set<std::string> seen;
  for (int i = 0; i < 3; ++i) {
    string obid = nullptr;
    integer mfail = -1;
    EXPECT_EQ(g7CreateOBID(&obid, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    ASSERT_NE(obid, nullptr);
    EXPECT_STRNE(obid, "");
    // insert() reports false for a name already seen, so a repeated identifier fails here. The set
    // keeps its own copy, which allows the string to be freed next.
    EXPECT_TRUE(seen.insert(obid).second) << obid;
    nlsStrFree(obid);
  }
}

// Row by row, with sixteen different values, so that two swapped arguments or attributes would
// show.
const char* const kMatrix[16] = {"m11", "m12", "m13", "m14", "m21", "m22", "m23", "m24",
                                 "m31", "m32", "m33", "m34", "m41", "m42", "m43", "m44"};

PLTstatus writeMatrix(ObjectPtr obj, integer* mfail) {
  const char* const* v = kMatrix;
  return g7WriteTransf(obj, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11],
                       v[12], v[13], v[14], v[15], mfail);
}

// Turns a row-by-row index into the attribute name, counted from 1: index 4 gives row 4/4+1 = 2
// and column 4%4+1 = 1, hence TMatrix21.
std::string matrixAttr(int i) { return "TMatrix" + std::to_string(i / 4 + 1) + std::to_string(i % 4 + 1); }

TEST_F(G7Schema, WriteTransfWritesTheSixteenValuesRowByRow) {
  open();
  ObjectPtr obj = nullptr;
  ASSERT_EQ(objNew("TstFullTrf", &obj), 0);
  integer mfail = -1;
  EXPECT_EQ(writeMatrix(obj, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  for (int i = 0; i < 16; ++i) {
    string v = nullptr;
    ASSERT_EQ(objGetAttribute(obj, matrixAttr(i).c_str(), &v), 0);
    EXPECT_STREQ(v, kMatrix[i]) << matrixAttr(i);
  }
  objDispose(obj);
}

// Writes made before the failure stay and nothing is rolled back: TMatrix11 to TMatrix14 hold the
// new values, TMatrix22 to TMatrix44 keep "old". The call returns 1 with mfail 0.
TEST_F(G7Schema, WriteTransfStopsAtTheFirstFailingWrite) {
  open();
  ObjectPtr obj = nullptr;
  ASSERT_EQ(objNew("TstTrf", &obj), 0);  // no TMatrix21: the fifth write fails
  // Starts at 5 because index 4 is TMatrix21, which this class lacks; setting it here would end
  // the test early.
  for (int i = 5; i < 16; ++i) ASSERT_EQ(objSetAttribute(obj, matrixAttr(i).c_str(), "old"), 0);
  integer mfail = -1;
  EXPECT_EQ(writeMatrix(obj, &mfail), 1);
  EXPECT_EQ(mfail, 0);
  for (int i = 0; i < 16; ++i) {
    if (i == 4) continue;
    string v = nullptr;
    ASSERT_EQ(objGetAttribute(obj, matrixAttr(i).c_str(), &v), 0);
    EXPECT_STREQ(v, i < 4 ? kMatrix[i] : "old") << matrixAttr(i);
  }
  objDispose(obj);
}

}  // namespace
