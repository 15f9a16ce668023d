// The wire form of the method server: frames of a little-endian length and a body, and the
// encoders and decoders of the values that an argument vector carries. Internal to libplt
// (the server, the client, the plt tool's tests through the server and the bench).
#ifndef PLT_SRC_WIRE_H
#define PLT_SRC_WIRE_H

#include <cstdint>
#include <cstddef>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "plt/types.h"

namespace plt::wire {

constexpr uint32_t kMaxFrame = 64u << 20;  // a request or answer body, bytes
constexpr int kMaxDepth = 32;               // objects inside objects inside sets ...
constexpr int kMaxArgs = 64;                // entries of one argument vector
// What holding a decoded text costs beyond its bytes, roughly: its allocation and what
// keeps it.
constexpr size_t kTextCost = 64;

// OpUnanswered asks which sends of the connection's messages found no method on the
// server, and which method libraries the server loaded.
enum Op : uint8_t { OpHello = 1, OpMessage = 2, OpBye = 3, OpUnanswered = 4 };

// Builds a body; integers go in whole, not byte by byte, since a set of objects is
// hundreds of thousands of them.
struct Writer {
  std::string buf;
  void u8(uint8_t v) { buf.push_back(static_cast<char>(v)); }
  void u32(uint32_t v) {
    const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
    buf.append(b, 4);
  }
  void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
  void u64(uint64_t v) {
    u32(static_cast<uint32_t>(v));
    u32(static_cast<uint32_t>(v >> 32));
  }
  void bytes(const char* p, size_t n) {
    u32(static_cast<uint32_t>(n));
    buf.append(p, n);
  }
  void text(const char* s) {  // present flag, then the bytes
    u8(s ? 1 : 0);
    if (s) bytes(s, std::strlen(s));
  }
};

// What the schema says of one class met while decoding (obj.cpp fills it in): whether the
// schema has the class, and the declared kind of each attribute name met so far (-1: the
// schema does not declare it). Objects of one class then ask the schema once per name.
// The objects of a set mostly have the same names in the same order: the first object's
// names (up to kMemoOrder) are kept in order too, and a later object's name at the same
// place is known without a lookup. At most kMemoNames names of a class are kept.
struct ClassMemo {
  static constexpr size_t kMemoOrder = 256;
  static constexpr size_t kMemoNames = 4096;
  bool known = false;
  std::unordered_map<std::string, int> kinds;
  std::vector<std::pair<std::string, int>> order;
};

// Reads a body; any read past the end or against a bound clears ok and answers zeros,
// so that a decoder checks ok once at the end of a step.
// The budget bounds what decoding may allocate: every text, member and entry is charged
// its bytes and an estimate of what holding it costs; one that does not fit clears ok
// and the budget (a few bytes of wire may stand for a hundred of memory).
struct Reader {
  const unsigned char* p;
  const unsigned char* end;
  bool ok = true;
  int depth = 0;
  size_t budget = SIZE_MAX;
  std::unordered_map<std::string, ClassMemo> classes;  // of this body's objects
  // The class last met, in `classes`; a copy of a reader starts without it, as it points
  // into the reader's own map.
  struct LastClass {
    const std::string* name = nullptr;
    ClassMemo* memo = nullptr;
    LastClass() = default;
    LastClass(const LastClass&) {}
    LastClass& operator=(const LastClass&) {
      name = nullptr;
      memo = nullptr;
      return *this;
    }
  } last;
  Reader(const char* data, size_t n) : p(reinterpret_cast<const unsigned char*>(data)), end(p + n) {}
  Reader(const std::string& s) : Reader(s.data(), s.size()) {}
  size_t left() const { return static_cast<size_t>(end - p); }
  bool need(size_t n) {
    if (!ok || left() < n) ok = false;
    return ok;
  }
  uint8_t u8() { return need(1) ? *p++ : 0; }
  uint32_t u32() {
    if (!need(4)) return 0;
    uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
    p += 4;
    return v;
  }
  int32_t i32() { return static_cast<int32_t>(u32()); }
  uint64_t u64() {
    uint64_t lo = u32();
    return lo | (static_cast<uint64_t>(u32()) << 32);
  }
  bool charge(size_t n) {
    if (n > budget) budget = 0, ok = false;
    else budget -= n;
    return ok;
  }
  // A count of elements of at least `each` bytes each: bounded by what is left.
  uint32_t count(size_t each) {
    uint32_t n = u32();
    if (ok && static_cast<uint64_t>(n) * each > left()) ok = false;
    return ok ? n : 0;
  }
  bool str(std::string& out);
  // The bytes of a string where they stand in the body (valid while the body is).
  bool view(const char*& at, size_t& n);
  char* text();  // a platform string or null
};

// Values. Decoders answer new values owned by the caller; null decodes as null.
void putObject(Writer& w, ObjectPtr obj);  // obj.cpp: class and every attribute value
ObjectPtr getObject(Reader& r);
// False when a member is a set, which cannot travel as an object (it is written as none).
bool putObjects(Writer& w, SetPtr set);
SetPtr getObjects(Reader& r);
void putStrings(Writer& w, SetPtr set);
SetPtr getStrings(Reader& r);
void putNvs(Writer& w, NVSET nvs);
NVSET getNvs(Reader& r);
NVSET newNvs();  // nvs.cpp: an empty name-value set

// In-place replacement of a caller's value by the method's (the caller's pointers stay
// valid); the source is consumed.
void assignObject(ObjectPtr dst, ObjectPtr src);  // obj.cpp
// Frees each of the objects once, however often it stands in the list (obj.cpp).
void disposeEach(const std::vector<ObjectPtr>& objects);
void assignObjects(SetPtr dst, SetPtr src);
void assignStrings(SetPtr dst, SetPtr src);
void assignNvs(NVSET dst, NVSET src);  // nvs.cpp

// A type code that the wire carries: one of the kinds below, exactly one direction flag,
// never out by value.
bool validType(int code);
inline int dirOf(int code) { return code & (PLT_IN | PLT_INOUT | PLT_OUT); }
inline bool byAddress(int code) { return (code & PLT_BYADDR) != 0; }
// Whether anything travels back for the entry.
bool travelsBack(int code);

// The request of one message; 10 for a type code the wire does not carry, or for a set
// of objects that holds a set.
PLTstatus putRequest(Writer& w, PLTconstString msg, PLTconstString cls, int getParent, ObjectPtr obj,
                     void** args, const int* types, int count);

// One decoded request on the server: the vector points into slots of its own.
struct Slot {
  int type = 0;
  int32_t i = 0;
  int64_t l = 0;
  double f = 0;
  char* s = nullptr;
  ObjectPtr o = nullptr;
  SetPtr set = nullptr;
  NVSET nvs = nullptr;
  void* address = nullptr;  // by address: the stub parameter, pointing at the value above
  bool hasAddress = true;
  std::vector<void*> members;  // inout object sets: the sender's members, in order
};

struct Request {
  std::string msg, cls;
  bool hasCls = false;
  int getParent = 0;
  ObjectPtr obj = nullptr;   // the receiver
  int objIndex = -1;         // the entry that holds the receiver, -1 when separate
  std::vector<Slot> slots;
  std::vector<void*> args;
  std::vector<int> types;
  Request() = default;
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;
  ~Request();  // frees every value the method left in the slots
};

// Decodes a message request (after its op byte); false when malformed.
bool getRequest(Reader& r, Request& req);
// The answer: the send status, the method's status and what travels back. A value that
// cannot travel (a set of objects holding a set) makes it the failing status
// PLT_ERR_SEND alone; answers the index of that argument, else -1.
int putAnswer(Writer& w, PLTstatus status, PLTstatus mstat, Request* req);
// Writes an answer back into the sender's variables; false when the answer is malformed.
bool getAnswer(Reader& r, void** args, const int* types, int count, PLTstatus* status, PLTstatus* mstat);

// The answer to OpUnanswered after its status: the program whose own table the server has
// (empty: none), the libraries it loaded from PLT_METHOD_LIBRARIES and from
// PLT_SITE_METHOD_LIBRARIES, the sends that found no method ("CLASS MESSAGE", " (parent)"
// after one with the parent flag) and how many later ones it did not keep.
struct UnansweredReport {
  std::string own;
  std::vector<std::string> libraries, siteLibraries, sends;
  uint32_t more = 0;
};
void putUnanswered(Writer& w, const std::string& own, const std::vector<std::string>& libraries,
                   const std::vector<std::string>& siteLibraries, const std::vector<std::string>& sends,
                   size_t more);
// False when the body is malformed.
bool getUnanswered(Reader& r, UnansweredReport& out);

// Frames on a stream socket. Read answers 0, PLT_ERR_IO for a closed or failed peer,
// PLT_ERR_ARG for a length above kMaxFrame (the body is not read).
PLTstatus writeFrame(int fd, const std::string& body);
PLTstatus readFrame(int fd, std::string& body, int timeoutMs);

}  // namespace plt::wire

#endif
