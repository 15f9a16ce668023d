// The object manager's file reader against a line-by-line reader built only from the
// library's trim and list operations, on random files full of what the list rules and the
// line rules care about: braces, quotes, backslashes, NULs, continuations, white space of
// every kind and lines longer than a temporary buffer. Both must give the same objects in
// the same order, print the same and report the same messages.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include "support/testfiles.h"
#include "sysutil/sys_err.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_objset_form.h"
#include "sysutil/sys_string.h"

namespace {

/* The file form read the plain way: fgets into 65,536 bytes, every line trimmed, joined
 * at a trailing backslash, trimmed again and split by the list reader. */
bool reference_physical(FILE* in, std::string& line) {
  static char buffer[65536];
  if (!std::fgets(buffer, sizeof buffer, in)) return false;
  size_t n = std::strlen(buffer);
  if (n > 0 && buffer[n - 1] == '\n') buffer[--n] = '\0';
  line.assign(buffer, n);
  return true;
}

bool reference_logical(FILE* in, std::string& logical) {
  logical.clear();
  std::string physical;
  while (reference_physical(in, physical)) {
    std::string trimmed = sys_string_trim(physical.c_str());
    bool joined = !trimmed.empty() && trimmed.back() == '\\';
    if (joined) trimmed.pop_back();
    logical += trimmed;
    if (!joined) return true;
  }
  return false;
}

void reference_read(sysObjSet* set, const char* path) {
  FILE* in = std::fopen(path, "r");
  ASSERT_NE(in, nullptr);
  sysObj* current = nullptr;
  std::string logical;
  while (reference_logical(in, logical)) {
    std::string line = sys_string_trim(logical.c_str());
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '@') {
      current = nullptr;
      if (line.size() == 1) continue;
      current = sys_objset_obj_get(set, line.c_str() + 1);
      if (!current) sys_objset_obj_create(set, line.c_str() + 1, &current);
      continue;
    }
    if (!current) continue;
    const char* name = sys_strlist_index(line.c_str(), 0);
    std::string slotName = name ? sys_string_trim(name) : "";
    const char* value = sys_strlist_range(line.c_str(), 1, -1);
    std::string slotValue = value ? sys_string_trim(value) : "";
    sys_obj_slot_set(current, slotName.c_str(), slotValue.c_str());
  }
  std::fclose(in);
}

std::string dump(sysObjSet* set) {
  std::string out;
  sysHTabGenCursor* objects = nullptr;
  while (sys_objset_cursor_next(set, &objects)) {
    out += std::string("@") + sys_objset_key_cget(objects) + "\n";
    sysHTabGenCursor* slots = nullptr;
    while (sys_obj_slot_cursor_next(sys_objset_obj_cget(objects), &slots))
      out += std::string(" <") + sys_obj_slotname_cget(slots) + "> <" + sys_obj_slotvalue_cget(slots) + ">\n";
  }
  return out;
}

int message_count() {
  int n = 0;
  sys_err_message_storage(0, &n, nullptr, nullptr, nullptr, nullptr);
  return n;
}

struct Outcome {
  std::string objects, printed;
  int messages = 0;
};

template <class Read>
Outcome outcome(const std::string& path, Read read) {
  Outcome o;
  sysObjSet* set = sys_objset_create();
  int before = message_count();
  testing::internal::CaptureStdout();
  read(set, path.c_str());
  o.printed = testing::internal::GetCapturedStdout();
  o.messages = message_count() - before;
  o.objects = dump(set);
  sys_objset_rm(&set);
  return o;
}

/* A random file of object lines, slot lines and the characters that decide how they read. */
std::string random_file(std::mt19937& rng) {
  static const char* const kPieces[] = {
      "{", "}", "\"", "\\", " ", "\t", "\r", "\v", "\f", "@", "#", "{a}", "{b c}", "} ",
      "x", "yz", "{1} {2}", "\\\n", "\n", "\n", "\n", "" /* a NUL */, "\"q r\"", "{{i}}"};
  static const char* const kStarts[] = {"@K", "@", "@ L", "{N} ", "{V}", "{N}", "  {a} ", "#", "",
                                        "{x}y ", "{", "\\", "{n} \"", "{}", "{W} w", "{} e"};
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  std::string file;
  int lines = 1 + static_cast<int>(pick(40));
  for (int l = 0; l < lines; ++l) {
    file += kStarts[pick(std::size(kStarts))];
    if (pick(4) == 0 && l % 2) file += std::to_string(l);
    int pieces = static_cast<int>(pick(8));
    for (int p = 0; p < pieces; ++p) {
      size_t k = pick(std::size(kPieces));
      if (kPieces[k][0] == '\0') file += '\0';
      else file += kPieces[k];
    }
    if (pick(60) == 0) file += std::string(40000 + pick(40000), "ab{} \\"[pick(6)]);
    if (pick(50) == 0) file += std::string(65534 + pick(4), 'w') + "\\\n" + std::string(pick(3), 'v');
    if (pick(8) != 0) file += '\n';
  }
  return file;
}

TEST(SysObjFormFileReader, GivesWhatTheLineByLineReaderGivesOnRandomFiles) {
  const plttest::ScopedTree made(plttest::makeTempDir("/tmp/objsetdiff"));
  const std::string& dir = made.path();
  ASSERT_FALSE(dir.empty());
  const std::string path = dir + "/in.txt";
  std::mt19937 rng(20261226);
  for (int round = 0; round < 400; ++round) {
    std::string file = random_file(rng);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << file;
    Outcome want = outcome(path, reference_read);
    Outcome got = outcome(path, [](sysObjSet* s, const char* p) { sys_objset_file_read1(s, p); });
    ASSERT_EQ(got.objects, want.objects) << "round " << round;
    ASSERT_EQ(got.printed, want.printed) << "round " << round;
    ASSERT_EQ(got.messages, want.messages) << "round " << round;
  }
}

}  // namespace
