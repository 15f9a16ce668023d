// End-to-end tests of the method server: a real vydsvr process on a temporary home with
// the e2e method library loaded, and this process as its client (the client functions and
// msgSend), or as a raw peer on the socket where the bytes themselves are the point.
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/sockios.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <sstream>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "support/testfiles.h"
#include "vyd/msg/vydmess.h"
#include "tools/stubgen/msgdecl.h"

namespace {

namespace fs = std::filesystem;

const char kE2eSchema[] =
    "class E2eTest PltRoot\n"
    "class E2eDialog PltRoot dynamic\n"
    "class E2eItem PltRoot persistent\n"
    "attr E2eItem Name string\n"
    "attr E2eItem Count integer\n"
    "attr E2eItem Child object\n"
    "attr E2eItem Kids objects\n"
    "attr E2eItem Props nvs\n";

using plttest::slurp;

int connectTo(const std::string& sock) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, sock.c_str(), sizeof addr.sun_path - 1);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    fd = -1;
  }
  return fd;
}

// The wire's little-endian pieces, written out by hand for the raw peer.
struct Bytes {
  std::string b;
  Bytes& u8(uint8_t v) { return b.push_back(static_cast<char>(v)), *this; }
  Bytes& u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>(v >> (8 * i)));
    return *this;
  }
  Bytes& str(const std::string& s) { return u32(static_cast<uint32_t>(s.size())), b += s, *this; }
  Bytes& text(const std::string& s) { return u8(1).str(s); }
  std::string frame() const { return Bytes().u32(static_cast<uint32_t>(b.size())).b + b; }
};

bool sendAll(int fd, const std::string& s) {
  return ::send(fd, s.data(), s.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(s.size());
}

// The body of the next answer frame; empty with *closed when the server closed instead.
std::string readAnswer(int fd, bool* closed) {
  auto readN = [&](char* p, size_t n) {
    while (n > 0) {
      ssize_t got = recv(fd, p, n, 0);
      if (got <= 0) return false;
      p += got;
      n -= static_cast<size_t>(got);
    }
    return true;
  };
  unsigned char h[4];
  *closed = !readN(reinterpret_cast<char*>(h), 4);
  if (*closed) return "";
  std::string body(h[0] | (h[1] << 8) | (h[2] << 16) | (static_cast<uint32_t>(h[3]) << 24), '\0');
  *closed = !readN(body.data(), body.size());
  return body;
}

std::string i32s(std::initializer_list<int32_t> v) {
  Bytes b;
  for (int32_t x : v) b.u32(static_cast<uint32_t>(x));
  return b.b;
}

// Counts through the raw wire: integer* 41 and int* 0 inout, mfail out.
std::string countsRequest() {
  return Bytes()
      .u8(2).text("Counts").text("E2eTest").u32(0).u32(static_cast<uint32_t>(-1)).u8(0).u32(4)
      .u32(0x105).text("E2eTest")
      .u32(0x283).u8(1).u32(41)
      .u32(0x281).u8(1).u32(0)
      .u32(0x483).u8(1)
      .frame();
}
const std::string kCountsAnswer = i32s({0, 0, 42, 1, 0});
// What Counts answers on a connection of its own: "" where none could be made or sent on.
std::string countsOnANewConnection(const std::string& sock) {
  const int fd = connectTo(sock);
  if (fd < 0) return "";
  bool closed = false;
  const std::string answer = sendAll(fd, countsRequest()) ? readAnswer(fd, &closed) : "";
  close(fd);
  return answer;
}

class E2eServer : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = plttest::makeTempDir("/tmp/plte2e-");
    ASSERT_FALSE(dir_.empty());
    ASSERT_EQ(pltHomeCreate(dir_.c_str(), "e2ehost"), 0);
    fs::copy(VYD_SOURCE_DIR "/schema", dir_ + "/schema", fs::copy_options::recursive);
    std::ofstream(dir_ + "/schema/e2e.schema") << kE2eSchema;
    std::string cfg = slurp(dir_ + "/plt.cfg");
    std::ofstream(dir_ + "/plt.cfg", std::ios::trunc)
        << "PLT_METHOD_LIBRARIES=" VYD_LIB_DIR "/libplte2e.so\n"
        << "PLT_SITE_METHOD_LIBRARIES=" VYD_LIB_DIR "/libplte2esite.so\n" << cfg;
    startServer();
  }

  void TearDown() override {
    clLogout();
    clTerminate();
    clReleaseServers();
    unsetenv("PLT_SESSION");
    unsetenv("PLT_WORK_HOST");
    if (server_ > 0) {
      EXPECT_EQ(stopServer(), 0) << serverLog();
    }
    plttest::removeTree(dir_);
  }

  // Starts the server program (vydsvr unless named) on the home and waits until it accepts.
  void startServer(const std::string& program = VYD_BIN_DIR "/vydsvr", rlim_t maxFiles = 0) {
    server_ = spawn({program, "--home", dir_}, "", maxFiles);
    for (int i = 0; i < 1000; ++i) {
      int fd = connectTo(sock());
      if (fd >= 0) {
        close(fd);
        return;
      }
      int status = 0;
      ASSERT_EQ(waitpid(server_, &status, WNOHANG), 0) << "the server ended at start:\n" << serverLog();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    FAIL() << "the server did not come up:\n" << serverLog();
  }

  // SIGTERM and the exit status (-1 when it did not exit normally).
  int stopServer() {
    kill(server_, SIGTERM);
    int status = 0;
    waitpid(server_, &status, 0);
    server_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  pid_t spawn(const std::vector<std::string>& argv, const std::string& out = "", rlim_t maxFiles = 0,
              void (*inChild)() = nullptr) {
    pid_t pid = fork();
    if (pid == 0) {
      if (inChild) inChild();
      rlimit files{maxFiles, maxFiles};
      if (maxFiles) setrlimit(RLIMIT_NOFILE, &files);
      int log = open((out.empty() ? dir_ + "/server.log" : out).c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      dup2(log, 2);
      if (!out.empty()) dup2(log, 1);
      std::vector<char*> v;
      for (const std::string& a : argv) v.push_back(const_cast<char*>(a.c_str()));
      v.push_back(nullptr);
      execv(v[0], v.data());
      _exit(127);
    }
    return pid;
  }

  void connectClient() {
    std::string home = "--home=" + dir_;
    char* argv[] = {const_cast<char*>("e2e"), home.data(), nullptr};
    char** av = argv;
    ASSERT_EQ(clInitMB2(2, &av, nullptr), 0);
    ASSERT_EQ(clTestNetwork(), 0) << clLastError();
    ASSERT_EQ(clInitialize2(0), 0) << clLastError();
  }

  void disconnectClient() {
    EXPECT_EQ(clLogout(), 0);
    clTerminate();
    clReleaseServers();
  }

  // A class message to E2eTest: className first, mfail last, as a stub builds it.
  PLTstatus send(const char* msg, std::vector<void*> args, std::vector<int> types) {
    args.insert(args.begin(), &cls_);
    types.insert(types.begin(), 0x105);
    args.push_back(&mfailp_);
    types.push_back(0x483);
    mstat_ = -1;
    return msgSend(msg, "E2eTest", nullptr, nullptr, 0, nullptr, 0, 0, 0, args.data(), types.data(),
                   static_cast<int>(args.size()), &mstat_);
  }

  ObjectPtr item(const char* name) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew("E2eItem", &o), 0);
    objSetAttribute(o, "Name", name);
    return o;
  }
  static std::string nameOf(ObjectPtr o) {
    string n = nullptr;
    objGetAttribute(o, "Name", &n);
    return n ? n : "(null)";
  }
  static std::string attr(ObjectPtr o, const char* a) {
    string n = nullptr;
    objGetAttribute(o, a, &n);
    return n ? n : "(null)";
  }
  static ObjectPtr member(SetPtr s, int i) { return static_cast<ObjectPtr>(low_set_get(s, i)); }

  std::string sock() const { return dir_ + "/server.sock"; }
  std::string serverLog() const { return slurp(dir_ + "/server.log"); }

  std::string dir_;
  pid_t server_ = -1;
  string cls_ = const_cast<char*>("E2eTest");
  integer mfail_ = 0;
  integer* mfailp_ = &mfail_;
  PLTstatus mstat_ = 0;
};

// ---- site replacement

TEST_F(E2eServer, TheHomesSiteLibraryReplacesTheProductsDefault) {
  connectClient();
  const char* cls = "x0WkBnch";
  int use = -1;
  int* usep = &use;
  void* args[] = {&cls, &usep, &mfailp_};
  int types[] = {0x105, 0x481, 0x483};
  PLTstatus mstat = -1;
  ASSERT_EQ(msgSend("x3UseZYR", cls, nullptr, nullptr, 0, nullptr, 0, 0, 0, args, types, 3, &mstat), 0)
      << serverLog();
  EXPECT_EQ(mstat, 0);
  EXPECT_EQ(use, 1) << "without the site, the add-on class alone would not switch it on";
  disconnectClient();
}

// ---- marshalling, each type and direction

struct ScalarCase {
  const char* s;
  int i, b;
  const char* wantS;
};

TEST_F(E2eServer, ScalarsGoInAndComeBackOut) {
  connectClient();
  const ScalarCase cases[] = {
      {"abc", 21, 1, "abc|21"},
      {"", -7, 0, "|-7"},
      {"two\nlines \xC3\xA4 \"q\"", 2147483647, 5, "two\nlines \xC3\xA4 \"q\"|2147483647"},
  };
  for (const ScalarCase& c : cases) {
    string s = const_cast<char*>(c.s), outS = nullptr;
    int i = c.i, b = c.b, outI = 0, outB = 7;
    string* outSp = &outS;
    int *outIp = &outI, *outBp = &outB;
    ASSERT_EQ(send("Echo", {&s, &i, &b, &outSp, &outIp, &outBp}, {0x105, 0x103, 0x101, 0x485, 0x483, 0x481}), 0)
        << clLastError();
    EXPECT_EQ(mstat_, 0);
    ASSERT_NE(outS, nullptr);
    EXPECT_STREQ(outS, c.wantS);
    EXPECT_EQ(outI, static_cast<int>(static_cast<unsigned>(c.i) * 2u));
    EXPECT_EQ(outB, !c.b);
    nlsStrFree(outS);
  }
}

TEST_F(E2eServer, ObjectTravelsWithNestedObjectsSetsAndNameValues) {
  connectClient();
  ObjectPtr in = item("n");
  objSetAttribute(in, "Count", "3");
  ObjectPtr child = item("c");
  objSetObject(in, "Child", child);
  SetOfObjects kids = nullptr;
  ulyAddObjectToSet(&kids, item("k1"));
  ulyAddObjectToSet(&kids, item("k2"));
  objSetSetOfObjects(in, "Kids", kids);
  objNameValueSet(in, "Props", "colour", "red");
  objNameValueSet(in, "Props", "empty", "");
  ObjectPtr out = nullptr;
  ObjectPtr* outp = &out;
  ASSERT_EQ(send("EchoObj", {&in, &outp}, {0x10B, 0x48B}), 0) << clLastError();
  ASSERT_NE(out, nullptr);
  ASSERT_NE(out, in);
  string cls = nullptr;
  objGetClass(out, &cls);
  EXPECT_STREQ(cls, "E2eItem");
  EXPECT_EQ(nameOf(out), "n!");
  EXPECT_EQ(attr(out, "Count"), "3");
  EXPECT_EQ(nameOf(in), "n");  // in only: the sender's object is as it was
  ObjectPtr outChild = nullptr;
  objGetObject(out, "Child", &outChild);
  EXPECT_EQ(nameOf(outChild), "c");
  SetOfObjects outKids = nullptr;
  objGetSetOfObjects(out, "Kids", &outKids);
  ASSERT_EQ(low_set_size(outKids), 2);
  EXPECT_EQ(nameOf(member(outKids, 1)), "k2");
  string v = nullptr;
  objNameValueGet(out, "Props", "colour", &v);
  EXPECT_STREQ(v, "red");
  objNameValueGet(out, "Props", "empty", &v);
  EXPECT_STREQ(v, "");
  objDispose(out);
  objDispose(in);
  objDispose(child);
  objDisposeAll(kids);
}

TEST_F(E2eServer, InoutObjectByValueHoldsTheMethodsChanges) {
  connectClient();
  ObjectPtr o = item("before");
  objSetAttribute(o, "Count", "3");
  ObjectPtr keep = o;
  ASSERT_EQ(send("ChangeObj", {&o}, {0x20B}), 0) << clLastError();
  EXPECT_EQ(o, keep);
  EXPECT_EQ(nameOf(o), "changed");
  EXPECT_EQ(attr(o, "Count"), "4");
  ObjectPtr child = nullptr;
  objGetObject(o, "Child", &child);
  EXPECT_EQ(nameOf(child), "child");
  string v = nullptr;
  objNameValueGet(o, "Props", "touched", &v);
  EXPECT_STREQ(v, "yes");
  objDispose(o);
}

TEST_F(E2eServer, InoutSetByValueKeepsTheSendersMembers) {
  connectClient();
  SetOfObjects set = nullptr;
  for (const char* n : {"a", "b", "c"}) ulyAddObjectToSet(&set, item(n));
  ObjectPtr first = member(set, 0), second = member(set, 1);
  ASSERT_EQ(send("ChangeSet", {&set}, {0x209}), 0) << clLastError();
  ASSERT_EQ(low_set_size(set), 3);
  EXPECT_EQ(member(set, 0), first);
  EXPECT_EQ(nameOf(first), "first-changed");
  EXPECT_EQ(member(set, 1), second);
  EXPECT_EQ(nameOf(second), "b");
  EXPECT_EQ(nameOf(member(set, 2)), "added");
  objDisposeAll(set);
}

TEST_F(E2eServer, SetsOfStringsInOutAndInout) {
  connectClient();
  struct Case {
    std::vector<const char*> in;
    std::vector<std::string> reversed;
  } cases[] = {{{"x", "y", "z"}, {"z", "y", "x"}}, {{}, {}}};
  for (const Case& c : cases) {
    SetOfStrings in = low_set_create_str(4), out = nullptr, io = low_set_create_str(2);
    for (const char* s : c.in) low_set_add_str(in, s);
    low_set_add_str(io, "k");
    SetOfStrings* outp = &out;
    SetOfStrings keep = io;
    ASSERT_EQ(send("StringsIO", {&in, &outp, &io}, {0x10A, 0x48A, 0x20A}), 0) << clLastError();
    ASSERT_NE(out, nullptr);  // an empty set comes back as a set
    std::vector<std::string> got;
    for (int i = 0; i < low_set_size(out); ++i) got.push_back(low_set_get_str(out, i));
    EXPECT_EQ(got, c.reversed);
    EXPECT_EQ(io, keep);
    ASSERT_EQ(low_set_size(io), 2);
    EXPECT_STREQ(low_set_get_str(io, 1), "added");
    low_set_destroy(&in);
    low_set_destroy(&out);
    low_set_destroy(&io);
  }
}

TEST_F(E2eServer, NameValueSetsInOutAndInoutByAddress) {
  connectClient();
  NVSET in = nullptr, out = nullptr, io = nullptr;
  dlow_nvs_set(&in, "a", "1");
  dlow_nvs_set(&in, "b", "2");
  dlow_nvs_set(&io, "q", "0");
  NVSET keep = io;
  NVSET *outp = &out, *iop = &io;
  ASSERT_EQ(send("NvsIO", {&in, &outp, &iop}, {0x108, 0x488, 0x288}), 0) << clLastError();
  string v = nullptr;
  dlow_nvs_get(out, "b", &v);
  EXPECT_STREQ(v, "22");
  EXPECT_EQ(io, keep);
  EXPECT_EQ(dlow_nvs_size(io), 2);
  dlow_nvs_get(io, "seen", &v);
  EXPECT_STREQ(v, "1");
  dlow_nvs_destroy(&in);
  dlow_nvs_destroy(&out);
  dlow_nvs_destroy(&io);
}

TEST_F(E2eServer, SetsOfObjectsByAddressNullAndFilled) {
  connectClient();
  SetOfObjects io = nullptr, out = reinterpret_cast<SetOfObjects>(&mfail_);  // out overwrites whatever
  SetOfObjects *iop = &io, *outp = &out;
  ASSERT_EQ(send("SetIO", {&iop, &outp}, {0x289, 0x489}), 0) << clLastError();
  ASSERT_EQ(low_set_size(io), 1);  // the method made the set for the null the sender had
  EXPECT_EQ(nameOf(member(io, 0)), "new-set");
  EXPECT_EQ(out, nullptr);
  ulyAddObjectToSet(&io, item("second"));
  SetOfObjects keep = io;
  ASSERT_EQ(send("SetIO", {&iop, &outp}, {0x289, 0x489}), 0) << clLastError();
  EXPECT_EQ(io, keep);
  ASSERT_EQ(low_set_size(out), 2);
  EXPECT_EQ(nameOf(member(out, 1)), "made-1");
  objDisposeAll(io);
  objDisposeAll(out);
}

TEST_F(E2eServer, IntegersAndBooleansInoutByAddress) {
  connectClient();
  integer n = 41;
  int flag = 0;
  integer* np = &n;
  int* fp = &flag;
  ASSERT_EQ(send("Counts", {&np, &fp}, {0x283, 0x281}), 0) << clLastError();
  EXPECT_EQ(n, 42);
  EXPECT_EQ(flag, 1);
}

TEST_F(E2eServer, NullsArriveAsNulls) {
  connectClient();
  string s = nullptr, seen = nullptr;
  ObjectPtr o = nullptr, out = reinterpret_cast<ObjectPtr>(&mfail_);
  SetOfObjects set = nullptr;
  NVSET nvs = nullptr;
  string* seenp = &seen;
  ObjectPtr* outp = &out;
  ASSERT_EQ(send("Nulls", {&s, &o, &set, &nvs, &seenp, &outp}, {0x105, 0x10B, 0x109, 0x108, 0x485, 0x48B}), 0)
      << clLastError();
  EXPECT_STREQ(seen, "sosetnvs");
  EXPECT_EQ(out, nullptr);
  nlsStrFree(seen);
}

TEST_F(E2eServer, LargeSetsTravelBothWays) {
  connectClient();
  integer n = 10000;
  SetOfObjects out = nullptr;
  SetOfObjects* outp = &out;
  ASSERT_EQ(send("Big", {&n, &outp}, {0x103, 0x489}), 0) << clLastError();
  ASSERT_EQ(low_set_size(out), 10000);
  EXPECT_EQ(nameOf(member(out, 0)), "item-0");
  EXPECT_EQ(nameOf(member(out, 9999)), "item-9999");
  integer count = 0;
  integer* countp = &count;
  ASSERT_EQ(send("CountSet", {&out, &countp}, {0x109, 0x483}), 0) << clLastError();
  EXPECT_EQ(count, 10000);
  objDisposeAll(out);
}

TEST_F(E2eServer, OutObjectThatIsAMemberOfAnInSetComesBackAsACopy) {
  connectClient();
  SetOfObjects in = nullptr;
  ulyAddObjectToSet(&in, item("a"));
  ulyAddObjectToSet(&in, item("b"));
  ObjectPtr out = nullptr;
  ObjectPtr* outp = &out;
  ASSERT_EQ(send("PickFirst", {&in, &outp}, {0x109, 0x48B}), 0) << clLastError();
  EXPECT_EQ(nameOf(out), "a");
  EXPECT_NE(out, member(in, 0));
  objDispose(out);
  objDisposeAll(in);
  // The server freed the member once: it still serves.
  integer n = 1, b = 0;
  integer *np = &n, *bp = &b;
  EXPECT_EQ(send("Counts", {&np, &bp}, {0x283, 0x281}), 0);
  EXPECT_EQ(n, 2);
}

TEST_F(E2eServer, InoutObjectByAddressReplacedKeepsTheSendersObject) {
  connectClient();
  ObjectPtr o = item("old");
  ObjectPtr keep = o;
  ObjectPtr* op = &o;
  ASSERT_EQ(send("ReplaceObj", {&op}, {0x28B}), 0) << clLastError();
  EXPECT_EQ(o, keep);
  EXPECT_EQ(nameOf(o), "replacement");
  objDispose(o);
}

TEST_F(E2eServer, InstanceMessageReceiverComesBackOnlyWhenInout) {
  connectClient();
  for (int code : {0x20B, 0x10B}) {
    ObjectPtr self = item("self");
    void* args[] = {&self, &mfailp_};
    int types[] = {code, 0x483};
    ASSERT_EQ(msgSend("Touch", nullptr, nullptr, nullptr, 0, self, 0, 0, 0, args, types, 2, &mstat_), 0)
        << clLastError();
    EXPECT_EQ(nameOf(self), code == 0x20B ? "touched" : "self") << std::hex << code;
    objDispose(self);
  }
}

TEST_F(E2eServer, StatusesOfMethodAndRouting) {
  connectClient();
  mfail_ = 0;
  EXPECT_EQ(send("AppFailure", {}, {}), 0);
  EXPECT_EQ(mstat_, 0);
  EXPECT_EQ(mfail_, 1001);
  EXPECT_EQ(send("OwnStatus", {}, {}), 0);
  EXPECT_EQ(mstat_, 10);
  EXPECT_EQ(send("NoSuchMessage", {}, {}), PLT_ERR_NOMETHOD);
  void* args[] = {&cls_, &mfailp_};
  int types[] = {0x105, 0x483};
  EXPECT_EQ(msgSend("Echo", "NoSuchClass", nullptr, nullptr, 0, nullptr, 0, 0, 0, args, types, 2, &mstat_),
            PLT_ERR_NOTFOUND);
  // A type code the wire does not carry is refused before anything is sent.
  int bad[] = {0x105, 0x10C};
  EXPECT_EQ(msgSend("Echo", "E2eTest", nullptr, nullptr, 0, nullptr, 0, 0, 0, args, bad, 2, &mstat_), PLT_ERR_ARG);
}

// ---- bad requests, sessions, a dead server, the socket's peers

// EchoObj (className, ObjectPtr in, ObjectPtr* out, mfail) with `item` as the object, written
// out by hand in the wire form of an object.
std::string echoObjBody(const Bytes& item) {
  Bytes b;
  b.u8(2).text("EchoObj").text("E2eTest").u32(0).u32(static_cast<uint32_t>(-1)).u8(0).u32(4);
  b.u32(0x105).text("E2eTest").u32(0x10B);
  b.b += item.b;
  b.u32(0x48B).u8(1).u32(0x483).u8(1);
  return b.b;
}

// An E2eItem holding another in "Child", `levels` deep.
Bytes nestedItems(int levels) {
  Bytes b;
  for (int i = 0; i < levels; ++i) b.u8(1).str("E2eItem").u32(1).str("Child").u8(2).u8(2);
  b.u8(0);
  return b;
}

// An E2eItem whose "Kids" (a set of objects) comes as a slot of the kind `kind` holding a
// set: 3 is a set of objects, 4 a set of strings.
Bytes kidsAsKind(uint8_t kind) {
  Bytes b;
  b.u8(1).str("E2eItem").u32(1).str("Kids").u8(kind).u8(4).u8(1).u32(1);
  if (kind == 3) b.u8(0);
  else b.str("x");
  return b;
}

TEST_F(E2eServer, MalformedRequestsFailAndTheServerGoesOn) {
  // The same shapes within the bounds are served: the cases below fail for what they break.
  for (const std::string& body : {echoObjBody(nestedItems(8)), echoObjBody(kidsAsKind(3))}) {
    int fd = connectTo(sock());
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(sendAll(fd, Bytes{body}.frame()));
    bool closed = false;
    EXPECT_EQ(readAnswer(fd, &closed).substr(0, 8), i32s({0, 0}));
    close(fd);
  }
  const struct {
    const char* what;
    std::string body;
  } cases[] = {
      {"empty body", ""},
      {"unknown request", "\x07"},
      {"type code the wire does not carry",
       Bytes().u8(2).text("Counts").text("E2eTest").u32(0).u32(static_cast<uint32_t>(-1)).u8(0).u32(1).u32(0x999).b},
      {"out by value", Bytes().u8(2).text("Counts").text("E2eTest").u32(0).u32(static_cast<uint32_t>(-1)).u8(0).u32(1).u32(0x405).b},
      {"too many arguments", Bytes().u8(2).text("Counts").text("E2eTest").u32(0).u32(static_cast<uint32_t>(-1)).u8(0).u32(65).b},
      {"text longer than the body", Bytes().u8(2).u8(1).u32(1000).b + "Cou"},
      {"receiver index out of range", Bytes().u8(2).text("Counts").text("E2eTest").u32(0).u32(5).u32(1).u32(0x105).text("x").b},
      {"trailing bytes", countsRequest().substr(4) + "xyz"},
      {"objects nested too deep", echoObjBody(nestedItems(40))},
      {"an attribute of another kind than the schema's", echoObjBody(kidsAsKind(4))},
      {"attribute names out of their order",
       echoObjBody(Bytes().u8(1).str("E2eItem").u32(2).str("Name").u8(0).u8(0).str("Count").u8(1).u8(0))},
      {"an attribute name twice",
       echoObjBody(Bytes().u8(1).str("E2eItem").u32(2).str("Name").u8(0).u8(0).str("Name").u8(0).u8(0))},
      {"session without a name", Bytes().u8(1).text("u").text("h").u8(0).b},
  };
  int fd = connectTo(sock());
  ASSERT_GE(fd, 0);
  for (const auto& c : cases) {
    ASSERT_TRUE(sendAll(fd, Bytes{c.body}.frame())) << c.what;
    bool closed = false;
    EXPECT_EQ(readAnswer(fd, &closed), i32s({PLT_ERR_ARG, 0})) << c.what;
    ASSERT_FALSE(closed) << c.what;
    ASSERT_TRUE(sendAll(fd, countsRequest()));
    EXPECT_EQ(readAnswer(fd, &closed), kCountsAnswer) << "after " << c.what;
  }
  close(fd);
  EXPECT_NE(serverLog().find("malformed request"), std::string::npos);
}

TEST_F(E2eServer, OversizedRequestIsRefusedAndTheConnectionClosed) {
  int fd = connectTo(sock());
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(sendAll(fd, Bytes().u32(0xFFFFFFF0u).b + "junk"));
  bool closed = false;
  EXPECT_EQ(readAnswer(fd, &closed), i32s({PLT_ERR_ARG, 0}));
  readAnswer(fd, &closed);
  EXPECT_TRUE(closed);
  close(fd);
  EXPECT_EQ(countsOnANewConnection(sock()), kCountsAnswer);
  EXPECT_NE(serverLog().find("oversized request"), std::string::npos);
}

TEST_F(E2eServer, TwoClientsOneAfterTheOtherEachInItsOwnSession) {
  const struct {
    const char* session;
    const char* host;
    std::string want;
  } clients[] = {{"alpha", nullptr, "|e2ehost|alpha"}, {"beta", "wb2", "|wb2|beta"}};
  for (const auto& c : clients) {
    setenv("PLT_SESSION", c.session, 1);
    if (c.host) setenv("PLT_WORK_HOST", c.host, 1);
    connectClient();
    string who = nullptr;
    string* whop = &who;
    ASSERT_EQ(send("Who", {&whop}, {0x485}), 0) << clLastError();
    std::string w = who;
    EXPECT_EQ(w.substr(w.find('|')), c.want);
    nlsStrFree(who);
    disconnectClient();
  }
  // The texts each session's message showed are recorded under that session.
  ASSERT_EQ(pltHomeOpen(dir_.c_str(), nullptr), 0);
  SetOfStrings sessions = nullptr;
  ASSERT_EQ(uiRecordedSessions(&sessions), 0);
  ASSERT_EQ(low_set_size(sessions), 2);
  EXPECT_STREQ(low_set_get_str(sessions, 0), "alpha");
  EXPECT_STREQ(low_set_get_str(sessions, 1), "beta");
  low_set_destroy(&sessions);
  pltHomeClose();
}

TEST_F(E2eServer, IdleConnectionDoesNotHoldUpOthers) {
  int idle = connectTo(sock());
  ASSERT_GE(idle, 0);
  ASSERT_TRUE(sendAll(idle, Bytes().u32(100).b + "only part"));  // a request that never completes
  connectClient();
  integer n = 1, b = 0;
  integer *np = &n, *bp = &b;
  EXPECT_EQ(send("Counts", {&np, &bp}, {0x283, 0x281}), 0) << clLastError();
  EXPECT_EQ(n, 2);
  close(idle);
}

// ---- requests that arrive in other pieces than they were built in

// Echo (className, s, i, b, outS*, outI*, outB*, mfail) through the raw wire.
std::string echoRequest(const std::string& s, int32_t i) {
  return Bytes()
      .u8(2).text("Echo").text("E2eTest").u32(0).u32(static_cast<uint32_t>(-1)).u8(0).u32(8)
      .u32(0x105).text("E2eTest")
      .u32(0x105).text(s)
      .u32(0x103).u32(static_cast<uint32_t>(i))
      .u32(0x101).u32(1)
      .u32(0x485).u8(1)
      .u32(0x483).u8(1)
      .u32(0x481).u8(1)
      .u32(0x483).u8(1)
      .frame();
}

// Three requests whose answers tell them apart: scalars, a string, an object.
std::vector<std::string> smallRequests() {
  return {countsRequest(), echoRequest("two words", 21), Bytes{echoObjBody(nestedItems(3))}.frame()};
}

// The first request is larger than one read of the server and its answer larger than the
// socket's buffer.
std::vector<std::string> largeRequests() {
  std::string s(300000, '\0');
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>('a' + i % 26);
  return {echoRequest(s, 7), countsRequest(), echoRequest("after", -3)};
}

std::string joined(const std::vector<std::string>& reqs) {
  std::string all;
  for (const std::string& r : reqs) all += r;
  return all;
}

// Until the server has read every byte written on fd (the socket's queue of bytes its peer
// has not read is empty), so that the next write reaches it in a read of its own. False
// when the server reads nothing.
bool waitTaken(int fd) {
  for (int i = 0; i < 50000; ++i) {
    int left = 0;
    if (ioctl(fd, SIOCOUTQ, &left) != 0) return false;
    if (left == 0) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return false;
}

// A raw connection whose reads give up instead of hanging when the server never answers.
struct Peer {
  int fd;
  explicit Peer(const std::string& sock, int seconds = 20) : fd(connectTo(sock)) {
    timeval limit{seconds, 0};
    if (fd >= 0) setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  }
  ~Peer() {
    if (fd >= 0) close(fd);
  }
};

// Takes `n` answers of fd on a thread of its own, so that the server writing a large
// answer never waits on this process writing the next request.
struct AnswerReader {
  int fd;
  std::vector<std::string> got;
  std::thread t;
  AnswerReader(int fd, size_t n) : fd(fd), t([this, n] {
    bool closed = false;
    for (size_t i = 0; i < n; ++i) {
      std::string a = readAnswer(this->fd, &closed);
      if (closed) return;
      got.push_back(std::move(a));
    }
  }) {}
  std::vector<std::string> take() {
    t.join();
    return got;
  }
  ~AnswerReader() {  // a test that stopped early: wake the thread
    if (!t.joinable()) return;
    shutdown(fd, SHUT_RD);
    t.join();
  }
};

class E2eServerPieces : public E2eServer {
 protected:
  // The answer of each request sent whole on a connection of its own.
  std::vector<std::string> answersAlone(const std::vector<std::string>& reqs) {
    std::vector<std::string> want;
    for (const std::string& r : reqs) {
      Peer p(sock());
      bool closed = false;
      EXPECT_TRUE(sendAll(p.fd, r));
      want.push_back(readAnswer(p.fd, &closed));
      EXPECT_FALSE(closed);
      EXPECT_EQ(want.back().substr(0, 8), i32s({0, 0}));  // each one served as it stands
    }
    return want;
  }
};

TEST_F(E2eServerPieces, RequestsSplitAnywhereGetTheAnswersOfWholeOnesInOrder) {
  const std::vector<std::string> small = smallRequests(), large = largeRequests();
  const size_t s0 = small[0].size(), s1 = small[1].size(), l0 = large[0].size();
  const struct {
    const char* what;
    const std::vector<std::string>& reqs;
    std::vector<size_t> cuts;  // offsets in the stream of all requests where a write ends
  } cases[] = {
      {"three requests in one write", small, {}},
      {"three requests in one write, the first larger than a read", large, {}},
      {"in the length prefix", small, {2}},
      {"after each byte of the length prefix", small, {1, 2, 3}},
      {"right after the length prefix", small, {4}},
      {"in the middle of the body", small, {4 + (s0 - 4) / 2}},
      {"in the next request's length prefix and body", small, {s0 + 3, s0 + s1 / 2}},
      {"across the end of one request and the start of the next", small, {s0 - 2, s0 + s1 + 1}},
      {"a large request in its prefix, its body and before its last byte", large, {3, 4 + 70000, l0 - 1}},
      {"a large request after its prefix, the rest with the next ones", large, {4}},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> want = answersAlone(c.reqs);
    const std::string all = joined(c.reqs);
    Peer p(sock());
    ASSERT_GE(p.fd, 0);
    AnswerReader answers(p.fd, c.reqs.size());
    size_t from = 0;
    for (size_t cut : c.cuts) {
      ASSERT_TRUE(sendAll(p.fd, all.substr(from, cut - from))) << c.what;
      ASSERT_TRUE(waitTaken(p.fd)) << c.what;
      from = cut;
    }
    ASSERT_TRUE(sendAll(p.fd, all.substr(from))) << c.what;
    const std::vector<std::string> got = answers.take();
    ASSERT_EQ(got.size(), want.size()) << c.what << ": requests went unanswered";
    EXPECT_EQ(got, want) << c.what;
  }
}

TEST_F(E2eServerPieces, RequestsByteByByteAreAnsweredWhileAnotherClientIsServed) {
  const std::vector<std::string> reqs = smallRequests();
  const std::vector<std::string> want = answersAlone(reqs);
  const std::string all = joined(reqs);
  Peer slow(sock()), other(sock());
  ASSERT_GE(slow.fd, 0);
  ASSERT_GE(other.fd, 0);
  AnswerReader answers(slow.fd, reqs.size());
  for (size_t i = 0; i < all.size(); ++i) {
    ASSERT_TRUE(sendAll(slow.fd, all.substr(i, 1))) << "byte " << i;
    ASSERT_TRUE(waitTaken(slow.fd)) << "byte " << i;
    ASSERT_TRUE(sendAll(other.fd, countsRequest()));
    bool closed = false;
    ASSERT_EQ(readAnswer(other.fd, &closed), kCountsAnswer) << "while the slow client had sent " << i + 1 << " bytes";
  }
  const std::vector<std::string> got = answers.take();
  ASSERT_EQ(got.size(), want.size()) << "requests went unanswered";
  EXPECT_EQ(got, want);
}

TEST_F(E2eServer, ServerKilledWhileTheClientWaitsIsAFailedSend) {
  connectClient();
  std::thread killer([this] {
    while (!fs::exists(dir_ + "/hanging")) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    kill(server_, SIGKILL);
  });
  EXPECT_EQ(send("Hang", {}, {}), PLT_ERR_SEND);
  killer.join();
  waitpid(server_, nullptr, 0);
  server_ = -1;
  EXPECT_NE(std::string(clLastError()).find("did not answer"), std::string::npos) << clLastError();
  EXPECT_EQ(send("Hang", {}, {}), PLT_ERR_SEND);  // still failing, no hang
}

TEST_F(E2eServer, NoServerIsAFailedSend) {
  ASSERT_EQ(stopServer(), 0);
  std::string home = "--home=" + dir_;
  char* argv[] = {const_cast<char*>("e2e"), home.data(), nullptr};
  char** av = argv;
  ASSERT_EQ(clInitMB2(2, &av, nullptr), 0);
  EXPECT_EQ(clTestNetwork(), PLT_ERR_SEND);
  EXPECT_NE(std::string(clLastError()).find("no server serves"), std::string::npos) << clLastError();
}

TEST_F(E2eServer, StopsCleanlyOnSigterm) {
  ASSERT_EQ(stopServer(), 0);
  EXPECT_FALSE(fs::exists(sock()));
  EXPECT_NE(serverLog().find("stopped"), std::string::npos);
}

// The method libraries' tables are built by the first lookups and go when the server
// unloads the libraries at its stop; in the sanitizer tree, a leak would end the server
// with a report instead of its clean exit.
TEST_F(E2eServer, AServerThatUnloadsItsMethodLibrariesStopsWithNothingLeft) {
  ASSERT_EQ(stopServer(), 0);
  std::string cfg = slurp(dir_ + "/plt.cfg");
  cfg.replace(cfg.find("libplte2e.so"), std::strlen("libplte2e.so"), "libplte2e.so libsfep.so libsvyd.so");
  std::ofstream(dir_ + "/plt.cfg", std::ios::trunc) << cfg;
  startServer();
  connectClient();
  EXPECT_EQ(send("NoSuchMessage", {}, {}), PLT_ERR_NOMETHOD);  // every library's table is asked
  disconnectClient();
  EXPECT_EQ(stopServer(), 0) << serverLog();
  EXPECT_EQ(serverLog().find("Sanitizer"), std::string::npos) << serverLog();
}

// The server runs at the lowest priority on the one CPU this thread is bound to, so that
// this thread, woken by the socket's creation, signals it before it takes another step:
// a server that set up its stop only after making its socket dies by the signal.
TEST_F(E2eServer, AServerStoppedTheMomentItsSocketAppearsStopsCleanly) {
  ASSERT_EQ(stopServer(), 0);
  struct Affinity {
    cpu_set_t was;
    ~Affinity() { sched_setaffinity(0, sizeof was, &was); }
  } bound;
  ASSERT_EQ(sched_getaffinity(0, sizeof bound.was, &bound.was), 0);
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  for (int round = 0; round < 20; ++round) {
    int watch = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, dir_.c_str(), IN_CREATE), 0);
    pid_t pid = spawn({VYD_BIN_DIR "/vydsvr", "--home", dir_}, "", 0, [] {
      sched_param none{};
      sched_setscheduler(0, SCHED_IDLE, &none);
    });
    bool appeared = false;
    alignas(inotify_event) char buf[4096];
    for (pollfd p{watch, POLLIN, 0}; !appeared && poll(&p, 1, 60000) == 1;) {
      ssize_t n = read(watch, buf, sizeof buf);
      for (ssize_t at = 0; n > 0 && at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
        appeared = appeared || (e->len > 0 && std::strcmp(e->name, "server.sock") == 0);
        at += static_cast<ssize_t>(sizeof *e + e->len);
      }
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    close(watch);
    ASSERT_TRUE(appeared) << serverLog();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "round " << round << ": " << (WIFSIGNALED(status) ? "killed by its signal" : "failed") << "\n"
        << serverLog();
    ASSERT_FALSE(fs::exists(sock())) << "round " << round;
  }
}

TEST_F(E2eServer, SecondServerOnTheSameHomeIsRefused) {
  pid_t second = spawn({VYD_BIN_DIR "/vydsvr", "--home", dir_}, dir_ + "/second.log");
  int status = 0;
  waitpid(second, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(slurp(dir_ + "/second.log").find("is served already (server pid " + std::to_string(server_)),
            std::string::npos)
      << slurp(dir_ + "/second.log");
  // The first one still serves.
  EXPECT_EQ(countsOnANewConnection(sock()), kCountsAnswer);
}

TEST_F(E2eServer, SocketIsForTheServersUserOnly) {
  struct stat st {};
  ASSERT_EQ(stat(sock().c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A peer of another uid: as root, a child takes uid 65534 and keeps only the right to
// pass the socket's file mode, so that the server itself must refuse it. The child's exit
// status: 0 when the server closed the connection unanswered, else the step that failed.
int requestAsNobody(const std::string& sock) {
  pid_t child = fork();
  if (child == 0) {
    prctl(PR_SET_KEEPCAPS, 1);
    if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(3);
    __user_cap_header_struct hdr{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    data[0].effective = data[0].permitted = 1u << CAP_DAC_OVERRIDE;
    if (syscall(SYS_capset, &hdr, data) != 0) _exit(4);
    int fd = connectTo(sock);
    if (fd < 0) _exit(5);
    sendAll(fd, countsRequest());
    bool closed = false;
    readAnswer(fd, &closed);
    _exit(closed ? 0 : 6);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST_F(E2eServer, PeerOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  EXPECT_EQ(requestAsNobody(sock()), 0) << "child step failed";
  EXPECT_NE(serverLog().find("refused a connection of uid 65534"), std::string::npos) << serverLog();
}

// The uid map a server's own user namespace is given before it starts, as the server writes
// it itself ("inside outside count"); null: the namespace maps nothing.
const char* gUidMap = nullptr;
constexpr int kNoNamespace = 77;  // the child could not make the namespace

void intoNamespace() {
  if (unshare(CLONE_NEWUSER) != 0) _exit(kNoNamespace);
  if (!gUidMap) return;
  const int fd = open("/proc/self/uid_map", O_WRONLY | O_CLOEXEC);
  const ssize_t length = static_cast<ssize_t>(std::strlen(gUidMap));
  const bool mapped = fd >= 0 && write(fd, gUidMap, static_cast<size_t>(length)) == length;
  if (fd >= 0) close(fd);
  if (!mapped) _exit(kNoNamespace);
}

// Where the server's namespace does not map every uid, each uid it does not map reads as the
// overflow uid: a server that reads as that uid itself could tell no peer from another, so it
// does not start, and says why and what to do.
TEST_F(E2eServer, AServerThatCannotTellItsPeersApartDoesNotStart) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root: the namespace maps root's uid to the overflow uid";
  struct Case {
    const char* what;
    const char* map;
  } cases[] = {{"a namespace with no map", nullptr}, {"root mapped to the overflow uid", "65534 0 1\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string log = dir_ + "/untold.log";
    fs::remove(log);
    gUidMap = c.map;
    const pid_t pid = spawn({VYD_BIN_DIR "/vydsvr", "--home", dir_}, log, 0, intoNamespace);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoNamespace) GTEST_SKIP() << "no user namespace could be made (they may be off here)";
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string said = slurp(log);
    EXPECT_NE(said.find("could tell no client from another"), std::string::npos) << said;
    EXPECT_NE(said.find("unshare --map-root-user"), std::string::npos) << said;
    EXPECT_EQ(said.find("serving /"), std::string::npos) << said;
  }
  // The server of the home serves on.
  int fd = connectTo(sock());
  ASSERT_GE(fd, 0);
  close(fd);
}

// A server whose namespace maps its own uid apart (root's, as unshare --map-root-user does)
// starts; a peer that reads as the overflow uid there stands for every user the namespace
// does not map, and is refused, the log saying why once.
TEST_F(E2eServer, APeerThatReadsAsTheOverflowUidIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  ASSERT_EQ(stopServer(), 0);
  gUidMap = "0 0 1\n";
  const std::string log = dir_ + "/server.log";
  fs::remove(log);  // the first server's lines
  server_ = spawn({VYD_BIN_DIR "/vydsvr", "--home", dir_}, log, 0, intoNamespace);
  bool up = false;
  for (int i = 0; i < 1000 && !up; ++i) {
    int status = 0;
    if (waitpid(server_, &status, WNOHANG) == server_) {
      server_ = -1;
      if (WIFEXITED(status) && WEXITSTATUS(status) == kNoNamespace) GTEST_SKIP() << "no user namespace could be made";
      FAIL() << "the server ended at start:\n" << serverLog();
    }
    up = slurp(log).find("serving ") != std::string::npos;
    if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(up) << serverLog();
  for (int round = 0; round < 2; ++round) {
    // uid 65534 outside, which the namespace does not map: the server reads it as its overflow uid.
    EXPECT_EQ(requestAsNobody(sock()), 0) << "child step failed in round " << round;
  }
  const std::string said = serverLog();
  const std::string why = "does not map every uid";
  size_t told = 0;
  for (size_t at = said.find(why); at != std::string::npos; at = said.find(why, at + 1)) ++told;
  EXPECT_EQ(told, 1u) << said;
  // Root, mapped, is served as before.
  EXPECT_EQ(countsOnANewConnection(sock()), kCountsAnswer);
}

// ---- clients that are slow, greedy or wrong do not take the server from the others

// A class message (className, n, out value of size n, mfail) through the raw wire.
std::string sizedRequest(const char* msg, int32_t n, uint32_t outCode) {
  return Bytes()
      .u8(2).text(msg).text("E2eTest").u32(0).u32(static_cast<uint32_t>(-1)).u8(0).u32(4)
      .u32(0x105).text("E2eTest")
      .u32(0x103).u32(static_cast<uint32_t>(n))
      .u32(outCode).u8(1)
      .u32(0x483).u8(1)
      .frame();
}
// Big: a set of n items; Blob: a text of n bytes.
std::string bigRequest(int32_t n) { return sizedRequest("Big", n, 0x489); }
std::string blobRequest(int32_t n) { return sizedRequest("Blob", n, 0x485); }

// A bystander's request is answered at once: the server is neither stopped nor stuck.
void expectServed(const std::string& sock, const char* while_) {
  Peer by(sock, 10);
  ASSERT_GE(by.fd, 0) << while_;
  ASSERT_TRUE(sendAll(by.fd, countsRequest())) << while_;
  bool closed = false;
  EXPECT_EQ(readAnswer(by.fd, &closed), kCountsAnswer) << while_;
}

// Idle connections to the server until its log says that it is out of descriptors (at
// most 64 of them).
std::vector<std::unique_ptr<Peer>> fillDescriptors(const std::string& sock, const std::string& log) {
  std::vector<std::unique_ptr<Peer>> peers;
  while (peers.size() < 64 && slurp(log).find("out of file descriptors") == std::string::npos) {
    peers.push_back(std::make_unique<Peer>(sock));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return peers;
}

// True once the process has ended, within `seconds`; its exit status in *status.
bool endsWithin(pid_t pid, int seconds, int* status) {
  for (int i = 0; i < seconds * 100; ++i) {
    if (waitpid(pid, status, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST_F(E2eServer, NeitherANeverReadingNorATrickleReadingClientHoldsUpAnother) {
  std::string reqs;
  for (int i = 0; i < 16; ++i) reqs += bigRequest(5000);  // answers far beyond a socket's buffer
  Peer never(sock()), trickle(sock());
  ASSERT_TRUE(sendAll(never.fd, reqs));
  ASSERT_TRUE(sendAll(trickle.fd, reqs));
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    char buf[2000];
    while (!stop) {
      if (recv(trickle.fd, buf, sizeof buf, MSG_DONTWAIT) == 0) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  });
  for (int i = 0; i < 10; ++i) expectServed(sock(), "while two clients take their answers slowly or never");
  // Stopping does not wait for either of them.
  kill(server_, SIGTERM);
  int status = 0;
  bool ended = endsWithin(server_, 5, &status);
  stop = true;
  reader.join();
  ASSERT_TRUE(ended) << "SIGTERM did not stop the server\n" << serverLog();
  server_ = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << serverLog();
}

TEST_F(E2eServer, AClientThatLetsItsAnswersPileUpPastTheBoundIsClosed) {
  Peer greedy(sock());
  std::string reqs;
  const int n = 100;
  for (int i = 0; i < n; ++i) reqs += blobRequest(2 << 20);  // together some 200 MiB of answers
  ASSERT_TRUE(sendAll(greedy.fd, reqs));
  for (int i = 0; i < 200 && serverLog().find("does not take its answers") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_NE(serverLog().find("does not take its answers"), std::string::npos) << serverLog();
  int answers = 0;
  bool closed = false;
  while (!closed && answers <= n) {
    readAnswer(greedy.fd, &closed);
    if (!closed) ++answers;
  }
  EXPECT_LT(answers, n);
  expectServed(sock(), "after a client was closed for the answers it left");
}

// Clients that each send most of a large request: past the server's budget for unfinished
// requests the one over its share goes, and the others stay connected.
TEST_F(E2eServer, UnfinishedRequestsPastTheBudgetCloseAConnectionOverItsShare) {
  const uint32_t frame = 60u << 20;
  const size_t chunk = 1u << 20;
  const std::string piece(chunk, 'x');
  std::vector<std::unique_ptr<Peer>> peers;
  std::vector<size_t> sent;
  for (int i = 0; i < 5; ++i) {
    peers.push_back(std::make_unique<Peer>(sock()));
    ASSERT_TRUE(sendAll(peers.back()->fd, Bytes().u32(frame).b));
    sent.push_back(0);
  }
  std::vector<bool> closedBy(peers.size(), false);
  for (bool busy = true; busy;) {
    busy = false;
    for (size_t i = 0; i < peers.size(); ++i) {
      if (closedBy[i] || sent[i] + chunk >= frame) continue;
      busy = true;
      ssize_t n = ::send(peers[i]->fd, piece.data(), chunk, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) sent[i] += static_cast<size_t>(n);
      else if (n < 0 && (errno == EPIPE || errno == ECONNRESET)) closedBy[i] = true;
      else std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  // The server may still be reading what was sent last; then it has passed the budget.
  const std::string over = "unfinished requests of all clients pass";
  for (int i = 0; i < 500 && serverLog().find(over) == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_NE(serverLog().find(over), std::string::npos) << serverLog();
  long closedCount = 0;
  for (size_t i = 0; i < peers.size(); ++i) {
    char c;
    ssize_t r = recv(peers[i]->fd, &c, 1, MSG_DONTWAIT);
    closedCount += closedBy[i] || r == 0 || (r < 0 && errno == ECONNRESET);
  }
  EXPECT_GE(closedCount, 1) << serverLog();
  EXPECT_LT(closedCount, static_cast<long>(peers.size())) << "the others were closed too\n" << serverLog();
  expectServed(sock(), "while clients hold unfinished requests");
}

// The most memory the process has held at once, in MiB.
size_t peakMiB(pid_t pid) {
  std::istringstream in(slurp("/proc/" + std::to_string(pid) + "/status"));
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stoul(line.substr(6)) >> 10;
  return 0;
}

// Under AddressSanitizer freed blocks wait aside before they go, so the process holds far
// more than the program does: its peak says nothing of the server's bounds there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPeakTells = false;
#else
constexpr bool kPeakTells = true;
#endif

// The server's bounds (svr.cpp) and what its process holds besides.
constexpr size_t kBudgetMiB = 256;  // the decode budget, the input budget, the answers' budget
constexpr size_t kFrameMiB = 64;
constexpr size_t kMarginMiB = 128;

// A request that is a few bytes on the wire for each of its parts and far more once
// decoded, whether the parts are a set's members or one object's attributes: past the
// server's decoding budget the request is refused, not decoded, and the server holds no
// more than the budget beside the request's own bytes.
TEST_F(E2eServer, ARequestThatWouldDecodeIntoTooMuchIsRefused) {
  const uint32_t members = 1500000;
  Bytes set;
  set.u8(1).u32(members);
  for (uint32_t i = 0; i < members; ++i) set.u8(1).str("E2eItem").u32(0);
  const std::string countSet = Bytes()
                                   .u8(2).text("CountSet").text("E2eTest").u32(0).u32(static_cast<uint32_t>(-1)).u8(0).u32(4)
                                   .u32(0x105).text("E2eTest")
                                   .u32(0x109).b + set.b +
                               Bytes().u32(0x483).u8(1).u32(0x483).u8(1).b;
  // Names of five letters in their order, without a value: 11 bytes of wire each.
  const uint32_t attributes = 4800000;
  Bytes item;
  item.u8(1).str("E2eItem").u32(attributes);
  char name[5];
  for (uint32_t i = 0; i < attributes; ++i) {
    for (uint32_t k = 0, v = i; k < 5; ++k, v /= 26) name[4 - k] = static_cast<char>('a' + v % 26);
    item.str(std::string(name, 5)).u8(0).u8(0);
  }
  const struct {
    const char* what;
    std::string body;
  } cases[] = {
      {"a set of 1.5 million empty objects", countSet},
      {"one object of 4.8 million attributes", echoObjBody(item)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(stopServer(), 0) << serverLog();
    std::ofstream(dir_ + "/server.log", std::ios::trunc).close();
    startServer();
    // Refusing is quick on a quiet machine; the sanitizer tree on a loaded one may take
    // longer than a client's usual wait to read the whole request first.
    Peer p(sock(), 120);
    AnswerReader answers(p.fd, 1);
    ASSERT_LE(c.body.size(), kFrameMiB << 20) << c.what;
    ASSERT_TRUE(sendAll(p.fd, Bytes{c.body}.frame())) << c.what;
    const std::vector<std::string> got = answers.take();
    ASSERT_EQ(got.size(), 1u) << c.what;
    EXPECT_EQ(got[0], i32s({PLT_ERR_ARG, 0})) << c.what;
    EXPECT_NE(serverLog().find("needs more than 256 MiB to decode"), std::string::npos) << c.what << "\n" << serverLog();
    if (kPeakTells) {
      EXPECT_LT(peakMiB(server_), kBudgetMiB + kFrameMiB + kMarginMiB) << c.what;
    }
    expectServed(sock(), c.what);
  }
}

// Clients that each ask for a large answer and never read it: together their answers stay
// within the server's budget for unsent answers, the connections holding most are closed,
// and another client is served.
TEST_F(E2eServer, ClientsThatNeverReadTheirLargeAnswersAreBoundedTogether) {
  const int clients = 40;
  std::vector<std::unique_ptr<Peer>> peers;
  for (int i = 0; i < clients; ++i) {
    peers.push_back(std::make_unique<Peer>(sock()));
    ASSERT_TRUE(sendAll(peers.back()->fd, blobRequest(60 << 20)));
  }
  // Until every one of them has been answered (its socket holds the start of its answer)
  // or closed.
  auto settled = [&] {
    for (const auto& p : peers) {
      pollfd f{p->fd, POLLIN, 0};
      if (poll(&f, 1, 0) != 1) return false;
    }
    return true;
  };
  for (int i = 0; i < 1200 && !settled(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(settled()) << serverLog();
  expectServed(sock(), "while forty clients leave their answers unread");
  EXPECT_NE(serverLog().find("unsent answers of all clients pass 256 MiB; closing the connection of pid " +
                             std::to_string(getpid())),
            std::string::npos)
      << serverLog();
  if (kPeakTells) {
    EXPECT_LT(peakMiB(server_), 2 * kBudgetMiB + kMarginMiB);
  }
  // Those left connected have their answers whole, and their connections serve on.
  int whole = 0;
  for (const auto& p : peers) {
    char c;
    if (recv(p->fd, &c, 1, MSG_PEEK | MSG_DONTWAIT) != 1) continue;
    bool closed = false;
    std::string a = readAnswer(p->fd, &closed);
    if (closed) continue;
    ++whole;
    EXPECT_GT(a.size(), 60u << 20);
    ASSERT_TRUE(sendAll(p->fd, countsRequest()));
    EXPECT_EQ(readAnswer(p->fd, &closed), kCountsAnswer);
  }
  EXPECT_GE(whole, 1);
  EXPECT_LE(whole, 5) << "more answers were kept than the budget holds";
}

struct ToolRun {
  int rc;
  std::string out, err;
};

TEST(ServerHelp, EachServerSaysWhatItServesWhereItLogsAndHowItStops) {
  const struct {
    const char* program;
    const char* serves;
  } servers[] = {{"fepsvr", "the generic layer's messages"},
                 {"vydsvr", "the product's messages"},
                 {"zyrsvr", "add-on's workbench class x0WkBZYR"}};
  for (const auto& sv : servers) {
    const std::string out = plttest::makeTempDir("/tmp/plthelp-") + "/help.txt";
    const std::string cmd = std::string(VYD_BIN_DIR "/") + sv.program + " --help >" + out + " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << sv.program;
    const std::string help = slurp(out);
    for (const char* want : {sv.serves, "stderr", "SIGTERM", "PLT_METHOD_LIBRARIES"})
      EXPECT_NE(help.find(want), std::string::npos) << sv.program << " --help lacks " << want << ":\n" << help;
    if (std::string(sv.program) == "zyrsvr") {
      for (const char* want : {"libsvyd", "libsfep", "VYD_USE_ZYR"})
        EXPECT_NE(help.find(want), std::string::npos) << "zyrsvr --help lacks " << want << ":\n" << help;
    }
    // What it serves is a sentence of its own, ended before the next begins.
    const size_t serves = help.find("It serves ");
    ASSERT_NE(serves, std::string::npos) << help;
    const size_t next = help.find("\nThe home's plt.cfg", serves);
    ASSERT_NE(next, std::string::npos) << help;
    EXPECT_EQ(help[next - 1], '.') << sv.program << ":\n" << help;
    EXPECT_EQ(help.find("server to the"), std::string::npos) << sv.program << ":\n" << help;
    plttest::removeTree(fs::path(out).parent_path().string());
  }
}

// The programs' output of `args`, standard output and error together, and its exit status.
ToolRun runProgram(const std::string& args) {
  const std::string dir = plttest::makeTempDir("/tmp/pltargs-");
  const std::string out = dir + "/out.txt";
  const int rc = std::system((args + " >" + out + " 2>&1").c_str());
  ToolRun r{WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, slurp(out), ""};
  plttest::removeTree(dir);
  return r;
}

// --home without a directory is not an unknown option: it says what it lacks.
TEST(ServerOptions, HomeWithoutADirectorySaysThatItNeedsOne) {
  const struct {
    const char* program;
    int rc;
  } programs[] = {{"fepsvr", 2}, {"vydsvr", 2}, {"zyrsvr", 2}, {"plt", 1}};
  for (const auto& p : programs)
    for (const char* tail : {"--home", "--home=", "--home --help"}) {
      ToolRun r = runProgram(std::string("env -u PLT_HOME " VYD_BIN_DIR "/") + p.program + " " + tail);
      EXPECT_EQ(r.rc, p.rc) << p.program << " " << tail << ":\n" << r.out;
      EXPECT_NE(r.out.find("--home needs a directory"), std::string::npos) << p.program << " " << tail << ":\n" << r.out;
      EXPECT_EQ(r.out.find("unknown option"), std::string::npos) << p.program << " " << tail << ":\n" << r.out;
    }
}

TEST(PltHelp, SaysWhatTheStatusesItPrintsMean) {
  ToolRun r = runProgram(VYD_BIN_DIR "/plt --help");
  EXPECT_EQ(r.rc, 0);
  for (const char* want : {"10 a missing or invalid argument", "20 no method answered", "30 unknown class",
                           "40 the store failed", "50 a file or socket failed", "60 a text the message catalogue",
                           "70 no server", "mfail is the method's own failure"})
    EXPECT_NE(r.out.find(want), std::string::npos) << "plt --help lacks " << want << ":\n" << r.out;
}

// The CPU time the process has used, in clock ticks.
long cpuTicks(pid_t pid) {
  std::string stat = slurp("/proc/" + std::to_string(pid) + "/stat");
  size_t at = stat.rfind(')');
  std::istringstream in(at == std::string::npos ? "" : stat.substr(at + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && in >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

TEST_F(E2eServer, OutOfDescriptorsTheServerWaitsQuietlyAndAcceptsAgainLater) {
  ASSERT_EQ(stopServer(), 0);
  startServer(VYD_BIN_DIR "/vydsvr", 32);
  const std::string full = "out of file descriptors";
  std::vector<std::unique_ptr<Peer>> peers = fillDescriptors(sock(), dir_ + "/server.log");
  ASSERT_NE(serverLog().find(full), std::string::npos) << serverLog();
  // Waiting clients do not make it spin: a second of waiting costs it a small part of one.
  long before = cpuTicks(server_);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_LT(cpuTicks(server_) - before, sysconf(_SC_CLK_TCK) / 4);
  std::string log = serverLog();
  EXPECT_EQ(log.find(full), log.rfind(full)) << "said more than once:\n" << log;
  peers.resize(peers.size() / 2);
  expectServed(sock(), "after descriptors were freed");
  EXPECT_NE(serverLog().find("accepting connections again"), std::string::npos) << serverLog();
  EXPECT_EQ(serverLog().find("closing the connection"), std::string::npos) << "none had been idle a minute\n"
                                                                         << serverLog();
}

// Out of descriptors, connections that have been idle long enough make room for new
// clients, the one idle longest first; one holding an unfinished request or an unsent
// answer stays however long it has been idle.
TEST_F(E2eServer, AtTheDescriptorLimitTheConnectionIdleLongestMakesRoomForANewClient) {
  ASSERT_EQ(stopServer(), 0);
  std::string cfg = slurp(dir_ + "/plt.cfg");
  std::ofstream(dir_ + "/plt.cfg", std::ios::trunc) << "PLT_SERVER_IDLE_SECONDS=1\n" << cfg;
  startServer(VYD_BIN_DIR "/vydsvr", 32);
  const std::string counts = countsRequest();
  Peer unfinished(sock()), unread(sock());
  ASSERT_TRUE(sendAll(unfinished.fd, counts.substr(0, counts.size() - 1)));
  ASSERT_TRUE(sendAll(unread.fd, blobRequest(4 << 20)));  // far more than its socket takes
  std::vector<std::unique_ptr<Peer>> idle = fillDescriptors(sock(), dir_ + "/server.log");
  ASSERT_NE(serverLog().find("out of file descriptors"), std::string::npos) << serverLog();
  // The last one waits to be accepted until the first idle one has been idle a second;
  // the bystander takes the place of the next.
  expectServed(sock(), "while idle connections fill the descriptors");
  const std::string log = serverLog();
  EXPECT_NE(log.find("closing the connection of pid " + std::to_string(getpid()) + ", idle for"), std::string::npos)
      << log;
  char c;
  for (size_t i = 0; i < 2; ++i) EXPECT_EQ(recv(idle[i]->fd, &c, 1, 0), 0) << "idle connection " << i << " stays";
  EXPECT_EQ(recv(idle.back()->fd, &c, 1, MSG_DONTWAIT), -1) << "the newest idle connection was closed";
  bool closed = false;
  ASSERT_TRUE(sendAll(unfinished.fd, counts.substr(counts.size() - 1)));
  EXPECT_EQ(readAnswer(unfinished.fd, &closed), kCountsAnswer);
  EXPECT_GT(readAnswer(unread.fd, &closed).size(), 4u << 20);
  EXPECT_FALSE(closed);
}

// With the configuration's default, connections that nobody has used for a few seconds
// make room at once: a new client at the limit does not wait a minute for its answer.
TEST_F(E2eServer, AtTheDescriptorLimitANewClientIsAnsweredAtOnceWhenOthersHaveIdledAFewSeconds) {
  ASSERT_EQ(stopServer(), 0);
  startServer(VYD_BIN_DIR "/vydsvr", 32);
  const auto first = std::chrono::steady_clock::now();
  std::vector<std::unique_ptr<Peer>> idle = fillDescriptors(sock(), dir_ + "/server.log");
  ASSERT_NE(serverLog().find("out of file descriptors"), std::string::npos) << serverLog();
  std::this_thread::sleep_until(first + std::chrono::seconds(6));
  Peer late(sock(), 1);
  ASSERT_GE(late.fd, 0);
  ASSERT_TRUE(sendAll(late.fd, countsRequest()));
  bool closed = false;
  EXPECT_EQ(readAnswer(late.fd, &closed), kCountsAnswer) << "no answer within a second\n" << serverLog();
  EXPECT_NE(serverLog().find("closing the connection of pid " + std::to_string(getpid()) + ", idle for"),
            std::string::npos)
      << serverLog();
}

// A session's hello and Remember (className, key, integer* count out, mfail) through the raw wire.
std::string helloRequest(const std::string& session, bool keep) {
  return Bytes().u8(1).text("e2e").text("e2ehost").text(session).u8(keep ? 1 : 0).frame();
}
std::string rememberRequest(const std::string& key) {
  return Bytes()
      .u8(2).text("Remember").text("E2eTest").u32(0).u32(static_cast<uint32_t>(-1)).u8(0).u32(4)
      .u32(0x105).text("E2eTest")
      .u32(0x105).text(key)
      .u32(0x483).u8(1)
      .u32(0x483).u8(1)
      .frame();
}

TEST_F(E2eServer, ASessionsStateEndsWithItsConnectionUnlessItsClientWillResumeIt) {
  const struct {
    const char* what;
    bool keep, bye;
    int32_t second;  // keys the session's cache holds after the second connection's
  } cases[] = {
      {"said bye", false, true, 1},
      {"closed", false, false, 1},
      {"kept, said bye", true, true, 2},
      {"kept, closed", true, false, 2},
  };
  int k = 0;
  for (const auto& c : cases) {
    const std::string session = "s" + std::to_string(k++);
    for (int round = 0; round < 2; ++round) {
      Peer p(sock());
      bool closed = false;
      ASSERT_TRUE(sendAll(p.fd, helloRequest(session, c.keep)));
      ASSERT_EQ(readAnswer(p.fd, &closed), i32s({0, 0})) << c.what;
      ASSERT_TRUE(sendAll(p.fd, rememberRequest("key" + std::to_string(round))));
      EXPECT_EQ(readAnswer(p.fd, &closed), i32s({0, 0, round == 0 ? 1 : c.second, 0})) << c.what;
      if (c.bye) {
        ASSERT_TRUE(sendAll(p.fd, Bytes().u8(3).frame()));
        EXPECT_EQ(readAnswer(p.fd, &closed), i32s({0, 0})) << c.what;
      } else {
        shutdown(p.fd, SHUT_WR);
      }
      readAnswer(p.fd, &closed);  // the server has let go of the connection
      EXPECT_TRUE(closed) << c.what;
    }
  }
}

// The vectors the stubs build: receiver, own arguments and mfail, as declared.
std::map<std::string, std::vector<int>> declaredVectors() {
  std::map<std::string, std::vector<int>> out;
  for (const auto& e : fs::directory_iterator(VYD_SOURCE_DIR "/schema")) {
    if (e.path().extension() != ".msgdecl") continue;
    stubgen::Unit unit;
    std::string error;
    EXPECT_TRUE(stubgen::readUnit(e.path().string(), unit, error)) << error;
    for (const stubgen::Message& m : unit.messages) {
      std::vector<int> v{m.receiverCode};
      for (const stubgen::Arg& a : m.args) v.push_back(stubgen::typeCode(a));
      v.push_back(m.mfailCode);
      v.resize(static_cast<size_t>(m.sendCount()));
      out[m.name] = v;
    }
  }
  return out;
}

// The (class, message) rows of a method table's row file.
std::vector<std::pair<std::string, std::string>> boundRows(const std::string& file) {
  std::vector<std::pair<std::string, std::string>> rows;
  std::istringstream in(slurp(file));
  std::string line;
  while (std::getline(in, line)) {
    size_t open = line.find('('), comma = line.find(", "), close = line.find(')');
    if (line.rfind("METHOD_ROW(", 0) == 0 && comma != std::string::npos && close != std::string::npos)
      rows.emplace_back(line.substr(open + 1, comma - open - 1), line.substr(comma + 2, close - comma - 2));
  }
  return rows;
}

TEST_F(E2eServer, EveryBoundRowRefusesAVectorOtherThanItsDeclarationAndTheServerStaysUp) {
  const struct {
    const char* program;
    const char* rows;
  } servers[] = {
      {VYD_BIN_DIR "/fepsvr", VYD_SOURCE_DIR "/fep/svr/feprows.inc"},
      {VYD_BIN_DIR "/vydsvr", VYD_SOURCE_DIR "/vyd/svr/vydrows.inc"},
  };
  const auto declared = declaredVectors();
  for (const auto& sv : servers) {
    ASSERT_EQ(stopServer(), 0) << serverLog();
    startServer(sv.program);
    connectClient();
    const auto rows = boundRows(sv.rows);
    EXPECT_FALSE(rows.empty()) << sv.rows;
    for (const auto& [cls, msg] : rows) {
      auto d = declared.find(msg);
      ASSERT_NE(d, declared.end()) << msg << " is bound but not declared";
      const std::vector<int>& want = d->second;
      std::vector<int> wrongReceiver = want;
      wrongReceiver[0] = want[0] == 0x105 ? 0x10B : 0x105;
      const struct {
        const char* what;
        std::vector<int> types;
      } cases[] = {
          {"no arguments", {}},
          {"integers where the declaration has other kinds", std::vector<int>(want.size(), 0x103)},
          {"one argument fewer", std::vector<int>(want.begin(), want.end() - 1)},
          {"a receiver of the other kind", wrongReceiver},
      };
      for (const auto& c : cases) {
        std::vector<void*> values(c.types.size(), nullptr), args;  // nulls and zeros of every kind
        for (void*& v : values) args.push_back(&v);
        std::vector<int> types = c.types;
        PLTstatus mstat = -1;
        EXPECT_EQ(msgSend(msg.c_str(), cls.c_str(), nullptr, nullptr, 0, nullptr, 0, 0, 0, args.data(), types.data(),
                          static_cast<int>(types.size()), &mstat),
                  PLT_ERR_ARG)
            << cls << " " << msg << ", " << c.what << ": " << clLastError();
      }
    }
    integer n = 1, b = 0;
    integer *np = &n, *bp = &b;
    EXPECT_EQ(send("Counts", {&np, &bp}, {0x283, 0x281}), 0) << clLastError() << "\n" << serverLog();
    disconnectClient();
  }
  EXPECT_NE(serverLog().find("refused g3GlobVarGet of pid"), std::string::npos) << serverLog();
  EXPECT_NE(serverLog().find("refused x3GetProductInfo of pid"), std::string::npos) << serverLog();
}

TEST_F(E2eServer, AHomeOtherUsersCanWriteIsNotServed) {
  ASSERT_EQ(stopServer(), 0);
  const struct {
    const char* what;
    std::string path;
    mode_t mode;
  } cases[] = {{"the home", dir_, 0770}, {"its configuration", dir_ + "/plt.cfg", 0606}};
  for (const auto& c : cases) {
    struct stat st {};
    ASSERT_EQ(stat(c.path.c_str(), &st), 0);
    ASSERT_EQ(chmod(c.path.c_str(), c.mode), 0);
    pid_t second = spawn({VYD_BIN_DIR "/vydsvr", "--home", dir_}, dir_ + "/refused.log");
    int status = 0;
    waitpid(second, &status, 0);
    chmod(c.path.c_str(), st.st_mode & 07777);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << c.what;
    EXPECT_NE(slurp(dir_ + "/refused.log").find("can be written by other users"), std::string::npos)
        << c.what << ": " << slurp(dir_ + "/refused.log");
    std::remove((dir_ + "/refused.log").c_str());
  }
}

// ---- the plt tool against the same server and home

class PltTool : public E2eServer {
 protected:
  // `env` stands before the command, e.g. "PLT_SESSION=NAME ".
  ToolRun plt(const std::string& args, const std::string& env = "") {
    std::string out = dir_ + "/tool.out", err = dir_ + "/tool.err";
    std::string cmd = env + VYD_BIN_DIR "/plt --home " + dir_ + " " + args + " >" + out + " 2>" + err;
    int rc = std::system(cmd.c_str());
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, slurp(out), slurp(err)};
  }
};

TEST_F(PltTool, SendsTypedArgumentsAndPrintsTheOutValues) {
  ToolRun r = plt("send E2eTest Echo s:hi i:4 b:0 s:out i:out b:out");
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.out, "status 0\nmfail 0\narg4: hi|4\narg5: 8\narg6: 1\n");
  r = plt("send E2eTest AppFailure");
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.out, "status 0\nmfail 1001\n");
}

TEST_F(PltTool, ErrorsAreOneLineAndANonZeroExit) {
  const char* cases[] = {"frobnicate", "send E2eTest", "send E2eTest Echo q:1", "send E2eTest NoSuch",
                         "dump NoSuchClass", "load /nonexistent/file"};
  for (const char* c : cases) {
    ToolRun r = plt(c);
    EXPECT_NE(r.rc, 0) << c;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c << ": " << r.err;
    EXPECT_EQ(r.err.rfind("plt: ", 0), 0u) << c << ": " << r.err;
  }
}

TEST_F(PltTool, LoadsADataSetWithRelationsAndDumpsIt) {
  std::ofstream(dir_ + "/set.txt") << "# two items and their relation\n"
                                      "object a E2eItem Name=\"first one\" Count=1\n"
                                      "object b E2eItem Name=second\n"
                                      "relation Relation a b\n";
  ToolRun r = plt("load " + dir_ + "/set.txt");
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.out.find("loaded 2 objects and 1 relations"), std::string::npos) << r.out;
  r = plt("dump E2eItem");
  EXPECT_NE(r.out.find("Name = first one"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("2 objects"), std::string::npos) << r.out;
  r = plt("dump Relation");
  EXPECT_NE(r.out.find("LeftClass = E2eItem"), std::string::npos) << r.out;

  // A bad line stores nothing of its file.
  std::ofstream(dir_ + "/bad.txt") << "object c E2eItem Name=third\nobject d E2eItem NoSuchAttr=1\n";
  r = plt("load " + dir_ + "/bad.txt");
  EXPECT_NE(r.rc, 0);
  EXPECT_NE(r.err.find("bad.txt:2:"), std::string::npos) << r.err;
  r = plt("dump E2eItem");
  EXPECT_EQ(r.out.find("third"), std::string::npos) << r.out;
}

TEST_F(PltTool, LoadsAccessRulesThatRefuseAMessage) {
  std::ofstream(dir_ + "/rules.txt") << "object a E2eItem Name=guarded\n"
                                        "rule * E2eItem Poke\n";
  ToolRun r = plt("load " + dir_ + "/rules.txt");
  ASSERT_EQ(r.rc, 0) << r.err;
  const std::string obid = r.out.substr(2, r.out.find('\n') - 2);
  r = plt("send @" + obid + " ValidateMsgAccess Poke");
  EXPECT_EQ(r.out, "status 0\nmfail 1001\n") << r.err;
  r = plt("send @" + obid + " ValidateMsgAccess Other");
  EXPECT_EQ(r.out, "status 0\nmfail 0\n") << r.err;

  // A rule for a class the schema does not know stores nothing of its file.
  std::ofstream(dir_ + "/badrule.txt") << "object b E2eItem Name=x\nrule * NoSuchClass Poke\n";
  r = plt("load " + dir_ + "/badrule.txt");
  EXPECT_NE(r.rc, 0);
  EXPECT_NE(r.err.find("badrule.txt:2:"), std::string::npos) << r.err;
}

TEST_F(PltTool, ShowsTheTextsAndWindowsOfEachSession) {
  setenv("PLT_SESSION", "gamma", 1);
  connectClient();
  string who = nullptr;
  string* whop = &who;
  ASSERT_EQ(send("Who", {&whop}, {0x485}), 0) << clLastError();
  nlsStrFree(who);
  ASSERT_EQ(send("OpenWindow", {}, {}), 0) << clLastError();
  EXPECT_EQ(mstat_, 0);
  disconnectClient();
  ToolRun r = plt("ui");
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.out.find("session gamma: 1 texts\n  fatal 1001 e2e who (who:1)\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("session gamma: 2 window events\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" title e2e window\n"), std::string::npos) << r.out;
}

// A workbench's every send takes its window's focus away and gives it back: the tool shows
// a line repeated, and a run of focus changes of one window, as the run's first line and
// what followed it, and counts every event.
TEST_F(PltTool, ShowsRepeatedWindowEventsFoldedIntoTheirFirstLine) {
  ASSERT_EQ(pltHomeOpen(dir_.c_str(), nullptr), 0);
  ASSERT_EQ(smSetSession(nullptr, nullptr, "delta"), 0);
  string id = nullptr;
  ASSERT_EQ(uiOpenBrowserWindow(nullptr, &id), 0);
  const std::string window = id;
  nlsStrFree(id);
  ASSERT_EQ(uiSetWindowTitle("wb"), 0);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(uiSetWindowTitle("wb"), 0);
  for (int i = 0; i < 50; ++i) {
    ASSERT_EQ(uiDeactivateWindow(), 0);
    ASSERT_EQ(uiActivateBrowserWindow(), 0);
  }
  ASSERT_EQ(uiDeactivateWindow(), 0);
  pltHomeClose();

  ToolRun r = plt("ui delta");
  ASSERT_EQ(r.rc, 0) << r.err;
  const std::string w = window + " title wb\n";
  EXPECT_NE(r.out.find("session delta: 106 window events\n"
                       "  open " + w + "  title " + w + "  (the line above 3 times more)\n" + "  deactivate " + w +
                       "  (then 100 more focus changes of that window, the last: deactivate)\n"
                       "  current window " + window + "\n"),
            std::string::npos)
      << r.out;
}

TEST_F(PltTool, QueuedAnswerIsStoredForItsDialog) {
  ToolRun r = plt("answer E2eDialog OK");
  ASSERT_EQ(r.rc, 0) << r.err;
  ASSERT_EQ(pltHomeOpen(dir_.c_str(), nullptr), 0);
  string a = nullptr;
  EXPECT_EQ(uiTakeAnswer("E2eDialog", &a), 0);
  EXPECT_STREQ(a, "OK");
  nlsStrFree(a);
  EXPECT_EQ(uiTakeAnswer("E2eDialog", &a), PLT_ERR_NOTFOUND);
  pltHomeClose();
}

TEST_F(PltTool, RefusesWhatItCannotDoWithAReasonAndANonZeroExit) {
  fs::create_directory(dir_ + "/full");
  std::ofstream(dir_ + "/full/notes.txt") << "mine\n";
  const struct {
    const char* what;
    std::string args, why;
  } cases[] = {
      {"an empty home path", "init ''", "not an empty name"},
      {"a directory with other files", "init " + dir_ + "/full", "is not empty and not a home"},
      {"a home", "init " + dir_, "is a home already"},
      {"a host name that is a path", "init " + dir_ + "/new ../../etc", "is not a host name"},
      {"a directory to load", "load " + dir_, "it is a directory"},
      {"a dialog the schema does not have", "answer NoSuchDialog x", "no dialog class NoSuchDialog"},
      {"a number out of range", "send E2eTest Echo s:hi i:99999999999 b:0 s:out i:out b:out", "out of range"},
  };
  for (const auto& c : cases) {
    ToolRun r = plt(c.args);
    EXPECT_NE(r.rc, 0) << c.what;
    EXPECT_NE(r.err.find(c.why), std::string::npos) << c.what << ": " << r.err;
  }
  EXPECT_FALSE(fs::exists(dir_ + "/new")) << "a refused home was made after all";
  EXPECT_FALSE(fs::exists("plt.cfg")) << "an empty home path wrote into the current directory";
  EXPECT_EQ(slurp(dir_ + "/full/notes.txt"), "mine\n");
  // A new directory and an empty one are homes to be.
  fs::create_directory(dir_ + "/empty");
  for (const std::string& d : {dir_ + "/fresh", dir_ + "/empty"}) {
    ToolRun r = plt("init " + d + " ws_1");
    EXPECT_EQ(r.rc, 0) << d << ": " << r.err;
    EXPECT_EQ(fs::status(d).permissions() & fs::perms::all, fs::perms::owner_all) << d;
    EXPECT_TRUE(fs::is_directory(d + "/hosts/ws_1")) << d;
  }
}

// The session's own objects as arguments and receivers: what its home store keeps under a
// key, an object that it holds by its OBID, and its preference object of a class with
// attributes set (a value may hold ':').
TEST_F(PltTool, NamesTheSessionsHomeStoreObjectsAndPreferences) {
  // The session "tool" keeps an object, as a method of that session would have kept it
  // (the home opened beside the server, as the tool opens it); it holds an object that no
  // store has, two levels down (a member of a set, the member's child).
  ASSERT_EQ(pltHomeOpen(dir_.c_str(), nullptr), 0);
  ObjectPtr kept = item("kept"), kid = item("kid"), deep = item("deep");
  objSetAttribute(kid, "OBID", "000000000D01");
  objSetAttribute(deep, "OBID", "000000000D02");
  objSetObject(kid, "Child", deep);
  SetOfObjects kids = low_set_create(1);
  low_set_add(kids, kid);
  objSetSetOfObjects(kept, "Kids", kids);
  objDisposeAll(kids);
  objDispose(deep);
  EXPECT_EQ(smSetSession(nullptr, nullptr, "tool"), 0);
  EXPECT_EQ(uiSetMethodObjectAtHome("kept", kept), 0);
  objDispose(kept);
  pltHomeClose();
  const std::string tool = "PLT_SESSION=tool ";
  const struct {
    const char* what;
    std::string args, out;
  } cases[] = {
      {"the home store's object", "send E2eTest EchoObj o:@home:kept o:out", "kept!"},
      {"an object it holds in a set", "send E2eTest EchoObj o:@home:kept/000000000D01 o:out", "kid!"},
      {"an object held below that", "send E2eTest EchoObj o:@home:kept/000000000D02 o:out", "deep!"},
      {"a new preference object with a value that holds ':'",
       "send E2eTest EchoObj o:@pref:E2eItem:Name=a:b:Count=2 o:out", "a:b!"},
      {"a member of a set", "send E2eTest CountSet os:@home:kept,@pref:E2eItem i:out", "arg2: 2"},
  };
  for (const auto& c : cases) {
    ToolRun r = plt(c.args, tool);
    EXPECT_EQ(r.rc, 0) << c.what << ": " << r.err;
    EXPECT_NE(r.out.find(c.out), std::string::npos) << c.what << ": " << r.out;
  }
  // A preference kept by the platform's own message is the next send's preference object.
  ToolRun r = plt("send E2eItem SetPrefInSesObj win @pref:E2eItem:Name=chosen", tool);
  EXPECT_EQ(r.rc, 0) << r.err;
  r = plt("send E2eTest EchoObj o:@pref:E2eItem o:out", tool);
  EXPECT_NE(r.out.find("chosen!"), std::string::npos) << r.out << r.err;
  r = plt("send @home:kept Touch", tool);
  EXPECT_EQ(r.out, "status 0\nmfail 0\n") << "the home store's object as the receiver: " << r.err;
  const struct {
    const char* what;
    std::string args, prefix, why;
  } refused[] = {
      {"a key the store does not keep", "send E2eTest EchoObj o:@home:none o:out", tool, "nothing under 'none'"},
      {"an OBID that the kept object does not hold", "send E2eTest EchoObj o:@home:kept/000000000D03 o:out", tool,
       "under 'kept' holds no object 000000000D03"},
      {"a session of its own", "send E2eTest EchoObj o:@home:kept o:out", "", "set PLT_SESSION"},
      {"a class the schema does not have", "send E2eTest EchoObj o:@pref:NoSuch o:out", tool, "no class NoSuch"},
      {"an attribute the class does not have", "send E2eTest EchoObj o:@pref:E2eItem:Bogus=1 o:out", tool,
       "attribute Bogus"},
  };
  for (const auto& c : refused) {
    ToolRun f = plt(c.args, c.prefix);
    EXPECT_NE(f.rc, 0) << c.what;
    EXPECT_NE(f.err.find(c.why), std::string::npos) << c.what << ": " << f.err;
  }
}

// What `sql` answers of the SQLite file `path`, its rows' first columns joined by newlines.
std::string sqlAnswer(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  std::string out;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_exec(
        db, sql,
        [](void* to, int n, char** values, char**) {
          auto* text = static_cast<std::string*>(to);
          if (n > 0) *text += (text->empty() ? "" : "\n") + std::string(values[0] ? values[0] : "NULL");
          return 0;
        },
        &out, nullptr);
  }
  sqlite3_close(db);
  return out;
}

// A stop asked while a message runs that does not end: a second signal, or the first once
// the grace period has passed, ends the server without waiting for it. What was
// acknowledged before stays, as does the frame the message ended; the frame it left open
// is rolled back, and the store is whole.
TEST_F(PltTool, AStopThatAMessageDoesNotLetHappenEndsTheServerAndKeepsWhatWasAcknowledged) {
  const struct {
    const char* what;
    int signals;
    const char* grace;
  } cases[] = {{"a second signal", 2, "600"}, {"the grace period", 1, "1"}};
  const std::string cfg = slurp(dir_ + "/plt.cfg");
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(stopServer(), 0);
    fs::remove(dir_ + "/hanging");
    std::ofstream(dir_ + "/plt.cfg", std::ios::trunc) << "PLT_SERVER_STOP_GRACE_SECONDS=" << c.grace << "\n" << cfg;
    startServer();
    connectClient();
    const std::string acknowledged = "acknowledged " + std::to_string(++round);
    ObjectPtr dialog = item(acknowledged.c_str()), made = nullptr;
    integer mfail = -1;
    ASSERT_EQ(_CreateObject("E2eItem", 0, "E2eItem", dialog, &made, &mfail), 0) << clLastError();
    ASSERT_EQ(mfail, 0);
    objDispose(dialog);
    objDispose(made);

    std::thread stopper([&] {
      for (int i = 0; i < 2000 && !fs::exists(dir_ + "/hanging"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      kill(server_, SIGTERM);
      const std::string asked = "a stop was asked while x0WkBnch x3CheckWBvsCatiaPrefs of pid " + std::to_string(getpid());
      for (int i = 0; i < 2000 && serverLog().find(asked) == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (c.signals > 1) kill(server_, SIGTERM);
    });
    int goOn = -1;
    mfail = -1;
    EXPECT_EQ(_x3CheckWBvsCatiaPrefs("x0WkBnch", 0, "x0WkBnch", &goOn, &mfail), PLT_ERR_SEND)
        << "the message that did not end is not answered";
    stopper.join();
    int status = 0;
    ASSERT_TRUE(endsWithin(server_, 10, &status)) << serverLog();
    server_ = -1;
    disconnectClient();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << status;
    const std::string log = serverLog();
    EXPECT_NE(log.find("stopping at once while x0WkBnch x3CheckWBvsCatiaPrefs"), std::string::npos) << log;
    for (const char* f : {"home.db", "journal.db"})
      EXPECT_EQ(sqlAnswer(dir_ + "/" + f, "PRAGMA integrity_check"), "ok") << f;
    ToolRun r = plt("dump E2eItem");
    EXPECT_EQ(r.rc, 0) << r.err;
    for (int k = 1; k <= round; ++k)
      EXPECT_NE(r.out.find("acknowledged " + std::to_string(k)), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("site check begun"), std::string::npos) << "the frame it ended stays\n" << r.out;
    EXPECT_EQ(r.out.find("site check running"), std::string::npos) << "the frame it left open goes\n" << r.out;
    startServer();
  }
}

TEST_F(PltTool, AConfigurationThatCannotBeReadStopsServerAndTool) {
  ASSERT_EQ(stopServer(), 0);
  fs::rename(dir_ + "/plt.cfg", dir_ + "/plt.cfg.saved");
  fs::create_directory(dir_ + "/plt.cfg");  // there, but no file to read, whoever reads it
  pid_t server = spawn({VYD_BIN_DIR "/vydsvr", "--home", dir_}, dir_ + "/refused.log");
  int status = 0;
  waitpid(server, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  EXPECT_NE(slurp(dir_ + "/refused.log").find("plt.cfg of " + dir_ + " cannot be read"), std::string::npos)
      << slurp(dir_ + "/refused.log");
  ToolRun r = plt("dump");
  EXPECT_NE(r.rc, 0);
  EXPECT_NE(r.err.find("cannot be read"), std::string::npos) << r.err;
  fs::remove(dir_ + "/plt.cfg");
  fs::rename(dir_ + "/plt.cfg.saved", dir_ + "/plt.cfg");
}

// A line of plt.cfg that cannot be read is named by its number and text, by server and tool.
TEST_F(PltTool, AMalformedConfigurationLineIsNamedWithItsNumber) {
  ASSERT_EQ(stopServer(), 0);
  const std::string cfg = slurp(dir_ + "/plt.cfg");
  const int lines = static_cast<int>(std::count(cfg.begin(), cfg.end(), '\n'));
  const struct {
    const char* line;
    const char* says;
  } cases[] = {
      {"PLT_DB_NAME db1", "neither KEY=VALUE"},
      {"=value", "a value without a key"},
      {"[section two]", "no section"},
      {"[host ]", "a section without a host name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::ofstream(dir_ + "/plt.cfg", std::ios::trunc) << cfg << "\n# a comment\n" << c.line << "\nKEY=1\n";
    const std::string want = "plt.cfg of " + dir_ + " is malformed: line " + std::to_string(lines + 3) + " \"" +
                             c.line + "\" is " + c.says;
    pid_t server = spawn({VYD_BIN_DIR "/vydsvr", "--home", dir_}, dir_ + "/refused.log");
    int status = 0;
    waitpid(server, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    EXPECT_NE(slurp(dir_ + "/refused.log").find(want), std::string::npos) << slurp(dir_ + "/refused.log");
    ToolRun r = plt("dump");
    EXPECT_NE(r.rc, 0);
    EXPECT_NE(r.err.find(want), std::string::npos) << r.err;
    std::remove((dir_ + "/refused.log").c_str());
  }
  std::ofstream(dir_ + "/plt.cfg", std::ios::trunc) << cfg;
  startServer();
}

TEST_F(E2eServer, AKeyOnlyTheTopOfTheConfigurationGivesIsWarnedAboutInAHostSection) {
  ASSERT_EQ(stopServer(), 0);
  std::ofstream(dir_ + "/plt.cfg", std::ios::app) << "PLT_METHOD_LIBRARIES=libelsewhere.so\n";
  startServer();
  EXPECT_NE(serverLog().find("plt.cfg sets PLT_METHOD_LIBRARIES in [host e2ehost], where it has no effect"),
            std::string::npos)
      << serverLog();
}

}  // namespace
