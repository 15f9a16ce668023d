// Process nodes of a synchronisation: a creation that makes the process part, its
// CATProcess file and document and copies the file into the vault; an update that copies
// the file over its vault content; the node checks that end the run; the failures inside the
// node's frame, which leave neither objects nor vault file; the file copy with a missing, an
// existing and a denied target; the file's location by the OS type of the host.
#include <sys/stat.h>

#include "synch_fixture.h"
#include "vyd/src/x3SynchProcess.h"
#include "vyd/vydutil/x7SaveFrame.h"

namespace {

using namespace synchtest;

// The fixture builds a part node "PRT" that points to its process node "PRC" through CATPROCESS.
// Creation tests start from an empty store, while update tests first call existing() and then
// updateNodes(), which relies on the OBIDs that existing() keeps.
class SynchProcess : public SynchTest {
 public:
  void SetUp() override {
    SynchTest::SetUp();
    putExchVar("g0Exmap", "/xmap");
  }
  // A part node and its process node with the opcode; further slots of each.
  void nodes(const char* op, const Objects::mapped_type& part = {}, const Objects::mapped_type& process = {}) {
    // Both nodes get the same opcode, as the handler refuses a pair that differs. The extra slots
    // are written afterwards, so a test can replace a default as well as add to it.
    Objects t{{"PRT", {{"OPCODE", op}, {"CATPROCESS", "PRC"}, {"IS_PROCESS", "1"}}}, {"PRC", {{"OPCODE", op}}}};
    for (const auto& [k, v] : part) t["PRT"][k] = v;
    for (const auto& [k, v] : process) t["PRC"][k] = v;
    tree(t);
    // Only a creation goes through the process dialogs, so only then are their confirmations
    // prepared.
    if (std::string(op) == "CREATE") confirmProcessDialogs();
  }
  // A null part means the "PRT" node here, so the test of a missing part node has to call the
  // handler directly.
  PLTstatus run(integer* mfail, sysObj* part = nullptr) {
    return inMessage([&] { return x7ProcessSynchProcess(tree_, part ? part : node("PRT"), &updateOk_, &stats_, mfail); });
  }
  // The OBIDs are copied out as strings before the found objects are disposed of, so the result
  // stays usable. With "*" as value the query matches whatever is stored, which is how the failure
  // tests show that nothing was left.
  std::vector<std::string> storedOf(const char* cls, const char* attr, const std::string& value) {
    std::vector<std::string> out;
    SetOfObjects found = nullptr;
    dbQueryAttr(cls, attr, 0, value.c_str(), &found);
    for (int i = 0; i < low_set_size(found); ++i) out.push_back(text(static_cast<ObjectPtr>(low_set_get(found, i)), "OBID"));
    ulyObjDisposeAll(&found);
    return out;
  }
  // A stored process part and its CATProcess file in the vault with the content.
  void existing(const char* content = "former process") {
    // The vault file is written first, and the stored object then refers to it by its relative
    // path. Its content differs from what updateNodes() offers, so a copy that happened can be
    // told from one that did not.
    part_ = part("P-7");
    spit(ux_ + "/vault/p7.CATProcess", content);
    file_ = text(SaveTest::stored("x0CatPrc", "p7.CATProcess"), "OBID");
  }
  // The slots given by a test win over the defaults. For example, {"EXTERNAL_LOCATION", ""} takes
  // away the source, although the exchange file itself is still written.
  void updateNodes(const Objects::mapped_type& part = {}, const Objects::mapped_type& process = {}) {
    Objects::mapped_type p{{"OBID", part_}, {"CLASSNAME", "Part"}, {"DB_NAME", ""}};
    Objects::mapped_type f{{"OBID", file_}, {"CLASSNAME", "x0CatPrc"}, {"DB_NAME", ""},
                           {"EXTERNAL_LOCATION", exchangeFile("p7.CATProcess", "saved by CATIA")}};
    for (const auto& [k, v] : part) p[k] = v;
    for (const auto& [k, v] : process) f[k] = v;
    nodes("UPDATE", p, f);
  }
  std::string part_, file_;
};

TEST_F(SynchProcess, ACreationMakesThePartItsFileAndDocumentAndAnswersBothNodes) {
  nodes("CREATE", {}, {{"EXTERNAL_LOCATION", exchangeFile("Line1.CATProcess", "process bytes")}});
  integer mfail = -1;
  ASSERT_EQ(run(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(updateOk_, 1);
  // The node carries no part number, so "Line1" can only come from the file name Line1.CATProcess.
  const auto parts = storedOf("Part", "PartNumber", "Line1");
  ASSERT_EQ(parts.size(), 1u);
  const std::string fileObid = slotOf("PRC_Result", "OBID");
  EXPECT_EQ(stored(fileObid, "RelativePath"), "Line1.CATProcess");
  EXPECT_EQ(vaultFile("Line1.CATProcess"), "process bytes");
  // Comparing the whole set also shows that the copy left no helper file in the vault.
  EXPECT_EQ(vaultFiles(), (std::set<std::string>{"Line1.CATProcess"}));
  // The document describes the part and holds the file.
  ASSERT_EQ(relationsOf("PartDoc", parts[0]).size(), 1u);
  // The document is found from the part through the right end of its PartDoc relation, and must
  // then hold the very file that the process result names.
  const std::string doc = stored(relationsOf("PartDoc", parts[0])[0], "Right");
  EXPECT_EQ(relationsOf("Attach", doc, fileObid).size(), 1u);

  const auto partRes = slots("PRT_Result");
  EXPECT_EQ(partRes.at("ACTION_SUCCESS"), "1");
  EXPECT_EQ(partRes.at("OBID"), parts[0]);
  EXPECT_EQ(partRes.at("EDESC_ID"), parts[0]);
  EXPECT_EQ(partRes.at("CLASSNAME"), "Part");
  EXPECT_EQ(partRes.at("PARTNUMBER"), "Line1");
  EXPECT_EQ(partRes.at("IS_PROCESS"), "1");
  EXPECT_EQ(partRes.at("DESCRIPTION"), "Line1");
  EXPECT_EQ(partRes.at("CHANGEABLE"), "1");
  EXPECT_EQ(partRes.at("CATPROCESS"), "PRC_Result");  // the result, not the node
  const auto prcRes = slots("PRC_Result");
  EXPECT_EQ(prcRes.at("ACTION_SUCCESS"), "1");
  EXPECT_EQ(prcRes.at("ID"), fileObid);
  EXPECT_EQ(prcRes.at("CLASSNAME"), "x0CatPrc");
  EXPECT_EQ(prcRes.at("CHANGEABLE"), "1");
  // The CAD side gets the path in the exchange map, not the one in the vault.
  EXPECT_EQ(prcRes.at("EXTERNAL_LOCATION"), "/xmap/Line1.CATProcess");
  EXPECT_EQ(slotOf("PRT", "RESULT"), "PRT_Result");
  EXPECT_EQ(slotOf("PRC", "RESULT"), "PRC_Result");
}

TEST_F(SynchProcess, ThePartNumberIsTheFileNameUpToItsFirstSuffix) {
  const struct {
    // The name is cut at the first dot: "A.CATProcess.CATProcess" gives "A", where a cut at the
    // last dot would give "A.CATProcess". "Line2.txt" shows that the suffix need not be
    // CATProcess, and "Plain" that a name without one is taken whole.
    const char* file;
    const char* number;
  } cases[] = {{"A.CATProcess.CATProcess", "A"}, {"Line2.txt", "Line2"}, {"Plain", "Plain"}};
  for (const auto& c : cases) {
    nodes("CREATE", {}, {{"EXTERNAL_LOCATION", exchangeFile(c.file, "x")}});
    integer mfail = -1;
    ASSERT_EQ(run(&mfail), 0) << c.file;
    EXPECT_EQ(mfail, 0) << c.file;
    EXPECT_EQ(storedOf("Part", "PartNumber", c.number).size(), 1u) << c.file;
    EXPECT_EQ(slotOf("PRT_Result", "PARTNUMBER"), c.number) << c.file;
  }
}

TEST_F(SynchProcess, AFileNameWithoutPartNumberFailsTheNodeWithNothingMade) {
  // Nothing stands before the first dot, so the part number would be empty. The handler must stop
  // before it makes the part.
  nodes("CREATE", {}, {{"EXTERNAL_LOCATION", exchangeFile(".CATProcess", "x")}});
  integer mfail = -1;
  ASSERT_EQ(run(&mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_TRUE(storedOf("Part", "PartNumber", "*").empty());
  EXPECT_EQ(slotOf("PRT_Result", "ACTION_SUCCESS"), "<none>");
}

TEST_F(SynchProcess, NodeChecksEndTheRunWithTheResultsThePartNames) {
  // The "0" goes to the node at fault: to the part when its opcode or process reference is
  // unusable, to the process when its own opcode is missing. When the opcodes differ, or a
  // creation has no source, neither node is answered and only mfail tells of it.
  const struct {
    const char* name;
    Objects nodes;
    const char* partRes;
    const char* processRes;
  } cases[] = {
      {"no process key", {{"PRT", {{"OPCODE", "CREATE"}}}}, "0", "<none>"},
      {"no process node", {{"PRT", {{"OPCODE", "CREATE"}, {"CATPROCESS", "GONE"}}}}, "0", "<none>"},
      {"no part opcode", {{"PRT", {{"CATPROCESS", "PRC"}}}, {"PRC", {{"OPCODE", "CREATE"}}}}, "0", "<none>"},
      {"no process opcode", {{"PRT", {{"OPCODE", "CREATE"}, {"CATPROCESS", "PRC"}}}, {"PRC", {}}}, "<none>", "0"},
      {"opcodes differ",
       {{"PRT", {{"OPCODE", "CREATE"}, {"CATPROCESS", "PRC"}}}, {"PRC", {{"OPCODE", "UPDATE"}}}},
       "<none>",
       "<none>"},
      {"drop", {{"PRT", {{"OPCODE", "DROP"}, {"CATPROCESS", "PRC"}}}, {"PRC", {{"OPCODE", "DROP"}}}}, "0", "<none>"},
      {"creation without source",
       {{"PRT", {{"OPCODE", "CREATE"}, {"CATPROCESS", "PRC"}}}, {"PRC", {{"OPCODE", "CREATE"}}}},
       "<none>",
       "<none>"},
  };
  for (const auto& c : cases) {
    // The rows bring complete trees, because nodes() would fill in the very opcodes and references
    // that some of them leave out.
    tree(c.nodes);
    integer mfail = -1;
    ASSERT_EQ(run(&mfail), 0) << c.name;
    EXPECT_EQ(mfail, 1001) << c.name;
    EXPECT_EQ(slotOf("PRT_Result", "ACTION_SUCCESS"), c.partRes) << c.name;
    EXPECT_EQ(slotOf("PRC_Result", "ACTION_SUCCESS"), c.processRes) << c.name;
    EXPECT_TRUE(storedOf("Part", "PartNumber", "*").empty()) << c.name;
  }
  integer mfail = -1;
  // Without a part node there is no result to write to, so the error can be seen in mfail alone.
  ASSERT_EQ(inMessage([&] { return x7ProcessSynchProcess(tree_, nullptr, &updateOk_, &stats_, &mfail); }), 0);
  EXPECT_EQ(mfail, 1001);
}

// What a failing creation step leaves: its text where it gave one, no result, and nothing
// of the node in the store or the vault.
PLTstatus noFile(void** a) {
  *arg<ObjectPtr*>(a, 1) = nullptr;
  *arg<int*>(a, 2) = 0;
  *arg<string*>(a, 3) = nlsStrDup("Failed to create CATProcess file.");
  *arg<integer*>(a, 4) = 0;
  return 0;
}
// A hard failure without a text: the step sets mfail, and the handler must pass it on with no line
// added to the statistics.
PLTstatus documentFails(void** a) {
  *arg<int*>(a, 2) = 0;
  *arg<string*>(a, 3) = nullptr;
  *arg<integer*>(a, 4) = 1001;
  return 0;
}
// A soft failure: mfail stays 0, and only the success flag of 0 and the text say that the step did
// not work. The handler has to look at the flag, or it would go on without a document.
PLTstatus noDocument(void** a) {
  *arg<int*>(a, 2) = 0;
  *arg<string*>(a, 3) = nlsStrDup("Could not find process document.");
  *arg<integer*>(a, 4) = 0;
  return 0;
}
// A hard failure that brings a text, which must reach the statistics although the node ends with
// 1001.
PLTstatus partRefused(void** a) {
  *arg<ObjectPtr*>(a, 2) = nullptr;
  *arg<string*>(a, 3) = nlsStrDup("The part number is taken.");
  *arg<integer*>(a, 4) = 1001;
  return 0;
}

TEST_F(SynchProcess, AFailingCreationStepLeavesNothingOfTheNode) {
  // A step that fails through mfail ends the run with 1001 and leaves the run flag at 1. A step
  // that fails through its success flag keeps mfail at 0 and clears the run flag instead. In both
  // cases the node's objects and files have to be gone.
  const struct {
    const char* name;
    const char* key;
    methodPtr_t row;
    bool sourceThere;
    integer mfail;
    const char* line;
    int updateOk;
  } cases[] = {
      {"part refused", "x0WkBnchx3CreateProcessPart", partRefused, true, 1001, "The part number is taken.", 1},
      {"no file", "Partx3CreatePrcFile", noFile, true, 0, "Failed to create CATProcess file.", 0},
      {"copy fails", nullptr, nullptr, false, 1001, nullptr, 1},
      {"document fails", "Partx3PreparePrcDoc", documentFails, true, 1001, nullptr, 1},
      {"no document", "Partx3PreparePrcDoc", noDocument, true, 0, "Could not find process document.", 0},
  };
  for (const auto& c : cases) {
    if (c.key) site_.replace(c.key, c.row);
    // For the copy row no step is replaced; the source simply does not exist, so the real transfer
    // fails after the earlier steps have succeeded.
    const std::string source = c.sourceThere ? exchangeFile("Line1.CATProcess", "bytes") : "/xmap/none.CATProcess";
    nodes("CREATE", {}, {{"EXTERNAL_LOCATION", source}});
    // Lines and flag would otherwise carry over from the row before and hide what this one did.
    low_set_destroy(&stats_);
    updateOk_ = 1;
    integer mfail = -1;
    ASSERT_EQ(run(&mfail), 0) << c.name;
    EXPECT_EQ(mfail, c.mfail) << c.name;
    EXPECT_EQ(updateOk_, c.updateOk) << c.name;
    EXPECT_EQ(strings(stats_), c.line ? V{c.line} : V{}) << c.name;
    EXPECT_TRUE(storedOf("Part", "PartNumber", "*").empty()) << c.name;
    EXPECT_TRUE(storedOf("x0CatPrc", "RelativePath", "*").empty()) << c.name;
    EXPECT_TRUE(storedOf("ProdBI", "DocumentName", "*").empty()) << c.name;
    // The vault needs its own check, because undoing the stored objects does not by itself remove
    // a file that was copied.
    EXPECT_TRUE(vaultFiles().empty()) << c.name;
    EXPECT_EQ(slotOf("PRT_Result", "ACTION_SUCCESS"), "<none>") << c.name;
    EXPECT_EQ(slotOf("PRC_Result", "ACTION_SUCCESS"), "<none>") << c.name;
    // Each row must fail at its own step only. If the refused part stayed in place, for example,
    // all later rows would already end there.
    if (c.key) site_.restore(c.key);
  }
}

TEST_F(SynchProcess, AnUpdateCopiesTheFileOverItsVaultContent) {
  existing();
  updateNodes();
  integer mfail = -1;
  ASSERT_EQ(run(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(updateOk_, 1);
  EXPECT_EQ(vaultFile("p7.CATProcess"), "saved by CATIA");
  EXPECT_EQ(vaultFiles(), (std::set<std::string>{"p7.CATProcess"}));  // the former one is gone
  EXPECT_EQ(slotOf("PRT_Result", "ACTION_SUCCESS"), "1");
  // The part node sends no number, so "P-7" is read from the stored part.
  EXPECT_EQ(slotOf("PRT_Result", "PARTNUMBER"), "P-7");
  EXPECT_EQ(slotOf("PRC_Result", "ACTION_SUCCESS"), "1");
  EXPECT_EQ(slotOf("PRC_Result", "OBID"), file_);
  EXPECT_EQ(slotOf("PRC_Result", "EXTERNAL_LOCATION"), "/xmap/p7.CATProcess");
  EXPECT_EQ(slotOf("PRT_Result", "CATPROCESS"), "PRC_Result");
}

TEST_F(SynchProcess, AnUpdateThatCannotBeAppliedAnswersBothNodesNoAndClearsTheRunFlag) {
  existing();
  // These cases are refusals rather than errors: mfail stays 0 so that the run can continue, both
  // nodes answer "0" and one line gives the reason. Each row spoils one thing in an update that
  // would otherwise succeed.
  const struct {
    const char* name;
    Objects::mapped_type part, process;
    bool denyEdit;
    const char* lineId;
  } cases[] = {
      {"no process file", {}, {{"OBID", "no-such"}}, false, "97Synch10"},
      {"no source", {}, {{"EXTERNAL_LOCATION", ""}}, false, "97Synch11"},
      {"not a part class", {{"CLASSNAME", "x0CatPrc"}}, {}, false, "97Synch13"},
      {"edit refused", {}, {}, true, "23x0WkBnch032"},  // the refusal stays: last
  };
  for (const auto& c : cases) {
    if (c.denyEdit) {
      ASSERT_EQ(pltAddAccessRule(plttest::ownUser().c_str(), "x0CatPrc", "Edit"), 0);
    }
    updateNodes(c.part, c.process);
    low_set_destroy(&stats_);
    updateOk_ = 1;
    integer mfail = -1;
    ASSERT_EQ(run(&mfail), 0) << c.name;
    EXPECT_EQ(mfail, 0) << c.name;
    EXPECT_EQ(updateOk_, 0) << c.name;
    EXPECT_EQ(slotOf("PRT_Result", "ACTION_SUCCESS"), "0") << c.name;
    EXPECT_EQ(slotOf("PRC_Result", "ACTION_SUCCESS"), "0") << c.name;
    EXPECT_EQ(slotOf("PRT_Result", "OBID"), "<none>") << c.name;
    // Every row shares the one vault file, so an update wrongly applied would also show in the
    // rows after it.
    EXPECT_EQ(vaultFile("p7.CATProcess"), "former process") << c.name;
    ASSERT_EQ(strings(stats_).size(), 1u) << c.name;
    // Only the first ten characters are compared, because the shown line can differ from the
    // catalogue text further on, where values are inserted.
    EXPECT_EQ(strings(stats_)[0].substr(0, 10), catalogueText(c.lineId).substr(0, 10)) << c.name;
  }
}

TEST_F(SynchProcess, AnUpdateWhosePartIsNotFoundKeepsTheFormerVaultFile) {
  existing();
  // Unlike an unknown process file, which is merely refused, an unknown part is an error: mfail is
  // 1001 and the part node gets no outcome at all.
  updateNodes({{"OBID", "no-such-part"}});
  integer mfail = -1;
  ASSERT_EQ(run(&mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(vaultFile("p7.CATProcess"), "former process");
  // A single file means that no saved copy of the former content remains beside it.
  EXPECT_EQ(vaultFiles(), (std::set<std::string>{"p7.CATProcess"}));
  EXPECT_EQ(slotOf("PRT_Result", "ACTION_SUCCESS"), "<none>");
}

TEST_F(SynchProcess, APartResultThereAlreadyKeepsItsOutcomeAndGetsTheIdentities) {
  existing();
  // The node already names its result, as if it had been handled earlier in the run. The outcome
  // "3" is none that this handler writes in these tests, so overwriting it would be noticed.
  updateNodes({{"RESULT", "PRT_Result"}});
  sysObj* res = nullptr;
  sys_objset_obj_create(tree_, "PRT_Result", &res);
  sys_obj_slot_set(res, "ACTION_SUCCESS", "3");
  integer mfail = -1;
  ASSERT_EQ(run(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(slotOf("PRT_Result", "ACTION_SUCCESS"), "3");
  EXPECT_EQ(slotOf("PRT_Result", "OBID"), part_);
}

TEST_F(SynchProcess, AnUnknownOsTypeLeavesTheLocationOutAndClearsTheRunFlag) {
  configure("VYDEXMAPHOST=ux");  // the exchange map on "ux", no server-side map
  putExchVar("g0Exmap", "/xmap");
  existing();
  updateNodes();
  // The session moves to the host "bare", whose OS type gives no location. The nodes are built
  // before that, so only the run itself sees the change.
  ASSERT_EQ(smSetSession(plttest::ownUser().c_str(), "bare", "local"), 0);
  integer mfail = -1;
  ASSERT_EQ(run(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  // The copy itself succeeded, so the process still answers "1". The cleared flag and the one line
  // in the statistics tell that the location is missing.
  EXPECT_EQ(slotOf("PRC_Result", "ACTION_SUCCESS"), "1");
  EXPECT_EQ(slotOf("PRC_Result", "EXTERNAL_LOCATION"), "<none>");
  EXPECT_EQ(updateOk_, 0);
  EXPECT_EQ(strings(stats_).size(), 1u);
}

// These tests call the copy alone, with source and target on the same host. The frame is optional:
// without one the copy is final, with one it can be taken back.
class ProcessCopy : public SynchTest {
 public:
  PLTstatus copy(const char* source, integer* mfail, x7::SaveFrame* frame = nullptr) {
    return x7CopyCatProcessFile("ux", nullptr, source, "ux", nullptr, "/vault/p.CATProcess", frame, mfail);
  }
};

TEST_F(ProcessCopy, TheTargetIsReplacedOrPlacedAndAFailedTransferKeepsIt) {
  const std::string src = exchangeFile("p.CATProcess", "new");
  // The third row matters most: the source is missing, and the former target must still hold
  // "old". The copy may therefore not remove the target before the transfer has succeeded.
  const struct {
    const char* name;
    const char* former;  // none: no target yet
    std::string source;
    integer mfail;
    const char* after;
  } cases[] = {
      {"missing target", nullptr, src, 0, "new"},
      {"existing target", "old", src, 0, "new"},
      {"failed transfer", "old", "/xmap/none", 1001, "old"},
  };
  for (const auto& c : cases) {
    // The vault is emptied for each row, so the count of one file at the end speaks for this row
    // alone.
    fs::remove_all(ux_ + "/vault");
    fs::create_directories(ux_ + "/vault");
    if (c.former) spit(ux_ + "/vault/p.CATProcess", c.former);
    integer mfail = -1;
    EXPECT_EQ(copy(c.source.c_str(), &mfail), 0) << c.name;
    EXPECT_EQ(mfail, c.mfail) << c.name;
    EXPECT_EQ(vaultFile("p.CATProcess"), c.after) << c.name;
    EXPECT_EQ(vaultFiles().size(), 1u) << c.name;  // nothing left beside it
  }
}

TEST_F(ProcessCopy, ADeniedTargetFailsWithNothingRemoved) {
  // Only root can act for another account, so the test is skipped for other users instead of
  // failing.
  if (!plttest::runsAsRoot()) GTEST_SKIP() << "needs root: the target is written for \"nobody\", another account";
  const std::string src = exchangeFile("p.CATProcess", "new");
  fs::create_directories(ux_ + "/vault/locked");
  spit(ux_ + "/vault/locked/p.CATProcess", "old");
  // With mode 0 "nobody" cannot enter the directory, while root still can. The refusal thus
  // depends on the copy really being done as the user given for the target.
  chmod((ux_ + "/vault/locked").c_str(), 0);
  plttest::openWayFor(dir_, ux_ + "/vault");  // "nobody" is refused at "locked" alone
  integer mfail = -1;
  EXPECT_EQ(x7CopyCatProcessFile("ux", nullptr, src.c_str(), "ux", "nobody", "/vault/locked/p.CATProcess", nullptr,
                                 &mfail),
            0);
  EXPECT_EQ(mfail, 1001);
  // The checks above are EXPECTs, so this line is reached even when they fail and the directory
  // does not stay locked.
  chmod((ux_ + "/vault/locked").c_str(), 0755);
  EXPECT_EQ(slurp(ux_ + "/vault/locked/p.CATProcess"), "old");
}

TEST_F(ProcessCopy, InAFrameTheFormerFileComesBackWhenTheFrameIsCleared) {
  const std::string src = exchangeFile("p.CATProcess", "new");
  spit(ux_ + "/vault/p.CATProcess", "old");
  inMessage([&] {
        x7::SaveFrame frame;
        integer mfail = -1;
        PLTstatus dstat = frame.begin("x0CatPrc", &mfail);
        // The frame is handed to the copy so that the former file is kept until the frame ends; a
        // copy without it would have nothing to bring back.
        if (dstat == 0) dstat = copy(src.c_str(), &mfail, &frame);
        EXPECT_EQ(mfail, 0);
        // The new content is in place while the frame is open, which shows that the later "old"
        // comes from clear() and not from a copy that never happened.
        EXPECT_EQ(vaultFile("p.CATProcess"), "new");
        frame.clear();
        return dstat;
      });
  EXPECT_EQ(vaultFile("p.CATProcess"), "old");
  // One file is left, so the frame also cleared away whatever it had kept the former content in.
  EXPECT_EQ(vaultFiles().size(), 1u);
}

TEST_F(ProcessCopy, TheLocationFollowsTheOsTypeOfTheHost) {
  ObjectPtr f = SaveTest::stored("x0CatPrc", "p.CATProcess");
  // The OS type decides the separator: "/xmap" is joined with a slash, "D:\x" with a backslash.
  // For "bare" no location is given, yet status and mfail are both 0, so a caller has to test the
  // location itself.
  const struct {
    const char* host;
    const char* map;
    const char* location;
  } cases[] = {{"ux", "/xmap", "/xmap/p.CATProcess"}, {"win", "D:\\x", "D:\\x\\p.CATProcess"}, {"bare", "/m", "<null>"}};
  for (const auto& c : cases) {
    putExchVar("g0Exmap", c.map);
    string location = nullptr;
    integer mfail = -1;
    ASSERT_EQ(x7GetProcessFileLocation(f, c.host, nullptr, &location, &mfail), 0) << c.host;
    EXPECT_EQ(mfail, 0) << c.host;
    EXPECT_EQ(taken(location), c.location) << c.host;
  }
}

}  // namespace
