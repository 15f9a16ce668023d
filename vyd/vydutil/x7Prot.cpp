// A protocol line stamped with the moment it was added, so that the protocol of a DMU
// export shows when each step happened; and the test of the name parts of a DMU file,
// which the server, the workbench item and the batch program all make.
#include "vyd/vydutil/x7Prot.h"

#include <chrono>
#include <cstring>
#include <string>

namespace {

// The date and time up to the second of the last entry stamped in full while a scope is
// open, and when that was by a clock no one sets.
struct SecondStamp {
  int scopes = 0;
  long second = -1;  // of the day; -1: none kept
  std::chrono::steady_clock::time_point readAt;
  std::string prefix;  // "YYYY/MM/DD-HH:MM:SS:"
};

thread_local SecondStamp gStamp;

int twoDigits(const char* t) {
  return t[0] >= '0' && t[0] <= '9' && t[1] >= '0' && t[1] <= '9' ? (t[0] - '0') * 10 + (t[1] - '0') : -1;
}

// The second of the day a full stamp ends in ("HH:MM:SS:mmm"); -1 for a text of another form.
long secondOf(const std::string& stamp) {
  if (stamp.size() < 12) return -1;
  const char* t = stamp.data() + stamp.size() - 12;
  if (t[2] != ':' || t[5] != ':' || t[8] != ':' || twoDigits(t + 9) < 0 || t[11] < '0' || t[11] > '9') return -1;
  const int h = twoDigits(t), m = twoDigits(t + 3), s = twoDigits(t + 6);
  return h < 0 || m < 0 || s < 0 ? -1 : h * 3600L + m * 60 + s;
}

// The kept second's text with the clock's milliseconds, when the clock still reads that
// second and less than one has passed since it was kept (a day later reads the same).
bool appendKeptStamp(std::string& out) {
  const SecondStamp& kept = gStamp;
  if (kept.scopes == 0 || kept.second < 0) return false;
  integer h = 0, m = 0, s = 0, ms = 0;
  if (sysGMTTimeL(&h, &m, &s, &ms) != 0 || h * 3600L + m * 60 + s != kept.second || ms < 0 || ms > 999 ||
      std::chrono::steady_clock::now() - kept.readAt >= std::chrono::seconds(1))
    return false;
  out += kept.prefix;
  const char digits[3] = {static_cast<char>('0' + ms / 100), static_cast<char>('0' + ms / 10 % 10),
                          static_cast<char>('0' + ms % 10)};
  out.append(digits, 3);
  return true;
}

void appendStamp(std::string& out) {
  if (appendKeptStamp(out)) return;
  string stamp = nullptr;
  sysGetGMTDateTime(&stamp);
  const std::string full = stamp ? stamp : "";
  nlsStrFree(stamp);
  out += full;
  SecondStamp& kept = gStamp;
  if (kept.scopes == 0) return;
  kept.second = secondOf(full);
  if (kept.second < 0) return;
  kept.prefix.assign(full, 0, full.size() - 3);
  kept.readAt = std::chrono::steady_clock::now();
}

}  // namespace

x7::ProtStampScope::ProtStampScope() { ++gStamp.scopes; }

x7::ProtStampScope::~ProtStampScope() {
  if (--gStamp.scopes == 0) gStamp.second = -1;
}

extern "C" PLTstatus x7AddProtFileEntry(SetOfStrings protSet, string text) {
  thread_local std::string entry;
  entry.clear();
  appendStamp(entry);
  entry += ' ';
  if (text) entry += text;
  low_set_add_str(protSet, entry.c_str());
  return 0;
}

// A line break or another control character would name a file that no listing shows as
// it was meant, and would break the protocol's lines.
extern "C" const char* x7DmuNameRefusal(const char* part, const char* sep) {
  if (!part) return nullptr;
  if (sep && *sep && std::strstr(part, sep)) return "Neighbour030";
  if (std::strcmp(part, ".") == 0 || std::strcmp(part, "..") == 0) return "Neighbour033";
  for (const char* c = part; *c; ++c) {
    const unsigned char u = static_cast<unsigned char>(*c);
    if (*c == '/' || *c == '\\' || u < 0x20 || u == 0x7f) return "Neighbour032";
  }
  return nullptr;
}

extern "C" int x7IsDmuNamePart(const char* part, const char* sep) { return x7DmuNameRefusal(part, sep) ? 0 : 1; }

extern "C" PLTstatus x7ShowDmuNameRefusal(const char* id, const char* what, const char* sep, int kind,
                                         integer mfail, const char* unit, const char* function, int line) {
  const bool separator = std::strcmp(id, "Neighbour030") == 0;
  return uiShowText1(id, separator ? "SEP" : "NAME", separator ? sep : what, kind, mfail, unit, function, line);
}
