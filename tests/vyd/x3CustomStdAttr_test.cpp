// CATIA's standard properties through their stubs: the gets of parts, items and models,
// the Ext variants following the model's own get, and the dispatch of CATIA's values to
// the set messages, with sites replacing a set or a get; a list broken after its first
// elements, as the dispatch and the walk over a part's sub-assemblies read it.
#include <string>
#include <vector>

#include "exch_fixture.h"
#include "exits_fixture.h"
#include "vyd/vydutil/x7ipc.h"

namespace {

using exits::arg;
using exits::ExitsTest;

class StdAttr : public ExitsTest {
 protected:
  using Get = PLTstatus (*)(PLTconstString, int, ObjectPtr, string*, integer*);
  std::string get(Get stub, ObjectPtr obj) {
    string answer = reinterpret_cast<string>(1);
    integer mfail = -1;
    EXPECT_EQ(stub(nullptr, 0, obj, &answer, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    return taken(answer);
  }
  // Sends x3SetStdAttrModInf with the two lists (null: no entry); answers mfail.
  integer dispatch(ObjectPtr obj, const char* names, const char* values) {
    NVSET infos = nullptr;
    dlow_nvs_set(&infos, "OTHER", "x");
    if (names) dlow_nvs_set(&infos, "STANDARD_ATTRS", names);
    if (values) dlow_nvs_set(&infos, "STANDARD_VALS", values);
    integer mfail = -1;
    EXPECT_EQ(_x3SetStdAttrModInfAtClass(nullptr, 0, obj, infos, &mfail), 0);
    dlow_nvs_destroy(&infos);
    return mfail;
  }
};

// What the set messages received, "property=value" each, in order.
std::vector<std::string> received;
integer failOn = 0;  // the call (counted from 1) at which the recording set sets mfail

PLTstatus record(void** args, const char* property) {
  PLTconstString v = arg<PLTconstString>(args, 1);
  received.push_back(std::string(property) + "=" + (v ? v : "<null>"));
  *arg<integer*>(args, 2) = static_cast<integer>(received.size()) == failOn ? 1313 : 0;
  return 0;
}
PLTstatus recRevision(void** a) { return record(a, "Revision"); }
PLTstatus recNomenclature(void** a) { return record(a, "Nomenclature"); }
PLTstatus recDefinition(void** a) { return record(a, "Definition"); }
PLTstatus recDescription(void** a) { return record(a, "Description"); }

TEST_F(StdAttr, RevisionsJoinRevisionAndSequenceAndCopiesKeepEmptyValues) {
  struct Case {
    const char* cls;
    const char* revision;  // null: unset
    const char* sequence;
    const char* answer;
  } cases[] = {
      {"Part", "B", "3", "B,3"},   {"Part", "B", nullptr, "B"},    {"Part", "", "3", "3"},
      {"Part", "", "", "<null>"},  {"Part", nullptr, nullptr, "<null>"}, {"x0CTItem", "C", "1", "C,1"},
      {"x0CTMod", "X", "3", "3"},  {"x0CTMod", nullptr, "", ""},   {"x0CTMod", "X", nullptr, "<null>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + " " + (c.revision ? c.revision : "-") + "/" + (c.sequence ? c.sequence : "-"));
    ObjectPtr o = make(c.cls);
    if (c.revision) objSetAttribute(o, "Revision", c.revision);
    if (c.sequence) objSetAttribute(o, "Sequence", c.sequence);
    EXPECT_EQ(get(_x3GetCATIARevisionAtClass, o), c.answer);
  }
}

TEST_F(StdAttr, NomenclatureAndDescriptionInCadAreCopiesAndTheOtherPropertiesHaveNoValue) {
  ObjectPtr part = make("Part", {{"Nomenclature", ""}, {"PartNumber", "P-1"}});
  ObjectPtr item = make("x0CTItem", {{"Nomenclature", "Housing"}, {"PartNumber", "I-1"}});
  ObjectPtr model = make("x0CatPrt");
  ObjectPtr bare = make("Part");
  EXPECT_EQ(get(_x3GetCATIANomenclatureAtClass, part), "") << "an empty value is an empty copy";
  EXPECT_EQ(get(_x3GetCATIANomenclatureAtClass, bare), "<null>");
  EXPECT_EQ(get(_x3GetCATIANomenclatureAtClass, item), "Housing");
  EXPECT_EQ(get(_x3GetCATIANomenclatureAtClass, model), "<null>");
  EXPECT_EQ(get(_x3GetDescriptionInCADAtClass, part), "P-1");
  EXPECT_EQ(get(_x3GetDescriptionInCADAtClass, item), "I-1");
  for (ObjectPtr o : {part, item, model}) {
    EXPECT_EQ(get(_x3GetCATIADefinitionAtClass, o), "<null>");
    EXPECT_EQ(get(_x3GetCATIADescriptionAtClass, o), "<null>");
  }
}

PLTstatus siteRevision(void** args) {
  *arg<string*>(args, 1) = nlsStrDup("site revision");
  *arg<integer*>(args, 2) = 0;
  return 0;
}

TEST_F(StdAttr, TheExtVariantsAnswerWhatTheModelsOwnGetAnswers) {
  using Ext = PLTstatus (*)(PLTconstString, int, ObjectPtr, ObjectPtr, string*, integer*);
  ObjectPtr model = make("x0CatPrt", {{"Sequence", "4"}});
  ObjectPtr doc = make("ProdBI");
  struct Case {
    Ext ext;
    const char* answer;
  } cases[] = {{_x3GetCATIARevisionExtAtClass, "4"},
               {_x3GetCATIANomenclatExtAtClass, "<null>"},
               {_x3GetCATIADefinitExtAtClass, "<null>"},
               {_x3GetCATIADescriptExtAtClass, "<null>"}};
  for (const Case& c : cases)
    for (ObjectPtr d : {doc, static_cast<ObjectPtr>(nullptr)}) {
      string answer = nullptr;
      integer mfail = -1;
      ASSERT_EQ(c.ext(nullptr, 0, model, d, &answer, &mfail), 0);
      EXPECT_EQ(taken(answer), c.answer);
    }
  site_.replace("g0GenModx3GetCATIARevision", siteRevision);
  string answer = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_x3GetCATIARevisionExtAtClass(nullptr, 0, model, nullptr, &answer, &mfail), 0);
  EXPECT_EQ(taken(answer), "site revision") << "a site's get on the model's class answers the Ext variant";
}

TEST_F(StdAttr, CatiasValuesReachTheSetMessagesInListOrder) {
  site_.replace("Partx3SetCATIARevision", recRevision);
  site_.replace("Partx3SetCATIANomenclature", recNomenclature);
  site_.replace("Partx3SetCATIADefinition", recDefinition);
  site_.replace("Partx3SetCATIADescription", recDescription);
  struct Case {
    const char* names;  // null: no entry
    const char* values;
    integer failOn;
    std::vector<std::string> received;
    integer mfail;
  } cases[] = {
      {"CATIADescription CATIARevision", "Housing A", 0, {"Description=Housing", "Revision=A"}, 0},
      {"catiarevision CATIAAuthor {} CATIANomenclature", "a b c N", 0, {"Nomenclature=N"}, 0},
      {"CATIARevision CATIADefinition CATIADescription", "A D", 0,
       {"Revision=A", "Definition=D", "Description=<null>"}, 0},
      {"CATIARevision CATIARevision", "A {}", 0, {"Revision=A", "Revision=<null>"}, 0},
      {"CATIARevision CATIANomenclature CATIADefinition CATIADescription", "A N D E", 2,
       {"Revision=A", "Nomenclature=N"}, 1313},
      {"CATIARevision", nullptr, 0, {"Revision=<null>"}, 0},
      {"", "A", 0, {}, 0},
      {nullptr, "A", 0, {}, 0},
  };
  ObjectPtr part = make("Part");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names ? c.names : "(no names)");
    received.clear();
    failOn = c.failOn;
    EXPECT_EQ(dispatch(part, c.names, c.values), c.mfail);
    EXPECT_EQ(received, c.received);
  }
  received.clear();
  integer mfail = -1;
  ASSERT_EQ(_x3SetStdAttrModInfAtClass(nullptr, 0, part, nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_TRUE(received.empty()) << "a null set sends nothing";
}

// A list that CATIA broke after its first elements: the values sent to the set messages
// and the sub-assemblies whose instance names are taken are the elements before the fault,
// each as the list's index reader gives it; a name list that cannot be parsed sends
// nothing. Every list serves as the values and as the part's SUBASSEMBLIES.
TEST_F(StdAttr, AListBrokenAfterItsFirstElementsKeepsThoseElements) {
  site_.replace("Partx3SetCATIARevision", recRevision);
  site_.replace("Partx3SetCATIANomenclature", recNomenclature);
  site_.replace("Partx3SetCATIADefinition", recDefinition);
  site_.replace("Partx3SetCATIADescription", recDescription);
  const char* const three = "CATIARevision CATIANomenclature CATIADescription";
  const char* const four = "CATIARevision CATIANomenclature CATIADefinition CATIADescription";
  struct Case {
    const char* names;
    const char* list;
    std::vector<std::string> received;  // by the set messages
    std::vector<std::string> instances;  // the sub-assemblies' instance names
  } cases[] = {
      {three, "{R1} {N1} {D1", {"Revision=R1", "Nomenclature=N1", "Description=<null>"}, {"r.1", "n.1"}},
      {three, "S1 S2 {S3", {"Revision=S1", "Nomenclature=S2", "Description=<null>"}, {"s.1", "s.2"}},
      {four, "{S1} {S2} {S3} {S4", {"Revision=S1", "Nomenclature=S2", "Definition=S3", "Description=<null>"},
       {"s.1", "s.2", "s.3"}},
      {three, "S1 {} {S3", {"Revision=S1", "Nomenclature=<null>", "Description=<null>"}, {"s.1"}},
      {three, "{S1", {"Revision=<null>", "Nomenclature=<null>", "Description=<null>"}, {}},
      {three, "{R1} {N1} {D1}", {"Revision=R1", "Nomenclature=N1", "Description=D1"}, {"r.1", "n.1", "d.1"}},
      {three, "S1 {} S3", {"Revision=S1", "Nomenclature=<null>", "Description=S3"}, {"s.1", "s.3"}},
      {"CATIARevision {CATIANomenclature", "S1 S2", {}, {"s.1", "s.2"}},
  };
  exchtest::Objects objs;
  for (const char* key : {"S1", "S2", "S3", "S4", "R1", "N1", "D1"}) {
    std::string inst = key;
    inst[0] = static_cast<char>(inst[0] - 'A' + 'a');
    objs[key] = {{"CLASSNAME", "Part"}, {"INSTANCENAME", inst.insert(1, ".")}};
  }
  ObjectPtr part = make("Part");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.names) + " / " + c.list);
    testing::internal::CaptureStdout();  // the list reader says where the list breaks
    received.clear();
    failOn = 0;
    EXPECT_EQ(dispatch(part, c.names, c.list), 0);
    EXPECT_EQ(received, c.received);
    objs["ROOT"] = {{"SUBASSEMBLIES", c.list}};
    sysObjSet* mgr = exchtest::objset(objs);
    SetOfStrings names = nullptr;
    integer mfail = -1;
    EXPECT_EQ(x7GetPartSubAssInstNames(mgr, sys_objset_obj_get(mgr, "ROOT"), nullptr, &names, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(strings(names), c.instances);
    low_set_destroy(&names);
    sys_objset_rm(&mgr);
    testing::internal::GetCapturedStdout();
  }
}

TEST_F(StdAttr, ASitesSetOnAPartIsReachedWhileAModelKeepsTheDefault) {
  site_.replace("Partx3SetCATIARevision", recRevision);
  received.clear();
  failOn = 0;
  ObjectPtr part = make("Part"), model = make("x0CatPrt");
  EXPECT_EQ(dispatch(model, "CATIARevision", "A"), 0);
  EXPECT_TRUE(received.empty()) << "the model's class answers with the g0GenBin default";
  EXPECT_EQ(dispatch(part, "CATIARevision", "B"), 0);
  EXPECT_EQ(received, std::vector<std::string>{"Revision=B"});
  site_.restore("Partx3SetCATIARevision");
  EXPECT_EQ(dispatch(part, "CATIARevision", "C"), 0);
  EXPECT_EQ(received, std::vector<std::string>{"Revision=B"}) << "unregistered, the default stores nothing";
}

// A site's set that does much work of its own before it reads its value: a nested
// dispatch with many names runs the product's list reader well past its ring of
// temporary buffers.
ObjectPtr nestedTarget = nullptr;
PLTstatus busyRevision(void** args) {
  std::string names, values;
  for (int i = 0; i < 40; ++i) names += " CATIAAuthor", values += " v" + std::to_string(i);
  NVSET infos = nullptr;
  dlow_nvs_set(&infos, "STANDARD_ATTRS", names.c_str());
  dlow_nvs_set(&infos, "STANDARD_VALS", values.c_str());
  integer mfail = 0;
  PLTstatus st = _x3SetStdAttrModInfAtClass(nullptr, 0, nestedTarget, infos, &mfail);
  dlow_nvs_destroy(&infos);
  if (st) return st;
  return record(args, "Revision");
}

TEST_F(StdAttr, ASiteSetThatUsesManyTemporaryStringsStillReadsItsValue) {
  nestedTarget = make("x0CatPrt");
  site_.replace("Partx3SetCATIARevision", busyRevision);
  received.clear();
  failOn = 0;
  EXPECT_EQ(dispatch(make("Part"), "CATIARevision CATIADescription", "Rev-A Desc"), 0);
  EXPECT_EQ(received, std::vector<std::string>{"Revision=Rev-A"});
}

// A site's set that writes into the set of CATIA's values it was called from (the set
// a save hands around): the lists the dispatch reads are replaced, and their texts freed,
// while the dispatch walks them.
NVSET callersInfos = nullptr;
PLTstatus rewritingRevision(void** args) {
  dlow_nvs_set(&callersInfos, "STANDARD_ATTRS", "CATIAAuthor");
  dlow_nvs_set(&callersInfos, "STANDARD_VALS", "someone");
  return record(args, "Revision");
}

TEST_F(StdAttr, ASetThatChangesTheCallersSetLeavesTheLaterPropertiesAsTheyCame) {
  site_.replace("Partx3SetCATIARevision", rewritingRevision);
  site_.replace("Partx3SetCATIANomenclature", recNomenclature);
  site_.replace("Partx3SetCATIADescription", recDescription);
  received.clear();
  failOn = 0;
  dlow_nvs_set(&callersInfos, "STANDARD_ATTRS", "CATIARevision CATIANomenclature CATIADescription");
  dlow_nvs_set(&callersInfos, "STANDARD_VALS", "A Bolt {Hex bolt}");
  integer mfail = -1;
  EXPECT_EQ(_x3SetStdAttrModInfAtClass(nullptr, 0, make("Part"), callersInfos, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(received, (std::vector<std::string>{"Revision=A", "Nomenclature=Bolt", "Description=Hex bolt"}));
  dlow_nvs_destroy(&callersInfos);
}

}  // namespace
