// A string list carried inside one text (one name-value entry, one list slot): the
// elements joined by the process-wide separator, with "\" quoting a "\" and every
// character of the separator inside an element, so that every element comes back as it went.
#include <string>

#include "plt/nls.h"
#include "plt/set.h"

namespace {

std::string& separator() {
  static std::string sep = ",";
  return sep;
}

}  // namespace

extern "C" {

PLTstatus nlsGetConcatStr(string* sep) {
  if (!sep) return PLT_ERR_ARG;
  *sep = separator().data();
  return 0;
}

PLTstatus nlsSetConcatStr(PLTconstString sep) {
  if (!sep || !*sep) return PLT_ERR_ARG;
  separator() = sep;
  return 0;
}

PLTstatus nlsConvertSetToString(SetOfStrings set, string* text) {
  if (!text) return PLT_ERR_ARG;
  const std::string& sep = separator();
  std::string out;
  for (int i = 0; i < low_set_size(set); ++i) {
    if (i) out += sep;
    const std::string e = low_set_get_str(set, i);
    for (char c : e) {
      // Every character a separator is made of is quoted, so none inside an element can
      // be taken for a separator on the way back.
      if (c == '\\' || sep.find(c) != std::string::npos) out += '\\';
      out += c;
    }
  }
  *text = nlsStrDup(out.c_str());
  return 0;
}

PLTstatus nlsConvertStringToSet(PLTconstString text, SetOfStrings* set) {
  if (!set) return PLT_ERR_ARG;
  *set = nullptr;
  if (!text) return 0;
  const std::string t = text, &sep = separator();
  SetOfStrings out = low_set_create_str(4);
  std::string e;
  const bool any = !t.empty();
  for (size_t k = 0; k < t.size();) {
    if (t[k] == '\\' && k + 1 < t.size()) {
      e += t[k + 1];
      k += 2;
    } else if (t.compare(k, sep.size(), sep) == 0) {
      low_set_add_str(out, e.c_str());
      e.clear();
      k += sep.size();
    } else {
      e += t[k++];
    }
  }
  if (any) low_set_add_str(out, e.c_str());
  *set = out;
  return 0;
}

}  // extern "C"
