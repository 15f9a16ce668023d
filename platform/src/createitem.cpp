// CreateItem: a stored object of the receiving class made from a dialog's values. Unlike
// CreateObject, which leaves a refused creation to the sender's frame, it brackets the
// store and the class's creation step in a frame of its own, so that a creation it
// answers as failed leaves nothing behind whoever sent it. And the master every new item
// revision gets: structure relations point at masters, so a revision without one could
// not be placed in an assembly.
#include <string>

#include "internal.h"
#include "pltmsgs.h"
#include "plt/db.h"
#include "plt/meta.h"
#include "plt/obj.h"

namespace plt {

PLTstatus makeMaster(ObjectPtr revision) {
  Home* h = home();
  if (!h || !h->meta) return PLT_ERR_NOTFOUND;
  std::string masterClass, relationClass;
  if (!masterOf(h->meta, textOf(revision, "Class"), &masterClass, &relationClass)) return 0;
  const std::string revisionId = obidOf(revision);
  if (revisionId.empty()) return PLT_ERR_ARG;
  ObjectPtr master = nullptr, rel = nullptr;
  PLTstatus st = objNew(masterClass.c_str(), &master);
  // The revision's texts that the master also has (its number, its database), not its
  // identity or its dates, which the store gives the master of its own.
  for (const AttrDef* a : st ? std::vector<const AttrDef*>{} : allAttrs(h->meta, masterClass)) {
    if (st || (a->kind != Kind::String && a->kind != Kind::Integer)) continue;
    if (a->name == "CreationDate" || a->name == "LastUpdate" || a->name == "DisplayedName") continue;
    string v = nullptr;
    if (objGetAttribute(revision, a->name.c_str(), &v) == 0 && v) st = objSetAttribute(master, a->name.c_str(), v);
  }
  if (st == 0) st = dbStoreObject(master);
  if (st == 0) st = objNew(relationClass.c_str(), &rel);
  if (st == 0) st = objSetAttribute(rel, "Left", revisionId.c_str());
  if (st == 0) st = objSetAttribute(rel, "Right", obidOf(master).c_str());
  if (st == 0) st = objSetAttribute(rel, "LeftClass", textOf(revision, "Class").c_str());
  if (st == 0) st = objSetAttribute(rel, "RightClass", masterClass.c_str());
  const std::string db = textOf(revision, "CurDbName");
  if (st == 0 && !db.empty()) st = objSetAttribute(rel, "CurDbName", db.c_str());
  if (st == 0) st = dbStoreObject(rel);
  objDispose(rel);
  objDispose(master);
  return st;
}

// (className, dialogObj, newObj out, mfail)
PLTstatus msgCreateItem(void** args, int* types, int count) {
  if (!args || count != 4 || !arg<integer*>(args, 3)) return PLT_ERR_ARG;
  int frame = 0;
  PLTstatus st = dbBeginFrame(&frame);
  if (st) return st;
  st = msgCreateObject(args, types, count);
  if (st == 0 && *arg<integer*>(args, 3) == 0) return dbEndFrame(frame);
  dbClearFrame(frame);
  return st;
}

}  // namespace plt
