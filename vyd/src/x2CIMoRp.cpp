// x2CIMoRp: the relation between a CATIA item and its model representation nodes; the
// expansion answers from the item-to-node relations of the set g2GIModRepObjSet, each node
// with its dynamic attributes computed.
#include <cstddef>

#include "fep/svr/methodentry.h"
#include "plt/relation.h"
#include "vyd/src/x2TreeRel.h"

using namespace g0tree;

extern "C" PLTstatus vydx2CIMoRpExpandObject3(PLTconstString className, ObjectPtr object, PLTconstString relationship,
                                              integer scope, ObjectPtr dialogObject, SetOfObjects* otherSideObjSet,
                                              SetOfObjects* relObjSet, integer* mfail);

namespace {

const char kUnit[] = "x2CIMoRp";

PLTstatus nodesOf(const char* label, ObjectPtr item, SetOfObjects* others, SetOfObjects* rels, integer* mfail) {
  SetOfObjects set = nullptr;
  objGetSetOfObjects(item, "g2GIModRepObjSet", &set);
  feput_trace(label, "g2GIModRepObjSet contains %d objects", low_set_size(set));
  for (int i = 0, n = low_set_size(set); i < n; ++i) {
    ObjectPtr rel = static_cast<ObjectPtr>(low_set_get(set, i));
    ObjectPtr left = nullptr, node = nullptr;
    objGetObject(rel, "LeftMember", &left);
    if (!left || ulyCompareAttrVals(item, left, nullptr) != 1) continue;
    objGetObject(rel, "RightMember", &node);
    if (!node) continue;  // a relation without its node would put the two sets out of step
    G0_CALL(label, "ulyCopyObjectToSet rel", ulyCopyObjectToSet(rels, rel));
    G0_STEP(label, "InflateAllDynamicAttrs", _InflateAllDynamicAttrsAtClass(nullptr, 0, node, mfail));
    G0_CALL(label, "ulyCopyObjectToSet node", ulyCopyObjectToSet(others, node));
  }
  return 0;
}

}  // namespace

extern "C" PLTstatus vydx2CIMoRpExpandObject3(PLTconstString className, ObjectPtr object, PLTconstString relationship,
                                              integer /*scope*/, ObjectPtr /*dialogObject*/,
                                              SetOfObjects* otherSideObjSet, SetOfObjects* relObjSet, integer* mfail) {
  static const char func[] = "vydx2CIMoRpExpandObject3";
  static const char label[] = "x2CIMoRp:ExpandObject3";
  return x2rel::expand(func, kUnit, label, className, object, relationship, otherSideObjSet, relObjSet, mfail,
                       [&] { return nodesOf(label, object, otherSideObjSet, relObjSet, mfail); });
}

METHOD_ENTRY(vydx2CIMoRpExpandObject3)
