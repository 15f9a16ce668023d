// The XML structure description on a stored structure: a part with two product files,
// three models and two used parts (one used twice), described byte for byte with the
// component data model off and on; values that need escaping, checked well-formed by
// xmllint; documents and single files; the two numbering functions.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <initializer_list>
#include <map>
#include <sstream>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/msg/pltmess.h"
#include "productfiles.h"
#include "support/plthome.h"
#include "support/testfiles.h"
#include "vyd/msg/evydmess.h"
#include "wbstate_fixture.h"

// Both functions answer on two channels: the returned status, which the tests expect to be 0 even
// for a refused number, and mfail, which is 0 on success and 1001 on refusal.
extern "C" PLTstatus x7intToSmalltype(integer int_ID, string* str_ID, integer* mfail);
extern "C" PLTstatus x7intToRoman(integer int_ID, string* rom_ID, integer* mfail);

namespace {

using V = std::vector<std::string>;
using wbstate::storeObject;
using Attrs = std::vector<std::pair<const char*, std::string>>;

// ---- the numbering functions ----

struct Number {
  // One row of a numbering table: the number handed in and the text wanted back.
  integer n;
  // An empty text is not a refusal: 10000 in Roman numerals succeeds with "", while 0 is refused
  // and has nullptr here.
  const char* text;  // nullptr: refused
};

// The letters are a count without a zero digit, so z is followed by aa. 52 is 1*26 + 26, hence
// "az"; 53 is 2*26 + 1, hence "ba"; 702 is 26*26 + 26, hence "zz", the last two-letter value.
TEST(XmlNumbering, LettersCountToZzAndRefuseBeyond) {
  for (const Number& c : {Number{1, "a"}, Number{26, "z"}, Number{27, "aa"}, Number{52, "az"}, Number{53, "ba"},
                          Number{702, "zz"}, Number{703, nullptr}}) {
    // Null and -1 are values the function does not deliver here, so the checks below can tell an
    // output that was written from one left alone.
    string s = nullptr;
    integer mfail = -1;
    EXPECT_EQ(x7intToSmalltype(c.n, &s, &mfail), 0);
    EXPECT_EQ(mfail, c.text ? 0 : 1001) << c.n;
    // A refused number must leave the string pointer null; the placeholder text makes that
    // comparable and readable in a failure report.
    EXPECT_EQ(s ? std::string(s) : "<untouched>", c.text ? c.text : "<untouched>") << c.n;
    nlsStrFree(s);
  }
}

// Beyond 3999 the thousands are simply repeated M's, so 4000 gives "MMMM". 10000 modulo 10000 is 0
// and gives an empty text with mfail 0, whereas the argument 0 itself is refused with 1001.
TEST(XmlNumbering, RomanNumeralsCountModuloTenThousandAndRefuseZero) {
  for (const Number& c : {Number{1, "I"}, Number{4, "IV"}, Number{9, "IX"}, Number{14, "XIV"}, Number{40, "XL"},
                          Number{90, "XC"}, Number{400, "CD"}, Number{1999, "MCMXCIX"}, Number{3999, "MMMCMXCIX"},
                          Number{4000, "MMMM"}, Number{10000, ""}, Number{0, nullptr}}) {
    string s = nullptr;
    integer mfail = -1;
    EXPECT_EQ(x7intToRoman(c.n, &s, &mfail), 0);
    EXPECT_EQ(mfail, c.text ? 0 : 1001) << c.n;
    // For 10000 the function must hand back a real empty string: a pointer left null would read
    // "<untouched>" and fail against "".
    EXPECT_EQ(s ? std::string(s) : "<untouched>", c.text ? c.text : "<untouched>") << c.n;
    nlsStrFree(s);
  }
}

// ---- descriptions ----

class XmlExport : public plttest::PltHomeTest {
 protected:
  // Keeps the base class from opening the home during SetUp, because each test first has to add
  // its own configuration lines through start().
  bool openInSetUp() const override { return false; }
  // Must be the first call of a test here. The configuration goes in before the home is opened,
  // and the method libraries are loaded into the opened home; storing objects or sending messages
  // comes after that.
  void start(const std::string& config = "") {
    addConfig(config);
    openHome();
    loadMethodLibrary("libsfep.so");
    loadMethodLibrary("libsvyd.so");
  }
  // A part revision with its master; the revision's OBID.
  std::string part(const char* number, const char* cls = "Part", const char* nomenclature = "") {
    // The result of storeObject is used as the OBID of the stored object, and relations are built
    // from these OBIDs alone.
    const std::string rev = storeObject(cls, {{"PartNumber", number}, {"Revision", "A"}, {"Sequence", "1"},
                                              {"Nomenclature", nomenclature}, {"OwnerName", "ann"}});
    // The master is remembered under the OBID of its revision, so that use() can find it when
    // given only the child's revision.
    masters_[rev] = storeObject("PartMstr", {{"PartNumber", number}});
    storeObject("ItmRvPsm", {{"Left", rev}, {"Right", masters_[rev]}});
    return rev;
  }
  // A structure relation of the assembly using the child.
  std::string use(const std::string& assembly, const std::string& child, const Attrs& attrs) {
    // The relation points at the child's master, not at its revision; the description has to find
    // the revision from there. The child must come from part(), since operator[] would silently
    // supply an empty OBID for an unknown one.
    Attrs all = {{"Left", assembly}, {"Right", masters_[child]}};
    // The caller's attributes follow the two ends, so a relation can carry an instance name, a
    // unit or matrix fields, and whatever is left out stays unset.
    all.insert(all.end(), attrs.begin(), attrs.end());
    return storeObject("AssmStrc", all);
  }
  // A document of the part with the models in order.
  V models(const std::string& part, const std::vector<std::pair<const char*, Attrs>>& files) {
    // The argument is the part's OBID, not its number, so each part gets a document name of its
    // own.
    const std::string doc = storeObject("ProdBI", {{"DocumentName", "DOC-" + part}, {"Revision", "A"}});
    storeObject("PartDoc", {{"Left", part}, {"Right", doc}});
    // The document takes index 0, which makes the index of a model equal to its position in the
    // document: made[1] is the first one.
    V made{doc};
    for (const auto& [cls, attrs] : files) {
      made.push_back(storeObject(cls, attrs));
      storeObject("Attach", {{"Left", doc}, {"Right", made.back()}});
    }
    return made;  // the document, then its models
  }
  // Gives a loaded object that the fixture owns: it lives until TearDown, so tests can pass it
  // straight into a call and must not dispose of it themselves.
  ObjectPtr load(const std::string& obid) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(dbLoadObject(obid.c_str(), &o), 0) << obid;
    owned_.push_back(o);
    return o;
  }
  // The loaded objects go first, before the base class takes down the environment they were loaded
  // in.
  void TearDown() override {
    for (ObjectPtr o : owned_) objDispose(o);
    PltHomeTest::TearDown();
  }
  // Copies the strings out and leaves the set to the caller, who can destroy it straight
  // afterwards and still use the lines.
  static V lines(SetOfStrings s) {
    V out;
    for (int i = 0; i < low_set_size(s); ++i) out.emplace_back(low_set_get_str(s, i));
    return out;
  }
  // The description of the part at `level`, its lines; the status and mfail are checked.
  V describe(ObjectPtr part, integer level, const char* id = "1") {
    // The set is created by the call and belongs to the caller, so it is destroyed here once its
    // lines have been copied.
    SetOfStrings xml = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_x3ExpandSetBasedAtClass(nullptr, 0, part, level, id, &xml, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    V out = lines(xml);
    low_set_destroy(&xml);
    return out;
  }
  // Puts a preference object into the window session object, for code that looks its settings up
  // there. It returns void because the ASSERT macros need that; a failed ASSERT leaves only this
  // helper, not the test that called it.
  static void setPref(const char* cls, std::initializer_list<std::pair<const char*, const char*>> attrs) {
    ObjectPtr p = nullptr;
    ASSERT_EQ(objNew(cls, &p), 0);
    for (const auto& [name, value] : attrs) objSetAttribute(p, name, value);
    integer mfail = -1;
    ASSERT_EQ(_SetPrefInSesObj(cls, 0, cls, "OmfSesWin", p, &mfail), 0);
    objDispose(p);
  }
  std::map<std::string, std::string> masters_;
  std::vector<ObjectPtr> owned_;
};

// xmllint's verdict on the text, its exit status (a missing xmllint fails).
int xmllint(const std::string& dir, const V& lines) {
  std::string text;
  // Each line gets its newline back here, as the description is delivered as a set of lines
  // without them.
  for (const std::string& l : lines) text += l + "\n";
  const std::string path = dir + "/description.xml";
  plttest::spit(path, text);
  // The messages of xmllint go to a file beside the description, which the callers print when the
  // status is not 0.
  const std::string cmd = "xmllint --noout " + path + " 2>" + dir + "/xmllint.err";
  const int rc = std::system(cmd.c_str());
  // The value from system() is a wait status, not an exit code. A command the shell cannot find
  // ends with 127, and a shell ended by a signal gives -1, so neither can pass for 0.
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// The fixture: the assembly R with two product files, three models (the second a CATPart)
// and the parts C1 (used once) and C2 (used twice, with a model of its own).
struct Fixture {
  // The labels R, C1, C2, P1, P2, M1 to M4 and S1 to S3 are the ones that stand in braces in the
  // expected text. The documents have no label, because no line of the description shows them.
  std::map<std::string, std::string> obid;  // label: OBID
};

class PartDescription : public XmlExport {
 protected:
  // The order of the calls is part of the expectation: product files, models and used parts are
  // numbered in the order they are made here, for example C1 as 1.1 and the two uses of C2 as 1.2
  // and 1.3.
  Fixture build() {
    Fixture f;
    auto& o = f.obid;
    o["R"] = part("R", "Assembly", "the root");
    o["C1"] = part("C1");
    o["C2"] = part("C2");
    ObjectPtr p1 = nullptr, p2 = nullptr;
    objNew("x0CatPrd", &p1);
    objNew("x0CatPrd", &p2);
    // A backslash path, of which the description may show only the last component as RealFileName:
    // "r1.CATProduct".
    objSetAttribute(p1, "WorkingRelativePath", "prd\\r1.CATProduct");
    // A list attribute with two values; each becomes an instanceName line of its own inside the
    // first product file. The second product file has none and therefore an empty element.
    objListAdd(p1, "x0SubAssInstNames", "C1.1");
    objListAdd(p1, "x0SubAssInstNames", "C2.1");
    objSetAttribute(p2, "WorkingRelativePath", "r2.CATProduct");
    productfiles::attach(o["R"], {p1, p2}, "PRD-R");
    string id = nullptr;
    // The OBIDs are read after attach() and copied into std::string before the objects are
    // disposed of.
    objGetAttribute(p1, "OBID", &id);
    o["P1"] = id;
    objGetAttribute(p2, "OBID", &id);
    o["P2"] = id;
    objDispose(p1);
    objDispose(p2);
    // The three paths use a backslash, slashes and no directory at all, and all must end as a bare
    // file name. Only the first model has box values, and only two of the six: the others must
    // still appear, as empty attributes.
    const V r = models(o["R"], {{"x0CT4Fle", {{"WorkingRelativePath", "dir\\m1.model"},
                                              {"RelativePath", "m1.model"},
                                              {"x0CatiaBndBoxMinX", "-1.5"},
                                              {"x0CatiaBndBoxMaxZ", "20"}}},
                                 {"x0CatPrt", {{"WorkingRelativePath", "a/b/m2.CATPart"}}},
                                 {"x0CT4Fle", {{"WorkingRelativePath", "m3.model"}}}});
    // r[0] is the document, so the models start at 1.
    o["M1"] = r[1];
    o["M2"] = r[2];
    o["M3"] = r[3];
    // C2 is used twice but has one stored model, so the same OBID must turn up twice in the
    // description, numbered 1.2.I and 1.3.I.
    o["M4"] = models(o["C2"], {{"x0CT4Fle", {{"WorkingRelativePath", "c2.model"}}}})[1];
    // Only two of the sixteen matrix fields are set; the other fourteen are expected as empty
    // attributes rather than left out.
    o["S1"] = use(o["R"], o["C1"], {{"g0InstanceName", "C1.1"}, {"TMatrix11", "1"}, {"TMatrix44", "1"}});
    // The only relation with a unit. The other two have none and are expected to show Unit="1.0".
    o["S2"] = use(o["R"], o["C2"], {{"g0InstanceName", "C2.1"}, {"g0TUnit", "25.4"}});
    o["S3"] = use(o["R"], o["C2"], {{"g0InstanceName", "C2.2"}});
    return f;
  }
  // The lines with every LastUpdate as "-" and each OBID as its label in braces.
  static V normal(V lines, const Fixture& f) {
    // The lines are a copy, so the caller keeps the raw description, which the tests pass on to
    // xmllint.
    for (std::string& l : lines) {
      for (size_t at = l.find("LastUpdate=\""); at != std::string::npos; at = l.find("LastUpdate=\"", at + 1)) {
        // The searched text LastUpdate=" is 12 characters long, so the value starts at at + 12 and
        // ends before the next quote.
        const size_t from = at + 12, to = l.find('"', from);
        l.replace(from, to - from, "-");
      }
      // OBIDs are twelve hexadecimal digits: one never stands inside another.
      for (const auto& [label, id] : f.obid)
        for (size_t at; (at = l.find(id)) != std::string::npos;) l.replace(at, id.size(), "{" + label + "}");
    }
    return lines;
  }
};

// The description with the component data model off and CATIA V5 products supported.
const char kDescribed[] = R"(<?xml version="1.0" encoding="iso-8859-1"?>
<container>
<object name="Assembly" DisplayedClass="Assembly" vyd_ID="1" obid="{R}" DisplayedName="" PartNumber="R" Owner="ann" LastUpdate="-" Description="the root" DatabaseName="" Changeable="1" UseEmbeddedProduct="0" CreatePrdRel="1">
<object name="x0CatPrd" DisplayedClass="x0CatPrd" vyd_ID="1.a" obid="{P1}" DisplayedName="x0CatPrd {P1}" Owner="" LastUpdate="-" Description="" DatabaseName="" RelativePath="" RealFileName="r1.CATProduct" Viewable="1" Changeable="1">
<instanceName name="C1.1"/>
<instanceName name="C2.1"/>
</object>
<object name="x0CatPrd" DisplayedClass="x0CatPrd" vyd_ID="1.b" obid="{P2}" DisplayedName="x0CatPrd {P2}" Owner="" LastUpdate="-" Description="" DatabaseName="" RelativePath="" RealFileName="r2.CATProduct" Viewable="1" Changeable="1">
</object>
<object name="x0CT4Fle" DisplayedClass="x0CT4Fle" vyd_ID="1.I" obid="{M1}" DisplayedName="x0CT4Fle {M1}" Owner="" LastUpdate="-" Description="" DatabaseName="" RelativePath="m1.model" RealFileName="m1.model" Viewable="1" Changeable="1">
<boundingBox CatiaBndBoxMinX="-1.5" CatiaBndBoxMinY="" CatiaBndBoxMinZ="" CatiaBndBoxMaxX="" CatiaBndBoxMaxY="" CatiaBndBoxMaxZ="20"/>
</object>
<object name="x0CatPrt" DisplayedClass="x0CatPrt" vyd_ID="1.II" obid="{M2}" DisplayedName="x0CatPrt {M2}" Owner="" LastUpdate="-" Description="" DatabaseName="" RelativePath="" RealFileName="m2.CATPart" Viewable="1" Changeable="1">
<boundingBox CatiaBndBoxMinX="" CatiaBndBoxMinY="" CatiaBndBoxMinZ="" CatiaBndBoxMaxX="" CatiaBndBoxMaxY="" CatiaBndBoxMaxZ=""/>
</object>
<object name="x0CT4Fle" DisplayedClass="x0CT4Fle" vyd_ID="1.III" obid="{M3}" DisplayedName="x0CT4Fle {M3}" Owner="" LastUpdate="-" Description="" DatabaseName="" RelativePath="" RealFileName="m3.model" Viewable="1" Changeable="1">
<boundingBox CatiaBndBoxMinX="" CatiaBndBoxMinY="" CatiaBndBoxMinZ="" CatiaBndBoxMaxX="" CatiaBndBoxMaxY="" CatiaBndBoxMaxZ=""/>
</object>
<object name="Part" DisplayedClass="Part" vyd_ID="1.1" obid="{C1}" DisplayedName="" PartNumber="C1" Owner="ann" LastUpdate="-" Description="" DatabaseName="" Changeable="1" UseEmbeddedProduct="0" CreatePrdRel="1">
<relation name="AssmStrc" DisplayedClass="AssmStrc" obid="{S1}" Unit="1.0" InstanceName="C1.1" TMatrix11="1" TMatrix12="" TMatrix13="" TMatrix14="" TMatrix21="" TMatrix22="" TMatrix23="" TMatrix24="" TMatrix31="" TMatrix32="" TMatrix33="" TMatrix34="" TMatrix41="" TMatrix42="" TMatrix43="" TMatrix44="1"/>
</object>
<object name="Part" DisplayedClass="Part" vyd_ID="1.2" obid="{C2}" DisplayedName="" PartNumber="C2" Owner="ann" LastUpdate="-" Description="" DatabaseName="" Changeable="1" UseEmbeddedProduct="0" CreatePrdRel="1">
<relation name="AssmStrc" DisplayedClass="AssmStrc" obid="{S2}" Unit="25.4" InstanceName="C2.1" TMatrix11="" TMatrix12="" TMatrix13="" TMatrix14="" TMatrix21="" TMatrix22="" TMatrix23="" TMatrix24="" TMatrix31="" TMatrix32="" TMatrix33="" TMatrix34="" TMatrix41="" TMatrix42="" TMatrix43="" TMatrix44=""/>
<object name="x0CT4Fle" DisplayedClass="x0CT4Fle" vyd_ID="1.2.I" obid="{M4}" DisplayedName="x0CT4Fle {M4}" Owner="" LastUpdate="-" Description="" DatabaseName="" RelativePath="" RealFileName="c2.model" Viewable="1" Changeable="1">
<boundingBox CatiaBndBoxMinX="" CatiaBndBoxMinY="" CatiaBndBoxMinZ="" CatiaBndBoxMaxX="" CatiaBndBoxMaxY="" CatiaBndBoxMaxZ=""/>
</object>
</object>
<object name="Part" DisplayedClass="Part" vyd_ID="1.3" obid="{C2}" DisplayedName="" PartNumber="C2" Owner="ann" LastUpdate="-" Description="" DatabaseName="" Changeable="1" UseEmbeddedProduct="0" CreatePrdRel="1">
<relation name="AssmStrc" DisplayedClass="AssmStrc" obid="{S3}" Unit="1.0" InstanceName="C2.2" TMatrix11="" TMatrix12="" TMatrix13="" TMatrix14="" TMatrix21="" TMatrix22="" TMatrix23="" TMatrix24="" TMatrix31="" TMatrix32="" TMatrix33="" TMatrix34="" TMatrix41="" TMatrix42="" TMatrix43="" TMatrix44=""/>
<object name="x0CT4Fle" DisplayedClass="x0CT4Fle" vyd_ID="1.3.I" obid="{M4}" DisplayedName="x0CT4Fle {M4}" Owner="" LastUpdate="-" Description="" DatabaseName="" RelativePath="" RealFileName="c2.model" Viewable="1" Changeable="1">
<boundingBox CatiaBndBoxMinX="" CatiaBndBoxMinY="" CatiaBndBoxMinZ="" CatiaBndBoxMaxX="" CatiaBndBoxMaxY="" CatiaBndBoxMaxZ=""/>
</object>
</object>
</object>
<productSupport/>
</container>)";

// The line ends are dropped, so the result compares directly with the lines of a description.
V split(const std::string& text) {
  V out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The expected lines after `edits`: each replaces the first line beginning with its text
// by its lines (none removes it).
V edited(std::vector<std::pair<std::string, V>> edits) {
  // Each case starts from a fresh copy of the full text, and each edit works on the result of the
  // edits before it. Their order therefore matters: a repeated "</object>" removes the first
  // closing line that is left at that moment.
  V lines = split(kDescribed);
  for (const auto& [start, with] : edits) {
    // rfind with position 0 can match only at the start of the line, so this is a prefix test. A
    // prefix that ends in the closing quote, such as vyd_ID="1.I", does not match 1.II or 1.III.
    auto at = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    EXPECT_NE(at, lines.end()) << start;
    // A prefix that is not found has already been reported; going on would erase the end iterator.
    if (at == lines.end()) continue;
    // erase returns the place behind the removed line, and inserting before it puts the new lines
    // exactly where the old one stood.
    at = lines.erase(at);
    lines.insert(at, with.begin(), with.end());
  }
  return lines;
}

// One configuration and its difference from the common expected text, so that a case spells out
// only the lines which that setting changes.
struct DescriptionCase {
  const char* name;
  const char* config;
  std::vector<std::pair<std::string, V>> edits;
  // GoogleTest finds this function by argument lookup and prints the case name in reports instead
  // of the raw bytes of the struct.
  friend void PrintTo(const DescriptionCase& c, std::ostream* os) { *os << c.name; }
};

// Joins the fixture that builds the structure with the table of configurations.
class PartDescriptions : public PartDescription, public ::testing::WithParamInterface<DescriptionCase> {};

// The configuration is fixed before the home opens, while the preference is set afterwards in the
// session. Every case has the preference for V5 support at "+", so the last case also shows that
// the setting VYD_V5_PRD_SUPPORT=OFF wins over it.
TEST_P(PartDescriptions, AreWrittenByteForByte) {
  const DescriptionCase& c = GetParam();
  start(c.config);
  setPref("x0Prefs", {{"x1CatV5Support", "+"}});
  const Fixture f = build();
  const V got = describe(load(f.obid.at("R")), 1);
  // Compares whole vectors, so a missing, extra or reordered line fails as well as a changed one.
  EXPECT_EQ(normal(got, f), edited(c.edits));
  // The check runs on the lines as delivered, with real OBIDs and dates, not on the normalised
  // ones.
  EXPECT_EQ(xmllint(dir_, got), 0) << plttest::slurp(dir_ + "/xmllint.err");
}

const std::string kM2 = R"(<object name="x0CatPrt" DisplayedClass="x0CatPrt" vyd_ID="1.II")";
// The same line with its number changed from 1.II to 1.b. The model after it keeps 1.III, because
// the position goes on counting whichever notation is used.
const std::string kM2Letters =
    R"(<object name="x0CatPrt" DisplayedClass="x0CatPrt" vyd_ID="1.b" obid="{M2}" DisplayedName="x0CatPrt {M2}" Owner="" LastUpdate="-" Description="" DatabaseName="" RelativePath="" RealFileName="m2.CATPart" Viewable="1" Changeable="1">)";

// The edits of the last case remove the first product file line by line up to its closing line,
// and then the second one. With the first opening and closing lines gone, the next "</object>" is
// the one of the second product file.
INSTANTIATE_TEST_SUITE_P(
    Table, PartDescriptions,
    ::testing::Values(
        DescriptionCase{"ComponentDataModelOff", "", {}},
        // Models still counted together: the CATPart at position 2 takes the letters of 2,
        // and shares "1.b" with the second product file.
        DescriptionCase{"ComponentDataModelOn",
                        "VYDDATAMODEL=CMPONENTDATAMODEL",
                        {{R"(<object name="x0CT4Fle" DisplayedClass="x0CT4Fle" vyd_ID="1.I")",
                          {R"(<warning ID="CDM_001_ASS_PRT"/>)",
                           split(kDescribed)[9]}},
                         {kM2, {kM2Letters}},
                         {"<productSupport/>", {"<cmponentDataModel/>", "<productSupport/>"}}}},
        DescriptionCase{"WithoutV5Products",
                        "VYD_V5_PRD_SUPPORT=OFF",
                        {{R"(<object name="x0CatPrd" DisplayedClass="x0CatPrd" vyd_ID="1.a")", {}},
                         {R"(<instanceName name="C1.1"/>)", {}},
                         {R"(<instanceName name="C2.1"/>)", {}},
                         {"</object>", {}},
                         {R"(<object name="x0CatPrd" DisplayedClass="x0CatPrd" vyd_ID="1.b")", {}},
                         {"</object>", {}},
                         {"<productSupport/>", {}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A stored rule for expanding on revisions must survive the descriptions, so it is set before the
// first one and read back after the last.
TEST_F(PartDescription, LevelZeroDescribesThePartAloneAndTheRevisionRuleIsPutBack) {
  start();
  const Fixture f = build();
  ObjectPtr pref = nullptr;
  ASSERT_EQ(objNew("SavCfgP", &pref), 0);
  objSetAttribute(pref, "ExpandOnRevision", "PscCfgRev");
  integer mfail = -1;
  // This preference goes into the global session object, unlike those of setPref(), which go into
  // the window one.
  ASSERT_EQ(_SetPrefInSesObj("SavCfgP", 0, "SavCfgP", "OmfSesGbl", pref, &mfail), 0);
  objDispose(pref);
  // -2 must behave like 0: a negative level other than -1 does not open the structure.
  for (integer level : {0, -2}) {
    const V got = normal(describe(load(f.obid.at("R")), level), f);
    EXPECT_EQ(std::count_if(got.begin(), got.end(), [](const std::string& l) { return l.rfind("<relation", 0) == 0; }),
              0)
        << level;
    EXPECT_EQ(got.back(), "</container>");
  }
  // -1 takes the user's maximum, ten levels when none is stored: C1 and C2 are described.
  const V all = describe(load(f.obid.at("R")), -1);
  // Three relation lines for two parts, since C2 is described once for each of its two uses.
  EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const std::string& l) { return l.rfind("<relation", 0) == 0; }),
            3);
  // The pointer still holds the object disposed of above, so it is cleared before it serves as an
  // output again.
  pref = nullptr;
  ASSERT_EQ(_GetPrefFromSesObj("SavCfgP", 0, "SavCfgP", &pref, &mfail), 0);
  ASSERT_NE(pref, nullptr);
  string rule = nullptr;
  objGetAttribute(pref, "ExpandOnRevision", &rule);
  // The text is copied for the comparison before the preference object is disposed of, and an
  // unset attribute reads as an empty text.
  EXPECT_EQ(std::string(rule ? rule : ""), "PscCfgRev");
  objDispose(pref);
}

// Names that need escaping, accents in UTF-8 and a value that is no UTF-8 (taken as
// ISO-8859-1), a control character: the description stays well-formed.
TEST_F(PartDescription, ValuesAreEscapedAndTheDescriptionIsWellFormed) {
  start();
  // The bytes C3 BC are the UTF-8 form of code point 252 and must come out as &#252;. The control
  // character 01, which XML 1.0 does not allow, is expected as a blank, so two blanks stand before
  // &gt;.
  const std::string p = part("A&B", "Part", "<\"M\xC3\xBCller\" & \x01>");
  // E9 followed by a dot is not valid UTF-8, so the byte is read as ISO-8859-1, where it is code
  // point 233. The tab is allowed in XML and stays as it is.
  models(p, {{"x0CT4Fle", {{"WorkingRelativePath", "caf\xE9.model"}, {"DataItemDesc", "tab\there"}}}});
  const V got = describe(load(p), 0, "id\"1");
  EXPECT_EQ(xmllint(dir_, got), 0) << plttest::slurp(dir_ + "/xmllint.err");
  ASSERT_GE(got.size(), 4u);
  EXPECT_NE(got[2].find(R"(vyd_ID="id&quot;1")"), std::string::npos) << got[2];
  EXPECT_NE(got[2].find(R"(PartNumber="A&amp;B")"), std::string::npos) << got[2];
  EXPECT_NE(got[2].find(R"(Description="&lt;&quot;M&#252;ller&quot; &amp;  &gt;")"), std::string::npos) << got[2];
  EXPECT_NE(got[3].find(R"(RealFileName="caf&#233;.model")"), std::string::npos) << got[3];
  EXPECT_NE(got[3].find("Description=\"tab\there\""), std::string::npos) << got[3];
}

// Covers the two entry points that start below a part: one takes the document and numbers its
// models under the given id, the other takes a single file.
TEST_F(XmlExport, ADocumentIsDescribedWithItsModelsAndAFileByItself) {
  start();
  const V made = models(part("D"), {{"x0CT4Fle", {{"WorkingRelativePath", "d1.model"}}},
                                    {"x0CT4Fle", {{"WorkingRelativePath", "x\\d2.model"}}}});
  SetOfStrings xml = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_x3DocExpandFastAtClass(nullptr, 0, load(made[0]), "4", &xml, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  V got = lines(xml);
  low_set_destroy(&xml);
  EXPECT_EQ(xmllint(dir_, got), 0) << plttest::slurp(dir_ + "/xmllint.err");
  V ids;
  for (const std::string& l : got) {
    const size_t at = l.find("vyd_ID=\"");
    // Keeps the element name up to the first blank and the value of vyd_ID, whose leading text
    // vyd_ID=" is 8 characters long. A line becomes for example "<object 4.I".
    if (at != std::string::npos) ids.push_back(l.substr(0, l.find(' ')) + " " + l.substr(at + 8, l.find('"', at + 8) - at - 8));
  }
  EXPECT_EQ(ids, (V{"<object 4", "<object 4.I", "<object 4.II"}));
  EXPECT_EQ(got[2].find("Changeable"), std::string::npos) << "a document line carries no access flag";
  EXPECT_EQ(got[got.size() - 3], "</object>");

  // made[2] is the second model of its document, yet it is expected as 7.I: described by itself, a
  // file is counted from one.
  ASSERT_EQ(_x3XMLModelInfoFastAtClass(nullptr, 0, load(made[2]), "7", &xml, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  got = lines(xml);
  low_set_destroy(&xml);
  // An ASSERT, because the lines below are reached by fixed indexes.
  ASSERT_EQ(got.size(), 7u);
  EXPECT_NE(got[2].find(R"(vyd_ID="7.I")"), std::string::npos);
  EXPECT_NE(got[2].find(R"(RealFileName="d2.model")"), std::string::npos);
  EXPECT_EQ(got[3].rfind("<boundingBox ", 0), 0u);
  EXPECT_EQ(got[4], "</object>");
}

}  // namespace
