// The model filters with their parallel positions (type and visualization, publication,
// scope, sequence, the extension check), the visualization questions, and the document
// of a model.
#include "tests/fep/docfix.h"

namespace {

using doctest::Ids;

// Filled by spyVisualization in the order of the calls. It outlives a single test, so SetUp and
// each set case clear it before asking anything.
std::vector<std::string> gAsked;  // models asked by the spying model class

// Each entry of a points to one argument of the call, so an output argument is reached through two
// dereferences. Both the answer and mfail become 0: the model is refused, but the call itself
// succeeds.
PLTstatus outOfScope(void** a) {
  **static_cast<integer**>(a[1]) = 0;
  **static_cast<integer**>(a[2]) = 0;
  return 0;
}

PLTstatus refusedExtension(void** a) {
  **static_cast<integer**>(a[1]) = 0;
  **static_cast<integer**>(a[2]) = 0;
  return 0;
}

// Answers no for the model in a[0] after noting its OBID, so a search goes on past it and the log
// shows how far the search came. The answer here is an int, while mfail is an integer.
PLTstatus spyVisualization(void** a) {
  string id = nullptr;
  objGetAttribute(*static_cast<ObjectPtr*>(a[0]), "OBID", &id);
  gAsked.push_back(id ? id : "");
  **static_cast<int**>(a[1]) = 0;
  **static_cast<integer**>(a[2]) = 0;
  return 0;
}

// Each key is a class name directly followed by a method name. Only the three test classes are
// redirected; the x0CatPrt models get no row here.
const plttest::TestRow kOverrides[] = {
    {"tstOutModg3CheckIfItemInScope", outOfScope},
    {"tstBadExtg3CheckExtension", refusedExtension},
    {"tstSpyModg3IsVisualization", spyVisualization},
};
PLTstatus overrides(char* key, methodPtr_t* e) { return plttest::lookupIn(kOverrides, key, e); }

class Models : public doctest::DocTest {
 protected:
  // The test classes all derive from g0GenMod, so the filters called for g0GenMod take them
  // together with the x0CatPrt models.
  Models() {
    schema_ =
        "class tstNoType g0GenMod persistent\n"
        "const tstNoType g4ModelTypeDefC \"\"\n"
        "class tstOutMod g0GenMod persistent\n"
        "class tstBadExt g0GenMod persistent\n"
        "class tstSpyMod g0GenMod persistent\n";
  }
  // The base fixture is set up first, since the lookup and the stored objects rely on it. The five
  // Attach objects serve as positions: P1 belongs to the first model of a set, P2 to the second,
  // and so on.
  void SetUp() override {
    DocTest::SetUp();
    registerLookup(overrides);
    gAsked.clear();
    put("x0CatPrt", "STD");
    put("x0CatPrt", "VIS", {{"g0ModelType", "VydCatiaV5VisuType"}});
    put("x0CatPrt", "VIEW", {{"g0ModelType", "VydCatiaV5ViewType"}});
    put("x0CatPrt", "CGM", {{"g0ModelType", "VydCatiaV5CgmType"}});
    put("tstNoType", "NONE");
    for (const char* p : {"P1", "P2", "P3", "P4", "P5"}) put("Attach", p);
  }
  // The models left and the positions left by one class filter of g0GenMod.
  struct Result {
    Ids models, positions;
    bool operator==(const Result&) const = default;
  };
  // Runs the filter named by which; a name outside the listed five, such as "all", runs the
  // composite. A null positions argument passes a null set, which reads back as an empty list.
  // visu reaches only the type filter and the composite.
  Result run(const char* which, const Ids& models, const Ids* positions, int visu = 0) {
    SetOfObjects& m = keep(setOf(models));
    SetOfObjects& p = keep(positions ? setOf(*positions) : nullptr);
    // Starts at a value no test expects, so the check for 0 also shows that the method wrote
    // mfail.
    integer mfail = -1;
    const std::string w = which;
    PLTstatus st = w == "type"     ? _g3FilterModelsWithType("g0GenMod", 0, "g0GenMod", &m, &p, visu, &mfail)
                   : w == "publ"   ? _g3FilterModelsForPubl("g0GenMod", 0, "g0GenMod", &m, &p, &mfail)
                   : w == "scope"  ? _g3FilterModelsInScope("g0GenMod", 0, "g0GenMod", &m, &p, &mfail)
                   : w == "seq"    ? _g3FilterModelsWithSeq("g0GenMod", 0, "g0GenMod", &m, &p, &mfail)
                   : w == "check"  ? _g3CheckModels("g0GenMod", 0, "g0GenMod", &m, &p, &mfail)
                                   : _g3FilterModels("g0GenMod", 0, "g0GenMod", &m, &p, visu, &mfail);
    EXPECT_EQ(st, 0) << which;
    EXPECT_EQ(mfail, 0) << which;
    return {ids(m), ids(p)};
  }
};

// Models and positions are compared together, because dropping a model must drop the position at
// the same index. With the filter off, VIS and VIEW go from places 2 and 3, which leaves P1, P4
// and P5.
TEST_F(Models, TheTypeFilterFollowsThePreferenceAndVisualizationMode) {
  const Ids all{"STD", "VIS", "VIEW", "CGM", "NONE"};
  const Ids pos{"P1", "P2", "P3", "P4", "P5"};
  struct Case {
    const char* name;
    const char* use;  // x1UseModelFilter; null: no preference at all
    const char* std, *visu;  // filter-list entries
    int visuMode;
    Ids models, positions;
  } cases[] = {
      {"no preference", nullptr, nullptr, nullptr, 0, all, pos},
      {"filter off", "-", "+", "+", 0, {"STD", "CGM", "NONE"}, {"P1", "P4", "P5"}},
      {"filter on", "+", "+", "+", 0, {"STD", "VIS", "CGM", "NONE"}, {"P1", "P2", "P4", "P5"}},
      {"filter on, visualization off", "+", "+", "-", 0, {"STD", "NONE"}, {"P1", "P5"}},
      {"filter on, nothing listed", "+", nullptr, nullptr, 0, {"NONE"}, {"P5"}},
      {"visualization mode", "+", "+", "-", 1, {"VIS"}, {"P2"}},
  };
  // The one case without a preference comes first, before this test has called filterPref; moved
  // further down, it would run after preferences were set.
  for (const Case& c : cases) {
    if (c.use) {
      // The CGM entry is "+" in every case, yet CGM stays only when the visualization entry is "+"
      // too. With visualization "-", the result is STD and NONE, so CGM's own entry does not
      // decide.
      doctest::Attrs list = {{"VydCatiaStdType", c.std ? c.std : ""}, {"VydCatiaV5VisuType", c.visu ? c.visu : ""},
                             {"VydCatiaV5CgmType", "+"}};
      filterPref({{"x1UseModelFilter", c.use}}, list);
    }
    EXPECT_EQ(run("type", all, &pos, c.visuMode), (Result{c.models, c.positions})) << c.name;
  }
  // Visualization mode without a visualization model: the ordinary rules.
  filterPref({{"x1UseModelFilter", "-"}});
  // The set holds no VIS, so the mode has nothing to select. The filter is off, and as in the
  // "filter off" case only VIEW is dropped.
  EXPECT_EQ(run("type", {"STD", "VIEW", "CGM"}, nullptr, 1), (Result{{"STD", "CGM"}, {}}));
  // A position set of another size is left alone; null members are passed over.
  const Ids two{"P1", "P2"};
  // The filter is still off, so VIS and VIEW go. Four models stand against two positions, so no
  // index can be matched and both positions stay.
  EXPECT_EQ(run("type", {"STD", "-", "VIS", "VIEW"}, &two), (Result{{"STD", "-"}, two}));
}

// A model's OwnerDirName leads to the stored directory of that name: INVAULT to the vault V, OTTOS
// to the work directory W. With the flag on, only OTTOS goes, being another user's model in a work
// directory, and P2 goes with it.
TEST_F(Models, ThePublicationFilterKeepsTheUsersAndTheVaultsModels) {
  string user = nullptr;
  // MINE has to carry the name of the user running the session, so the name is asked for rather
  // than written down.
  ASSERT_EQ(smGetSessionUsrName(&user), 0);
  const std::string me = user;
  put("VaultDir", "V", {{"OwnerDirName", "vault1"}, {"OwnerName", "vault"}});
  put("WorkSDir", "W", {{"OwnerDirName", "ws"}, {"OwnerName", "otto"}});
  put("x0CatPrt", "MINE", {{"OwnerName", me.c_str()}});
  put("x0CatPrt", "INVAULT", {{"OwnerDirName", "vault1"}});
  put("x0CatPrt", "OTTOS", {{"OwnerDirName", "ws"}, {"OwnerName", "otto"}});
  put("x0CatPrt", "LOOSE", {{"OwnerName", "otto"}});
  const Ids models{"MINE", "OTTOS", "-", "INVAULT", "LOOSE"};
  const Ids pos{"P1", "P2", "P3", "P4", "P5"};
  struct Case {
    const char* flag;
    Result out;
  } cases[] = {
      {"-", {models, pos}},
      // A file without an owner class is not judged; a null member is skipped.
      {"+", {{"MINE", "-", "INVAULT", "LOOSE"}, {"P1", "P3", "P4", "P5"}}},
  };
  // Runs before the loop because the loop sets the preference. Without one, the filter behaves as
  // with "-" and keeps everything.
  EXPECT_EQ(run("publ", models, &pos), (Result{models, pos})) << "no preference";
  for (const Case& c : cases) {
    filterPref({{"x1FilterForPublicVers", c.flag}});
    EXPECT_EQ(run("publ", models, &pos), c.out) << c.flag;
  }
}

TEST_F(Models, ScopeSequenceAndTheExtensionCheck) {
  put("tstOutMod", "OUT1");
  put("tstOutMod", "OUT2");
  for (const char* m : {"M1", "M2", "M3"}) put("x0CatPrt", m);
  // Builds the chain M1, M2, M3, in which each model is followed by the next.
  succeeds("M2", "M1");
  succeeds("M3", "M2");
  const Ids pos{"P1", "P2", "P3", "P4"};
  EXPECT_EQ(run("scope", {"STD", "OUT1", "OUT2", "VIS"}, &pos), (Result{{"STD", "VIS"}, {"P1", "P4"}}));
  // The scope filter works from the last member to the first. OUT2 is removed, the null stops the
  // run, and OUT1 stays although its class would refuse it.
  EXPECT_EQ(run("scope", {"OUT1", "-", "OUT2"}, nullptr), (Result{{"OUT1", "-"}, {}})) << "a null ends the filter";
  // M1 and M2 go because their direct successors are in the set too; M3 has none and STD is in no
  // chain.
  EXPECT_EQ(run("seq", {"M1", "STD", "M2", "M3"}, &pos), (Result{{"STD", "M3"}, {"P2", "P4"}}));
  // M1 stays here: its direct successor M2 is not in the set, and M3 being further down the chain
  // does not count.
  EXPECT_EQ(run("seq", {"M1", "M3"}, nullptr), (Result{{"M1", "M3"}, {}}));

  put("tstBadExt", "BAD1", {{"RelativePath", "a/first.xyz"}});
  put("tstBadExt", "BAD2", {{"RelativePath", "a/second.xyz"}});
  // The check removes nothing and reports success even for refused extensions. Its only effect is
  // one message, which names the file of the first refused model and not that of the second.
  EXPECT_EQ(run("check", {"STD", "BAD1", "BAD2"}, nullptr), (Result{{"STD", "BAD1", "BAD2"}, {}}));
  auto texts = shownTexts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].id, "23g0GenMod001");
  EXPECT_NE(texts[0].inserts.find("a/first.xyz"), std::string::npos) << texts[0].inserts;
  EXPECT_EQ(texts[0].inserts.find("second"), std::string::npos) << texts[0].inserts;
}

TEST_F(Models, TheCompositeRunsTheStepsInOrder) {
  filterPref({{"x1UseModelFilter", "-"}});
  put("tstOutMod", "OUT1", {{"g0ModelType", "VydCatiaV5ViewType"}});
  for (const char* m : {"M1", "M2"}) put("x0CatPrt", m);
  succeeds("M2", "M1");
  // The type step drops VIS and OUT1, which has the view type besides its out-of-scope class. The
  // sequence step drops M1 because M2 is in the set. STD and M2 are left, in their old order.
  EXPECT_EQ(run("all", {"M1", "VIS", "OUT1", "STD", "M2"}, nullptr), (Result{{"STD", "M2"}, {}}));
}

// Only the visualization type itself counts as a visualization. CGM answers 0 here, although the
// type filter lets it follow the visualization entry.
TEST_F(Models, VisualizationIsTheVisualizationTypeAndTheSearchStopsAtTheFirst) {
  struct Case {
    const char* model;
    int visu;
  } cases[] = {{"VIS", 1}, {"VIEW", 0}, {"CGM", 0}, {"STD", 0}};
  for (const Case& c : cases) {
    SetOfObjects& one = keep(setOf({c.model}));
    int answer = -1;
    integer mfail = -1;
    ASSERT_EQ(_g3IsVisualizationAtClass(nullptr, 0, static_cast<ObjectPtr>(low_set_get(one, 0)), &answer, &mfail), 0);
    EXPECT_EQ(answer, c.visu) << c.model;
  }
  for (const char* s : {"S1", "S2", "S4"}) put("tstSpyMod", s);
  // asked lists the spying models that must have been questioned. In the second set S1 and S2 say
  // no, the null is passed over, and VIS says yes through its ordinary method, so it leaves no log
  // entry and S4 is never reached.
  struct SetCase {
    Ids models;
    int has;
    Ids asked;
  } sets[] = {{{}, 0, {}}, {{"S1", "-", "S2", "VIS", "S4"}, 1, {"S1", "S2"}}, {{"S1", "S4"}, 0, {"S1", "S4"}}};
  for (const SetCase& c : sets) {
    gAsked.clear();
    int has = -1;
    integer mfail = -1;
    ASSERT_EQ(_g3HasVisualization("g0GenMod", 0, "g0GenMod", keep(setOf(c.models)), nullptr, &has, &mfail), 0);
    EXPECT_EQ(has, c.has);
    EXPECT_EQ(gAsked, c.asked);
  }
}

// REVS hangs on two revisions of Wheel, and the later one, D2, is the answer. TWO hangs on Wheel
// and Axle, two different documents, so no document is given and mfail reports it, while the
// returned status stays 0.
TEST_F(Models, TheDocumentOfAModelIsTheOneThatSurvivesTheFilters) {
  for (const char* m : {"LONE", "ONE", "TWO", "REVS", "OTHER"}) put("x0CatPrt", m);
  put("ProdBI", "D1", {{"DocumentName", "Wheel"}, {"Revision", "A"}});
  put("ProdBI", "D2", {{"DocumentName", "Wheel"}, {"Revision", "B"}});
  put("ProdBI", "D3", {{"DocumentName", "Axle"}, {"Revision", "A"}});
  put("Part", "PA");
  rel("Attach", "D1", "ONE");
  rel("Attach", "D1", "TWO");
  rel("Attach", "D3", "TWO");
  rel("Attach", "D1", "REVS");
  rel("Attach", "D2", "REVS");
  rel("Attach", "PA", "OTHER");  // not a document
  struct Case {
    const char* model;
    const char* doc;
    integer mfail;
  } cases[] = {{"LONE", "", 0}, {"OTHER", "", 0}, {"ONE", "D1", 0}, {"REVS", "D2", 0}, {"TWO", "", 1001}};
  for (const Case& c : cases) {
    SetOfObjects& one = keep(setOf({c.model}));
    ObjectPtr doc = nullptr;
    integer mfail = -1;
    ASSERT_EQ(_g3GetDocOfModelAtClass(nullptr, 0, static_cast<ObjectPtr>(low_set_get(one, 0)), &doc, &mfail), 0)
        << c.model;
    EXPECT_EQ(mfail, c.mfail) << c.model;
    EXPECT_EQ(text(doc, "OBID"), c.doc) << c.model;
    // The document handed back belongs to the caller, so each round disposes of its own.
    objDispose(doc);
  }
}

}  // namespace
