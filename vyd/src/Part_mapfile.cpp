// Part: CATIA stores a mapping file of a part. The file passed in, or the one the part's
// mapping documents hold (the user choosing among several), or a new one under the first
// mapping document (created first when the part has none) takes the exchange-map file into
// the vault and is stored; the texts for the CAD side say which. Only a file inside the
// exchange map is taken, before anything is changed. What was created stays stored.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/nvs.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0CTFile.h"
#include "vyd/vydutil/x7Exmap.h"

using namespace g0tree;

namespace {

const char kUnit[] = "Part";
const char kLabel[] = "Part:x3CreOrUpdMapFile";
constexpr integer kFailed = 1001;

struct MapFile {
  MapFile(ObjectPtr p, ObjectPtr wb, ObjectPtr* f, PLTconstString path, PLTconstString number, integer* m)
      : part(p), wbObj(wb), file(f), onExMap(path), originalNumber(number), mfail(m) {}
  MapFile(const MapFile&) = delete;
  MapFile& operator=(const MapFile&) = delete;
  ~MapFile() { low_set_destroy(&texts); }

  ObjectPtr part, wbObj;
  ObjectPtr* file;
  PLTconstString onExMap, originalNumber;
  integer* mfail;
  SetOfStrings texts = low_set_create_str(2);
  const char* result = nullptr;  // the text of a file found or created

  // A catalogue text for the CAD side, collected only when the catalogue delivers it.
  void collect(const char* id, const char* param, const char* value) {
    NVSET params = nullptr;
    dlow_nvs_set(&params, param, value ? value : "");
    string text = nullptr;
    if (nlsGetText(id, params, &text) == 0 && text) low_set_add_str(texts, text);
    nlsStrFree(text);
    dlow_nvs_destroy(&params);
  }

  PLTstatus checkPath() {
    Str map;
    G0_STEP(kLabel, "x7ReadExchngMapInCom", x7ReadExchngMapInCom(map.out(), mfail));
    G0_STEP(kLabel, "x7CheckExchgFileName", x7CheckExchgFileName(onExMap, map.c() ? map.c() : "", mfail));
    return 0;
  }

  PLTstatus newFile(ObjectPtr doc, const char* wbClass) {
    Str fileClass, relClass;
    G0_CALL(kLabel, "g7fepGetConstant g4MapFileClassC", getConstant(wbClass, "g4MapFileClassC", fileClass));
    G0_CALL(kLabel, "g7fepGetConstant g4MapDocFileRelClassC", getConstant(wbClass, "g4MapDocFileRelClassC", relClass));
    Obj made, rel;
    G0_STEP(kLabel, "x3CreateMapFile",
            _x3CreateMapFile(fileClass.c(), 0, fileClass.c(), onExMap, part, originalNumber, made.out(), mfail));
    if (!made.p) return 0;
    G0_STEP(kLabel, "CreateRelation2",
            _CreateRelation2(relClass.c(), 0, relClass.c(), nullptr, doc, made.p, rel.out(), mfail));
    result = "99x3CreOrUpdMapFile002";
    *file = made.release();
    return 0;
  }

  // The part's mapping file, or a new one: none only when the creation made none.
  PLTstatus findOrCreate() {
    Objs docs, files;
    Obj created;
    G0_STEP(kLabel, "g3GetMappingDocs", _g3GetMappingDocsAtClass(nullptr, 0, part, wbObj, docs.out(), mfail));
    const char* wbClass = attr(wbObj, "Class");
    if (docs.size() == 0) {
      string text = nullptr;
      PLTstatus st = _x3CreateMapDoc("x0WkBnch", 0, "x0WkBnch", part, created.out(), &text, mfail);
      if (text && *text) low_set_add_str(texts, text);
      nlsStrFree(text);
      G0_STEP(kLabel, "x3CreateMapDoc", st);
      if (!created.p) {
        *mfail = kFailed;
        return 0;
      }
    } else {
      G0_STEP(kLabel, "g3GetMappingFiles", _g3GetMappingFiles("GenDoc", 0, "GenDoc", docs.p, wbObj, files.out(), mfail));
      if (files.size() >= 2) {
        G0_STEP(kLabel, "x3SelectMappingFile",
                _x3SelectMappingFile("x0WkBnch", 0, "x0WkBnch", files.p, file, mfail));
      } else if (files.size() == 1) {
        *file = static_cast<ObjectPtr>(low_set_remove(files.p, 0));
      }
      if (*file) {
        result = "99x3CreOrUpdMapFile003";
        return 0;
      }
    }
    return newFile(created.p ? created.p : docs.at(0), wbClass);
  }

  PLTstatus update() {
    ObjectPtr f = *file;
    integer refused = 0;
    G0_CALL(kLabel, "ValidateMsgAccess", _ValidateMsgAccessAtClass(nullptr, 0, f, "Edit", &refused));
    if (refused) {
      collect("99x3CreOrUpdMapFile001", "DataItemDesc", attr(f, "DataItemDesc"));
      *mfail = refused;
      return 0;
    }
    G0_STEP(kLabel, "x3SaveContainerInMP", _x3SaveContainerInMPAtClass(nullptr, 0, f, onExMap, mfail));
    G0_STEP(kLabel, "updateInFrame", updateInFrame(kLabel, attr(f, "Class"), f, mfail));
    if (result) collect(result, "DataItemDesc", attr(f, "DataItemDesc"));
    return 0;
  }

  PLTstatus run() {
    G0_STEP(kLabel, "checkPath", checkPath());
    if (!*file) G0_STEP(kLabel, "findOrCreate", findOrCreate());
    if (!*file) {
      collect("99x3CreOrUpdMapFile004", "PartNumber", attr(part, "PartNumber"));
      return 0;
    }
    return update();
  }
};

}  // namespace

extern "C" PLTstatus vydPartx3CreOrUpdMapFile(ObjectPtr Part, ObjectPtr WkBnchObj, ObjectPtr* FileToUpdate,
                                             PLTconstString FileOnExMap, PLTconstString sOriginalPartNumber,
                                             SetOfStrings* Messages, integer* mfail) {
  PLTstatus dstat = Args("vydPartx3CreOrUpdMapFile", kUnit)
                        .need(Part, "Part")
                        .need(FileOnExMap, "FileOnExMap")
                        .need(Messages, "Messages")
                        .need(mfail, "mfail")
                        .need(FileToUpdate, "FileToUpdate")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(kLabel);
  *Messages = nullptr;
  *mfail = 0;
  MapFile m(Part, WkBnchObj, FileToUpdate, FileOnExMap, sOriginalPartNumber, mfail);
  dstat = m.run();
  if (dstat == 0 && low_set_size(m.texts) > 0) {
    *Messages = m.texts;
    m.texts = nullptr;
  }
  feput_trace_end(kLabel, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydPartx3CreOrUpdMapFile)
