// Files and their owners: a vault directory and a work location loaded with plt load,
// file objects that name them, and what InflateAllDynamicAttrs and InflateOwnerClass fill
// from the owner; a file without HostName or OwnerDirName has no owner to ask. The
// platform's file class IndepBin stands for every file class here.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/msg/pltmess.h"
#include "support/plthome.h"

namespace {

class Files : public plttest::PltHomeTest {
 protected:
  int load(const std::string& lines, std::string* err = nullptr) { return loadDataSet(lines, err); }
  // The stored file whose RelativePath is `rel`, inflated by the message given.
  ObjectPtr file(const char* rel) {
    SetOfObjects hits = nullptr;
    EXPECT_EQ(dbQueryAttr("IndepBin", "RelativePath", 0, rel, &hits), 0);
    EXPECT_EQ(low_set_size(hits), 1) << rel;
    ObjectPtr f = static_cast<ObjectPtr>(low_set_remove(hits, 0));
    ulyObjDisposeAll(&hits);
    return f;
  }
  static std::string text(ObjectPtr o, const char* a) {
    string v = nullptr;
    objGetAttribute(o, a, &v);
    return v ? v : "<none>";
  }
  const char* kSet =
      "object v VaultDir OwnerDirName=vault1 OwnerName=vault HostName=srv FullPath=/vault/v1 UsrName=vyd\n"
      "object w WorkSDir OwnerDirName=ws OwnerName=anna HostName=pc7 FullPath=/home/anna/ws UsrName=anna\n"
      "object w2 WorkSDir OwnerDirName=ws OwnerName=otto HostName=pc8 FullPath=/home/otto/ws\n"
      "object f1 IndepBin owner=v RelativePath=a/wheel.CATPart\n"
      "object f2 IndepBin owner=w RelativePath=bolt.model\n"
      "object f3 IndepBin owner=w2 RelativePath=nut.model HostName=pc9 FullPath=/elsewhere/nut.model\n"
      "object f4 IndepBin RelativePath=loose.model FullPath=/tmp/loose.model\n";
};

TEST_F(Files, AVaultFileAndWorkLocationFilesAreFilledFromTheirOwner) {
  std::string err;
  ASSERT_EQ(load(kSet, &err), 0) << err;
  struct Case {
    const char* rel;
    const char* host;
    const char* path;
    const char* ownerName;
    const char* tail;
    const char* ownerClass;
  } cases[] = {
      {"a/wheel.CATPart", "srv", "/vault/v1/a/wheel.CATPart", "vault", "wheel.CATPart", "VaultDir"},
      {"bolt.model", "pc7", "/home/anna/ws/bolt.model", "anna", "bolt.model", "WorkSDir"},
      // Two work locations of one name: the file's owner name picks; a path of its own that
      // lies outside that location is none.
      {"nut.model", "pc9", "", "otto", "nut.model", "WorkSDir"},
      // An unmanaged host file: nothing from an owner, only the name within its directory.
      {"loose.model", "<none>", "/tmp/loose.model", "<none>", "loose.model", "<none>"},
  };
  for (const Case& c : cases) {
    ObjectPtr f = file(c.rel);
    integer mfail = -1;
    ASSERT_EQ(_InflateAllDynamicAttrsAtClass(nullptr, 0, f, &mfail), 0) << c.rel;
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(text(f, "HostName"), c.host) << c.rel;
    EXPECT_EQ(text(f, "FullPath"), c.path) << c.rel;
    EXPECT_EQ(text(f, "OwnerName"), c.ownerName) << c.rel;
    EXPECT_EQ(text(f, "PathTail"), c.tail) << c.rel;
    ASSERT_EQ(_InflateOwnerClassAtClass(nullptr, 0, f, &mfail), 0) << c.rel;
    EXPECT_EQ(text(f, "OwnerClass"), c.ownerClass) << c.rel;
    int inVault = 0;
    if (std::string(c.ownerClass) != "<none>") ulyIsSubClass("Vault", c.ownerClass, &inVault);
    EXPECT_EQ(inVault, std::string(c.ownerClass) == "VaultDir") << c.rel;
    objDispose(f);
  }
}

TEST_F(Files, ObjectsWithoutOwnerAttributesAreLeftAlone) {
  ObjectPtr n = nullptr;
  objNew("Part", &n);
  objSetAttribute(n, "OwnerName", "anna");
  integer mfail = -1;
  EXPECT_EQ(_InflateAllDynamicAttrsAtClass(nullptr, 0, n, &mfail), 0);
  EXPECT_EQ(_InflateOwnerClassAtClass(nullptr, 0, n, &mfail), 0);
  EXPECT_EQ(text(n, "OwnerName"), "anna");
  objDispose(n);
}

TEST_F(Files, AFileNamingNoOwnerLoadsNothing) {
  struct Case {
    const char* line;
    const char* why;
  } cases[] = {
      {"object f IndepBin owner=nobody RelativePath=x\n", "owner nobody"},
      {"object n Part\nobject f IndepBin owner=n RelativePath=x\n", "owner n"},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_NE(load(c.line, &err), 0) << c.line;
    EXPECT_NE(err.find(c.why), std::string::npos) << err;
    SetOfObjects hits = nullptr;
    ASSERT_EQ(dbQueryAttr("IndepBin", "RelativePath", 0, "x", &hits), 0);
    EXPECT_EQ(hits, nullptr) << c.line;
  }
}

// Host and full path alone: the file gets them from its owner as the full inflate gives
// them and nothing more; an owner keeps its own, an unmanaged file has none to get.
TEST_F(Files, InflateHostAndFullPathFillsOnlyHostAndPathFromTheOwner) {
  std::string err;
  ASSERT_EQ(load(kSet, &err), 0) << err;
  struct Case {
    const char* rel;
    const char* host;
    const char* path;
  } cases[] = {
      {"a/wheel.CATPart", "srv", "/vault/v1/a/wheel.CATPart"},
      {"nut.model", "pc9", ""},  // its own host stays; its path outside the location is none
      {"loose.model", "<none>", "/tmp/loose.model"},
  };
  for (const Case& c : cases) {
    ObjectPtr f = file(c.rel);
    integer mfail = -1;
    ASSERT_EQ(_InflateHostAndFullPathAtClass(nullptr, 0, f, nullptr, &mfail), 0) << c.rel;
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(text(f, "HostName"), c.host) << c.rel;
    EXPECT_EQ(text(f, "FullPath"), c.path) << c.rel;
    EXPECT_EQ(text(f, "PathTail"), "<none>") << c.rel;
    EXPECT_EQ(text(f, "OwnerClass"), "<none>") << c.rel;
    objDispose(f);
  }
  SetOfObjects vaults = nullptr;
  ASSERT_EQ(dbQueryAttr("VaultDir", "OwnerDirName", 0, "vault1", &vaults), 0);
  ObjectPtr vault = static_cast<ObjectPtr>(low_set_get(vaults, 0));
  integer mfail = -1;
  ASSERT_EQ(_InflateHostAndFullPathAtClass(nullptr, 0, vault, nullptr, &mfail), 0);
  EXPECT_EQ(text(vault, "HostName"), "srv");
  EXPECT_EQ(text(vault, "FullPath"), "/vault/v1");
  ulyObjDisposeAll(&vaults);
}

// Every file a location holds lies in it: a relative path with "..", an absolute one, a
// link out of the location (however long the path after it) or a full path of the file's
// own outside it gives no path (and an empty path names no file); a location that is
// itself a link, and a link within the location, stay valid. An unmanaged file keeps the
// path it names.
TEST_F(Files, AFilesPathLeavesItsLocationNeitherByNameNorThroughALink) {
  namespace fs = std::filesystem;
  const std::string root = dir_ + "/hosts/pltlocal";
  fs::create_directories(root + "/vault/sub");
  std::ofstream(root + "/secret") << "secret";
  std::ofstream(root + "/vault/a.model") << "a";
  fs::create_symlink(root + "/secret", root + "/vault/out.model");
  fs::create_symlink("a.model", root + "/vault/in.model");
  fs::create_directory_symlink(root, root + "/vault/up");
  fs::create_directory_symlink(root + "/vault", root + "/vlink");
  std::string err;
  ASSERT_EQ(load("object v VaultDir OwnerDirName=vl OwnerName=vl HostName=pltlocal FullPath=/vault\n"
                 "object l VaultDir OwnerDirName=vlink OwnerName=vlink HostName=pltlocal FullPath=/vlink\n",
                 &err),
            0)
      << err;
  // Longer than the machine names, so that its links cannot be followed: out through "up"
  // all the same.
  std::string farUp = "up";
  for (int i = 0; i < 2100; ++i) farUp += "/d";
  farUp += "/secret";
  struct Case {
    const char* owner;  // none: an unmanaged file
    const char* rel;
    const char* held;   // a FullPath the object holds already
    const char* path;   // what it is given; "" none
  } cases[] = {
      {"vl", "a.model", nullptr, "/vault/a.model"},
      {"vl", "in.model", nullptr, "/vault/in.model"},
      {"vl", "sub/new.model", nullptr, "/vault/sub/new.model"},  // not there yet, but inside
      {"vlink", "a.model", nullptr, "/vlink/a.model"},
      {"vl", "../secret", nullptr, ""},
      {"vl", "sub/../../secret", nullptr, ""},
      {"vl", "/secret", nullptr, ""},
      {"vl", "..\\secret", nullptr, ""},
      {"vl", "out.model", nullptr, ""},
      {"vl", "up/secret", nullptr, ""},
      {"vl", farUp.c_str(), nullptr, ""},
      {"vlink", "out.model", nullptr, ""},
      {"vl", "x", "/secret", ""},
      {"vl", "x", "/vault/../secret", ""},
      {"vl", "x", "/vaultx/a.model", ""},
      {"vl", "x", "/vault/a.model", "/vault/a.model"},
      {nullptr, "x", "/secret", "/secret"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.owner ? c.owner : "-") + " " + std::string(c.rel).substr(0, 40) + " " + (c.held ? c.held : ""));
    ObjectPtr f = nullptr;
    ASSERT_EQ(objNew("IndepBin", &f), 0);
    if (c.owner) objSetAttribute(f, "OwnerDirName", c.owner);
    if (!c.owner) objSetAttribute(f, "HostName", "pltlocal");
    objSetAttribute(f, "RelativePath", c.rel);
    if (c.held) objSetAttribute(f, "FullPath", c.held);
    for (bool all : {false, true}) {
      integer mfail = -1;
      ASSERT_EQ(all ? _InflateAllDynamicAttrsAtClass(nullptr, 0, f, &mfail)
                    : _InflateHostAndFullPathAtClass(nullptr, 0, f, nullptr, &mfail),
                0);
      EXPECT_EQ(mfail, 0);
      const std::string got = text(f, "FullPath");
      EXPECT_EQ(got == "<none>" ? "" : got, c.path) << (all ? "InflateAllDynamicAttrs" : "InflateHostAndFullPath");
      EXPECT_EQ(text(f, "HostName"), "pltlocal");
    }
    integer code = -1;
    osAccess("pltlocal", nullptr, "", PLT_OS_READ, &code);
    EXPECT_EQ(code, 2) << "no path: no such file";
    objDispose(f);
  }
}

// A stored file whose path leads out of its location is not removed with its object, nor
// is a file registered to a location by a name that leaves it.
TEST_F(Files, NeitherDeleteNorRegistrationReachesOutOfALocation) {
  namespace fs = std::filesystem;
  const std::string root = dir_ + "/hosts/pltlocal";
  fs::create_directories(root + "/vault");
  std::ofstream(root + "/secret") << "secret";
  std::string err;
  ASSERT_EQ(load("object v VaultDir OwnerDirName=vl OwnerName=vl HostName=pltlocal FullPath=/vault\n"
                 "object f IndepBin OwnerDirName=vl RelativePath=x HostName=pltlocal FullPath=/vault/../secret\n",
                 &err),
            0)
      << err;
  ObjectPtr f = file("x");
  integer mfail = -1;
  ASSERT_EQ(_DeleteItemAtClass(nullptr, 0, f, &mfail), 0);
  objDispose(f);
  SetOfObjects hits = nullptr;
  ASSERT_EQ(dbQueryAttr("IndepBin", "RelativePath", 0, "x", &hits), 0);
  EXPECT_EQ(hits, nullptr) << "the object goes";
  EXPECT_TRUE(fs::exists(root + "/secret")) << "the file outside stays";

  ObjectPtr fit = nullptr;
  ASSERT_EQ(_ExtFindFitToRegister("IndepBin", 0, "IndepBin", "pltlocal", "/vault/../secret", &fit, &mfail), 0);
  EXPECT_EQ(fit, nullptr) << "no location holds it";
  objDispose(fit);
}

// The owner of an owner name: the directory name narrows it when given; where several
// share the name the first stored answers and the indicator says how many; none is mfail
// 1001 without an object.
TEST_F(Files, FindOwnerObjectFindsTheOwnerOfANameAndSaysHowManyShareIt) {
  std::string err;
  ASSERT_EQ(load(std::string(kSet) + "object w3 WorkSDir OwnerDirName=ws2 OwnerName=anna HostName=pc1 UsrName=anna2\n",
                 &err),
            0)
      << err;
  struct Case {
    const char* dir;
    const char* name;
    int mfail;
    const char* usrName;  // of the owner found
    int indicator;
  } cases[] = {
      {nullptr, "vault", 0, "vyd", 1},
      {nullptr, "anna", 0, "anna", 2},  // two locations of anna: the first stored
      {"ws2", "anna", 0, "anna2", 1},
      {"ws", nullptr, 0, "anna", 2},     // by directory name alone
      {"vault1", "anna", 1001, nullptr, 0},
      {nullptr, "Null", 1001, nullptr, 0},
  };
  for (const Case& c : cases) {
    ObjectPtr owner = nullptr;
    integer indicator = -1, mfail = -1;
    ASSERT_EQ(_FindOwnerObject("Owner", 0, "Owner", c.dir, c.name, &owner, &indicator, &mfail), 0) << c.name;
    EXPECT_EQ(mfail, c.mfail) << c.name;
    EXPECT_EQ(indicator, c.indicator) << c.name;
    if (c.usrName) EXPECT_EQ(text(owner, "UsrName"), c.usrName) << c.name;
    else EXPECT_EQ(owner, nullptr) << c.name;
    objDispose(owner);
  }
  // Sent to a class below Owner, only its owners answer; the indicator may be left out.
  ObjectPtr owner = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_FindOwnerObject("VaultDir", 0, "VaultDir", nullptr, "anna", &owner, nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(owner, nullptr);
  // Neither a name nor a directory name is an argument error.
  ASSERT_EQ(_FindOwnerObject("Owner", 0, "Owner", nullptr, "", &owner, nullptr, &mfail), 0);
  EXPECT_EQ(mfail, PLT_ERR_ARG);
}

}  // namespace
