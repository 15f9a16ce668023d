// The structure text of the e-variant save, the lines the CAD side sends, read into the
// update data the passes walk. It needs no home: nothing but the lines is looked at.
#ifndef VYD_VYDUTIL_X7PCEVYD_TEXT_H
#define VYD_VYDUTIL_X7PCEVYD_TEXT_H

#include "plt/types.h"
#include "sysutil/sys_objset.h"

namespace evyd {

// "@KEY" opens (or reopens) an object, "@" alone closes it, "{NAME} value" sets a slot of
// the open object (a later value wins; an empty one sets nothing); blank and comment
// lines, slot lines outside an object, and keys and slot names that begin with "\x01"
// (the run's own) are skipped. Each line is read on its own, so
// no text can make the reading deeper or slower than its length. The caller owns the set.
sysObjSet* readStructure(SetOfStrings lines);

}  // namespace evyd

#endif
