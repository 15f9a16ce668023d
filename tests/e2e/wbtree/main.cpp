/* Puts a small tree into the CATIA workbench of a running method server, as the desktop's
 * tree would leave it after parts were dropped and expanded: the workbench object, the root
 * item and, in the stored workbench context, one display relation per item below its
 * parent. For the end-to-end tests and the demo only.
 *
 *   vydwbtree [--home DIR] [--pref=ATTR=VALUE]... ITEM...
 *
 * Each --pref sets an attribute of the session's CATIA preferences (x0Prefs), as the
 * user's preference dialog would.
 * ITEM is ID:PARENT:PART:RELATION:KIND[:MODEL]: the CATIA item ID (PartNumber "PN-ID",
 * revision ID) for the stored part of OBID PART, below the item PARENT ("ROOT" for the top),
 * its display relation named "D"+ID showing the stored relation RELATION; KIND "marked",
 * "component" (an unmarked CATIA component) or "plain"; MODEL the full path of its model
 * file, a CATIA V4 model "M-"+ID on the session's work host whose data size is 500. The
 * home is --home DIR or $PLT_HOME, the session $PLT_SESSION. */
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "plt/plt.h"
#include "platform/msg/pltmess.h"

namespace {

std::vector<std::string> fields(const std::string& itemArg) {
  std::vector<std::string> out;
  std::istringstream in(itemArg);
  for (std::string f; std::getline(in, f, ':');) out.push_back(f);
  return out;
}

ObjectPtr make(const char* cls, std::initializer_list<std::pair<const char*, std::string>> attrs) {
  ObjectPtr o = nullptr;
  if (objNew(cls, &o) != 0) return nullptr;
  for (const auto& [n, v] : attrs) objSetAttribute(o, n, v.c_str());
  return o;
}

void putSet(ObjectPtr o, const char* attr, ObjectPtr member) {
  SetOfObjects s = low_set_create(1);
  if (member) low_set_add(s, member);
  objSetSetOfObjects(o, attr, s);
  objDisposeAll(s);
}

ObjectPtr model(const std::string& id, const std::string& path) {
  string host = nullptr, user = nullptr;
  smGetSessionCurWrkHost(&host);
  smGetSessionUsrName(&user);
  const std::string name = path.substr(path.find_last_of('/') + 1);
  ObjectPtr m = make("x0CT4Fle", {{"OBID", "M-" + id},
                                  {"HostName", host ? host : ""},
                                  {"FullPath", path},
                                  {"OwnerDirName", "vault1"},
                                  {"UsrName", user ? user : ""},
                                  {"LastUpdate", "2026-12-01"},
                                  {"CurDbName", "db1"},
                                  {"DataItemDesc", name},
                                  {"DisplayedName", name},
                                  {"x0CatiaModelData", "500"}});
  ObjectPtr rep = make("x0ModRep", {{"OBID", "REP-" + id}});
  objSetObject(rep, "g0ModRepOrig", m);
  objDispose(m);
  return rep;
}

// The item of one ITEM, or none when its argument is malformed.
ObjectPtr item(const std::vector<std::string>& f) {
  if (f.size() < 5) return nullptr;
  const std::string& id = f[0];
  ObjectPtr it = make("x0CTItem", {{"OBID", id}, {"PartNumber", "PN-" + id}, {"Revision", id}, {"g0ModelsFetched", "+"}});
  if (f[4] == "marked") objSetAttribute(it, "x0MarkInWorkbench", "x4MarkOn");
  else if (f[4] == "component") objSetAttribute(it, "g0IsCatiaComponent", "+");
  else if (f[4] != "plain") return objDispose(it), nullptr;
  ObjectPtr orig = make("x2CIOrig", {{"Right", f[2]}, {"Class2", "Part"}});
  putSet(it, "g2GIOrigObjSet", orig);
  ObjectPtr rep = f.size() > 5 && !f[5].empty() ? model(id, f[5]) : nullptr;
  putSet(it, "g0ModRepObjSet", rep);
  return it;
}

PLTstatus storePrefs(const std::vector<std::string>& prefs) {
  if (prefs.empty()) return 0;
  ObjectPtr pref = nullptr;
  integer mfail = 0;
  PLTstatus st = _GetPrefFromSesObj("x0Prefs", 0, "x0Prefs", &pref, &mfail);
  if (st == 0 && mfail == 0 && !pref) st = objNew("x0Prefs", &pref);
  for (const std::string& p : prefs) {
    const size_t eq = p.find('=');
    if (st == 0 && mfail == 0) st = objSetAttribute(pref, p.substr(0, eq).c_str(), p.substr(eq + 1).c_str());
  }
  if (st == 0 && mfail == 0) st = _SetPrefInSesObj("x0Prefs", 0, "x0Prefs", "OmfSesWin", pref, &mfail);
  if (pref) objDispose(pref);
  return st ? st : mfail;
}

PLTstatus store(const std::vector<std::string>& itemArgs) {
  integer mfail = 0;
  ObjectPtr wb = make("x0WkBnch", {{"OBID", "WB"}});
  PLTstatus st = _g3GlobPtrPut("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", wb, &mfail);
  objDispose(wb);
  ObjectPtr root = make("x0CTItem", {{"OBID", "ROOT"}, {"g0ModelsFetched", "+"}});
  if (st == 0 && mfail == 0) st = _g3GlobPtrPut("g0GenWB", 0, "g0GenWB", "WbRootItem", root, &mfail);
  objDispose(root);
  ObjectPtr ctx = nullptr;
  if (st == 0 && mfail == 0) st = _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail);
  if (st != 0 || mfail != 0 || !ctx) return st ? st : mfail ? mfail : 1;
  SetOfObjects rels = low_set_create(4);
  for (const std::string& itemArg : itemArgs) {
    const std::vector<std::string> f = fields(itemArg);
    ObjectPtr it = item(f);
    if (!it) {
      std::fprintf(stderr, "vydwbtree: bad item %s\n", itemArg.c_str());
      st = 2;
      break;
    }
    ObjectPtr d = make("x2CTItDp", {{"OBID", "D" + f[0]}, {"Left", f[1]}, {"harvoOBID", f[3]}});
    objSetObject(d, "RightMember", it);
    objDispose(it);
    low_set_add(rels, d);
  }
  if (st == 0) st = objSetSetOfObjects(ctx, "g2GnItDpList", rels);
  if (st == 0) st = _g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx, &mfail);
  objDisposeAll(rels);
  objDispose(ctx);
  return st ? st : mfail;
}

}  // namespace

int main(int argc, char** argv) {
  if (clInitMB2(argc, &argv, nullptr) != 0 || clInitialize2(0) != 0) {
    std::fprintf(stderr, "vydwbtree: %s\n", clLastError());
    return 1;
  }
  std::vector<std::string> itemArgs, prefs;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--home") ++i;
    else if (a.rfind("--pref=", 0) == 0 && a.find('=', 7) != std::string::npos) prefs.push_back(a.substr(7));
    else if (a.rfind("--home=", 0) != 0) itemArgs.push_back(a);
  }
  PLTstatus st = storePrefs(prefs);
  if (st == 0) st = store(itemArgs);
  clLogout();
  clTerminate();
  clReleaseServers();
  if (st != 0) std::fprintf(stderr, "vydwbtree: the tree was not stored (%d)\n", static_cast<int>(st));
  return st == 0 ? 0 : 1;
}
