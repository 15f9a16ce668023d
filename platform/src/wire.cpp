// The wire form of a message and its answer: the argument vector travels entry by entry
// after its type code; in and inout values go to the server, inout and out values come
// back and are written into the sender's variables. Objects travel by value.
#include "wire.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <unordered_map>

#include "plt/nls.h"
#include "plt/nvs.h"
#include "plt/obj.h"
#include "plt/set.h"

namespace plt::wire {

// What holding a decoded member costs beyond its bytes, roughly: the object and its place
// in the set.
constexpr size_t kMemberCost = 192;
constexpr uint32_t kSmallNvs = 16;

bool Reader::str(std::string& out) {
  uint32_t n = count(1);
  if (!ok || !charge(n + kTextCost)) return false;
  out.assign(reinterpret_cast<const char*>(p), n);
  p += n;
  return true;
}

bool Reader::view(const char*& at, size_t& n) {
  n = count(1);
  if (!ok || !charge(n + kTextCost)) return false;
  at = reinterpret_cast<const char*>(p);
  p += n;
  return true;
}

char* Reader::text() {
  if (!u8() || !ok) return nullptr;
  uint32_t n = count(1);
  if (!ok || !charge(n + kTextCost)) return nullptr;
  // Texts are C strings on both sides: an embedded zero cannot be a text.
  if (std::memchr(p, 0, n)) {
    ok = false;
    return nullptr;
  }
  char* s = nlsStrAlloc(static_cast<int>(n));
  std::memcpy(s, p, n);
  s[n] = 0;
  p += n;
  return s;
}

// A member that is a set cannot travel as an object: it goes as none, and the set as one
// that does not travel (false).
bool putObjects(Writer& w, SetPtr set) {
  w.u8(set ? 1 : 0);
  if (!set) return true;
  bool travels = true;
  w.u32(static_cast<uint32_t>(low_set_size(set)));
  for (int i = 0; i < low_set_size(set); ++i) {
    void* member = low_set_get(set, i);
    const bool isSet = low_set_is_set(member);
    travels = travels && !isSet;
    putObject(w, isSet ? nullptr : static_cast<ObjectPtr>(member));
  }
  return travels;
}

SetPtr getObjects(Reader& r) {
  if (!r.u8() || !r.ok) return nullptr;
  uint32_t n = r.count(1);
  SetPtr set = low_set_create(static_cast<int>(n < 4096 ? n : 4096));
  for (uint32_t i = 0; r.ok && r.charge(kMemberCost) && i < n; ++i) {
    ObjectPtr o = getObject(r);
    if (r.ok) low_set_add(set, o);
  }
  if (!r.ok) {
    objDisposeAll(set);
    return nullptr;
  }
  return set;
}

void putStrings(Writer& w, SetPtr set) {
  w.u8(set ? 1 : 0);
  if (!set) return;
  w.u32(static_cast<uint32_t>(low_set_size(set)));
  for (int i = 0; i < low_set_size(set); ++i) {
    const char* s = low_set_get_str(set, i);
    w.bytes(s ? s : "", s ? std::strlen(s) : 0);
  }
}

SetPtr getStrings(Reader& r) {
  if (!r.u8() || !r.ok) return nullptr;
  uint32_t n = r.count(4);
  SetPtr set = low_set_create_str(static_cast<int>(n < 4096 ? n : 4096));
  std::string s;
  for (uint32_t i = 0; r.ok && i < n; ++i)
    if (r.str(s)) {
      if (s.find('\0') != std::string::npos) r.ok = false;
      else low_set_add_str(set, s.c_str());
    }
  if (!r.ok) low_set_destroy(&set);
  return set;
}

void putNvs(Writer& w, NVSET nvs) {
  w.u8(nvs ? 1 : 0);
  if (!nvs) return;
  int n = dlow_nvs_size(nvs);
  w.u32(static_cast<uint32_t>(n));
  for (int i = 0; i < n; ++i) {
    string name = nullptr, value = nullptr;
    dlow_nvs_get_byi(nvs, i, &name, &value);
    w.bytes(name, std::strlen(name));
    w.text(value);  // a pointer entry has no text and travels as none
  }
}

NVSET getNvs(Reader& r) {
  if (!r.u8() || !r.ok) return nullptr;
  uint32_t n = r.count(5);
  // A set of more than a few entries is indexed from the start, so that each entry finds
  // an earlier one of its name at once rather than by a walk of all before it.
  NVSET nvs = newNvs();
  if (n > kSmallNvs) dlow_nvs_hash(&nvs, static_cast<int>(n));
  std::string name;
  for (uint32_t i = 0; r.ok && r.charge(kTextCost) && i < n; ++i) {
    r.str(name);
    char* value = r.text();
    if (r.ok && name.find('\0') != std::string::npos) r.ok = false;
    if (r.ok) dlow_nvs_set(&nvs, name.c_str(), value);
    nlsStrFree(value);
  }
  if (!r.ok) dlow_nvs_destroy(&nvs);
  return nvs;
}

void assignStrings(SetPtr dst, SetPtr src) {
  if (!dst || !src || dst == src) return;
  while (low_set_size(dst) > 0) nlsStrFree(static_cast<char*>(low_set_remove(dst, low_set_size(dst) - 1)));
  for (int i = 0; i < low_set_size(src); ++i) low_set_add_str(dst, low_set_get_str(src, i));
  low_set_destroy(&src);
}

// Whether every member of the method's set is the sender's member at its own place and
// no member was dropped or added.
static bool sameMembers(SetPtr dst, SetPtr src, const std::vector<int32_t>& origin) {
  const int n = low_set_size(src);
  if (n != low_set_size(dst) || origin.size() != static_cast<size_t>(n)) return false;
  for (int i = 0; i < n; ++i)
    if (origin[static_cast<size_t>(i)] != i || !low_set_get(dst, i) || !low_set_get(src, i)) return false;
  return true;
}

// The sender's set takes the method's members in the method's order; a member that was
// one of the sender's (origin >= 0) stays the sender's object with the method's changes,
// the sender's members that the method dropped are freed.
static void assignMembers(SetPtr dst, SetPtr src, const std::vector<int32_t>& origin) {
  if (sameMembers(dst, src, origin)) {  // mostly: each member takes its changes in place
    for (int i = 0; i < low_set_size(src); ++i)
      assignObject(static_cast<ObjectPtr>(low_set_get(dst, i)), static_cast<ObjectPtr>(low_set_get(src, i)));
    low_set_destroy(&src);
    return;
  }
  std::vector<ObjectPtr> old;
  while (low_set_size(dst) > 0) old.push_back(static_cast<ObjectPtr>(low_set_remove(dst, low_set_size(dst) - 1)));
  std::reverse(old.begin(), old.end());
  std::vector<bool> kept(old.size(), false);
  for (int i = 0; i < low_set_size(src); ++i) {
    auto* m = static_cast<ObjectPtr>(low_set_get(src, i));
    int32_t j = static_cast<size_t>(i) < origin.size() ? origin[static_cast<size_t>(i)] : -1;
    if (j >= 0 && static_cast<size_t>(j) < old.size() && !kept[static_cast<size_t>(j)] && old[static_cast<size_t>(j)] && m) {
      kept[static_cast<size_t>(j)] = true;
      assignObject(old[static_cast<size_t>(j)], m);
      low_set_add(dst, old[static_cast<size_t>(j)]);
    } else {
      low_set_add(dst, m);
    }
  }
  for (size_t j = 0; j < old.size(); ++j)
    if (!kept[j]) objDispose(old[j]);
  low_set_destroy(&src);
}

void assignObjects(SetPtr dst, SetPtr src) { assignMembers(dst, src, {}); }

bool validType(int code) {
  int t = code & PLT_T_MASK;
  int d = dirOf(code);
  if (code & ~(PLT_T_MASK | PLT_BYADDR | PLT_IN | PLT_INOUT | PLT_OUT)) return false;
  if (d != PLT_IN && d != PLT_INOUT && d != PLT_OUT) return false;
  if (d == PLT_OUT && !byAddress(code)) return false;
  switch (t) {
    case PLT_T_BOOLEAN: case PLT_T_LONG: case PLT_T_INTEGER: case PLT_T_FLOAT: case PLT_T_STRING:
    case PLT_T_NVSET: case PLT_T_SETOFOBJECTS: case PLT_T_SETOFSTRINGS: case PLT_T_OBJECTPTR:
      return true;
    default:
      return false;
  }
}

static bool pointerKind(int t) {
  return t == PLT_T_NVSET || t == PLT_T_SETOFOBJECTS || t == PLT_T_SETOFSTRINGS || t == PLT_T_OBJECTPTR;
}

bool travelsBack(int code) {
  int d = dirOf(code);
  if (d == PLT_IN) return false;
  return byAddress(code) || pointerKind(code & PLT_T_MASK);
}

// One value of type t held in the variable at `var`; false when it cannot travel as it is.
static bool putValue(Writer& w, int t, const void* var) {
  switch (t) {
    case PLT_T_BOOLEAN: case PLT_T_INTEGER: w.i32(*static_cast<const int32_t*>(var)); break;
    case PLT_T_LONG: w.u64(static_cast<uint64_t>(*static_cast<const long*>(var))); break;
    case PLT_T_FLOAT: {
      uint64_t bits;
      std::memcpy(&bits, var, sizeof bits);
      w.u64(bits);
      break;
    }
    case PLT_T_STRING: w.text(*static_cast<char* const*>(var)); break;
    case PLT_T_NVSET: putNvs(w, *static_cast<const NVSET*>(var)); break;
    case PLT_T_SETOFOBJECTS: return putObjects(w, *static_cast<const SetPtr*>(var));
    case PLT_T_SETOFSTRINGS: putStrings(w, *static_cast<const SetPtr*>(var)); break;
    case PLT_T_OBJECTPTR: putObject(w, *static_cast<const ObjectPtr*>(var)); break;
  }
  return true;
}

static void* fieldOf(Slot& s) {
  switch (s.type & PLT_T_MASK) {
    case PLT_T_LONG: return &s.l;
    case PLT_T_FLOAT: return &s.f;
    case PLT_T_STRING: return &s.s;
    case PLT_T_NVSET: return &s.nvs;
    case PLT_T_SETOFOBJECTS: case PLT_T_SETOFSTRINGS: return &s.set;
    case PLT_T_OBJECTPTR: return &s.o;
    default: return &s.i;
  }
}

static void getValue(Reader& r, Slot& s) {
  switch (s.type & PLT_T_MASK) {
    case PLT_T_BOOLEAN: case PLT_T_INTEGER: s.i = r.i32(); break;
    case PLT_T_LONG: s.l = static_cast<int64_t>(r.u64()); break;
    case PLT_T_FLOAT: {
      uint64_t bits = r.u64();
      std::memcpy(&s.f, &bits, sizeof bits);
      break;
    }
    case PLT_T_STRING: s.s = r.text(); break;
    case PLT_T_NVSET: s.nvs = getNvs(r); break;
    case PLT_T_SETOFOBJECTS: s.set = getObjects(r); break;
    case PLT_T_SETOFSTRINGS: s.set = getStrings(r); break;
    case PLT_T_OBJECTPTR: s.o = getObject(r); break;
  }
}

PLTstatus putRequest(Writer& w, PLTconstString msg, PLTconstString cls, int getParent, ObjectPtr obj,
                     void** args, const int* types, int count) {
  if (!msg || count < 0 || count > kMaxArgs || (count > 0 && (!args || !types))) return PLT_ERR_ARG;
  int objIndex = -1;
  for (int k = 0; k < count; ++k) {
    if (!validType(types[k]) || !args[k]) return PLT_ERR_ARG;
    if (obj && objIndex < 0 && (types[k] & PLT_T_MASK) == PLT_T_OBJECTPTR && !byAddress(types[k]) &&
        *static_cast<ObjectPtr*>(args[k]) == obj)
      objIndex = k;
  }
  w.u8(OpMessage);
  w.text(msg);
  w.text(cls);
  w.i32(getParent);
  w.i32(objIndex);
  if (objIndex < 0) putObject(w, obj);
  w.u32(static_cast<uint32_t>(count));
  for (int k = 0; k < count; ++k) {
    int t = types[k] & PLT_T_MASK;
    w.u32(static_cast<uint32_t>(types[k]));
    // A set of objects holding sets cannot travel: the sender's own members are refused.
    if (byAddress(types[k])) {
      void* var = *static_cast<void**>(args[k]);
      w.u8(var ? 1 : 0);
      if (var && dirOf(types[k]) == PLT_INOUT && !putValue(w, t, var)) return PLT_ERR_ARG;
    } else if (!putValue(w, t, args[k])) {
      return PLT_ERR_ARG;
    }
  }
  return 0;
}

bool getRequest(Reader& r, Request& req) {
  char* msg = r.text();
  char* cls = r.ok ? r.text() : nullptr;
  if (msg) req.msg = msg;
  if (cls) req.cls = cls;
  req.hasCls = cls != nullptr;
  if (!msg || !*msg) r.ok = false;
  nlsStrFree(msg);
  nlsStrFree(cls);
  req.getParent = r.i32();
  req.objIndex = r.i32();
  if (r.ok && req.objIndex == -1) req.obj = getObject(r);
  uint32_t count = r.u32();
  if (!r.ok || count > static_cast<uint32_t>(kMaxArgs) || req.objIndex < -1 ||
      req.objIndex >= static_cast<int>(count))
    return false;
  req.slots.resize(count);  // never resized again: the vector points into the slots
  req.args.resize(count);
  req.types.resize(count);
  for (uint32_t k = 0; r.ok && k < count; ++k) {
    Slot& s = req.slots[k];
    s.type = static_cast<int>(r.u32());
    if (!r.ok || !validType(s.type)) return false;
    req.types[k] = s.type;
    if (byAddress(s.type)) {
      s.hasAddress = r.u8() != 0;
      if (s.hasAddress && dirOf(s.type) == PLT_INOUT) getValue(r, s);
      s.address = s.hasAddress ? fieldOf(s) : nullptr;
      req.args[k] = &s.address;
    } else {
      getValue(r, s);
      req.args[k] = fieldOf(s);
    }
    // The members the sender's set had, to tell the sender which of its own came back.
    if (dirOf(s.type) == PLT_INOUT && (s.type & PLT_T_MASK) == PLT_T_SETOFOBJECTS) {
      s.members.reserve(static_cast<size_t>(low_set_size(s.set)));
      for (int i = 0; i < low_set_size(s.set); ++i) s.members.push_back(low_set_get(s.set, i));
    }
  }
  if (r.ok && req.objIndex >= 0) {
    const Slot& s = req.slots[static_cast<size_t>(req.objIndex)];
    if ((s.type & PLT_T_MASK) != PLT_T_OBJECTPTR || byAddress(s.type) || !s.o) return false;
    req.obj = s.o;
  }
  return r.ok && r.left() == 0;
}

// Frees what the method left in the slots once. Objects may stand in more than one place
// (a method answers a member of a set it was given, or puts its receiver into a result
// set), so each object is freed once by identity: the objects are gathered and each is
// freed at its first place. A method may fill a set of objects with sets, as its callers
// in the same process expect (sets of strings, mostly); those members are freed as sets,
// once each, and so are the sets of strings, which a method may have put among them.
Request::~Request() {
  std::vector<ObjectPtr> objects;
  std::vector<SetPtr> sets;
  for (Slot& s : slots) {
    switch (s.type & PLT_T_MASK) {
      case PLT_T_STRING: nlsStrFree(s.s); break;
      case PLT_T_NVSET: dlow_nvs_destroy(&s.nvs); break;
      case PLT_T_SETOFSTRINGS:
        if (s.set) sets.push_back(s.set);
        s.set = nullptr;
        break;
      case PLT_T_OBJECTPTR:
        if (s.o) objects.push_back(s.o);
        break;
      case PLT_T_SETOFOBJECTS:
        objects.reserve(objects.size() + static_cast<size_t>(low_set_size(s.set)));
        for (int i = 0; i < low_set_size(s.set); ++i) {
          void* member = low_set_get(s.set, i);
          if (low_set_is_set(member)) sets.push_back(static_cast<SetPtr>(member));
          else if (member) objects.push_back(static_cast<ObjectPtr>(member));
        }
        low_set_destroy(&s.set);
        break;
    }
  }
  if (objIndex < 0 && obj) objects.push_back(obj);
  disposeEach(objects);
  std::sort(sets.begin(), sets.end());
  sets.erase(std::unique(sets.begin(), sets.end()), sets.end());
  for (SetPtr set : sets) low_set_destroy(&set);
}

int putAnswer(Writer& w, PLTstatus status, PLTstatus mstat, Request* req) {
  const size_t start = w.buf.size();
  w.i32(status);
  w.i32(mstat);
  if (status || !req) return -1;
  for (size_t k = 0; k < req->slots.size(); ++k) {
    Slot& s = req->slots[k];
    if (!travelsBack(s.type) || (byAddress(s.type) && !s.hasAddress)) continue;
    if (!putValue(w, s.type & PLT_T_MASK, fieldOf(s))) {
      // What was written goes: the sender gets the failure alone, its variables untouched.
      w.buf.resize(start);
      w.i32(PLT_ERR_SEND);
      w.i32(0);
      return static_cast<int>(k);
    }
    if ((s.type & PLT_T_MASK) == PLT_T_SETOFOBJECTS && dirOf(s.type) == PLT_INOUT) {
      // A method mostly leaves a member where it was; the index of every other member is
      // looked up by identity. The sender's members are distinct objects (each one decoded
      // anew), so a member stands at one index only.
      std::unordered_map<void*, int32_t> origin;
      const int n = low_set_size(s.set);
      w.u32(static_cast<uint32_t>(n));
      for (int i = 0; i < n; ++i) {
        void* m = low_set_get(s.set, i);
        if (static_cast<size_t>(i) < s.members.size() && s.members[static_cast<size_t>(i)] == m) {
          w.i32(i);
          continue;
        }
        if (origin.empty())
          for (size_t o = 0; o < s.members.size(); ++o) origin.emplace(s.members[o], static_cast<int32_t>(o));
        auto it = origin.find(m);
        w.i32(it == origin.end() ? -1 : it->second);
      }
    }
  }
  return -1;
}

static void disposeValue(int t, Slot& s) {
  switch (t) {
    case PLT_T_NVSET: dlow_nvs_destroy(&s.nvs); break;
    case PLT_T_SETOFOBJECTS: objDisposeAll(s.set); s.set = nullptr; break;
    case PLT_T_SETOFSTRINGS: low_set_destroy(&s.set); break;
    case PLT_T_OBJECTPTR: objDispose(s.o); s.o = nullptr; break;
    case PLT_T_STRING: nlsStrFree(s.s); s.s = nullptr; break;
  }
}

// The method's value `s` into the sender's pointer variable `var` of type t: the sender's
// own set or object takes the method's contents in place, so that pointers to it stay good.
static void writePointer(int t, void* var, Slot& s, bool out, const std::vector<int32_t>& origin) {
  void** cur = static_cast<void**>(var);
  void* fresh = fieldOf(s);
  void* value = *static_cast<void**>(fresh);
  if (out || !*cur) {
    *cur = value;
    return;
  }
  if (!value) {  // the method dropped the value: the sender's variable follows
    Slot old;
    old.type = t;
    *static_cast<void**>(fieldOf(old)) = *cur;
    disposeValue(t, old);
    *cur = nullptr;
    return;
  }
  switch (t) {
    case PLT_T_NVSET: assignNvs(static_cast<NVSET>(*cur), s.nvs); break;
    case PLT_T_SETOFOBJECTS: assignMembers(static_cast<SetPtr>(*cur), s.set, origin); break;
    case PLT_T_SETOFSTRINGS: assignStrings(static_cast<SetPtr>(*cur), s.set); break;
    case PLT_T_OBJECTPTR: assignObject(static_cast<ObjectPtr>(*cur), s.o); break;
  }
}

bool getAnswer(Reader& r, void** args, const int* types, int count, PLTstatus* status, PLTstatus* mstat) {
  *status = r.i32();
  *mstat = r.i32();
  if (!r.ok) return false;
  if (*status) return r.left() == 0;
  for (int k = 0; r.ok && k < count; ++k) {
    if (!travelsBack(types[k])) continue;
    int t = types[k] & PLT_T_MASK;
    void* var = byAddress(types[k]) ? *static_cast<void**>(args[k]) : args[k];
    if (!var) continue;  // no address went out, so nothing comes back
    Slot s;
    s.type = types[k];
    getValue(r, s);
    std::vector<int32_t> origin;
    if (t == PLT_T_SETOFOBJECTS && dirOf(types[k]) == PLT_INOUT) {
      uint32_t n = r.count(4);
      origin.reserve(n);
      for (uint32_t i = 0; r.ok && i < n; ++i) origin.push_back(r.i32());
    }
    if (!r.ok) {
      disposeValue(t, s);
      return false;
    }
    if (!pointerKind(t) && t != PLT_T_STRING) {
      std::memcpy(var, fieldOf(s), t == PLT_T_BOOLEAN || t == PLT_T_INTEGER ? 4 : 8);
    } else if (t == PLT_T_STRING) {
      *static_cast<char**>(var) = s.s;  // a new text the sender owns
    } else if (byAddress(types[k])) {
      writePointer(t, var, s, dirOf(types[k]) == PLT_OUT, origin);
    } else if (*static_cast<void**>(var)) {
      // By value inout: the sender's own set or object holds the method's changes.
      if (*static_cast<void**>(fieldOf(s))) writePointer(t, var, s, false, origin);
    } else {
      disposeValue(t, s);
    }
  }
  return r.ok && r.left() == 0;
}

static void putTexts(Writer& w, const std::vector<std::string>& texts) {
  w.u32(static_cast<uint32_t>(texts.size()));
  for (const std::string& t : texts) w.bytes(t.data(), t.size());
}

static bool getTexts(Reader& r, std::vector<std::string>& out) {
  const uint32_t n = r.count(4);
  std::string t;
  for (uint32_t i = 0; r.ok && i < n; ++i)
    if (r.str(t)) out.push_back(t);
  return r.ok;
}

void putUnanswered(Writer& w, const std::string& own, const std::vector<std::string>& libraries,
                   const std::vector<std::string>& siteLibraries, const std::vector<std::string>& sends,
                   size_t more) {
  w.bytes(own.data(), own.size());
  putTexts(w, libraries);
  putTexts(w, siteLibraries);
  putTexts(w, sends);
  w.u32(static_cast<uint32_t>(std::min<size_t>(more, UINT32_MAX)));
}

bool getUnanswered(Reader& r, UnansweredReport& out) {
  r.str(out.own);
  getTexts(r, out.libraries);
  getTexts(r, out.siteLibraries);
  getTexts(r, out.sends);
  out.more = r.u32();
  return r.ok && r.left() == 0;
}

// The length and the body go in one call, so that a small frame is one segment for the
// peer and a large one is not copied to join them.
PLTstatus writeFrame(int fd, const std::string& body) {
  if (body.size() > kMaxFrame) return PLT_ERR_ARG;
  Writer h;
  h.u32(static_cast<uint32_t>(body.size()));
  iovec iov[2] = {{h.buf.data(), h.buf.size()}, {const_cast<char*>(body.data()), body.size()}};
  msghdr m{};
  m.msg_iov = iov;
  m.msg_iovlen = 2;
  while (m.msg_iovlen > 0) {
    ssize_t n = ::sendmsg(fd, &m, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return PLT_ERR_IO;
    size_t sent = static_cast<size_t>(n);
    while (m.msg_iovlen > 0 && sent >= m.msg_iov->iov_len) {
      sent -= m.msg_iov->iov_len;
      ++m.msg_iov;
      --m.msg_iovlen;
    }
    if (m.msg_iovlen > 0) {
      m.msg_iov->iov_base = static_cast<char*>(m.msg_iov->iov_base) + sent;
      m.msg_iov->iov_len -= sent;
    }
  }
  return 0;
}

static PLTstatus readAll(int fd, char* p, size_t n, int timeoutMs) {
  while (n > 0) {
    if (timeoutMs >= 0) {
      pollfd pfd{fd, POLLIN, 0};
      int rc = ::poll(&pfd, 1, timeoutMs);
      if (rc < 0 && errno == EINTR) continue;
      if (rc <= 0) return PLT_ERR_IO;
    }
    ssize_t got = ::recv(fd, p, n, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return PLT_ERR_IO;
    p += got;
    n -= static_cast<size_t>(got);
  }
  return 0;
}

PLTstatus readFrame(int fd, std::string& body, int timeoutMs) {
  unsigned char h[4];
  PLTstatus st = readAll(fd, reinterpret_cast<char*>(h), 4, timeoutMs);
  if (st) return st;
  uint32_t n = h[0] | (h[1] << 8) | (h[2] << 16) | (static_cast<uint32_t>(h[3]) << 24);
  if (n > kMaxFrame) return PLT_ERR_ARG;
  body.resize(n);
  return readAll(fd, body.data(), n, timeoutMs);
}

}  // namespace plt::wire
