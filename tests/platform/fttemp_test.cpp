// Files a caller makes for itself: made new and exclusively, never through a link or over
// an entry already there, written through the descriptor that made them, and put into
// place only while their name still leads to them.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/plthome.h"
#include "support/testfiles.h"

namespace fs = std::filesystem;

namespace {

using plttest::slurp;
using plttest::spit;

// Drives the ftTemp calls against two declared hosts, ux with UNIX line ends and win with WINDOWS
// ones, whose roots are plain directories below the test home, so results can be checked directly
// on disk. A test creates a temporary, writes through the handle, then renames or keeps it and
// frees the handle. Two results come back: the returned status, which stays 0 for a refusal met in
// the file system, and ft, which carries the reason. That is why both are checked, with ft preset
// to -1 so that an untouched value shows.
class TempFile : public plttest::PltHomeTest {
 protected:
  // The home must stay closed until SetUp has added the host sections, because the configuration
  // is read when the home opens.
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    fs::create_directories(dir_ + "/hosts/ux/loc");
    fs::create_directories(dir_ + "/hosts/ux/vault");
    // The drive of a Windows path is a directory below the host's root: D:\loc\.tmp is the file
    // hosts/win/D/loc/.tmp.
    fs::create_directories(dir_ + "/hosts/win/D/loc");
    addConfig("[host ux]\nPLT_HOST_ROOT=" + dir_ + "/hosts/ux\nPLT_HOST_OSTYPE=UNIX\n[host win]\nPLT_HOST_ROOT=" + dir_ +
              "/hosts/win\nPLT_HOST_OSTYPE=WINDOWS\n");
    openHome();
    spit(victim(), "model");
  }
  std::string local(const std::string& p) const { return dir_ + "/hosts/ux" + p; }
  std::string victim() const { return local("/vault/leaf.model"); }
  // The caller owns the returned set and has to destroy it; writing it to a temporary does not
  // consume it.
  SetOfStrings lines(std::initializer_list<const char*> texts) {
    SetOfStrings s = low_set_create_str(4);
    for (const char* t : texts) low_set_add_str(s, t);
    return s;
  }
};

TEST_F(TempFile, WrittenInBatchesAndRenamedIntoPlace) {
  spit(local("/loc/R_A.dmu"), "former\n");
  ftTemp_t t = nullptr;
  ftStatus_t ft = -1;
  ASSERT_EQ(ftTempCreate("ux", nullptr, "/loc/.tmp", 0, &t, &ft), 0);
  ASSERT_EQ(ft, 0);
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(ftTempPath(t), "/loc/.tmp");
  // The null entry yields no line, not even an empty one: the file read back at the end goes
  // straight from one to raw.
  SetOfStrings a = lines({"one", nullptr}), b = lines({"two"});
  EXPECT_EQ(ftTempWriteStringSet(t, a, &ft), 0);
  EXPECT_EQ(ft, 0);
  // The 4 counts raw and its newline. Data goes in byte for byte, while a string from a set gets a
  // line end added.
  EXPECT_EQ(ftTempWriteData(t, 4, "raw\n", &ft), 0);
  EXPECT_EQ(ftTempWriteStringSet(t, b, &ft), 0);
  EXPECT_EQ(slurp(local("/loc/R_A.dmu")), "former\n");  // nothing in place before the rename
  // The new name is a bare file name in the temporary's own directory, so /loc/.tmp becomes
  // /loc/R_A.dmu and replaces the former file.
  EXPECT_EQ(ftTempRename(t, "R_A.dmu", &ft), 0);
  EXPECT_EQ(ft, 0);
  ftTempFree(t);
  EXPECT_EQ(slurp(local("/loc/R_A.dmu")), "one\nraw\ntwo\n");
  EXPECT_FALSE(fs::exists(local("/loc/.tmp")));
  low_set_destroy(&a);
  low_set_destroy(&b);
}

TEST_F(TempFile, AWindowsHostGetsItsLineEnds) {
  ftTemp_t t = nullptr;
  ftStatus_t ft = -1;
  ASSERT_EQ(ftTempCreate("win", nullptr, "D:\\loc\\.tmp", 0, &t, &ft), 0);
  ASSERT_EQ(ft, 0);
  SetOfStrings a = lines({"one", "two"});
  EXPECT_EQ(ftTempWriteStringSet(t, a, &ft), 0);
  EXPECT_EQ(ftTempRename(t, "out.txt", &ft), 0);
  EXPECT_EQ(ft, 0);
  ftTempFree(t);
  EXPECT_EQ(slurp(dir_ + "/hosts/win/D/loc/out.txt"), "one\r\ntwo\r\n");
  low_set_destroy(&a);
}

TEST_F(TempFile, ALinkUnderTheNameIsNeverWrittenThrough) {
  // The target is relative to the link's own directory: from /loc it leads to /vault/leaf.model,
  // the file victim() names.
  fs::create_symlink("../vault/leaf.model", local("/loc/.tmp"));
  ftTemp_t t = nullptr;
  ftStatus_t ft = -1;
  // Without leave to replace, the name is taken; with it, the link goes and a file is made.
  ASSERT_EQ(ftTempCreate("ux", nullptr, "/loc/.tmp", 0, &t, &ft), 0);
  EXPECT_EQ(ft, FT_TEMP_TAKEN);
  EXPECT_EQ(t, nullptr);
  ASSERT_EQ(ftTempCreate("ux", nullptr, "/loc/.tmp", 1, &t, &ft), 0);
  ASSERT_EQ(ft, 0);
  SetOfStrings a = lines({"lines"});
  EXPECT_EQ(ftTempWriteStringSet(t, a, &ft), 0);
  EXPECT_EQ(ftTempRename(t, "R_A.dmu", &ft), 0);
  EXPECT_EQ(ft, 0);
  ftTempFree(t);
  // Replacing took away the link and not what it led to, so the model keeps its content and
  // R_A.dmu is no link.
  EXPECT_EQ(slurp(victim()), "model");
  EXPECT_FALSE(fs::is_symlink(local("/loc/R_A.dmu")));
  EXPECT_EQ(slurp(local("/loc/R_A.dmu")), "lines\n");
  low_set_destroy(&a);
}

TEST_F(TempFile, ALinkSwappedInAfterTheMakingFailsTheRenameAndLeadsNoByteAway) {
  spit(local("/loc/R_A.dmu"), "former\n");
  ftTemp_t t = nullptr;
  ftStatus_t ft = -1;
  ASSERT_EQ(ftTempCreate("ux", nullptr, "/loc/.tmp", 1, &t, &ft), 0);
  SetOfStrings a = lines({"first batch"});
  EXPECT_EQ(ftTempWriteStringSet(t, a, &ft), 0);
  // Removing the name does not end the file, since the handle's descriptor keeps it alive. Only
  // the name passes to the link.
  fs::remove(local("/loc/.tmp"));
  fs::create_symlink("../vault/leaf.model", local("/loc/.tmp"));
  EXPECT_EQ(ftTempWriteStringSet(t, a, &ft), 0);  // still the file made, now nameless
  EXPECT_EQ(ftTempRename(t, "R_A.dmu", &ft), 0);
  // Going by the name alone, the rename would have put a link to the model in place of R_A.dmu.
  EXPECT_EQ(ft, FT_TEMP_MOVED);
  ftTempFree(t);
  EXPECT_EQ(slurp(victim()), "model");
  EXPECT_EQ(slurp(local("/loc/R_A.dmu")), "former\n");
  EXPECT_TRUE(fs::is_symlink(local("/loc/.tmp")));  // not ours: left as it stands
  low_set_destroy(&a);
}

// The two ways to end without a rename: after ftTempKeep the file stays under the name it was made
// with, while a free without it removes the file. The handle is freed in both cases.
TEST_F(TempFile, KeptUnderItsNameOrRemovedWhenLeft) {
  ftTemp_t t = nullptr;
  ftStatus_t ft = -1;
  ASSERT_EQ(ftTempCreate("ux", nullptr, "/loc/kept", 0, &t, &ft), 0);
  EXPECT_EQ(ftTempWriteData(t, 3, "abc", &ft), 0);
  EXPECT_EQ(ftTempKeep(t, &ft), 0);
  EXPECT_EQ(ft, 0);
  ftTempFree(t);
  EXPECT_EQ(slurp(local("/loc/kept")), "abc");
  ASSERT_EQ(ftTempCreate("ux", nullptr, "/loc/left", 0, &t, &ft), 0);
  ftTempFree(t);
  EXPECT_FALSE(fs::exists(local("/loc/left")));
  // Freeing null is accepted, so cleanup code need not know whether a temporary was made.
  ftTempFree(nullptr);
}

TEST_F(TempFile, MadeWithThePermissionBitsAsked) {
  // A mask of 022 takes nothing from 0600 or 0644, so the file must show exactly the bits asked
  // for. The mask belongs to the whole process and is put back at the end.
  const mode_t mask = umask(022);
  for (const integer mode : {0600, 0644}) {
    ftTemp_t t = nullptr;
    ftStatus_t ft = -1;
    // The mode is printed in decimal, so the files are mode384 and mode420.
    const std::string name = "/loc/mode" + std::to_string(mode);
    ASSERT_EQ(ftTempCreateMode("ux", nullptr, name.c_str(), 0, mode, &t, &ft), 0);
    ASSERT_EQ(ft, 0);
    EXPECT_EQ(ftTempKeep(t, &ft), 0);
    ftTempFree(t);
    EXPECT_EQ(fs::status(local(name)).permissions(), static_cast<fs::perms>(mode)) << mode;
  }
  umask(mask);
}

TEST_F(TempFile, CopiesOfASourceAppendAsTheTransfersCopy) {
  // The length is given because the bytes hold a zero; from the literal alone the string would end
  // after b.
  spit(local("/loc/src.bin"), std::string("a\r\nb\0c", 6));
  spit(local("/loc/src.txt"), "one\r\ntwo");
  ftTemp_t t = nullptr;
  ftStatus_t ft = -1;
  ASSERT_EQ(ftTempCreate("ux", nullptr, "/loc/.bin", 0, &t, &ft), 0);
  EXPECT_EQ(ftTempTransferAsBinary("ux", nullptr, "/loc/src.bin", t, &ft), 0);
  EXPECT_EQ(ft, 0);
  EXPECT_EQ(ftTempRename(t, "copy.bin", &ft), 0);
  ftTempFree(t);
  EXPECT_EQ(slurp(local("/loc/copy.bin")), std::string("a\r\nb\0c", 6));
  ASSERT_EQ(ftTempCreate("win", nullptr, "D:\\loc\\.txt", 0, &t, &ft), 0);
  // The text copy takes the line ends of the temporary's host and completes the last line: two
  // arrives without a line end and leaves with one.
  EXPECT_EQ(ftTempTransferAsText("ux", nullptr, "/loc/src.txt", t, &ft), 0);
  EXPECT_EQ(ft, 0);
  EXPECT_EQ(ftTempRename(t, "copy.txt", &ft), 0);
  ftTempFree(t);
  EXPECT_EQ(slurp(dir_ + "/hosts/win/D/loc/copy.txt"), "one\r\ntwo\r\n");
}

// A source that cannot be read leaves the temporary unfit to put into place: the rename
// fails, the former file stays, and the temporary goes.
TEST_F(TempFile, ACopyOfASourceThatCannotBeReadIsNeverPutIntoPlace) {
  spit(local("/loc/copy"), "former");
  for (const bool binary : {true, false}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    ftTemp_t t = nullptr;
    ftStatus_t ft = -1;
    ASSERT_EQ(ftTempCreate("ux", nullptr, "/loc/.none", 0, &t, &ft), 0);
    EXPECT_EQ(binary ? ftTempTransferAsBinary("ux", nullptr, "/loc/none", t, &ft)
                     : ftTempTransferAsText("ux", nullptr, "/loc/none", t, &ft),
              0);
    // A missing source gives 2 here, with the returned status still 0. The handle remembers the
    // failure, so the rename fails too.
    EXPECT_EQ(ft, 2);
    EXPECT_EQ(ftTempRename(t, "copy", &ft), 0);
    EXPECT_NE(ft, 0);
    ftTempFree(t);
    EXPECT_EQ(slurp(local("/loc/copy")), "former");
    EXPECT_FALSE(fs::exists(local("/loc/.none")));
  }
}

// A source whose name leads to the temporary itself (the former file under it moved aside,
// or a link to it) is no source to copy: the temporary would only read its own empty bytes.
TEST_F(TempFile, ACopyFromTheTemporaryItselfFailsAndNothingIsKept) {
  // The link dangles until the temporary is created under the name it points to. The sources reach
  // that file by its name, through the link and by a path with a dot part, so comparing path texts
  // would not catch them all.
  fs::create_symlink(local("/loc/m.CATPart"), local("/loc/to-m"));
  for (const char* source : {"/loc/m.CATPart", "/loc/to-m", "/loc/./m.CATPart"}) {
    SCOPED_TRACE(source);
    ftTemp_t t = nullptr;
    ftStatus_t ft = -1;
    ASSERT_EQ(ftTempCreate("ux", nullptr, "/loc/m.CATPart", 0, &t, &ft), 0);
    ASSERT_EQ(ft, 0);
    EXPECT_EQ(ftTempTransferAsBinary("ux", nullptr, source, t, &ft), 0);
    EXPECT_NE(ft, 0);
    EXPECT_EQ(ftTempKeep(t, &ft), 0);
    EXPECT_NE(ft, 0);
    ftTempFree(t);
    // symlink_status does not follow links, so even a dangling link left under the name would be
    // found.
    EXPECT_FALSE(fs::exists(fs::symlink_status(local("/loc/m.CATPart")))) << "nothing kept";
  }
}

// Neither the rename nor the keep puts a file where its name no longer leads to it: the
// name taken by someone else's file, or the directory moved out of the root with a new one
// made under its name. Someone else's file stays as it is, and the new directory gets
// nothing.
TEST_F(TempFile, AFileWhoseNameNoLongerLeadsToItIsNeitherRenamedNorKept) {
  const std::string outside = dir_ + "/outside";
  // keep picks ftTempKeep or ftTempRename, and moveDirectory picks what happens to the name before
  // it; the rows cover the four combinations.
  struct Case {
    const char* what;
    bool keep, moveDirectory;
  } cases[] = {
      {"rename, the name taken", false, false},
      {"keep, the name taken", true, false},
      {"rename, the directory moved out", false, true},
      {"keep, the directory moved out", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases reuse the same paths. Entries left in outside would make the later move of
    // /loc/sub fail.
    fs::remove_all(local("/loc/sub"));
    fs::remove_all(outside);
    fs::create_directories(local("/loc/sub"));
    ftTemp_t t = nullptr;
    ftStatus_t ft = -1;
    ASSERT_EQ(ftTempCreate("ux", nullptr, "/loc/sub/.tmp", 0, &t, &ft), 0);
    ASSERT_EQ(ft, 0);
    EXPECT_EQ(ftTempWriteData(t, 5, "lines", &ft), 0);
    if (c.moveDirectory) {
      // The temporary travels with its directory, so the new /loc/sub starts empty and the old
      // path leads to nothing.
      fs::rename(local("/loc/sub"), outside);
      fs::create_directories(local("/loc/sub"));
    } else {
      fs::remove(local("/loc/sub/.tmp"));
      spit(local("/loc/sub/.tmp"), "someone else's");
    }
    EXPECT_EQ(c.keep ? ftTempKeep(t, &ft) : ftTempRename(t, "R_A.dmu", &ft), 0);
    EXPECT_EQ(ft, FT_TEMP_MOVED);
    ftTempFree(t);
    if (c.moveDirectory) {
      EXPECT_TRUE(fs::is_empty(local("/loc/sub")));
      EXPECT_TRUE(fs::is_empty(outside)) << "the file made is removed where it went";
    } else {
      EXPECT_EQ(slurp(local("/loc/sub/.tmp")), "someone else's");
      EXPECT_FALSE(fs::exists(local("/loc/sub/R_A.dmu")));
    }
  }
}

TEST_F(TempFile, RefusalsSayTheirReason) {
  fs::create_directories(local("/loc/dir"));
  fs::create_directories(local("/locked"));
  chmod(local("/locked").c_str(), 0555);
  // want is the code expected in ft: 2 for a missing parent, 21 for a name that is a directory or
  // ends in a slash, 13 for a directory without write permission. Leave to replace does not extend
  // to a directory.
  struct Case {
    const char* path;
    int replace;
    const char* account;
    int want;
  } cases[] = {
      {"/missing/.tmp", 0, nullptr, 2},
      {"/loc/dir", 1, nullptr, 21},
      {"/loc/new/", 0, nullptr, 21},
      {"/locked/.tmp", 0, "someone", 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ftTemp_t t = nullptr;
    ftStatus_t ft = -1;
    EXPECT_EQ(ftTempCreate("ux", c.account, c.path, c.replace, &t, &ft), 0);
    EXPECT_EQ(ft, c.want);
    EXPECT_EQ(t, nullptr);
  }
  ftTemp_t t = nullptr;
  ftStatus_t ft = -1;
  // An undeclared host and a path climbing out of the root fail in the returned status itself,
  // unlike the cases above.
  EXPECT_EQ(ftTempCreate("nowhere", nullptr, "/loc/.tmp", 0, &t, &ft), PLT_ERR_NOTFOUND);
  EXPECT_EQ(ftTempCreate("ux", nullptr, "/../out", 0, &t, &ft), PLT_ERR_NOTFOUND);
  ASSERT_EQ(ftTempCreate("ux", nullptr, "/loc/.tmp", 0, &t, &ft), 0);
  // A slash in the new name is an argument error. The handle stays usable, and the next rename is
  // judged by its own target, an existing directory.
  EXPECT_EQ(ftTempRename(t, "a/b", &ft), PLT_ERR_ARG);
  EXPECT_EQ(ftTempRename(t, "dir", &ft), 0);
  EXPECT_EQ(ft, 21);
  ftTempFree(t);
  EXPECT_TRUE(fs::is_directory(local("/loc/dir")));
  EXPECT_FALSE(fs::exists(local("/loc/.tmp")));
}

}  // namespace
