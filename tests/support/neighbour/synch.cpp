// Neighbour rows of the synchronisation's node handlers: the process and reference
// relations of g2PEStrc, the document and link exits of models and drawings, and the source
// of a CGM object. Each answers from the store as its message's standard behaviour says;
// objects are stored, relations carry Left and Right.
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "vyd/msg/vydmess.h"
#include "sysutil/sys_list.h"
#include "tests/support/neighbour/neighbour.h"
#include "tests/support/neighbour/synch_store.h"

namespace {

using namespace synchstore;

constexpr integer kFailed = 1001;

template <typename T>
T& arg(void** a, int i) {
  return *static_cast<T*>(a[i]);
}

// A drawing's document linked to the one part other than "ROOT" it was made from.
PLTstatus linkCatDrwToPart(void** a) {
  ObjectPtr drawing = arg<ObjectPtr>(a, 0);
  NVSET infos = arg<NVSET>(a, 1);
  SetOfStrings stats = arg<SetOfStrings>(a, 2);
  integer* mfail = arg<integer*>(a, 3);
  *mfail = 0;
  const std::string n = nv(infos, "SOURCE_NUMBER");
  std::vector<std::string> parts;
  for (int i = 1; i <= (n.empty() ? 0 : std::stoi(n)); ++i) {
    for (const char* prefix : {"SOURCE", "PART"}) {
      const std::string obid = nv(infos, (std::string(prefix) + "_OBID_" + std::to_string(i)).c_str());
      const std::string cls = nv(infos, (std::string(prefix) + "_CLASSNAME_" + std::to_string(i)).c_str());
      if (!obid.empty() && obid != "ROOT" && below(cls, "Part")) {
        parts.push_back(obid);
        break;
      }
    }
  }
  if (parts.size() != 1) return 0;
  ObjectPtr part = loadOf(parts.front(), "Part");
  if (!part) return 0;
  ObjectPtr doc = nullptr, rel = nullptr;
  PLTstatus dstat = _x3CreateDocForModelExtAtClass(nullptr, 0, drawing, part, nullptr, &doc, &rel, mfail);
  string t = nullptr;
  if (uiGetLastText(&t) == 0 && t) low_set_add_str(stats, low_trimwr(t));
  nlsStrFree(t);
  if (dstat == 0 && *mfail == 0 && doc)
    dstat = _x3LinkWithDocumentExtAtClass(nullptr, 0, part, doc, nullptr, &rel, mfail);
  if (*mfail == 1176) *mfail = kFailed;
  objDispose(rel);
  objDispose(doc);
  objDispose(part);
  return dstat;
}

// A new CGM object stands for its source file: the source's like attributes, place and
// identity, and its description as the name in CATIA (the schema has no x0SourceObject).
PLTstatus cgmSetSource(void** a) {
  ObjectPtr cgm = arg<ObjectPtr>(a, 0), source = arg<ObjectPtr>(a, 1);
  *arg<integer*>(a, 2) = 0;
  if (!source) return 0;
  integer own = 0;
  _InflateHostAndFullPathAtClass(nullptr, 0, source, nullptr, &own);
  PLTstatus dstat = objCopyLikeAttributes(cgm, source);
  for (const char* attr : {"HostName", "Sequence", "OwnerName", "FullPath", "OBID", "CurDbName", "DataItemDesc",
                           "WorkingRelativePath", "WorkingPathFormat", "LastUpdate"})
    if (dstat == 0) objCopyAttribute(cgm, source, attr);
  objSetAttribute(cgm, "x0DescInCatia", text(source, "DataItemDesc").c_str());
  return dstat;
}

const neighbour::Rows kRows{
    {"x0CatCgmg3SetSourceObject", &cgmSetSource},
    {"x0CatDrwx3LinkCatDrwToPart", &linkCatDrwToPart},
};

}  // namespace
