// The document of a model from CATIA through the exits' stubs: the part's documents, a
// document named after the exchange-map name, the model's prepare dialog, as the site's
// key says; what the user is told; a part linked with a document once; the file name of a
// new model, with names that could leave their directory refused.
#include <gtest/gtest.h>

#include "ctfile_fixture.h"
#include "platform/msg/pltmess.h"
#include "vyd/msg/vydmess.h"

namespace {

using namespace cttest;

// The user's prepare dialog as a site's creates the document: one named as proposed,
// attaching the model.
integer prepareAnswer = 0;
// Arguments are taken by position: 0 the dialog, 2 the model, 5 the mfail answer. A non-zero
// prepareAnswer is handed back before anything is created, so a refused dialog leaves neither
// document nor relation behind.
PLTstatus prepareProcess(void** a) {
  ObjectPtr dialog = arg<ObjectPtr>(a, 0);
  ObjectPtr model = arg<ObjectPtr>(a, 2);
  integer* mfail = arg<integer*>(a, 5);
  *mfail = prepareAnswer;
  if (*mfail) return 0;
  ObjectPtr doc = nullptr, rel = nullptr;
  string name = nullptr;
  objGetAttribute(dialog, "x0CatiaFileDocName", &name);
  PLTstatus st = objNew("ProdBI", &doc);
  // The fallback name applies when the dialog proposes none; a test expecting "shaft.CATPart" then
  // fails on the name instead of passing by chance.
  if (st == 0) st = objSetAttribute(doc, "DocumentName", name ? name : "by hand");
  if (st == 0) st = dbStoreObject(doc);
  // The document is the left end and the model the right one, which is the end attachments()
  // counts by.
  if (st == 0) st = _CreateRelation2("Attach", 0, "Attach", nullptr, doc, model, &rel, mfail);
  objDispose(rel);
  objDispose(doc);
  return st;
}
int refusals = 0;  // validations still to refuse
// Refuses with 1001 while refusals is above zero and counts down on each call. With refusals = 1
// the first validation is refused and the next accepted; running below zero changes nothing.
PLTstatus refuseValidation(void** a) {
  *arg<integer*>(a, 6) = refusals > 0 ? 1001 : 0;
  --refusals;
  return 0;
}
PLTstatus isComponent(void** a) {
  *arg<int*>(a, 1) = 1;
  *arg<integer*>(a, 2) = 1001;  // not looked at
  return 0;
}
integer docForModelAnswer = 0;
// Answers no document together with docForModelAnswer, so an answer of 0 stands for a creation
// that reports success but made nothing.
PLTstatus failDocForModel(void** a) {
  *arg<ObjectPtr*>(a, 2) = nullptr;
  *arg<integer*>(a, 3) = docForModelAnswer;
  return 0;
}

// Each test starts with one stored part and one stored model that are not related to each other or
// to a document. Tests add the documents and relations they need and pick a host to select the
// site's key.
class DocModel : public CtFileTest {
 protected:
  // The three hosts differ only in VYD_SINGLE_PART_DOCUMENT. The host "none" used below has no
  // section here, which makes it the case of an unset key. config_ is filled before the base
  // class's SetUp runs.
  DocModel() {
    config_ = "[host on]\nVYD_SINGLE_PART_DOCUMENT=ON\n[host lower]\nVYD_SINGLE_PART_DOCUMENT=on\n"
              "[host single]\nVYD_SINGLE_PART_DOCUMENT=SINGLE_FILE\n";
  }
  void SetUp() override {
    CtFileTest::SetUp();
    site_.replace("x0CTFilePrepProcessDialog", &prepareProcess);
    prepareAnswer = 0;
    refusals = 0;
    part_ = store("Part", {{"PartNumber", "4711"}});
    model_ = store("x0CatPrt", {{"x0ExMapFileName", "/exmap/sub/shaft.CATPart"}, {"WorkingRelativePath", "shaft.CATPart"}});
  }
  void TearDown() override {
    // Takes back the host a test chose, so that its key does not carry over to later tests.
    cfgSetHostName(nullptr);
    CtFileTest::TearDown();
  }
  static int count(const char* cls, const char* attr, const std::string& value) {
    SetOfObjects found = nullptr;
    EXPECT_EQ(dbQueryAttr(cls, attr, 0, value.c_str(), &found), 0);
    const int n = low_set_size(found);
    ulyObjDisposeAll(&found);
    return n;
  }
  ObjectPtr relate(const char* cls, ObjectPtr left, ObjectPtr right) {
    ObjectPtr rel = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_CreateRelation2(cls, 0, cls, nullptr, left, right, &rel, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    owned_.push_back(rel);
    return rel;
  }
  // Counts relations, not documents: a model attached twice to the same document gives 2.
  int attachments(ObjectPtr model) { return count("Attach", "Right", text(model, "OBID")); }
  // The start values are ones the tests do not expect from a call that worked: -1 shows an answer
  // that was never written. "<no document>" stays when the stub answers a null document, and the
  // case tables use it as the expected name.
  struct Answer {
    PLTstatus st = -1;
    integer mfail = -1;
    std::string name = "<no document>", obid;
  };
  // Without a model of its own the call uses model_, so repeated calls in one test see the
  // attachments made by earlier ones.
  Answer docFor(ObjectPtr part, ObjectPtr model = nullptr) {
    Answer r;
    ObjectPtr doc = reinterpret_cast<ObjectPtr>(&r);  // must be overwritten
    r.st = _x3CreateDocForModelAtClass(nullptr, 0, model ? model : model_, part, &doc, &r.mfail);
    take(doc, &r);
    return r;
  }
  // Goes through the stub that also tells the user the outcome, and uses model_ each time. The
  // relation pointer starts non-null so that the check proves the stub cleared it.
  Answer docForExt(ObjectPtr part) {
    Answer r;
    ObjectPtr doc = reinterpret_cast<ObjectPtr>(&r), rel = reinterpret_cast<ObjectPtr>(&r);
    r.st = _x3CreateDocForModelExtAtClass(nullptr, 0, model_, part, nullptr, &doc, &rel, &r.mfail);
    EXPECT_EQ(rel, nullptr) << "the default answers no relation";
    take(doc, &r);
    return r;
  }
  // Copies name and OBID out before disposing the document; the caller's pointer must not be used
  // afterwards, so tests compare these texts instead.
  static void take(ObjectPtr doc, Answer* r) {
    if (!doc) return;
    r->name = text(doc, "DocumentName");
    r->obid = text(doc, "OBID");
    objDispose(doc);
  }
  ObjectPtr part_ = nullptr, model_ = nullptr;
};

TEST_F(DocModel, TheSitesKeyChoosesWhereTheDocumentComesFrom) {
  // The part has this document in each case, so a result of "shaft.CATPart" shows that the key led
  // away from the part's documents.
  ObjectPtr old = store("ProdBI", {{"DocumentName", "D-OLD"}});
  relate("PartDoc", part_, old);
  struct Case {
    const char* host;
    bool withPart;
    const char* queued;  // the prepare dialog's answer, null for none
    const char* doc;
    int attached;
  } cases[] = {
      {"on", true, nullptr, "D-OLD", 1},         // the part's document, attached to the model
      {"on", false, nullptr, "<no document>", 0},  // no part: nothing
      {"lower", true, "OKButton", "shaft.CATPart", 1},    // "on" is not "ON": the prepare dialog
      {"none", true, "OKButton", "shaft.CATPart", 1},
      {"single", true, nullptr, "shaft.CATPart", 1},      // named after the exchange-map name, silently
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.host) + (c.withPart ? " with part" : " without part"));
    // A new model for each case, since one attached in an earlier round would spoil the count of
    // attachments.
    ObjectPtr model = store("x0CatPrt", {{"x0ExMapFileName", "/exmap/shaft.CATPart"}, {"WorkingRelativePath", "shaft.CATPart"}});
    ASSERT_EQ(cfgSetHostName(c.host), 0);
    if (c.queued) {
      ASSERT_EQ(uiQueueAnswer("x0CTFilePrep", c.queued), 0);
    }
    Answer r = docFor(c.withPart ? part_ : nullptr, model);
    EXPECT_EQ(r.st, 0);
    EXPECT_EQ(r.mfail, 0);
    EXPECT_EQ(r.name, c.doc);
    EXPECT_EQ(attachments(model), c.attached);
    if (c.attached) {
      EXPECT_EQ(storedText(r.obid, "DocumentName"), c.doc) << "a stored document";
    }
  }
  EXPECT_TRUE(shown().empty());
}

TEST_F(DocModel, AComponentsDocumentsComeFirstWhateverTheKeySays) {
  site_.replace("Partx3IsComponent", &isComponent);
  ASSERT_EQ(uiQueueAnswer("x0CTFilePrep", "OKButton"), 0);
  Answer r = docFor(part_);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(r.name, "shaft.CATPart") << "a component without documents: the prepare dialog";
  ObjectPtr other = store("x0CatPrt", {{"x0ExMapFileName", "/exmap/b.CATPart"}});
  ObjectPtr doc = store("ProdBI", {{"DocumentName", "D-CMP"}});
  relate("PartDoc", part_, doc);
  // No dialog answer is queued this time, so the name can only come from the part's document. The
  // other model has no attachment yet, which makes the count of 1 this call's own.
  r = docFor(part_, other);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(r.name, "D-CMP");
  EXPECT_EQ(attachments(other), 1);
}

TEST_F(DocModel, TakingThePartsDocumentTwiceAttachesTheModelOnce) {
  ASSERT_EQ(cfgSetHostName("on"), 0);
  ObjectPtr first = store("ProdBI", {{"DocumentName", "D-1"}});
  relate("PartDoc", part_, first);
  relate("PartDoc", part_, store("ProdBI", {{"DocumentName", "D-2"}}));
  // The second round meets a model that is already attached; it must answer the same document
  // without adding a relation. The counts below check this from the model's end and from the
  // document's.
  for (int i = 0; i < 2; ++i) {
    Answer r = docFor(part_);
    EXPECT_EQ(r.mfail, 0);
    EXPECT_EQ(r.name, "D-1") << "the first one left";
  }
  EXPECT_EQ(attachments(model_), 1);
  EXPECT_EQ(count("Attach", "Left", text(first, "OBID")), 1);
}

TEST_F(DocModel, ARefusedValidationLeavesTheNameToTheUserAndTheStoreToDecide) {
  ASSERT_EQ(cfgSetHostName("single"), 0);
  site_.replace("ProdBICreValidateDialog", &refuseValidation);
  // D-TYPED is new: one document afterwards, attached, mfail 0. D-TWICE exists once beforehand:
  // the user's is stored as well, giving 2, yet the call answers 1001 with no document and the
  // model stays unattached.
  struct Case {
    const char* typed;
    int alreadyStored;
    integer mfail;
    const char* doc;
  } cases[] = {{"D-TYPED", 0, 0, "D-TYPED"}, {"D-TWICE", 1, 1001, "<no document>"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ObjectPtr model = store("x0CatPrt", {{"x0ExMapFileName", "/exmap/m.CATPart"}, {"WorkingRelativePath", "m.CATPart"}});
    for (int i = 0; i < c.alreadyStored; ++i) store("ProdBI", {{"DocumentName", c.typed}});
    // The first validation uses up the refusal, so the one behind the user's dialog passes and the
    // typed name is taken.
    refusals = 1;  // the silent validation only
    ASSERT_EQ(uiQueueAnswer("ProdBICre", (std::string("OKButton\nDocumentName=") + c.typed).c_str()), 0);
    Answer r = docFor(nullptr, model);
    EXPECT_EQ(r.st, 0);
    EXPECT_EQ(r.mfail, c.mfail);
    EXPECT_EQ(r.name, c.doc);
    EXPECT_EQ(attachments(model), c.mfail ? 0 : 1);
    EXPECT_EQ(count("ProdBI", "DocumentName", c.typed), c.alreadyStored + 1) << "the user's document is stored";
  }
  refusals = 1;
  Answer r = docFor(nullptr);  // nothing queued: the user leaves the dialog
  EXPECT_EQ(r.mfail, 1176);
  EXPECT_EQ(r.name, "<no document>");
  EXPECT_EQ(count("ProdBI", "DocumentName", "shaft.CATPart"), 0) << "nothing stored";
}

TEST_F(DocModel, LeavingThePrepareDialogIsACancel) {
  // With nothing queued the dialog is left, giving 1176. An answer of 3004 from the dialog's
  // process is turned into the same 1176, while 1001 is a real failure and passes through
  // unchanged.
  struct Case {
    const char* queued;
    integer answer;
    integer mfail;
  } cases[] = {{nullptr, 0, 1176}, {"OKButton", 3004, 1176}, {"OKButton", 1001, 1001}};
  for (const Case& c : cases) {
    prepareAnswer = c.answer;
    if (c.queued) {
      ASSERT_EQ(uiQueueAnswer("x0CTFilePrep", c.queued), 0);
    }
    Answer r = docFor(part_);
    EXPECT_EQ(r.st, 0);
    EXPECT_EQ(r.mfail, c.mfail) << c.answer;
    EXPECT_EQ(r.name, "<no document>");
  }
  EXPECT_EQ(attachments(model_), 0);
}

TEST_F(DocModel, TheUserIsToldWhichDocumentHoldsTheModel) {
  // Only one answer is queued, so the second call has to find the attached document without
  // opening the dialog.
  ASSERT_EQ(uiQueueAnswer("x0CTFilePrep", "OKButton"), 0);
  Answer made = docForExt(part_);
  EXPECT_EQ(made.mfail, 0);
  EXPECT_EQ(made.name, "shaft.CATPart");
  Answer found = docForExt(part_);
  EXPECT_EQ(found.mfail, 0);
  EXPECT_EQ(found.obid, made.obid) << "the attaching document, nothing new";
  EXPECT_EQ(count("ProdBI", "DocumentName", "shaft.CATPart"), 1);
  const V told = shown();
  ASSERT_EQ(told.size(), 2u);
  // Only the start of each message is compared: 034 tells of a document just made, 035 of one that
  // already held the model.
  EXPECT_EQ(told[0].rfind("85x0WkBnch034 DOCCLASS=", 0), 0u) << told[0];
  EXPECT_EQ(told[1].rfind("85x0WkBnch035 DOCCLASS=", 0), 0u) << told[1];
  EXPECT_NE(told[1].find("DISPLAYEDNAME="), std::string::npos);
}

TEST_F(DocModel, AFailedCreationIsToldAndPassedOn) {
  site_.replace("g0GenModx3CreateDocForModel", &failDocForModel);
  struct Case {
    integer answer;
    const char* id;
  } cases[] = {{1176, "87x0CTFile011"}, {1001, "87x0CTFile012"}, {0, nullptr}};
  for (const Case& c : cases) {
    // The messages shown add up over the cases, so each round compares only those that came after
    // this point.
    const size_t before = shown().size();
    docForModelAnswer = c.answer;
    Answer r = docForExt(part_);
    EXPECT_EQ(r.st, 0);
    EXPECT_EQ(r.mfail, c.answer);
    EXPECT_EQ(r.name, "<no document>");
    const V told = shown();
    EXPECT_EQ(V(told.begin() + static_cast<long>(before), told.end()), c.id ? V{c.id} : V{}) << c.answer;
  }
}

TEST_F(DocModel, APartIsLinkedWithADocumentOnce) {
  ObjectPtr doc = store("ProdBI", {{"DocumentName", "D-L"}});
  integer linked = -1, mfail = -1;
  ASSERT_EQ(_x3IsLinkedWithDocumentAtClass(nullptr, 0, part_, doc, &linked, &mfail), 0);
  EXPECT_EQ(linked, 0);
  // The second link must succeed as well, with mfail 0, but leave the single relation as it is.
  // The pointer set before each call is non-null to prove that the stub clears it.
  for (int i = 0; i < 2; ++i) {
    ObjectPtr rel = reinterpret_cast<ObjectPtr>(&mfail);
    ASSERT_EQ(_x3LinkWithDocumentExtAtClass(nullptr, 0, part_, doc, nullptr, &rel, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(rel, nullptr);
  }
  EXPECT_EQ(count("PartDoc", "Right", text(doc, "OBID")), 1);
  EXPECT_EQ(count("PartDoc", "Left", text(part_, "OBID")), 1) << "the part first";
  ASSERT_EQ(_x3IsLinkedWithDocumentAtClass(nullptr, 0, part_, doc, &linked, &mfail), 0);
  EXPECT_EQ(linked, 1);
}

TEST_F(DocModel, AModelsFileNameIsTheTailOfItsExchangeMapName) {
  // An absolute name is cut after its last separator, and its start decides which one:
  // "/map/x\y.model" splits at "/" and keeps the backslash, "C:\map\b.model" splits at the
  // backslash. A relative name is kept whole, and one with ".." steps such as "a/../../x" is
  // refused with a null name.
  struct Case {
    const char* cls;
    const char* exmap;  // null: unset
    const char* dir;
    const char* name;  // null: refused with 1001
  } cases[] = {
      {"x0CTMod", "/map/sub/a.model", "/wl", "a.model"},
      {"x0CTMod", "sub/a.model", "/wl", "sub/a.model"},  // relative with slashes: whole
      {"x0CTMod", "/map/x\\y.model", "/wl", "x\\y.model"},
      {"x0CTMod", "C:\\map\\b.model", "/wl", "b.model"},
      {"x0CTMod", nullptr, "", ""},
      {"x0CTMod", "a/../../x", "/wl", nullptr},
      {"x0CTMod", "/map/..", "/wl", nullptr},
      {"x0CTMod", "C:\\map\\..", "/wl", nullptr},
      {"x0CatPrt", "/exmap/p.CATPart", "/wl", "p.CATPart"},
      {"x0CatPrt", nullptr, "/wl", ""},  // a V5 file never takes a temporary name
      {"x0CatPrt", "d/../../p.CATPart", "/wl", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + " " + (c.exmap ? c.exmap : "<unset>"));
    ObjectPtr obj = make(c.cls, {});
    if (c.exmap) objSetAttribute(obj, "x0ExMapFileName", c.exmap);
    string name = reinterpret_cast<string>(&obj);  // must be overwritten
    integer mfail = -1;
    ASSERT_EQ(_x3CreateModelNameAtClass(nullptr, 0, obj, "ux", user_.c_str(), c.dir, nullptr, &name, &mfail), 0);
    EXPECT_EQ(mfail, c.name ? 0 : 1001);
    if (c.name) EXPECT_STREQ(name, c.name);
    else EXPECT_EQ(name, nullptr);
    nlsStrFree(name);
  }
  // The same unset name as in the table, but with a directory given: there the empty directory led
  // to an empty name, here "/wl" leads to a temporary one.
  ObjectPtr plain = make("x0CTMod", {});
  string name = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_x3CreateModelNameAtClass(nullptr, 0, plain, "ux", user_.c_str(), "/wl", nullptr, &name, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_NE(name, nullptr);
  // Starting with "plt" also shows that the directory was cut off, as the full path would start
  // with "/wl".
  EXPECT_EQ(std::string(name).rfind("plt", 0), 0u) << "the tail of a temporary name: " << name;
  nlsStrFree(name);
}

}  // namespace
