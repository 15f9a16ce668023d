// x2CTDoc: the relation between a CATIA item and the document it stands for; the
// expansion answers from the item's own document relation set.
#include "fep/msg/fepdynmess.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"

using namespace g0tree;

extern "C" PLTstatus vydx2CTDocExpandObject3(PLTconstString className, ObjectPtr object, PLTconstString relationship,
                                             integer scope, ObjectPtr dialogObject, SetOfObjects* otherSideObjSet,
                                             SetOfObjects* relObjSet, integer* mfail);

namespace {

const char kUnit[] = "x2CTDoc";

PLTstatus documentOf(const char* label, const char* func, ObjectPtr item, SetOfObjects* others, SetOfObjects* rels,
                     integer* mfail) {
  SetOfObjects docs = nullptr;
  objGetSetOfObjects(item, "g2GIDocObjSet", &docs);
  if (low_set_size(docs) != 1) {
    feput_trace(label, "Nr of related Documents wrong!!!");
    return 0;
  }
  ObjectPtr rel = static_cast<ObjectPtr>(low_set_get(docs, 0));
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
                                             SetOfObjects* otherSideObjSet, SetOfObjects* relObjSet,
                                             integer* mfail) {
  static const char func[] = "vydx2CTDocExpandObject3";
  static const char label[] = "x2CTDoc:ExpandObject3";
  PLTstatus dstat = Args(func, kUnit)
                        .need(className, "className")
                        .need(object, "object")
                        .need(relationship, "relationship")
                        .need(otherSideObjSet, "otherSideObjSet")
                        .need(relObjSet, "relObjSet")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  *relObjSet = low_set_create(1);
  *otherSideObjSet = low_set_create(1);
  dstat = documentOf(label, func, object, otherSideObjSet, relObjSet, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

METHOD_ENTRY(vydx2CTDocExpandObject3)
