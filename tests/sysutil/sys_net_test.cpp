/* Sockets and framing, checked byte for byte against a peer written with raw socket calls
 * over IPv4 loopback: the peer knows the wire format only from its own parsing below, so a
 * fault shared by the library's sender and receiver still shows. */
#include "sysutil/sysutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/casename.h"
#include "support/loopback.h"

namespace {

using Bytes = std::vector<uint8_t>;

/* A connected loopback pair: `lib` is handed to the library, `peer` is driven raw. */
struct Link {
  int lib = -1;
  int peer = -1;
  Link() {
    int port = 0;
    int l = plttest::listenOnLoopback(1, &port);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sa.sin_port = htons(uint16_t(port));
    lib = socket(AF_INET, SOCK_STREAM, 0);
    connect(lib, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    peer = accept(l, nullptr, nullptr);
    close(l);
  }
  ~Link() {
    if (lib > 0) close(lib);
    if (peer > 0) close(peer);
  }
  void put(const Bytes& b) const { ASSERT_EQ(send(peer, b.data(), b.size(), 0), (ssize_t)b.size()); }
  void put(const std::string& s) const { put(Bytes(s.begin(), s.end())); }
  void hangup() {
    close(peer);
    peer = -1;
  }
  /* Runs a library send, ends the library's side of the stream and gives every byte sent. */
  template <class F>
  Bytes capture(F send_fn, int* result) {
    Bytes got;
    std::thread reader([&] {
      uint8_t buf[8192];
      ssize_t n;
      while ((n = recv(peer, buf, sizeof buf, 0)) > 0) got.insert(got.end(), buf, buf + n);
    });
    *result = send_fn();
    shutdown(lib, SHUT_WR);
    reader.join();
    return got;
  }
};

Bytes str_frame(const std::string& s) {
  Bytes b(s.size() + 2);
  b[0] = uint8_t(s.size() & 0xFF);
  b[1] = uint8_t(s.size() >> 8);
  std::copy(s.begin(), s.end(), b.begin() + 2);
  return b;
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

/* The peer's own reading of an object: slots in wire order. */
using Slots = std::vector<std::pair<std::string, std::string>>;

struct Reader {
  const Bytes& b;
  size_t at = 0;
  uint8_t byte() { return at < b.size() ? b[at++] : 0xEE; }
  std::string str() {
    size_t n = byte();
    n |= size_t(byte()) << 8;
    std::string s(b.begin() + at, b.begin() + at + n);
    at += n;
    return s;
  }
  Slots obj() {
    Slots s;
    EXPECT_EQ(byte(), 1);
    for (uint8_t t; (t = byte()) == 3;) {
      std::string name = str();
      s.emplace_back(name, str());
    }
    EXPECT_EQ(b[at - 1], 2);
    return s;
  }
};

Slots lib_slots(const sysObj* o) {
  Slots s;
  sysHTabGenCursor* cur = nullptr;
  while (sys_obj_slot_cursor_next(const_cast<sysObj*>(o), &cur))
    s.emplace_back(sys_obj_slotname_cget(cur), sys_obj_slotvalue_cget(cur));
  return s;
}

/* ---- codes and strings ---- */

struct CodeCase {
  int code;
  uint8_t lo, hi;
  friend void PrintTo(const CodeCase& c, std::ostream* os) { *os << "code " << c.code; }
};

class CodeFraming : public ::testing::TestWithParam<CodeCase> {};

TEST_P(CodeFraming, GoesOutAsTwoBytesAndComesBackUnchanged) {
  const CodeCase c = GetParam();
  Link link;
  int r = 0;
  Bytes got = link.capture([&] { return net_psend_code_string(link.lib, c.code, "%s", "OK"); }, &r);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(got, cat({{c.lo, c.hi}, str_frame("OK")}));

  link.put(cat({{c.lo, c.hi}, str_frame("")}));
  int code = 12345;
  char* text = nullptr;
  EXPECT_EQ(net_preceive_code_string(link.lib, 5, &code, &text), 1);
  EXPECT_EQ(code, c.code);
  ASSERT_NE(text, nullptr);  // an empty code string text is empty, not absent
  EXPECT_STREQ(text, "");
}

INSTANTIATE_TEST_SUITE_P(Codes, CodeFraming,
                         ::testing::Values(CodeCase{100, 100, 64}, CodeCase{105, 105, 64},
                                           CodeCase{0, 0, 64}, CodeCase{-1, 127, 63},
                                           CodeCase{8191, 127, 127}, CodeCase{-8192, 0, 0}),
                         [](const auto& info) {
                           const int c = info.param.code;
                           return (c < 0 ? "CodeMinus" : "Code") + std::to_string(c < 0 ? -c : c);
                         });

TEST(CodeFraming, CodeOutsideTheTwoBytesIsRefusedAndNothingSent) {
  for (int code : {8192, -8193, 100000}) {
    Link link;
    int r = 0;
    Bytes got = link.capture([&] { return net_psend_code_string(link.lib, code, "x"); }, &r);
    EXPECT_EQ(r, -10) << code;
    EXPECT_TRUE(got.empty()) << code;
  }
}

class StringFraming : public ::testing::TestWithParam<size_t> {};

TEST_P(StringFraming, LengthLowByteFirstThenTheBytes) {
  const std::string text(GetParam(), 'a');
  std::string varied = text;
  for (size_t i = 0; i < varied.size(); ++i) varied[i] = char('A' + i % 26);
  Link link;
  int r = 0;
  Bytes got = link.capture([&] { return net_psend_string(link.lib, "%s", varied.c_str()); }, &r);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(got, str_frame(varied));

  std::thread writer([&] { link.put(str_frame(varied)); });
  char* back = reinterpret_cast<char*>(1);
  EXPECT_EQ(net_preceive_string(link.lib, 5, &back), 1);
  writer.join();
  if (varied.empty())
    EXPECT_EQ(back, nullptr);  // an empty string arrives as no text
  else
    EXPECT_EQ(std::string(back), varied);
}

// Named by the bytes each string carries.
std::string byteCount(const ::testing::TestParamInfo<size_t>& info) { return "Bytes" + std::to_string(info.param); }

INSTANTIATE_TEST_SUITE_P(Lengths, StringFraming, ::testing::Values(0, 1, 300, 1000, 65535), byteCount);

TEST(StringFraming, NullFormatSendsTheEmptyString) {
  Link link;
  int r = 0;
  Bytes got = link.capture([&] { return net_psend_string(link.lib, nullptr); }, &r);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(got, (Bytes{0, 0}));
}

TEST(StringFraming, TextTooLongForTheLengthFieldIsRefusedNotCut) {
  const std::string half(40000, 'x');
  Link link;
  int r = 0;
  Bytes got = link.capture(
      [&] { return net_psend_string(link.lib, "%s%s", half.c_str(), half.c_str()); }, &r);
  EXPECT_EQ(r, -10);
  EXPECT_TRUE(got.empty());
}

TEST(StringFraming, StringCutShortByThePeerFailsWithoutText) {
  Link link;
  link.put(Bytes{10, 0, 'a', 'b', 'c'});
  link.hangup();
  char* text = reinterpret_cast<char*>(1);
  EXPECT_EQ(net_preceive_string(link.lib, 5, &text), -10);
  EXPECT_EQ(text, nullptr);
}

/* ---- objects and object managers ---- */

TEST(ObjectFraming, SlotsGoOutInIterationOrderBetweenTags) {
  sysObj* o = sys_obj_create();
  sys_obj_slot_set(o, "V_CODE", "105");
  sys_obj_slot_set(o, "EXMAP", "/tmp/exmap");
  sys_obj_slot_set(o, "EMPTY", "");
  Link link;
  int r = 0;
  Bytes got = link.capture([&] { return net_psend_obj(link.lib, o); }, &r);
  EXPECT_EQ(r, 1);
  Reader rd{got};
  EXPECT_EQ(rd.obj(), lib_slots(o));
  EXPECT_EQ(rd.at, got.size());
  EXPECT_EQ(lib_slots(o).size(), 3u);
  sys_obj_rm(&o);
}

TEST(ObjectFraming, ObjectWithoutSlotsAndNullObjectAreTagsOneAndTwo) {
  sysObj* empty = sys_obj_create();
  for (const sysObj* o : {static_cast<const sysObj*>(empty), static_cast<const sysObj*>(nullptr)}) {
    Link link;
    int r = 0;
    Bytes got = link.capture([&] { return net_psend_obj(link.lib, o); }, &r);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(got, (Bytes{1, 2}));
  }
  sys_obj_rm(&empty);
}

TEST(ObjectFraming, ReceivedObjectKeepsTheLastValueOfARepeatedSlot) {
  Link link;
  link.put(cat({{1, 3}, str_frame("A"), str_frame("first"), {3}, str_frame("B"), str_frame(""),
                {3}, str_frame("A"), str_frame("second"), {2}}));
  sysObj* o = nullptr;
  ASSERT_EQ(net_preceive_obj(link.lib, 5, &o), 1);
  EXPECT_EQ(sys_obj_slot_count(o), 2);
  EXPECT_STREQ(sys_obj_slotvalue_get(o, "A"), "second");
  EXPECT_STREQ(sys_obj_slotvalue_get(o, "B"), "");
  sys_obj_rm(&o);
}

TEST(ObjectFraming, ObjectManagerGoesOutKeyThenObjectPerEntry) {
  sysObjSet* set = sys_objset_create();
  sysObj* root = sys_obj_create();
  sys_obj_slot_set(root, "V_CODE", "105");
  sys_objset_obj_ins(set, "ROOT", root);
  sysObj* other = sys_obj_create();
  sys_obj_slot_set(other, "N", std::string(5000, 'n').c_str());  // crosses the 4000-byte buffer
  sys_objset_obj_ins(set, "OTHER", other);
  Link link;
  int r = 0;
  Bytes got = link.capture([&] { return net_psend_objset(link.lib, set); }, &r);
  EXPECT_EQ(r, 1);

  Reader rd{got};
  EXPECT_EQ(rd.byte(), 4);
  sysHTabGenCursor* cur = nullptr;
  while (sys_objset_cursor_next(set, &cur)) {
    EXPECT_EQ(rd.byte(), 6);
    EXPECT_EQ(rd.str(), sys_objset_key_cget(cur));
    EXPECT_EQ(rd.obj(), lib_slots(sys_objset_obj_cget(cur)));
  }
  EXPECT_EQ(rd.byte(), 5);
  EXPECT_EQ(rd.at, got.size());
  sys_objset_rm(&set);
}

TEST(ObjectFraming, EmptyAndNullObjectManagerAreTagsFourAndFive) {
  sysObjSet* empty = sys_objset_create();
  for (const sysObjSet* s : {static_cast<const sysObjSet*>(empty), static_cast<const sysObjSet*>(nullptr)}) {
    Link link;
    int r = 0;
    Bytes got = link.capture([&] { return net_psend_objset(link.lib, s); }, &r);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(got, (Bytes{4, 5}));
  }
  sys_objset_rm(&empty);

  Link link;
  link.put(Bytes{4, 5});
  sysObjSet* back = nullptr;
  ASSERT_EQ(net_preceive_objset(link.lib, 5, &back), 1);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(sys_objset_obj_count(back), 0);
  sys_objset_rm(&back);
}

TEST(ObjectFraming, ReceivedObjectManagerStoresEachObjectUnderItsKey) {
  Link link;
  link.put(cat({{4, 6}, str_frame("ROOT"), {1, 3}, str_frame("V_CODE"), str_frame("105"), {2},
                {6}, str_frame("X"), {1, 2},
                {6}, str_frame("X"), {1, 3}, str_frame("K"), str_frame("v"), {2},  // replaces
                {6}, str_frame(""), {1, 2},                                          // generated key
                {5}}));
  sysObjSet* set = nullptr;
  ASSERT_EQ(net_preceive_objset(link.lib, 5, &set), 1);
  EXPECT_EQ(sys_objset_obj_count(set), 3);
  EXPECT_STREQ(sys_obj_slotvalue_get(sys_objset_obj_get(set, "ROOT"), "V_CODE"), "105");
  EXPECT_STREQ(sys_obj_slotvalue_get(sys_objset_obj_get(set, "X"), "K"), "v");
  sys_objset_rm(&set);
}

TEST(ObjectFraming, LoneObjectInPlaceOfAnObjectManagerGetsAGeneratedKey) {
  Link link;
  link.put(cat({{1, 3}, str_frame("V_CODE"), str_frame("105"), {2}}));
  sysObjSet* set = nullptr;
  ASSERT_EQ(net_preceive_objset(link.lib, 5, &set), 1);
  EXPECT_EQ(sys_objset_obj_count(set), 1);
  EXPECT_EQ(sys_objset_obj_get(set, "ROOT"), nullptr);
  sysHTabGenCursor* cur = nullptr;
  ASSERT_TRUE(sys_objset_cursor_next(set, &cur));
  const std::string key = sys_objset_key_cget(cur);
  EXPECT_FALSE(key.empty());
  EXPECT_EQ(key.find_first_not_of("0123456789"), std::string::npos);
  EXPECT_STREQ(sys_obj_slotvalue_get(sys_objset_obj_cget(cur), "V_CODE"), "105");
  sys_objset_cursor_rm(&cur);
  sys_objset_rm(&set);
}

TEST(ObjectFraming, StartByteOfAnObjectIsReadWhateverItsValue) {
  // Only the tags inside an object are judged: the start byte is taken as it comes.
  const Bytes body = cat({{3}, str_frame("N"), str_frame("v"), {2}});
  for (uint8_t start : {uint8_t(1), uint8_t(0), uint8_t(7), uint8_t(255)}) {
    Link link;
    link.put(cat({{start}, body, {4, 6}, str_frame("K"), {start}, body, {5}}));
    sysObj* o = nullptr;
    ASSERT_EQ(net_preceive_obj(link.lib, 5, &o), 1) << int(start);
    EXPECT_EQ(lib_slots(o), (Slots{{"N", "v"}})) << int(start);
    sys_obj_rm(&o);
    sysObjSet* set = nullptr;
    ASSERT_EQ(net_preceive_objset(link.lib, 5, &set), 1) << int(start);
    EXPECT_EQ(sys_objset_obj_count(set), 1);
    EXPECT_EQ(lib_slots(sys_objset_obj_get(set, "K")), (Slots{{"N", "v"}})) << int(start);
    sys_objset_rm(&set);
  }
}

TEST(ObjectFraming, LargeObjectManagerInUnevenPiecesLeavesTheBytesBehindIt) {
  // About 300 KB of objects arriving in pieces of odd sizes with pauses between them, then
  // a string frame that belongs to the caller's next receive.
  Bytes frame{4};
  for (int i = 0; i < 3500; ++i) {
    const std::string key = "K" + std::to_string(i);
    Bytes entry = cat({{6}, str_frame(key), {1, 3}, str_frame("NAME"), str_frame(std::string(60, char('a' + i % 26))),
                       {3}, str_frame("I"), str_frame(std::to_string(i)), {2}});
    frame.insert(frame.end(), entry.begin(), entry.end());
  }
  frame.push_back(5);
  ASSERT_GT(frame.size(), 300000u);
  const Bytes behind = str_frame("next");
  const Bytes all = cat({frame, behind});
  Link link;
  std::thread peer([&] {
    size_t off = 0;
    for (size_t piece = 1; off < all.size(); piece = piece * 7 % 65521 + 1) {
      size_t n = std::min(piece, all.size() - off);
      ASSERT_EQ(send(link.peer, all.data() + off, n, 0), ssize_t(n));
      off += n;
      if (piece % 3 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  sysObjSet* set = nullptr;
  int r = net_preceive_objset(link.lib, 10, &set);
  peer.join();
  ASSERT_EQ(r, 1);
  ASSERT_EQ(sys_objset_obj_count(set), 3500);
  for (int i : {0, 1, 1234, 3499}) {
    sysObj* o = sys_objset_obj_get(set, ("K" + std::to_string(i)).c_str());
    ASSERT_NE(o, nullptr) << i;
    EXPECT_EQ(sys_obj_slot_count(o), 2);
    EXPECT_EQ(sys_obj_slotvalue_get(o, "NAME"), std::string(60, char('a' + i % 26)));
    EXPECT_EQ(sys_obj_slotvalue_get(o, "I"), std::to_string(i));
  }
  sys_objset_rm(&set);
  Bytes rest(behind.size() + 1);
  EXPECT_EQ(recv(link.lib, rest.data(), rest.size(), MSG_DONTWAIT), ssize_t(behind.size()));
  rest.resize(behind.size());
  EXPECT_EQ(rest, behind);
}

/* Malformed and cut streams: the result, and nothing handed back. */
struct BadStream {
  const char* what;
  Bytes bytes;
  bool hangup;
  int result;
  friend void PrintTo(const BadStream& c, std::ostream* os) { *os << c.what; }
};

class MalformedObjectManager : public ::testing::TestWithParam<BadStream> {};

TEST_P(MalformedObjectManager, GivesItsCodeAndNoSet) {
  const BadStream& c = GetParam();
  Link link;
  link.put(c.bytes);
  if (c.hangup) link.hangup();
  sysObjSet* set = reinterpret_cast<sysObjSet*>(1);
  EXPECT_EQ(net_preceive_objset(link.lib, 5, &set), c.result) << c.what;
  EXPECT_EQ(set, nullptr) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Streams, MalformedObjectManager,
    ::testing::Values(
        BadStream{"first byte neither 4 nor 1", {9, 5}, false, -30},
        BadStream{"unknown tag between entries", {4, 7, 5}, false, -30},
        BadStream{"object tag where an entry tag belongs", {4, 1, 2, 5}, false, -30},
        BadStream{"unknown tag inside an object", cat({{4, 6}, str_frame("K"), {1, 9}}), false, -10},
        BadStream{"entry whose start byte is taken, then an unknown tag",
                  cat({{4, 6}, str_frame("K"), {3, 9}}), false, -10},
        BadStream{"closed before the first tag", {}, true, -30},
        BadStream{"closed before the end tag", cat({{4, 6}, str_frame("K"), {1, 2}}), true, -30},
        BadStream{"closed inside a key", {4, 6, 5, 0, 'R', 'O'}, true, -10},
        BadStream{"closed inside a slot value",
                  cat({{4, 6}, str_frame("K"), {1, 3}, str_frame("N"), {9, 0, 'x'}}), true, -10}),
    plttest::NameByWhat());

TEST(ObjectFraming, MalformedObjectGivesProtocolErrorAndNoObject) {
  for (const Bytes& bytes : {Bytes{4, 5}, Bytes{1, 7}}) {
    Link link;
    link.put(bytes);
    sysObj* o = reinterpret_cast<sysObj*>(1);
    EXPECT_EQ(net_preceive_obj(link.lib, 5, &o), -30);
    EXPECT_EQ(o, nullptr);
  }
}

/* ---- time-outs and broken connections ---- */

TEST(TimeOut, SilentPeerGivesMinusTwentyAndNothing) {
  Link link;
  char* text = reinterpret_cast<char*>(1);
  EXPECT_EQ(net_preceive_string(link.lib, 1, &text), -20);
  EXPECT_EQ(text, nullptr);
  int code = 7;
  EXPECT_EQ(net_preceive_code_string(link.lib, 1, &code, &text), -20);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(net_telnet_receive(link.lib, 1, &text), -20);
}

TEST(TimeOut, OneTimeOutCoversTheWholeObjectManager) {
  // The peer stops in the middle of an object: the call as a whole times out.
  Link link;
  link.put(cat({{4, 6}, str_frame("ROOT"), {1, 3}, str_frame("V_CODE")}));
  sysObjSet* set = reinterpret_cast<sysObjSet*>(1);
  EXPECT_EQ(net_preceive_objset(link.lib, 1, &set), -20);
  EXPECT_EQ(set, nullptr);
  sysObj* o = reinterpret_cast<sysObj*>(1);
  link.put(Bytes{1, 3});
  EXPECT_EQ(net_preceive_obj(link.lib, 1, &o), -20);
  EXPECT_EQ(o, nullptr);
}

TEST(TimeOut, AcceptWithoutCallerGivesMinusSixty) {
  int port = 0, server = 0, client = 9;
  ASSERT_EQ(serv_init_on_free_port(&port, &server), 1);
  EXPECT_EQ(serv_accept_with_timeout(server, 1, &client), -60);
  EXPECT_EQ(client, 0);
  serv_close(&server);
  EXPECT_EQ(server, 0);
  EXPECT_EQ(serv_accept_with_timeout(0, 1, &client), -1);
}

TEST(BrokenConnection, SendToAPeerThatHasGoneFailsAndTheProcessLives) {
  struct sigaction dfl{}, old{};
  dfl.sa_handler = SIG_DFL;
  sigaction(SIGPIPE, &dfl, &old);  // a SIGPIPE would end this test process
  sysObjSet* set = sys_objset_create();
  sysObj* o = sys_obj_create();
  sys_obj_slot_set(o, "BIG", std::string(60000, 'b').c_str());
  sys_objset_obj_ins(set, "K", o);
  Link link;
  link.hangup();
  int r = 1;
  for (int i = 0; i < 50 && r == 1; ++i) r = net_psend_objset(link.lib, set);
  EXPECT_EQ(r, -10);
  EXPECT_EQ(net_psend_string(link.lib, "after"), -10);
  sys_objset_rm(&set);
  sigaction(SIGPIPE, &old, nullptr);
}

TEST(BrokenConnection, PeerClosingGivesMinusTenOnReceive) {
  Link link;
  link.hangup();
  char* text = nullptr;
  int code = 0;
  EXPECT_EQ(net_preceive_code_string(link.lib, 5, &code, &text), -10);
  EXPECT_EQ(net_preceive_string(link.lib, 5, &text), -10);
  EXPECT_EQ(net_telnet_receive(link.lib, 5, &text), 1);  // the line exchange sees the end as no text
  EXPECT_STREQ(text, "");
}

/* ---- files ---- */

std::string temp_path(const char* name) {
  return std::string(::testing::TempDir()) + "net_" + std::to_string(getpid()) + "_" + name;
}

Bytes file_bytes(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t((i * 37 + 200) & 0xFF);  // high bytes too
  return b;
}

long signed_sum(const Bytes& b) {
  long s = 0;
  for (uint8_t x : b) s += int8_t(x);
  return s;
}

void write_file(const std::string& path, const Bytes& b) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
}

Bytes read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

bool exists(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0;
}

class FileFraming : public ::testing::TestWithParam<size_t> {};

TEST_P(FileFraming, SizeTextThenRawBlocks) {
  const Bytes content = file_bytes(GetParam());
  const std::string src = temp_path("src");
  write_file(src, content);
  Link link;
  int r = 0;
  long size = -1, sum = -1;
  Bytes got = link.capture(
      [&] { return net_psend_file_by_name(link.lib, src.c_str(), &size, &sum); }, &r);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(size, long(content.size()));
  EXPECT_EQ(sum, signed_sum(content));
  EXPECT_EQ(got, cat({str_frame(std::to_string(content.size())), content}));

  const std::string dst = temp_path("dst");
  unlink(dst.c_str());
  std::thread writer([&] { link.put(got); });
  EXPECT_EQ(net_preceive_file_by_name(link.lib, 5, dst.c_str(), &size, &sum), 1);
  writer.join();
  EXPECT_EQ(size, long(content.size()));
  EXPECT_EQ(sum, signed_sum(content));
  if (content.empty())
    EXPECT_FALSE(exists(dst));  // size 0 creates no file
  else
    EXPECT_EQ(read_file(dst), content);
  unlink(src.c_str());
  unlink(dst.c_str());
}

INSTANTIATE_TEST_SUITE_P(Sizes, FileFraming, ::testing::Values(0, 1, 4000, 4001, 8000, 100000), byteCount);

TEST(FileFraming, MissingFileAndUnwritablePathGiveMinusFifty) {
  Link link;
  long size = 5, sum = 5;
  EXPECT_EQ(net_psend_file_by_name(link.lib, "/nonexistent/dir/file", &size, &sum), -50);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(sum, 0);
  link.put(cat({str_frame("3"), {'a', 'b', 'c'}}));
  EXPECT_EQ(net_preceive_file_by_name(link.lib, 5, "/nonexistent/dir/file", &size, &sum), -50);
}

TEST(FileFraming, CutTransferLeavesNoFile) {
  const std::string dst = temp_path("cut");
  Link link;
  link.put(cat({str_frame("4001"), file_bytes(4000)}));
  link.hangup();
  long size = 5, sum = 5;
  EXPECT_EQ(net_preceive_file_by_name(link.lib, 5, dst.c_str(), &size, &sum), -10);
  EXPECT_FALSE(exists(dst));
  EXPECT_EQ(size, 0);
}

TEST(FileFraming, SizeThatIsNotADecimalNumberIsAProtocolError) {
  for (const char* bad : {"12x", "-5", " 7", ""}) {
    const std::string dst = temp_path("bad");
    Link link;
    link.put(str_frame(bad));
    long size = 5, sum = 5;
    EXPECT_EQ(net_preceive_file_by_name(link.lib, 5, dst.c_str(), &size, &sum), -30) << bad;
    EXPECT_FALSE(exists(dst)) << bad;
  }
}

/* ---- line protocol ---- */

TEST(LineProtocol, SendEndsTheLineAndReceiveCodeSplitsAtTheFirstBlank) {
  Link link;
  int r = 0;
  Bytes got = link.capture([&] { return net_telnet_send(link.lib, "USER %s", "anna"); }, &r);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(std::string(got.begin(), got.end()), "USER anna\n");

  Link l2;
  l2.put(std::string("230 User logged in\r\n"));
  int code = 0;
  char* text = nullptr;
  EXPECT_EQ(net_telnet_receive_code(l2.lib, 5, &code, &text), 1);
  EXPECT_EQ(code, 230);
  EXPECT_STREQ(text, "User logged in\r\n");

  Link l3;
  l3.put(std::string("nocode"));
  code = 5;
  EXPECT_EQ(net_telnet_receive_code(l3.lib, 5, &code, &text), -30);
  EXPECT_EQ(code, 0);

  // The code is the reply's leading digits; a sign in front of them is no digit.
  const std::pair<const char*, int> replies[] = {{"-230 x", 0}, {"+331 x", 0}, {"230- x", 230}};
  for (const auto& [reply, expected] : replies) {
    Link l4;
    l4.put(std::string(reply));
    code = 7;
    EXPECT_EQ(net_telnet_receive_code(l4.lib, 5, &code, &text), 1) << reply;
    EXPECT_EQ(code, expected) << reply;
    EXPECT_STREQ(text, "x") << reply;
  }
}

TEST(LineProtocol, FtpCheckWithoutHostOrUserIsRefused) {
  EXPECT_EQ(clnt_ftplogin_check(nullptr, "u", "p", 1), -100);
  EXPECT_EQ(clnt_ftplogin_check("127.0.0.1", nullptr, "p", 1), -100);
}

/* A scripted FTP server on port 21 of the loopback: greets, asks for the password, and
 * takes only the password "secret". */
void fake_ftp(int listener, std::string* seen) {
  int c = accept(listener, nullptr, nullptr);
  auto say = [&](const char* line) { send(c, line, strlen(line), MSG_NOSIGNAL); };
  auto hear = [&] {
    char buf[512];
    ssize_t n = recv(c, buf, sizeof buf - 1, 0);
    std::string got = n > 0 ? std::string(buf, size_t(n)) : "";
    *seen += got;
    return got;
  };
  say("220 welcome\r\n");
  if (hear().rfind("USER ", 0) == 0) {
    say("331 password please\r\n");
    say(hear() == "PASS secret\n" ? "230 logged in\r\n" : "530 refused\r\n");
    if (hear() == "QUIT\n") say("221 bye\r\n");
  }
  close(c);
}

TEST(LineProtocol, FtpLoginCheckAgainstAScriptedServer) {
  int l = socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  setsockopt(l, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sa.sin_port = htons(21);
  if (bind(l, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    const int err = errno;
    close(l);
    if (err == EACCES || err == EPERM) GTEST_SKIP() << "port 21 is below 1024, which needs root to bind";
    if (err == EADDRINUSE) GTEST_SKIP() << "port 21 of the loopback is not free";
    GTEST_SKIP() << "port 21 of the loopback cannot be bound: " << strerror(err);
  }
  listen(l, 2);
  struct Case {
    const char* password;
    int result;
    const char* dialogue;
  } cases[] = {{"secret", 1, "USER anna\nPASS secret\nQUIT\n"},
               {"wrong", -100, "USER anna\nPASS wrong\nQUIT\n"},
               {nullptr, -100, "USER anna\nQUIT\n"}};
  for (const Case& c : cases) {
    std::string seen;
    std::thread server(fake_ftp, l, &seen);
    EXPECT_EQ(clnt_ftplogin_check("127.0.0.1", "anna", c.password, 2), c.result);
    server.join();
    EXPECT_EQ(seen, c.dialogue);
  }
  close(l);
}

/* ---- connecting, listening, lookups ---- */

TEST(Connect, EmptyHostLeavesTheSocketAloneAndDisconnectOfNothingIsMinusOne) {
  int s = 42;
  EXPECT_EQ(clnt_server_connect("", 80, &s), -1);
  EXPECT_EQ(clnt_server_connect(nullptr, 80, &s), -1);
  EXPECT_EQ(s, 42);
  s = 0;
  EXPECT_EQ(clnt_server_disconnect(&s), -1);
  s = -3;
  EXPECT_EQ(clnt_server_disconnect(&s), 1);
  EXPECT_EQ(s, 0);
}

TEST(Connect, ToAListeningServerAndToAClosedPort) {
  int port = 0, server = 0;
  ASSERT_EQ(serv_init_on_free_port(&port, &server), 1);
  int client = 0;
  ASSERT_EQ(clnt_server_connect("127.0.0.1", port, &client), 1);
  EXPECT_GT(client, 0);
  int accepted = 0;
  ASSERT_EQ(serv_accept_with_timeout(server, 5, &accepted), 1);
  EXPECT_EQ(net_psend_code_string(client, 110, "VYD_CANCEL"), 1);
  int code = 0;
  char* text = nullptr;
  EXPECT_EQ(net_preceive_code_string(accepted, 5, &code, &text), 1);
  EXPECT_EQ(code, 110);
  EXPECT_STREQ(text, "VYD_CANCEL");
  EXPECT_EQ(clnt_server_disconnect(&client), 1);
  EXPECT_EQ(client, 0);
  serv_client_close(&accepted);
  serv_close(&server);
  serv_close(&server);  // twice does nothing
  int refused = 0;
  EXPECT_EQ(clnt_server_connect("127.0.0.1", port, &refused), -12);
  EXPECT_EQ(refused, 0);
}

TEST(Connect, UnknownHostIsNotFound) {
  int s = 0;
  EXPECT_EQ(clnt_server_connect("no-such-host.invalid", 80, &s), -1);
}

bool listed(int port) { return getservbyport(htons(uint16_t(port)), nullptr) != nullptr; }

TEST(FreePort, SearchStartsAtTwoThousandAndSkipsListedPorts) {
  int port = 0, sock = 0;
  ASSERT_EQ(serv_init_on_free_port_startat(80, &port, &sock), 1);
  EXPECT_GE(port, 2000);
  EXPECT_FALSE(listed(port));
  serv_close(&sock);
  ASSERT_EQ(serv_init_on_free_port_startat(40000, &port, &sock), 1);  // first pass empty
  EXPECT_GE(port, 2000);
  EXPECT_LE(port, 31000);
  serv_close(&sock);
}

TEST(FreePort, PortInUseIsPassedOver) {
  int first = 0, s1 = 0;
  ASSERT_EQ(serv_init_on_free_port_startat(17321, &first, &s1), 1);
  int second = 0, s2 = 0;
  ASSERT_EQ(serv_init_on_free_port_startat(first, &second, &s2), 1);
  EXPECT_GT(second, first);
  int busy = 0;
  EXPECT_EQ(serv_init(first, &busy), -12);
  EXPECT_EQ(busy, 0);
  serv_close(&s1);
  serv_close(&s2);
}

TEST(FreePort, SuccessiveCallsHandOutRisingPorts) {
  int p1 = 0, s1 = 0, p2 = 0, s2 = 0;
  ASSERT_EQ(serv_init_on_free_port(&p1, &s1), 1);
  serv_close(&s1);
  ASSERT_EQ(serv_init_on_free_port(&p2, &s2), 1);
  EXPECT_GT(p2, p1);
  serv_close(&s2);
}

TEST(Lookup, AddressesNamesAndServices) {
  EXPECT_STREQ(net_host_ipaddress_get("127.0.0.1"), "127.0.0.1");
  EXPECT_STREQ(net_host_ipaddress_get("localhost"), "127.0.0.1");
  EXPECT_NE(net_host_ipaddress_get(nullptr), nullptr);  // the local host
  EXPECT_GT(strlen(net_host_name_local()), 0u);

  sockaddr_in any{};
  any.sin_family = AF_INET;
  char* name = nullptr;
  char* ip = nullptr;
  EXPECT_STREQ(net_host_name_remote(&any, 0, &name, &ip), "localhost");
  EXPECT_STREQ(ip, "0.0.0.0");
  sockaddr_in loop = any;
  loop.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_NE(net_host_name_remote(&loop, 0, &name, &ip), nullptr);
  EXPECT_STREQ(ip, "127.0.0.1");

  if (servent* s = getservbyname("ftp", "tcp")) {
    EXPECT_EQ(net_port_findout_by_name("ftp", "tcp"), ntohs(uint16_t(s->s_port)));
    EXPECT_EQ(net_port_findout_by_name("ftp", nullptr), ntohs(uint16_t(s->s_port)));
    sysObj* services = serv_serviceobj_create();
    ASSERT_NE(services, nullptr);
    EXPECT_NE(sys_obj_slotvalue_get(services, "21"), nullptr);
    if (servent* ssh = getservbyname("ssh", "tcp"); ssh && ntohs(uint16_t(ssh->s_port)) == 22) {
      EXPECT_STREQ(sys_obj_slotvalue_get(services, "22"), "tcp ssh");
    }
    sys_obj_rm(&services);
  }
  EXPECT_EQ(net_port_findout_by_name("no-such-service", nullptr), -1);
  int sock = 0;
  EXPECT_EQ(serv_init_by_service("no-such-service", "tcp", &sock), -50);

  Link link;
  EXPECT_GT(net_socket_rec_buffer_size(link.lib), 0);
  EXPECT_EQ(net_socket_rec_buffer_size(-1), -1);
}

}  // namespace
