// What the site rows of the synchronisation's tests share: texts of attributes and
// name-value entries, stored objects and relations by OBID and end, and the lines of the
// texts they show.
#ifndef TESTS_VYD_SYNCH_STORE_H
#define TESTS_VYD_SYNCH_STORE_H

#include <string>
#include <vector>

#include "plt/plt.h"

namespace synchstore {

inline std::string text(ObjectPtr o, const char* attr) {
  string v = nullptr;
  if (o) objGetAttribute(o, attr, &v);
  return v ? v : "";
}
inline std::string nv(NVSET set, const char* name) {
  string v = nullptr;
  dlow_nvs_get(set, name, &v);
  return v ? v : "";
}
inline bool below(const std::string& cls, const char* base) {
  int f = 0;
  return !cls.empty() && ulyIsSubClass(base, cls.c_str(), &f) == 0 && f == 1;
}

// The stored object of that OBID when it is of `cls` or below, else none.
inline ObjectPtr loadOf(const std::string& obid, const char* cls) {
  ObjectPtr o = nullptr;
  if (obid.empty() || dbLoadObject(obid.c_str(), &o) != 0) return nullptr;
  if (below(text(o, "Class"), cls)) return o;
  objDispose(o);
  return nullptr;
}

inline std::vector<ObjectPtr> query(const char* cls, const char* attr, const std::string& value, int like = 0) {
  SetOfObjects found = nullptr;
  dbQueryAttr(cls, attr, like, value.c_str(), &found);
  std::vector<ObjectPtr> out;
  for (int i = 0; i < low_set_size(found); ++i) out.push_back(static_cast<ObjectPtr>(low_set_get(found, i)));
  low_set_destroy(&found);
  return out;
}
inline void dispose(std::vector<ObjectPtr>& objs) {
  for (ObjectPtr o : objs) objDispose(o);
  objs.clear();
}

// The relations of `cls` from `left` to `right`.
inline std::vector<ObjectPtr> relations(const char* cls, const std::string& left, const std::string& right) {
  std::vector<ObjectPtr> all = query(cls, "Left", left), out;
  for (ObjectPtr r : all)
    if (text(r, "Right") == right) out.push_back(r);
    else objDispose(r);
  return out;
}

inline PLTstatus showKept(const char* id, NVSET params, SetOfStrings stats) {
  PLTstatus dstat = uiShowText(id, params, 1, 0, "neighbour", id, __LINE__);
  string t = nullptr;
  if (dstat == 0 && stats && uiGetLastText(&t) == 0 && t) low_set_add_str(stats, low_trimwr(t));
  nlsStrFree(t);
  return dstat;
}
inline PLTstatus show1(const char* id, const char* name, const std::string& value, SetOfStrings stats) {
  NVSET p = nullptr;
  dlow_nvs_set(&p, name, value.c_str());
  PLTstatus dstat = showKept(id, p, stats);
  dlow_nvs_destroy(&p);
  return dstat;
}

}  // namespace synchstore

#endif
