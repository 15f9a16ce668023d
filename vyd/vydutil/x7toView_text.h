// The text of a viewer file: every value an element writer inserts passes through here,
// so that a name with "&", "<" or a quote, a control character or a byte that is not
// UTF-8 leaves the file well formed whatever encoding it declares. Internal to x7toView.
#ifndef VYD_VYDUTIL_X7TOVIEW_TEXT_H
#define VYD_VYDUTIL_X7TOVIEW_TEXT_H

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "plt/set.h"

namespace x7view {

// How the file being composed carries characters beyond US-ASCII: as themselves (a file
// that declares UTF-8) or as numeric character references. The header writer of each
// format sets it before any element is composed; the method server composes one file at
// a time.
void setUtf8Text(bool utf8);
bool utf8Text();

// An attribute or element value: markup characters as entities, then the characters as
// the file carries them.
std::string xmlValue(const char* text);
// A value the builders of the exchange set already converted to XML text (the custom
// attributes): only the characters are carried over, its entities stay as they are.
std::string xmlConverted(const char* text);
// What the builders store for a custom attribute: the XML text of the value, with the
// braces and backslashes of the exchange set's list syntax as character references too,
// so that the lists it is appended to stay lists.
std::string xmlForList(const char* text);

// A text joined from values that are XML text already (their entities kept): only the
// list syntax's characters and any markup a separator brought in are made references.
std::string xmlJoined(const char* text);

// The line list's parts: a value inserted as XML text (as xmlValue) or as converted by the
// builders (as xmlConverted), straight into the line being composed.
struct Xml {
  const char* text;
};
struct XmlConverted {
  const char* text;
};
void appendXml(std::string& out, const char* text);
void appendXmlConverted(std::string& out, const char* text);

inline void putPart(std::string& out, std::string_view text) { out += text; }
inline void putPart(std::string& out, const char* text) {
  if (text) out += text;
}
inline void putPart(std::string& out, const std::string& text) { out += text; }
inline void putPart(std::string& out, int value) {
  char buf[16];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, r.ptr);
}
inline void putPart(std::string& out, Xml value) { appendXml(out, value.text); }
inline void putPart(std::string& out, XmlConverted value) { appendXmlConverted(out, value.text); }

// The buffer that every line of a file is composed in, one for the thread, emptied.
std::string& lineBuffer();

// Appends one line joined from its parts to the line list; composed in the line buffer,
// a line costs the list's copy alone.
template <class... Parts>
void addLine(SetOfStrings fileSet, const Parts&... parts) {
  std::string& line = lineBuffer();
  (putPart(line, parts), ...);
  low_set_add_str(fileSet, line.c_str());
}

// True for an encoding name as XML writes one ([A-Za-z][A-Za-z0-9._-]*).
bool isEncodingName(std::string_view name);
// True when the name stands for UTF-8, in any case, with or without the hyphen.
bool isUtf8Name(std::string_view name);

// The elements of a matrix text; false unless there are exactly 16.
bool splitMatrix(const char* matrix, std::vector<std::string>* out);
// A decimal number read, and printed, with "." whatever the process's locale.
bool readNumber(std::string_view text, double* value);
std::string printNumber(double value, std::chars_format format, int precision);
void appendNumber(std::string& out, double value, std::chars_format format, int precision);

// The elements of a list slot of the exchange set (none for an absent or broken list).
std::vector<std::string> listOf(const char* listText);

// The same elements split once into a single block of the list's size, so that walking a
// structure costs no allocation an element; the texts live as long as the object.
class ListElements {
 public:
  explicit ListElements(const char* listText);
  ListElements(ListElements&& other) noexcept;
  ListElements& operator=(ListElements&& other) noexcept;
  ListElements(const ListElements&) = delete;
  ListElements& operator=(const ListElements&) = delete;
  ~ListElements();
  int size() const { return n_; }
  const char* operator[](int i) const { return el_[i] ? el_[i] : ""; }
  // A list text that is no list: it has no elements.
  bool broken() const { return broken_; }

 private:
  int n_ = 0;
  char** el_ = nullptr;
  bool broken_ = false;
};

// A name as one element of a list that the builders write raw in braces: "%" and the
// characters of the list syntax (braces, backslash, double quote) as %XX, so that no name
// breaks the list and two names stay two.
std::string listElement(std::string_view name);
// What the writer and the synchronisation take for one item of the structure: the part
// it stands for and its description together, so that two revisions of one part number
// keep apart while their names in the file stay the same. It stands as one list element,
// and holds no "@" of its own, so that the keys the writer joins with "@" stay apart.
std::string itemKey(const char* edescId, const char* description);

}  // namespace x7view

#endif
