// Hosts, accounts, file services, file transfer and program starts of the platform: the
// path mapping of "UNIX" and "WINDOWS" hosts, access answered from mode bits for the named
// account (denials show although the tests run as root), and the record of every start.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/ownuser.h"
#include "support/plthome.h"
#include "support/testfiles.h"

namespace fs = std::filesystem;

namespace {

using plttest::slurp;
using plttest::spit;

// Copies every entry into a std::string in set order, so the result can be compared with == and
// printed by gtest, and stays valid after the set is destroyed.
std::vector<std::string> strings(SetOfStrings set) {
  std::vector<std::string> out;
  for (int i = 0; i < low_set_size(set); ++i) out.emplace_back(low_set_get_str(set, i));
  return out;
}

// Fixture of the host tests. Each test gets a new pair of host roots below dir_, so files spat
// there directly with std::filesystem are the same ones the platform calls reach through the host
// names "ux" and "win".
class OsTest : public plttest::PltHomeTest {
 protected:
  // The home is opened by SetUp below and not by the base class, because the hosts have to stand
  // in the configuration before openHome.
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    unix_ = dir_ + "/hosts/ux";
    win_ = dir_ + "/hosts/win";
    fs::create_directories(unix_);
    fs::create_directories(win_);
    plttest::openWayFor(dir_, unix_);  // "nobody" reaches ux's root, as at a site
    // Four hosts with one difference each: "ux" and "win" differ in type, "bare" has a root but no
    // type, and "whole" is rooted at the machine's own "/", so its paths are the machine's paths.
    addConfig("[host ux]\nPLT_HOST_ROOT=" + unix_ + "\nPLT_HOST_OSTYPE=UNIX\n[host win]\nPLT_HOST_ROOT=" + win_ +
              "\nPLT_HOST_OSTYPE=WINDOWS\n[host bare]\nPLT_HOST_ROOT=" + dir_ +
              "/hosts/bare\n[host whole]\nPLT_HOST_ROOT=/\nPLT_HOST_OSTYPE=UNIX\n");
    openHome();
  }
  // Gives back the code alone and drops the status. The code starts at 99, a value no test
  // expects, so a call that leaves it unwritten fails the comparison instead of passing by chance.
  int access(const char* host, const char* account, const char* path, int mode) {
    integer code = 99;
    osAccess(host, account, path, mode, &code);
    return code;
  }
  // The local directories that serve as the roots of "ux" and "win": "/x/in.txt" on ux is unix_ +
  // "/x/in.txt", and "D:\maps" on win is win_ + "/D/maps".
  std::string unix_, win_;
};

TEST_F(OsTest, HostsAnswerTheirTypeAndFormatAndUndeclaredHostsAreRefused) {
  struct Case {
    const char* host;
    PLTstatus status;
    const char* type;  // null: none
    // A value of -1 means that no format is known. "bare" gets it together with status 0, so a
    // caller cannot tell a missing type from the status alone.
    int format;
  } cases[] = {
      {nullptr, 0, "UNIX", PLT_PATH_UNIX},  // the server's own host as pltHomeCreate declared it
      {"ux", 0, "UNIX", PLT_PATH_UNIX},
      {"win", 0, "WINDOWS", PLT_PATH_WINDOWS},
      {"bare", 0, nullptr, -1},
      {"nowhere", PLT_ERR_NOTFOUND, nullptr, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host ? c.host : "no host");
    // The pointer starts as a non-null value that points at nothing. The call must overwrite it
    // even when it has no type to give: were it left alone, the next comparison would read from
    // address 1.
    string type = reinterpret_cast<string>(1);
    EXPECT_EQ(osGetOsType2(c.host, nullptr, &type), c.status);
    EXPECT_EQ(type ? std::string(type) : "none", c.type ? c.type : "none");
    string expanded = nullptr;
    integer format = 0;
    EXPECT_EQ(osExpandPath(c.host, nullptr, "D:\\x", &expanded, &format), c.status);
    EXPECT_EQ(format, c.format);
    // A path is handed out exactly when there is a format to write it in, so "bare" answers status
    // 0 and still leaves expanded null.
    EXPECT_EQ(expanded != nullptr, c.format != -1);
    nlsStrFree(expanded);
  }
  // The other services refuse an undeclared host too, each in its own way: access with code -1,
  // the reader with a status and no set, the program start with result -1.
  EXPECT_EQ(access("nowhere", nullptr, "/x", 0), -1);
  integer ftstat = 0;
  SetOfStrings lines = nullptr;
  EXPECT_EQ(ftReadStringSet("nowhere", nullptr, "/x", &lines, &ftstat), PLT_ERR_NOTFOUND);
  EXPECT_EQ(lines, nullptr);
  char* argv[] = {const_cast<char*>("true"), nullptr};
  EXPECT_EQ(osExecuteSync("nowhere", nullptr, "true", argv), -1);
}

// Follows one file through write, both ways of reading, directory listing and access check. The
// local file is compared byte by byte in between, so an error made alike in writing and reading
// cannot cancel out.
TEST_F(OsTest, WindowsPathsMapBelowTheRootAndTextGetsCrLf) {
  SetOfStrings lines = low_set_create_str(3);
  low_set_add_str(lines, "first");
  low_set_add_str(lines, "");
  low_set_add_str(lines, "third");
  fs::create_directories(win_ + "/D/maps");
  integer ftstat = 9;
  ASSERT_EQ(ftWriteStringSet("win", nullptr, "D:\\maps\\f.vyd", lines, &ftstat), 0);
  EXPECT_EQ(ftstat, 0);
  // Every line gets its CR LF, the empty one and the last one included: three lines give three
  // line ends.
  EXPECT_EQ(slurp(win_ + "/D/maps/f.vyd"), "first\r\n\r\nthird\r\n");
  low_set_destroy(&lines);

  ASSERT_EQ(ftReadStringSet("win", nullptr, "D:\\maps\\f.vyd", &lines, &ftstat), 0);
  EXPECT_EQ(strings(lines), (std::vector<std::string>{"first", "", "third"}));
  low_set_destroy(&lines);
  // Forward slashes name the same file as backslashes. Without conversion the text is cut at LF
  // only, so each CR stays as the last character of its line.
  ASSERT_EQ(ftReadStringSetNoConvert("win", nullptr, "D:/maps/f.vyd", &lines, &ftstat), 0);
  EXPECT_EQ(strings(lines), (std::vector<std::string>{"first\r", "\r", "third\r"}));
  low_set_destroy(&lines);

  SetOfStrings entries = nullptr;
  ASSERT_EQ(osGetDirContents("win", nullptr, "D:\\maps", &entries), 0);
  // An entry comes back as a full path in the host's own notation, ready to be passed to the next
  // call, and not as a bare file name or a local path.
  EXPECT_EQ(strings(entries), std::vector<std::string>{"D:\\maps\\f.vyd"});
  low_set_destroy(&entries);
  EXPECT_EQ(access("win", nullptr, "D:\\maps\\f.vyd", PLT_OS_READ | PLT_OS_WRITE), 0);
}

TEST_F(OsTest, UnixTextKeepsLfAndALastLineWithoutLineEndIsALine) {
  // The CR LF of the first line is taken off on a UNIX host as well, so the conversion in reading
  // does not depend on the host's type; the type decides what is written.
  spit(unix_ + "/x/in.txt", "a\r\nb\n\nlast");
  SetOfStrings lines = nullptr;
  integer ftstat = 9;
  ASSERT_EQ(ftReadStringSet("ux", nullptr, "/x/in.txt", &lines, &ftstat), 0);
  EXPECT_EQ(ftstat, 0);
  EXPECT_EQ(strings(lines), (std::vector<std::string>{"a", "b", "", "last"}));
  ASSERT_EQ(ftWriteStringSet("ux", nullptr, "/x/out.txt", lines, &ftstat), 0);
  // The last line had no line end when it was read and gets one when written, so reading and
  // writing back may change a file's bytes though its lines stay the same.
  EXPECT_EQ(slurp(unix_ + "/x/out.txt"), "a\nb\n\nlast\n");
  low_set_destroy(&lines);
  spit(unix_ + "/x/empty.txt", "");
  ASSERT_EQ(ftReadStringSet("ux", nullptr, "/x/empty.txt", &lines, &ftstat), 0);
  // An empty file gives a set with no entries. A null set is what a refused read leaves, and
  // callers can tell the two apart by it.
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(low_set_size(lines), 0);
  low_set_destroy(&lines);
}

TEST_F(OsTest, LinesAreWholeWhereverTheReadsOfALargeFileCutThem) {
  // Lines end just before, at and after the reads' 64 KiB boundaries, one of them runs over
  // several reads, and one CRLF stands across a boundary.
  const std::string across(65535, 'c');  // its "\r" is the last byte of the first read
  const std::string longer(200000, 'l');
  // The offsets matter here. The first CR is byte 65535 and its LF byte 65536; the long line fills
  // 65537 to 265536 and so crosses the boundaries at 131072, 196608 and 262144. The text ends in a
  // CR with no LF after it, at byte 331079. Changing a length moves the later lines off these
  // places.
  const std::string text = across + "\r\n" + longer + "\nend\r\n" + std::string(65536, 'e') + "\r";
  spit(unix_ + "/x/large.txt", text);
  struct Case {
    bool convert;
    std::vector<std::string> lines;
  } cases[] = {
      {true, {across, longer, "end", std::string(65536, 'e')}},
      {false, {across + "\r", longer, "end\r", std::string(65536, 'e') + "\r"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.convert ? "converting" : "as they stand");
    SetOfStrings lines = nullptr;
    integer ftstat = 9;
    ASSERT_EQ((c.convert ? ftReadStringSet : ftReadStringSetNoConvert)("ux", nullptr, "/x/large.txt", &lines, &ftstat), 0);
    EXPECT_EQ(ftstat, 0);
    // Compared inside EXPECT_TRUE so that a failure prints the number of lines instead of several
    // hundred thousand characters.
    EXPECT_TRUE(strings(lines) == c.lines) << low_set_size(lines) << " lines";
    low_set_destroy(&lines);
    // The same lines handed over one at a time.
    std::vector<std::string> each;
    // The lambda captures nothing, which lets it convert to a plain function pointer; the vector
    // it fills travels through the data argument. Each line is copied within the call, so nothing
    // depends on how long the text passed in lives.
    auto keep = [](PLTconstString line, void* data) { static_cast<std::vector<std::string>*>(data)->push_back(line); };
    ASSERT_EQ(ftReadLinesEach("ux", nullptr, "/x/large.txt", c.convert, keep, &each, &ftstat), 0);
    EXPECT_EQ(ftstat, 0);
    EXPECT_TRUE(each == c.lines) << each.size() << " lines";
  }
}

TEST_F(OsTest, PathsThatLeaveTheRootAreRefused) {
  // This file really exists beside the two roots, where the paths below would lead. A code of -1
  // therefore shows a refusal and not a file that was not found, which would be 2.
  spit(dir_ + "/hosts/secret", "s");
  for (const char* p : {"/../secret", "/a/../../secret", "../secret"}) {
    EXPECT_EQ(access("ux", nullptr, p, 0), -1) << p;
    integer ftstat = 0;
    SetOfStrings lines = nullptr;
    EXPECT_NE(ftReadStringSet("ux", nullptr, p, &lines, &ftstat), 0) << p;
    EXPECT_EQ(lines, nullptr);
  }
  // The drive is itself a directory below the root, so the first ".." goes from win/D to win and
  // the second one leaves it.
  EXPECT_EQ(access("win", nullptr, "D:\\..\\..\\secret", 0), -1);
  // No directory "a" is there: the ".." is worked out on the names, and the result, the root
  // itself, is still inside.
  EXPECT_EQ(access("ux", nullptr, "/a/../", 0), 0);  // the root itself
}

// None of the files named here is made. The mapping works on the text of the path, and a caller
// may ask for the place of a file before it exists. A refused path leaves local null, shown as ""
// in the table.
TEST_F(OsTest, AProgramGetsTheHostsPathsBelowItsRoot) {
  struct Case {
    const char* host;
    const char* path;
    PLTstatus status;
    std::string local;
  } cases[] = {
      {"ux", "/a/b c", 0, unix_ + "/a/b c"},
      {"ux", "/a/./x/../b", 0, unix_ + "/a/b"},
      {"win", "d:\\a\\b", 0, win_ + "/D/a/b"},
      {"ux", "/../secret", PLT_ERR_ARG, ""},
      {"nohost", "/a", PLT_ERR_ARG, ""},
      {"ux", nullptr, PLT_ERR_ARG, ""},
  };
  for (const Case& c : cases) {
    string local = nullptr;
    EXPECT_EQ(osLocalPath(c.host, nullptr, c.path, &local), c.status) << c.host << " " << (c.path ? c.path : "-");
    EXPECT_EQ(local ? std::string(local) : "", c.local);
    nlsStrFree(local);
  }
}

// The code is the system's error number: 0 for granted, 2 for a missing name, 13 for a lacking
// right. A value of -1 means that the question itself was refused, as for an unknown account. Mode
// 0 asks only whether the file can be reached.
TEST_F(OsTest, AccessIsAnsweredFromTheModeBitsOfTheNamedAccount) {
  spit(unix_ + "/f/rw", "x", fs::perms(0640));
  spit(unix_ + "/f/none", "x", fs::perms(0000));
  spit(unix_ + "/f/otherread", "x", fs::perms(0604));
  plttest::openWayFor(unix_, unix_ + "/f");  // the files' modes answer, whatever the umask
  spit(unix_ + "/closed/inside", "x", fs::perms(0644));
  // The file inside is readable by everyone, so the refusal of "nobody" can come from the
  // directory alone. It is closed after the file is written.
  fs::permissions(unix_ + "/closed", fs::perms(0700));
  struct Case {
    const char* account;
    const char* path;
    int mode;
    int code;
  } cases[] = {
      {nullptr, "/f/rw", 0, 0},
      {nullptr, "/f/rw", PLT_OS_READ | PLT_OS_WRITE, 0},
      {nullptr, "/f/rw", PLT_OS_EXEC, 13},
      {"root", "/f/none", 0, 0},
      {"root", "/f/none", PLT_OS_READ, 13},  // root gets no bypass
      {nullptr, "/f/missing", 0, 2},
      {nullptr, "/nodir/missing", PLT_OS_READ, 2},
      {"nobody", "/f/rw", PLT_OS_READ, 13},
      {"nobody", "/f/otherread", PLT_OS_READ, 0},
      {"nobody", "/f/otherread", PLT_OS_WRITE, 13},
      {"nobody", "/closed/inside", 0, 13},  // no search right on the way
      {"root", "/closed/inside", PLT_OS_READ, 0},
      {"no-such-account-here", "/f/rw", 0, -1},
  };
  bool leftToRoot = false;
  for (const Case& c : cases) {
    // Rows for another account need root and are passed over, not failed. The skip is raised after
    // the loop, so the rows of the own account have been checked by then; raised here it would end
    // the test early.
    if (plttest::needsRootFor(c.account)) {
      leftToRoot = true;
      continue;
    }
    integer code = 99;
    PLTstatus st = osAccess("ux", c.account, c.path, c.mode, &code);
    EXPECT_EQ(code, c.code) << (c.account ? c.account : "own") << " " << c.path << " " << c.mode;
    // Status and code must agree: the status is 0 exactly when access is granted.
    EXPECT_EQ(st == 0, c.code == 0);
  }
  if (leftToRoot) GTEST_SKIP() << "needs root: the rows of \"root\" and \"nobody\" act for other accounts";
}

// Works on one directory, /d, from step to step, so the order counts: /d/old must still be there
// for the check that answers 17, is then renamed onto /d/other, and that file is the one removed
// at the end.
TEST_F(OsTest, CreateCheckRemoveRenameAndTemporaryNames) {
  spit(unix_ + "/d/old", "old");
  fs::create_directories(unix_ + "/ro");
  fs::permissions(unix_ + "/ro", fs::perms(0555));
  struct Case {
    const char* path;
    int code;
  } cases[] = {{"/d/new", 0}, {"/d/old", 17}, {"/gone/new", 2}, {"/ro/new", 13}};
  for (const Case& c : cases) {
    integer code = 99;
    osCheckCreate("ux", nullptr, c.path, &code);
    EXPECT_EQ(code, c.code) << c.path;
  }
  string temp = nullptr;
  ASSERT_EQ(osGetTempName("ux", nullptr, "/d", &temp), 0);
  ASSERT_NE(temp, nullptr);
  // Searching backwards from position 0 can match at the start alone, so this asks whether the
  // name begins with "/d/plt". The check after it shows that a name is handed out and no file is
  // made.
  EXPECT_EQ(std::string(temp).rfind("/d/plt", 0), 0u) << temp;
  EXPECT_FALSE(fs::exists(unix_ + temp));
  nlsStrFree(temp);

  // The new name is a plain entry name in the same directory. A separator or ".." would move the
  // file elsewhere and is an argument error, and which characters separate depends on the host's
  // type.
  EXPECT_EQ(osRename("ux", nullptr, "/d/old", "sub/x"), PLT_ERR_ARG);
  EXPECT_EQ(osRename("ux", nullptr, "/d/old", ".."), PLT_ERR_ARG);
  spit(win_ + "/D/w", "w");
  EXPECT_EQ(osRename("win", nullptr, "D:\\w", "sub\\x"), PLT_ERR_ARG) << "a separator on a WINDOWS host";
  EXPECT_EQ(osRename("ux", nullptr, "/d/missing", "x"), PLT_ERR_NOTFOUND);
  spit(unix_ + "/d/other", "other");
  ASSERT_EQ(osRename("ux", nullptr, "/d/old", "other"), 0);
  // A rename onto an existing name replaces that file without asking; a caller who must not lose
  // it has to check first.
  EXPECT_EQ(slurp(unix_ + "/d/other"), "old");
  EXPECT_FALSE(fs::exists(unix_ + "/d/old"));

  spit(unix_ + "/ro2/f", "f");
  fs::permissions(unix_ + "/ro2", fs::perms(0555));
  // Removing needs the write right on the directory, whatever the file's own mode is. The refusal
  // holds for root too, since the mode bits are asked before the system is.
  EXPECT_EQ(osRemove("ux", nullptr, "/ro2/f"), PLT_ERR_IO);
  EXPECT_TRUE(fs::exists(unix_ + "/ro2/f"));
  EXPECT_EQ(osRemove("ux", nullptr, "/d"), PLT_ERR_IO);
  EXPECT_EQ(osRemove("ux", nullptr, "/d/missing"), PLT_ERR_NOTFOUND);
  EXPECT_EQ(osRemove("ux", nullptr, "/d/other"), 0);
  EXPECT_FALSE(fs::exists(unix_ + "/d/other"));
}

TEST_F(OsTest, BinaryTransferCopiesBetweenHostsAndChecksBothAccounts) {
  // The length is given because the second byte is a zero, at which a plain C string would end.
  // The bytes also hold a CR LF and one above 127, so a text conversion on the way to the WINDOWS
  // host would show.
  const std::string bytes("a\0b\r\n\xff", 6);
  spit(unix_ + "/src/model.CATPart", bytes);
  fs::create_directories(win_ + "/E/x");
  integer ftstat = 9;
  ASSERT_EQ(ftTransferAsBinary("ux", nullptr, "/src/model.CATPart", "win", nullptr, "E:\\x\\m.CATPart", &ftstat), 0);
  EXPECT_EQ(ftstat, 0);
  EXPECT_EQ(slurp(win_ + "/E/x/m.CATPart"), bytes);

  spit(unix_ + "/src/private", "p", fs::perms(0600));
  fs::create_directories(unix_ + "/ro");
  fs::permissions(unix_ + "/ro", fs::perms(0555));
  // The calls return 0 in all of these rows although most copies fail: the failure is reported in
  // ftstat. A caller who looks at the status alone would take a missing source for a finished
  // copy.
  struct Case {
    const char* sourceAccount;
    const char* source;
    const char* target;
    int ftstat;
  } cases[] = {
      {nullptr, "/src/missing", "/dst/a", 2},
      {"nobody", "/src/private", "/dst/a", 13},
      {nullptr, "/src/private", "/ro/a", 13},
      {nullptr, "/src/private", "/nodir/a", 2},
      {nullptr, "/src/model.CATPart", "/src/model.CATPart", 0},  // onto itself: untouched
  };
  // Made before the loop so that the rows aimed at /dst/a fail because of their source and not
  // because of a missing target directory.
  fs::create_directories(unix_ + "/dst");
  bool leftToRoot = false;
  for (const Case& c : cases) {
    if (plttest::needsRootFor(c.sourceAccount)) {
      leftToRoot = true;
      continue;
    }
    ftstat = 99;
    EXPECT_EQ(ftTransferAsBinary("ux", c.sourceAccount, c.source, "ux", nullptr, c.target, &ftstat), 0);
    EXPECT_EQ(ftstat, c.ftstat) << c.source << " -> " << c.target;
  }
  EXPECT_FALSE(fs::exists(unix_ + "/dst/a"));
  // Opening the target for writing would have emptied the source in the last row. Its bytes must
  // be unchanged.
  EXPECT_EQ(slurp(unix_ + "/src/model.CATPart"), bytes);

  ASSERT_EQ(ftWriteDataAsBinary("ux", nullptr, "/dst/b", 6, bytes.data(), &ftstat), 0);
  EXPECT_EQ(ftstat, 0);
  EXPECT_EQ(slurp(unix_ + "/dst/b"), bytes);
  if (leftToRoot) GTEST_SKIP() << "needs root: the row of \"nobody\" reads for another account";
}

// A host whose root lies on another file system (memory), where the kernel's copy between
// files refuses and reads and writes carry the bytes.
class OtherFileSystem : public OsTest {
 protected:
  // The home is already open when this host is added, since the base SetUp opened it; the lines
  // are appended to plt.cfg and reopen makes them count. A skip raised here leaves shm_ empty.
  void SetUp() override {
    OsTest::SetUp();
    char tmpl[] = "/dev/shm/plt-os-test-XXXXXX";
    if (!fs::is_directory("/dev/shm")) GTEST_SKIP() << "no memory file system";
    if (!mkdtemp(tmpl)) GTEST_SKIP() << "no directory can be made in /dev/shm: " << std::strerror(errno);
    shm_ = tmpl;
    std::ofstream(dir_ + "/plt.cfg", std::ios::app) << "\n[host shm]\nPLT_HOST_ROOT=" << shm_ << "\nPLT_HOST_OSTYPE=UNIX\n";
    reopen();
  }
  void TearDown() override {
    // Runs after a skipped SetUp too, hence the test for an empty name. The directory lies outside
    // dir_, so it has to be removed by itself.
    if (!shm_.empty()) fs::remove_all(shm_);
    OsTest::TearDown();
  }
  std::string shm_;
};

TEST_F(OtherFileSystem, BinaryTransferCopiesEveryByteAcrossFileSystemsAndOverALongerFormerFile) {
  // Several read chunks and a piece of one, each byte telling its place.
  std::string bytes(3 * 65536 + 12345, '\0');
  // The first term repeats every 256 bytes, so by itself each 65536-byte chunk would look like the
  // others. The second term sets them apart: byte 0 is 0 and byte 65536 is 1. A chunk written
  // twice or in the wrong place then shows.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 65536);
  spit(unix_ + "/model", bytes);
  spit(shm_ + "/model", bytes);
  const std::string longer(bytes.size() + 100000, 'z');
  struct Case {
    const char* from;
    const char* to;
    std::string target;
  } cases[] = {
      {"ux", "shm", shm_ + "/copy"},
      {"shm", "ux", unix_ + "/copy"},
      {"ux", "ux", unix_ + "/copy2"},  // the same file system: the kernel's copy
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    // The target starts out 100000 bytes longer than the source. If the copy did not cut it, a
    // tail of "z" would remain after the right bytes.
    spit(c.target, longer);
    integer ftstat = 99;
    const std::string target = "/" + fs::path(c.target).filename().string();
    ASSERT_EQ(ftTransferAsBinary(c.from, nullptr, "/model", c.to, nullptr, target.c_str(), &ftstat), 0);
    EXPECT_EQ(ftstat, 0);
    EXPECT_TRUE(slurp(c.target) == bytes) << "sizes " << slurp(c.target).size() << " and " << bytes.size();
  }
}

// A host whose root is a link, and a copy run around several copies, as a file set's copy
// makes one: what it keeps of accounts and roots must never answer for a file, a directory
// or a root changed between two copies of the run.
class CopyRun : public OsTest {
 protected:
  void SetUp() override {
    OsTest::SetUp();
    fs::create_directories(dir_ + "/hosts/first/dst");
    fs::create_directories(dir_ + "/hosts/second/dst");
    fs::create_directory_symlink(dir_ + "/hosts/first", dir_ + "/hosts/linked");
    std::ofstream(dir_ + "/plt.cfg", std::ios::app) << "\n[host linked]\nPLT_HOST_ROOT=" << dir_
                                                    << "/hosts/linked\nPLT_HOST_OSTYPE=UNIX\n";
    reopen();
    outside_ = dir_ + "/outside";
    fs::create_directories(outside_);
    spit(unix_ + "/src/a", "a", fs::perms(0604));
    plttest::openWayFor(unix_, unix_ + "/src");  // the file's mode answers, whatever the umask
    fs::create_directories(unix_ + "/dst");
    // Begun last, after the home was reopened and the files were made, so the changes the tests
    // make all fall inside the run.
    ASSERT_EQ(ftBeginCopyRun(), 0);
  }
  void TearDown() override {
    ftEndCopyRun();
    OsTest::TearDown();
  }
  // Folds both results into one number: a failed call gives its status negated, as -10 for
  // PLT_ERR_ARG, and a call that went through gives ftstat, as 13 for a refused file. Zero means
  // that both are clean.
  integer copy(const char* sourceAccount, const char* target, const char* host = "ux") {
    integer ftstat = 99;
    const PLTstatus st = ftTransferAsBinary("ux", sourceAccount, "/src/a", host, nullptr, target, &ftstat);
    return st ? -st : ftstat;
  }
  std::string outside_;
};

TEST_F(CopyRun, AFileMadeUnreadableBetweenTwoCopiesIsRefused) {
  if (!plttest::runsAsRoot()) GTEST_SKIP() << "needs root: the copies read for \"nobody\", another account";
  // The first copy has to succeed, or nothing about "nobody" and this file could have been kept
  // from it for the second one to use wrongly.
  EXPECT_EQ(copy("nobody", "/dst/a"), 0);
  fs::permissions(unix_ + "/src/a", fs::perms(0600));
  EXPECT_EQ(copy("nobody", "/dst/b"), 13);
  EXPECT_EQ(access("ux", "nobody", "/src/a", PLT_OS_READ), 13);
  EXPECT_FALSE(fs::exists(unix_ + "/dst/b"));
  // The own account still copies the same file, so the refusal above belongs to the account and
  // not to the file.
  EXPECT_EQ(copy(nullptr, "/dst/c"), 0);
}

TEST_F(CopyRun, ADirectoryTurnedIntoALinkOutOfTheRootBetweenTwoCopiesIsRefused) {
  EXPECT_EQ(copy(nullptr, "/dst/a"), 0);
  fs::rename(unix_ + "/dst", unix_ + "/dst.before");
  // The name /dst stays valid and still leads to a writable directory, so only a new look at where
  // it leads can notice that it is now outside the root.
  fs::create_directory_symlink(outside_, unix_ + "/dst");
  EXPECT_NE(copy(nullptr, "/dst/b"), 0);
  EXPECT_EQ(access("ux", nullptr, "/dst/b", 0), -1);
  EXPECT_FALSE(fs::exists(outside_ + "/b"));
}

TEST_F(CopyRun, ARootPointedElsewhereBetweenTwoCopiesIsFollowed) {
  EXPECT_EQ(copy(nullptr, "/dst/a", "linked"), 0);
  EXPECT_TRUE(fs::exists(dir_ + "/hosts/first/dst/a"));
  // The root's directory moved away and the root pointed at another one; inside that one,
  // a link that would lead out of the root as it was.
  fs::rename(dir_ + "/hosts/first", dir_ + "/hosts/moved");
  fs::remove(dir_ + "/hosts/linked");
  fs::create_directory_symlink(dir_ + "/hosts/second", dir_ + "/hosts/linked");
  // The link leads to the very directory that was below the root before the switch, moved but
  // otherwise the same. A root remembered from the first copy would let it pass.
  fs::create_directory_symlink(dir_ + "/hosts/moved/dst", dir_ + "/hosts/second/old");
  EXPECT_EQ(copy(nullptr, "/dst/b", "linked"), 0);
  EXPECT_TRUE(fs::exists(dir_ + "/hosts/second/dst/b"));
  EXPECT_NE(copy(nullptr, "/old/c", "linked"), 0);
  EXPECT_FALSE(fs::exists(dir_ + "/hosts/moved/dst/c"));
}

// What `id -u`, `id -g` and `id -G` print, on one line, for a process that runs as the
// account: its uid, its primary group, then that group and the others in the system's order.
std::string idLine(const char* account) {
  const passwd* pw = getpwnam(account);
  if (!pw) return "no account " + std::string(account);
  int n = 64;
  std::vector<gid_t> groups(n);
  // A negative result means that the 64 places were not enough. Otherwise n has been set to the
  // real count, and the vector is cut to it.
  if (getgrouplist(pw->pw_name, pw->pw_gid, groups.data(), &n) < 0) return "too many groups";
  groups.resize(n);
  std::sort(groups.begin(), groups.end());
  std::string line = std::to_string(pw->pw_uid) + " " + std::to_string(pw->pw_gid) + " " + std::to_string(pw->pw_gid);
  for (gid_t g : groups)
    if (g != pw->pw_gid) line += " " + std::to_string(g);
  return line;
}

// A program that writes its working directory, account, identity and arguments, one a
// line, into a directory any account may write.
class ExecTest : public OsTest {
 protected:
  void SetUp() override {
    OsTest::SetUp();
    script_ = dir_ + "/bin/recorder";
    // The output is written to a ".part" file and renamed when complete, so a test that waits for
    // the file to appear finds it whole. The first argument is that file and is shifted away, so
    // it is not among the recorded ones. EXIT_WITH in the environment sets the exit code.
    spit(script_,
         "#!/bin/sh\nout=\"$1\"; shift\n{ pwd; echo \"$PLT_HOST $PLT_ACCOUNT\"; echo $(id -u) $(id -g) $(id -G); "
         "for a in \"$@\"; do echo \"[$a]\"; done; } > \"$out.part\"\nmv \"$out.part\" \"$out\"\n"
         "exit ${EXIT_WITH:-0}\n",
         fs::perms(0755));
    drop_ = dir_ + "/drop";
    fs::create_directory(drop_);
    // The recorder runs as "nobody" in one test and must be able to create and rename files here.
    // The ways to this directory and to the script are opened for the same reason.
    fs::permissions(drop_, fs::perms::all);
    plttest::openWayFor(dir_, drop_);
    plttest::openWayFor(dir_, dir_ + "/bin");
  }
  std::string script_, drop_;
};

TEST_F(ExecTest, SyncStartsRunInTheHostRootWithTheVectorAsGivenAndAreRecorded) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root: the start runs as nobody";
  const std::string out = drop_ + "/out.txt";
  // The arguments a shell would change: a space, a command substitution, a separator and an empty
  // text. Each must arrive as one argument, letter by letter, and the file "pwned" must not
  // appear. The pointers in argv stay good as long as args is not changed.
  std::vector<std::string> args = {"recorder", out, "a b", "$(touch " + drop_ + "/pwned)", ";", ""};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  EXPECT_EQ(osExecuteSync("ux", "nobody", script_.c_str(), argv.data()), 0);
  EXPECT_EQ(slurp(out),
            unix_ + "\nux nobody\n" + idLine("nobody") + "\n[a b]\n[$(touch " + drop_ + "/pwned)]\n[;]\n[]\n");
  EXPECT_FALSE(fs::exists(drop_ + "/pwned"));

  // The started program inherits the environment of the test, and its exit code comes back as the
  // result of the synchronous start.
  setenv("EXIT_WITH", "3", 1);
  EXPECT_EQ(osExecuteSync(nullptr, nullptr, script_.c_str(), argv.data()), 3);
  unsetenv("EXIT_WITH");
  EXPECT_EQ(osExecuteSync(nullptr, nullptr, (dir_ + "/bin/none").c_str(), argv.data()), -1);

  // The start that failed is recorded like the others, with -1 as its result. Records are numbered
  // from 0 in the order of the starts, and each one fetched is released with osFreeRun before run
  // is used again.
  ASSERT_EQ(osRunCount(), 3);
  PLTosRun run;
  ASSERT_EQ(osGetRun(0, &run), 0);
  EXPECT_STREQ(run.host, "ux");
  EXPECT_STREQ(run.account, "nobody");
  EXPECT_STREQ(run.program, script_.c_str());
  EXPECT_EQ(strings(run.argv), args);
  EXPECT_EQ(run.sync, 1);
  EXPECT_EQ(run.result, 0);
  osFreeRun(&run);
  ASSERT_EQ(osGetRun(1, &run), 0);
  // A start without host or account is recorded with empty texts and not with null pointers.
  EXPECT_STREQ(run.host, "");
  EXPECT_STREQ(run.account, "");
  EXPECT_EQ(run.result, 3);
  osFreeRun(&run);
  ASSERT_EQ(osGetRun(2, &run), 0);
  EXPECT_EQ(run.result, -1);
  osFreeRun(&run);
  EXPECT_EQ(osGetRun(3, &run), PLT_ERR_NOTFOUND);
}

TEST_F(ExecTest, AsyncStartsDoNotWaitAndReportAProgramThatCannotStart) {
  const std::string out = dir_ + "/async.txt";
  std::vector<std::string> args = {"recorder", out, "x"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  EXPECT_EQ(osExecuteAsync("win", nullptr, script_.c_str(), argv.data()), 0);
  // The start returns before the program has finished, so the test waits for the file, 500 times
  // 10 milliseconds or about five seconds at most. If it never comes, the comparison after the
  // loop fails.
  for (int i = 0; i < 500 && !fs::exists(out); ++i) usleep(10000);
  // Only the beginning of the first line is compared: the working directory is the root of the
  // host "win".
  EXPECT_EQ(slurp(out).substr(0, win_.size()), win_);
  EXPECT_EQ(osExecuteAsync(nullptr, nullptr, "no-such-program-anywhere", argv.data()), -1);
  ASSERT_EQ(osRunCount(), 2);
  PLTosRun run;
  ASSERT_EQ(osGetRun(1, &run), 0);
  EXPECT_EQ(run.sync, 0);
  // A program that cannot be found is reported by the asynchronous start itself, both in its
  // return value and in the record; it does not get lost in the background.
  EXPECT_EQ(run.result, -1);
  osFreeRun(&run);
}

// A separator already at the end of the directory is not doubled, a missing directory gives the
// bare name, and an unknown format gives null.
TEST(SysIndConstructPath, JoinsWithTheSeparatorOfTheFormat) {
  struct Case {
    int format;
    const char* dir;
    const char* want;  // null: none
  } cases[] = {
      {PLT_PATH_UNIX, "/a/b", "/a/b/f.vyd"},   {PLT_PATH_UNIX, "/a/b/", "/a/b/f.vyd"},
      {PLT_PATH_WINDOWS, "D:\\m", "D:\\m\\f.vyd"}, {PLT_PATH_WINDOWS, "D:\\m\\", "D:\\m\\f.vyd"},
      {PLT_PATH_UNIX, nullptr, "f.vyd"},        {-1, "/a", nullptr},
  };
  for (const Case& c : cases) {
    string p = sysIndConstructPath(c.format, c.dir, "f.vyd");
    EXPECT_EQ(p ? std::string(p) : "none", c.want ? c.want : "none");
    nlsStrFree(p);
  }
}

}  // namespace

namespace {

// Links inside a host's root that lead out of it, to a directory, to a file or to a file
// not made yet: the mapped path is refused as one with ".." is. Links that stay inside
// serve as they are.
TEST_F(OsTest, SymbolicLinksThatLeadOutOfTheRootAreRefused) {
  const std::string outside = dir_ + "/outside";
  fs::create_directories(outside);
  spit(outside + "/secret.txt", "s\n");
  fs::create_directories(unix_ + "/in");
  spit(unix_ + "/in/mine.txt", "m\n");
  fs::create_directory_symlink(outside, unix_ + "/outdir");
  fs::create_symlink(outside + "/secret.txt", unix_ + "/outfile");
  fs::create_symlink(outside + "/made.txt", unix_ + "/dangling");
  fs::create_directory_symlink("../..", unix_ + "/in/up");  // relative, to the hosts directory
  fs::create_directory_symlink("in", unix_ + "/samein");
  const struct {
    const char* path;
    bool refused;
  } cases[] = {
      {"/outdir/secret.txt", true}, {"/outfile", true},       {"/in/up/outside/secret.txt", true},
      {"/outdir/new.txt", true},    {"/dangling", true},      {"/samein/mine.txt", false},
      {"/in/mine.txt", false},      {"/samein/new.txt", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // A file that is merely missing, such as /samein/new.txt before the write, answers 2 and so
    // does not count as refused.
    EXPECT_EQ(access("ux", nullptr, c.path, 0) == -1, c.refused);
    integer ftstat = 9;
    SetOfStrings lines = nullptr;
    ftReadStringSet("ux", nullptr, c.path, &lines, &ftstat);
    if (c.refused) {
      EXPECT_EQ(lines, nullptr);
    }
    low_set_destroy(&lines);
    SetOfStrings one = low_set_create_str(1);
    low_set_add_str(one, "written");
    PLTstatus st = ftWriteStringSet("ux", nullptr, c.path, one, &ftstat);
    // A refusal may show in the status or in ftstat, so either one counts. For the three paths
    // that stay inside, both must be 0.
    EXPECT_EQ(st != 0 || ftstat != 0, c.refused);
    low_set_destroy(&one);
  }
  EXPECT_EQ(slurp(outside + "/secret.txt"), "s\n");
  EXPECT_FALSE(fs::exists(outside + "/new.txt"));
  EXPECT_FALSE(fs::exists(outside + "/made.txt"));
  // Written under /samein and found under /in: the inner link was followed and not replaced by a
  // file.
  EXPECT_EQ(slurp(unix_ + "/in/new.txt"), "written\n");
}

// A link under the last name is an entry of its directory, wherever it leads: the checks
// before a create and a remove look at it as osRemove reaches it (it is there, and it may
// be removed), never as an argument error; a link on the way out of the root still is one.
TEST_F(OsTest, ALinkUnderTheNameIsAnEntryForTheCreateAndRemoveChecks) {
  const std::string outside = dir_ + "/outside";
  spit(outside + "/secret.txt", "s\n");
  fs::create_directories(unix_ + "/d");
  fs::create_symlink(outside + "/secret.txt", unix_ + "/d/out");
  // Counted from the link's own directory /d: the first ".." is the root of ux, the second the
  // hosts directory, the third dir_, so this too ends at the file outside.
  fs::create_symlink("../../../outside/secret.txt", unix_ + "/d/up");
  fs::create_symlink("loop", unix_ + "/d/loop");
  fs::create_symlink("here", unix_ + "/d/there");  // two links that lead to each other
  fs::create_symlink("there", unix_ + "/d/here");
  fs::create_directory_symlink(outside, unix_ + "/outdir");
  for (const char* path : {"/d/out", "/d/up", "/d/loop", "/d/there"}) {
    SCOPED_TRACE(path);
    integer code = 99, result = 99;
    // The two checks report differently. A name already taken makes osCheckCreate fail, with 17 as
    // the code, while osCheckRemove returns 0 and puts its answer into result.
    EXPECT_EQ(osCheckCreate("ux", nullptr, path, &code), PLT_ERR_IO);
    EXPECT_EQ(code, 17);
    EXPECT_EQ(osCheckRemove("ux", nullptr, path, &result), 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(osRemove("ux", nullptr, path), 0);
    // Asks about the link itself. A plain exists would follow it and answer for the file outside,
    // or fail on the links that go in circles.
    EXPECT_FALSE(fs::exists(fs::symlink_status(unix_ + path)));
  }
  // Refused by the directory as any entry is.
  integer code = 99, result = 99;
  if (plttest::runsAsRoot()) {
    fs::create_symlink(outside + "/secret.txt", unix_ + "/d/shut");
    fs::permissions(unix_ + "/d", fs::perms(0555));
    EXPECT_EQ(osCheckCreate("ux", "nobody", "/d/shut", &code), PLT_ERR_IO);
    // That the name is taken is answered ahead of the closed directory: 17 and not 13. The remove
    // check has no such earlier answer and gives 13.
    EXPECT_EQ(code, 17);
    EXPECT_EQ(osCheckRemove("ux", "nobody", "/d/shut", &result), 0);
    EXPECT_EQ(result, 13);
    // Opened again so that what follows does not meet a closed directory.
    fs::permissions(unix_ + "/d", fs::perms(0755));
  }
  for (const char* path : {"/outdir/secret.txt", "/outdir/new.txt"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(osCheckCreate("ux", nullptr, path, &code), PLT_ERR_ARG);
    EXPECT_EQ(code, -1);
    EXPECT_EQ(osCheckRemove("ux", nullptr, path, &result), PLT_ERR_ARG);
    EXPECT_EQ(result, -1);
  }
  EXPECT_EQ(slurp(outside + "/secret.txt"), "s\n");
  if (!plttest::runsAsRoot()) GTEST_SKIP() << "needs root: the checks in a closed directory are \"nobody\"'s";
}

// Where a file really lies: every link on the way followed, on a host rooted at the
// machine's "/" wherever it leads, on a rooted host only inside its root.
TEST_F(OsTest, TheRealPathFollowsEveryLinkOnTheWay) {
  // The expected paths are built from the resolved directory, because dir_ may itself be reached
  // through a link and the call answers with all links followed.
  const std::string top = fs::canonical(dir_).string();
  const std::string outside = top + "/outside", in = top + "/real";
  spit(outside + "/secret.txt", "s\n");
  spit(in + "/f.txt", "f\n");
  fs::create_symlink(outside + "/secret.txt", in + "/filelink");
  fs::create_directory_symlink(outside, in + "/dirlink");
  fs::create_symlink(outside + "/made.txt", in + "/dangling");
  fs::create_symlink("f.txt", in + "/relative");
  fs::create_symlink(in + "/loop", in + "/loop");
  fs::create_directories(unix_ + "/in");
  fs::create_directory_symlink("in", unix_ + "/samein");
  fs::create_symlink(outside + "/secret.txt", unix_ + "/outfile");
  const struct {
    const char* host;
    std::string path;
    PLTstatus status;
    // What need not exist is still answered: below /dirlink the missing "new/x.txt" is put after
    // the link's target, and a dangling link gives the place it names. A link that leads to itself
    // has no real place and is an argument error.
    std::string real;
  } cases[] = {
      {"whole", in + "/f.txt", 0, in + "/f.txt"},
      {"whole", in + "/filelink", 0, outside + "/secret.txt"},
      {"whole", in + "/dirlink/secret.txt", 0, outside + "/secret.txt"},
      {"whole", in + "/dirlink/new/x.txt", 0, outside + "/new/x.txt"},
      {"whole", in + "/dangling", 0, outside + "/made.txt"},
      {"whole", in + "/relative", 0, in + "/f.txt"},
      {"whole", in + "/x/../filelink", 0, outside + "/secret.txt"},
      {"whole", in + "/loop", PLT_ERR_ARG, ""},
      {"ux", "/samein/mine.txt", 0, fs::canonical(unix_).string() + "/in/mine.txt"},
      {"ux", "/outfile", PLT_ERR_ARG, ""},
      {"win", "d:\\a\\b", 0, fs::canonical(win_).string() + "/D/a/b"},
      {"nohost", "/a", PLT_ERR_ARG, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host + std::string(" ") + c.path);
    string real = nullptr;
    EXPECT_EQ(osLocalRealPath(c.host, nullptr, c.path.c_str(), &real), c.status);
    EXPECT_EQ(real ? std::string(real) : "", c.real);
    nlsStrFree(real);
  }
}

TEST_F(OsTest, AWindowsDriveLetterIsTheSameInEitherCase) {
  fs::create_directories(win_ + "/C");
  spit(win_ + "/C/x.txt", "one\r\n");
  // The directory is stored under the capital letter, and on a file system that tells cases apart
  // "c:" finds it only because the letter is raised in the mapping.
  for (const char* p : {"C:\\x.txt", "c:\\x.txt", "c:/x.txt"}) {
    SCOPED_TRACE(p);
    SetOfStrings lines = nullptr;
    integer ftstat = 9;
    ASSERT_EQ(ftReadStringSet("win", nullptr, p, &lines, &ftstat), 0);
    EXPECT_EQ(ftstat, 0);
    EXPECT_EQ(strings(lines), std::vector<std::string>{"one"});
    low_set_destroy(&lines);
  }
  EXPECT_FALSE(fs::exists(win_ + "/c"));
}

}  // namespace
