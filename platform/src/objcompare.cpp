// Comparing two objects by the texts of their attributes (ulyCompareAttrVals).
#include <set>
#include <string>

#include "plt/obj.h"
#include "plt/relation.h"
#include "plt/set.h"

namespace {

// The attribute's text, empty when unset; *text false when it holds no text (an object,
// a set) or the class has no such attribute.
std::string textOf(ObjectPtr obj, const std::string& name, bool* text) {
  string v = nullptr;
  *text = objGetAttribute(obj, name.c_str(), &v) == 0;
  return v ? v : "";
}

void addNames(ObjectPtr obj, std::set<std::string>& names) {
  for (int i = 0, n = objAttributeCount(obj); i < n; ++i) {
    string name = nullptr;
    if (objGetAttributeName_byi(obj, i, &name, nullptr) == 0 && name) names.insert(name);
  }
}

}  // namespace

extern "C" int ulyCompareAttrVals(ObjectPtr a, ObjectPtr b, SetOfStrings attrs) {
  if (!a || !b) return 0;
  std::set<std::string> names;
  if (attrs) {
    for (int i = 0; i < low_set_size(attrs); ++i)
      if (const char* s = low_set_get_str(attrs, i)) names.insert(s);
  } else {
    addNames(a, names);
    addNames(b, names);
  }
  for (const std::string& name : names) {
    bool ta = false, tb = false;
    const std::string va = textOf(a, name, &ta), vb = textOf(b, name, &tb);
    if (ta != tb || va != vb) return 0;
  }
  return 1;
}
