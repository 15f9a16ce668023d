// PdmSessn: the site's verdict on each CATIA V5 operation before CATIA carries it out
// (x3ValidateV5Nodes): every node of the operation chain split into its own data and its
// parent's, handed to the workbench class's validation exit of its operation, and the
// verdict written into the node.
#include <cstring>
#include <string>

#include "fep/svr/methodentry.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_objset.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/PdmSessn.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace pdms;

namespace {

constexpr char kParent[] = "PARENT_";
constexpr size_t kParentLen = sizeof kParent - 1;

using WithParent = PLTstatus (*)(PLTconstString, int, PLTconstString, NVSET, NVSET, int*, string*, integer*);
using NodeOnly = PLTstatus (*)(PLTconstString, int, PLTconstString, NVSET, int*, string*, integer*);

// The operation texts, compared exactly in this order, and the exit each one is judged by.
struct Operation {
  const char* text;
  const char* exit;
  WithParent withParent;
  NodeOnly nodeOnly;
};
const Operation kOperations[] = {
    {"ValUseV5Obj", "_x3ValUseV5Obj", _x3ValUseV5Obj, nullptr},
    {"ValCreateV5Obj", "_x3ValCreateV5Obj", _x3ValCreateV5Obj, nullptr},
    {"ValPrepareV5Obj", "_x3ValPrepareV5Obj", nullptr, _x3ValPrepareV5Obj},
    {"ValDropV5ObjInst", "_x3ValDropV5ObjInst", _x3ValDropV5ObjInst, nullptr},
    {"ValAttachV5ObjInst", "_x3ValAttachV5ObjInst", _x3ValAttachV5ObjInst, nullptr},
    {"ValUpdateV5Obj", "_x3ValUpdateV5Obj", nullptr, _x3ValUpdateV5Obj},
    {"ValUpdateV5ObjInst", "_x3ValUpdateV5ObjInst", _x3ValUpdateV5ObjInst, nullptr},
};

const Operation* operation(const char* text) {
  for (const Operation& op : kOperations)
    if (std::strcmp(op.text, text) == 0) return &op;
  return nullptr;
}

// What one node hands its exit, released with it.
struct Node {
  NVSET node = nullptr, parent = nullptr;
  string text = nullptr;
  Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  ~Node() {
    dlow_nvs_destroy(&node);
    dlow_nvs_destroy(&parent);
    nlsStrFree(text);
  }
};

// Only a name that begins with the parent mark is parent data; one that merely contains it
// ("X_PARENT_ID") is the node's own.
PLTstatus split(sysObj* obj, Node* n, const char** op) {
  *op = nullptr;
  PLTstatus dstat = 0;
  sysHTabGenCursor* cur = nullptr;
  while (dstat == 0 && sys_obj_slot_cursor_next(obj, &cur)) {
    const char* name = sys_obj_slotname_cget(cur);
    const char* value = sys_obj_slotvalue_cget(cur);
    if (std::strcmp(name, "NEXT_OP") == 0) continue;
    if (std::strcmp(name, "OPERATION") == 0)
      *op = value ? value : "";
    else if (std::strncmp(name, kParent, kParentLen) == 0)
      dstat = dlow_nvs_set(&n->parent, name + kParentLen, value);
    else
      dstat = dlow_nvs_set(&n->node, name, value);
  }
  sys_obj_slot_cursor_rm(&cur);
  return dstat;
}

// The node's verdict; *invalid when it got "0".
PLTstatus validate(Query& q, sysObj* obj, bool* invalid) {
  Node n;
  const char* text = nullptr;
  PLTstatus dstat = split(obj, &n, &text);
  if (dstat != 0) {
    feput_trace_failed(q.label, "dlow_nvs_set");
    return dstat;
  }
  dstat = x7SetCatiaInfos(q.objMgr, &n.node, q.mfail);
  if (failed(q.label, "x7SetCatiaInfos", dstat, *q.mfail)) return dstat;
  int valid = 0;
  if (const Operation* op = text ? operation(text) : nullptr) {
    // A node of nothing but its operation and parent data has no node set: the stub
    // refuses the send (10), which ends the request.
    valid = 1;
    dstat = op->withParent ? op->withParent(kWkBnch, 0, kWkBnch, n.node, n.parent, &valid, &n.text, q.mfail)
                           : op->nodeOnly(kWkBnch, 0, kWkBnch, n.node, &valid, &n.text, q.mfail);
    if (failed(q.label, op->exit, dstat, *q.mfail)) return dstat;
  } else if (text) {
    feput_trace(q.label, "Warning: Invalid operation text/n");
  }
  sys_obj_slot_set(obj, "VALIDATE_SUCCESS", valid ? "1" : "0");
  if (!valid) {
    *invalid = true;
    if (n.text && *n.text) sys_obj_slot_set(obj, "VALIDATE_MSG", n.text);
  }
  return 0;
}

}  // namespace

extern "C" PDMS_IMPL(x3ValidateV5Nodes) {
  PDMS_BEGIN(x3ValidateV5Nodes);
  Query q("x3ValidateV5Nodes", shape.label(), mfail);
  PLTstatus dstat = q.open(inputSet);
  if (dstat != 0 || *mfail != 0 || !q.proceed) return shape.end(dstat);
  // Only a failing lookup of the workbench object matters here.
  if ((dstat = workbenchObject(q.label, kWkBnch, &q.wbObj, mfail)) != 0 || *mfail != 0) return shape.end(dstat);
  bool invalid = false;
  dstat = walkItems(q, mfail, [&](const char*, sysObj* node) { return validate(q, node, &invalid); });
  if (dstat != 0 || *mfail != 0) return shape.end(dstat);
  sys_obj_slot_set(sys_objset_obj_get(q.objMgr, "ROOT"), "ACTION_SUCCESS", invalid ? "0" : "1");
  dstat = q.writeBack(mfail);
  return shape.end(dstat);
}
METHOD_ENTRY(vydPdmSessnx3ValidateV5Nodes)
