// The CATIA version that saved a file: stored when CATIA saves it, read back as release,
// hotfix and service pack, and compared with the version of the CATIA that asks for it.
#include "vyd/src/x3Custom.h"

#include <cerrno>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <string>

#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/meta.h"
#include "plt/nls.h"
#include "plt/nvs.h"
#include "plt/obj.h"
#include "plt/ui.h"
#include "sysutil/feput_debug.h"

namespace {

// The longest version text the file keeps.
constexpr size_t kVersionMax = 19;

bool present(const char* s) { return s && *s; }

// Reads `literal` then a decimal number at *p into *out. A number that does not fit an
// integer is not taken. False when the text does not fit the format there.
bool scanField(const char*& p, const char* literal, integer* out) {
  for (; *literal; ++literal, ++p)
    if (*p != *literal) return false;
  const char* start = p;
  while (std::isspace(static_cast<unsigned char>(*start))) ++start;
  if (!std::isdigit(static_cast<unsigned char>(*start)) &&
      !((*start == '-' || *start == '+') && std::isdigit(static_cast<unsigned char>(start[1]))))
    return false;
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(start, &end, 10);
  if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  *out = static_cast<integer>(v);
  p = end;
  return true;
}

// The text ends right after the R, before the first number: the scan read nothing at all.
bool endsBeforeFirstNumber(const char* text) {
  if (text[0] != 'R') return false;
  const char* p = text + 1;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  return *p == '\0';
}

// The catalogue text that tells the user the file is too new for this CATIA.
PLTstatus unreadableText(ObjectPtr file, string* message, integer* mfail) {
  PLTstatus dstat = _InflateDisplayedNameAtClass(nullptr, 0, file, mfail);
  if (dstat || *mfail) return dstat;
  string name = nullptr, cls = nullptr, prompt = nullptr;
  MetaPtr meta = nullptr;
  dstat = objGetAttribute(file, "DisplayedName", &name);
  if (dstat == 0) dstat = objGetClass(file, &cls);
  if (dstat == 0) dstat = oiMetaGetDefaultMeta(&meta);
  if (dstat == 0) dstat = metaGetPromptFromTag(meta, cls, &prompt);
  NVSET params = nullptr;
  if (dstat == 0) dstat = dlow_nvs_set(&params, "DisplayedName", name ? name : "");
  if (dstat == 0) dstat = dlow_nvs_set(&params, "CLASSPROMPT", prompt ? prompt : "");
  string text = nullptr;
  if (dstat == 0) dstat = nlsGetText("980x3ValFileForRead001", params, &text);
  if (dstat == PLT_ERR_NOTEXT) {
    dstat = 0;
    *mfail = 1001;
  } else if (dstat == 0) {
    *message = text;
    text = nullptr;
  }
  nlsStrFree(text);
  dlow_nvs_destroy(&params);
  return dstat;
}

}  // namespace

extern "C" PLTstatus vydg0GenBinx3SetCatiaVersionInfo(ObjectPtr self, NVSET FileInfos, integer* mfail) {
  static const char label[] = "g0GenBin:x3SetCatiaVersionInfo";
  X3_REQUIRE({{self, "this"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  string release = nullptr, hotfix = nullptr, sp = nullptr;
  PLTstatus dstat = 0;
  if (FileInfos) dstat = dlow_nvs_get(FileInfos, "CATIA_RELEASE", &release);
  if (FileInfos && dstat == 0) dstat = dlow_nvs_get(FileInfos, "CATIA_HOTFIX", &hotfix);
  if (FileInfos && dstat == 0) dstat = dlow_nvs_get(FileInfos, "CATIA_SERVICE_PACK", &sp);
  if (dstat == 0 && present(release) && present(hotfix) && present(sp)) {
    const std::string text = std::string("R") + release + "HF" + hotfix + "SP" + sp;
    if (text.size() > kVersionMax)
      feput_trace(label, "version text %s is longer than %zu characters: not written", text.c_str(), kVersionMax);
    else
      dstat = objSetAttribute(self, "x0CatiaVersion", text.c_str());
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydg0GenBinx3SetCatiaVersionInfo)

// The numbers are read as decimal: a leading zero is no octal prefix, so R16HF08SP1 keeps
// its hotfix 8 and service pack 1.
extern "C" PLTstatus vydg0GenBinx3GetCatFileVer(ObjectPtr CatiaFile, integer* Release, integer* Hotfix,
                                                integer* ServicePack, integer* mfail) {
  static const char label[] = "g0GenBin:x3GetCatFileVer";
  X3_REQUIRE({{CatiaFile, "CatiaFile"},
              {Release, "Release"},
              {Hotfix, "Hotfix"},
              {ServicePack, "ServicePack"},
              {mfail, "mfail"}});
  feput_trace_start(label);
  *Release = -1;
  *Hotfix = 0;
  *ServicePack = 0;
  *mfail = 0;
  string version = nullptr;
  PLTstatus dstat = objGetAttribute(CatiaFile, "x0CatiaVersion", &version);
  if (dstat == 0 && present(version)) {
    const char* p = version;
    if (scanField(p, "R", Release) && scanField(p, "HF", Hotfix)) scanField(p, "SP", ServicePack);
    if (endsBeforeFirstNumber(version)) *mfail = 1001;
  }
  feput_trace(label, "%s: %d %d %d", version ? version : "NULL", *Release, *Hotfix, *ServicePack);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydg0GenBinx3GetCatFileVer)

extern "C" PLTstatus vydg0GenBinx3ValFileVerForRead(ObjectPtr CatiaFile, integer FileRelease, integer FileHotfix,
                                                    integer FileServicePack, integer CurRelease, integer CurHotfix,
                                                    integer CurServicePack, int* ReadOk, string* Message,
                                                    integer* mfail) {
  static const char label[] = "g0GenBin:x3ValFileVerForRead";
  (void)FileHotfix, (void)FileServicePack, (void)CurHotfix, (void)CurServicePack;
  X3_REQUIRE({{CatiaFile, "CatiaFile"}, {ReadOk, "ReadOk"}, {Message, "Message"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *ReadOk = 1;
  *Message = nullptr;
  *mfail = 0;
  PLTstatus dstat = 0;
  if (CurRelease < FileRelease) {
    *ReadOk = 0;
    dstat = unreadableText(CatiaFile, Message, mfail);
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydg0GenBinx3ValFileVerForRead)
