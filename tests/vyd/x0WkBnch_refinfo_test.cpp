// The CAD side's reference query through its stub: a part answers its flags and standard
// attributes and, by its kind, its one process file, component model or product file with
// that file's design tables; a CATIA file answers itself; what finds nothing stays a null
// set. The exits answer through a site's rows, so each case sets what they say; the part's
// product files are stored in its product documents and found by the workbench's lookup.
#include <map>
#include <string>
#include <vector>

#include "exits_fixture.h"
#include "productfiles.h"
#include "queryanswers.h"
#include "fep/msg/fepmethod.h"
#include "sysutil/sys_list.h"

// Two tests call this function directly instead of going through the message. The declaration is
// repeated by hand, and with C linkage the linker does not compare parameter types, so it has to
// be kept in step with the definition.
extern "C" PLTstatus x7SetDtOutput(SetOfObjects pDesignTables, SetOfStrings pDtFiles, NVSET* nvsPrdDesTab,
                                   integer* mfail);

namespace {

using exits::arg;
using exits::ExitsTest;
using queryanswers::copies;
using queryanswers::Entries;
using queryanswers::entries;
using queryanswers::obidOf;

// What the exits answer in a case.
struct World {
  // Null means not found: the lookup stubs then hand out a null object and still return status 0.
  ObjectPtr part = nullptr, file = nullptr;  // what the lookups find (copied out)
  std::vector<ObjectPtr> processes, models, tables;
  std::vector<std::string> tableFiles;
  // Compared with the OBID of whichever object is validated, so one list serves the part and its
  // files: {"P1", "F1"} refuses both.
  std::vector<std::string> refused;  // OBIDs the save validations refuse
  bool prdRelRefused = false, embedded = false, component = false, standard = false;
  std::vector<std::string> stdNames{"PartNumber"}, stdValues{"4711"};
  std::vector<std::string> paramNames{"Mass"}, paramValues{"2kg"};
  // The mfail of the part lookup. The file lookup has no such switch and reports 0.
  integer lookupFails = 0;
  // The lookups, the process file, model and design table exits log here in call order. The
  // validation, flag and attribute exits do not, so tests can compare the whole list without
  // naming them.
  std::vector<std::string> calls;
};
// The exits are plain functions that receive nothing but their argument array, so what they answer
// has to be global. SetUp resets it for each test.
World w;

// Builds a new set on each call, which the receiver has to destroy. The 4 is no upper limit: one
// test passes six strings through here.
SetOfStrings strs(const std::vector<std::string>& of) {
  SetOfStrings s = low_set_create_str(4);
  for (const std::string& t : of) low_set_add_str(s, t.c_str());
  return s;
}
// (className, PARTNUMBER, PRODUCT_TYPE, FILE_NAME, nvsExtraInfos, pdmObj, mfail)
PLTstatus lookupPart(void** a) {
  // Logged before the outcome is known, so a lookup that finds nothing still shows in the order of
  // calls.
  w.calls.push_back("lookup Part");
  *arg<ObjectPtr*>(a, 5) = nullptr;
  // Handing out a copy leaves the receiver free to dispose of its object while w.part stays usable
  // for the next request of the same test.
  if (w.part) objCopy(w.part, arg<ObjectPtr*>(a, 5));
  *arg<integer*>(a, 6) = w.lookupFails;
  // A failing lookup also returns status 0; the failure travels in mfail alone.
  return 0;
}
// Takes the same arguments as lookupPart. The tests expect it to be reached when the part lookup
// found nothing and did not fail.
PLTstatus lookupFile(void** a) {
  w.calls.push_back("lookup x0CTFile");
  *arg<ObjectPtr*>(a, 5) = nullptr;
  if (w.file) objCopy(w.file, arg<ObjectPtr*>(a, 5));
  *arg<integer*>(a, 6) = 0;
  return 0;
}
// Instance validations: (this, mfail).
PLTstatus validateSave(void** a) {
  const std::string obid = obidOf(arg<ObjectPtr>(a, 0));
  bool refuse = false;
  // Once an OBID has matched, the result stays true for the rest of the list; an empty list
  // refuses nothing.
  for (const std::string& r : w.refused) refuse = refuse || r == obid;
  *arg<integer*>(a, 1) = refuse ? 1001 : 0;
  return 0;
}
PLTstatus validatePrdRel(void** a) {
  *arg<integer*>(a, 1) = w.prdRelRefused ? 1001 : 0;
  return 0;
}
// The flag is written through an int pointer, so the bool becomes 0 or 1, the form in which the
// answer shows it as text.
PLTstatus isStandard(void** a) {
  *arg<int*>(a, 2) = w.standard;
  *arg<integer*>(a, 3) = 0;
  return 0;
}
PLTstatus useEmbedded(void** a) {
  *arg<int*>(a, 2) = w.embedded;
  *arg<integer*>(a, 3) = 0;
  return 0;
}
// This exit has one argument fewer than the two flag exits above, so flag and mfail sit at 1 and 2
// instead of 2 and 3. A wrong index would write through an unrelated argument.
PLTstatus isComponent(void** a) {
  *arg<int*>(a, 1) = w.component;
  *arg<integer*>(a, 2) = 0;
  return 0;
}
// (classname, this, docObj, objectid, names, values, mfail)
PLTstatus stdData(void** a) {
  *arg<SetOfStrings*>(a, 4) = strs(w.stdNames);
  *arg<SetOfStrings*>(a, 5) = strs(w.stdValues);
  *arg<integer*>(a, 6) = 0;
  return 0;
}
// Names and values come from separate lists and may differ in length; a test uses three names with
// two values to see what the method makes of it.
PLTstatus params(void** a) {
  *arg<SetOfStrings*>(a, 2) = strs(w.paramNames);
  *arg<SetOfStrings*>(a, 3) = strs(w.paramValues);
  *arg<integer*>(a, 4) = 0;
  return 0;
}
// (this, WorkBnchObj, GenItemObj, out, mfail)
PLTstatus processFiles(void** a) {
  w.calls.push_back("process files");
  *arg<SetOfObjects*>(a, 3) = copies(w.processes);
  *arg<integer*>(a, 4) = 0;
  return 0;
}
// (this, WorkBnchObj, GenItemObj, models, positions, bVisuMode, mfail)
PLTstatus relatedModels(void** a) {
  // The models come without positions, as a null set, so what the tests see of a component's model
  // rests on the model list alone.
  w.calls.push_back("related models");
  *arg<SetOfObjects*>(a, 3) = copies(w.models);
  *arg<SetOfObjects*>(a, 4) = nullptr;
  *arg<integer*>(a, 6) = 0;
  return 0;
}
// (catiaObj, partObj, desTabObjs, dtFileNames, mfail)
PLTstatus designTables(void** a) {
  // The log line holds the file's OBID and whether a part came with it, since a product file is
  // asked with its part but a component model without. When there are no tables, the file names
  // are a null set and not an empty one.
  w.calls.push_back("design tables of " + obidOf(arg<ObjectPtr>(a, 0)) + " with part " +
                    (arg<ObjectPtr>(a, 1) ? obidOf(arg<ObjectPtr>(a, 1)) : "none"));
  *arg<SetOfObjects*>(a, 2) = copies(w.tables);
  *arg<SetOfStrings*>(a, 3) = w.tables.empty() ? nullptr : strs(w.tableFiles);
  *arg<integer*>(a, 4) = 0;
  return 0;
}
PLTstatus catiaExt(void** a) {
  string cls = nullptr;
  // The extension depends on the class alone: x0CatRep gets an empty one, any other class
  // "CATPart". That is why even an x0CatPrd named "asm" is expected as "asm.CATPart".
  objGetClass(arg<ObjectPtr>(a, 0), &cls);
  *arg<string*>(a, 1) = nlsStrDup(std::string(cls) == "x0CatRep" ? "" : "CATPart");
  *arg<integer*>(a, 2) = 0;
  return 0;
}

using Answer = std::map<std::string, Entries>;  // "obj", "prd", "dt" -> entries, absent when null

// Each test fills w, stores product files where it needs them, and sends the query with ask(),
// which turns the three output sets into plain lists. Comparisons then cover the order of the
// entries as well as their values.
class RefObjectInfos : public ExitsTest {
 protected:
  void SetUp() override {
    ExitsTest::SetUp();
    loadMethodLibrary("libsfep.so");
    site_.replace("Partx3GetObjectForCatiaAtt", lookupPart);
    site_.replace("x0CTFilex3GetObjectForCatiaAtt", lookupFile);
    site_.replace("Partx3ValidateSavePart", validateSave);
    // The row of g0GenBin also answers for the file classes used here: refusing F1, an x0CatPrd,
    // turns that file's CHANGEABLE to "0".
    site_.replace("g0GenBinx3ValidateSaveModel", validateSave);
    site_.replace("Partx3ValidatePrdRelCreate", validatePrdRel);
    site_.replace("Partx3IsStandardPart", isStandard);
    site_.replace("Partx3UseEmbeddedProduct", useEmbedded);
    site_.replace("Partx3IsComponent", isComponent);
    site_.replace("Partx3GetStdDataForCADExt", stdData);
    site_.replace("g0GenModx3GetStdDataForCADExt", stdData);
    site_.replace("g0GenBinx3GetParamForFileV5", params);
    site_.replace("Partg3GetAllProcessFiles", processFiles);
    site_.replace("Partg3GetRelatedModels", relatedModels);
    site_.replace("g0GenBinx3GetDesignTables", designTables);
    site_.replace("g0GenBinx3GetCatiaFileExt", catiaExt);
    // The reset comes before the default part is made. A test that wants no part sets w.part back
    // to null itself.
    w = World{};
    w.part = object("Part", "P1");
    wb_ = make("x0WkBnch");
    // The map is stored in a global variable that the table answer reads; without it that answer
    // fails, as the last test shows.
    if (withMap_) putExchangeMap("/cad/xmap");
  }
  void TearDown() override {
    // w outlives the fixture, so its object pointers are dropped before the base class closes
    // down.
    w = World{};
    ExitsTest::TearDown();
  }
  // A file's exchange-map name comes from its working path: `name` (none for a part).
  ObjectPtr object(const char* cls, const char* obid, const char* name = nullptr) {
    ObjectPtr o = make(cls);
    if (name) {
      // Directory and extension do not count for the exchange-map name: "asm" is stored as
      // "sub/asm.x" and comes back as "asm".
      objSetAttribute(o, "WorkingRelativePath", (std::string("sub/") + name + ".x").c_str());
      objSetAttribute(o, "WorkingPathFormat", "UNIX");
    }
    objSetAttribute(o, "OBID", obid);
    objSetAttribute(o, "CurDbName", "db1");
    // A file that the lookup hands out directly is expected to answer exactly this date. For a
    // product file the tests read the date back from the database instead.
    objSetAttribute(o, "LastUpdate", "2026/12/01 10:00:00");
    return o;
  }
  // The files stored as the product files of the part the lookup finds.
  void products(const std::vector<ObjectPtr>& files) {
    // The files are attached under the OBID that w.part has at this moment, so a test that changes
    // the OBID must do so before calling this.
    productfiles::attach(obidOf(w.part), files, "DOC-" + obidOf(w.part));
  }
  static std::string storedAttr(const char* obid, const char* attr) {
    ObjectPtr o = nullptr;
    // Returning a text instead of failing here lets the caller's comparison show what went wrong.
    if (dbLoadObject(obid, &o) != 0 || !o) return "<not stored>";
    string v = nullptr;
    objGetAttribute(o, attr, &v);
    std::string out = v ? v : "";
    objDispose(o);
    return out;
  }
  // A null pn gives a table without a working path and so without an exchange-map name. The
  // description is "sizes" whatever the name.
  ObjectPtr table(const char* obid, const char* pn) {
    ObjectPtr t = object("x0CatExc", obid, pn);
    objSetAttribute(t, "DataItemDesc", "sizes");
    objSetAttribute(t, "Class", "x0CatExc");
    return t;
  }
  // ASSERT_EQ needs a function that returns void. A failure ends this helper but not the test that
  // called it.
  static void putExchangeMap(const char* map) {
    integer mfail = -1;
    ASSERT_EQ(_g3GlobVarPut("g0GenWB", 0, "g0GenWB", "g0ExchMp", "g0Exmap", map, &mfail), 0);
  }
  // The request is a list of pairs, not a map, so a test can give the same name twice or leave one
  // out. In the result a missing key means the method left that set null.
  Answer ask(const Entries& in, PLTstatus* st, integer* mfail) {
    NVSET nvs = nullptr;
    for (const auto& [n, v] : in) dlow_nvs_set(&nvs, n.c_str(), v.c_str());
    // All three start as null, so a set the method never touches counts as no answer.
    NVSET obj = nullptr, prd = nullptr, dt = nullptr;
    *st = _x3GetRefObjectInfos("x0WkBnch", 0, "x0WkBnch", nvs, "/cad/xmap/", wb_, &obj, &prd, &dt, mfail);
    Answer a;
    const std::pair<const char*, NVSET*> sets[] = {{"obj", &obj}, {"prd", &prd}, {"dt", &dt}};
    for (const auto& [name, set] : sets) {
      // The entries are copied out before the set is destroyed in the next step, and a null set
      // adds no key.
      if (*set) a[name] = entries(*set);
      dlow_nvs_destroy(set);
    }
    dlow_nvs_destroy(&nvs);
    return a;
  }
  Answer ask(PLTstatus* st, integer* mfail, const char* type = "CATPart") {
    return ask({{"PARTNUMBER", "4711"}, {"PRODUCT_TYPE", type}, {"FILE_NAME", "4711.CATPart"}}, st, mfail);
  }
  // Reads one design table entry back as a list, taking the first entry of that name. "<absent>"
  // keeps a missing name apart from an empty list.
  static std::vector<std::string> listOf(const Entries& e, const char* name) {
    for (const auto& [n, v] : e) {
      if (n != name) continue;
      SetOfStrings s = nullptr;
      // The conversion splits at the separator currently set with nlsSetConcatStr, so writing and
      // reading must happen under the same setting.
      nlsConvertStringToSet(v.c_str(), &s);
      std::vector<std::string> out = strings(s);
      low_set_destroy(&s);
      return out;
    }
    return {"<absent>"};
  }
  ObjectPtr wb_ = nullptr;
  // Read in SetUp, so a derived fixture has to change it in its constructor.
  bool withMap_ = true;
};

// The order is part of the expectation, and tests address entries by index: 3 is CHANGEABLE, 4
// CREATE_PRD_REL, 5 DESCRIPTION, 6 IS_STD_PART. Inserting an entry means adjusting those tests.
// DESCRIPTION repeats the PARTNUMBER of the request.
const Entries kPartAnswer = {{"OBID", "P1"},
                             {"DB_NAME", "db1"},
                             {"CLASSNAME", "Part"},
                             {"CHANGEABLE", "1"},
                             {"CREATE_PRD_REL", "1"},
                             {"DESCRIPTION", "4711"},
                             {"IS_STD_PART", "0"},
                             {"STANDARD_ATTRS", "{PartNumber} "},
                             {"STANDARD_VALS", "{4711} "},
                             {"USE_EMBEDDED_PRODUCT", "0"},
                             {"ISCOMPONENT", "0"}};

TEST_F(RefObjectInfos, APartWithOneProductFileAnswersBothAndTheTablesOfThatFile) {
  products({object("x0CatPrd", "F1", "asm")});
  w.tables = {table("D1", "sizes")};
  w.tableFiles = {"sizes.xls"};
  PLTstatus st = -1;
  integer mfail = -1;
  Answer a = ask(&st, &mfail);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(a["obj"], kPartAnswer);
  // Unlike the part's answer, a file's answer starts with CLASSNAME and has OBID second. The date
  // is read from the database because the product file was stored there.
  EXPECT_EQ(a["prd"], (Entries{{"CLASSNAME", "x0CatPrd"},
                               {"OBID", "F1"},
                               {"DB_NAME", "db1"},
                               {"CHANGEABLE", "1"},
                               {"EXTERNAL_LOCATION", "/cad/xmap/asm.CATPart"},
                               {"MODIFICATION_DATE_GMT", storedAttr("F1", "LastUpdate")}}));
  // For a CATPart that is no component, neither the process files nor the related models are asked
  // for.
  EXPECT_EQ(w.calls, (std::vector<std::string>{"lookup Part", "design tables of F1 with part P1"}));
  ASSERT_EQ(a.count("dt"), 1u);
  std::vector<std::string> names;
  // Names are compared separately from values so that their order is checked too; the date's value
  // is not compared below.
  for (const auto& [n, v] : a["dt"]) names.push_back(n);
  EXPECT_EQ(names, (std::vector<std::string>{"FILENAME", "EXTERNAL_LOCATION", "ID", "DESCRIPTION",
                                             "MODIFICATION_DATE_GMT", "DB_NAME", "CHANGEABLE", "CLASSNAME", "DT"}));
  // FILENAME and EXTERNAL_LOCATION both hold the full path, while DT holds the bare file name.
  const std::pair<const char*, std::string> read[] = {
      {"FILENAME", "/cad/xmap/sizes.xls"}, {"EXTERNAL_LOCATION", "/cad/xmap/sizes.xls"},
      {"ID", "D1"},                        {"DESCRIPTION", "sizes"},
      {"DB_NAME", "db1"},                  {"CHANGEABLE", "1"},
      {"CLASSNAME", "x0CatExc"},           {"DT", "sizes.xls"}};
  for (const auto& [name, want] : read) EXPECT_EQ(listOf(a["dt"], name), std::vector<std::string>{want}) << name;
}

// The cases fix the precedence: the type CATProcess decides first, whatever the flags say; then an
// embedded product ends the search; then a component looks at its models; what is left looks at
// the stored product files.
TEST_F(RefObjectInfos, WhichFileCarriesThePartsDataByItsKind) {
  ObjectPtr prt = object("x0CatPrt", "M1", "m1");
  ObjectPtr rep = object("x0CatRep", "M2", "m2");
  ObjectPtr drw = object("x0CatDrw", "M3", "m3");
  ObjectPtr prc = object("x0CatPrc", "C1", "c1");
  // Both go into one case, where two product files give no product answer, yet without a failure.
  // Two process files, by contrast, give mfail 1001.
  ObjectPtr prd1 = object("x0CatPrd", "F1", "f1"), prd2 = object("x0CatPrd", "F2", "f2");
  struct Case {
    const char* what;
    const char* type;
    bool embedded, component;
    std::vector<ObjectPtr> processes, models, products;
    std::string prdObid;  // "" for no product answer
    integer mfail;
  } cases[] = {
      {"process file", "CATProcess", true, true, {prc}, {}, {}, "C1", 0},
      {"no process file", "CATProcess", false, false, {}, {}, {prd1}, "", 0},
      {"two process files", "CATProcess", false, false, {prc, prc}, {}, {}, "", 1001},
      {"embedded product", "CATPart", true, true, {}, {prt}, {prd1}, "", 0},
      {"component, one kept model among others", "CATPart", false, true, {}, {drw, prt, drw}, {}, "M1", 0},
      {"component, two kept models", "CATPart", false, true, {}, {prt, rep}, {}, "", 0},
      {"component, only other models", "CATPart", false, true, {}, {drw}, {}, "", 0},
      {"two product files", "CATPart", false, false, {}, {}, {prd1, prd2}, "", 0},
      {"no product file", "CATPart", false, false, {}, {}, {}, "", 0},
  };
  // Numbers the parts P-1, P-2 and so on, so product files stored for an earlier case are not
  // found again in a later one.
  int n = 0;
  for (const Case& c : cases) {
    w.embedded = c.embedded;
    w.component = c.component;
    w.processes = c.processes;
    w.models = c.models;
    // A part of its own for each case, holding the case's product files.
    objSetAttribute(w.part, "OBID", ("P-" + std::to_string(++n)).c_str());
    products(c.products);
    PLTstatus st = -1;
    integer mfail = -1;
    Answer a = ask(&st, &mfail, c.type);
    EXPECT_EQ(st, 0) << c.what;
    EXPECT_EQ(mfail, c.mfail) << c.what;
    // The part's own answer is expected in each case, even where two process files set mfail to
    // 1001.
    EXPECT_EQ(a.count("obj"), 1u) << c.what;
    if (c.prdObid.empty()) {
      EXPECT_EQ(a.count("prd"), 0u) << c.what;
    } else {
      ASSERT_EQ(a.count("prd"), 1u) << c.what;
      // Index 1 is the OBID, which follows CLASSNAME in a file's answer.
      EXPECT_EQ(a["prd"][1], (std::pair<std::string, std::string>{"OBID", c.prdObid})) << c.what;
    }
    // w.tables stays empty throughout this test, so a found file brings no table set either.
    EXPECT_EQ(a.count("dt"), 0u) << c.what << ": no design tables";
  }
}

TEST_F(RefObjectInfos, AProcessFileHasNoTablesLookedUpAndAComponentModelNoPart) {
  // Tables are on offer from the start, so their absence from the first call list shows that a
  // process file is not asked for them.
  w.tables = {table("D1", "sizes")};
  w.tableFiles = {"sizes.xls"};
  w.processes = {object("x0CatPrc", "C1", "c1")};
  PLTstatus st = -1;
  integer mfail = -1;
  ask(&st, &mfail, "CATProcess");
  EXPECT_EQ(w.calls, (std::vector<std::string>{"lookup Part", "process files"}));
  // Both requests write to the same log, which has to be emptied before the second.
  w.calls.clear();
  w.component = true;
  w.models = {object("x0CatRep", "M2", "m2")};
  // Two things have to meet here: the path has no extension, and catiaExt answers an empty one for
  // x0CatRep.
  objSetAttribute(w.models[0], "WorkingRelativePath", "sub/m2");  // a representation file without extension
  Answer a = ask(&st, &mfail);
  EXPECT_EQ(w.calls, (std::vector<std::string>{"lookup Part", "related models", "design tables of M2 with part none"}));
  // A file without extension is named by its exchange-map name alone.
  EXPECT_EQ(a["prd"][4], (std::pair<std::string, std::string>{"EXTERNAL_LOCATION", "/cad/xmap/m2"}));
  EXPECT_EQ(a.count("dt"), 1u);
}

TEST_F(RefObjectInfos, RefusalsAreFlagsAndTheAnswerGoesOn) {
  w.refused = {"P1", "F1"};
  w.prdRelRefused = true;
  w.standard = true;
  products({object("x0CatPrd", "F1", "asm")});
  PLTstatus st = -1;
  integer mfail = -1;
  Answer a = ask(&st, &mfail);
  ASSERT_EQ(st, 0);
  // The validations report 1001 to the method, but that value must not reach the caller.
  EXPECT_EQ(mfail, 0);
  Entries want = kPartAnswer;
  // Three entries differ from the usual answer: CHANGEABLE and CREATE_PRD_REL drop to "0", and
  // IS_STD_PART rises to "1".
  want[3].second = "0";
  want[4].second = "0";
  want[6].second = "1";
  EXPECT_EQ(a["obj"], want);
  EXPECT_EQ(a["prd"][3], (std::pair<std::string, std::string>{"CHANGEABLE", "0"}));
}

TEST_F(RefObjectInfos, ACatiaFileAnswersItselfWithItsParametersAndTables) {
  w.part = nullptr;
  w.file = object("x0CatPrt", "F7", "bracket");
  w.tables = {table("D1", "t1"), table("D2", "t2")};
  w.tableFiles = {"t1.xls", "t2.xls"};
  // "Extra" has no value at its index. The answer is expected to stop at the shorter list, with
  // two names and two values.
  w.paramNames = {"Mass", "Length", "Extra"};
  w.paramValues = {"2kg", "10 mm"};
  PLTstatus st = -1;
  integer mfail = -1;
  Answer a = ask(&st, &mfail);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(a["obj"], (Entries{{"CLASSNAME", "x0CatPrt"},
                               {"OBID", "F7"},
                               {"DB_NAME", "db1"},
                               {"CHANGEABLE", "1"},
                               {"STANDARD_ATTRS", "{PartNumber} "},
                               {"STANDARD_VALS", "{4711} "},
                               {"PARAM_ATTRS", "{Mass} {Length} "},
                               {"PARAM_VALS", "{2kg} {10 mm} "},
                               {"EXTERNAL_LOCATION", "/cad/xmap/bracket.CATPart"},
                               {"MODIFICATION_DATE_GMT", "2026/12/01 10:00:00"}}));
  EXPECT_EQ(a.count("prd"), 0u);
  // Each table entry is one list across the tables, so two tables give two IDs in the order of the
  // exit.
  EXPECT_EQ(listOf(a["dt"], "ID"), (std::vector<std::string>{"D1", "D2"}));
  EXPECT_EQ(w.calls, (std::vector<std::string>{"lookup Part", "lookup x0CTFile", "design tables of F7 with part none"}));
}

TEST_F(RefObjectInfos, NothingFoundOrAFailedLookupAnswersNoSet) {
  w.part = nullptr;
  PLTstatus st = -1;
  integer mfail = -1;
  EXPECT_TRUE(ask(&st, &mfail).empty());
  EXPECT_EQ(st, 0);
  EXPECT_EQ(mfail, 0);
  w.lookupFails = 1001;
  EXPECT_TRUE(ask(&st, &mfail).empty());
  EXPECT_EQ(st, 0);
  EXPECT_EQ(mfail, 1001);
  // The log also holds the two lookups of the first request, so its last entry tells: a file
  // lookup after the failure would stand there instead.
  EXPECT_EQ(w.calls.back(), "lookup Part") << "no file looked up after a failed part lookup";
}

TEST_F(RefObjectInfos, ARequestWithoutTheLookupsNamesIsRefusedAndTheLastValueOfANameCounts) {
  PLTstatus st = -1;
  integer mfail = -1;
  // The lookup's send refuses the missing type; through the stub the method's status is
  // the caller's failure.
  EXPECT_TRUE(ask({{"PARTNUMBER", "4711"}, {"FILE_NAME", "a.CATPart"}}, &st, &mfail).empty());
  EXPECT_EQ(st, 0);
  EXPECT_EQ(mfail, PLT_ERR_ARG);
  // The refusal comes before any exit is reached, so not even the part lookup is logged.
  EXPECT_TRUE(w.calls.empty());
  Answer a = ask({{"PARTNUMBER", "old"}, {"PRODUCT_TYPE", "CATPart"}, {"FILE_NAME", "f"}, {"PARTNUMBER", "new"}},
                 &st, &mfail);
  ASSERT_EQ(st, 0);
  // DESCRIPTION carries the part number that was used, and so shows which of the two values won.
  EXPECT_EQ(a["obj"][5], (std::pair<std::string, std::string>{"DESCRIPTION", "new"}));
}

// Standard values with braces, backslashes and quotes: each element of the list text reads
// back as one element, and one without special characters keeps its bytes.
TEST_F(RefObjectInfos, BraceListsKeepEveryElementWhole) {
  w.part = nullptr;
  w.file = object("x0CatPrt", "F7", "bracket");
  // Six names to match the six values, as the shorter list limits the parameter pairs in another
  // test and should play no part here.
  w.stdNames = {"a", "b", "c", "d", "e", "f"};
  // In order: an unmatched closing brace, backslashes with a blank, matched braces, an empty
  // string, quotes with a brace and a trailing backslash, and an unmatched opening brace.
  w.stdValues = {"x}", "C:\\cad\\a b", "{inner} ok", "", "say \"}\" \\", "{"};
  PLTstatus st = -1;
  integer mfail = -1;
  Answer a = ask(&st, &mfail);
  ASSERT_EQ(st, 0);
  const std::string vals = a["obj"][5].second;
  EXPECT_EQ(a["obj"][5].first, "STANDARD_VALS");
  // The count covers the last three values too, which are not compared one by one: an empty or
  // wrongly quoted element would change it.
  EXPECT_EQ(sys_strlist_len(vals.c_str()), 6) << vals;
  EXPECT_EQ(std::string(sys_strlist_index(vals.c_str(), 0)), "x}") << vals;
  EXPECT_EQ(std::string(sys_strlist_index(vals.c_str(), 1)), "C:\\cad\\a b") << vals;
  EXPECT_EQ(std::string(sys_strlist_index(vals.c_str(), 2)), "{inner} ok") << vals;
  // An unmatched brace cannot stand inside braces, so the first value is quoted: 5 characters with
  // its blank. The second takes 13 in braces, and 6 more reach into the third, which makes 24.
  EXPECT_EQ(vals.substr(0, 24), "\"x}\" {C:\\cad\\a b} {{inne") << vals;
}

TEST_F(RefObjectInfos, TheTablesSeparatorFollowsTheStoredExchangeMap) {
  struct Case {
    const char* map;
    // A map with backslashes alone continues with a backslash; one that also holds a slash
    // continues with a slash. The path passed with the request is the same in both cases, so the
    // stored map decides.
    std::string want;
  } cases[] = {{"C:\\cad\\xmap", "C:\\cad\\xmap\\t1.xls"}, {"C:\\cad/x\\map", "C:\\cad/x\\map/t1.xls"}};
  w.tables = {table("D1", "t1")};
  w.tableFiles = {"t1.xls"};
  products({object("x0CatPrd", "F1", "asm")});
  for (const Case& c : cases) {
    // Replaces the map stored by SetUp, as the lookup of the tables reads the variable anew for
    // each request.
    putExchangeMap(c.map);
    PLTstatus st = -1;
    integer mfail = -1;
    Answer a = ask(&st, &mfail);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(listOf(a["dt"], "FILENAME"), std::vector<std::string>{c.want}) << c.map;
  }
}

// Both separators of the string-list conversion carry the same lists.
TEST_F(RefObjectInfos, TheDesignTableListsReadBackWithEitherSeparator) {
  // One ID contains the comma and the other the semicolon, so under either separator one element
  // holds the separator itself and must not be split.
  w.tables = {table("D,1", "t1"), table("D;2", "t2")};
  w.tableFiles = {"t1.xls", "t2.xls"};
  products({object("x0CatPrd", "F1", "asm")});
  for (const char* sep : {",", ";"}) {
    ASSERT_EQ(nlsSetConcatStr(sep), 0);
    PLTstatus st = -1;
    integer mfail = -1;
    Answer a = ask(&st, &mfail);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(listOf(a["dt"], "ID"), (std::vector<std::string>{"D,1", "D;2"})) << sep;
  }
  // The separator is a setting outside the fixture, so it is put back for whatever runs next.
  nlsSetConcatStr(",");
}

TEST_F(RefObjectInfos, TheTableAnswerIsWholeOrNone) {
  // Starts as a complete table and loses its description, so that is the one thing missing in its
  // case.
  ObjectPtr bare = table("D2", "t2");
  objSetAttribute(bare, "DataItemDesc", nullptr);
  ObjectPtr noName = table("D3", nullptr);
  struct Case {
    const char* what;
    std::vector<ObjectPtr> tables;
    std::vector<std::string> files;
    integer mfail;
    bool answered;
  } cases[] = {
      {"none", {}, {}, 0, false},
      {"no file names", {table("D1", "t1")}, {}, 0, false},
      {"counts differ", {table("D1", "t1")}, {"a.xls", "b.xls"}, 1001, false},
      {"no description", {table("D1", "t1"), bare}, {"a.xls", "b.xls"}, 1001, false},
      {"no exchange-map name", {noName}, {"a.xls"}, 1001, false},
      {"whole", {table("D1", "t1")}, {"a.xls"}, 0, true},
  };
  // Missing tables or file names count as nothing to answer, with mfail 0. Two names for one
  // table, or one incomplete table among good ones, fail the whole answer with 1001 and no partial
  // set.
  for (const Case& c : cases) {
    // Copies, because the objects are disposed of at the end of each round while the case table
    // keeps its own.
    SetOfObjects tables = copies(c.tables);
    SetOfStrings files = c.files.empty() ? nullptr : strs(c.files);
    // A value other than null shows that the method clears the output itself, also when it fails.
    // The pointer is no real set, so leaving it in place would make the destroy call below run on
    // the fixture.
    NVSET out = reinterpret_cast<NVSET>(this);  // preset away
    integer mfail = -1;
    EXPECT_EQ(x7SetDtOutput(tables, files, &out, &mfail), 0) << c.what;
    EXPECT_EQ(mfail, c.mfail) << c.what;
    EXPECT_EQ(out != nullptr, c.answered) << c.what;
    dlow_nvs_destroy(&out);
    ulyObjDisposeAll(&tables);
    low_set_destroy(&files);
  }
}

class NoExchangeMap : public RefObjectInfos {
 protected:
  // Set in the constructor because SetUp, which runs afterwards, already reads it.
  NoExchangeMap() { withMap_ = false; }
};

TEST_F(NoExchangeMap, FailsTheTablesWithItsMessage) {
  SetOfObjects tables = copies({table("D1", "t1")});
  SetOfStrings files = strs({"t1.xls"});
  NVSET out = nullptr;
  integer mfail = -1;
  EXPECT_EQ(x7SetDtOutput(tables, files, &out, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(out, nullptr);
  // Stops the test before back() is called on an empty list, which would be undefined.
  ASSERT_FALSE(shownTexts().empty());
  EXPECT_EQ(shownTexts().back().id, "23x0WkBnch019");
  ulyObjDisposeAll(&tables);
  low_set_destroy(&files);
}

}  // namespace
