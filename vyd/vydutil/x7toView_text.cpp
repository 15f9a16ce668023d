// Characters of a viewer file. Input is read as UTF-8; a byte that does not start a
// valid sequence stands for the ISO-8859-1 character of its value, so every input has a
// meaning. Control characters other than tab, line feed and carriage return (and the two
// non-characters U+FFFE and U+FFFF) cannot stand in XML at all and become a blank.
#include "vyd/vydutil/x7toView_text.h"

#include <cstdio>

#include "sysutil/sys_list.h"

namespace x7view {

namespace {

// One flag for the whole process, unlike the line buffer, which each thread has for itself. Until
// setUtf8Text(true) is called, characters beyond US-ASCII go out as numeric references.
bool gUtf8 = false;

// The next code point of `s` from `i`, which moves past it; a malformed sequence gives
// its first byte as a Latin-1 character.
unsigned nextCodePoint(std::string_view s, size_t& i) {
  const unsigned char b = static_cast<unsigned char>(s[i]);
  int len = 0;
  unsigned cp = 0, min = 0;
  // The lead byte gives the length and its own payload bits; `min` is the smallest code point that
  // needs that length. A stray continuation byte such as 0x80, or a byte from 0xF8 up, matches no
  // branch and leaves `len` at 0, which counts as malformed.
  if (b < 0x80) len = 1, cp = b;
  else if ((b & 0xE0) == 0xC0) len = 2, cp = b & 0x1F, min = 0x80;
  else if ((b & 0xF0) == 0xE0) len = 3, cp = b & 0x0F, min = 0x800;
  else if ((b & 0xF8) == 0xF0) len = 4, cp = b & 0x07, min = 0x10000;
  // The length is checked before any continuation byte is read, so a sequence cut off by the end
  // of the text is never read past it.
  bool ok = len > 0 && i + len <= s.size();
  for (int k = 1; ok && k < len; ++k) {
    const unsigned char c = static_cast<unsigned char>(s[i + k]);
    ok = (c & 0xC0) == 0x80;
    cp = (cp << 6) | (c & 0x3F);
  }
  // The bits can fit and the value still be invalid: C0 80 decodes to 0, below the minimum of
  // 0x80, and ED A0 80 decodes to the surrogate 0xD800.
  if (ok && len > 1 && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
  // Only the first byte is used up, so the bytes after it are read again on their own: C3 41 gives
  // U+00C3 and then "A". As `i` moves on in either case, the loop in convertInto ends.
  if (!ok) {
    ++i;
    return b;
  }
  i += len;
  return cp;
}

// Expects a code point that nextCodePoint let through, at most 0x10FFFF. Example: 0xE9 is below
// 0x800 and becomes C3 A9.
void putUtf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void putReference(std::string& out, unsigned cp) {
  // The longest reference, "&#1114111;", takes 10 characters and the terminator, so 16 bytes are
  // enough.
  char ref[16];
  std::snprintf(ref, sizeof ref, "&#%u;", cp);
  out += ref;
}

// `markup`: the markup characters become entities; `listSyntax`: braces and
// backslashes become references as well.
void convertInto(std::string& out, const char* text, bool markup, bool listSyntax) {
  if (!text) return;
  const std::string_view s(text);
  out.reserve(out.size() + s.size() + 8);
  for (size_t i = 0; i < s.size();) {
    unsigned cp = nextCodePoint(s, i);
    if ((cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r') || cp == 0x7F || cp == 0xFFFE || cp == 0xFFFF)
      cp = ' ';
    // Each `continue` in the switch belongs to the for loop: an entity is complete, and the output
    // choice further down must not add the character again.
    if (markup) {
      switch (cp) {
        case '"': out += "&quot;"; continue;
        case '&': out += "&amp;"; continue;
        case '\'': out += "&apos;"; continue;
        case '<': out += "&lt;"; continue;
        case '>': out += "&gt;"; continue;
        default: break;
      }
    }
    // Tested before the US-ASCII branch, because these three characters are US-ASCII themselves
    // and would otherwise go out as they are and upset the list.
    if (listSyntax && (cp == '{' || cp == '}' || cp == '\\')) putReference(out, cp);
    else if (cp < 0x80) out += static_cast<char>(cp);
    else if (gUtf8 || listSyntax) putUtf8(out, cp);  // the builders keep UTF-8 for the writer
    else putReference(out, cp);
  }
}

std::string convert(const char* text, bool markup, bool listSyntax) {
  std::string out;
  convertInto(out, text, markup, listSyntax);
  return out;
}

}  // namespace

void setUtf8Text(bool utf8) { gUtf8 = utf8; }
bool utf8Text() { return gUtf8; }

std::string xmlValue(const char* text) { return convert(text, true, false); }
// Every call in a thread returns the same string, so a new call empties what an earlier reference
// still shows. A part given to addLine must therefore not point into this buffer.
std::string& lineBuffer() {
  thread_local std::string line;
  line.clear();
  return line;
}

void appendXml(std::string& out, const char* text) { convertInto(out, text, true, false); }
void appendXmlConverted(std::string& out, const char* text) { convertInto(out, text, false, false); }
std::string xmlConverted(const char* text) { return convert(text, false, false); }
std::string xmlForList(const char* text) { return convert(text, true, true); }

// An ampersand passes unchanged, or entities already in the text would be escaped twice: "&amp;{"
// becomes "&amp;&#123;". Working byte by byte is enough, since the bytes of a multi-byte UTF-8
// character never equal one of these US-ASCII characters.
std::string xmlJoined(const char* text) {
  std::string out;
  for (const char* c = text; c && *c; ++c) {
    switch (*c) {
      case '{': out += "&#123;"; break;
      case '}': out += "&#125;"; break;
      case '\\': out += "&#92;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += *c; break;
    }
  }
  return out;
}

bool isEncodingName(std::string_view name) {
  if (name.empty() || !((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) return false;
  for (char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
          c == '-'))
      return false;
  return true;
}

// Hyphens are dropped wherever they stand, so "UTF-8" and "utf8" both reduce to "utf8"; "utf_8"
// does not match.
bool isUtf8Name(std::string_view name) {
  std::string lower;
  for (char c : name)
    if (c != '-') lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return lower == "utf8";
}

// Copies the elements, so the result outlives both the split block and the slot text. A broken
// list gives the same empty result as an absent one; a caller that must tell them apart uses
// ListElements::broken().
std::vector<std::string> listOf(const char* listText) {
  std::vector<std::string> out;
  int n = 0;
  char** el = nullptr;
  if (!listText || !sys_strlist_split(listText, &n, &el)) return out;
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out.emplace_back(el[i] ? el[i] : "");
  sys_strlist_split_free(n, el);
  return out;
}

// A null text is an empty list, not a broken one. After a failed split the members are reset, so
// that size() is 0 and the destructor gets no leftover pointer.
ListElements::ListElements(const char* listText) {
  if (listText && !sys_strlist_split(listText, &n_, &el_)) {
    n_ = 0;
    el_ = nullptr;
    broken_ = true;
  }
}

// The source gives up its block, so that only one of the two destructors frees it.
ListElements::ListElements(ListElements&& other) noexcept
    : n_(other.n_), el_(other.el_), broken_(other.broken_) {
  other.n_ = 0;
  other.el_ = nullptr;
}

ListElements& ListElements::operator=(ListElements&& other) noexcept {
  // Without this test, assigning an object to itself would free the block it goes on using.
  if (this != &other) {
    sys_strlist_split_free(n_, el_);
    n_ = other.n_;
    el_ = other.el_;
    broken_ = other.broken_;
    other.n_ = 0;
    other.el_ = nullptr;
  }
  return *this;
}

ListElements::~ListElements() { sys_strlist_split_free(n_, el_); }

namespace {

// Escaping "%" as well keeps the result unambiguous: "a{" becomes "a%7B", while a name that really
// reads "a%7B" becomes "a%257B".
void putEscaped(std::string& out, std::string_view text, bool at) {
  static const char hex[] = "0123456789ABCDEF";
  for (char ch : text) {
    if (ch == '%' || ch == '{' || ch == '}' || ch == '\\' || ch == '"' || ch == '\x1f' || (at && ch == '@')) {
      out += '%';
      out += hex[static_cast<unsigned char>(ch) >> 4];
      out += hex[static_cast<unsigned char>(ch) & 0xF];
    } else {
      out += ch;
    }
  }
}

}  // namespace

std::string listElement(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  putEscaped(out, name, false);
  return out;
}

// The separator 0x1F cannot come out of either part, because putEscaped writes it as "%1F"; "ab"
// with "c" and "a" with "bc" thus give different keys. A null part counts as empty.
std::string itemKey(const char* edescId, const char* description) {
  std::string key;
  const std::string_view part = edescId ? edescId : "", descr = description ? description : "";
  key.reserve(part.size() + descr.size() + 1);
  putEscaped(key, part, true);
  key += '\x1f';
  putEscaped(key, descr, true);
  return key;
}

}  // namespace x7view
