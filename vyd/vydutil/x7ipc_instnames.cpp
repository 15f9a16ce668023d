// The instance names under which a part's children occur in a V5 save: those of its
// sub-assemblies (x7GetPartSubAssInstNames) and those of its models with the part numbers
// and OBIDs of each occurrence (x7GetPartModelInstNames). Children the update data lists
// without a class keep what the PDM stored for them. Neither function changes the update
// data or the PDM.
#include <string>
#include <unordered_set>

#include "fep/feputil/g7fepFcts.h"
#include "plt/meta.h"
#include "plt/set.h"
#include "plt/ui.h"
#include "vyd/vydutil/x7ipc.h"
#include "vyd/vydutil/x7ipc_v5.h"

namespace {

using x7v5::equal;
using x7v5::filled;
using x7v5::isOne;

// sys_obj and sys_objset take non-const pointers; nothing here writes through them.
sysObj* slotsOf(const sysObj* o) { return const_cast<sysObj*>(o); }
sysObj* child(const sysObjSet* mgr, const std::string& key) {
  return sys_objset_obj_get(const_cast<sysObjSet*>(mgr), key.c_str());
}
const char* slot(const sysObj* o, const char* name) { return x7v5::slot(slotsOf(o), name); }
std::string value(const sysObj* o, const char* name) { return slot(o, name) ? slot(o, name) : ""; }

bool isSubAssembly(MetaPtr meta, const char* cls) {
  return g7IsUnderParent(meta, cls, "x0CTItem") || g7IsUnderParent(meta, cls, "Part");
}

// The five model lists of one walk, with the occurrences they hold, so that a repeated
// occurrence is found without comparing it with every earlier one (the order of the
// lists is unchanged). Every entry in the lists counts; only a carried-over stored entry
// is appended without being compared.
struct ModelLists {
  SetOfStrings *parts, *names, *numbers, *oldObids, *newObids;
  std::unordered_set<std::string> seen;  // part, model part and instance name, as one key
  static std::string key(const std::string& p, const std::string& m, const std::string& n) {
    return p + '\x1f' + m + '\x1f' + n;
  }

  void append(const std::string& p, const std::string& n, const std::string& m, const std::string& o1,
              const std::string& o2) {
    low_set_add_str(*parts, p.c_str());
    low_set_add_str(*names, n.c_str());
    low_set_add_str(*numbers, m.c_str());
    low_set_add_str(*oldObids, o1.c_str());
    low_set_add_str(*newObids, o2.c_str());
    seen.insert(key(p, m, n));
  }
};

struct Stored {
  SetOfStrings parts, names, numbers, oldObids, newObids;
  // The first stored entry with the instance name under the part, -1 for none.
  int find(const std::string& name, const std::string& part) const {
    for (int j = 0; j < low_set_size(names); ++j)
      if (equal(low_set_get_str(names, j), name.c_str()) && equal(low_set_get_str(parts, j), part.c_str())) return j;
    return -1;
  }
};

std::string at(SetOfStrings s, int j) {
  const char* v = j < low_set_size(s) ? low_set_get_str(s, j) : nullptr;
  return v ? v : "";
}

PLTstatus walkModels(const sysObjSet* mgr, const sysObj* part, MetaPtr meta, const Stored& stored, ModelLists& out) {
  const std::string partNumber = value(part, "PARTNUMBER");
  for (const std::string& key : x7v5::elements(slot(part, "SUBASSEMBLIES"))) {
    const sysObj* c = child(mgr, key);
    if (!c) continue;
    const char* cls = slot(c, "CLASSNAME");
    const std::string inst = value(c, "INSTANCENAME");
    if (!filled(cls)) {
      const int j = stored.names ? stored.find(inst, partNumber) : -1;
      if (j >= 0)
        out.append(partNumber, at(stored.names, j), at(stored.numbers, j), at(stored.oldObids, j),
                   at(stored.newObids, j));
    } else if (g7IsUnderParent(meta, cls, "x0CTFile")) {
      if (isOne(slot(c, "IS_STD_PART")) || value(c, "PART_OF_BLACKBOX") == "+") continue;
      const std::string number = value(c, "PARTNUMBER");
      if (out.seen.count(ModelLists::key(partNumber, number, inst))) continue;
      const std::string obid = value(c, "OBID");
      out.append(partNumber, inst, number, obid, obid);
    } else if (isSubAssembly(meta, cls) && isOne(slot(c, "USE_EMBEDDED_PRODUCT"))) {
      PLTstatus dstat = walkModels(mgr, c, meta, stored, out);
      if (dstat) return dstat;
    }
  }
  return 0;
}

}  // namespace

extern "C" PLTstatus x7GetPartSubAssInstNames(const sysObjSet* vObjMgr, const sysObj* vObj,
                                              SetOfStrings subassOrigNames, SetOfStrings* vSubAssInstNames,
                                              integer* mfail) {
  static const char label[] = "x7GetPartSubAssInstNames";
  if (!mfail || !vSubAssInstNames) return uiShowFatalError(PLT_ERR_ARG, "argument", label, __LINE__);
  *mfail = 0;
  low_set_destroy(vSubAssInstNames);  // a filled set is emptied
  *vSubAssInstNames = low_set_create_str(4);
  MetaPtr meta = nullptr;
  PLTstatus dstat = oiMetaGetDefaultMeta(&meta);
  if (dstat) return dstat;
  for (const std::string& key : x7v5::elements(slot(vObj, "SUBASSEMBLIES"))) {
    const sysObj* c = child(vObjMgr, key);
    if (!c) continue;
    const char* cls = slot(c, "CLASSNAME");
    const std::string inst = value(c, "INSTANCENAME");
    if (filled(cls)) {
      if (isSubAssembly(meta, cls) && !isOne(slot(c, "IS_STD_PART")))
        low_set_add_str(*vSubAssInstNames, inst.c_str());
      continue;
    }
    for (int j = 0; j < low_set_size(subassOrigNames); ++j)
      if (equal(low_set_get_str(subassOrigNames, j), inst.c_str())) {
        low_set_add_str(*vSubAssInstNames, inst.c_str());
        break;
      }
  }
  return 0;
}

extern "C" PLTstatus x7GetPartModelInstNames(const sysObjSet* vObjMgr, const sysObj* vObj, SetOfStrings partOrigNumbers,
                                             SetOfStrings modelOrigNames, SetOfStrings modelOrigNumbers,
                                             SetOfStrings modelOrigOldObids, SetOfStrings modelOrigNewObids,
                                             SetOfStrings* vPartPartNumbers, SetOfStrings* vSubAssInstNames,
                                             SetOfStrings* vSubAssInstNumbers, SetOfStrings* vModelOldObids,
                                             SetOfStrings* vModelNewObids, integer* mfail) {
  static const char label[] = "x7GetPartModelInstNames";
  if (!mfail || !vPartPartNumbers || !vSubAssInstNames || !vSubAssInstNumbers || !vModelOldObids || !vModelNewObids ||
      !*vPartPartNumbers || !*vSubAssInstNames || !*vSubAssInstNumbers || !*vModelOldObids || !*vModelNewObids)
    return uiShowFatalError(PLT_ERR_ARG, "argument", label, __LINE__);
  *mfail = 0;
  MetaPtr meta = nullptr;
  PLTstatus dstat = oiMetaGetDefaultMeta(&meta);
  if (dstat) return dstat;
  ModelLists out{vPartPartNumbers, vSubAssInstNames, vSubAssInstNumbers, vModelOldObids, vModelNewObids, {}};
  // The entries the sets already hold (an earlier call on the same sets) count as seen.
  for (int k = 0; k < low_set_size(*vPartPartNumbers); ++k)
    out.seen.insert(ModelLists::key(at(*vPartPartNumbers, k), at(*vSubAssInstNumbers, k), at(*vSubAssInstNames, k)));
  const Stored stored{partOrigNumbers, modelOrigNames, modelOrigNumbers, modelOrigOldObids, modelOrigNewObids};
  return walkModels(vObjMgr, vObj, meta, stored, out);
}
