// Black-box files of a part: added from the exchange map (none, all, a failure at the
// first and at the third file, a taken destination, no registration, the map's own
// separator, short lists), removed after the user's confirmation (frozen and unmatched
// names, cancel, an empty dialog, each refusal keeping every file), and attached to the
// black-box document.
#include "exch_fixture.h"
#include "platform/msg/pltmess.h"
#include "support/sitetable.h"
#include "vyd/msg/vydmess.h"

extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp);

namespace {

using namespace exchtest;

// Each slot of the array points to one argument, so T must be exactly the type of that parameter;
// the cast checks nothing. For an output the argument is itself a pointer, and writing through it
// reaches the caller's variable.
template <typename T>
T& arg(void** a, int i) {
  return *static_cast<T*>(a[i]);
}

std::string text(ObjectPtr o, const char* a) {
  string v = nullptr;
  if (o) objGetAttribute(o, a, &v);
  return v ? v : "<none>";
}

// The access rule that the models' save check asks: the user may not edit one model.
std::string refusedModel;  // the x0ExMapName of the model whose save check refuses
PLTstatus refuseModelEdit(void** a) {  // (this, message, mfail)
  *arg<integer*>(a, 2) = text(arg<ObjectPtr>(a, 0), "x0ExMapName") == refusedModel &&
                                 std::string(arg<PLTconstString>(a, 1)) == "Edit"
                             ? 1001
                             : 0;
  return 0;
}
// A second lookup, registered after the product's own, that answers for the access check of the
// models alone.
PLTstatus standIns(char* key, methodPtr_t* entry) {
  static const plttest::TestRow rows[] = {{"g0GenModValidateMsgAccess", refuseModelEdit}};
  return plttest::lookupIn(rows, key, entry);
}

// Site replacements of landed defaults.
PLTstatus refuse(void** a) {  // an instance check: (this, mfail)
  *arg<integer*>(a, 1) = 1001;
  return 0;
}
// Refuses "Edit" only and lets other messages pass, so the refusal must come from the edit check.
PLTstatus refuseEdit(void** a) {  // (this, message, mfail)
  *arg<integer*>(a, 2) = std::string(arg<PLTconstString>(a, 1)) == "Edit" ? 1001 : 0;
  return 0;
}
// Reports success but hands out no object, which the caller has to treat as a failure of its own.
PLTstatus nothingToRegister(void** a) {
  *arg<ObjectPtr*>(a, 3) = nullptr;
  *arg<integer*>(a, 4) = 0;
  return 0;
}

class BlackBox : public ExchTest {
 protected:
  // Sets up both ends of the copy: g0Exmap names the source /map, and the preference
  // x1PrdDataWorkloc names the work location "pw", which leads to /work on host ux. The location
  // belongs to the session's user, so the session must be open before it is stored.
  void SetUp() override {
    ExchTest::SetUp();
    fs::create_directories(ux_ + "/work");
    fs::create_directories(ux_ + "/map");
    // Each file contains its own name, so a copy can be checked by content and not just by its
    // presence.
    for (const char* f : {"a.CATPart", "b.CATProduct", "c.model"}) plttest::spit(ux_ + "/map/" + f, f);
    open();
    registerLookup(getMethodPtr);
    registerLookup(standIns);
    refusedModel.clear();
    string u = nullptr;
    smGetSessionUsrName(&u);
    user_ = u ? u : "";
    part_ = stored("Part", {{"PartNumber", "P-1"}});
    ObjectPtr wl = make("WorkSDir", {{"OwnerDirName", "pw"}, {"OwnerName", user_.c_str()}, {"HostName", "ux"},
                                     {"FullPath", "/work"}, {"UsrName", user_.c_str()}});
    ASSERT_EQ(dbStoreObject(wl), 0);
    ObjectPtr p = make("x0Prefs", {{"x1PrdDataWorkloc", "pw"}});
    integer mfail = -1;
    ASSERT_EQ(_SetPrefInSesObj("x0Prefs", 0, "x0Prefs", "OmfSesWin", p, &mfail), 0);
    putExchVar("g0Exmap", "/map");
  }
  // Objects and lists are released before the base class tears down what they were made in.
  void TearDown() override {
    for (ObjectPtr o : owned_) objDispose(o);
    for (SetOfStrings& s : lists_) low_set_destroy(&s);
    ExchTest::TearDown();
  }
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
  // Asks for one entry more than needed, so that an empty list is still a real set and not one of
  // size 0. The fixture keeps the set and destroys it at the end.
  SetOfStrings list(std::vector<std::string> items) {
    SetOfStrings s = low_set_create_str(static_cast<int>(items.size()) + 1);
    for (auto& i : items) low_set_add_str(s, i.c_str());
    lists_.push_back(s);
    return s;
  }
  // isNull keeps a null set apart from an empty one: no files at all gives null, a failure at the
  // first file gives an empty set.
  struct Added {
    integer mfail;
    bool isNull;
    std::vector<std::string> descs;
  };
  // Part numbers are derived from the names, so a.CATPart becomes PN-a.CATPart, and each type
  // defaults to x0CatPrt. The descriptions are copied out before the returned objects are disposed
  // of.
  Added add(std::vector<std::string> names, std::vector<std::string> types = {}) {
    std::vector<std::string> pns;
    for (auto& n : names) pns.push_back("PN-" + n);
    if (types.empty())
      for (size_t i = 0; i < names.size(); ++i) types.push_back("x0CatPrt");
    SetOfObjects out = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_x3AddBlackBoxFilesAtClass(nullptr, 0, part_, "BB-1", list(pns), list(names), list(types), &out, &mfail), 0);
    Added r{mfail, out == nullptr, {}};
    for (int i = 0; i < low_set_size(out); ++i) r.descs.push_back(text(static_cast<ObjectPtr>(low_set_get(out, i)), "DataItemDesc"));
    ulyObjDisposeAll(&out);
    return r;
  }
  static int storedWith(const char* attr, const char* value) {
    SetOfObjects all = nullptr;
    dbQueryAttr("g0GenBin", attr, 0, value, &all);
    const int n = low_set_size(all);
    ulyObjDisposeAll(&all);
    return n;
  }
  std::string user_;
  ObjectPtr part_ = nullptr;
  std::vector<ObjectPtr> owned_;
  std::vector<SetOfStrings> lists_;
  plttest::SiteTable site_;
};

TEST_F(BlackBox, FilesAreCopiedRegisteredAndStoredOneFrameEach) {
  // An empty request succeeds and leaves the result null.
  Added r = add({});
  EXPECT_EQ(r.mfail, 0);
  EXPECT_TRUE(r.isNull) << "no file: no set";
  r = add({"a.CATPart", "b.CATProduct", "c.model"}, {"x0CatPrt", "x0CatPrd", "x0CTMod"});
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(r.descs, (std::vector<std::string>{"PN-a.CATPart", "PN-b.CATProduct", "PN-c.model"}));
  for (const char* f : {"a.CATPart", "b.CATProduct", "c.model"}) EXPECT_EQ(plttest::slurp(ux_ + "/work/" + f), f);
  // Asking the database by class and path proves that the second file was registered under its own
  // type and with the path of the copy.
  SetOfObjects all = nullptr;
  ASSERT_EQ(dbQueryAttr("x0CatPrd", "FullPath", 0, "/work/b.CATProduct", &all), 0);
  ASSERT_EQ(low_set_size(all), 1);
  ObjectPtr b = static_cast<ObjectPtr>(low_set_get(all, 0));
  EXPECT_EQ(text(b, "x0DescInCatia"), "PN-b.CATProduct");
  EXPECT_EQ(text(b, "g0ContainedByBlackBox"), "BB-1");
  EXPECT_EQ(text(b, "OwnerDirName"), "pw");
  ulyObjDisposeAll(&all);
}

// The rows build on each other. The first stops at the missing file, so a.CATPart is not copied
// yet; the second copies and registers it; the fourth then finds it taken. Files finished before a
// failure stay and are handed out.
TEST_F(BlackBox, AFailureKeepsTheFilesBeforeItAndCopiesNothingUnsafe) {
  plttest::spit(ux_ + "/work/b.CATProduct", "another part's file");
  struct Case {
    std::vector<std::string> names;
    integer mfail;
    std::vector<std::string> kept;
    const char* why;
  } cases[] = {
      {{"missing.CATPart", "a.CATPart"}, 31100, {}, "the first copy fails"},
      {{"a.CATPart", "c.model", "../x.CATPart"}, 1001, {"PN-a.CATPart", "PN-c.model"}, "the third is no plain name"},
      {{"b.CATProduct"}, 1001, {}, "the destination is there already"},
      {{"a.CATPart"}, 1001, {}, "the destination is registered already"},
  };
  for (const Case& c : cases) {
    Added r = add(c.names);
    EXPECT_EQ(r.mfail, c.mfail) << c.why;
    EXPECT_FALSE(r.isNull) << c.why;
    EXPECT_EQ(r.descs, c.kept) << c.why;
  }
  // The file that was there before must keep its content, and "../x.CATPart" must not have landed
  // one directory above the work location.
  EXPECT_EQ(plttest::slurp(ux_ + "/work/b.CATProduct"), "another part's file");
  EXPECT_FALSE(fs::exists(ux_ + "/x.CATPart"));
  // Exactly one registration: the refused repeat added no second one.
  EXPECT_EQ(storedWith("FullPath", "/work/a.CATPart"), 1);
}

TEST_F(BlackBox, NothingRegisteredRemovesTheCopyAndShortListsCopyNothing) {
  // The copy succeeds and only the registration yields nothing, which is the case where the exit
  // has to take its own copy away again.
  site_.replace("x0CatPrtExtFindFitToRegister", nothingToRegister);
  Added r = add({"a.CATPart"});
  EXPECT_EQ(r.mfail, 1001);
  EXPECT_TRUE(r.descs.empty());
  EXPECT_FALSE(fs::exists(ux_ + "/work/a.CATPart")) << "the copy this call made goes again";
  site_.restore("x0CatPrtExtFindFitToRegister");

  const size_t shown = shownTexts().size();
  SetOfObjects out = nullptr;
  integer mfail = -1;
  // Two part numbers and two types meet one name. The lengths are checked before the first file,
  // so the set stays null here, unlike after a failure on the way.
  ASSERT_EQ(_x3AddBlackBoxFilesAtClass(nullptr, 0, part_, "BB-1", list({"PN-a", "PN-c"}), list({"a.CATPart"}),
                                       list({"x0CatPrt", "x0CatPrt"}), &out, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(out, nullptr);
  EXPECT_FALSE(fs::exists(ux_ + "/work/a.CATPart"));
  EXPECT_EQ(shownTexts().size(), shown) << "no copy was tried";
}

TEST_F(BlackBox, TheExchangeMapsOwnSeparatorJoinsTheName) {
  // A map path with backslashes is continued with a backslash, while the target keeps the slash of
  // the work location. The copy has to fail here, and its message shows both joined paths.
  putExchVar("g0Exmap", "C:\\xmap");
  Added r = add({"a.CATPart"});
  EXPECT_EQ(r.mfail, 31100) << "no such map on the host";
  EXPECT_EQ(shownTexts().back().id, "99x0WkBnch002");
  EXPECT_EQ(shownTexts().back().inserts, "SOURCE=C:\\xmap\\a.CATPart\nTARGET=/work/a.CATPart\nHOST=ux");
  EXPECT_FALSE(fs::exists(ux_ + "/work/a.CATPart"));
}

TEST_F(BlackBox, APartThatMayNotBeSavedGetsNoFile) {
  // The part's save check comes before the copying: its refusal leaves no file in the work
  // location.
  site_.replace("Partx3ValidateSavePart", refuse);
  Added r = add({"a.CATPart"});
  EXPECT_EQ(r.mfail, 1001);
  EXPECT_EQ(shownTexts().back().id, "23Part017");
  EXPECT_EQ(shownTexts().back().inserts, "PARTNUMBER=P-1");
  EXPECT_FALSE(fs::exists(ux_ + "/work/a.CATPart"));
}

// Adds three stored files: "a" and "c" are not frozen, "b" is. Their paths start with "bb\", while
// the tests ask by the bare file name, so the exit has to match the last part of the path.
class BlackBoxRemove : public BlackBox {
 protected:
  void SetUp() override {
    BlackBox::SetUp();
    for (auto [name, frozen] : {std::pair{"a", "-"}, std::pair{"b", "+"}, std::pair{"c", ""}}) {
      const std::string path = std::string("bb\\") + name + ".CATPart";
      files_.push_back(stored("x0CatPrt", {{"WorkingRelativePath", path.c_str()}, {"FrozenIndicator", frozen},
                                           {"x0ExMapName", name}}));
    }
    // The exit gets copies, so files_ keeps the OBIDs that left() needs whatever happens to the
    // objects passed in.
    objs_ = low_set_create(4);
    for (ObjectPtr f : files_) {
      ObjectPtr c = nullptr;
      objCopy(f, &c);
      low_set_add(objs_, c);
    }
    rels_ = low_set_create(1);
  }
  void TearDown() override {
    objDisposeAll(objs_);
    low_set_destroy(&rels_);
    BlackBox::TearDown();
  }
  struct Removed {
    integer mfail;
    std::vector<std::string> paths;  // {"<null>"} for no set
  };
  // Turns a null result into "<null>", which keeps it apart from an empty list of paths.
  Removed remove(std::vector<std::string> names) {
    SetOfStrings out = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_x3RemoveBlackBoxFilesAtClass(nullptr, 0, part_, list(names), objs_, rels_, &out, &mfail), 0);
    Removed r{mfail, out ? std::vector<std::string>{} : std::vector<std::string>{"<null>"}};
    for (int i = 0; i < low_set_size(out); ++i) r.paths.push_back(low_set_get_str(out, i));
    low_set_destroy(&out);
    return r;
  }
  // Counts the files that can still be loaded from the database, independent of what the exit
  // reported.
  int left() {
    int n = 0;
    for (ObjectPtr f : files_) {
      ObjectPtr o = nullptr;
      if (dbLoadObject(text(f, "OBID").c_str(), &o) == 0) ++n;
      objDispose(o);
    }
    return n;
  }
  std::vector<ObjectPtr> files_;
  SetOfObjects objs_ = nullptr, rels_ = nullptr;
};

TEST_F(BlackBoxRemove, ConfirmedFilesGoFrozenAndUnknownNamesAreNamed) {
  ASSERT_EQ(uiQueueAnswer("x1RmBBFl", "OKButton"), 0);
  // The removed paths follow the order of the request, c before a, and the repeated c counts once.
  // The frozen b and the unknown x are left out of the removal and named by the same message,
  // without making the call fail.
  const Removed r = remove({"c.CATPart", "b.CATPart", "x.CATPart", "a.CATPart", "c.CATPart"});
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(r.paths, (std::vector<std::string>{"bb\\c.CATPart", "bb\\a.CATPart"}));
  std::vector<std::string> named;
  for (const auto& t : shownTexts())
    if (t.id == "23Part019") named.push_back(t.inserts);
  EXPECT_EQ(named, (std::vector<std::string>{"FILENAME=b.CATPart", "FILENAME=x.CATPart"}));
  EXPECT_EQ(left(), 1) << "the frozen file stays";
}

TEST_F(BlackBoxRemove, ACancelOrAnEmptyDialogRemovesNothing) {
  // Three ways to a null result with mfail 0: the user cancels, no answer is waiting, or no
  // requested name matches a file, so that there is nothing to confirm.
  struct Case {
    const char* answer;  // null: none queued
    std::vector<std::string> names;
  } cases[] = {{"CancelButton", {"a.CATPart"}}, {nullptr, {"a.CATPart"}}, {"OKButton", {"x.CATPart"}}};
  for (const Case& c : cases) {
    if (c.answer) {
      ASSERT_EQ(uiQueueAnswer("x1RmBBFl", c.answer), 0);
    }
    const Removed r = remove(c.names);
    EXPECT_EQ(r.mfail, 0);
    EXPECT_EQ(r.paths, std::vector<std::string>{"<null>"}) << (c.answer ? c.answer : "none");
  }
  EXPECT_EQ(left(), 3);
}

TEST_F(BlackBoxRemove, EachRefusalKeepsEveryFile) {
  // The first two rows replace a check of the part. The third has no site key and refuses model
  // "c" through refusedModel.
  struct Case {
    const char* siteKey;
    methodPtr_t entry;
    const char* model;
    const char* id;
    const char* inserts;
  } cases[] = {
      {"Partx3ValidateSavePart", refuse, "", "23Part017", "PARTNUMBER=P-1"},
      {"PartValidateMsgAccess", refuseEdit, "", "23Part017", "PARTNUMBER=P-1"},
      {nullptr, nullptr, "c", "23Part018", "FILENAME=c.CATPart"},
  };
  for (const Case& c : cases) {
    if (c.siteKey) site_.replace(c.siteKey, c.entry);
    refusedModel = c.model;
    // An OK is waiting in every row, so it is the refusal and not a missing confirmation that
    // keeps the files.
    ASSERT_EQ(uiQueueAnswer("x1RmBBFl", "OKButton"), 0);
    // In the last row a.CATPart may be edited and comes first, yet it stays too: all models are
    // checked before any is removed.
    const Removed r = remove({"a.CATPart", "c.CATPart"});
    EXPECT_EQ(r.mfail, 1001) << c.id;
    EXPECT_EQ(shownTexts().back().id, c.id);
    EXPECT_EQ(shownTexts().back().inserts, c.inserts);
    if (c.siteKey) site_.restore(c.siteKey);
  }
  EXPECT_EQ(left(), 3);
  // Only the copy handed to the exit loses its path. The request names c, but the first object
  // without a path already fails the call.
  objSetAttribute(static_cast<ObjectPtr>(low_set_get(objs_, 0)), "WorkingRelativePath", nullptr);
  EXPECT_EQ(remove({"c.CATPart"}).mfail, 1001) << "a file without path";
}

TEST_F(BlackBox, FilesAreAttachedToTheDocumentUnlessItMayNotBeChanged) {
  ObjectPtr doc = stored("ProdBI", {{"DocumentName", "D-1"}});
  SetOfObjects files = low_set_create(2);
  for (const char* n : {"f1", "f2"}) {
    ObjectPtr c = nullptr;
    // The set gets copies because it disposes of its objects at the end, while the stored
    // originals belong to owned_; sharing them would free them twice.
    objCopy(stored("x0CatPrt", {{"x0ExMapName", n}}), &c);
    low_set_add(files, c);
  }
  integer mfail = -1;
  // The refused attempt comes first, with the same document and files that succeed once the check
  // is restored, so nothing but the check can cause the failure.
  site_.replace("ProdBIx3ValidateUpdateDoc", refuse);
  ASSERT_EQ(_x3AttachBlackBoxFilesAtClass(nullptr, 0, doc, files, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(shownTexts().back().inserts, "DOCUMENTNAME=D-1");
  site_.restore("ProdBIx3ValidateUpdateDoc");
  ASSERT_EQ(_x3AttachBlackBoxFilesAtClass(nullptr, 0, doc, files, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  SetOfObjects attached = nullptr, rels = nullptr;
  // Expanding the document reads the relations back. Exactly two also shows that the refused
  // attempt attached nothing.
  ASSERT_EQ(_ExpandObject("Attach", 0, "Attach", doc, "DataItemsAttachedToBusItem", &attached, &rels, &mfail), 0);
  EXPECT_EQ(low_set_size(attached), 2);
  ulyObjDisposeAll(&attached);
  ulyObjDisposeAll(&rels);
  objDisposeAll(files);
}

}  // namespace
