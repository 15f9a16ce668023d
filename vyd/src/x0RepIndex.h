// While a selection of the workbench's nodes is marked (one message in one server
// process), the copies of a model representation in the context object are found through
// an index built once, not by a walk over every display relation for every representation.
// The index answers only for the context it was opened on; a list of relations that grew
// or shrank, or a copy no longer where it stood, has it built again. What the marking sends
// changes values only, never which representations a right member shows.
#ifndef VYD_SRC_X0REPINDEX_H
#define VYD_SRC_X0REPINDEX_H

#include <vector>

#include "plt/plt.h"

namespace x0rep {

// Opens the index on `ctx` for the scope's life; scopes do not nest (an inner one is none).
class IndexScope {
 public:
  explicit IndexScope(ObjectPtr ctx);
  ~IndexScope();
  IndexScope(const IndexScope&) = delete;
  IndexScope& operator=(const IndexScope&) = delete;

 private:
  bool opened_ = false;
};

// The copies of the representation with OBID `obid` among the representations of the
// context's right members, in list order; false when no index is open on `ctx` (the caller
// walks the relations itself).
bool copiesIn(ObjectPtr ctx, const char* obid, std::vector<ObjectPtr>* copies);

}  // namespace x0rep

#endif
