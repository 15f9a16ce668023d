// The brace counting of a 4D navigator scene read back, apart from what its blocks do in
// the workbench: the scanner walks the lines and tells a sink where a block begins and
// ends, which item its definition line names and which of its model lines are visible.
// Nested blocks are kept on a list of their own, not on the machine stack, so a scene
// nested as deep as its size allows is read like a flat one.
#ifndef VYD_SRC_X0WKBNCH_NAVSCAN_H
#define VYD_SRC_X0WKBNCH_NAVSCAN_H

#include <string>

#include "plt/types.h"

namespace navscene {

// What the blocks of a scene do. Each call answers a status; a non-zero one ends the
// whole reading with it. `mfail` is the reading's.
class Sink {
 public:
  virtual ~Sink() = default;
  // A block is entered (its mfail was just cleared) and left with the status it ends with.
  virtual void enter() {}
  virtual void leave(PLTstatus, integer*) {}
  // No block up to the last line (mfail is set): the answer to the user.
  virtual PLTstatus noBlock(integer* mfail) = 0;
  // The block's definition names `value`: *found when the block then has an item.
  virtual PLTstatus definition(const std::string& value, bool* found, integer* mfail) = 0;
  // A model line of a visible block that has an item.
  virtual PLTstatus title(const char* line, integer* mfail) = 0;
  // The first line deeper than a model element in a block.
  virtual void tooDeep() {}
  // The line after a block's Separator opens no brace: the block is empty.
  virtual void emptyBlock() {}
};

// Reads the block that starts at the first "Separator" line from *at on, with the blocks
// nested in it, and leaves *at after it (never beyond the last line).
PLTstatus readBlock(SetOfStrings lines, integer* at, int fatherVisible, Sink& sink, integer* mfail);

// The index of the first line from `from` to the last holding `text`, or -1.
integer findLine(SetOfStrings lines, integer from, const char* text);

// The value of a definition line: from 12 characters after "definition" to the line's
// last character, exclusive.
std::string definitionValue(const char* line);

}  // namespace navscene

#endif
