// Platform strings: heap texts handed out by the platform and released with nlsStrFree.
#include "plt/nls.h"

#include <cstdlib>
#include <cstring>

extern "C" {

string nlsStrDup(PLTconstString s) {
  if (!s) return nullptr;
  size_t n = std::strlen(s);
  // The extra byte carries the terminator; a failed allocation answers null, just as a null text
  // does.
  char* p = static_cast<char*>(std::malloc(n + 1));
  if (p) std::memcpy(p, s, n + 1);
  return p;
}

string nlsStrAlloc(int n) {
  if (n < 0) n = 0;
  // Zeroed memory makes the new text empty at once, with room for n characters and the terminator.
  char* p = static_cast<char*>(std::calloc(static_cast<size_t>(n) + 1, 1));
  return p;
}

PLTstatus nlsStrFree(string s) {
  std::free(s);
  return 0;
}

string nlsStrCpy(string dst, PLTconstString src) {
  if (!dst) return nullptr;
  if (!src) src = "";
  std::memmove(dst, src, std::strlen(src) + 1);
  return dst;
}

string nlsStrCat(string dst, PLTconstString src) {
  if (!dst) return nullptr;
  // Memmove allows overlap: appending "ab" to itself moves three bytes two places on and gives
  // "abab".
  if (src) std::memmove(dst + std::strlen(dst), src, std::strlen(src) + 1);
  return dst;
}

int nlsStrLen(PLTconstString s) { return s ? static_cast<int>(std::strlen(s)) : 0; }

int nlsStrCmp(PLTconstString a, PLTconstString b) {
  if (a == b) return 0;
  // Null sorts before every text, even an empty one.
  if (!a) return -1;
  if (!b) return 1;
  return std::strcmp(a, b);
}

string nlsStrStr(PLTconstString s, PLTconstString sub) {
  if (!s || !sub) return nullptr;
  // The result points into s, so it must not be freed by itself.
  return const_cast<char*>(std::strstr(s, sub));
}

string nlsStrTruncate(string s, int n) {
  // With n = 3, "abcde" becomes "abc"; a shorter text is left unwritten.
  if (s && n >= 0 && std::strlen(s) > static_cast<size_t>(n)) s[n] = '\0';
  return s;
}

string low_strrpl(string text, char from, char to) {
  if (!text || from == '\0') return text;
  for (char* c = text; *c; ++c)
    if (*c == from) *c = to;
  return text;
}

string low_strrchr(PLTconstString text, int c) {
  if (!text || c == '\0') return nullptr;
  return const_cast<string>(std::strrchr(text, c));
}

}  // extern "C"
