// x2CTDoc: the relation between a CATIA item and the document it stands for; the
// expansion answers from the item's own document relation set.
#include <cstddef>

#include "fep/svr/methodentry.h"
#include "vyd/src/x2TreeRel.h"

using namespace g0tree;

// Answers a relation and its document only when the item's set holds exactly one document
// relation. The shared wrapper checks the arguments and presets mfail before the body creates both
// result sets and fills them.
extern "C" PLTstatus vydx2CTDocExpandObject3(PLTconstString className, ObjectPtr object, PLTconstString relationship,
                                             integer scope, ObjectPtr dialogObject, SetOfObjects* otherSideObjSet,
                                             SetOfObjects* relObjSet, integer* mfail);

namespace {

const char kUnit[] = "x2CTDoc";

PLTstatus documentOf(const char* label, const char* func, ObjectPtr item, SetOfObjects* others, SetOfObjects* rels,
                     integer* mfail) {
  SetOfObjects docs = nullptr;
  objGetSetOfObjects(item, "g2GIDocObjSet", &docs);
  // No document and several documents are treated alike: the trace notes it, and the caller gets
  // empty sets with status 0 and mfail 0.
  if (low_set_size(docs) != 1) {
    feput_trace(label, "Nr of related Documents wrong!!!");
    return 0;
  }
  ObjectPtr rel = static_cast<ObjectPtr>(low_set_get(docs, 0));
  // The relation goes out as a copy, because the original still belongs to the item's own set.
  G0_CALL(label, "ulyCopyObjectToSet rel", ulyCopyObjectToSet(rels, rel));
  ObjectPtr doc = nullptr;
  G0_STEP(label, "GetItemObjOfRel", _GetItemObjOfRelAtClass(nullptr, 0, rel, 2, &doc, mfail));
  if (!doc) return uiShowText("23g0GenItm003", nullptr, 0, 0, kUnit, func, 0);
  // The fetched document itself goes to the caller.
  G0_CALL(label, "ulyAddObjectToSet doc", ulyAddObjectToSet(others, doc));
  return 0;
}

}  // namespace

extern "C" PLTstatus vydx2CTDocExpandObject3(PLTconstString className, ObjectPtr object, PLTconstString relationship,
                                             integer /*scope*/, ObjectPtr /*dialogObject*/,
                                             SetOfObjects* otherSideObjSet, SetOfObjects* relObjSet, integer* mfail) {
  static const char func[] = "vydx2CTDocExpandObject3";
  static const char label[] = "x2CTDoc:ExpandObject3";
  // The sets are created before the lookup, so an item without a document yields two empty sets.
  // Whatever set pointers the caller passed in are replaced, not added to.
  return x2rel::expand(func, kUnit, label, className, object, relationship, otherSideObjSet, relObjSet, mfail, [&] {
    *relObjSet = low_set_create(1);
    *otherSideObjSet = low_set_create(1);
    return documentOf(label, func, object, otherSideObjSet, relObjSet, mfail);
  });
}

METHOD_ENTRY(vydx2CTDocExpandObject3)
