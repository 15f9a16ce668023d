/* Fuzz target: the brace counting of a 4D navigator scene read back, on the input's lines
 * as the scene exit reads them, without a home: the blocks' items are names that a
 * definition finds when they hold "ROOT" or are of odd length, and a name beginning with
 * "F" fails its lookup. The blocks entered are all left, the index ends on a line of the
 * file or just after it, and for a scene of a few thousand blocks at most the events are those of the
 * reading done block by block on the machine stack, the way the block handler is
 * described. */
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "vyd/src/x0WkBnch_navscan.h"

namespace {

constexpr integer kFailed = 1001;

// What the reading did, as one text an event.
class Recorder : public navscene::Sink {
 public:
  void enter() override {
    ++open;
    events.push_back("enter");
  }
  void leave(PLTstatus st, integer* mfail) override {
    --open;
    fuzz::check(open >= 0, "a block left once");
    events.push_back("leave " + std::to_string(st) + " " + std::to_string(*mfail));
  }
  PLTstatus noBlock(integer*) override {
    events.push_back("none");
    return 0;
  }
  PLTstatus definition(const std::string& value, bool* found, integer* mfail) override {
    events.push_back("def " + value);
    if (!value.empty() && value[0] == 'F') {
      *found = false;
      *mfail = kFailed;
      return 0;
    }
    *found = value.find("ROOT") != std::string::npos || value.size() % 2 == 1;
    return 0;
  }
  PLTstatus title(const char* line, integer* mfail) override {
    events.push_back(std::string("title ") + line);
    *mfail = std::strlen(line) % 3 == 0 ? kFailed : 0;  // not looked at by the reading
    return 0;
  }
  int open = 0;
  std::vector<std::string> events;
};

const char* lineAt(SetOfStrings lines, integer i) {
  const char* l = i >= 0 && i < low_set_size(lines) ? low_set_get_str(lines, static_cast<int>(i)) : nullptr;
  return l ? l : "Null";
}
bool has(const char* line, const char* text) { return std::strstr(line, text) != nullptr; }

// The block read the way it is described: one call a block, nested blocks by recursion.
PLTstatus reference(SetOfStrings lines, integer& at, int father, Recorder& sink, integer* mfail) {
  *mfail = 0;
  sink.enter();
  const integer last = low_set_size(lines) - 1;
  const integer start = navscene::findLine(lines, at, "Separator");
  PLTstatus st = 0;
  if (start < 0) {
    at = last;
    *mfail = kFailed;
    st = sink.noBlock(mfail);
    sink.leave(st, mfail);
    return st;
  }
  at = start + 1;
  if (!has(lineAt(lines, at), "{")) {
    sink.leave(0, mfail);
    return 0;
  }
  ++at;
  int depth = 1, visible = 0;
  bool item = false;
  while (depth > 0 && at < last) {
    const char* line = lineAt(lines, at);
    const bool open = has(line, "{"), close = has(line, "}");
    const int moved = open && close ? depth : open ? depth + 1 : close ? depth - 1 : depth;
    if (has(line, "visibility 1")) {
      visible = father ? 1 : 0;
    } else if (has(line, "visibility 0")) {
      visible = 0;
    } else if (depth >= 3) {
      depth = moved;
    } else if (depth == 2 && has(line, "TITLE") && item && father == 1 && visible == 1) {
      sink.title(line, mfail);
    } else if (open || close) {
      depth = moved;
    } else if (has(line, "Separator")) {
      st = reference(lines, at, visible, sink, mfail);
      if (st) {
        sink.leave(st, mfail);
        return st;
      }
      continue;
    } else if (has(line, "definition") && !has(line, "fields")) {
      sink.definition(navscene::definitionValue(line), &item, mfail);
      if (*mfail) {
        sink.leave(0, mfail);
        return 0;
      }
    }
    ++at;
  }
  if (at > last) at = last;
  sink.leave(0, mfail);
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetOfStrings lines = fuzz::lines_of(data, size);
  const integer last = low_set_size(lines) - 1;
  const integer open = last >= 1 ? navscene::findLine(lines, 1, "{") : -1;
  if (open >= 0) {
    integer at = open + 1, mfail = -1;
    Recorder read;
    fuzz::check(navscene::readBlock(lines, &at, 1, read, &mfail) == 0, "no status without a failing sink");
    fuzz::check(read.open == 0, "every block entered is left");
    // An empty block on the last line leaves the index just after it.
    fuzz::check(at >= 0 && at <= last + 1, "the index stays on the file's lines or just after them");
    long blocks = 0;
    for (int i = 0; i <= last; ++i) blocks += has(lineAt(lines, i), "Separator");
    if (blocks <= 2000) {
      integer again = open + 1, mfailAgain = -1;
      Recorder described;
      reference(lines, again, 1, described, &mfailAgain);
      fuzz::check(described.events == read.events, "the blocks read as described");
      fuzz::check(again == at && mfailAgain == mfail, "the same index and mfail after it");
    }
  }
  low_set_destroy(&lines);
  return 0;
}
