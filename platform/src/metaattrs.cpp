// What the schema tells of a class's attributes as a whole: all their names, whether
// one is an ordinary name-value attribute (a string or an integer, the platform's
// "4NameValuePair") rather than a list, a set, an object, a name-value set or a table,
// and its kind and data type; and the nearest class that several classes share.
#include <algorithm>
#include <string>
#include <vector>

#include "internal.h"
#include "plt/meta.h"
#include "plt/set.h"

namespace {

// The kind and data type texts of an attribute kind; they stay the platform's.
struct KindTexts {
  plt::Kind kind;
  const char* kindText;
  const char* dataType;
};

const KindTexts kKinds[] = {
    {plt::Kind::String, "4NameValuePair", "string"},  // with a declared maximum length
    {plt::Kind::Integer, "4NameValuePair", "integer"},
    {plt::Kind::Object, "ObjectPtr", "object"},
    {plt::Kind::Objects, "SetOfObjects", "object"},
    {plt::Kind::Strings, "SetOfStrings", "string"},
    {plt::Kind::List, "List", "string"},
    {plt::Kind::Nvs, "NVSET", "string"},
    {plt::Kind::Table, "Table", "string"},
};

// The class and its ancestors, the class first.
std::vector<std::string> chainOf(MetaPtr meta, const plt::ClassDef* c) {
  std::vector<std::string> out;
  for (; c; c = c->parent.empty() ? nullptr : plt::findClass(meta, c->parent)) out.push_back(c->name);
  return out;
}

}  // namespace

extern "C" {

PLTstatus metaGetAllClassAttributes(MetaPtr meta, PLTconstString cls, SetOfStrings* names) {
  if (!meta || !cls || !names) return PLT_ERR_ARG;
  *names = nullptr;
  if (!plt::findClass(meta, cls)) return PLT_ERR_NOTFOUND;
  const auto attrs = plt::allAttrs(meta, cls);
  SetOfStrings out = low_set_create_str(static_cast<int>(attrs.size()) + 1);
  for (const plt::AttrDef* a : attrs) low_set_add_str(out, a->name.c_str());
  *names = out;
  return 0;
}

PLTstatus metaIsNameValuePair(MetaPtr meta, PLTconstString cls, PLTconstString attr, int* flag) {
  if (!meta || !cls || !attr || !flag) return PLT_ERR_ARG;
  *flag = 0;
  if (!plt::findClass(meta, cls)) return PLT_ERR_NOTFOUND;
  const plt::AttrDef* a = plt::findAttr(meta, cls, attr);
  *flag = a && (a->kind == plt::Kind::String || a->kind == plt::Kind::Integer) ? 1 : 0;
  return 0;
}

PLTstatus metaGetAttributeTypes(MetaPtr meta, PLTconstString cls, PLTconstString attr, string* kind,
                                string* dataType) {
  if (!kind || !dataType) return PLT_ERR_ARG;
  *kind = *dataType = nullptr;
  if (!meta || !cls || !attr) return PLT_ERR_ARG;
  if (!plt::findClass(meta, cls)) return PLT_ERR_NOTFOUND;
  const plt::AttrDef* a = plt::findAttr(meta, cls, attr);
  if (!a) return PLT_ERR_NOTFOUND;
  for (const KindTexts& k : kKinds)
    if (k.kind == a->kind) {
      *kind = const_cast<char*>(k.kindText);
      // A string without a declared maximum takes text of any length.
      *dataType = const_cast<char*>(a->kind == plt::Kind::String && a->maxLength == 0 ? "1stringstar" : k.dataType);
      return 0;
    }
  return PLT_ERR_NOTFOUND;
}

PLTstatus metaGetTableColumns(MetaPtr meta, PLTconstString cls, PLTconstString attr, SetOfStrings* columns) {
  if (!columns) return PLT_ERR_ARG;
  *columns = nullptr;
  if (!meta || !cls || !attr) return PLT_ERR_ARG;
  const plt::AttrDef* a = plt::findClass(meta, cls) ? plt::findAttr(meta, cls, attr) : nullptr;
  if (!a) return PLT_ERR_NOTFOUND;
  if (a->kind != plt::Kind::Table) return PLT_ERR_ARG;
  SetOfStrings out = low_set_create_str(static_cast<int>(a->columns.size()));
  for (const std::string& c : a->columns) low_set_add_str(out, c.c_str());
  *columns = out;
  return 0;
}

PLTstatus metaGetCommonClass(MetaPtr meta, SetOfStrings classes, string* common) {
  if (!common) return PLT_ERR_ARG;
  *common = nullptr;
  if (!meta || low_set_size(classes) == 0) return PLT_ERR_ARG;
  const plt::ClassDef* first = plt::findClass(meta, low_set_get_str(classes, 0));
  if (!first) return PLT_ERR_NOTFOUND;
  // Walk up from the first class until a class is found that every other one is below.
  std::vector<std::vector<std::string>> chains;
  for (int i = 1; i < low_set_size(classes); ++i) {
    const plt::ClassDef* c = plt::findClass(meta, low_set_get_str(classes, i));
    if (!c) return PLT_ERR_NOTFOUND;
    chains.push_back(chainOf(meta, c));
  }
  for (const plt::ClassDef* c = first; c; c = c->parent.empty() ? nullptr : plt::findClass(meta, c->parent)) {
    bool shared = true;
    for (const auto& chain : chains)
      if (std::find(chain.begin(), chain.end(), c->name) == chain.end()) shared = false;
    if (shared) {
      *common = const_cast<char*>(c->name.c_str());
      return 0;
    }
  }
  return PLT_ERR_NOTFOUND;  // classes of two trees: nothing above both
}

}  // extern "C"
