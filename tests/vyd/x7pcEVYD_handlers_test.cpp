// The e-variant handlers on nodes of an update data set, through the real messages:
// removals and their exits, products, sub-assemblies and the part lookup by number, and
// the post pass's opcodes; each case by the ticket lines and the objects stored.
#include "evyd_fixture.h"

namespace {

using namespace exchtest;
using Evyd = evydtest::EvydTest;

// The slots of a node as the tests write them.
using Node = std::map<std::string, std::string>;

// The parent and the two children are stored once and shared by the cases, so no case may really
// remove one of them. The relation OBIDs "r" and "nosuch" are made up here: no relation is stored,
// and the texts show how far a removal got before it needed one.
TEST_F(Evyd, RemovedChildrenGoToTheirExitAndTheirTextsToTheTicket) {
  const std::string parent = store("Part", {{"PartNumber", "P"}});
  const std::string child = store("Part", {{"PartNumber", "C"}});
  const std::string file = store("x0CatPrt", {});
  const Node root = {{"OBID", parent}, {"CLASSNAME", "Part"}, {"PARTNUMBER", "P"}};
  struct Case {
    const char* what;
    std::string subs, docs;
    std::map<std::string, Node> children;
    std::string errors, warnings;
  } cases[] = {
      {"a child not to be removed in the PDM", "S1", "", {{"S1", {{"OBID", child}, {"CLASSNAME", "Part"}, {"REL_OBID", "r"}}}},
       "<none>", "<none>"},
      {"a relation the parent does not have, then the next child", "S1 S2", "",
       {{"S1", {{"OBID", child}, {"CLASSNAME", "Part"}, {"REL_OBID", "nosuch"}, {"REMOVE_REL_IN_TC", "1"}}},
        {"S2", {{"OBID", child}, {"CLASSNAME", "ProdBI"}, {"REL_OBID", "r"}, {"REMOVE_REL_IN_TC", "1"}}}},
       "{The relation to remove was not found (noText).}",
       "{Removed objects of class ProdBI are not removed in the PDM.}"},
      {"a child without OBID is only reported", "S1", "",
       {{"S1", {{"CLASSNAME", "Part"}, {"PARTNUMBER", "C"}, {"REL_OBID", "r"}, {"REMOVE_REL_IN_TC", "1"}}}}, "<none>",
       "{C has no PDM identifier.}"},
      {"a document in the PDM stays", "", "D1",
       {{"D1", {{"OBID", file}, {"CLASSNAME", "x0CatPrt"}, {"REL_OBID", "r"}, {"REMOVE_REL_IN_TC", "1"}}}}, "<none>",
       "{The document stays in the PDM (noText).}"},
      {"a document not found ends the removals", "", "D1 D2",
       {{"D1", {{"OBID", "nosuch"}, {"CLASSNAME", "x0CatPrt"}, {"REL_OBID", "r"}, {"REMOVE_REL_IN_TC", "1"}}},
        {"D2", {{"OBID", file}, {"CLASSNAME", "x0CatPrt"}, {"REL_OBID", "r"}, {"REMOVE_REL_IN_TC", "1"}}}},
       "{The object to remove was not found (noText).}", "<none>"},
  };
  // The second and the last case differ in what a failure does to the rest of the list. S1 fails
  // with an error and S2 still gets its ProdBI warning, so sub-assemblies go on. D1 fails and D2,
  // which alone would give the "stays in the PDM" warning of the case before, gives none, so
  // documents stop at the first failure.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Objects objs = {{"ROOT", root}, {"TICKET_EVYD", {}}};
    // An empty list leaves the slot out instead of setting it to an empty value, so each case
    // shows a parent that has only one of the two kinds of removals.
    if (!c.subs.empty()) objs["ROOT"]["REMOVED_SUBASSEMBLIES"] = c.subs;
    if (!c.docs.empty()) objs["ROOT"]["REMOVED_DOCCOMS"] = c.docs;
    for (const auto& [k, n] : c.children) objs[k] = n;
    data(objs);
    MetaPtr meta = nullptr;
    oiMetaGetDefaultMeta(&meta);
    // The answer holds the status and then mfail. It is "0/0" even for the cases with errors, so a
    // caller learns of a failed removal from the ticket alone.
    EXPECT_EQ(run([&](integer* mfail) { return x7PrcV5DeletedPartsEVYD(objs_, node("ROOT"), meta, mfail); }), "0/0");
    EXPECT_EQ(ticket("ERRORS"), c.errors);
    EXPECT_EQ(ticket("WARNINGS"), c.warnings);
  }
  EXPECT_EQ(attr(file, "Class"), "x0CatPrt") << "no document is removed";
}

// Two ways of failing are kept apart: a missing argument comes back in the status, a removal that
// did not work comes back in mfail with status 0 and a text in the set. A caller has to look at
// both.
TEST_F(Evyd, TheRemovalExitsCheckTheirArgumentsAndSayWhatFailed) {
  SetOfStrings texts = low_set_create_str(1);
  int added = 0;
  integer mfail = -1;
  // The child's OBID is null here, which is refused with status 10. The set is shared with the
  // next call and holds a single text after both, so the refused call has added none.
  EXPECT_EQ(_x3PrcCATIADeletionEVYD("Part", 0, "Part", nullptr, "r", "Part", "p", nullptr, &texts, &added, &mfail), 10);
  EXPECT_EQ(_x3PrcCATIADeletionEVYD("Part", 0, "Part", "c", "r", "Part", "p", nullptr, &texts, &added, &mfail), 0);
  EXPECT_EQ(mfail, 1001) << "a removal that failed stays a failure";
  EXPECT_EQ(added, 1);
  ASSERT_EQ(low_set_size(texts), 1);
  EXPECT_STREQ(low_set_get_str(texts, 0), "The object to remove was not found (noText).");
  low_set_destroy(&texts);
  // embedded starts at -1 and mfail still holds 1001 from the removal above, so the zeros expected
  // below can only come from the exit writing both.
  int embedded = -1;
  ObjectPtr part = nullptr;
  objNew("Part", &part);
  EXPECT_EQ(_x3UseEmbeddedPrdEVYDAtClass(nullptr, 0, part, &embedded, &mfail), 0);
  EXPECT_EQ(embedded, 0);
  EXPECT_EQ(mfail, 0);
  objDispose(part);
}

// Every case must answer "0/0", whether the product was skipped or failed, because one bad product
// must not end the walk over the others. What happened can be read only from the two ticket slots.
TEST_F(Evyd, AProductIsLeftAloneOrItsFailureReportedAndTheHandlerGoesOn) {
  const std::string part = store("Part", {{"PartNumber", "P1"}});
  const Node partNode = {{"OBID", part}, {"PARTNUMBER", "P1"}};
  // The warning is the handler's summary for the user, naming the part. It is the same for an OBID
  // without class and for an OBID that no object has; only the errors tell these two apart.
  const std::string updateFailed = "{The product of P1 could not be saved.}";
  struct Case {
    const char* what;
    Node product, part;
    std::string errors, warnings;
  } cases[] = {
      {"not changeable", {{"CHANGEABLE", "0"}, {"CREATE_PRODUCT_FOR_PART", "1"}}, partNode, "<none>", "<none>"},
      {"registered already wins", {{"CHANGEABLE", "1"}, {"CREATE_PRODUCT_FOR_PART", "2"}, {"CREATE_PRODUCT_AND_PART", "1"}},
       partNode, "<none>", "<none>"},
      {"no opcode", {{"CHANGEABLE", "1"}}, partNode, "<none>", "<none>"},
      {"an OBID without class",
       {{"CHANGEABLE", "1"}, {"OBID", "x"}, {"PATH", "/cad/p.CATProduct"}, {"EXTERNAL_LOCATION", "p.CATProduct"}},
       partNode,
       "{The product file /cad/p.CATProduct names no product class.} {The product p.CATProduct of P1 could not be "
       "updated.}",
       updateFailed},
      {"an OBID no object has", {{"CHANGEABLE", "1"}, {"OBID", "nosuch"}, {"CLASSNAME", "x0CatPrd"}}, partNode,
       "{No product data object of File Name missing was found.}", updateFailed},
      {"a part OBID no part has", {{"CHANGEABLE", "1"}, {"CREATE_PRODUCT_FOR_PART", "1"}}, {{"OBID", "nosuch"}},
       "{The part  of the product was not found.}", "{The product of Part Number missing could not be saved.}"},
      {"no product relations for the part",
       {{"CHANGEABLE", "1"}, {"CREATE_PRODUCT_FOR_PART", "1"}}, {{"OBID", part}, {"PARTNUMBER", "P1"}, {"CREATE_PRD_REL", "0"}},
       "<none>", "{No product may be related to the part P1.}"},
  };
  // Slots that a node lacks show in the texts. The part node with only the OBID "nosuch" has no
  // number, so the error has two blanks where the number would stand and the warning says "Part
  // Number missing"; a change to how absent values are filled in changes these expectations.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    data({{"PART", c.part}, {"PRD", c.product}, {"TICKET_EVYD", {}}});
    EXPECT_EQ(run([&](integer* mfail) { return x7PrcV5CatPrdEVYD(objs_, node("PART"), node("PRD"), mfail); }), "0/0");
    EXPECT_EQ(ticket("ERRORS"), c.errors);
    EXPECT_EQ(ticket("WARNINGS"), c.warnings);
  }
}

// The three parts differ only in their revision, and the newest is stored last. The other two
// nodes cover a number that no part has and a node with no number at all.
TEST_F(Evyd, TheNewestOfThePartsOfOneNumberIsTaken) {
  store("Part", {{"PartNumber", "N"}, {"Revision", "A"}});
  store("Part", {{"PartNumber", "N"}, {"Revision", "B"}});
  const std::string newest = store("Part", {{"PartNumber", "N"}, {"Revision", "C"}});
  data({{"X", {{"PARTNUMBER", "N"}}}, {"NONE", {{"PARTNUMBER", "other"}}}, {"BARE", {}}});
  // The first pair is written with its type because the element type of the list is deduced from
  // it; the braced pairs after it are then built as the same type.
  for (const auto& [key, want] : {std::pair{"X", newest}, {"NONE", std::string()}, {"BARE", std::string()}}) {
    ObjectPtr found = nullptr;
    int mfail = -1;
    // Finding nothing is no failure: status and mfail are 0 for all three nodes, and only the
    // pointer, left null, tells that there is no such part.
    EXPECT_EQ(x7CheckMPPrtExist(node(key), &found, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    string id = nullptr;
    if (found) objGetAttribute(found, "OBID", &id);
    // The value is copied into a string before the object it was read from is disposed. For the
    // two nodes without a part, id stays null and compares as the empty string.
    EXPECT_EQ(std::string(id ? id : ""), want) << key;
    objDispose(found);
  }
}

// The opcodes work together: CREATE_PRODUCT_AND_PART does nothing unless CREATE_NEW_RELATION is
// set as well, and a matrix change for a relation that cannot be found is passed over without a
// text.
TEST_F(Evyd, ASubAssemblyCreatesOnlyWhatItsOpcodesAskFor) {
  struct Case {
    const char* what;
    Node child;
    std::string answer, errors;
  } cases[] = {
      {"a part without its relation opcode", {{"CLASSNAME", "Part"}, {"PARTNUMBER", "S"}, {"CREATE_PRODUCT_AND_PART", "1"}},
       "0/0", "<none>"},
      {"a matrix for a relation that is not there",
       {{"CLASSNAME", "Part"}, {"PARTNUMBER", "S"}, {"UPD_MATRIX", "1"}, {"REL_OBID", "nosuch"}}, "0/0", "<none>"},
      {"a part whose parent has no part",
       {{"CLASSNAME", "Part"}, {"PARTNUMBER", "S"}, {"CREATE_PRODUCT_AND_PART", "1"}, {"CREATE_NEW_RELATION", "1"},
        {"VEC_OF_NAMES_PART", "PartNumber"}, {"VEC_OF_VALUES_PART", "S"}},
       "0/1001",
       "{No parent part NOPART was found for the relation.} {The relation from NOPART to S could not be made.} {The "
       "sub-assembly S could not be saved.}"},
  };
  // In the third case the part S is made first and the relation fails afterwards, since no part
  // NOPART exists. The three errors run from the cause outwards: parent not found, relation not
  // made, sub-assembly not saved. Unlike the product handler, this one passes the failure on, as
  // mfail 1001.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    data({{"PARENT", {{"PARTNUMBER", "NOPART"}}}, {"CHILD", c.child}, {"TICKET_EVYD", {}}});
    EXPECT_EQ(run([&](integer* mfail) { return x7PrcV5SubAssEVYD(objs_, node("PARENT"), node("CHILD"), mfail); }),
              c.answer);
    EXPECT_EQ(ticket("ERRORS"), c.errors);
  }
  // Counting after the loop checks two things at once: the first case, which has the same number S
  // but no relation opcode, stored nothing, and the part of the third case stays stored although
  // its relation failed.
  SetOfObjects parts = nullptr;
  dbQueryAttr("Part", "PartNumber", 0, "S", &parts);
  EXPECT_EQ(low_set_size(parts), 1) << "only the third case made its part";
  ulyObjDisposeAll(&parts);
}

// The pass is given the key of the start node, not the node itself, and reaches the file through
// the SUBASSEMBLIES slot of that node.
TEST_F(Evyd, ThePostPassAsksTheModelRelationOfItsExit) {
  struct Case {
    const char* what;
    Node child;
    std::string errors, warnings;
  } cases[] = {
      {"the default exit makes none and says so",
       {{"CLASSNAME", "x0CatPrt"}, {"OBID", "f"}, {"CREATE_MODEL_RELATION_ONLY", "1"}}, "<none>",
       "{No model relation is made here (noText).}"},
      {"a file without OBID", {{"CLASSNAME", "x0CatPrt"}, {"EXTERNAL_LOCATION", "/x/f.CATPart"}, {"CREATE_MODEL_RELATION_ONLY", "1"}},
       "{The CATIA file /x/f.CATPart has no PDM identifier.}", "{Not every relation below P could be made.}"},
      {"a component under the component data model off: neither relation",
       {{"CLASSNAME", "x0CatPrt"}, {"OBID", "f"}, {"CREATE_MODEL_RELATION_ONLY", "1"}, {"ISCOMPONENT", "1"}}, "<none>",
       "<none>"},
  };
  // An exit that makes no relation counts as handled: its own warning stands alone. A file without
  // OBID is a failure, so the error naming the file is joined by the summary warning naming the
  // parent P.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    data({{"ROOT", {{"PARTNUMBER", "P"}, {"SUBASSEMBLIES", "F"}}}, {"F", c.child}, {"TICKET_EVYD", {}}});
    EXPECT_EQ(run([&](integer* mfail) { return x7PrcV5UpdateFileEVYDPost(objs_, "ROOT", mfail); }), "0/0");
    EXPECT_EQ(ticket("ERRORS"), c.errors);
    EXPECT_EQ(ticket("WARNINGS"), c.warnings);
  }
}

}  // namespace

namespace {

// All cases answer "0/0", so the outcome is read from PRODUCT_SUCCESS on the product node and from
// the ticket. A refusal through CREATE_PRD_REL "0" is a warning, while a product that was allowed
// but could not be saved is an error.
TEST_F(Evyd, ASavedSessionsProductIsSavedOrRefusedBeforeASessionIsMade) {
  ObjectPtr prd = nullptr;
  ASSERT_EQ(objNew("x0CatPrd", &prd), 0);
  objSetAttribute(prd, "RelativePath", "s.CATProduct");
  ASSERT_EQ(dbStoreObject(prd), 0);
  string obid = nullptr;
  // The OBID is read after the object has been stored and copied into a string before the object
  // is disposed, since the cases below need it for longer than the object lives.
  objGetAttribute(prd, "OBID", &obid);
  const std::string prdObid = obid ? obid : "";
  objDispose(prd);
  struct Case {
    const char* what;
    Node root, product;
    std::string success, errors, warnings;
  } cases[] = {
      {"an existing product is saved", {{"VIRTUALROOT", "1"}},
       {{"CHANGEABLE", "1"}, {"OBID", prdObid}, {"CLASSNAME", "x0CatPrd"}, {"PATH", "/cad/s.CATProduct"}}, "1", "<none>",
       "<none>"},
      {"an existing product without class", {{"VIRTUALROOT", "1"}},
       {{"CHANGEABLE", "1"}, {"OBID", prdObid}, {"PATH", "/cad/s.CATProduct"}}, "<none>",
       "{The product /cad/s.CATProduct of the saved session could not be saved.}", "<none>"},
      {"a new product that may not be related", {{"VIRTUALROOT", "1"}, {"CREATE_PRD_REL", "0"}},
       {{"CHANGEABLE", "1"}, {"PATH", "/cad/s.CATProduct"}}, "<none>", "<none>",
       "{The product /cad/s.CATProduct may not be saved in the saved session.}"},
      {"a new product without a workbench", {{"VIRTUALROOT", "1"}, {"CREATE_PRD_REL", "1"}},
       {{"CHANGEABLE", "1"}, {"PATH", "/cad/s.CATProduct"}}, "<none>",
       "{The product /cad/s.CATProduct of the saved session could not be saved.}", "<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    data({{"ROOT", c.root}, {"PRD", c.product}, {"TICKET_EVYD", {}}});
    EXPECT_EQ(run([&](integer* mfail) { return x7PrcV5CatPrdWBSessEVYD(objs_, node("ROOT"), node("PRD"), mfail); }),
              "0/0");
    // The slot is set to "1" only for the product that was saved; after a refusal or a failure it
    // stays absent instead of holding "0", so a reader must test for "1".
    EXPECT_EQ(slot("PRD", "PRODUCT_SUCCESS"), c.success);
    EXPECT_EQ(ticket("ERRORS"), c.errors);
    EXPECT_EQ(ticket("WARNINGS"), c.warnings);
  }
  SetOfObjects sessions = nullptr;
  // The query takes any OBID, because a session left over from a failed case would have an OBID
  // the test cannot know.
  dbQueryAttr("x0WbSess", "OBID", 1, "*", &sessions);
  EXPECT_EQ(low_set_size(sessions), 0) << "no session left behind";
  ulyObjDisposeAll(&sessions);
}

TEST_F(Evyd, TheDriverWalksIntoRootChildrenAndSkipsWhatItDoesNotHandle) {
  // A CATPart below a child marked "ROOT" and one beside a black-box product that is not
  // to be updated: both are reached, each created without a part to link.
  auto cat = [](const char* file) {
    // One path fills the external location, the e-variant location and the document name, so the
    // two files differ in all three slots and cannot be taken for each other.
    return Node{{"CLASSNAME", "x0CatPrt"}, {"CREATE_CATPART_AND_DOCUMENT", "1"}, {"EXTERNAL_LOCATION", file},
                {"EVYD_LOCATION", file},   {"PATHFORMAT", "UNIX"},            {"CLASSNAME_DOC", "x0PrdDoc"},
                {"DOCUMENT_NAME", file}};
  };
  // The file is written below ux_, while the node names it without that prefix, as
  // "/evyd/b.CATPart" with the path format UNIX.
  spit(ux_ + "/evyd/b.CATPart", "b");
  // The walk goes from ROOT to A, X and B, and from A on to C1. X stands before B in the list, so
  // B is reached only if skipping X does not end the loop.
  data({{"ROOT", {{"SUBASSEMBLIES", "A X B"}, {"PARTNUMBER", "R"}}},
        {"A", {{"CLASSNAME", "ROOT"}, {"SUBASSEMBLIES", "C1"}, {"PARTNUMBER", "A"}}},
        {"C1", cat("/evyd/a.CATPart")},
        {"X", {{"CLASSNAME", "x0CatPrd"}, {"PART_OF_BLACKBOX", "+"}}},
        {"B", cat("/evyd/b.CATPart")},
        {"TICKET_EVYD", {}}});
  EXPECT_EQ(run([&](integer* mfail) { return x7PrcV5UpdFileEVYD(objs_, "ROOT", mfail); }), "0/0");
  // The same warning is expected twice, once for C1 and once for B. X must add nothing, so a third
  // text would mean that the black-box product was handled too.
  EXPECT_EQ(ticket("WARNINGS"),
            "{The CATPart belongs to no registered part and is linked to none.} {The CATPart belongs to no registered "
            "part and is linked to none.}");
  // The OBID of a newly created file is written back to its node. The nodes start without one, so
  // a value here proves the creation.
  EXPECT_NE(slot("C1", "OBID"), "<none>");
  EXPECT_NE(slot("B", "OBID"), "<none>");
  EXPECT_EQ(filesAt("/evyd/a.CATPart") + filesAt("/evyd/b.CATPart"), 2);
}

}  // namespace

namespace {

// Which of the file handlers runs for a child.
enum class Kind { CatPart, Drawing, V4Model, Component };

// The four handlers share one table because they keep the same contract: status and mfail 0 in
// every case, the cause in the errors and one closing warning that names the file or component.
TEST_F(Evyd, TheFileHandlersActOnlyAsTheirOpcodesSayAndEndAFailureWithAWarning) {
  const std::string stored = store("x0CatPrt", {});
  const Node file = {{"CLASSNAME", "x0CatPrt"}, {"EXTERNAL_LOCATION", "/evyd/a.CATPart"}, {"PATH", "/cad/a.CATPart"}};
  // The node is taken by value, so the shared base stays unchanged. Assignment by key lets a case
  // replace a slot as well as add one: the drawings turn CLASSNAME from x0CatPrt into x0CatDrw
  // this way.
  auto with = [&](Node n, std::initializer_list<std::pair<const char*, std::string>> more) {
    for (const auto& [k, v] : more) n[k] = v;
    return n;
  };
  struct Case {
    const char* what;
    Kind kind;
    Node parent, child;
    std::string errors, warnings;
  } cases[] = {
      {"a CATPart whose parent's OBID names no part", Kind::CatPart, {{"OBID", "nosuch"}, {"PARTNUMBER", "P"}},
       with(file, {{"CREATE_CATPART_AND_DOCUMENT", "1"}}), "{The part P of the CATPart was not found.}",
       "{The CATPart /evyd/a.CATPart of P could not be saved.}"},
      {"a registered CATPart is not updated", Kind::CatPart, {{"PARTNUMBER", "P"}},
       with(file, {{"CREATE_CATPART_AND_DOCUMENT", "2"}, {"UPD_GEOMETRY", "1"}, {"OBID", "nosuch"}}), "<none>", "<none>"},
      {"a CATPart whose update fails", Kind::CatPart, {{"PARTNUMBER", "P"}},
       with(file, {{"UPD_GEOMETRY", "1"}, {"OBID", "nosuch"}}),
       "{No CATIA file object of /cad/a.CATPart was found.} {The CATIA file object of /evyd/a.CATPart could not be "
       "updated.}",
       "{The CATPart /evyd/a.CATPart could not be updated.}"},
      {"a drawing with its opcode and an OBID", Kind::Drawing, {{"PARTNUMBER", "P"}},
       with(file, {{"CLASSNAME", "x0CatDrw"}, {"CREATE_CATDRAWING_AND_DOCUMENT", "1"}, {"OBID", stored},
                   {"UPD_GEOMETRY", "1"}}),
       "<none>", "<none>"},
      {"a drawing whose update fails", Kind::Drawing, {{"PARTNUMBER", "P"}},
       with(file, {{"CLASSNAME", "x0CatDrw"}, {"UPD_GEOMETRY", "1"}, {"OBID", "nosuch"}}),
       "{No CATIA file object of /cad/a.CATPart was found.} {The CATIA file object of /evyd/a.CATPart could not be "
       "updated.}",
       "{The drawing /evyd/a.CATPart could not be updated.}"},
      {"a V4 model without REL_OBID is not moved", Kind::V4Model, {{"PARTNUMBER", "P"}},
       with(file, {{"CLASSNAME", "x0CTMod"}, {"UPD_MATRIX", "1"}, {"MATRIX", "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1"}}),
       "<none>", "<none>"},
      {"a V4 model registered with its document keeps its geometry", Kind::V4Model, {{"PARTNUMBER", "P"}},
       with(file, {{"CLASSNAME", "x0CTMod"}, {"CREATE_CATPART_AND_DOCUMENT", "1"}, {"UPD_GEOMETRY", "1"},
                   {"OBID", "nosuch"}}),
       "<none>", "<none>"},
      {"a component not changeable", Kind::Component, {{"PARTNUMBER", "K"}},
       with(file, {{"CHANGEABLE", "0"}, {"UPD_GEOMETRY", "1"}, {"CREATE_CATPART_FOR_COMPONENT", "1"}}), "<none>",
       "<none>"},
      {"a component without geometry change", Kind::Component, {{"PARTNUMBER", "K"}},
       with(file, {{"CHANGEABLE", "1"}, {"CREATE_CATPART_FOR_COMPONENT", "1"}}), "<none>", "<none>"},
      {"a component whose CATPart may not be attached", Kind::Component, {{"PARTNUMBER", "K"}, {"CREATE_PRD_REL", "0"}},
       with(file, {{"CHANGEABLE", "1"}, {"UPD_GEOMETRY", "1"}, {"CREATE_CATPART_FOR_COMPONENT", "1"}}), "<none>",
       "{No CATPart may be attached for the component K.}"},
      {"a component part that is not there", Kind::Component,
       {{"PARTNUMBER", "K"}, {"CREATE_PRD_REL", "1"}, {"OBID", "nosuch"}},
       with(file, {{"CHANGEABLE", "1"}, {"UPD_GEOMETRY", "1"}, {"CREATE_CATPART_FOR_COMPONENT", "1"}}),
       "{The component part K was not found.}", "{The CATPart of the component K could not be saved.}"},
  };
  // In several quiet cases the OBID "nosuch" is what makes silence a proof. A registered CATPart
  // (opcode "2") with UPD_GEOMETRY "1" would report that no file object was found if the update
  // ran, as the next case does; an empty ticket therefore means that no update was tried.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    data({{"PARENT", c.parent}, {"CHILD", c.child}, {"TICKET_EVYD", {}}});
    EXPECT_EQ(run([&](integer* mfail) {
                sysObj* p = node("PARENT");
                sysObj* ch = node("CHILD");
                switch (c.kind) {
                  case Kind::CatPart: return x7PrcV5CatPrtEVYD(objs_, p, ch, mfail);
                  case Kind::Drawing: return x7PrcV5CatDrwEVYD(objs_, p, ch, mfail);
                  case Kind::V4Model: return x7PrcV5CTFileEVYD(objs_, p, ch, mfail);
                  case Kind::Component: return x7PrcV5CatCmpEVYD(objs_, p, ch, mfail);
                }
                // The switch covers each Kind, but the compiler may still see a way past it. The
                // type is spelled out because all returns of the lambda must agree, and -1 would
                // show up as an answer other than "0/0".
                return PLTstatus{-1};
              }),
              "0/0");
    EXPECT_EQ(ticket("ERRORS"), c.errors);
    EXPECT_EQ(ticket("WARNINGS"), c.warnings);
    // Every child has this path as its external location, so the count also catches a file object
    // left behind by a case that failed halfway.
    EXPECT_EQ(filesAt("/evyd/a.CATPart"), 0) << "nothing registered";
  }
}

}  // namespace

namespace {

// This is the way through without failure: the file is registered, the product data stored, and a
// relation made to one of three documents that differ only in revision.
TEST_F(Evyd, ANewProductIsRegisteredSavedAndLinkedToTheLatestProductDocument) {
  spit(ux_ + "/evyd/p.CATProduct", "product");
  const std::string part = store("Part", {{"PartNumber", "P1"}});
  string name = nullptr;
  integer mfail = -1;
  // The document name is asked from the same exit library instead of being written out, so the
  // stored documents carry the name that belongs to part P1.
  ASSERT_EQ(_x3GetPrdDocName("x0PrdDoc", 0, "x0PrdDoc", "P1", &name, &mfail), 0);
  ASSERT_NE(name, nullptr);
  std::map<std::string, std::string> docs;
  // "AA" is the latest because a longer revision ranks after a shorter one. A plain comparison of
  // characters would order A, AA, B and link the product to the wrong document.
  for (const char* rev : {"A", "B", "AA"})
    docs[rev] = store("x0PrdDoc", {{"DocumentName", name}, {"Revision", rev}, {"Sequence", "1"}});
  nlsStrFree(name);
  data({{"PART", {{"OBID", part}, {"PARTNUMBER", "P1"}}},
        {"PRD",
         {{"CHANGEABLE", "1"}, {"CREATE_PRODUCT_FOR_PART", "1"}, {"PATHFORMAT", "UNIX"},
          {"EVYD_LOCATION", "/evyd/p.CATProduct"}, {"EXTERNAL_LOCATION", "p.CATProduct"}}},
        {"TICKET_EVYD", {}}});
  EXPECT_EQ(run([&](integer* f) { return x7PrcV5CatPrdEVYD(objs_, node("PART"), node("PRD"), f); }), "0/0");
  EXPECT_EQ(ticket("ERRORS"), "<none>");
  EXPECT_EQ(ticket("WARNINGS"), "<none>");
  // The part node starts without this slot; the handler stores its answer there. The value "0" in
  // the same slot is what makes the handler refuse a product.
  EXPECT_EQ(slot("PART", "CREATE_PRD_REL"), "1") << "the part was asked once";
  // From here on this local hides the fixture's data() function, so a further data set could not
  // be loaded under that name in this test.
  const std::string data = slot("PRD", "OBID");
  ASSERT_NE(data, "<none>");
  EXPECT_EQ(slot("PRD", "CLASSNAME"), "x0CatPrd");
  SetOfObjects rels = nullptr;
  // The product data is the right side of its relation, so the left sides found here are
  // everything it hangs below.
  dbQueryAttr("Relation", "Right", 0, data.c_str(), &rels);
  std::vector<std::string> lefts;
  for (int i = 0; i < low_set_size(rels); ++i) {
    string l = nullptr;
    objGetAttribute(static_cast<ObjectPtr>(low_set_get(rels, i)), "Left", &l);
    lefts.emplace_back(l ? l : "");
  }
  ulyObjDisposeAll(&rels);
  // Comparing the whole list demands exactly one relation. A second link to revision A or B, or
  // one straight to the part, would add an entry and fail.
  EXPECT_EQ(lefts, std::vector<std::string>{docs["AA"]}) << "the product data below the latest document";
}

}  // namespace
