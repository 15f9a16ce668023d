// Schema loader and lookups: reads schema/*.schema (format in schema/README.md), checks
// that parents exist and form no cycle, and answers constants, parents and class flags.
// Files of other kinds in the directory (message declarations, the catalogue) are left alone.
#include "plt/meta.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "internal.h"
#include "plt/nls.h"
#include "plt/set.h"

struct pltMeta {
  std::map<std::string, plt::ClassDef> classes;
  std::map<std::string, std::vector<std::string>> valueSets;  // name: values in order
  std::map<std::string, std::string> prompts;                 // tag (class or attribute): label
  std::map<std::pair<std::string, std::string>, std::string> drops;  // (left, right) -> relationship
  // revision class -> its master class and the relation class from a revision to its master
  std::map<std::string, std::pair<std::string, std::string>> masters;
  // (class, attribute) -> the stored values of a value-list attribute with their
  // user-interface texts, in declaration order
  std::map<std::pair<std::string, std::string>, std::vector<std::pair<std::string, std::string>>> valueLists;
};

namespace {

using plt::AttrDef;
using plt::ClassDef;
using plt::Kind;

// Splits one line into words; "..." is one word with \" and \\ escapes. A # outside
// quotes starts a comment.
bool tokenize(const std::string& line, std::vector<std::string>* words, std::string* error) {
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') { ++i; continue; }
    if (c == '#') break;
    std::string w;
    if (c == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '\\' && i < line.size()) { w += line[i++]; continue; }
        if (d == '"') { closed = true; break; }
        w += d;
      }
      if (!closed) { *error = "unterminated quoted text"; return false; }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') w += line[i++];
    }
    words->push_back(w);
  }
  return true;
}

bool parseKind(const std::string& w, AttrDef* a) {
  static const std::map<std::string, Kind> kinds = {
      {"string", Kind::String}, {"integer", Kind::Integer}, {"object", Kind::Object},
      {"objects", Kind::Objects}, {"strings", Kind::Strings}, {"list", Kind::List},
      {"nvs", Kind::Nvs}};
  auto it = kinds.find(w);
  if (it != kinds.end()) { a->kind = it->second; return true; }
  if (w.rfind("table(", 0) == 0 && w.back() == ')') {
    a->kind = Kind::Table;
    std::stringstream cols(w.substr(6, w.size() - 7));
    std::string col;
    while (std::getline(cols, col, ',')) if (!col.empty()) a->columns.push_back(col);
    return !a->columns.empty();
  }
  return false;
}

struct Loader {
  pltMeta* meta;
  std::string where;  // file:line of the current line
  std::string error;

  bool fail(const std::string& what) { error = where + ": " + what; return false; }

  ClassDef* cls(const std::string& name) {
    auto it = meta->classes.find(name);
    return it == meta->classes.end() ? nullptr : &it->second;
  }

  bool line(const std::vector<std::string>& w) {
    const std::string& d = w[0];
    if (d == "class") {
      if (w.size() < 3) return fail("class NAME PARENT|- [flags]");
      if (cls(w[1])) return fail("class " + w[1] + " declared twice");
      ClassDef c;
      c.name = w[1];
      if (w[2] != "-") c.parent = w[2];
      for (size_t i = 3; i < w.size(); ++i) {
        if (w[i] == "persistent") c.persistent = true;
        else if (w[i] == "dynamic") c.dynamic = true;
        else if (w[i] == "abstract") c.abstract = true;
        else return fail("unknown class flag " + w[i]);
      }
      if (c.persistent && c.dynamic) return fail("class " + c.name + " both persistent and dynamic");
      meta->classes.emplace(c.name, std::move(c));
      return true;
    }
    if (d == "attr") {
      if (w.size() < 4) return fail("attr CLASS NAME KIND [max N] [default TEXT]");
      ClassDef* c = cls(w[1]);
      if (!c) return fail("attr on undeclared class " + w[1]);
      AttrDef a;
      a.name = w[2];
      if (!parseKind(w[3], &a)) return fail("unknown attribute kind " + w[3]);
      for (size_t i = 4; i < w.size(); i += 2) {
        if (i + 1 >= w.size()) return fail("missing value after " + w[i]);
        if (w[i] == "max") {
          char* end = nullptr;
          long n = std::strtol(w[i + 1].c_str(), &end, 10);
          if (*end || n <= 0) return fail("bad maximum length " + w[i + 1]);
          a.maxLength = static_cast<int>(n);
        } else if (w[i] == "default") {
          a.hasDefault = true;
          a.defaultValue = w[i + 1];
        } else {
          return fail("unknown attribute option " + w[i]);
        }
      }
      if (c->attrs.count(a.name)) return fail("attribute " + a.name + " declared twice on " + c->name);
      c->attrs.emplace(a.name, std::move(a));
      return true;
    }
    if (d == "const") {
      if (w.size() != 4) return fail("const CLASS NAME VALUE");
      ClassDef* c = cls(w[1]);
      if (!c) return fail("const on undeclared class " + w[1]);
      if (c->constants.count(w[2])) return fail("constant " + w[2] + " declared twice on " + c->name);
      c->constants[w[2]] = w[3];
      return true;
    }
    if (d == "valueset") {
      if (w.size() < 2) return fail("valueset NAME [VALUE...]");
      if (meta->valueSets.count(w[1])) return fail("value set " + w[1] + " declared twice");
      meta->valueSets[w[1]].assign(w.begin() + 2, w.end());
      return true;
    }
    if (d == "vsmessage") {
      if (w.size() != 4) return fail("vsmessage CLASS ATTR MESSAGE");
      ClassDef* c = cls(w[1]);
      if (!c) return fail("vsmessage on undeclared class " + w[1]);
      if (!c->valueSetMessages.emplace(w[2], w[3]).second) return fail("vsmessage of " + w[1] + "." + w[2] + " declared twice");
      return true;
    }
    if (d == "valuelist") {
      if (w.size() < 5 || (w.size() - 3) % 2) return fail("valuelist CLASS ATTR VALUE TEXT [VALUE TEXT...]");
      if (!cls(w[1])) return fail("valuelist on undeclared class " + w[1]);
      auto& list = meta->valueLists[{w[1], w[2]}];
      if (!list.empty()) return fail("value list of " + w[1] + "." + w[2] + " declared twice");
      for (size_t i = 3; i + 1 < w.size(); i += 2) list.emplace_back(w[i], w[i + 1]);
      return true;
    }
    if (d == "prompt") {
      if (w.size() != 3) return fail("prompt TAG TEXT");
      if (meta->prompts.count(w[1])) return fail("prompt of " + w[1] + " declared twice");
      meta->prompts[w[1]] = w[2];
      return true;
    }
    if (d == "drop") {
      if (w.size() != 4) return fail("drop LEFT RIGHT RELATIONSHIP");
      if (!meta->drops.emplace(std::make_pair(w[1], w[2]), w[3]).second)
        return fail("drop " + w[1] + " " + w[2] + " declared twice");
      return true;
    }
    if (d == "reparent") {
      // A layer loaded on top of another may move one of the lower layer's classes below
      // a class of its own; a home without the upper layer keeps the declared parent.
      // Once only, so that the files' order never decides the tree.
      if (w.size() != 3) return fail("reparent CLASS PARENT");
      ClassDef* c = cls(w[1]);
      if (!c) return fail("reparent of undeclared class " + w[1]);
      if (c->reparented) return fail("class " + w[1] + " reparented twice");
      if (!cls(w[2])) return fail("reparent of " + w[1] + " below undeclared class " + w[2]);
      c->parent = w[2];
      c->reparented = true;
      return true;
    }
    if (d == "master") {
      if (w.size() != 4) return fail("master REVISION MASTER RELATION");
      for (size_t i = 1; i < 4; ++i)
        if (!cls(w[i])) return fail("master: undeclared class " + w[i]);
      if (!meta->masters.emplace(w[1], std::make_pair(w[2], w[3])).second)
        return fail("master of " + w[1] + " declared twice");
      return true;
    }
    // Declarations that later areas read; accepted now so that schema files may carry them.
    static const std::set<std::string> reserved = {"relation"};
    if (reserved.count(d)) return true;
    return fail("unknown declaration " + d);
  }

  bool check() {
    for (auto& [name, c] : meta->classes) {
      if (!c.parent.empty() && !cls(c.parent)) {
        error = "class " + name + ": undeclared parent " + c.parent;
        return false;
      }
      std::set<std::string> seen{name};
      for (const ClassDef* p = cls(c.parent); p; p = p->parent.empty() ? nullptr : cls(p->parent)) {
        if (!seen.insert(p->name).second) {
          error = "class " + name + ": parent chain loops";
          return false;
        }
      }
    }
    return true;
  }
};

const ClassDef* parentOf(MetaPtr meta, const ClassDef* c) {
  if (c->parent.empty()) return nullptr;
  auto it = meta->classes.find(c->parent);
  return it == meta->classes.end() ? nullptr : &it->second;
}

// The value list of the attribute as the class has it: its own, else the nearest
// ancestor's; null when none declares one.
const std::vector<std::pair<std::string, std::string>>* valueListOf(MetaPtr meta, const ClassDef* c,
                                                                    const std::string& attr) {
  for (; c; c = parentOf(meta, c)) {
    auto it = meta->valueLists.find({c->name, attr});
    if (it != meta->valueLists.end()) return &it->second;
  }
  return nullptr;
}

// One direction of the translation between stored values and their user-interface texts:
// a text the list does not hold comes back as it is.
PLTstatus translateValue(MetaPtr meta, PLTconstString cls, PLTconstString attr, PLTconstString text, bool toDb,
                         string* out) {
  if (!out) return PLT_ERR_ARG;
  *out = nullptr;
  if (!meta || !cls || !attr) return PLT_ERR_ARG;
  const ClassDef* c = plt::findClass(meta, cls);
  if (!c) return PLT_ERR_NOTFOUND;
  if (!plt::findAttr(meta, cls, attr)) return PLT_ERR_NOTFOUND;
  if (!text) return 0;
  if (const auto* list = valueListOf(meta, c, attr))
    for (const auto& [db, ui] : *list)
      if ((toDb ? ui : db) == text) {
        *out = nlsStrDup((toDb ? db : ui).c_str());
        return 0;
      }
  *out = nlsStrDup(text);
  return 0;
}

// Every class's own table of the attributes it has through its ancestors, so that a
// lookup is one search instead of one per class level; and every class's list of itself
// and the classes below it, in name order, since every query of a class walked the whole
// schema for it.
void flattenAttrs(MetaPtr meta) {
  for (auto& [name, c] : meta->classes) {
    for (const ClassDef* p = &c; p; p = parentOf(meta, p))
      for (auto& [n, a] : p->attrs)
        if (c.attrsByName.emplace(n, &a).second) c.allAttrs.push_back(&a);
  }
  for (auto& [name, c] : meta->classes)
    for (ClassDef* p = &c; p; p = const_cast<ClassDef*>(parentOf(meta, p))) p->andSubclasses.push_back(name);
}

}  // namespace

namespace plt {

const ClassDef* findClass(MetaPtr meta, const std::string& cls) {
  if (!meta) return nullptr;
  auto it = meta->classes.find(cls);
  return it == meta->classes.end() ? nullptr : &it->second;
}

const AttrDef* findAttr(MetaPtr meta, const std::string& cls, const std::string& attr) {
  const ClassDef* c = findClass(meta, cls);
  if (!c) return nullptr;
  auto it = c->attrsByName.find(attr);
  return it == c->attrsByName.end() ? nullptr : it->second;
}

std::vector<const AttrDef*> allAttrs(MetaPtr meta, const std::string& cls) {
  const ClassDef* c = findClass(meta, cls);
  return c ? c->allAttrs : std::vector<const AttrDef*>();
}

std::vector<std::string> classAndSubclasses(MetaPtr meta, const std::string& cls) {
  const ClassDef* c = findClass(meta, cls);
  return c ? c->andSubclasses : std::vector<std::string>();
}

bool masterOf(MetaPtr meta, const std::string& cls, std::string* master, std::string* relation) {
  if (!meta) return false;
  for (const ClassDef* c = findClass(meta, cls); c; c = parentOf(meta, c)) {
    auto it = meta->masters.find(c->name);
    if (it == meta->masters.end()) continue;
    *master = it->second.first;
    *relation = it->second.second;
    return true;
  }
  return false;
}

PLTstatus loadSchemaDir(const std::string& dir, MetaPtr* meta, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> files;
  for (auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file() && e.path().extension() == ".schema") files.push_back(e.path());
  if (ec) { *error = dir + ": " + ec.message(); return PLT_ERR_IO; }
  std::sort(files.begin(), files.end());
  auto* m = new pltMeta;
  Loader ld{m, "", ""};
  bool ok = true;
  // Classes first, so that attributes and constants may stand in any file.
  for (int pass = 0; ok && pass < 2; ++pass) {
    for (size_t f = 0; ok && f < files.size(); ++f) {
      std::ifstream in(files[f]);
      std::string text;
      for (int n = 1; ok && std::getline(in, text); ++n) {
        ld.where = files[f].filename().string() + ":" + std::to_string(n);
        std::vector<std::string> words;
        if (!tokenize(text, &words, &ld.error)) {
          ld.error = ld.where + ": " + ld.error;
          ok = false;
        } else if (!words.empty() && (words[0] == "class") == (pass == 0)) {
          ok = ld.line(words);
        }
      }
    }
  }
  if (ok) ok = ld.check();
  if (ok) flattenAttrs(m);
  // A value list needs its attribute, which any file may declare.
  for (auto it = m->valueLists.begin(); ok && it != m->valueLists.end(); ++it)
    if (!plt::findAttr(m, it->first.first, it->first.second)) {
      ld.error = "valuelist on " + it->first.first + ": undeclared attribute " + it->first.second;
      ok = false;
    }
  if (!ok) {
    *error = ld.error;
    delete m;
    return PLT_ERR_ARG;
  }
  *meta = m;
  return 0;
}

void disposeSchema(MetaPtr meta) { delete meta; }

}  // namespace plt

extern "C" {

PLTstatus oiMetaGetDefaultMeta(MetaPtr* meta) {
  if (!meta) return PLT_ERR_ARG;
  plt::Home* h = plt::home();
  *meta = h ? h->meta : nullptr;
  return *meta ? 0 : PLT_ERR_NOTFOUND;
}

PLTstatus metaLoad(PLTconstString dir, MetaPtr* meta) {
  if (!dir || !meta) return PLT_ERR_ARG;
  std::string error;
  PLTstatus st = plt::loadSchemaDir(dir, meta, &error);
  if (st) std::fprintf(stderr, "schema: %s\n", error.c_str());
  return st;
}

PLTstatus metaDispose(MetaPtr* meta) {
  if (meta && *meta) {
    plt::Home* h = plt::home();
    if (!h || h->meta != *meta) delete *meta;  // the default schema belongs to the home
    *meta = nullptr;
  }
  return 0;
}

PLTstatus metaGetConstant(MetaPtr meta, PLTconstString cls, PLTconstString name, string* value) {
  if (!meta || !cls || !name || !value) return PLT_ERR_ARG;
  *value = nullptr;
  for (const ClassDef* c = plt::findClass(meta, cls); c; c = parentOf(meta, c)) {
    auto it = c->constants.find(name);
    if (it != c->constants.end()) {
      *value = const_cast<char*>(it->second.c_str());
      return 0;
    }
  }
  return PLT_ERR_NOTFOUND;
}

PLTstatus metaGetParent(MetaPtr meta, PLTconstString cls, string* parent) {
  if (!meta || !cls || !parent) return PLT_ERR_ARG;
  *parent = nullptr;
  const ClassDef* c = plt::findClass(meta, cls);
  if (!c) return PLT_ERR_NOTFOUND;
  if (!c->parent.empty()) *parent = const_cast<char*>(c->parent.c_str());
  return 0;
}

PLTstatus metaClassIsPersistent(MetaPtr meta, PLTconstString cls, int* flag) {
  if (!meta || !cls || !flag) return PLT_ERR_ARG;
  *flag = 0;
  const ClassDef* c = plt::findClass(meta, cls);
  if (!c) return PLT_ERR_NOTFOUND;
  // An abstract class without a flag of its own has objects of neither kind; otherwise a
  // flag holds for the whole subtree of the class that declares it.
  if (c->abstract && !c->persistent && !c->dynamic) return 0;
  for (; c; c = parentOf(meta, c))
    if (c->persistent) { *flag = 1; break; } else if (c->dynamic) break;
  return 0;
}

PLTstatus metaIsClass(MetaPtr meta, PLTconstString cls, int* isClass) {
  if (!isClass) return PLT_ERR_ARG;
  *isClass = 0;
  if (!meta || !cls) return PLT_ERR_ARG;
  *isClass = plt::findClass(meta, cls) ? 1 : 0;
  return 0;
}

PLTstatus metaIsClassDynamic(MetaPtr meta, PLTconstString cls, int* flag) {
  if (!meta || !cls || !flag) return PLT_ERR_ARG;
  *flag = 0;
  const ClassDef* c = plt::findClass(meta, cls);
  if (!c) return PLT_ERR_NOTFOUND;
  if (c->abstract && !c->persistent && !c->dynamic) return 0;
  for (; c; c = parentOf(meta, c))
    if (c->dynamic) { *flag = 1; break; } else if (c->persistent) break;
  return 0;
}

PLTstatus metaMaxAttributeLength(MetaPtr meta, PLTconstString cls, PLTconstString attr, int* length) {
  if (!meta || !cls || !attr || !length) return PLT_ERR_ARG;
  *length = 0;
  if (!plt::findClass(meta, cls)) return PLT_ERR_NOTFOUND;
  const AttrDef* a = plt::findAttr(meta, cls, attr);
  if (!a) return PLT_ERR_NOTFOUND;
  *length = a->maxLength;
  return 0;
}

PLTstatus metaGetValueSet(MetaPtr meta, PLTconstString name, SetOfStrings* values) {
  if (!values) return PLT_ERR_ARG;
  *values = nullptr;
  if (!meta || !name) return PLT_ERR_ARG;
  auto it = meta->valueSets.find(name);
  if (it == meta->valueSets.end()) return PLT_ERR_NOTFOUND;
  *values = low_set_create_str(static_cast<int>(it->second.size()) + 1);
  for (const std::string& v : it->second) low_set_add_str(*values, v.c_str());
  return 0;
}

PLTstatus metaTrnUitoDb(MetaPtr meta, PLTconstString cls, PLTconstString attr, PLTconstString uiText,
                        string* dbText) {
  return translateValue(meta, cls, attr, uiText, true, dbText);
}

PLTstatus metaTrnDbtoUi(MetaPtr meta, PLTconstString cls, PLTconstString attr, PLTconstString dbText,
                        string* uiText) {
  return translateValue(meta, cls, attr, dbText, false, uiText);
}

PLTstatus metaGetPromptFromTag(MetaPtr meta, PLTconstString tag, string* prompt) {
  if (!prompt) return PLT_ERR_ARG;
  *prompt = nullptr;
  if (!meta || !tag) return PLT_ERR_ARG;
  auto it = meta->prompts.find(tag);
  if (it != meta->prompts.end()) {
    *prompt = const_cast<char*>(it->second.c_str());
    return 0;
  }
  // A class or attribute without a declared prompt is labelled with its own name.
  auto cls = meta->classes.find(tag);
  if (cls != meta->classes.end()) {
    *prompt = const_cast<char*>(cls->first.c_str());
    return 0;
  }
  for (auto& [cname, c] : meta->classes) {
    auto a = c.attrs.find(tag);
    if (a != c.attrs.end()) {
      *prompt = const_cast<char*>(a->first.c_str());
      return 0;
    }
  }
  return PLT_ERR_NOTFOUND;
}

PLTstatus metaGetAttrMaxLength(MetaPtr meta, PLTconstString attr, string* length) {
  if (!length) return PLT_ERR_ARG;
  *length = nullptr;
  if (!meta || !attr) return PLT_ERR_ARG;
  // Attribute definitions are named once for the whole schema; the first class (in name
  // order) that declares the attribute gives its length.
  for (auto& [cname, c] : meta->classes) {
    auto a = c.attrs.find(attr);
    if (a == c.attrs.end()) continue;
    std::string text = a->second.maxLength > 0 ? std::to_string(a->second.maxLength) : "*";
    *length = nlsStrDup(text.c_str());
    return 0;
  }
  return PLT_ERR_NOTFOUND;
}

PLTstatus ulyIsSubClass(PLTconstString ancestor, PLTconstString cls, int* flag) {
  if (!ancestor || !cls || !flag) return PLT_ERR_ARG;
  *flag = 0;
  MetaPtr meta = nullptr;
  PLTstatus st = oiMetaGetDefaultMeta(&meta);
  if (st) return st;
  const ClassDef* c = plt::findClass(meta, cls);
  if (!c) return PLT_ERR_NOTFOUND;
  for (; c; c = parentOf(meta, c))
    if (c->name == ancestor) { *flag = 1; break; }
  return 0;
}

PLTstatus metaGetDefaultDrop(MetaPtr meta, PLTconstString left, PLTconstString right, string* relationship) {
  if (!meta || !left || !right || !relationship) return PLT_ERR_ARG;
  *relationship = nullptr;
  // The left class's chain decides first: a line for the left class itself and any
  // ancestor of the right one wins over one for the left class's parent.
  for (const ClassDef* l = plt::findClass(meta, left); l; l = parentOf(meta, l))
    for (const ClassDef* r = plt::findClass(meta, right); r; r = parentOf(meta, r)) {
      auto it = meta->drops.find({l->name, r->name});
      if (it != meta->drops.end()) {
        *relationship = const_cast<char*>(it->second.c_str());
        return 0;
      }
    }
  return 0;
}

}  // extern "C"
