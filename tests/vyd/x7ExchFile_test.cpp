// Exchange files: writer and reader round trips on a UNIX and a WINDOWS host, the reader's
// grammar with comments and stray lines, the transports with and without conversion,
// read and write failures (a failed write keeps the former file), and writing into the
// exchange map.
#include "exch_fixture.h"
#include "vyd/vydutil/x7Exmap.h"

namespace {

using namespace exchtest;

class ExchFile : public ExchTest {};

TEST_F(ExchFile, RoundTripsKeepNewlinesEmptyValuesAndListsOnBothHostKinds) {
  open();
  // The writer does not create directories, so they must exist beforehand. On the WINDOWS host the
  // drive letter is a directory below its root: E:\x is win_/E/x.
  fs::create_directories(ux_ + "/x");
  fs::create_directories(win_ + "/E/x");
  // Each entry is something a line format could lose: newlines, an empty value, braces in a list,
  // a # inside a value, trailing blanks and an object without slots.
  const Objects objs = {
      {"ROOT", {{"ACTION_SUCCESS", "1"}, {"STATS", "line one\nline two\n"}, {"EMPTY", ""}}},
      {"COMMAND", {{"LIST", "{a b} {} {c}"}, {"HASH", "not # a comment"}, {"TRAIL", "v  "}}},
      {"EMPTYOBJ", {}},
  };
  struct Case {
    const char* host;
    const char* path;
    std::string local;
    const char* eol;
  } cases[] = {{"ux", "/x/rfile.vyd", ux_ + "/x/rfile.vyd", "\n"},
               {"win", "E:\\x\\rfile.vyd", win_ + "/E/x/rfile.vyd", "\r\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    sysObjSet* set = objset(objs);
    integer mfail = -1;
    ASSERT_EQ(x7WriteObjMgrToFile(c.host, nullptr, c.path, set, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    // The writer leaves the set with its caller, who removes it.
    sys_objset_rm(&set);
    const std::string raw = slurp(c.local);
    // A newline in a value is written as @EOL@, which keeps a slot on one line; only the line's
    // own end follows the host.
    EXPECT_NE(raw.find(std::string("{STATS} line one@EOL@line two@EOL@") + c.eol), std::string::npos) << raw;
    // An object without slots still gets its @ line and the closing blank line, or it would be
    // missing when read back.
    EXPECT_NE(raw.find(std::string("@EMPTYOBJ") + c.eol + c.eol), std::string::npos) << raw;
    // A carriage return may occur in the file only if the host ends its lines with one.
    EXPECT_EQ(std::string(c.eol) == "\n", raw.find('\r') == std::string::npos);

    sysObjSet* back = nullptr;
    ASSERT_EQ(x7ReadFileToObjMgr(c.host, nullptr, c.path, &back, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(objects(back), objs);
    sys_objset_rm(&back);
  }
  EXPECT_TRUE(shownTexts().empty());
}

TEST_F(ExchFile, TheReaderSkipsWhatIsNoSlotAndMergesRepeatedObjects) {
  open();
  // A slot needs its brace in the first column, a closing brace and a name that is not empty;
  // other lines are passed over without failing the file. Blanks between the brace and the value
  // go, those at the end stay, and a carriage return before the newline is cut, so {X} gives 1. A
  // lone @ closes the current object, which leaves {AFTERLONE} without a home.
  spit(ux_ + "/in.vyd",
       "{BEFORE} no object yet\n"
       "@ROOT\n"
       "{A}   leading blanks go\n"
       "{B} trailing blanks stay  \n"
       "{C}\n"
       "{D} \n"
       "{E}abc\n"
       "{} empty name\n"
       " {F} blank before the brace\n"
       "no brace at all\n"
       "{G no closing brace\n"
       "  # a comment\n"
       "   \n"
       "\r\n"
       "{A} repeated slot wins\n"
       "{H} two@EOL@lines\n"
       "@\n"
       "{AFTERLONE} ignored\n"
       "@COMMAND\n"
       "{X} 1\r\n"
       "@ROOT\n"
       "{I} merged\n");
  sysObjSet* set = nullptr;
  integer mfail = -1;
  ASSERT_EQ(x7ReadFileToObjMgr("ux", nullptr, "/in.vyd", &set, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  // A second @ROOT goes on filling the first one, so {I} joins the earlier slots. Within an object
  // the last value of a slot wins: {A} keeps the repeated one.
  const Objects want = {
      {"ROOT",
       {{"A", "repeated slot wins"},
        {"B", "trailing blanks stay  "},
        {"C", ""},
        {"D", ""},
        {"E", "abc"},
        {"H", "two\nlines"},
        {"I", "merged"}}},
      {"COMMAND", {{"X", "1"}}},
  };
  EXPECT_EQ(objects(set), want);
  sys_objset_rm(&set);

  // An empty file is a valid one: the caller gets a manager without objects, not a null pointer.
  spit(ux_ + "/empty.vyd", "");
  ASSERT_EQ(x7ReadFileToObjMgr("ux", nullptr, "/empty.vyd", &set, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_NE(set, nullptr);
  EXPECT_TRUE(objects(set).empty());
  sys_objset_rm(&set);
}

TEST_F(ExchFile, LongLinesAreCutAndAnAbsentManagerWritesNoLines) {
  open();
  // Longer than a line may be. What comes back is 65534 characters less the 7 of the slot's name,
  // braces and blank, that is 65527 of the 70000.
  const std::string longValue(70000, 'v');
  sysObjSet* set = objset({{"ROOT", {{"LONG", longValue}}}});
  integer mfail = -1;
  ASSERT_EQ(x7WriteObjMgrToFile("ux", nullptr, "/long.vyd", set, &mfail), 0);
  sys_objset_rm(&set);
  sysObjSet* back = nullptr;
  ASSERT_EQ(x7ReadFileToObjMgr("ux", nullptr, "/long.vyd", &back, &mfail), 0);
  EXPECT_EQ(objects(back)["ROOT"]["LONG"], std::string(65534 - 7, 'v'));  // "{LONG} " and the cut
  sys_objset_rm(&back);

  // A null manager is no error: the file is created with no bytes in it.
  ASSERT_EQ(x7WriteObjMgrToFile("ux", nullptr, "/none.vyd", nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(slurp(ux_ + "/none.vyd"), "");
}

TEST_F(ExchFile, WithoutConversionLinesAreWrittenAsBytesWithNewlines) {
  // With this setting the WINDOWS host gets plain newlines, where it would otherwise get CR LF.
  open("VYD_FT_NOCONVERT=ON");
  fs::create_directories(win_ + "/D");
  SetOfStrings lines = low_set_create_str(2);
  low_set_add_str(lines, "a");
  low_set_add_str(lines, "b");
  // Both states start at -1, so the zeros below must have been written by the call.
  ftStatus_t ftstat = -1;
  integer mfail = -1;
  ASSERT_EQ(x7ftWriteStringSet("win", nullptr, "D:\\two.txt", lines, &ftstat, &mfail), 0);
  EXPECT_EQ(ftstat, 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(slurp(win_ + "/D/two.txt"), "a\nb\n");
  low_set_destroy(&lines);

  // Reading does not convert either: the file is split at the newline alone and the carriage
  // return stays as the last character of the string.
  spit(win_ + "/D/crlf.txt", "x\r\ny\r\n");
  ASSERT_EQ(x7ftReadStringSet("win", nullptr, "D:\\crlf.txt", &lines, &ftstat, &mfail), 0);
  ASSERT_EQ(low_set_size(lines), 2);
  EXPECT_STREQ(low_set_get_str(lines, 0), "x\r");
  low_set_destroy(&lines);
}

TEST_F(ExchFile, ConversionIsTheRuleForEveryOtherValue) {
  // The value is compared exactly: the lower case on does not switch conversion off, so the same
  // host gets CR LF again.
  open("VYD_FT_NOCONVERT=on");
  fs::create_directories(win_ + "/D");
  SetOfStrings lines = low_set_create_str(1);
  low_set_add_str(lines, "a");
  ftStatus_t ftstat = -1;
  integer mfail = -1;
  ASSERT_EQ(x7ftWriteStringSet("win", nullptr, "D:\\one.txt", lines, &ftstat, &mfail), 0);
  EXPECT_EQ(slurp(win_ + "/D/one.txt"), "a\r\n");
  low_set_destroy(&lines);
}

TEST_F(ExchFile, AFileThatCannotBeReadShowsTheMessageOfItsAccessCode) {
  open();
  // Mode 0000 stops only an ordinary user. Run as root, the file would be readable and this row
  // would fail.
  spit(ux_ + "/locked.vyd", "@ROOT\n", fs::perms(0000));
  // A missing file, one that denies access and an unknown host each have their own message, while
  // mfail is 1001 for all three.
  struct Case {
    const char* host;
    const char* path;
    const char* id;
  } cases[] = {
      {"ux", "/missing.vyd", "23x0WkBnch028"},
      {"ux", "/locked.vyd", "23x0WkBnch029"},
      {"nowhere", "/x.vyd", "23x0WkBnch027"},
  };
  for (const Case& c : cases) {
    // A marker that is never dereferenced. Starting from null could not tell an untouched pointer
    // from one that was reset.
    sysObjSet* set = reinterpret_cast<sysObjSet*>(1);
    integer mfail = -1;
    ASSERT_EQ(x7ReadFileToObjMgr(c.host, nullptr, c.path, &set, &mfail), 0) << c.path;
    EXPECT_EQ(mfail, 1001) << c.path;
    EXPECT_EQ(set, reinterpret_cast<sysObjSet*>(1)) << "no manager handed out";
    auto shown = shownTexts();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().id, c.id) << c.path;
    EXPECT_EQ(shown.back().inserts, std::string("FILE=") + c.path);
  }
}

TEST_F(ExchFile, AFailedWriteIsReportedAndLeavesTheFormerFileWhole) {
  open();
  spit(ux_ + "/ro/answer.vyd", "@ROOT\n{OLD} 1\n\n");
  // The file is put there first, since the directory then takes no new entries. Replacing a file
  // needs write permission on its directory, not on the file, so even a writable answer.vyd cannot
  // be replaced here. Root would not be held back by these modes.
  fs::permissions(ux_ + "/ro", fs::perms(0555));
  fs::create_directories(ux_ + "/ro2");
  fs::permissions(ux_ + "/ro2", fs::perms(0555));
  struct Case {
    const char* path;
    const char* id;
  } cases[] = {
      {"/ro/answer.vyd", "23x0WkBnch029"},  // exists, but nothing can be written beside it
      {"/ro2/new.vyd", "23x0WkBnch029"},    // cannot be created
      {"/gone/new.vyd", "23x0WkBnch028"},   // no such directory
  };
  for (const Case& c : cases) {
    sysObjSet* set = objset({{"ROOT", {{"NEW", "1"}}}});
    integer mfail = -1;
    // The return value is 0 even when the write fails; the caller has to look at mfail.
    EXPECT_EQ(x7WriteObjMgrToFile("ux", nullptr, c.path, set, &mfail), 0) << c.path;
    EXPECT_EQ(mfail, 1001) << c.path;
    sys_objset_rm(&set);
    auto shown = shownTexts();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().id, c.id) << c.path;
    EXPECT_EQ(shown.back().inserts, std::string("FILE=") + c.path);
  }
  EXPECT_EQ(slurp(ux_ + "/ro/answer.vyd"), "@ROOT\n{OLD} 1\n\n");
  // The one entry is answer.vyd itself, so no partly written file has stayed beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(ux_ + "/ro"), fs::directory_iterator()), 1);
  EXPECT_FALSE(fs::exists(ux_ + "/ro2/new.vyd"));
}

// A target that is a directory with files in it can be written beside but not replaced:
// the failed rename is reported as a denied file, and the file written beside goes again.
TEST_F(ExchFile, AReplacementThatFailsIsReportedAndLeavesNothingBeside) {
  open();
  // This makes answer.vyd a directory, and a rename cannot put a plain file over one. Its content
  // shows afterwards that the directory was not cleared to make room.
  spit(ux_ + "/x/answer.vyd/kept", "kept");
  sysObjSet* set = objset({{"ROOT", {{"NEW", "1"}}}});
  integer mfail = -1;
  EXPECT_EQ(x7WriteObjMgrToFile("ux", nullptr, "/x/answer.vyd", set, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  sys_objset_rm(&set);
  auto shown = shownTexts();
  // Exactly one message: the failed rename is not reported a second time while cleaning up.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].id, "23x0WkBnch029");
  EXPECT_EQ(shown[0].inserts, "FILE=/x/answer.vyd");
  EXPECT_EQ(slurp(ux_ + "/x/answer.vyd/kept"), "kept");
  EXPECT_EQ(std::distance(fs::directory_iterator(ux_ + "/x"), fs::directory_iterator()), 1) << "nothing beside";
}

TEST_F(ExchFile, AGoodWriteReplacesTheFileAndLeavesNothingBeside) {
  open();
  // The former content names another object, so the comparison below would show any merging or
  // appending.
  spit(ux_ + "/x/answer.vyd", "@OLD\n\n");
  sysObjSet* set = objset({{"ROOT", {{"NEW", "1"}}}});
  integer mfail = -1;
  ASSERT_EQ(x7WriteObjMgrToFile("ux", nullptr, "/x/answer.vyd", set, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  sys_objset_rm(&set);
  EXPECT_EQ(slurp(ux_ + "/x/answer.vyd"), "@ROOT\n{NEW} 1\n\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(ux_ + "/x"), fs::directory_iterator()), 1);
}

// A link under the target's name, wherever it leads (out of the host's root, to itself),
// is replaced as a file there is: written beside and renamed over it, nothing written
// through it.
TEST_F(ExchFile, ALinkUnderTheNameIsReplacedNeverFollowed) {
  open();
  spit(dir_ + "/outside", "not the host's\n");
  fs::create_directories(ux_ + "/x");
  // The first link leads to the file outside the host's root; the second names itself, so opening
  // it through the link could only fail.
  for (const char* link : {"../../../outside", "answer.vyd"}) {
    SCOPED_TRACE(link);
    fs::create_symlink(link, ux_ + "/x/answer.vyd");
    sysObjSet* set = objset({{"ROOT", {{"NEW", "1"}}}});
    integer mfail = -1;
    ASSERT_EQ(x7WriteObjMgrToFile("ux", nullptr, "/x/answer.vyd", set, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    sys_objset_rm(&set);
    // Looks at the name itself without following it. Reading the content alone would not do, as
    // that would also match after a write through the first link.
    EXPECT_FALSE(fs::is_symlink(ux_ + "/x/answer.vyd"));
    EXPECT_EQ(slurp(ux_ + "/x/answer.vyd"), "@ROOT\n{NEW} 1\n\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(ux_ + "/x"), fs::directory_iterator()), 1) << "nothing beside";
    // The name has to be free again, because create_symlink throws when it already exists.
    fs::remove(ux_ + "/x/answer.vyd");
  }
  EXPECT_EQ(slurp(dir_ + "/outside"), "not the host's\n");
}

TEST_F(ExchFile, OnAUnixHostABackslashBelongsToTheFileName) {
  open();
  // If the backslash were taken for a separator, the last part of the name would be b.vyd; this
  // neighbour shows whether the write went there.
  spit(ux_ + "/x/b.vyd", "@OTHER\n\n");
  sysObjSet* set = objset({{"ROOT", {{"NEW", "1"}}}});
  integer mfail = -1;
  ASSERT_EQ(x7WriteObjMgrToFile("ux", nullptr, "/x/a\\b.vyd", set, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  sys_objset_rm(&set);
  EXPECT_EQ(slurp(ux_ + "/x/a\\b.vyd"), "@ROOT\n{NEW} 1\n\n");
  EXPECT_EQ(slurp(ux_ + "/x/b.vyd"), "@OTHER\n\n") << "another file of the map is left alone";
  // Two entries: the neighbour and the file whose name contains the backslash.
  EXPECT_EQ(std::distance(fs::directory_iterator(ux_ + "/x"), fs::directory_iterator()), 2);
}

TEST_F(ExchFile, WritingIntoTheExchangeMapHandsOutTheFullPath) {
  open();
  fs::create_directories(ux_ + "/maps/s1");
  sysObjSet* set = objset({{"ROOT", {{"MODEL", "m"}}}});
  string path = nullptr;
  integer mfail = -1;
  // The map's path comes from the variable g0Exmap. Absent and empty are two different failures
  // with their own messages, and in neither is a path handed out.
  ASSERT_EQ(x7WriteExchangeFile(set, "SetWorkplane.vyd", &path, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(path, nullptr);
  EXPECT_EQ(shownIds(), std::vector<std::string>{"23x0WkBnch019"});

  putExchVar("g0Exmap", "");
  ASSERT_EQ(x7WriteExchangeFile(set, "SetWorkplane.vyd", &path, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(shownIds().back(), "87x0WkBnch500");

  putExchVar("g0Exmap", "/maps/s1");
  ASSERT_EQ(x7WriteExchangeFile(set, "SetWorkplane.vyd", &path, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_NE(path, nullptr);
  // The path is the one the host knows, not the local one below ux_, and the caller frees it.
  EXPECT_STREQ(path, "/maps/s1/SetWorkplane.vyd");
  EXPECT_EQ(slurp(ux_ + "/maps/s1/SetWorkplane.vyd"), "@ROOT\n{MODEL} m\n\n");
  nlsStrFree(path);
  path = nullptr;
  sys_objset_rm(&set);
}

TEST_F(ExchFile, AnExchangeHostWithoutPathFormatCannotTakeAnExchangeFile) {
  open("", "VYD_EXCHG_HOST=bare\n");
  putExchVar("g0Exmap", "/maps");
  // The null manager is not what fails here, since the writer takes one as an empty file; the
  // message is about the exchange host.
  string path = nullptr;
  integer mfail = -1;
  ASSERT_EQ(x7WriteExchangeFile(nullptr, "HighlightModel.vyd", &path, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(path, nullptr);
  EXPECT_EQ(shownIds(), std::vector<std::string>{"87x0WkBnch510"});
}

}  // namespace
