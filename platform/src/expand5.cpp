// The platform's ExpandObject5: an expansion along a relationship named, as ExpandObject2,
// by the relation class itself (its subclasses count too) or by an item class, which the
// relation class declaring the relationship stands for. The level is accepted as callers
// pass it; every level answers the stored relations that leave the object directly.
// ExpandObject4 takes the relation class alone, the relationship naming the direction.
#include <string>

#include "internal.h"
#include "plt/meta.h"
#include "plt/msg.h"
#include "plt/relation.h"

namespace {

using plt::arg;

// (className, obj, relationship, level, condition, objs out, rels out, mfail)
PLTstatus expandObject5(void** a) {
  PLTconstString cls = arg<PLTconstString>(a, 0);
  PLTconstString relationship = arg<PLTconstString>(a, 2);
  SetOfObjects* objs = arg<SetOfObjects*>(a, 5);
  SetOfObjects* rels = arg<SetOfObjects*>(a, 6);
  integer* mfail = arg<integer*>(a, 7);
  if (!mfail || !cls || !relationship || !objs || !rels) return PLT_ERR_ARG;
  *mfail = 0;
  *objs = *rels = nullptr;
  MetaPtr meta = nullptr;
  int side = 0;
  PLTstatus st = oiMetaGetDefaultMeta(&meta);
  if (st == 0) st = metaGetRelationshipSide(meta, cls, relationship, &side);
  if (st) return st;
  const std::string over = side ? std::string(cls) : plt::relationClassOf(relationship);
  return over.empty() ? PLT_ERR_NOTFOUND
                      : plt::expandRelations(over.c_str(), arg<ObjectPtr>(a, 1), relationship, objs, rels);
}

// (className, obj, relationship, objs out, rels out, mfail)
PLTstatus expandObject4(void** a) {
  PLTconstString cls = arg<PLTconstString>(a, 0);
  PLTconstString relationship = arg<PLTconstString>(a, 2);
  SetOfObjects* objs = arg<SetOfObjects*>(a, 3);
  SetOfObjects* rels = arg<SetOfObjects*>(a, 4);
  integer* mfail = arg<integer*>(a, 5);
  if (!mfail || !cls || !relationship || !objs || !rels) return PLT_ERR_ARG;
  *mfail = 0;
  return plt::expandRelations(cls, arg<ObjectPtr>(a, 1), relationship, objs, rels);
}

PLTstatus expand5Lookup(char* key, methodPtr_t* entry) {
  const std::string k(key);
  if (k == "PltRootExpandObject5") *entry = expandObject5;
  else if (k == "PltRootExpandObject4") *entry = expandObject4;
  else return PLT_ERR_NOMETHOD;
  return 0;
}

// The message is there as soon as the platform library is loaded.
[[maybe_unused]] const int kRegistered = msgRegisterGetMethodPtr(expand5Lookup);

}  // namespace
