// The home store of named method objects per session, and the encoding of whole objects
// that it keeps them in: length-prefixed words, each object its class and its set
// attributes by kind, nested objects and sets of objects written in place.
#include "plt/homestore.h"

#include <cstring>
#include <string>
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

void put(std::string& out, const std::string& w) {
  out += std::to_string(w.size());
  out += ':';
  out += w;
}

PLTstatus encode(ObjectPtr obj, std::string& out, int depth) {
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
          put(out, std::to_string(low_set_size(v)));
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
          put(out, std::to_string(low_set_size(v)));
          for (int i = 0; i < low_set_size(v); ++i) put(out, low_set_get_str(v, i));
        }
        break;
      }
      case plt::Kind::Nvs: {
        int size = 0;
        if (objNameValueSize(obj, n, &size) == 0 && size > 0) {
          put(out, n);
          put(out, "n");
          put(out, std::to_string(size));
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
          put(out, std::to_string(rows));
          put(out, std::to_string(a->columns.size()));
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

struct Reader {
  const char* p;
  const char* end;
  bool word(std::string* w) {
    const char* colon = static_cast<const char*>(std::memchr(p, ':', static_cast<size_t>(end - p)));
    if (!colon || colon == p) return false;
    size_t n = 0;
    for (const char* d = p; d < colon; ++d) {
      if (*d < '0' || *d > '9') return false;
      n = n * 10 + static_cast<size_t>(*d - '0');
      if (n > static_cast<size_t>(end - colon)) return false;
    }
    if (static_cast<size_t>(end - colon - 1) < n) return false;
    w->assign(colon + 1, n);
    p = colon + 1 + n;
    return true;
  }
  bool number(int* n) {
    std::string w;
    if (!word(&w) || w.empty() || w.size() > 9) return false;
    *n = std::stoi(w);
    return true;
  }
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

}  // namespace

extern "C" {

PLTstatus objEncode(ObjectPtr obj, string* text) {
  if (!obj || !text) return PLT_ERR_ARG;
  *text = nullptr;
  std::string out;
  PLTstatus st = encode(obj, out, 0);
  if (st == 0) *text = nlsStrDup(out.c_str());
  return st;
}

PLTstatus objDecode(PLTconstString text, int length, ObjectPtr* obj) {
  if (!text || !obj || length < 0) return PLT_ERR_ARG;
  Reader r{text, text + length};
  PLTstatus st = decode(r, obj, 0);
  if (st == 0 && r.p != r.end) {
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
  std::string data;
  if (obj) {
    PLTstatus st = encode(obj, data, 0);
    if (st) return st;
  }
  sqlite3_stmt* q = nullptr;
  const char* sql = obj ? "INSERT OR REPLACE INTO home_store(session, name, data) VALUES(?1, ?2, ?3)"
                        : "DELETE FROM home_store WHERE session = ?1 AND name = ?2";
  if (sqlite3_prepare_v2(db, sql, -1, &q, nullptr) != SQLITE_OK) return PLT_ERR_DB;
  sqlite3_bind_text(q, 1, s->name.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(q, 2, name, -1, SQLITE_TRANSIENT);
  // The encoded object outlives the statement: the store takes it without a copy of its own.
  if (obj) sqlite3_bind_blob(q, 3, data.data(), static_cast<int>(data.size()), SQLITE_STATIC);
  int rc = sqlite3_step(q);
  sqlite3_finalize(q);
  return rc == SQLITE_DONE ? 0 : PLT_ERR_DB;
}

PLTstatus uiGetMethodObjectFromHome(PLTconstString name, ObjectPtr* obj) {
  if (!name || !obj) return PLT_ERR_ARG;
  *obj = nullptr;
  plt::Session* s = nullptr;
  sqlite3* db = journal(&s);
  if (!db) return PLT_ERR_NOTFOUND;
  sqlite3_stmt* q = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT data FROM home_store WHERE session = ?1 AND name = ?2", -1, &q,
                         nullptr) != SQLITE_OK)
    return PLT_ERR_DB;
  sqlite3_bind_text(q, 1, s->name.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(q, 2, name, -1, SQLITE_TRANSIENT);
  PLTstatus st = 0;
  int rc = sqlite3_step(q);
  if (rc == SQLITE_ROW) {
    Reader r{static_cast<const char*>(sqlite3_column_blob(q, 0)), nullptr};
    r.end = r.p + sqlite3_column_bytes(q, 0);
    if (!r.p) st = PLT_ERR_DB;
    else if ((st = decode(r, obj, 0)) == 0 && r.p != r.end) st = PLT_ERR_DB;
    if (st) {
      objDispose(*obj);
      *obj = nullptr;
    }
  } else if (rc != SQLITE_DONE) {
    st = PLT_ERR_DB;
  }
  sqlite3_finalize(q);
  return st;
}

}  // extern "C"
