// The item display relations of the context held for the running message, by the OBID of
// the item each one shows (its RightMember). Writing back an item and finding a workbench
// item by its OBID each asked the whole list, so whole-tree work (a session restore, a
// scene read back) grew with the square of the tree; the index is taken once per
// outermost message and dropped when it returns. Hidden outside the library.
#ifndef FEP_SRC_G0GENITM_SHOWN_H
#define FEP_SRC_G0GENITM_SHOWN_H

#include <vector>

#include "plt/plt.h"
#include "sysutil/sys_internal.h"

namespace g0shown {

// The positions in `list` of the relations whose right member has the OBID `obid`, in
// list order; false when the index does not answer for this list (it is not the list of
// the context held for the message, or one of its relations cannot be read): the caller
// walks the list itself. `memberless` gets the positions of the relations that show no
// item. Every position answered was checked against the list as it stands now.
SYS_HIDDEN bool showing(ObjectPtr ctx, SetOfObjects list, const char* obid, std::vector<int>& at,
                        std::vector<int>& memberless);

}  // namespace g0shown

#endif
