// The session hooks, the create dialog exits, the post-step hooks and the export naming
// exits through their stubs.
#include <functional>
#include <string>
#include <vector>

#include "exits_fixture.h"

namespace {

using exits::ExitsTest;

class Hooks : public ExitsTest {};

// Tests the pair of hooks around a workbench restore: the first may change the preference
// PsmExpDisableCfgCtx and hands out the previous object, the second puts it back from that object.
class RestoreHooks : public ExitsTest {
 protected:
  // Set in the constructor because it has to be in place before SetUp runs. The section of host
  // plain is empty, so the variable is unset there.
  RestoreHooks() { config_ = "[host active]\nVYD_RESTORE_WB_WITH_ACT_CONTEXT=ON\n[host plain]\n"; }
  void TearDown() override {
    cfgSetHostName(nullptr);
    ExitsTest::TearDown();
  }
  // Reads the switch as the session sees it at this moment. The value is copied into a std::string
  // before the preference object is disposed, and "<no preference>" tells a missing object from an
  // unset attribute.
  std::string switchNow() {
    ObjectPtr p = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_GetPrefFromSesObj("SavCfgP", 0, "SavCfgP", &p, &mfail), 0);
    std::string v = p ? text(p, "PsmExpDisableCfgCtx") : "<no preference>";
    objDispose(p);
    return v;
  }
};

TEST_F(RestoreHooks, TheRestoreRunsWithoutTheConfigurationContextUnlessTheActiveOneIsAskedFor) {
  struct Case {
    const char* host;    // the section VYD_RESTORE_WB_WITH_ACT_CONTEXT is read from
    const char* before;  // the preference's switch; null: no preference object
    const char* during;
    bool prevHandedOut;
  } cases[] = {
      {"plain", nullptr, "<no preference>", false},
      {"plain", "-", "+", true},
      {"plain", "+", "+", true},
      {"active", "-", "-", false},
  };
  // The row without a preference has to stay first: nothing in the loop removes a preference once
  // setPref has made one. Each later row overwrites the value of the row before.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.host) + " " + (c.before ? c.before : "none"));
    if (c.before) setPref("SavCfgP", {{"PsmExpDisableCfgCtx", c.before}});
    ASSERT_EQ(cfgSetHostName(c.host), 0);
    ObjectPtr prev = reinterpret_cast<ObjectPtr>(1);
    integer mfail = -1;
    ASSERT_EQ(_x3RestoreWBPre("x0WbSess", 0, "x0WbSess", &prev, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    // A previous object is handed out whenever the first hook takes charge of the switch, even if
    // the value was already "+". It stays null with no preference to change or on host active.
    EXPECT_EQ(prev != nullptr, c.prevHandedOut);
    // On host plain a switch of "-" reads "+" here and "-" again after the second hook. On host
    // active it reads "-" throughout.
    EXPECT_EQ(switchNow(), c.during);
    ASSERT_EQ(_x3RestoreWBPost("x0WbSess", 0, "x0WbSess", prev, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(switchNow(), c.before ? c.before : "<no preference>") << "after the restore";
    // The previous object still belongs to the caller after the second hook, so it is disposed
    // here and only after that hook has used it.
    objDispose(prev);
  }
}

// Runs with 0, 1 and 2 home collections. Only the middle case is unambiguous; with none or two the
// hook still succeeds but makes no relation and shows nothing.
TEST_F(Hooks, ANewSavedSessionIsFiledIntoTheOnlyHomeCollection) {
  string user = nullptr;
  ASSERT_EQ(smGetSessionUsrName(&user), 0);
  // The homes carry the session user's name as owner, so they count as this user's own
  // collections.
  const std::string me = user ? user : "";
  for (int homes = 0; homes <= 2; ++homes) {
    SCOPED_TRACE(homes);
    // Every round must start without the homes of the one before: HOME0 is created in round 1 and
    // again in round 2.
    reopen();
    for (int i = 0; i < homes; ++i) {
      ObjectPtr h = make("Home", {{"OBID", ("HOME" + std::to_string(i)).c_str()}, {"OwnerName", me.c_str()}});
      ASSERT_EQ(dbStoreObject(h), 0);
    }
    const std::string id = "WBS" + std::to_string(homes);
    ObjectPtr saved = make("x0WbSess", {{"OBID", id.c_str()}});
    ASSERT_EQ(dbStoreObject(saved), 0);
    string before = nullptr, after = nullptr;
    // The log of browser calls is taken before and after, since only the difference belongs to
    // this hook.
    ASSERT_EQ(uiShowOneInBrowserCalls(&before), 0);
    integer mfail = -1;
    ASSERT_EQ(_x3CreatePostAtClass(nullptr, 0, saved, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    SetOfObjects rels = nullptr;
    // The relation is looked up from its right end, the saved session; its left end is the home
    // collection, checked below.
    ASSERT_EQ(dbQueryAttr("ColItm", "Right", 0, id.c_str(), &rels), 0);
    EXPECT_EQ(low_set_size(rels), homes == 1 ? 1 : 0);
    ASSERT_EQ(uiShowOneInBrowserCalls(&after), 0);
    // The later log begins with the earlier one, so cutting off the earlier length leaves just the
    // lines added by the hook.
    const std::string shown = taken(after).substr(taken(before).size());
    if (homes == 1) {
      const std::string relObid = text(static_cast<ObjectPtr>(low_set_get(rels, 0)), "OBID");
      // For the single home this reads x0WbSess 4 WBS1, then the relation's OBID, HOME0 and a
      // dash. The relation's OBID is taken from the database because it is not known beforehand.
      EXPECT_EQ(shown, "x0WbSess 4 " + id + " " + relObid + " HOME0 -\n");
      EXPECT_EQ(text(static_cast<ObjectPtr>(low_set_get(rels, 0)), "Left"), "HOME0");
    } else {
      EXPECT_EQ(shown, "") << "without a unique home collection nothing is shown";
    }
    objDisposeAll(rels);
  }
}

TEST_F(Hooks, ItemsAreMarkedStoredAndTheirRelationsGetNoSlots) {
  ObjectPtr it = make("x0CTItem");
  integer mfail = -1;
  // Called twice on the same item: the mark must be set and not appended, so the text is (*) after
  // the second call as well.
  for (int i = 0; i < 2; ++i) ASSERT_EQ(_x3SetRestoreFlagAtClass(nullptr, 0, it, &mfail), 0);
  EXPECT_EQ(text(it, "x0RestoreFlag"), "(*)");
  int allowed = -1;
  ASSERT_EQ(_x3StoreTreeAllowedAtClass(nullptr, 0, it, &allowed, &mfail), 0);
  EXPECT_EQ(allowed, 1);
  // Both outputs start as invalid pointers; null afterwards means that the hook wrote them and
  // that the relation has no attributes to save.
  SetOfStrings a = reinterpret_cast<SetOfStrings>(1), v = reinterpret_cast<SetOfStrings>(1);
  ASSERT_EQ(_x3GetRelAttrForSaveSes("x0WkBnch", 0, "x0WkBnch", make("g2AsmPos"), &a, &v, &mfail), 0);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(v, nullptr);
}

TEST_F(Hooks, TheCreateDialogsTakeOverTheirValues) {
  NVSET attrs = nullptr;
  dlow_nvs_set(&attrs, "PartNumber", "P-100");
  // Description is in the set but does not reach the dialog, so the hook copies selected names and
  // not the whole set.
  dlow_nvs_set(&attrs, "Description", "ignored");
  // Names are matched with their case. If this entry were taken for PartNumber, the dialog would
  // show its value instead of P-100.
  dlow_nvs_set(&attrs, "partnumber", "other case");
  dlow_nvs_set(&attrs, "Nomenclature", "");
  // The preset value shows that an empty entry really replaces it; with an unset attribute the
  // copy could not be told from no copy.
  ObjectPtr dlg = make("Part", {{"Nomenclature", "default"}});
  integer mfail = -1;
  ASSERT_EQ(_x3SetDialogAttrs("Part", 0, "Part", attrs, dlg, &mfail), 0);
  EXPECT_EQ(text(dlg, "PartNumber"), "P-100");
  EXPECT_EQ(text(dlg, "Nomenclature"), "") << "copied as read, also when empty";
  EXPECT_EQ(text(dlg, "Description"), "<none>");
  dlow_nvs_destroy(&attrs);

  // The document has a description but no project name, so it serves both calls below: one carries
  // a value over and the other carries the absence of one.
  ObjectPtr doc = make("ProdBI", {{"DocumentDescription", "Bracket"}});
  ObjectPtr cre3 = make("x1CMCre3"), model = make("x0CTMod", {{"ProjectName", "old"}});
  ASSERT_EQ(_x3DocCreateCpyDlgAttrsAtClass(nullptr, 0, cre3, doc, &mfail), 0);
  // The value changes its name on the way: DocumentDescription of the document becomes
  // DataItemDesc of the dialog.
  EXPECT_EQ(text(cre3, "DataItemDesc"), "Bracket");
  ASSERT_EQ(_x3DocCreateCopyAttrsAtClass(nullptr, 0, model, doc, &mfail), 0);
  EXPECT_EQ(text(model, "ProjectName"), "") << "a document without a project name empties it";
  for (const char* cls : {"x1CMCre", "x1CMCre2", "x1CMCre3"}) {
    int shown = -1;
    ASSERT_EQ(_x3CheckIfInteractive(cls, 0, cls, &shown, &mfail), 0);
    EXPECT_EQ(shown, 1) << cls;
  }
}

TEST_F(Hooks, TheNeutralHooksSucceedWithTheirOptionalArgumentsNullAndRefuseAMissingRequiredOne) {
  ObjectPtr prdDoc = make("ProdBI"), cnt = make("g0GenCnt"), mod = make("x0CatPrt"), file = make("x0CTFile"),
            v4 = make("x0CTMod"), clg = make("x0CatClg"), drw = make("x0CatDrw"), prd = make("x0CatPrd"),
            wb = make("x0WkBnch"), item = make("x0CTItem"), arc = make("x0CatArc"), cgr = make("x0CatCgr"),
            rep = make("x0CatRep");
  // Empty but non-null sets satisfy the required arguments. The drawing hook accepts them and
  // returns 10 only when its locations argument is null, so absence is refused and emptiness is
  // not.
  SetOfStrings empty = low_set_create_str(1);
  SetOfObjects objs = low_set_create(1);
  SetOfObjects models = low_set_create(1), reps = low_set_create(1);
  // The lambdas below capture these variables by reference, so the values the loop resets before
  // each send are the ones the hooks get to see.
  string s = nullptr, s2 = nullptr, s3 = nullptr, s4 = nullptr, s5 = nullptr, s6 = nullptr;
  SetOfStrings stats = nullptr;
  int flag = -1;
  struct Case {
    const char* name;
    // Sends one hook with its arguments bound, so hooks with different signatures run through one
    // loop; only the failure code is supplied by that loop.
    std::function<PLTstatus(integer*)> send;
    PLTstatus status;  // what the stub returns
  } cases[] = {
      {"x3CreatePrdDocPost", [&](integer* m) { return _x3CreatePrdDocPostAtClass(nullptr, 0, prdDoc, m); }, 0},
      {"x3CreateCmpDocPost", [&](integer* m) { return _x3CreateCmpDocPostAtClass(nullptr, 0, prdDoc, m); }, 0},
      {"x3SaveContainerPost", [&](integer* m) { return _x3SaveContainerPostAtClass(nullptr, 0, cnt, m); }, 0},
      {"x3SaveModelPost", [&](integer* m) { return _x3SaveModelPostAtClass(nullptr, 0, mod, empty, empty, m); }, 0},
      {"x3SaveComponentPost", [&](integer* m) { return _x3SaveComponentPostAtClass(nullptr, 0, mod, m); }, 0},
      {"x3DocumentSaveAsPost",
       [&](integer* m) { return _x3DocumentSaveAsPostAtClass(nullptr, 0, file, wb, nullptr, item, m); }, 0},
      {"x3DocumentSaveAsPost without background",
       [&](integer* m) { return _x3DocumentSaveAsPostAtClass(nullptr, 0, file, wb, nullptr, nullptr, m); }, 10},
      {"x3CreateCmpDataPost", [&](integer* m) { return _x3CreateCmpDataPostAtClass(nullptr, 0, file, m); }, 0},
      {"x3CreateModelFrV5Post",
       [&](integer* m) { return _x3CreateModelFrV5PostAtClass(nullptr, 0, v4, "P1", "M1", m); }, 0},
      {"x3SaveCatPrtPost", [&](integer* m) { return _x3SaveCatPrtPostAtClass(nullptr, 0, mod, empty, empty, m); }, 0},
      {"x3SaveCatDrwPost", [&](integer* m) { return _x3SaveCatDrwPostAtClass(nullptr, 0, drw, empty, empty, m); }, 0},
      {"x3SaveCatArcPost", [&](integer* m) { return _x3SaveCatArcPostAtClass(nullptr, 0, arc, empty, empty, m); }, 0},
      {"x3SaveCatCgrPost", [&](integer* m) { return _x3SaveCatCgrPostAtClass(nullptr, 0, cgr, empty, empty, m); }, 0},
      {"x3SaveCatRepPost", [&](integer* m) { return _x3SaveCatRepPostAtClass(nullptr, 0, rep, empty, empty, m); }, 0},
      {"x3SaveCatDrwPost without locations",
       [&](integer* m) { return _x3SaveCatDrwPostAtClass(nullptr, 0, drw, empty, nullptr, m); }, 10},
      {"x3CreateCatalogPost", [&](integer* m) { return _x3CreateCatalogPostAtClass(nullptr, 0, clg, nullptr, m); }, 0},
      {"x3UpdateCatalogPost", [&](integer* m) { return _x3UpdateCatalogPostAtClass(nullptr, 0, clg, nullptr, m); }, 0},
      {"x3CreateCatDrwPost", [&](integer* m) { return _x3CreateCatDrwPostAtClass(nullptr, 0, drw, m); }, 0},
      {"x3CreatePrdDataPost", [&](integer* m) { return _x3CreatePrdDataPostAtClass(nullptr, 0, prd, m); }, 0},
      {"x3ToCatiaPre", [&](integer* m) { return _x3ToCatiaPre("x0WkBnch", 0, "x0WkBnch", nullptr, m); }, 0},
      {"x3PrepPartsForToCatia",
       [&](integer* m) { return _x3PrepPartsForToCatiaAtClass(nullptr, 0, wb, "V5", empty, empty, empty, m); }, 0},
      {"x3PrepModelsForToCatia", [&](integer* m) { return _x3PrepModelsForToCatiaAtClass(nullptr, 0, wb, objs, m); }, 0},
      {"x3SortModelsByCus",
       [&](integer* m) { return _x3SortModelsByCusAtClass(nullptr, 0, item, &models, &reps, m); }, 0},
      {"x3IsCompStrctToChange",
       [&](integer* m) { return _x3IsCompStrctToChangeAtClass(nullptr, 0, item, &flag, m); }, 0},
      {"x3GetExpNamingSchema without a mapping file",
       [&](integer* m) {
         // The three nulls are optional arguments, among them the mapping file; leaving them out
         // must succeed with no schema named.
         return _x3GetExpNamingSchema("x0WkBnch", 0, "x0WkBnch", "P-1", "O1", "Part", "db", nullptr, nullptr, nullptr,
                                      &s, &stats, m);
       },
       0},
      {"x3GetExportRefNames",
       [&](integer* m) {
         // Of the name arguments, "a.CATPart" is the required file name; the run of nulls after it
         // is optional. Six names and the set of lines come back.
         return _x3GetExportRefNames("x0WkBnch", 0, "x0WkBnch", "", "P-1", "O1", "Part", "db", "a.CATPart", nullptr,
                                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     &s, &s2, &s3, &s4, &s5, &s6, &stats, m);
       },
       0},
      {"x3GetExportInstName",
       [&](integer* m) {
         return _x3GetExportInstName("x0WkBnch", 0, "x0WkBnch", "", "R1", "0", "inst", nullptr, &s, &stats, m);
       },
       0},
      {"x3GetExportRefNames without the file name",
       [&](integer* m) {
         // The same call as above except that the file name is null, so the status 10 can only
         // come from that argument.
         return _x3GetExportRefNames("x0WkBnch", 0, "x0WkBnch", "", "P-1", "O1", "Part", "db", nullptr, nullptr,
                                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     &s, &s2, &s3, &s4, &s5, &s6, &stats, m);
       },
       10},
      {"x3GetExportInstName without the CATIA name",
       [&](integer* m) {
         // Differs from the accepted call only in the null where that one passes "inst".
         return _x3GetExportInstName("x0WkBnch", 0, "x0WkBnch", "", "R1", "0", nullptr, nullptr, &s, &stats, m);
       },
       10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    integer mfail = -1;
    // All outputs get an invalid value before every send, so a null afterwards was written by this
    // hook and is not left over from the previous row.
    s = s2 = s3 = s4 = s5 = s6 = reinterpret_cast<string>(1);
    stats = reinterpret_cast<SetOfStrings>(1);
    flag = -1;
    EXPECT_EQ(c.send(&mfail), c.status);
    // A refused call promises nothing about its outputs, which may still hold the invalid
    // pointers, so they are not looked at.
    if (c.status) continue;
    EXPECT_EQ(mfail, 0);
    // rfind with position 0 tests for a prefix. "x3GetExp" covers the naming schema row as well as
    // the reference and instance name rows.
    if (std::string(c.name).rfind("x3GetExp", 0) == 0) {
      EXPECT_EQ(s, nullptr) << "the defaults name nothing";
      EXPECT_EQ(stats, nullptr);
    }
    if (std::string(c.name) == "x3IsCompStrctToChange") {
      EXPECT_EQ(flag, 0);
    }
    // Only this hook has the further five names as outputs. For the other rows s2 to s6 still hold
    // the invalid pointer, so the check needs the exact name.
    if (std::string(c.name) == "x3GetExportRefNames") {
      for (string n : {s2, s3, s4, s5, s6}) EXPECT_EQ(n, nullptr);
    }
  }
  low_set_destroy(&empty);
  low_set_destroy(&objs);
  // models and reps were passed by address to the sort hook, so they are destroyed through the
  // same variables, whatever set these point to by now.
  low_set_destroy(&models);
  low_set_destroy(&reps);
}

}  // namespace
