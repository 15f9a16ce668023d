// A part's black box changed by CATIA, through the stub: no black-box document, files
// removed and added with their lines, refused additions that change nothing, root and
// sub-file marks in the store, and the answer objects of every file of the black box, each
// read back from the exchange data as the CAD side reads it.
#include <algorithm>
#include <string>
#include <vector>

#include "exch_fixture.h"
#include "platform/msg/pltmess.h"
#include "support/sitetable.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/Part_blackbox.h"

// Declared by hand so that SetUp can pass it to registerLookup().
extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp);

namespace {

using namespace exchtest;
using V = std::vector<std::string>;

std::string text(ObjectPtr o, const char* a) {
  string v = nullptr;
  if (o) objGetAttribute(o, a, &v);
  return v ? v : "<none>";
}

// The elements of a list slot as the CAD side reads them.
V elements(const std::string& list) {
  V out;
  for (int i = 0, n = sys_strlist_len(list.c_str()); i < n; ++i) {
    const char* e = sys_strlist_index(list.c_str(), i);
    // A null element is kept as an empty string, so that positions still match between two lists
    // that belong together.
    out.emplace_back(e ? e : "");
  }
  return out;
}

class BlackBoxUpdate : public ExchTest {
 protected:
  void SetUp() override {
    ExchTest::SetUp();
    fs::create_directories(ux_ + "/work");
    fs::create_directories(ux_ + "/map");
    // Each source file holds its own name as content, so its size is the length of that name.
    for (const char* f : {"a.CATPart", "b.CATProduct", "c.model"}) plttest::spit(ux_ + "/map/" + f, f);
    open();
    registerLookup(getMethodPtr);
    const std::string user = sessionUser();
    storeUxOwner("WorkSDir", "pw", "/work");
    // The preference names the location "pw", which the line above ties to /work. New files are
    // expected there, and boxFile() gives its files the same OwnerDirName.
    ObjectPtr p = make("x0Prefs", {{"x1PrdDataWorkloc", "pw"}});
    integer mfail = -1;
    ASSERT_EQ(_SetPrefInSesObj("x0Prefs", 0, "x0Prefs", "OmfSesWin", p, &mfail), 0);
    putExchVar("g0Exmap", "/map");
    part_ = stored("Part", {{"PartNumber", "P-1"}});
  }
  void TearDown() override {
    // The objects are disposed of while the base fixture is still up, so this must stay ahead of
    // its TearDown.
    for (ObjectPtr o : owned_) objDispose(o);
    ExchTest::TearDown();
  }
  // Every object made here goes into owned_ and is disposed of by TearDown. Callers, part_ and
  // doc_ included, only borrow the pointer and must not dispose of it themselves.
  ObjectPtr make(const char* cls, std::initializer_list<std::pair<const char*, const char*>> attrs) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew(cls, &o), 0);
    for (auto& [a, v] : attrs) objSetAttribute(o, a, v);
    owned_.push_back(o);
    return o;
  }
  ObjectPtr stored(const char* cls, std::initializer_list<std::pair<const char*, const char*>> attrs) {
    ObjectPtr o = make(cls, attrs);
    EXPECT_EQ(dbStoreObject(o), 0);
    return o;
  }
  void relate(const char* cls, ObjectPtr left, ObjectPtr right) {
    ObjectPtr rel = nullptr;
    integer mfail = -1;
    ASSERT_EQ(_CreateRelation2(cls, 0, cls, nullptr, left, right, &rel, &mfail), 0);
    // A refusal comes back through mfail with a status of 0, so both have to be checked.
    ASSERT_EQ(mfail, 0);
    objDispose(rel);
  }
  // The part's black-box document, and a file of its black box "BB-7".
  void blackBoxDocument() {
    doc_ = stored("ProdBI", {{"DocumentName", "BOX"}});
    relate("x2PrtBBx", part_, doc_);
  }
  // A file of the black box in the work location, CATIA's working path `path` ending with
  // its name there.
  ObjectPtr boxFile(const char* cls, const char* path) {
    // "old\gone.CATPart" gives "gone.CATPart". Without a backslash find_last_of() returns npos,
    // and adding 1 wraps it to 0, so the whole path is taken as the name.
    const std::string name = std::string(path).substr(std::string(path).find_last_of('\\') + 1);
    plttest::spit(ux_ + "/work/" + name, name);
    ObjectPtr f = stored(cls, {{"OwnerDirName", "pw"}, {"RelativePath", name.c_str()}, {"WorkingRelativePath", path},
                               {"g0ContainedByBlackBox", "BB-7"}, {"DataItemDesc", "PN"}});
    relate("Attach", doc_, f);
    return f;
  }
  // The request: the black box "BB1" with these slots, and one exchange object per file to
  // add ("F<i>"), which FILES_TO_BE_ADDED lists.
  static Objects request(const std::map<std::string, std::string>& box, const V& adds = {}) {
    Objects r{{"ROOT", {{"BLACKBOX", "BB1"}}}, {"BB1", box}};
    std::string keys;
    // For the names a.CATPart and c.model this makes the objects F0 and F1, with part numbers
    // "PN-a.CATPart" and "PN-c.model", and the list "{F0} {F1}".
    for (size_t i = 0; i < adds.size(); ++i) {
      const std::string key = "F" + std::to_string(i);
      r[key] = {{"FILENAME", adds[i]}, {"CATIA_PARTNUMBER", "PN-" + adds[i]}};
      keys += (keys.empty() ? "{" : " {") + key + "}";
    }
    // Without additions the slot is not written, so the box keeps just what the caller put into
    // it.
    if (!adds.empty()) r["BB1"]["FILES_TO_BE_ADDED"] = keys;
    return r;
  }
  // Status and mfail start at -1 so that a call which sets neither cannot pass for a success.
  struct Outcome {
    PLTstatus st = -1;
    integer mfail = -1;
    Objects answer;
    V stats() { return elements(answer["ROOT"]["STATS"]); }
  };
  Outcome send(const Objects& req) {
    Outcome o;
    sysObjSet* mgr = objset(req);
    SetOfStrings set = vydut_conv_objmgr_to_strlist(mgr);
    sys_objset_rm(&mgr);
    // The string set carries the request in and the answer out through the same variable. It is
    // converted back only after the call, and whatever it then holds is destroyed here.
    o.st = _x3AttOrUpdBlackBoxAtClass(nullptr, 0, part_, &set, &o.mfail);
    mgr = vydut_conv_strlist_to_objmgr(set);
    o.answer = objects(mgr);
    sys_objset_rm(&mgr);
    vydut_strset_destroy(&set);
    return o;
  }
  // The stored black-box files of a class with that working path: "mark/box" each.
  static V storedFiles(const char* cls, const char* path) {
    SetOfObjects all = nullptr;
    EXPECT_EQ(dbQueryAttr(cls, "WorkingRelativePath", 0, path, &all), 0);
    V out;
    for (int i = 0; i < low_set_size(all); ++i) {
      ObjectPtr o = static_cast<ObjectPtr>(low_set_get(all, i));
      out.push_back(text(o, "g0RootOfBlackBox") + "/" + text(o, "g0ContainedByBlackBox"));
    }
    ulyObjDisposeAll(&all);
    return out;
  }
  ObjectPtr part_ = nullptr, doc_ = nullptr;
  std::vector<ObjectPtr> owned_;
  plttest::SiteTable site_;
};

TEST_F(BlackBoxUpdate, NoBlackBoxDocumentIsAFailureForTheCadSide) {
  // The list names F0 although the request holds no such object, and still the answer speaks only
  // of the missing document.
  Outcome o = send(request({{"FILES_TO_BE_ADDED", "{F0}"}}));
  EXPECT_EQ(o.st, 0);
  // This failure is told through ACTION_RESULT and STATS alone; a refused file to add also sets
  // mfail to 1001.
  EXPECT_EQ(o.mfail, 0);
  EXPECT_EQ(o.answer["ROOT"]["ACTION_RESULT"], "FAILURE");
  EXPECT_EQ(o.stats(), (V{"- The document where the black box files should be attached to does not exist.",
                          "The VYD data structure has not been created yet in Rovuzivod.",
                          "Please update Rovuzivod before attaching a Black Box to the structure.", ""}));
}

TEST_F(BlackBoxUpdate, FilesAreRemovedAddedMarkedAndEveryFileIsAnswered) {
  blackBoxDocument();
  boxFile("x0CatPrt", "old\\gone.CATPart");
  boxFile("x0CatPrt", "old\\kept.CATPart");
  // The removal asks for confirmation in the dialog x1RmBBFl. The answer has to be queued before
  // the request is sent.
  ASSERT_EQ(uiQueueAnswer("x1RmBBFl", "OKButton"), 0);
  // The request gives plain names, yet "gone.CATPart" has to find the file whose working path is
  // "old\gone.CATPart". zz.CATPart belongs to no file of the box.
  Outcome o = send(request({{"FILES_TO_BE_REMOVED", "gone.CATPart"},
                            {"CURRENT_ROOT_FILES", "{a.CATPart} {kept.CATPart}"},
                            {"CURRENT_SUB_FILES", "{zz.CATPart} {c.model} {b.CATProduct}"}},
                           {"a.CATPart", "b.CATProduct", "c.model"}));
  ASSERT_EQ(o.st, 0);
  EXPECT_EQ(o.mfail, 0);
  EXPECT_EQ(o.answer["ROOT"]["ACTION_RESULT"], "SUCCESS");
  // The sections come in the order removed, added, root, sub, and each keeps the order of the
  // request. A removed file is told by its working path, the marked ones by their plain names. An
  // unknown name gets "(not found)" and does not fail the update.
  EXPECT_EQ(o.stats(), (V{"- Removed the following files:", "old\\gone.CATPart", "", "",
                          "- Added the following files:", "a.CATPart", "b.CATProduct", "c.model", "",
                          "- Root Files:", "a.CATPart", "kept.CATPart", "",
                          "- Sub-Files:", "zz.CATPart (not found)", "c.model", "b.CATProduct", ""}));
  EXPECT_TRUE(storedFiles("x0CatPrt", "old\\gone.CATPart").empty());
  EXPECT_EQ(storedFiles("x0CatPrt", "old\\kept.CATPart"), V{"+/BB-7"});
  SetOfObjects kept = nullptr;
  ASSERT_EQ(dbQueryAttr("x0CatPrt", "WorkingRelativePath", 0, "old\\kept.CATPart", &kept), 0);
  ASSERT_EQ(low_set_size(kept), 1);
  // The file kept.CATPart holds its own name, which is 12 characters long.
  EXPECT_EQ(text(static_cast<ObjectPtr>(low_set_get(kept, 0)), "x0CatiaModelSize"), "12")
      << "a CATIA file's size is stored with its mark";
  ulyObjDisposeAll(&kept);
  EXPECT_EQ(storedFiles("x0CatPrt", "a.CATPart"), V{"+/BB-7"}) << "new files join the box of the first file";
  // A sub-file gets the mark "-", which differs from having no mark at all.
  EXPECT_EQ(storedFiles("x0CatPrd", "b.CATProduct"), V{"-/BB-7"});
  EXPECT_EQ(storedFiles("x0CTMod", "c.model"), V{"-/BB-7"});
  ASSERT_FALSE(shownTexts().empty());
  EXPECT_EQ(shownTexts().back().id, "23Part019");

  const V keys = elements(o.answer["BB1"]["ATTACHED_FILEOBJECTS"]);
  // The two lists run in parallel: the name at position i belongs to the object whose key stands
  // at position i. Four entries are the one kept file and the three added ones; gone.CATPart and
  // zz.CATPart must not appear.
  const V names = elements(o.answer["BB1"]["ATTACHED_FILEOBJECT_FILENAMES"]);
  ASSERT_EQ(keys.size(), 4u) << "every file of the box after the update";
  ASSERT_EQ(names.size(), 4u);
  V classes;
  for (size_t i = 0; i < keys.size(); ++i) {
    auto& a = o.answer[keys[i]];
    EXPECT_EQ(a["FILENAME"], names[i]);
    EXPECT_FALSE(names[i].empty());
    // Every file is answered with its place in the exchange directory, kept.CATPart too, although
    // the test laid that one only in /work.
    EXPECT_EQ(a["EXTERNAL_LOCATION"], "/map/" + names[i]);
    EXPECT_EQ(a["BLACKBOX"], "+");
    EXPECT_EQ(a["CHANGEABLE"], "1");
    ObjectPtr file = nullptr;
    ASSERT_EQ(dbLoadObject(a["ID"].c_str(), &file), 0) << "the ID names the stored file";
    const std::string db = text(file, "CurDbName");
    // A stored file without a database name is answered with an empty slot.
    EXPECT_EQ(a["DB_NAME"], db == "<none>" ? "" : db);
    objDispose(file);
    classes.push_back(a["CLASSNAME"] + " " + a["CATIA_PARTNUMBER"]);
  }
  // Sorted because the test does not fix the order in which the files are answered.
  std::sort(classes.begin(), classes.end());
  // The plain "PN" is the description of the kept file; the other three numbers came with the
  // request.
  EXPECT_EQ(classes, (V{"x0CTMod PN-c.model", "x0CatPrd PN-b.CATProduct", "x0CatPrt PN", "x0CatPrt PN-a.CATPart"}));
}

TEST_F(BlackBoxUpdate, ARefusedFileToAddChangesNothing) {
  struct Case {
    const char* what;
    std::string name;
    int registered;  // stored file objects that already name it
    V lines;
  } cases[] = {
      {"another extension", "x.txt", 0, {"The following file cannot be part of a black box:", "x.txt"}},
      {"no plain name", "../a.CATPart", 0, {"The following file name is not a plain file name:", "../a.CATPart"}},
      {"registered once", "a.CATPart", 1, {"The following file is already registered in Rovuzivod:", "a.CATPart"}},
      {"registered twice", "a.CATPart", 2, {"The following file is already registered in Rovuzivod:", "a.CATPart"}},
  };
  blackBoxDocument();
  boxFile("x0CatPrt", "old\\gone.CATPart");
  for (const Case& c : cases) {
    SetOfObjects before = nullptr;
    dbQueryAttr("x0CatPrt", "WorkingRelativePath", 0, c.name.c_str(), &before);
    // The store lives on through the loop, and the last two cases share a name. "registered once"
    // stores one object, so "registered twice" starts at 1 and adds just one more to reach two.
    for (int i = low_set_size(before); i < c.registered; ++i) stored("x0CatPrt", {{"WorkingRelativePath", c.name.c_str()}});
    ulyObjDisposeAll(&before);
    ASSERT_EQ(uiQueueAnswer("x1RmBBFl", "OKButton"), 0);
    // The bad name stands second, behind a good one, and comes with a removal and a root mark. All
    // of these must be without effect, so a check made file by file while adding would be caught
    // here.
    Outcome o = send(request({{"FILES_TO_BE_REMOVED", "gone.CATPart"}, {"CURRENT_ROOT_FILES", "gone.CATPart"}},
                             {"b.CATProduct", c.name}));
    EXPECT_EQ(o.st, 0) << c.what;
    EXPECT_EQ(o.mfail, 1001) << c.what;
    EXPECT_EQ(o.answer["ROOT"]["ACTION_RESULT"], "FAILURE") << c.what;
    // The reason is followed directly by the closing line; no section headings and no empty lines
    // are expected.
    V want = c.lines;
    want.push_back("Transaction cancelled.");
    EXPECT_EQ(o.stats(), want) << c.what;
    EXPECT_EQ(storedFiles("x0CatPrt", "old\\gone.CATPart"), V{"<none>/BB-7"}) << c.what << ": nothing removed";
    EXPECT_TRUE(storedFiles("x0CatPrd", "b.CATProduct").empty()) << c.what << ": nothing added";
    EXPECT_FALSE(fs::exists(ux_ + "/work/b.CATProduct")) << c.what;
    string unasked = nullptr;
    // Taking the queued answer works only if no dialog has used it up. It also clears the queue
    // for the next case.
    EXPECT_EQ(uiTakeAnswer("x1RmBBFl", &unasked), 0) << c.what << ": no removal was confirmed";
    nlsStrFree(unasked);
  }
}

TEST_F(BlackBoxUpdate, TheRegisteredFileObjectIsTheOnlyOneOfItsName) {
  const std::string one = text(stored("x0CatPrt", {{"WorkingRelativePath", "one.CATPart"}}), "OBID");
  // Stored twice so that the name is ambiguous; the lookup must then return no object instead of
  // picking one.
  stored("x0CatPrt", {{"WorkingRelativePath", "two.CATPart"}});
  stored("x0CatPrt", {{"WorkingRelativePath", "two.CATPart"}});
  stored("x0CatPrd", {{"WorkingRelativePath", "p.CATProduct"}});
  struct Case {
    const char* cls;
    const char* name;
    std::string want;  // the OBID of the copy, "<none>" for no object
  } cases[] = {
      {"x0CatPrt", "one.CATPart", one},
      {"x0CTFile", "one.CATPart", one},  // a class above finds its subclasses' objects
      {"x0CatPrt", "two.CATPart", "<none>"},
      {"x0CatPrt", "none.CATPart", "<none>"},
      {"x0CatPrt", "ONE.CATPart", "<none>"},   // the name compares exactly
      {"x0CatPrt", "p.CATProduct", "<none>"},  // a file of another class
  };
  for (const Case& c : cases) {
    ObjectPtr found = nullptr;
    integer mfail = -1;
    EXPECT_EQ(x7GetRegisteredFileObj(c.cls, c.name, &found, &mfail), 0) << c.cls << " " << c.name;
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(text(found, "OBID"), c.want) << c.cls << " " << c.name;
    objDispose(found);
  }
  ObjectPtr found = nullptr;
  integer mfail = -1;
  // A null name is an argument error and comes back as the status.
  EXPECT_EQ(x7GetRegisteredFileObj("x0CatPrt", nullptr, &found, &mfail), PLT_ERR_ARG);
}

TEST_F(BlackBoxUpdate, AFirstFileJoinsThePartsBoxAndTheLaterMarkWins) {
  blackBoxDocument();
  // The box has no file yet and no answer is queued for the removal dialog. The same file is named
  // as root and as sub-file.
  Outcome o = send(request({{"FILES_TO_BE_REMOVED", "anything.CATPart"},
                            {"CURRENT_ROOT_FILES", "a.CATPart"},
                            {"CURRENT_SUB_FILES", "a.CATPart"}},
                           {"a.CATPart"}));
  ASSERT_EQ(o.st, 0);
  EXPECT_EQ(o.mfail, 0);
  // With a single name the headings change to "Root File:" and "Sub-File:". Both marks are told,
  // although only the later one lasts.
  EXPECT_EQ(o.stats(), (V{"- Added the following files:", "a.CATPart", "", "- Root File:", "a.CATPart", "",
                          "- Sub-File:", "a.CATPart", ""}))
      << "without files the removal list is not read";
  // There is no older file to take a box from, so the part's own OBID becomes the box. The mark
  // "-" is the one from the sub-file list.
  EXPECT_EQ(storedFiles("x0CatPrt", "a.CATPart"), V{"-/" + text(part_, "OBID")});
}

TEST_F(BlackBoxUpdate, WithoutChangesTheBoxIsStillAnswered) {
  blackBoxDocument();
  boxFile("x0CatPrt", "old\\kept.CATPart");
  // A box without a single slot is a valid request: nothing is reported, yet the one file that is
  // there is still answered.
  Outcome o = send(request({}));
  ASSERT_EQ(o.st, 0);
  EXPECT_EQ(o.mfail, 0);
  EXPECT_TRUE(o.stats().empty());
  EXPECT_EQ(o.answer["ROOT"]["ACTION_RESULT"], "SUCCESS");
  EXPECT_EQ(elements(o.answer["BB1"]["ATTACHED_FILEOBJECTS"]).size(), 1u);
}

}  // namespace
