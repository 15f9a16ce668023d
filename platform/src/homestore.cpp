// The home store of named method objects per session, and the encoding of whole objects
// that it keeps them in: length-prefixed words, each object its class and its set
// attributes by kind, nested objects and sets of objects written in place.
#include "plt/homestore.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "internal.h"
#include "plt/meta.h"
#include "plt/nls.h"
#include "plt/nvs.h"
#include "plt/obj.h"
#include "plt/objlist.h"
#include "plt/objtable.h"
#include "plt/set.h"

namespace {

// Where an encoded object goes, word by word: a count of its bytes, a text of that size, or
// the store's blob in pieces. A large context is never held a second time as a whole.
struct Length {
  size_t bytes = 0;
  void add(std::string_view v) { bytes += v.size(); }
};

struct Text {
  char* at;
  void add(std::string_view v) {
    std::memcpy(at, v.data(), v.size());
    at += v.size();
  }
};

template <class Out>
void put(Out& out, std::string_view w) {
  char digits[24];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, w.size());
  (void)ec;  // a size always fits
  out.add(std::string_view(digits, static_cast<size_t>(end - digits)));
  out.add(":");
  out.add(w);
}

template <class Out>
void putCount(Out& out, long n) {
  char digits[24];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
  (void)ec;
  put(out, std::string_view(digits, static_cast<size_t>(end - digits)));
}

template <class Out>
PLTstatus encode(ObjectPtr obj, Out& out, int depth) {
  if (depth > 64) return PLT_ERR_ARG;  // a loop of objects cannot be written
  plt::Home* h = plt::home();
  if (!h || !h->meta) return PLT_ERR_NOTFOUND;
  string cls = nullptr;
  PLTstatus st = objGetClass(obj, &cls);
  if (st) return st;
  put(out, "O");
  put(out, cls);
  string obid = nullptr;
  objGetAttribute(obj, "OBID", &obid);
  if (obid) {
    put(out, "OBID");
    put(out, "s");
    put(out, obid);
  }
  for (const plt::AttrDef* a : plt::allAttrs(h->meta, cls)) {
    const char* n = a->name.c_str();
    switch (a->kind) {
      case plt::Kind::String:
      case plt::Kind::Integer: {
        string v = nullptr;
        if (objGetAttribute(obj, n, &v) == 0 && v) {
          put(out, n);
          put(out, "s");
          put(out, v);
        }
        break;
      }
      case plt::Kind::Object: {
        ObjectPtr v = nullptr;
        if (objGetObject(obj, n, &v) == 0 && v) {
          put(out, n);
          put(out, "o");
          if ((st = encode(v, out, depth + 1))) return st;
        }
        break;
      }
      case plt::Kind::Objects: {
        SetOfObjects v = nullptr;
        if (objGetSetOfObjects(obj, n, &v) == 0 && v) {
          put(out, n);
          put(out, "O");
          // An empty entry is kept as the word "N", so that parallel sets stay parallel.
          putCount(out, low_set_size(v));
          for (int i = 0; i < low_set_size(v); ++i) {
            auto* m = static_cast<ObjectPtr>(low_set_get(v, i));
            if (!m) put(out, "N");
            else if ((st = encode(m, out, depth + 1))) return st;
          }
        }
        break;
      }
      case plt::Kind::Strings:
      case plt::Kind::List: {
        SetOfStrings v = nullptr;
        if (objListGetList(obj, n, &v) == 0 && v) {
          put(out, n);
          put(out, "l");
          putCount(out, low_set_size(v));
          for (int i = 0; i < low_set_size(v); ++i) put(out, low_set_get_str(v, i));
        }
        break;
      }
      case plt::Kind::Nvs: {
        int size = 0;
        if (objNameValueSize(obj, n, &size) == 0 && size > 0) {
          put(out, n);
          put(out, "n");
          putCount(out, size);
          for (int i = 0; i < size; ++i) {
            string name = nullptr, value = nullptr;
            objNameValueGet_byi(obj, n, i, &name, &value);
            put(out, name ? name : "");
            put(out, value ? "1" : "0");
            put(out, value ? value : "");
          }
        }
        break;
      }
      case plt::Kind::Table: {
        // The size, the columns, then each row's cells with a mark for an unset one.
        int rows = 0;
        if (objGetTableSize(obj, n, &rows) == 0 && rows > 0) {
          put(out, n);
          put(out, "t");
          putCount(out, rows);
          putCount(out, static_cast<long>(a->columns.size()));
          for (const std::string& c : a->columns) put(out, c);
          for (int r = 0; r < rows; ++r)
            for (const std::string& c : a->columns) {
              string v = nullptr;
              objGetTableAttribute(obj, n, r, c.c_str(), &v);
              put(out, v ? "1" : "0");
              put(out, v ? v : "");
            }
        }
        break;
      }
    }
  }
  put(out, ".");
  return 0;
}

// The encoded size of an object, for a write sized once.
PLTstatus encodedLength(ObjectPtr obj, size_t* bytes) {
  Length n;
  PLTstatus st = encode(obj, n, 0);
  *bytes = n.bytes;
  return st;
}

// The blob of a stored row written in pieces of a buffer's size.
class BlobPieces {
 public:
  explicit BlobPieces(sqlite3_blob* blob) : blob_(blob) { buf_.reserve(kPiece); }
  void add(std::string_view v) {
    while (!v.empty() && rc_ == SQLITE_OK) {
      const size_t n = std::min(v.size(), kPiece - buf_.size());
      buf_.append(v.data(), n);
      v.remove_prefix(n);
      if (buf_.size() == kPiece) flush();
    }
  }
  // SQLITE_OK when every byte was written.
  int finish() {
    flush();
    return rc_;
  }

 private:
  static constexpr size_t kPiece = 64 << 10;
  void flush() {
    if (buf_.empty() || rc_ != SQLITE_OK) return;
    rc_ = sqlite3_blob_write(blob_, buf_.data(), static_cast<int>(buf_.size()), offset_);
    offset_ += static_cast<int>(buf_.size());
    buf_.clear();
  }
  sqlite3_blob* blob_;
  std::string buf_;
  int offset_ = 0;
  int rc_ = SQLITE_OK;
};

// The words of an encoded object, from a text held whole or read from the store's blob in
// pieces, so that a large context is not held whole beside the object it becomes.
class Reader {
 public:
  Reader(const char* text, size_t length) : p_(text), end_(text + length) {}
  explicit Reader(sqlite3_blob* blob) : blob_(blob), left_(static_cast<size_t>(sqlite3_blob_bytes(blob))) {}
  bool word(std::string* w) {
    fill(kDigits + 1);
    const char* colon = static_cast<const char*>(std::memchr(p_, ':', static_cast<size_t>(end_ - p_)));
    if (!colon || colon == p_) return false;
    const size_t after = static_cast<size_t>(end_ - colon - 1) + left_;  // the bytes after the colon
    size_t n = 0;
    for (const char* d = p_; d < colon; ++d) {
      if (*d < '0' || *d > '9') return false;
      n = n * 10 + static_cast<size_t>(*d - '0');
      if (n > after) return false;
    }
    const size_t head = static_cast<size_t>(colon + 1 - p_);
    if (!fill(head + n)) return false;
    w->assign(p_ + head, n);
    p_ += head + n;
    return true;
  }
  bool number(int* n) {
    std::string w;
    if (!word(&w) || w.empty() || w.size() > 9) return false;
    *n = std::stoi(w);
    return true;
  }
  // Every byte was read, and every read of the store succeeded.
  bool done() const { return p_ == end_ && left_ == 0 && !failed_; }

 private:
  static constexpr size_t kDigits = 20, kPiece = 64 << 10;
  // At least n bytes ahead, read from the blob as far as it has them.
  bool fill(size_t n) {
    const size_t have = static_cast<size_t>(end_ - p_);
    if (have >= n) return true;
    if (!blob_ || left_ == 0 || failed_) return false;
    const size_t more = std::min(std::max(n, kPiece) - have, left_);
    buf_.erase(0, static_cast<size_t>(p_ - buf_.data()));
    buf_.resize(have + more);
    if (sqlite3_blob_read(blob_, buf_.data() + have, static_cast<int>(more), offset_) != SQLITE_OK) {
      failed_ = true;
      return false;
    }
    offset_ += static_cast<int>(more);
    left_ -= more;
    p_ = buf_.data();
    end_ = p_ + buf_.size();
    return have + more >= n;
  }
  const char* p_ = nullptr;
  const char* end_ = nullptr;
  sqlite3_blob* blob_ = nullptr;
  size_t left_ = 0;  // bytes of the blob not read yet
  int offset_ = 0;
  bool failed_ = false;
  std::string buf_;
};

PLTstatus decode(Reader& r, ObjectPtr* result, int depth, bool emptyAllowed = false);

PLTstatus decodeAttr(Reader& r, ObjectPtr o, const std::string& name, int depth) {
  std::string kind, w;
  if (!r.word(&kind)) return PLT_ERR_ARG;
  if (kind == "s") return r.word(&w) ? objSetAttribute(o, name.c_str(), w.c_str()) : PLT_ERR_ARG;
  if (kind == "o") {
    ObjectPtr v = nullptr;
    PLTstatus st = decode(r, &v, depth + 1);
    if (st == 0) st = objSetObject(o, name.c_str(), v);
    objDispose(v);
    return st;
  }
  int count = 0;
  if (!r.number(&count)) return PLT_ERR_ARG;
  PLTstatus st = 0;
  if (kind == "O") {
    SetOfObjects set = low_set_create(count);
    for (int i = 0; st == 0 && i < count; ++i) {
      ObjectPtr m = nullptr;
      if ((st = decode(r, &m, depth + 1, true)) == 0) low_set_add(set, m);
    }
    if (st == 0) st = objSetSetOfObjects(o, name.c_str(), set);
    objDisposeAll(set);
    return st;
  }
  if (kind == "l") {
    SetOfStrings set = low_set_create_str(count);
    for (int i = 0; st == 0 && i < count; ++i) {
      if (r.word(&w)) low_set_add_str(set, w.c_str());
      else st = PLT_ERR_ARG;
    }
    if (st == 0) st = objSetList(o, name.c_str(), set);
    low_set_destroy(&set);
    return st;
  }
  if (kind == "t") {
    int columns = 0;
    if (!r.number(&columns) || columns < 1) return PLT_ERR_ARG;
    std::vector<std::string> names(static_cast<size_t>(columns));
    for (std::string& c : names)
      if (!r.word(&c)) return PLT_ERR_ARG;
    for (int row = 0; st == 0 && row < count; ++row)
      for (size_t c = 0; st == 0 && c < names.size(); ++c) {
        std::string has;
        if (!r.word(&has) || !r.word(&w)) return PLT_ERR_ARG;
        st = objSetTableAttribute(o, name.c_str(), row, names[c].c_str(), has == "1" ? w.c_str() : nullptr);
        if (st == PLT_ERR_NOTFOUND) st = 0;  // a column dropped from the schema since
      }
    return st;
  }
  if (kind == "n") {
    for (int i = 0; st == 0 && i < count; ++i) {
      std::string n, has, v;
      if (!r.word(&n) || !r.word(&has) || !r.word(&v)) return PLT_ERR_ARG;
      st = objNameValueSet(o, name.c_str(), n.c_str(), has == "1" ? v.c_str() : nullptr);
    }
    return st;
  }
  return PLT_ERR_ARG;
}

PLTstatus decode(Reader& r, ObjectPtr* result, int depth, bool emptyAllowed) {
  *result = nullptr;
  std::string tag, cls;
  if (depth > 64 || !r.word(&tag)) return PLT_ERR_ARG;
  if (emptyAllowed && tag == "N") return 0;
  if (tag != "O" || !r.word(&cls)) return PLT_ERR_ARG;
  ObjectPtr o = nullptr;
  PLTstatus st = objNew(cls.c_str(), &o);
  if (st) return st;
  // What was stored counts, not the schema's defaults.
  plt::Home* h = plt::home();
  for (const plt::AttrDef* a : plt::allAttrs(h->meta, cls))
    if (a->hasDefault && (a->kind == plt::Kind::String || a->kind == plt::Kind::Integer))
      objSetAttribute(o, a->name.c_str(), nullptr);
  std::string name;
  while (st == 0) {
    if (!r.word(&name)) st = PLT_ERR_ARG;
    else if (name == ".") break;
    else st = decodeAttr(r, o, name, depth);
  }
  if (st) {
    objDispose(o);
    return st;
  }
  *result = o;
  return 0;
}

// A table with row ids: its key index holds the names alone, so that finding one object
// does not read the large objects (a context of a whole tree) stored beside it, as the key
// comparisons of a table without row ids read every large row they pass.
const char kTable[] =
    "CREATE TABLE IF NOT EXISTS home_store(session TEXT NOT NULL, name TEXT NOT NULL,"
    " data BLOB NOT NULL, PRIMARY KEY(session, name));";

sqlite3* journal(plt::Session** s) { return plt::sessionJournal(kTable, s); }

// Runs a statement without rows (a savepoint's begin or end) through the connection's
// prepared ones.
bool step(sqlite3* db, const char* sql) {
  plt::Stmt q = plt::cachedStmt(db, sql);
  return q && sqlite3_step(q.get()) == SQLITE_DONE;
}

// The object stored under the session's name, read from its blob in pieces; null when
// none is stored.
PLTstatus readStored(sqlite3* db, const std::string& session, PLTconstString name, ObjectPtr* obj) {
  int rc = SQLITE_ERROR;
  sqlite3_int64 row = 0;
  {
    plt::Stmt q = plt::cachedStmt(db, "SELECT rowid FROM home_store WHERE session = ?1 AND name = ?2");
    if (!q) return PLT_ERR_DB;
    sqlite3_bind_text(q.get(), 1, session.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(q.get(), 2, name, -1, SQLITE_TRANSIENT);
    rc = sqlite3_step(q.get());
    if (rc == SQLITE_ROW) row = sqlite3_column_int64(q.get(), 0);
  }
  if (rc == SQLITE_DONE) return 0;
  if (rc != SQLITE_ROW) return PLT_ERR_DB;
  sqlite3_blob* blob = nullptr;
  if (sqlite3_blob_open(db, "main", "home_store", "data", row, 0, &blob) != SQLITE_OK) {
    sqlite3_blob_close(blob);
    return PLT_ERR_DB;
  }
  Reader r(blob);
  PLTstatus st = decode(r, obj, 0);
  if (st == 0 && !r.done()) st = PLT_ERR_DB;
  sqlite3_blob_close(blob);
  if (st) {
    objDispose(*obj);
    *obj = nullptr;
  }
  return st;
}

}  // namespace

extern "C" {

PLTstatus objEncode(ObjectPtr obj, string* text) {
  if (!obj || !text) return PLT_ERR_ARG;
  *text = nullptr;
  size_t bytes = 0;
  PLTstatus st = encodedLength(obj, &bytes);
  if (st) return st;
  if (bytes > static_cast<size_t>(INT32_MAX)) return PLT_ERR_ARG;
  string out = nlsStrAlloc(static_cast<int>(bytes));
  if (!out) return PLT_ERR_ARG;
  Text into{out};
  if ((st = encode(obj, into, 0))) {
    nlsStrFree(out);
    return st;
  }
  *into.at = '\0';
  *text = out;
  return 0;
}

PLTstatus objDecode(PLTconstString text, int length, ObjectPtr* obj) {
  if (!text || !obj || length < 0) return PLT_ERR_ARG;
  Reader r(text, static_cast<size_t>(length));
  PLTstatus st = decode(r, obj, 0);
  if (st == 0 && !r.done()) {
    objDispose(*obj);
    *obj = nullptr;
    st = PLT_ERR_ARG;
  }
  return st;
}

PLTstatus uiSetMethodObjectAtHome(PLTconstString name, ObjectPtr obj) {
  if (!name) return PLT_ERR_ARG;
  plt::Session* s = nullptr;
  sqlite3* db = journal(&s);
  if (!db) return PLT_ERR_NOTFOUND;
  size_t bytes = 0;
  if (obj) {
    PLTstatus st = encodedLength(obj, &bytes);
    if (st) return st;
    if (bytes > static_cast<size_t>(sqlite3_limit(db, SQLITE_LIMIT_LENGTH, -1))) return PLT_ERR_ARG;
  }
  // The row is made at its size and its blob then written in pieces, all in one savepoint:
  // no reader sees a part of it, and neither this process nor the store holds the encoded
  // object whole beside the object.
  if (!step(db, "SAVEPOINT home_store")) return PLT_ERR_DB;
  PLTstatus st = 0;
  {
    plt::Stmt q = plt::cachedStmt(db, obj ? "INSERT OR REPLACE INTO home_store(session, name, data) VALUES(?1, ?2, zeroblob(?3))"
                                          : "DELETE FROM home_store WHERE session = ?1 AND name = ?2");
    if (!q) st = PLT_ERR_DB;
    if (st == 0) {
      sqlite3_bind_text(q.get(), 1, s->name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(q.get(), 2, name, -1, SQLITE_TRANSIENT);
      if (obj) sqlite3_bind_int64(q.get(), 3, static_cast<sqlite3_int64>(bytes));
      if (sqlite3_step(q.get()) != SQLITE_DONE) st = PLT_ERR_DB;
    }
  }
  if (st == 0 && obj && bytes > 0) {
    sqlite3_blob* blob = nullptr;
    if (sqlite3_blob_open(db, "main", "home_store", "data", sqlite3_last_insert_rowid(db), 1, &blob) != SQLITE_OK) {
      st = PLT_ERR_DB;
    } else {
      BlobPieces pieces(blob);
      st = encode(obj, pieces, 0);
      if (pieces.finish() != SQLITE_OK && st == 0) st = PLT_ERR_DB;
    }
    if (sqlite3_blob_close(blob) != SQLITE_OK && st == 0) st = PLT_ERR_DB;
  }
  if (st) step(db, "ROLLBACK TO home_store");
  step(db, "RELEASE home_store");
  return st;
}

PLTstatus uiGetMethodObjectFromHome(PLTconstString name, ObjectPtr* obj) {
  if (!name || !obj) return PLT_ERR_ARG;
  *obj = nullptr;
  plt::Session* s = nullptr;
  sqlite3* db = journal(&s);
  if (!db) return PLT_ERR_NOTFOUND;
  // The row is found and read in one read transaction, so that a write in between by
  // another process cannot take it away.
  if (!step(db, "SAVEPOINT home_read")) return PLT_ERR_DB;
  PLTstatus st = readStored(db, s->name, name, obj);
  step(db, "RELEASE home_read");
  return st;
}

}  // extern "C"
