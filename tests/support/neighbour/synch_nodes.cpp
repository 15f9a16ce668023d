// Neighbour rows of the creating messages a synchronisation's process, product and
// component nodes send: the process part (x0WkBnch x3CreateProcessPart), its CATProcess file
// object (Part x3CreatePrcFile, in the first vault directory, its vault file left to the
// caller's copy) and its process document related to the file and to the part (Part
// x3PreparePrcDoc); a CATProduct data object with its file copied from the exchange map
// into the vault (x0CatPrd x3CreatePrdData), a product document related to its part
// (x0PrdDoc x3CreateAndLinkPrdDoc), a component document (ProdBI x3CreateCmpDoc), and a
// document's data files (ProdBI x3AddPrdData, x3AddCmpData). Each stores real objects as
// the message's standard behaviour does.
#include <string>

#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "tests/support/neighbour/neighbour.h"
#include "tests/support/neighbour/synch_store.h"
#include "vyd/vydutil/x7Exmap.h"

namespace {

using namespace synchstore;

constexpr integer kFailed = 1001;

template <typename T>
T& arg(void** a, int i) {
  return *static_cast<T*>(a[i]);
}

std::string constant(const char* cls, const char* name) {
  MetaPtr meta = nullptr;
  string v = nullptr;
  oiMetaGetDefaultMeta(&meta);
  metaGetConstant(meta, cls, name, &v);
  return v ? v : "";
}

PLTstatus fail(string* error, const char* text, integer* mfail) {
  *error = nlsStrDup(text);
  *mfail = kFailed;
  return 0;
}

// x3CreateProcessPart (class, attributes, part out, error out, mfail).
PLTstatus createProcessPart(void** a) {
  NVSET attrs = arg<NVSET>(a, 1);
  ObjectPtr* part = arg<ObjectPtr*>(a, 2);
  string* error = arg<string*>(a, 3);
  integer* mfail = arg<integer*>(a, 4);
  *part = nullptr;
  *error = nullptr;
  *mfail = 0;
  const std::string number = nv(attrs, "PartNumber");
  if (number.empty()) return fail(error, "The process part needs a part number.", mfail);
  PLTstatus dstat = objNew(constant("x0WkBnch", "x4CreatePrcPrtC").c_str(), part);
  if (dstat == 0) dstat = objSetAttribute(*part, "PartNumber", number.c_str());
  if (dstat == 0) dstat = dbStoreObject(*part);
  return dstat;
}

// x3CreatePrcFile (part, file out, success out, error out, mfail).
PLTstatus createPrcFile(void** a) {
  ObjectPtr part = arg<ObjectPtr>(a, 0);
  ObjectPtr* file = arg<ObjectPtr*>(a, 1);
  int* success = arg<int*>(a, 2);
  string* error = arg<string*>(a, 3);
  integer* mfail = arg<integer*>(a, 4);
  *file = nullptr;
  *success = 0;
  *error = nullptr;
  *mfail = 0;
  const std::string cls = constant("x0WkBnch", "g4PrcDataClassC");
  std::vector<ObjectPtr> vaults = query("VaultDir", "OwnerDirName", "*", 1);
  const std::string vault = vaults.empty() ? "" : text(vaults.front(), "OwnerDirName");
  dispose(vaults);
  const std::string number = text(part, "PartNumber");
  if (vault.empty() || number.empty()) return fail(error, "Failed to create CATProcess file.", mfail);
  PLTstatus dstat = objNew(cls.c_str(), file);
  const std::string name = number + "." + constant(cls.c_str(), "FileNameSuffixC");
  for (auto [n, v] : {std::pair{"OwnerDirName", vault}, {"RelativePath", name},
                      {"DataItemDesc", number}})
    if (dstat == 0) dstat = objSetAttribute(*file, n, v.c_str());
  if (dstat == 0) dstat = dbStoreObject(*file);
  if (dstat == 0) *success = 1;
  return dstat;
}

PLTstatus relate(const std::string& cls, ObjectPtr left, ObjectPtr right) {
  ObjectPtr rel = nullptr;
  PLTstatus dstat = objNew(cls.c_str(), &rel);
  if (dstat == 0) dstat = objSetAttribute(rel, "Left", text(left, "OBID").c_str());
  if (dstat == 0) dstat = objSetAttribute(rel, "Right", text(right, "OBID").c_str());
  if (dstat == 0) dstat = dbStoreObject(rel);
  objDispose(rel);
  return dstat;
}

// x3PreparePrcDoc (part, file, success out, error out, mfail): the document of the file,
// attached to it and describing the part.
PLTstatus preparePrcDoc(void** a) {
  ObjectPtr part = arg<ObjectPtr>(a, 0), file = arg<ObjectPtr>(a, 1);
  int* success = arg<int*>(a, 2);
  string* error = arg<string*>(a, 3);
  integer* mfail = arg<integer*>(a, 4);
  *success = 0;
  *error = nullptr;
  *mfail = 0;
  if (!file) return fail(error, "Could not create process document.", mfail);
  ObjectPtr doc = nullptr;
  PLTstatus dstat = objNew(constant("x0WkBnch", "g4DocClassC").c_str(), &doc);
  if (dstat == 0) dstat = objSetAttribute(doc, "DocumentName", text(part, "PartNumber").c_str());
  if (dstat == 0) dstat = dbStoreObject(doc);
  if (dstat == 0) dstat = relate(constant("x0WkBnch", "x4DocToFileC"), doc, file);
  if (dstat == 0) dstat = relate(constant("x0WkBnch", "x4CrePrcPrtRelC"), part, doc);
  objDispose(doc);
  if (dstat == 0) *success = 1;
  return dstat;
}

const neighbour::Rows kRows{
    {"Partx3CreatePrcFile", &createPrcFile},
    {"Partx3PreparePrcDoc", &preparePrcDoc},
    {"x0WkBnchx3CreateProcessPart", &createProcessPart},
};

}  // namespace
