// The brace counting of a scene read back. Each open block is one entry of a list: a
// nested block is pushed where its Separator line stands and popped where its braces
// close, so the depth of the file costs a list entry a block, never a machine stack frame.
#include "vyd/src/x0WkBnch_navscan.h"

#include <cstring>
#include <vector>

#include "plt/set.h"

namespace navscene {

namespace {

constexpr integer kFailed = 1001;

// A line of the file; one that is missing reads as "Null".
const char* lineAt(SetOfStrings lines, integer i) {
  const char* l = i >= 0 && i < low_set_size(lines) ? low_set_get_str(lines, static_cast<int>(i)) : nullptr;
  return l ? l : "Null";
}

bool has(const char* line, const char* text) { return std::strstr(line, text) != nullptr; }

// The depth after a line's braces: a line holding both changes nothing.
int braces(const char* line, int depth) {
  const bool open = has(line, "{"), close = has(line, "}");
  if (open && close) return depth;
  return open ? depth + 1 : close ? depth - 1 : depth;
}

// One block being read: the braces it holds open, its own visibility (forced off under a
// hidden father), its father's, whether its definition found an item, and whether a line
// too deep was told already.
struct Block {
  int depth = 1;
  int visible = 0;
  int father = 0;
  bool item = false;
  bool reported = false;
};

class Scanner {
 public:
  Scanner(SetOfStrings lines, integer* at, Sink& sink, integer* mfail)
      : lines_(lines), at_(*at), last_(low_set_size(lines) - 1), sink_(sink), mfail_(mfail) {}

  PLTstatus run(int fatherVisible) {
    PLTstatus st = begin(fatherVisible);
    while (st == 0 && !open_.empty()) st = step();
    // A failing status ends every block still open with it.
    while (!open_.empty()) end(st);
    return st;
  }

 private:
  // Enters the block whose Separator is the next from the index on; it stays open only
  // when the line after its Separator opens its braces.
  PLTstatus begin(int fatherVisible) {
    *mfail_ = 0;
    sink_.enter();
    const integer start = findLine(lines_, at_, "Separator");
    if (start < 0) {
      at_ = last_;
      *mfail_ = kFailed;
      const PLTstatus st = sink_.noBlock(mfail_);
      sink_.leave(st, mfail_);
      return st;
    }
    at_ = start + 1;
    if (!has(lineAt(lines_, at_), "{")) {
      sink_.emptyBlock();
      sink_.leave(0, mfail_);
      return 0;
    }
    ++at_;
    Block b;
    b.father = fatherVisible;
    open_.push_back(b);
    return 0;
  }

  void end(PLTstatus st) {
    open_.pop_back();
    sink_.leave(st, mfail_);
  }

  // One line of the innermost open block, or its end.
  PLTstatus step() {
    Block& b = open_.back();
    if (b.depth <= 0 || at_ >= last_) {
      if (at_ > last_) at_ = last_;
      end(0);
      return 0;
    }
    const char* line = lineAt(lines_, at_);
    if (has(line, "visibility 1")) {
      b.visible = b.father ? 1 : 0;
    } else if (has(line, "visibility 0")) {
      b.visible = 0;
    } else if (b.depth >= 3) {
      // Deeper than a model element: told once, its braces still counted so that the
      // block closes where the file closes it.
      if (!b.reported) sink_.tooDeep();
      b.reported = true;
      b.depth = braces(line, b.depth);
    } else if (b.depth == 2 && has(line, "TITLE") && b.item && b.father == 1 && b.visible == 1) {
      // The marking's mfail is not looked at: the reading goes on.
      const PLTstatus st = sink_.title(line, mfail_);
      if (st) return st;
    } else if (has(line, "{") || has(line, "}")) {
      b.depth = braces(line, b.depth);
    } else if (has(line, "Separator")) {
      // Read from this line on; the nested block leaves the index after itself.
      return begin(b.visible);
    } else if (has(line, "definition") && !has(line, "fields")) {
      bool found = false;
      const PLTstatus st = sink_.definition(definitionValue(line), &found, mfail_);
      b.item = found;
      if (st) return st;
      if (*mfail_) {
        end(0);  // a failed lookup ends its block at once
        return 0;
      }
    }
    ++at_;
    return 0;
  }

  SetOfStrings lines_;
  integer& at_;
  const integer last_;
  Sink& sink_;
  integer* mfail_;
  std::vector<Block> open_;
};

}  // namespace

integer findLine(SetOfStrings lines, integer from, const char* text) {
  for (integer i = from, last = low_set_size(lines) - 1; i <= last; ++i)
    if (has(lineAt(lines, i), text)) return i;
  return -1;
}

std::string definitionValue(const char* line) {
  const std::string l = line ? line : "";
  const size_t word = l.find("definition");
  if (word == std::string::npos) return "";
  const size_t from = word + 12;
  return from < l.size() ? l.substr(from, l.size() - 1 - from) : "";
}

PLTstatus readBlock(SetOfStrings lines, integer* at, int fatherVisible, Sink& sink, integer* mfail) {
  Scanner scanner(lines, at, sink, mfail);
  return scanner.run(fatherVisible);
}

}  // namespace navscene
