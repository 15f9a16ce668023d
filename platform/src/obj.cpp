// Objects in memory: a class name and attribute values by name. An object owns what its
// attributes hold (texts, objects, sets with their members, name-value sets), so that
// objDispose frees it all and objCopy copies it all.
#include "plt/obj.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "internal.h"
#include "plt/meta.h"
#include "plt/nls.h"
#include "plt/nvs.h"
#include "plt/set.h"
#include "wire.h"

namespace {

// A table attribute's rows: the columns it was made with (the schema's) and the cells in
// row-major order, each a platform string of its own or null (unset). A copy of an object
// shares its tables until one of the holders writes a cell, which then gets rows of its
// own: a relation of thousands of rows is copied without its cells. A table loaded from
// the store carries the stamp of the stored rows until it is written.
struct Table {
  std::vector<std::string> columns;
  std::vector<char*> cells;
  std::atomic<unsigned> sharers{0};  // holders besides the first
  long long stamp = 0;
  // The shared rows this one was copied from, when its holder had handed cells out of
  // them: those cells stay where the caller was given them while the copy lives.
  Table* before = nullptr;
  Table() = default;
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;
  ~Table();
  int rows() const { return columns.empty() ? 0 : static_cast<int>(cells.size() / columns.size()); }
};

// One holder lets go of the table.
void release(Table* t) {
  if (t->sharers.load() > 0) --t->sharers;
  else delete t;
}

// A holder that copied its rows after handing cells out of them, a million times over, has
// a chain as long of earlier rows: they are let go of one after the other, not by recursion,
// which would take the stack a link each.
Table::~Table() {
  for (char* c : cells) nlsStrFree(c);
  for (Table* t = before; t;) {
    if (t->sharers.load() > 0) {
      --t->sharers;
      break;
    }
    Table* next = t->before;
    t->before = nullptr;
    delete t;
    t = next;
  }
}

// The column's place among the columns, -1 when there is none of that name.
int columnOf(const std::vector<std::string>& columns, std::string_view name) {
  auto it = std::find(columns.begin(), columns.end(), name);
  return it == columns.end() ? -1 : static_cast<int>(it - columns.begin());
}

bool textKind(plt::Kind k) { return k == plt::Kind::String || k == plt::Kind::Integer; }
bool isSetKind(plt::Kind k) { return k == plt::Kind::Objects || k == plt::Kind::Strings || k == plt::Kind::List; }

// An attribute's value: its kind and the one part that kind holds (a text, an object, a
// set, a name-value set or a table), in one pointer. Objects travel by the ten thousand
// with a few dozen slots each, so the slot is kept small: a short text stands in the
// slot itself, in the pointer's bytes and those after it, and costs no allocation. A slot
// never moves once made (it lives in an object's slot block or on its own), so the text
// of a short value stays where a caller was given it.
class Value {
 public:
  static constexpr size_t kSmall = 18;  // bytes of a text kept in the slot, its zero included
  // kLent: the slot's part (an object, a set or a list) was handed out to be changed in
  // place. kHole: a slot of shared slots whose lent part each holder keeps in a slot of its
  // own of that name. kCells: a cell of the slot's table was handed out.
  static constexpr uint8_t kInline = 1, kCells = 2, kHole = 4, kLent = 8;

  Value() { part_.any = nullptr; }
  Value(const Value&) = delete;
  Value& operator=(const Value&) = delete;

  plt::Kind kind() const { return static_cast<plt::Kind>(kind_); }
  // The slot takes another kind; it must hold nothing.
  void setKind(plt::Kind k) { kind_ = static_cast<uint8_t>(k); }
  // Whether the slot holds a value of any kind.
  bool holds() const { return (flags & kInline) || part_.any; }

  const char* text() const { return !textKind(kind()) ? nullptr : (flags & kInline) ? small() : part_.text; }
  ObjectPtr object() const { return kind() == plt::Kind::Object ? part_.object : nullptr; }
  SetPtr set() const { return isSetKind(kind()) ? part_.set : nullptr; }
  NVSET nvs() const { return kind() == plt::Kind::Nvs ? part_.nvs : nullptr; }
  Table* table() const { return kind() == plt::Kind::Table ? part_.table : nullptr; }
  // The name-value set of an Nvs slot, to be grown in place.
  NVSET* nvsPart() { return &part_.nvs; }
  // The slot's part, for the kind it has, in an empty slot.
  void hold(ObjectPtr o) { part_.object = o; }
  void hold(SetPtr set) { part_.set = set; }
  void hold(NVSET nvs) { part_.nvs = nvs; }
  void hold(Table* t) { part_.table = t; }
  // The part of `from` (an object, a set or a list, never a short text) comes to this
  // empty slot, of its kind; `from` holds nothing after.
  void takePart(Value& from) {
    kind_ = from.kind_;
    part_.any = from.part_.any;
    from.part_.any = nullptr;
  }

  // The text becomes the n bytes at s (no zero among them) in an empty slot.
  void holdText(const char* s, size_t n) {
    if (n < kSmall) {
      std::memcpy(small(), s, n);
      small()[n] = 0;
      flags |= kInline;
      return;
    }
    char* copy = nlsStrAlloc(static_cast<int>(n));
    if (!copy) return;
    std::memcpy(copy, s, n);
    copy[n] = 0;
    part_.text = copy;
  }
  void holdText(const char* s) {
    if (s) holdText(s, std::strlen(s));
  }
  // The slot holds nothing again: its part freed by its kind.
  void clear() {
    flags &= static_cast<uint8_t>(~kCells);
    if (flags & kInline) {
      flags &= static_cast<uint8_t>(~kInline);
      part_.any = nullptr;
      return;
    }
    if (!part_.any) return;
    switch (kind()) {
      case plt::Kind::String:
      case plt::Kind::Integer: nlsStrFree(part_.text); break;
      case plt::Kind::Object: objDispose(part_.object); break;
      case plt::Kind::Objects: objDisposeAll(part_.set); break;
      case plt::Kind::Strings:
      case plt::Kind::List: low_set_destroy(&part_.set); break;
      case plt::Kind::Nvs: dlow_nvs_destroy(&part_.nvs); break;
      case plt::Kind::Table: release(part_.table); break;
    }
    part_.any = nullptr;
  }

 private:
  // A short text's bytes: the pointer's and those after it.
  char* small() { return reinterpret_cast<char*>(this); }
  const char* small() const { return reinterpret_cast<const char*>(this); }

  union {
    void* any;
    char* text;
    ObjectPtr object;
    SetPtr set;
    NVSET nvs;
    Table* table;
  } part_;
  [[maybe_unused]] char rest_[kSmall - sizeof(void*)];  // reached through small(), not by name
  uint8_t kind_ = static_cast<uint8_t>(plt::Kind::String);

 public:
  uint8_t flags = 0;  // kInline, kCells, kHole, kLent
  uint32_t nameId = 0;  // the name of the slot that holds the value (see Names)
};
static_assert(sizeof(Value) == 3 * sizeof(void*), "a slot is one pointer, a short text's bytes and its name's id");

// The slot's text becomes the one at s, which may lie in the slot's own text.
void setText(Value& v, const char* s) {
  const char* own = v.text();
  if (s && own && s >= own && s <= own + std::strlen(own)) {
    const std::string copy(s);
    v.clear();
    v.holdText(copy.data(), copy.size());
    return;
  }
  v.clear();
  v.holdText(s);
}

// Objects and their attribute slots come and go by the ten thousand when a set travels,
// and the allocator was then most of the time spent: freed blocks of up to kLargest bytes
// wait on lists of the thread's, one per size, for the next (up to kKeepBytes in all).
// Under AddressSanitizer every block goes back at once, so that a use after free is
// still caught.
struct Spares {
  struct Block {
    Block* next;
  };
  static constexpr size_t kGrain = 16, kLargest = 512, kKeepBytes = 16u << 20;
  Block* heads[kLargest / kGrain + 1];
  size_t kept;
  bool armed;  // the drain below is set to empty the lists when the thread ends
  bool ended;  // the thread's lists are gone: blocks go straight back
};
thread_local Spares spares{};  // trivially destroyed: still readable while the thread ends

struct SparesDrain {
  void arm() { spares.armed = true; }
  ~SparesDrain() {
    for (Spares::Block*& head : spares.heads)
      while (head) {
        Spares::Block* b = head;
        head = b->next;
        ::operator delete(b);
      }
    spares.kept = 0;
    spares.ended = true;
  }
};
thread_local SparesDrain sparesDrain;

#ifndef __SANITIZE_ADDRESS__
constexpr bool kRecycle = true;
#else
constexpr bool kRecycle = false;
#endif

size_t sizeClass(size_t bytes) { return (bytes + Spares::kGrain - 1) / Spares::kGrain; }

void* take(size_t bytes) {
  Spares& s = spares;  // one look-up of the thread's lists
  if (kRecycle && bytes <= Spares::kLargest && !s.ended) {
    Spares::Block*& head = s.heads[sizeClass(bytes)];
    if (head) {
      Spares::Block* b = head;
      head = b->next;
      s.kept -= sizeClass(bytes) * Spares::kGrain;
      return b;
    }
    return ::operator new(sizeClass(bytes) * Spares::kGrain);  // whole, for any size of its class
  }
  return ::operator new(bytes);
}

void give(void* p, size_t bytes) {
  Spares& s = spares;
  if (kRecycle && bytes <= Spares::kLargest && !s.ended && s.kept < Spares::kKeepBytes) {
    if (!s.armed) sparesDrain.arm();  // made now, so that its destructor runs
    auto* b = static_cast<Spares::Block*>(p);
    Spares::Block*& head = s.heads[sizeClass(bytes)];
    b->next = head;
    head = b;
    s.kept += sizeClass(bytes) * Spares::kGrain;
    return;
  }
  ::operator delete(p);
}

template <class T>
struct Recycled {
  using value_type = T;
  Recycled() = default;
  template <class U>
  Recycled(const Recycled<U>&) {}
  T* allocate(size_t n) { return static_cast<T*>(take(std::max(n * sizeof(T), sizeof(void*)))); }
  void deallocate(T* p, size_t n) { give(p, std::max(n * sizeof(T), sizeof(void*))); }
  template <class U>
  bool operator==(const Recycled<U>&) const { return true; }
  template <class U>
  bool operator!=(const Recycled<U>&) const { return false; }
};

// Attribute names: objects by the ten thousand share a few hundred names, so a slot holds
// the id of the one copy the process keeps of its name, in four bytes where a pointer took
// eight. Past kKept names a slot has a copy of its own under an id of its own, so that
// names a peer makes up cannot grow the kept ones without bound; an own id is given again
// once its slot is gone. The kept names live as long as the process (slots of objects
// still alive when a thread or the home ends have their ids), and so do the tables of ids,
// whose entries never move: a name is read by its id without a lock.
class Names {
 public:
  static constexpr uint32_t kKept = 1u << 16;
  static constexpr uint32_t kGone = ~0u - 1;  // the place of a removed slot
  static bool own(uint32_t id) { return id >= kKept && id < kGone; }
  static const char* at(uint32_t id) { return entry(id).load(std::memory_order_acquire); }
  // The kept copy of the name; kNone when no more are kept.
  static constexpr uint32_t kNone = ~0u;
  static uint32_t kept(std::string_view name) {
    Names& n = the();
    std::lock_guard<std::mutex> lock(n.mutex_);
    auto it = n.kept_.find(name);
    if (it != n.kept_.end()) return it->second;
    if (n.kept_.size() >= kKept) return kNone;
    const auto id = static_cast<uint32_t>(n.kept_.size());
    n.kept_.emplace(publish(id, name), id);
    return id;
  }
  // The kept copy's id, else an id of the slot's own for a copy of its own.
  static uint32_t idOf(std::string_view name) {
    const uint32_t id = kept(name);
    return id != kNone ? id : ownId(name);
  }
  static uint32_t ownId(std::string_view name) {
    Names& n = the();
    std::lock_guard<std::mutex> lock(n.mutex_);
    uint32_t id = n.next_;
    if (!n.free_.empty()) {
      id = n.free_.back();
      n.free_.pop_back();
    } else {
      ++n.next_;
    }
    publish(id, name);
    return id;
  }
  // An own id's copy goes, and the id may be given again.
  static void drop(uint32_t id) {
    Names& n = the();
    std::lock_guard<std::mutex> lock(n.mutex_);
    delete[] entry(id).exchange(nullptr);
    n.free_.push_back(id);
  }

 private:
  static constexpr uint32_t kChunk = 1u << 12;
  using Entry = std::atomic<const char*>;
  static Names& the() {
    static Names* names = new Names;  // never destroyed: see above
    return *names;
  }
  // The id's entry; its chunk is made when the first id of it is given (under the lock).
  static Entry& entry(uint32_t id) {
    Entry* chunk = chunks_[id / kChunk].load(std::memory_order_acquire);
    if (!chunk) {
      chunk = new Entry[kChunk]();
      chunks_[id / kChunk].store(chunk, std::memory_order_release);
    }
    return chunk[id % kChunk];
  }
  // A copy of the name under the id (the lock held); the copy.
  static std::string_view publish(uint32_t id, std::string_view name) {
    char* copy = new char[name.size() + 1];
    std::memcpy(copy, name.data(), name.size());
    copy[name.size()] = 0;
    entry(id).store(copy, std::memory_order_release);
    return {copy, name.size()};
  }
  static std::atomic<Entry*> chunks_[(uint64_t{1} << 32) / kChunk];  // zero: no page is made until used
  std::mutex mutex_;
  std::unordered_map<std::string_view, uint32_t> kept_;
  std::vector<uint32_t> free_;
  uint32_t next_ = kKept;
};
std::atomic<Names::Entry*> Names::chunks_[(uint64_t{1} << 32) / Names::kChunk];

// The kept copy of a name, else (*own set) a copy of its own to be freed with delete[].
const char* keptName(std::string_view n, bool* own) {
  const uint32_t id = Names::kept(n);
  *own = id == Names::kNone;
  if (!*own) return Names::at(id);
  char* copy = new char[n.size() + 1];
  std::memcpy(copy, n.data(), n.size());
  copy[n.size()] = 0;
  return copy;
}

// A slot: its value, with its name's id in the value's last bytes.
struct Attr {
  Value value;
  explicit Attr(std::string_view n) { value.nameId = Names::idOf(n); }
  // A slot of the name of another object's slot: a kept name is shared as it stands.
  explicit Attr(const Attr& like) {
    value.nameId = Names::own(like.value.nameId) ? Names::ownId(like.name()) : like.value.nameId;
  }
  Attr& operator=(const Attr&) = delete;
  ~Attr() {
    if (Names::own(value.nameId)) Names::drop(value.nameId);
  }
  const char* name() const { return Names::at(value.nameId); }
  // The place of a removed slot, to be taken by the next one made.
  struct Gone {};
  explicit Attr(Gone) { value.nameId = Names::kGone; }
  bool gone() const { return value.nameId == Names::kGone; }
};
static_assert(sizeof(Attr) == 3 * sizeof(void*), "an attribute slot is its value, its name's id within");

// Names compared as they sort: byte by byte, a shorter one before the longer it begins.
int compareName(const char* a, std::string_view b) {
  size_t i = 0;
  for (; i < b.size() && a[i]; ++i)
    if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]) ? -1 : 1;
  if (i < b.size()) return -1;
  return a[i] ? 1 : 0;
}

// An object's slots in name order: pointers in one block of the thread's spares, with the
// count and the room in four bytes each, where a vector took eight bytes more an object.
class Order {
 public:
  Order() = default;
  Order(const Order&) = delete;
  Order& operator=(const Order&) = delete;
  ~Order() {
    if (data_) give(data_, cap_ * sizeof(Attr*));
  }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Attr* const* begin() const { return data_; }
  Attr* const* end() const { return data_ + size_; }
  Attr* operator[](size_t i) const { return data_[i]; }
  Attr* back() const { return data_[size_ - 1]; }
  void reserve(size_t n) {
    if (n > cap_) regrow(n);
  }
  Attr* insert(Attr* const* pos, Attr* a) {
    const size_t at = static_cast<size_t>(pos - data_);
    if (size_ == cap_) regrow(cap_ ? 2 * size_t{cap_} : 4);
    std::memmove(data_ + at + 1, data_ + at, (size_ - at) * sizeof(Attr*));
    data_[at] = a;
    ++size_;
    return a;
  }
  Attr* push_back(Attr* a) { return insert(end(), a); }
  void erase(Attr* const* pos) {
    const size_t at = static_cast<size_t>(pos - data_);
    std::memmove(data_ + at, data_ + at + 1, (size_ - at - 1) * sizeof(Attr*));
    --size_;
  }
  void clear() { size_ = 0; }
  void swap(Order& o) noexcept {
    std::swap(data_, o.data_);
    std::swap(size_, o.size_);
    std::swap(cap_, o.cap_);
  }

 private:
  void regrow(size_t n) {
    auto** fresh = static_cast<Attr**>(take(n * sizeof(Attr*)));
    if (size_) std::memcpy(fresh, data_, size_ * sizeof(Attr*));
    if (data_) give(data_, cap_ * sizeof(Attr*));
    data_ = fresh;
    cap_ = static_cast<uint32_t>(n);
  }
  Attr** data_ = nullptr;
  uint32_t size_ = 0, cap_ = 0;
};

// An object's attribute slots in name order. A slot never moves once made (callers keep
// the texts and names they were given), so the order is one of pointers to slots. The
// slots stand in a few blocks of the object's, each twice the one before, or all in one
// when the count is known ahead (a copy, an object off the wire): one allocation for many
// slots rather than one each. A removed slot's place is taken by the next slot made (its
// block marked as holding one, as objects mostly have none).
class Attrs {
  struct Block {
    static constexpr uint32_t kHasGone = 1u << 31;  // in `used`
    Block* next;
    uint32_t cap, used;
    Attr* slot(uint32_t i) { return reinterpret_cast<Attr*>(this + 1) + i; }
    static size_t bytes(uint32_t cap) { return sizeof(Block) + cap * sizeof(Attr); }
  };
  static_assert(sizeof(Block) % alignof(Attr) == 0, "slots follow their block's head");

 public:
  static constexpr uint32_t kFirst = 4, kLargest = 64;
  Attrs() = default;
  Attrs(const Attrs&) = delete;
  Attrs& operator=(const Attrs&) = delete;
  ~Attrs() { reset(); }

  size_t size() const { return order_.size(); }
  bool empty() const { return order_.empty(); }
  Attr* const* begin() const { return order_.begin(); }
  Attr* const* end() const { return order_.end(); }
  Attr& at(size_t i) const { return *order_[i]; }

  Attr* find(std::string_view name) const {
    auto it = lower(name);
    return it != order_.end() && compareName((*it)->name(), name) == 0 ? *it : nullptr;
  }
  // The slot of `name`, made empty when there is none.
  Attr& get(std::string_view name) {
    auto it = lower(name);
    if (it != order_.end() && compareName((*it)->name(), name) == 0) return **it;
    return *order_.insert(it, make(name));
  }
  // A new slot of `name`; null when there is one already. Names that come in order go
  // in at the end at once.
  Attr* add(std::string_view name) {
    if (order_.empty() || compareName(order_.back()->name(), name) < 0) return order_.push_back(make(name));
    auto it = lower(name);
    if (it != order_.end() && compareName((*it)->name(), name) == 0) return nullptr;
    return order_.insert(it, make(name));
  }
  // A new last slot with the name of `like`, a slot of another object whose name comes
  // after every name here.
  Attr& append(const Attr& like) { return *order_.push_back(make(like)); }
  // Room for the first n slots to come, in one block (the value is not cleared here).
  void reserve(size_t n) {
    order_.reserve(n);
    if (!blocks_ && n > 0) grow(static_cast<uint32_t>(n));
  }
  void erase(Attr* a) {
    order_.erase(lower(a->name()));
    destroy(a);
  }
  void swap(Attrs& o) noexcept {
    order_.swap(o.order_);
    std::swap(blocks_, o.blocks_);
  }
  // Every slot goes; their values must have been cleared.
  void reset() {
    for (Attr* a : order_) a->~Attr();
    order_.clear();
    while (blocks_) {
      Block* b = blocks_;
      blocks_ = b->next;
      give(b, Block::bytes(b->cap));
    }
  }

 private:
  Order order_;
  Block* blocks_ = nullptr;  // the newest first

  Attr* const* lower(std::string_view name) const {
    return std::lower_bound(order_.begin(), order_.end(), name,
                            [](const Attr* a, std::string_view n) { return compareName(a->name(), n) < 0; });
  }
  // The places in all blocks. A new block adds half of them: the unused end of the last
  // block stays within a third of the object's slots, where doubling left up to half.
  uint32_t slots() const {
    uint32_t n = 0;
    for (const Block* b = blocks_; b; b = b->next) n += b->cap;
    return n;
  }
  void grow(uint32_t cap) {
    auto* b = static_cast<Block*>(take(Block::bytes(cap)));
    b->next = blocks_;
    b->cap = cap;
    b->used = 0;
    blocks_ = b;
  }
  void* room() {
    for (Block* b = blocks_; b; b = b->next)
      if (b->used & Block::kHasGone) {
        const uint32_t used = b->used & ~Block::kHasGone;
        Attr* place = nullptr;
        bool more = false;
        for (uint32_t i = 0; i < used && !more; ++i)
          if (b->slot(i)->gone()) {
            if (place) more = true;
            else place = b->slot(i);
          }
        if (!more) b->used = used;
        if (place) return place;
      }
    if (!blocks_) grow(kFirst);
    else if (blocks_->used == blocks_->cap) grow(std::min(std::max(slots() / 2, kFirst), kLargest));
    return blocks_->slot(blocks_->used++);
  }
  template <class Name>
  Attr* make(const Name& name) {
    return new (room()) Attr(name);
  }
  void destroy(Attr* a) {
    a->~Attr();
    new (a) Attr(Attr::Gone{});
    for (Block* b = blocks_; b; b = b->next)
      if (a >= b->slot(0) && a < b->slot(b->cap)) b->used |= Block::kHasGone;
  }
};

}  // namespace

namespace {

// The slots of an object and its copies, read in common until one of them writes. A copy
// costs no slots then: a relation copied into every item it reaches, an item into each of
// its display relations, each takes its source's slots as they stand.
struct Shared {
  Attrs attrs;
  std::atomic<unsigned> holders{1};
  static void* operator new(size_t n) { return take(n); }
  static void operator delete(void* p, size_t n) { give(p, n); }
};

}  // namespace

struct pltObject {
  const char* cls = "";  // kept as attribute names are, or the object's own (ownClass)
  // The object's own slots; while it reads shared ones, only those of their holes.
  Attrs attrs;
  // The slots it reads in common with its copies. Those it left by writing, when it handed
  // texts or names out of them, are kept for it apart (left): the texts stay where the
  // caller was given them, as they would in slots of its own.
  Shared* shared = nullptr;
  unsigned owners = 0;  // owners besides the first (objRetain)
  bool ownClass = false;
  bool read = false;  // a text or name of the slots it reads now was handed out
  bool left = false;
  pltObject() = default;
  pltObject(const pltObject&) = delete;
  pltObject& operator=(const pltObject&) = delete;
  ~pltObject() {
    if (ownClass) delete[] cls;
  }
  // The object's class becomes that of `like` (whose own copy is not shared).
  void classOf(const pltObject& like) {
    if (like.ownClass) named(like.cls);
    else cls = like.cls;
  }
  void named(std::string_view c) {
    if (ownClass) delete[] cls;
    cls = keptName(c, &ownClass);
  }
  static void* operator new(size_t n) { return take(n); }
  static void operator delete(void* p, size_t n) { give(p, n); }
};
// Objects travel by the hundred thousand: one stays within a spare block of 48 bytes.
static_assert(sizeof(pltObject) <= 48, "an object is its class, its slots and what it shares");

namespace {

// How many slots the objects of a class came to have: an object made empty and filled a
// slot at a time grew its blocks and its order by doubling, up to half of both unused for
// the object's life, and objects of one class mostly end with the same slots. The last
// count a copy or a disposal saw of the class (by its kept name) sizes the next new
// object's first block and order; one that then takes more grows as before, and one that
// takes fewer leaves the rest of its block unused. Per thread and trivially destroyed, as
// the spare blocks are; a slot of the table is the last class hashed to it.
struct SlotHints {
  static constexpr size_t kSize = 64;
  static constexpr uint32_t kMost = 256;  // no larger first block than this
  struct Entry {
    const char* cls;
    uint32_t slots;
  };
  Entry entries[kSize];
  static size_t at(const char* cls) { return (reinterpret_cast<uintptr_t>(cls) >> 4) % kSize; }
};
thread_local SlotHints slotHints{};

// The slots the object reads: its own or those it shares.
const Attrs& slots(const pltObject& o) { return o.shared ? o.shared->attrs : o.attrs; }

void learnSlots(const pltObject& o) {
  const Attrs& a = slots(o);
  if (o.ownClass || a.empty()) return;
  slotHints.entries[SlotHints::at(o.cls)] = {o.cls, static_cast<uint32_t>(std::min<size_t>(a.size(), SlotHints::kMost))};
}

uint32_t slotsOf(const char* cls) {
  const SlotHints::Entry& e = slotHints.entries[SlotHints::at(cls)];
  return e.cls == cls ? e.slots : 0;
}

// Attributes that every object has whatever the schema says: its identity and class.
bool builtIn(const std::string& attr) { return attr == "OBID" || attr == "Class"; }

void clear(Value& v) { v.clear(); }

bool holds(const Value& v) { return v.holds(); }

Table* copyTable(Table* from) {
  ++from->sharers;
  return from;
}

// The table of the slot, rows of its own when it shares them, about to be written. The
// shared rows go with the copy when cells were handed out of them, since the other holders
// may let go of them before this one writes those cells.
Table* ownTable(Value& v) {
  Table* t = v.table();
  if (t->sharers.load() > 0) {
    auto* own = new Table;
    own->columns = t->columns;
    own->cells.reserve(t->cells.size());
    for (const char* c : t->cells) own->cells.push_back(nlsStrDup(c));
    if (v.flags & Value::kCells) own->before = t;
    else release(t);
    v.flags &= static_cast<uint8_t>(~Value::kCells);
    v.hold(own);
    t = own;
  }
  t->stamp = 0;
  return t;
}

PLTstatus copyObjects(SetPtr from, SetPtr* to) {
  *to = nullptr;
  if (!from) return 0;
  *to = low_set_create(low_set_size(from));
  // An empty entry stays empty, so that sets kept parallel stay parallel in the copy.
  for (int i = 0; i < low_set_size(from); ++i) {
    ObjectPtr m = static_cast<ObjectPtr>(low_set_get(from, i)), c = nullptr;
    PLTstatus st = m ? objCopy(m, &c) : 0;
    if (st) return st;
    low_set_add(*to, c);
  }
  return 0;
}

// A copy of the name-value set, null when the copy fails.
PLTstatus copyNvs(NVSET from, NVSET* to) {
  *to = nullptr;
  PLTstatus st = 0;
  for (int i = 0; st == 0 && i < dlow_nvs_size(from); ++i) {
    string n = nullptr, t = nullptr;
    dlow_nvs_get_byi(from, i, &n, &t);
    st = dlow_nvs_set(to, n, t);
  }
  if (st) dlow_nvs_destroy(to);
  return st;
}

// The copy goes into an empty slot.
PLTstatus copyValue(const Value& from, Value* to) {
  to->setKind(from.kind());
  if (!from.holds()) return 0;
  PLTstatus st = 0;
  switch (from.kind()) {
    case plt::Kind::String:
    case plt::Kind::Integer: to->holdText(from.text()); break;
    case plt::Kind::Object: {
      ObjectPtr copy = nullptr;
      st = objCopy(from.object(), &copy);
      to->hold(copy);
      break;
    }
    case plt::Kind::Objects: {
      SetPtr copy = nullptr;
      st = copyObjects(from.set(), &copy);
      to->hold(copy);
      break;
    }
    case plt::Kind::Strings:
    case plt::Kind::List: to->hold(low_set_cpy_str(nullptr, from.set())); break;
    case plt::Kind::Nvs: {
      NVSET copy = nullptr;
      st = copyNvs(from.nvs(), &copy);
      if (st == 0 && !copy) copy = plt::wire::newNvs();  // a set whose entries all went is still set
      to->hold(copy);
      break;
    }
    case plt::Kind::Table: to->hold(copyTable(from.table())); break;
  }
  return st;
}

// Whether a caller was handed the slot's part to change in place.
bool changedInPlace(const Value& v) { return (v.flags & Value::kLent) && (v.object() || v.set()); }

// The value the object reads in one of the slots it reads: a hole's is its own.
const Value& valueOf(const pltObject& o, const Attr& a) {
  return (a.value.flags & Value::kHole) ? o.attrs.find(a.name())->value : a.value;
}

// One holder lets go of shared slots; the last frees them with what they hold.
void release(Shared* s) {
  if (!s || s->holders.fetch_sub(1) > 1) return;
  for (Attr* a : s->attrs) clear(a->value);
  delete s;
}

// The shared slots that objects left by writing, kept while each object lives: few objects
// have any, so they stand apart rather than in every object.
struct LeftBehind {
  std::mutex mutex;
  std::unordered_map<const pltObject*, std::vector<Shared*>> of;
  static LeftBehind& the() {
    static auto* l = new LeftBehind;  // objects may go after the statics do
    return *l;
  }
};

void leaveBehind(ObjectPtr o, Shared* s) {
  LeftBehind& l = LeftBehind::the();
  std::lock_guard<std::mutex> lock(l.mutex);
  l.of[o].push_back(s);
  o->left = true;
}

std::vector<Shared*> takeLeft(ObjectPtr o) {
  LeftBehind& l = LeftBehind::the();
  std::lock_guard<std::mutex> lock(l.mutex);
  std::vector<Shared*> out;
  if (auto it = l.of.find(o); it != l.of.end()) {
    out.swap(it->second);
    l.of.erase(it);
  }
  o->left = false;
  return out;
}

// What the two objects left goes with their slots, as they trade them.
void swapLeft(ObjectPtr a, ObjectPtr b) {
  if (!a->left && !b->left) return;
  std::vector<Shared*> ofA = takeLeft(a), ofB = takeLeft(b);
  for (Shared* s : ofB) leaveBehind(a, s);
  for (Shared* s : ofA) leaveBehind(b, s);
}

// The object's slots become shared ones, where they stand, and the parts a caller was
// handed to change in place stay the object's own in the holes.
Shared* share(ObjectPtr o) {
  if (o->shared) return o->shared;
  auto* s = new Shared;
  s->attrs.swap(o->attrs);
  for (Attr* a : s->attrs)
    if (changedInPlace(a->value)) {
      Value& own = o->attrs.append(*a).value;
      own.takePart(a->value);
      own.flags |= Value::kLent;
      a->value.flags |= Value::kHole;
    }
  o->shared = s;
  return s;
}

// The object's slots for writing: shared ones become its own first, taken as they stand
// when no other holder is left, else copied (a nested object shares its source's slots in
// turn), the holes filled with the object's lent parts. The shared ones it handed texts out of
// are kept with the object while it lives.
Attrs& own(ObjectPtr o) {
  Shared* s = o->shared;
  if (!s) return o->attrs;
  o->shared = nullptr;
  Attrs holes;
  holes.swap(o->attrs);
  const bool alone = s->holders.load() == 1;
  if (!alone) o->attrs.reserve(s->attrs.size());
  for (Attr* a : s->attrs) {
    Value& to = alone ? a->value : o->attrs.append(*a).value;
    if (a->value.flags & Value::kHole) {
      if (alone) a->value.flags &= static_cast<uint8_t>(~Value::kHole);
      to.takePart(holes.find(a->name())->value);
      to.flags |= Value::kLent;
    } else if (!alone) {
      // A copy fails only for want of memory, which the next write would meet as well.
      (void)copyValue(a->value, &to);
    } else if (o->read && to.table()) {
      // Cells it handed out of the shared slots may be in this table (another holder may
      // still share its rows).
      to.flags |= Value::kCells;
    }
  }
  if (alone) {
    o->attrs.swap(s->attrs);
    delete s;
  } else if (o->read) {
    leaveBehind(o, s);
    o->read = false;
  } else {
    release(s);
  }
  return o->attrs;
}

// The object's own part of the attribute, handed out to be changed in place: one its
// copies share becomes its own first. Null when the attribute holds none.
Value* lend(ObjectPtr obj, const char* attr) {
  const Attr* a = slots(*obj).find(attr);
  if (!a || !holds(valueOf(*obj, *a))) return nullptr;
  if (obj->shared && !(a->value.flags & Value::kHole)) a = own(obj).find(attr);
  auto& v = const_cast<Value&>(valueOf(*obj, *a));
  v.flags |= Value::kLent;
  return &v;
}

// The declared kind of an attribute of the object's class. Without a loaded schema every
// attribute is taken as the kind the caller uses.
PLTstatus attrKind(ObjectPtr obj, const char* attr, plt::Kind wanted, plt::Kind* kind) {
  if (!obj || !attr) return PLT_ERR_ARG;
  *kind = wanted;
  if (builtIn(attr)) return wanted == plt::Kind::String ? 0 : PLT_ERR_ARG;
  plt::Home* h = plt::home();
  if (!h || !h->meta) return 0;
  const plt::AttrDef* a = plt::findAttr(h->meta, obj->cls, attr);
  if (!a) return PLT_ERR_NOTFOUND;
  *kind = a->kind;
  return 0;
}

// The attribute must be declared of exactly the kind the caller uses.
PLTstatus kindIs(ObjectPtr obj, const char* attr, plt::Kind wanted) {
  plt::Kind k;
  PLTstatus st = attrKind(obj, attr, wanted, &k);
  if (st == 0 && k != wanted) st = PLT_ERR_ARG;
  return st;
}

// The attribute's value slot for writing, created with its kind.
Value& slot(ObjectPtr obj, const char* attr, plt::Kind kind) {
  Value& v = own(obj).get(attr).value;
  if (v.kind() != kind) {
    clear(v);  // frees by the old kind before the slot changes kind
    v.setKind(kind);
  }
  return v;
}

const Value* find(ObjectPtr obj, const char* attr) {
  const Attr* a = slots(*obj).find(attr);
  return a ? &valueOf(*obj, *a) : nullptr;
}

}  // namespace

extern "C" {

PLTstatus objNew(PLTconstString cls, ObjectPtr* obj) {
  if (!cls || !obj) return PLT_ERR_ARG;
  *obj = nullptr;
  MetaPtr meta = nullptr;
  PLTstatus st = oiMetaGetDefaultMeta(&meta);
  if (st) return st;
  if (!plt::findClass(meta, cls)) return PLT_ERR_NOTFOUND;
  auto* o = new pltObject;
  o->named(cls);
  if (!o->ownClass) o->attrs.reserve(slotsOf(o->cls));
  setText(o->attrs.get("Class").value, cls);
  for (const plt::AttrDef* a : plt::allAttrs(meta, cls))
    if (a->hasDefault && textKind(a->kind)) setText(slot(o, a->name.c_str(), a->kind), a->defaultValue.c_str());
  *obj = o;
  return 0;
}

PLTstatus objGetClass(ObjectPtr obj, string* cls) {
  if (!obj || !cls) return PLT_ERR_ARG;
  *cls = const_cast<char*>(obj->cls);
  return 0;
}

PLTstatus objGetAttribute(ObjectPtr obj, PLTconstString attr, string* value) {
  if (!value) return PLT_ERR_ARG;
  *value = nullptr;
  plt::Kind k;
  PLTstatus st = attrKind(obj, attr, plt::Kind::String, &k);
  if (st) return st;
  if (!textKind(k)) return PLT_ERR_ARG;
  const Value* v = find(obj, attr);
  if (v) *value = const_cast<char*>(v->text());
  if (*value) obj->read = true;
  return 0;
}

PLTstatus objSetAttribute(ObjectPtr obj, PLTconstString attr, PLTconstString value) {
  plt::Kind k;
  PLTstatus st = attrKind(obj, attr, plt::Kind::String, &k);
  if (st) return st;
  if (!textKind(k)) return PLT_ERR_ARG;
  if (std::string(attr) == "Class") return PLT_ERR_ARG;  // the class is fixed at creation
  Value& v = slot(obj, attr, k);
  char* copy = nlsStrDup(value);  // the value may be the slot's own text
  clear(v);
  setText(v, copy);
  nlsStrFree(copy);
  return 0;
}

PLTstatus objIsAttributeNull(ObjectPtr obj, PLTconstString attr, int* isNull) {
  if (!isNull) return PLT_ERR_ARG;
  *isNull = 1;
  plt::Kind k;
  PLTstatus st = attrKind(obj, attr, plt::Kind::String, &k);  // any kind may be asked
  if (st) return st;
  const Value* v = find(obj, attr);
  if (v && holds(*v)) *isNull = 0;
  return 0;
}

PLTstatus objGetObject(ObjectPtr obj, PLTconstString attr, ObjectPtr* value) {
  if (!value) return PLT_ERR_ARG;
  *value = nullptr;
  PLTstatus st = kindIs(obj, attr, plt::Kind::Object);
  if (st) return st;
  if (const Value* v = lend(obj, attr)) *value = v->object();
  return 0;
}

PLTstatus objSetObject(ObjectPtr obj, PLTconstString attr, ObjectPtr value) {
  PLTstatus st = kindIs(obj, attr, plt::Kind::Object);
  if (st) return st;
  if (value == obj) return PLT_ERR_ARG;
  const Value* old = find(obj, attr);
  if (old && old->object() == value) return 0;
  ObjectPtr copy = nullptr;
  if (value && (st = objCopy(value, &copy))) return st;
  Value& v = slot(obj, attr, plt::Kind::Object);
  clear(v);
  v.hold(copy);
  return 0;
}

PLTstatus objGetSetOfObjects(ObjectPtr obj, PLTconstString attr, SetOfObjects* value) {
  if (!value) return PLT_ERR_ARG;
  *value = nullptr;
  PLTstatus st = kindIs(obj, attr, plt::Kind::Objects);
  if (st) return st;
  if (const Value* v = lend(obj, attr)) *value = v->set();
  return 0;
}

PLTstatus objSetSetOfObjects(ObjectPtr obj, PLTconstString attr, SetOfObjects value) {
  PLTstatus st = kindIs(obj, attr, plt::Kind::Objects);
  if (st) return st;
  const Value* old = find(obj, attr);
  if (old && old->set() == value) return 0;
  SetPtr copy = nullptr;
  if ((st = copyObjects(value, &copy))) {
    objDisposeAll(copy);
    return st;
  }
  Value& v = slot(obj, attr, plt::Kind::Objects);
  clear(v);
  v.hold(copy);
  return 0;
}

PLTstatus objNameValueGet(ObjectPtr obj, PLTconstString attr, PLTconstString name, string* value) {
  if (!value || !name) return PLT_ERR_ARG;
  *value = nullptr;
  PLTstatus st = kindIs(obj, attr, plt::Kind::Nvs);
  if (st) return st;
  const Value* v = find(obj, attr);
  if (v) dlow_nvs_get(v->nvs(), name, value);
  if (*value) obj->read = true;
  return 0;
}

PLTstatus objNameValueSet(ObjectPtr obj, PLTconstString attr, PLTconstString name, PLTconstString value) {
  if (!name) return PLT_ERR_ARG;
  PLTstatus st = kindIs(obj, attr, plt::Kind::Nvs);
  if (st) return st;
  return dlow_nvs_set(slot(obj, attr, plt::Kind::Nvs).nvsPart(), name, value);
}

PLTstatus objNameValueSize(ObjectPtr obj, PLTconstString attr, int* count) {
  if (!count) return PLT_ERR_ARG;
  *count = 0;
  PLTstatus st = kindIs(obj, attr, plt::Kind::Nvs);
  if (st) return st;
  const Value* v = find(obj, attr);
  if (v) *count = dlow_nvs_size(v->nvs());
  return 0;
}

PLTstatus objNameValueRemove(ObjectPtr obj, PLTconstString attr, PLTconstString name) {
  if (!name) return PLT_ERR_ARG;
  PLTstatus st = kindIs(obj, attr, plt::Kind::Nvs);
  if (st) return st;
  if (find(obj, attr)) plt::nvsRemove(slot(obj, attr, plt::Kind::Nvs).nvs(), name);
  return 0;
}

PLTstatus objNameValueGet_byi(ObjectPtr obj, PLTconstString attr, int i, string* name, string* value) {
  if (name) *name = nullptr;
  if (value) *value = nullptr;
  PLTstatus st = kindIs(obj, attr, plt::Kind::Nvs);
  if (st) return st;
  const Value* v = find(obj, attr);
  obj->read = true;
  return dlow_nvs_get_byi(v ? v->nvs() : nullptr, i, name, value);
}

PLTstatus objGetNameValueSet(ObjectPtr obj, PLTconstString attr, NVSET* value) {
  if (!value) return PLT_ERR_ARG;
  *value = nullptr;
  PLTstatus st = kindIs(obj, attr, plt::Kind::Nvs);
  if (st) return st;
  const Value* v = find(obj, attr);
  if (!v || !v->nvs()) return 0;
  return copyNvs(v->nvs(), value);
}

PLTstatus objSetNameValueSet(ObjectPtr obj, PLTconstString attr, NVSET value) {
  PLTstatus st = kindIs(obj, attr, plt::Kind::Nvs);
  if (st) return st;
  // The copy is made first: `value` may be the attribute's own set.
  NVSET copy = nullptr;
  if ((st = copyNvs(value, &copy))) return st;
  Value& v = slot(obj, attr, plt::Kind::Nvs);
  clear(v);
  v.hold(copy);
  return 0;
}

PLTstatus objCopy(ObjectPtr obj, ObjectPtr* copy) {
  if (!obj || !copy) return PLT_ERR_ARG;
  *copy = nullptr;
  auto* o = new pltObject;
  o->classOf(*obj);
  PLTstatus st = 0;
  learnSlots(*obj);
  if (!slots(*obj).empty()) {
    // The copy reads the object's slots until either writes, with parts of its own in the
    // holes.
    Shared* s = share(obj);
    ++s->holders;
    o->shared = s;
    for (auto it = obj->attrs.begin(); st == 0 && it != obj->attrs.end(); ++it)
      st = copyValue((*it)->value, &o->attrs.append(**it).value);
  }
  if (st) {
    objDispose(o);
    return st;
  }
  *copy = o;
  return 0;
}

PLTstatus objDispose(ObjectPtr obj) {
  if (!obj) return 0;
  if (obj->owners > 0) {
    --obj->owners;
    return 0;
  }
  learnSlots(*obj);
  for (Attr* a : obj->attrs) clear(a->value);
  release(obj->shared);
  if (obj->left)
    for (Shared* s : takeLeft(obj)) release(s);
  delete obj;
  return 0;
}

PLTstatus objRetain(ObjectPtr obj) {
  if (!obj) return PLT_ERR_ARG;
  ++obj->owners;
  return 0;
}

PLTstatus objDisposeAll(SetOfObjects set) {
  if (!set) return 0;
  for (int i = 0; i < low_set_size(set); ++i) objDispose(static_cast<ObjectPtr>(low_set_get(set, i)));
  low_set_destroy(&set);
  return 0;
}

PLTstatus ulyObjDisposeAll(SetOfObjects* set) {
  if (!set) return PLT_ERR_ARG;
  objDisposeAll(*set);
  *set = nullptr;
  return 0;
}

PLTstatus ulyAddObjectToSet(SetOfObjects* set, ObjectPtr obj) {
  if (!set || !obj) return PLT_ERR_ARG;
  if (!*set) *set = low_set_create(4);
  return low_set_add(*set, obj) < 0 ? PLT_ERR_ARG : 0;
}

PLTstatus ulyCopyObjectToSet(SetOfObjects* set, ObjectPtr obj) {
  if (!set || !obj) return PLT_ERR_ARG;
  ObjectPtr copy = nullptr;
  PLTstatus st = objCopy(obj, &copy);
  if (st == 0) st = ulyAddObjectToSet(set, copy);
  if (st) objDispose(copy);
  return st;
}

}  // extern "C"

namespace plt {

std::string textOf(ObjectPtr obj, PLTconstString name) {
  string v = nullptr;
  if (obj) objGetAttribute(obj, name, &v);
  return v ? v : "";
}

PLTstatus copyText(ObjectPtr obj, PLTconstString attr, PLTconstString value) {
  if (!value && obj && attr) {
    plt::Kind k;
    PLTstatus st = attrKind(obj, attr, plt::Kind::String, &k);
    if (st) return st;
    if (!textKind(k) || std::string_view(attr) == "Class") return PLT_ERR_ARG;
    if (!find(obj, attr)) return 0;  // nothing to unset
  }
  return objSetAttribute(obj, attr, value);
}

void stampTables(ObjectPtr obj, long long stamp) {
  for (Attr* a : own(obj))
    if (Table* t = a->value.table(); t && t->sharers.load() == 0) t->stamp = stamp;
}

PLTstatus holdShared(ObjectPtr obj, PLTconstString attr, ObjectPtr value) {
  PLTstatus st = kindIs(obj, attr, plt::Kind::Object);
  if (st) return st;
  if (!value || value == obj) return PLT_ERR_ARG;
  const Value* old = find(obj, attr);
  if (old && old->object() == value) return 0;
  objRetain(value);
  Value& v = slot(obj, attr, plt::Kind::Object);
  clear(v);
  v.hold(value);
  return 0;
}

}  // namespace plt

// List attributes: List and Strings kinds keep a string set in the value's set.
#include "plt/objlist.h"

namespace {

PLTstatus listKind(ObjectPtr obj, PLTconstString attr, plt::Kind* k) {
  PLTstatus st = attrKind(obj, attr, plt::Kind::List, k);
  if (st == 0 && *k != plt::Kind::List && *k != plt::Kind::Strings) st = PLT_ERR_ARG;
  return st;
}

}  // namespace

extern "C" {

PLTstatus objListGetList(ObjectPtr obj, PLTconstString attr, SetOfStrings* list) {
  if (!list) return PLT_ERR_ARG;
  *list = nullptr;
  plt::Kind k;
  PLTstatus st = listKind(obj, attr, &k);
  if (st) return st;
  if (const Value* v = lend(obj, attr)) *list = v->set();
  return 0;
}

PLTstatus objSetList(ObjectPtr obj, PLTconstString attr, SetOfStrings list) {
  plt::Kind k;
  PLTstatus st = listKind(obj, attr, &k);
  if (st) return st;
  const Value* old = find(obj, attr);
  if (old && old->set() == list) return 0;
  SetPtr copy = list ? low_set_cpy_str(nullptr, list) : nullptr;
  Value& v = slot(obj, attr, k);
  clear(v);
  v.hold(copy);
  return 0;
}

PLTstatus objListAdd(ObjectPtr obj, PLTconstString attr, PLTconstString text) {
  plt::Kind k;
  PLTstatus st = listKind(obj, attr, &k);
  if (st) return st;
  if (!text) return PLT_ERR_ARG;
  Value& v = slot(obj, attr, k);
  if (!v.set()) v.hold(low_set_create_str(4));
  return low_set_add_str(v.set(), text) < 0 ? PLT_ERR_ARG : 0;
}

PLTstatus objListSize(ObjectPtr obj, PLTconstString attr, int* size) {
  if (!size) return PLT_ERR_ARG;
  *size = 0;
  SetOfStrings list = nullptr;
  PLTstatus st = objListGetList(obj, attr, &list);
  if (st == 0) *size = low_set_size(list);
  return st;
}

PLTstatus objListDispose(ObjectPtr obj, PLTconstString attr) {
  plt::Kind k;
  PLTstatus st = listKind(obj, attr, &k);
  if (st) return st;
  if (find(obj, attr)) {
    Attrs& own_ = own(obj);
    Attr* a = own_.find(attr);
    clear(a->value);
    own_.erase(a);
  }
  return 0;
}

}  // extern "C"

// Table attributes: a Table slot keeps its rows in the value's table, made with the
// schema's columns at the first write.
#include "plt/objtable.h"

namespace {

// The columns of the object's table attribute: those of the rows it holds, else the
// schema's; null when neither is known.
const std::vector<std::string>* columnsOf(ObjectPtr obj, const char* attr, const Value* v) {
  if (v && v->table()) return &v->table()->columns;
  plt::Home* h = plt::home();
  const plt::AttrDef* a = h && h->meta ? plt::findAttr(h->meta, obj->cls, attr) : nullptr;
  return a && !a->columns.empty() ? &a->columns : nullptr;
}

// The cell's place among the table's cells (row and column checked first): 30 for a
// column the table lacks, 10 for a row outside 0 .. rows - 1 (0 .. rows when appending).
PLTstatus cellOf(ObjectPtr obj, PLTconstString attr, int row, PLTconstString column, bool appending,
                 size_t* at) {
  if (!column) return PLT_ERR_ARG;
  // A slot that holds a table was made for a table attribute of the class: the schema is
  // asked only for one that holds none (the reads of every row of a large table).
  const Value* v = obj && attr ? find(obj, attr) : nullptr;
  if (!v || !v->table()) {
    PLTstatus st = kindIs(obj, attr, plt::Kind::Table);
    if (st) return st;
  }
  const std::vector<std::string>* columns = columnsOf(obj, attr, v);
  int col = columns ? columnOf(*columns, column) : -1;
  if (col < 0) return PLT_ERR_NOTFOUND;
  const int rows = v && v->table() ? v->table()->rows() : 0;
  if (row < 0 || row > rows || (row == rows && !appending)) return PLT_ERR_ARG;
  *at = static_cast<size_t>(row) * columns->size() + static_cast<size_t>(col);
  return 0;
}

}  // namespace

extern "C" {

PLTstatus objGetTableSize(ObjectPtr obj, PLTconstString attr, int* rows) {
  if (!rows) return PLT_ERR_ARG;
  *rows = 0;
  PLTstatus st = kindIs(obj, attr, plt::Kind::Table);
  if (st) return st;
  const Value* v = find(obj, attr);
  if (v && v->table()) *rows = v->table()->rows();
  return 0;
}

PLTstatus objGetTableAttribute(ObjectPtr obj, PLTconstString attr, int row, PLTconstString column, string* value) {
  if (!value) return PLT_ERR_ARG;
  *value = nullptr;
  size_t at = 0;
  PLTstatus st = cellOf(obj, attr, row, column, false, &at);
  if (st) return st;
  const Value* v = find(obj, attr);
  *value = v->table()->cells[at];
  if (!*value) return 0;
  obj->read = true;
  // A slot of the object's own is marked; shared slots are kept for it by their read mark.
  if (!obj->shared) const_cast<Value*>(v)->flags |= Value::kCells;
  return 0;
}

PLTstatus objSetTableAttribute(ObjectPtr obj, PLTconstString attr, int row, PLTconstString column,
                               PLTconstString value) {
  size_t at = 0;
  PLTstatus st = cellOf(obj, attr, row, column, true, &at);
  if (st) return st;
  const Value* old = find(obj, attr);
  Table* fresh = nullptr;
  if (!old || !old->table()) {
    fresh = new Table;
    fresh->columns = *columnsOf(obj, attr, old);
  }
  Value& v = slot(obj, attr, plt::Kind::Table);
  if (fresh) {
    clear(v);
    v.hold(fresh);
  }
  Table* t = ownTable(v);
  if (at >= t->cells.size()) t->cells.resize(t->cells.size() + t->columns.size(), nullptr);
  char* copy = nlsStrDup(value);  // the value may be the cell's own text
  nlsStrFree(t->cells[at]);
  t->cells[at] = copy;
  return 0;
}

PLTstatus objGetTableStamp(ObjectPtr obj, PLTconstString attr, long long* stamp) {
  if (!stamp) return PLT_ERR_ARG;
  *stamp = 0;
  PLTstatus st = kindIs(obj, attr, plt::Kind::Table);
  if (st) return st;
  const Value* v = find(obj, attr);
  if (v && v->table()) *stamp = v->table()->stamp;
  return 0;
}

PLTstatus objSetTable(ObjectPtr obj, PLTconstString attr, int rows, const PLTconstString* cells) {
  PLTstatus st = kindIs(obj, attr, plt::Kind::Table);
  if (st) return st;
  const std::vector<std::string>* columns = columnsOf(obj, attr, find(obj, attr));
  if (rows < 0 || (rows > 0 && (!cells || !columns))) return PLT_ERR_ARG;
  // The new rows are made apart, so that a refused call leaves the old table whole.
  auto* fresh = new Table;
  if (columns) fresh->columns = *columns;
  for (size_t i = 0, n = static_cast<size_t>(rows) * fresh->columns.size(); i < n; ++i)
    fresh->cells.push_back(nlsStrDup(cells[i]));
  Value& v = slot(obj, attr, plt::Kind::Table);
  clear(v);
  v.hold(fresh);
  return 0;
}

}  // extern "C"

extern "C" {

int objAttributeCount(ObjectPtr obj) { return obj ? static_cast<int>(slots(*obj).size()) : 0; }

PLTstatus objGetAttributeName_byi(ObjectPtr obj, int i, string* name, int* isNull) {
  if (!obj || !name || i < 0 || i >= objAttributeCount(obj)) return PLT_ERR_ARG;
  const Attr& a = slots(*obj).at(static_cast<size_t>(i));
  *name = const_cast<char*>(a.name());
  obj->read = true;
  if (isNull) {
    *isNull = !holds(valueOf(*obj, a));
  }
  return 0;
}

}  // extern "C"

namespace plt::wire {

// The short parts of an object (class, names, kinds, short texts) are gathered on the
// stack and go into the body in one append, rather than a few bytes at a time.
class Staged {
 public:
  explicit Staged(Writer& w) : w_(w) {}
  Staged(const Staged&) = delete;
  Staged& operator=(const Staged&) = delete;
  ~Staged() { flush(); }
  void u8(uint8_t v) {
    room(1);
    buf_[n_++] = static_cast<char>(v);
  }
  void u32(uint32_t v) {
    room(4);
    for (int k = 0; k < 4; ++k) buf_[n_++] = static_cast<char>(v >> (8 * k));
  }
  void bytes(const char* p, size_t len) {
    u32(static_cast<uint32_t>(len));
    if (len > kRoom / 4) {
      flush();
      w_.buf.append(p, len);
      return;
    }
    room(len);
    std::memcpy(buf_ + n_, p, len);
    n_ += len;
  }
  void text(const char* s) {
    u8(s ? 1 : 0);
    if (s) bytes(s, std::strlen(s));
  }
  // The writer, with everything gathered so far in it.
  Writer& flushed() {
    flush();
    return w_;
  }

 private:
  static constexpr size_t kRoom = 1024;
  void room(size_t k) {
    if (n_ + k > kRoom) flush();
  }
  void flush() {
    if (n_) w_.buf.append(buf_, n_);
    n_ = 0;
  }
  Writer& w_;
  char buf_[kRoom];
  size_t n_ = 0;
};

// The bit of a slot's part among the parts an attribute of the wire may carry.
static uint8_t partBit(plt::Kind k) {
  switch (k) {
    case plt::Kind::String:
    case plt::Kind::Integer: return 1;
    case plt::Kind::Object: return 2;
    case plt::Kind::Objects:
    case plt::Kind::Strings:
    case plt::Kind::List: return 4;
    case plt::Kind::Nvs: return 8;
    case plt::Kind::Table: return 16;
  }
  return 0;
}

// An object: present flag, class, then each attribute slot with its kind, the bit of its
// part when it holds one (text, object, set, name-value set or table), and that part.
void putObject(Writer& out, ObjectPtr obj) {
  Staged w(out);
  w.u8(obj ? 1 : 0);
  if (!obj) return;
  w.bytes(obj->cls, std::strlen(obj->cls));
  const Attrs& attrs = slots(*obj);
  w.u32(static_cast<uint32_t>(attrs.size()));
  for (const Attr* a : attrs) {
    const Value& v = valueOf(*obj, *a);
    const char* name = a->name();
    w.bytes(name, std::strlen(name));
    w.u8(static_cast<uint8_t>(v.kind()));
    w.u8(v.holds() ? partBit(v.kind()) : 0);
    if (!v.holds()) continue;
    switch (v.kind()) {
      case plt::Kind::String:
      case plt::Kind::Integer: w.text(v.text()); break;
      case plt::Kind::Object: putObject(w.flushed(), v.object()); break;
      case plt::Kind::Objects: putObjects(w.flushed(), v.set()); break;
      case plt::Kind::Strings:
      case plt::Kind::List: putStrings(w.flushed(), v.set()); break;
      case plt::Kind::Nvs: putNvs(w.flushed(), v.nvs()); break;
      case plt::Kind::Table: {  // the columns, the number of rows, then the cells row by row
        const Table& t = *v.table();
        w.u32(static_cast<uint32_t>(t.columns.size()));
        for (const std::string& c : t.columns) w.bytes(c.data(), c.size());
        w.u32(static_cast<uint32_t>(t.rows()));
        for (const char* c : t.cells) w.text(c);
        break;
      }
    }
  }
}

// A table of the wire: at least one column, no column without a name, every row whole.
static Table* getTable(Reader& r) {
  const uint32_t columns = r.count(4);
  if (columns == 0) r.ok = false;
  if (!r.ok) return nullptr;
  auto* t = new Table;
  std::string c;
  for (uint32_t i = 0; r.ok && i < columns; ++i)
    if (r.str(c)) {
      if (c.empty() || c.find('\0') != std::string::npos) r.ok = false;
      else t->columns.push_back(c);
    }
  const uint32_t rows = r.ok ? r.count(columns) : 0;  // a cell is at least its present byte
  if (r.ok) t->cells.reserve(static_cast<size_t>(rows) * columns);
  for (uint32_t i = 0; r.ok && i < rows && r.charge(columns * sizeof(char*)); ++i)
    for (uint32_t k = 0; r.ok && k < columns; ++k) t->cells.push_back(r.text());
  if (!r.ok) {
    delete t;
    return nullptr;
  }
  return t;
}

// Whether a decoded table has the columns that the schema declares for the attribute
// (any when the schema does not know it).
static bool columnsAgree(MetaPtr meta, const std::string& cls, std::string_view name, const Table& t) {
  const plt::AttrDef* a = meta ? plt::findAttr(meta, cls, std::string(name)) : nullptr;
  return !a || a->columns == t.columns;
}

// A text of the wire into a fresh slot: a present byte, then length and bytes (no zero among
// them, as texts are C strings on both sides). One too long for the slot is charged as the
// reader charges a text of its own.
static void getText(Reader& r, Value& v) {
  if (!r.u8() || !r.ok) return;
  uint32_t n = r.count(1);
  if (!r.ok || (n >= Value::kSmall && !r.charge(n + plt::wire::kTextCost))) return;
  const char* at = reinterpret_cast<const char*>(r.p);
  if (std::memchr(at, 0, n)) {
    r.ok = false;
    return;
  }
  v.holdText(at, n);
  r.p += n;
}

// The schema's word on one attribute of a class: -1 when it does not declare it (any kind
// travels), else the kind the slot must have.
static int declaredKind(MetaPtr meta, const std::string& cls, const std::string& name) {
  if (builtIn(name)) return static_cast<int>(plt::Kind::String);
  const plt::AttrDef* a = plt::findAttr(meta, cls, name);
  return a ? static_cast<int>(a->kind) : -1;
}

// What the schema says of the class of the object being decoded; the last class asked
// is answered without a lookup, as a set's objects mostly share one.
static ClassMemo* memoOf(Reader& r, MetaPtr meta, const std::string& cls) {
  if (r.last.memo && *r.last.name == cls) return r.last.memo;
  auto [it, fresh] = r.classes.try_emplace(cls);
  if (fresh) it->second.known = plt::findClass(meta, cls) != nullptr;
  r.last.name = &it->first;
  r.last.memo = &it->second;
  return r.last.memo;
}

// What a decoded attribute holds beyond its name's bytes, which the reader charged as a
// text: its slot and its place in the object's order (twice over while the order grows);
// and a name the class's memo keeps, its entry there with a copy of the name.
constexpr size_t kSlotCost = sizeof(Attr) + 2 * sizeof(Attr*);
constexpr size_t kMemoEntryCost = 96;

// The declared kind of the object's i-th attribute `name` (see declaredKind). The memo
// keeps the names its class's objects share; past kMemoNames a name is asked of the
// schema each time, since an object of millions of names would only fill the memo.
static int kindOf(Reader& r, ClassMemo& memo, MetaPtr meta, const std::string& cls, uint32_t i,
                  std::string_view name) {
  if (i < memo.order.size() && memo.order[i].first == name) return memo.order[i].second;
  std::string key(name);
  auto k = memo.kinds.find(key);
  if (k == memo.kinds.end()) {
    const int kind = declaredKind(meta, cls, key);
    if (memo.kinds.size() >= ClassMemo::kMemoNames) return kind;
    r.charge(kMemoEntryCost + name.size());
    k = memo.kinds.emplace(std::move(key), kind).first;
  }
  if (i == memo.order.size() && i < ClassMemo::kMemoOrder) memo.order.emplace_back(k->first, k->second);
  return k->second;
}

ObjectPtr getObject(Reader& r) {
  if (!r.u8() || !r.ok) return nullptr;
  if (++r.depth > kMaxDepth) {
    r.ok = false;
    return nullptr;
  }
  auto* o = new pltObject;
  plt::Home* h = plt::home();
  MetaPtr meta = h ? h->meta : nullptr;
  ClassMemo* memo = nullptr;
  std::string cls;  // class names are C strings
  if (r.str(cls) && cls.find('\0') != std::string::npos) r.ok = false;
  if (r.ok) o->named(cls);
  if (r.ok && meta) {
    memo = memoOf(r, meta, cls);
    if (!memo->known) r.ok = false;
  }
  uint32_t n = r.ok ? r.count(6) : 0;
  o->attrs.reserve(n);
  std::string_view previous;
  for (uint32_t i = 0; r.ok && i < n; ++i) {
    const char* at = nullptr;
    size_t len = 0;
    r.view(at, len);
    r.charge(kSlotCost);
    if (!r.ok) break;  // a name past the budget is not there to be read
    std::string_view name(at, len);
    uint8_t kind = r.u8(), mask = r.u8();
    // A slot holds at most the one part of its kind (a slot is one pointer). The sender
    // writes an object's names in their order, so each slot goes in at the end: a name out
    // of order would cost a move of all the slots after its place. Names are C strings.
    if (kind > static_cast<uint8_t>(plt::Kind::Table) || (mask & ~partBit(static_cast<plt::Kind>(kind))) ||
        name.empty() || name.find('\0') != std::string_view::npos || (i > 0 && name <= previous))
      r.ok = false;
    if (!r.ok) break;
    previous = name;
    // The getters trust a slot's kind (a set of strings read as a set of objects is taken
    // apart as objects), so a slot must have the kind the schema gives its attribute.
    if (memo) {
      int declared = kindOf(r, *memo, meta, cls, i, name);
      if (!r.ok || (declared >= 0 && kind != declared)) {
        r.ok = false;
        break;
      }
    }
    Attr* slot = o->attrs.add(name);
    if (!slot) {
      r.ok = false;
      break;
    }
    Value& v = slot->value;
    v.setKind(static_cast<plt::Kind>(kind));
    if (mask & 1) getText(r, v);
    if (mask & 2) v.hold(getObject(r));
    if (mask & 4) v.hold(v.kind() == plt::Kind::Objects ? getObjects(r) : getStrings(r));
    if (mask & 8) v.hold(getNvs(r));
    if (mask & 16) {
      v.hold(getTable(r));
      if (v.table() && !columnsAgree(memo ? meta : nullptr, cls, name, *v.table())) r.ok = false;
    }
  }
  --r.depth;
  if (!r.ok) {
    objDispose(o);
    return nullptr;
  }
  return o;
}

void disposeEach(const std::vector<ObjectPtr>& objects) {
  std::unordered_set<ObjectPtr> met;
  std::vector<ObjectPtr> once;
  once.reserve(objects.size());
  for (ObjectPtr o : objects)
    if (o && met.insert(o).second) once.push_back(o);
  for (ObjectPtr o : once) objDispose(o);
}

void assignObject(ObjectPtr dst, ObjectPtr src) {
  if (!dst || !src || dst == src) return;
  std::swap(dst->cls, src->cls);
  std::swap(dst->ownClass, src->ownClass);
  dst->attrs.swap(src->attrs);
  std::swap(dst->shared, src->shared);
  swapLeft(dst, src);
  std::swap(dst->read, src->read);
  objDispose(src);
}

}  // namespace plt::wire
