/* The walk of a returned supplier structure for its change flags. A flag counts only when
 * its slot holds exactly "1". */
#include "vyd/vydutil/x7Supplier.h"

#include <cstring>
#include <set>
#include <string>

#include "sysutil/sys_list.h"

namespace x7 {

bool flagged(sysObj* o, const char* slot) {
  const char* v = o ? sys_obj_slotvalue_get(o, slot) : nullptr;
  return v && std::strcmp(v, "1") == 0;
}

std::string slotText(sysObj* o, const char* slot) {
  const char* v = o ? sys_obj_slotvalue_get(o, slot) : nullptr;
  return v ? v : "";
}

// The elements of a list slot; a missing or empty slot is an empty list.
std::vector<std::string> listOf(sysObj* o, const char* slot) {
  const std::string list = slotText(o, slot);
  return sysStrListElements(list.c_str()).texts();
}

std::vector<SupplierMark> x7SupplierMarks(sysObjSet* objMgr, sysObj* part) {
  std::vector<SupplierMark> out;
  struct Frame {
    sysObj* part;
    std::vector<std::string> occurrences;
    size_t next = 0;
  };
  std::vector<Frame> stack;
  std::set<sysObj*> onPath, walked;
  // The part's own changes; false when the part stands above itself (the walk ends).
  auto enter = [&](sysObj* p) {
    if (onPath.count(p)) {
      out.push_back({SupplierMark::Refused, p});
      return false;
    }
    if (!walked.insert(p).second) return true;
    onPath.insert(p);
    for (const std::string& key : listOf(p, "PRODUCT")) {
      sysObj* prd = sys_objset_obj_get(objMgr, key.c_str());
      if (flagged(prd, "S_VYD_CHANGED_PRD") && slotText(prd, "ID") != "SVYD_DUMMY_OBID")
        out.push_back({SupplierMark::Product, prd});
    }
    for (const std::string& key : listOf(p, "DOCCOMS")) {
      sysObj* doc = sys_objset_obj_get(objMgr, key.c_str());
      if (flagged(doc, "S_VYD_CHANGED_GEO")) out.push_back({SupplierMark::Model, doc});
    }
    stack.push_back({p, listOf(p, "SUBASSRELATIONS")});
    return true;
  };
  if (!part || !enter(part)) return out;
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next == f.occurrences.size()) {
      onPath.erase(f.part);
      stack.pop_back();
      continue;
    }
    sysObj* occ = sys_objset_obj_get(objMgr, f.occurrences[f.next++].c_str());
    const std::vector<std::string> children = listOf(occ, "SUBASSRELATIONS");
    if (children.empty()) continue;
    if (children.size() != 1) {
      out.push_back({SupplierMark::Refused, occ});
      return out;
    }
    if (flagged(occ, "S_VYD_CHANGED_POS")) out.push_back({SupplierMark::Position, occ});
    sysObj* child = sys_objset_obj_get(objMgr, children[0].c_str());
    if (child && !enter(child)) return out;
  }
  return out;
}

}  // namespace x7
