// What the schema tells of a class's attributes as a whole: all their names, and whether
// one is an ordinary name-value attribute (a string or an integer, the platform's
// "4NameValuePair") rather than a list, a set, an object, a name-value set or a table.
#include "internal.h"
#include "plt/meta.h"
#include "plt/set.h"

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

}  // extern "C"
