// Generic-layer string utilities: null-safe truncation and search over the platform's
// string functions, and the XML escape of a text.
#include "fep/feputil/g7nls.h"

#include <string>

#include "plt/nls.h"

extern "C" int g7StrTrunc(char* str, const int len) {
  if (str == nullptr) return -1;
  nlsStrTruncate(str, len);
  return 0;
}

extern "C" char* g7StrStr(const char* str1, const char* str2) {
  if (str1 == nullptr || str2 == nullptr) return nullptr;
  return nlsStrStr(str1, str2);
}

extern "C" PLTstatus g7StrToXml(const string SourceStr, string* Result) {
  if (Result == nullptr) return 0;
  *Result = nullptr;
  if (SourceStr == nullptr) return 0;

  // The result is sized first so that one platform string of the exact size is made.
  int size = 0;
  for (const char* p = SourceStr; *p; ++p) {
    switch (*p) {
      case '"': case '\'': size += 6; break;
      case '&': size += 5; break;
      case '<': case '>': size += 4; break;
      default: size += 1; break;
    }
  }
  std::string out;
  out.reserve(static_cast<size_t>(size));
  for (const char* p = SourceStr; *p; ++p) {
    switch (*p) {
      case '"': out += "&quot;"; break;
      case '&': out += "&amp;"; break;
      case '\'': out += "&apos;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += *p; break;
    }
  }
  *Result = nlsStrAlloc(size);
  if (*Result != nullptr) nlsStrCpy(*Result, out.c_str());
  return 0;
}
