// The method library that the end-to-end tests' server loads: class messages of E2eTest
// and an instance message of E2eItem, one for each way an argument travels, so that the
// tests see through the server what a method left in the sender's variables.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "plt/plt.h"

namespace {

std::string orEmpty(const char* s) { return s ? s : ""; }

ObjectPtr item(const std::string& name) {
  ObjectPtr o = nullptr;
  objNew("E2eItem", &o);
  objSetAttribute(o, "Name", name.c_str());
  return o;
}

// (className, s, i, b, outS, outI, outB, mfail)
PLTstatus echo(void** a) {
  const char* s = *static_cast<char**>(a[1]);
  int i = *static_cast<int*>(a[2]);
  int b = *static_cast<int*>(a[3]);
  **static_cast<char***>(a[4]) = nlsStrDup((orEmpty(s) + "|" + std::to_string(i)).c_str());
  **static_cast<int**>(a[5]) = static_cast<int>(static_cast<unsigned>(i) * 2u);
  **static_cast<int**>(a[6]) = !b;
  **static_cast<int**>(a[7]) = 0;
  return 0;
}

// (className, ObjectPtr in, ObjectPtr* out, mfail): the copy with "!" after its name.
PLTstatus echoObj(void** a) {
  ObjectPtr in = *static_cast<ObjectPtr*>(a[1]);
  ObjectPtr copy = nullptr;
  objCopy(in, &copy);
  string name = nullptr;
  objGetAttribute(copy, "Name", &name);
  std::string n = orEmpty(name) + "!";
  objSetAttribute(copy, "Name", n.c_str());
  **static_cast<ObjectPtr**>(a[2]) = copy;
  return 0;
}

// (className, ObjectPtr inout, mfail)
PLTstatus changeObj(void** a) {
  ObjectPtr o = *static_cast<ObjectPtr*>(a[1]);
  string count = nullptr;
  objGetAttribute(o, "Count", &count);
  std::string next = std::to_string((count ? std::atoi(count) : 0) + 1);
  objSetAttribute(o, "Count", next.c_str());
  objSetAttribute(o, "Name", "changed");
  ObjectPtr child = item("child");
  objSetObject(o, "Child", child);
  objDispose(child);
  objNameValueSet(o, "Props", "touched", "yes");
  return 0;
}

// (className, SetOfObjects inout, mfail): renames the first member, drops the last one,
// adds a new one.
PLTstatus changeSet(void** a) {
  SetOfObjects set = *static_cast<SetOfObjects*>(a[1]);
  if (low_set_size(set) > 0) objSetAttribute(static_cast<ObjectPtr>(low_set_get(set, 0)), "Name", "first-changed");
  if (low_set_size(set) > 1) objDispose(static_cast<ObjectPtr>(low_set_remove(set, low_set_size(set) - 1)));
  low_set_add(set, item("added"));
  return 0;
}

// (className, SetOfStrings in, SetOfStrings* out, SetOfStrings inout, mfail)
PLTstatus stringsIO(void** a) {
  SetOfStrings in = *static_cast<SetOfStrings*>(a[1]);
  SetOfStrings out = low_set_create_str(4);
  for (int i = low_set_size(in); i-- > 0;) low_set_add_str(out, low_set_get_str(in, i));
  **static_cast<SetOfStrings**>(a[2]) = out;
  low_set_add_str(*static_cast<SetOfStrings*>(a[3]), "added");
  return 0;
}

// (className, NVSET in, NVSET* out, NVSET* inout, mfail)
PLTstatus nvsIO(void** a) {
  NVSET in = *static_cast<NVSET*>(a[1]);
  NVSET out = nullptr;
  for (int i = 0; i < dlow_nvs_size(in); ++i) {
    string n = nullptr, v = nullptr;
    dlow_nvs_get_byi(in, i, &n, &v);
    dlow_nvs_set(&out, n, (orEmpty(v) + orEmpty(v)).c_str());
  }
  **static_cast<NVSET**>(a[2]) = out;
  dlow_nvs_set(*static_cast<NVSET**>(a[3]), "seen", "1");
  return 0;
}

// (className, SetOfObjects* inout, SetOfObjects* out, mfail): out gets one new object per
// member of the inout set; a null inout set becomes a set of one.
PLTstatus setIO(void** a) {
  SetOfObjects* io = *static_cast<SetOfObjects**>(a[1]);
  SetOfObjects out = nullptr;
  for (int i = 0; i < low_set_size(*io); ++i) ulyAddObjectToSet(&out, item("made-" + std::to_string(i)));
  **static_cast<SetOfObjects**>(a[2]) = out;
  if (!*io) ulyAddObjectToSet(io, item("new-set"));
  return 0;
}

// (className, integer* inout, int* inout, mfail)
PLTstatus counts(void** a) {
  **static_cast<int**>(a[1]) += 1;
  **static_cast<int**>(a[2]) = !**static_cast<int**>(a[2]);
  return 0;
}

// (className, string, ObjectPtr, SetOfObjects, NVSET, string* out, ObjectPtr* out, mfail):
// tells which of the four arrived as null; the out object stays null.
PLTstatus nulls(void** a) {
  std::string seen;
  if (!*static_cast<char**>(a[1])) seen += "s";
  if (!*static_cast<ObjectPtr*>(a[2])) seen += "o";
  if (!*static_cast<SetOfObjects*>(a[3])) seen += "set";
  if (!*static_cast<NVSET*>(a[4])) seen += "nvs";
  **static_cast<char***>(a[5]) = nlsStrDup(seen.c_str());
  **static_cast<ObjectPtr**>(a[6]) = nullptr;
  return 0;
}

// (className, integer n, SetOfObjects* out, mfail)
PLTstatus big(void** a) {
  int n = *static_cast<int*>(a[1]);
  SetOfObjects out = low_set_create(n);
  for (int i = 0; i < n; ++i) low_set_add(out, item("item-" + std::to_string(i)));
  **static_cast<SetOfObjects**>(a[2]) = out;
  return 0;
}

// (className, integer n, string* out, mfail): a text of n bytes, a large answer to a small request.
PLTstatus blob(void** a) {
  int n = *static_cast<int*>(a[1]);
  char* s = nlsStrAlloc(n > 0 ? n : 0);
  std::memset(s, 'b', static_cast<size_t>(n > 0 ? n : 0));
  s[n > 0 ? n : 0] = 0;
  **static_cast<char***>(a[2]) = s;
  return 0;
}

// (className, SetOfObjects in, integer* out, mfail)
PLTstatus countSet(void** a) {
  **static_cast<int**>(a[2]) = low_set_size(*static_cast<SetOfObjects*>(a[1]));
  return 0;
}

// (className, SetOfObjects in, ObjectPtr* out, mfail): answers the first member itself,
// as methods that choose one of the objects they were given do.
PLTstatus pickFirst(void** a) {
  **static_cast<ObjectPtr**>(a[2]) = static_cast<ObjectPtr>(low_set_get(*static_cast<SetOfObjects*>(a[1]), 0));
  return 0;
}

// (className, ObjectPtr* inout, mfail): replaces the object by a new one.
PLTstatus replaceObj(void** a) {
  ObjectPtr* o = *static_cast<ObjectPtr**>(a[1]);
  objDispose(*o);
  *o = item("replacement");
  return 0;
}

// (className, mfail)
PLTstatus appFailure(void** a) {
  **static_cast<int**>(a[1]) = 1001;
  return 0;
}
PLTstatus ownStatus(void**) { return 10; }

// (className, string* out, mfail): the session the server runs the message in, and a
// text shown in it.
PLTstatus who(void** a) {
  string u = nullptr, h = nullptr, n = nullptr;
  smGetSessionUsrName(&u);
  smGetSessionCurWrkHost(&h);
  smGetSessionName(&n);
  **static_cast<char***>(a[1]) = nlsStrDup((orEmpty(u) + "|" + orEmpty(h) + "|" + orEmpty(n)).c_str());
  uiShowFatalError(1001, "e2e who", "who", 1);
  return 0;
}

// (className, mfail): marks HOME/hanging and never returns on its own.
PLTstatus hang(void**) {
  std::string mark = orEmpty(pltHomeDir()) + "/hanging";
  if (FILE* f = std::fopen(mark.c_str(), "w")) std::fclose(f);
  for (;;) pause();
  return 0;
}

// (className, mfail): opens a browser window titled "e2e window".
PLTstatus openWindow(void**) {
  string id = nullptr;
  PLTstatus st = uiOpenBrowserWindow(nullptr, &id);
  if (st == 0) st = uiSetWindowTitle("e2e window");
  nlsStrFree(id);
  return st;
}

// Instance message of E2eItem: (this inout, mfail).
PLTstatus touch(void** a) {
  objSetAttribute(*static_cast<ObjectPtr*>(a[0]), "Name", "touched");
  return 0;
}

// (className, key, integer* count out, mfail): keeps the key in a cache of the session and
// answers how many keys the session's cache holds.
PLTstatus remember(void** a) {
  static PLTcache kept = [] {
    PLTcache c = cacheNew(100, [](char* key, void*) { nlsStrFree(key); });
    ulyCacheRegister(c);
    return c;
  }();
  cacheAdd(kept, nlsStrDup(*static_cast<char**>(a[1])), nullptr);
  **static_cast<integer**>(a[2]) = cacheSize(kept);
  return 0;
}

struct Row {
  const char* key;
  methodPtr_t entry;
};

const Row kRows[] = {
    {"E2eTestEcho", echo},           {"E2eTestEchoObj", echoObj},     {"E2eTestChangeObj", changeObj},
    {"E2eTestChangeSet", changeSet}, {"E2eTestStringsIO", stringsIO}, {"E2eTestNvsIO", nvsIO},
    {"E2eTestSetIO", setIO},         {"E2eTestCounts", counts},       {"E2eTestNulls", nulls},
    {"E2eTestBig", big},             {"E2eTestCountSet", countSet},   {"E2eTestPickFirst", pickFirst},
    {"E2eTestReplaceObj", replaceObj}, {"E2eTestAppFailure", appFailure}, {"E2eTestOwnStatus", ownStatus},
    {"E2eTestWho", who},             {"E2eTestHang", hang},           {"E2eItemTouch", touch},
    {"E2eTestOpenWindow", openWindow}, {"E2eTestRemember", remember},
    {"E2eTestBlob", blob},
};

}  // namespace

extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp) {
  for (const Row& r : kRows)
    if (std::strcmp(r.key, method) == 0) {
      *a_mrp = r.entry;
      return 0;
    }
  return 20;
}
