/* Fuzz target: the supplier structure file as the supplier import reads it, in memory and
 * without a platform home: the text into an object manager, the ticket, and the walk from
 * "ROOT" for the change flags. The walk must end, meet only objects of the file, end at its
 * refusal, and meet no more changes than the lists it walks hold (each part walked once). */
#include <cstdint>
#include <set>

#include "fuzz/fuzz_support.h"
#include "sysutil/sys_list.h"
#include "vyd/vydutil/x7Supplier.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sysObjSet* om = x7ReadObjMgrFromText(reinterpret_cast<const char*>(data), size);
  fuzz::check(om != nullptr, "a set for every text");
  if (sysObj* ticket = sys_objset_obj_get(om, "TICKET")) (void)sys_obj_slotvalue_get(ticket, "EXPSESSION_OBID");
  std::set<sysObj*> members;
  size_t elements = 0;  // what the walk can meet at most: every element of the lists it reads
  sysHTabGenCursor* cursor = nullptr;
  while (sys_objset_cursor_next(om, &cursor)) {
    sysObj* o = sys_objset_obj_cget(cursor);
    members.insert(o);
    for (const char* slot : {"PRODUCT", "DOCCOMS", "SUBASSRELATIONS"})
      if (const char* list = sys_obj_slotvalue_get(o, slot)) elements += static_cast<size_t>(sys_strlist_len(list));
  }
  const std::vector<x7::SupplierMark> marks = x7::x7SupplierMarks(om, sys_objset_obj_get(om, "ROOT"));
  fuzz::check(marks.size() <= elements + 1, "the walk meets each list element of a part once");
  for (size_t i = 0; i < marks.size(); ++i) {
    fuzz::check(members.count(marks[i].obj) == 1, "a mark names an object of the file");
    fuzz::check(marks[i].kind != x7::SupplierMark::Refused || i + 1 == marks.size(), "a refusal ends the walk");
  }
  sys_objset_rm(&om);
  return 0;
}
