/* The supplier structure file as the supplier import reads it: the file's text into an
 * object manager, and the walk from "ROOT" down the structure that finds what the supplier
 * flagged as changed. Neither asks the platform anything, so a returned file can be read
 * without a session. */
#ifndef VYD_VYDUTIL_X7SUPPLIER_H
#define VYD_VYDUTIL_X7SUPPLIER_H

#include <cstddef>
#include <string>
#include <vector>

#include "sysutil/sys_objset.h"

namespace x7 {

/* Whether a slot of `o` holds exactly "1" (a change flag). */
bool flagged(sysObj* o, const char* slot);
/* A slot's text, empty when the slot or the object is missing. */
std::string slotText(sysObj* o, const char* slot);
/* The elements of a list slot; a missing or empty slot is an empty list. */
std::vector<std::string> listOf(sysObj* o, const char* slot);

/* One change the walk met, in the order it met them: a flagged product of a part (its
 * "ID" not the dummy), a flagged model of a part's documents, a flagged position (the
 * occurrence), or the end of the walk because the structure cannot be walked (an occurrence
 * naming several parts, a part below itself), after which nothing more is met. */
struct SupplierMark {
  enum Kind { Product, Model, Position, Refused } kind;
  sysObj* obj;
};

/* The changes below `part` (the structure's "ROOT", say): its products and models, then
 * each occurrence of "SUBASSRELATIONS" with its part, depth first. A part reached a second
 * time is not walked again: what lies below it has been met already. The walk keeps its
 * own stack, so a deep structure costs memory, not the machine stack. */
std::vector<SupplierMark> x7SupplierMarks(sysObjSet* objMgr, sysObj* part);

}  // namespace x7

/* The object manager that the text of an exchange file builds (as x7ReadFileToObjMgr reads
 * the file line by line): never null. */
extern "C" sysObjSet* x7ReadObjMgrFromText(const char* text, size_t size);

#endif
