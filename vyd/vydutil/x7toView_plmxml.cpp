// The PLMXML elements of a viewer file (schema version 5.1): each writer appends whole
// lines to the writer's line list. Every value is inserted as XML text; the custom
// attributes arrive converted by the builders of the exchange set and keep their entities.
// Numbers are read and printed with "." whatever the process's locale.
#include <charconv>
#include <cstring>
#include <string>

#include "plt/cfg.h"
#include "plt/nls.h"
#include "plt/nvs.h"
#include "plt/set.h"
#include "plt/sm.h"
#include "plt/sys.h"
#include "plt/ui.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_list.h"
#include "vyd/vydutil/x7toView.h"
#include "vyd/vydutil/x7toView_text.h"

using x7view::addLine;
using x7view::putPart;
using x7view::Xml;
using x7view::XmlConverted;

namespace {

constexpr integer kFailed = 1001;
const char kNamespace[] = "http://www.plmxml.org/Schemas/PLMXMLSchema";

std::string str(const char* v) { return v ? v : ""; }

// The user values of the custom attributes, title before value.
PLTstatus appendUserValues(NVSET nv, SetOfStrings fileSet) {
  for (int i = 0, n = dlow_nvs_size(nv); i < n; ++i) {
    string name = nullptr, value = nullptr;
    PLTstatus dstat = dlow_nvs_get_byi(nv, i, &name, &value);
    if (dstat) return dstat;
    // The title comes first here, whereas the PartObid and WbObid lines start with the value.
    // x7GetMarkedObids accepts only lines that start with the value, so lines in this form are
    // never taken for an id.
    addLine(fileSet, "<UserValue title=\"", XmlConverted{name}, "\" value=\"", XmlConverted{value}, "\" />");
  }
  return 0;
}

}  // namespace

namespace x7view {

// The 16 elements of a matrix text, or false when it has not exactly 16.
bool splitMatrix(const char* matrix, std::vector<std::string>* out) {
  // Emptied first, so a vector used before holds only this matrix. After a wrong count it still
  // holds the elements found; a caller must go by the result.
  out->clear();
  if (!matrix || !*matrix) return false;
  int n = 0;
  char** el = nullptr;
  if (!sys_strlist_split(matrix, &n, &el)) return false;
  for (int i = 0; i < n; ++i) out->emplace_back(el[i] ? el[i] : "");
  sys_strlist_split_free(n, el);
  return n == 16;
}

// A decimal number of a matrix text, read with "." whatever the locale.
bool readNumber(std::string_view text, double* value) {
  const char* b = text.data();
  const char* e = b + text.size();
  // std::from_chars takes a minus but no leading plus, so one plus is stepped over: "+2.5" reads
  // as 2.5.
  if (b != e && *b == '+') ++b;
  auto [p, ec] = std::from_chars(b, e, *value);
  // The whole text has to be a number: "12mm" stops at the first m and is refused, though *value
  // then already holds 12. Empty text is refused too. Use *value only after true.
  return ec == std::errc() && p == e;
}

std::string printNumber(double value, std::chars_format format, int precision) {
  std::string out;
  appendNumber(out, value, format, precision);
  return out;
}

// std::to_chars writes no terminating zero, so the end pointer p gives the length. The scientific
// form with 16 decimals needs at most 24 characters; a fixed number that does not fit the 64
// appends nothing.
void appendNumber(std::string& out, double value, std::chars_format format, int precision) {
  char buf[64];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value, format, precision);
  if (ec == std::errc()) out.append(buf, p);
}

}  // namespace x7view

extern "C" {

// Has to come first in fileSet: it opens the PLMXML, ProductDef and InstanceGraph elements that
// x7WritePLMXMLFooter closes. A null fileSet gives *mfail 1001 with status 0, a failed library
// call a nonzero status.
PLTstatus x7WritePLMXMLHeader(sysObjSet* vObjMgr, SetOfStrings fileSet, integer* mfail) {
  static const char label[] = "x7WritePLMXMLHeader";
  (void)vObjMgr;
  *mfail = 0;
  if (!fileSet) {
    *mfail = kFailed;
    return 0;
  }
  string host = nullptr, encoding = nullptr;
  PLTstatus dstat = smGetSessionCurWrkHost(&host);
  // The encoding is looked up under the session's work host. The host name is set only around this
  // lookup and put back to null even when the lookup fails, so that it does not stay set for later
  // reads. The status of the lookup wins over that of the reset.
  if (dstat == 0) dstat = cfgSetHostName(host);
  if (dstat == 0) {
    dstat = cfgGetValue("VYD_VIEWER_ENCODING", &encoding);
    const PLTstatus reset = cfgSetHostName(nullptr);
    if (dstat == 0) dstat = reset;
  }
  if (dstat) {
    feput_trace_failed(label, "VYD_VIEWER_ENCODING");
    return dstat;
  }
  std::string enc = encoding && *encoding ? encoding : "ISO-8859-1";
  if (!x7view::isEncodingName(enc)) {
    // A value that no declaration can carry would leave the file unreadable.
    feput_trace(label, "Encoding [%s] is no encoding name, ISO-8859-1 is declared", enc.c_str());
    enc = "ISO-8859-1";
  }
  // Taken from enc after the fallback, so that the text mode agrees with the encoding declared in
  // the first line, also when the configured name was refused.
  x7view::setUtf8Text(x7view::isUtf8Name(enc));
  string date = nullptr, time = nullptr;
  dstat = sysGetDate(&date);
  if (dstat == 0) dstat = sysGetTime(&time);
  if (dstat == 0) {
    low_set_add_str(fileSet, ("<?xml version=\"1.0\" encoding=\"" + enc + "\" standalone=\"no\" ?>").c_str());
    low_set_add_str(fileSet, ("<PLMXML xmlns=\"" + std::string(kNamespace) + "\" schemaVersion=\"5.1\" author=\"VYD\" date=\"" +
                              str(date) + "\" time=\"" + str(time) + "\">")
                                 .c_str());
    low_set_add_str(fileSet, "<ProductDef>");
    // The graph names id 1 as its root, so the caller has to give that id to the top element.
    low_set_add_str(fileSet, "<InstanceGraph rootRefs=\"1\">");
  }
  nlsStrFree(date);
  nlsStrFree(time);
  return dstat;
}

PLTstatus x7WritePLMXMLFooter(sysObjSet* vObjMgr, SetOfStrings fileSet, integer* mfail) {
  (void)vObjMgr;
  *mfail = 0;
  if (!fileSet) {
    *mfail = kFailed;
    return 0;
  }
  for (const char* line : {"</InstanceGraph>", "</ProductDef>", "</PLMXML>"}) low_set_add_str(fileSet, line);
  return 0;
}

PLTstatus x7WritePLMXMLReference(int id, VYDConstString description, SetOfStrings fileSet, SetOfStrings childIds,
                                 integer* mfail) {
  *mfail = 0;
  if (!fileSet) {
    *mfail = kFailed;
    return 0;
  }
  // The child ids are joined with single blanks, for example "4 7 9". Without any, the
  // instanceRefs attribute is left out altogether instead of being written empty.
  std::string joined;
  for (int i = 0, n = low_set_size(childIds); i < n; ++i) {
    if (!joined.empty()) joined += ' ';
    putPart(joined, low_set_get_str(childIds, i));
  }
  if (joined.empty())
    addLine(fileSet, "<Part id=\"", id, "\" name=\"", Xml{description}, "\" type=\"assembly\"/>");
  else
    addLine(fileSet, "<Part id=\"", id, "\" name=\"", Xml{description}, "\" type=\"assembly\" instanceRefs=\"", joined,
            "\"/>");
  return 0;
}

PLTstatus x7WritePLMXMLInstance(int parentId, int instanceId, int referenceId, int userDataId, VYDConstString instName,
                                VYDConstString matrixString, VYDConstString partObid, VYDConstString wbObid,
                                NVSET nvCusAttrs, SetOfStrings fileSet, integer* mfail) {
  (void)parentId;
  *mfail = 0;
  if (!fileSet) {
    *mfail = kFailed;
    return 0;
  }
  string matrix = nullptr;
  // Converted before the first line is appended, so a matrix that is refused leaves fileSet
  // untouched. x7WritePLMXMLRep keeps the same order.
  PLTstatus dstat = x7ConvertMatrixForPLMXML(matrixString, &matrix, mfail);
  if (dstat || *mfail) return dstat;
  addLine(fileSet, "<Instance id=\"", instanceId, "\" name=\"", Xml{instName}, "\" partRef=\"", referenceId, "\">");
  addLine(fileSet, "<UserData id=\"", userDataId, "\">");
  addLine(fileSet, "<UserValue value=\"", Xml{partObid}, "\" title=\"PartObid\" />");
  addLine(fileSet, "<UserValue value=\"", Xml{wbObid}, "\" title=\"WbObid\" />");
  dstat = appendUserValues(nvCusAttrs, fileSet);
  if (dstat == 0) {
    low_set_add_str(fileSet, "</UserData>");
    addLine(fileSet, "<Transform>", matrix, "</Transform>");
    low_set_add_str(fileSet, "</Instance>");
  }
  nlsStrFree(matrix);
  return dstat;
}

// Writes an Instance and, after it, the Part it points to with one JT Representation inside. With
// referenceId 7 and refRepId 8 the instance has partRef 7, the part has id 7 and
// representationRefs 8, and the representation has id 8.
PLTstatus x7WritePLMXMLRep(int parentId, int instanceId, int referenceId, int instRepId, int refRepId,
                           VYDConstString instName, VYDConstString dcDescription, VYDConstString matrixString,
                           VYDConstString assocFile, NVSET nvCusAttrs, SetOfStrings fileSet, integer* mfail) {
  (void)parentId;
  (void)instRepId;
  (void)instName;
  *mfail = 0;
  if (!fileSet) {
    *mfail = kFailed;
    return 0;
  }
  string matrix = nullptr;
  PLTstatus dstat = x7ConvertMatrixForPLMXML(matrixString, &matrix, mfail);
  if (dstat || *mfail) return dstat;
  addLine(fileSet, "<Instance id=\"", instanceId, "\" partRef=\"", referenceId, "\">");
  addLine(fileSet, "<Transform>", matrix, "</Transform>");
  if (nvCusAttrs) {
    // The suffix keeps this id apart from that of the part below: with referenceId 7 the part is
    // "7" and the user data "7u".
    addLine(fileSet, "<UserData id=\"", referenceId, "u\">");
    dstat = appendUserValues(nvCusAttrs, fileSet);
    if (dstat == 0) low_set_add_str(fileSet, "</UserData>");
  }
  if (dstat == 0) {
    low_set_add_str(fileSet, "</Instance>");
    addLine(fileSet, "<Part id=\"", referenceId, "\" name=\"", Xml{dcDescription}, "\" representationRefs=\"", refRepId,
            "\">");
    addLine(fileSet, "<Representation id=\"", refRepId, "\" format=\"JT\" load=\"false\" location=\"", Xml{assocFile},
            "\"/>");
    low_set_add_str(fileSet, "</Part>");
  }
  nlsStrFree(matrix);
  return dstat;
}

PLTstatus x7WritePLMXMLEmptyRep(int referenceId, int instRepId, int refRepId, SetOfStrings fileSet,
                                SetOfStrings localChildIds, integer* mfail) {
  (void)referenceId;
  (void)instRepId;
  (void)refRepId;
  (void)fileSet;
  (void)localChildIds;
  *mfail = 0;
  return 0;
}

// On a refusal *matrixOut stays null; otherwise it is a new string from nlsStrDup, which the
// caller releases with nlsStrFree.
PLTstatus x7ConvertMatrixForPLMXML(VYDConstString matrixIn, string* matrixOut, integer* mfail) {
  static const char label[] = "x7ConvertMatrixForPLMXML";
  *mfail = 0;
  *matrixOut = nullptr;
  const x7view::ListElements el(matrixIn);
  if (el.size() != 16) {
    feput_trace(label, "Matrix [%s] has not 16 values", matrixIn ? matrixIn : "");
    *mfail = kFailed;
    return 0;
  }
  std::string out;
  out.reserve(160);
  for (int k = 0; k < 16; ++k) {
    if (k >= 12 && k <= 14) {
      double v = 0;
      if (!x7view::readNumber(el[k], &v)) {
        feput_trace(label, "Translation [%s] is no number", el[k]);
        *mfail = kFailed;
        return 0;
      }
      // Only the translation is divided by 1000: "1500" comes out as 1.5000000000000000e+00. One
      // digit before the point and 16 after it make the 17 significant digits that bring back the
      // same double when read.
      x7view::appendNumber(out, v / 1000.0, std::chars_format::scientific, 16);
    } else {
      // The other 13 elements keep their spelling and are not checked to be numbers.
      x7view::appendXml(out, el[k]);
    }
    out += ' ';
  }
  *matrixOut = nlsStrDup(out.c_str());
  return 0;
}

// Works in two passes. The first looks for the CATIA-Workbench instance; without one it ends with
// 1001 and a message, and both results stay null. The second collects an id and a name per
// ProductInstance. The two sets are created here, handed to the caller and matched by index.
PLTstatus x7GetMarkedObids(SetOfStrings fileContent, SetOfStrings* markedObids, SetOfStrings* markedNames,
                           integer* mfail) {
  *mfail = 0;
  *markedObids = nullptr;
  *markedNames = nullptr;
  const int n = low_set_size(fileContent);
  auto line = [&](int i) { return std::string(str(low_set_get_str(fileContent, i))); };
  // The text after `mark` and its opening double quote up to the next double quote.
  auto quoted = [](const std::string& l, const std::string& mark, std::string* out) {
    const size_t at = l.find(mark);
    if (at == std::string::npos) return false;
    const size_t open = l.find('"', at + mark.size());
    const size_t close = open == std::string::npos ? open : l.find('"', open + 1);
    if (close == std::string::npos) return false;
    *out = l.substr(open + 1, close - open - 1);
    return true;
  };
  bool workbench = false;
  for (int i = 0; i < n && !workbench; ++i)
    workbench = line(i).rfind("<ProductInstance id=", 0) == 0 && line(i).find(" name=\"CATIA-Workbench\" ") != std::string::npos;
  if (!workbench) {
    *mfail = kFailed;
    return uiShowText("94x0WkBnchView040", nullptr, 0, *mfail, "x7toView", "x7GetMarkedObids", __LINE__);
  }
  *markedObids = low_set_create_str(8);
  *markedNames = low_set_create_str(8);
  for (int i = 0; i < n; ++i) {
    const std::string l = line(i);
    std::string name;
    // An instance opened and closed on one line has no UserValue lines after it; searching on from
    // there could pick up the id of the next instance.
    if (l.rfind("<ProductInstance id=", 0) != 0 || l.find("</ProductInstance>") != std::string::npos ||
        !quoted(l, " name=", &name))
      continue;
    for (int j = i + 1; j < n; ++j) {
      const std::string v = line(j);
      // The closing line bounds the search, so an instance without a WbObid line adds to neither
      // set, and ids and names stay paired.
      if (v.find("</ProductInstance>") != std::string::npos) break;
      std::string obid;
      if (v.rfind("<UserValue value=", 0) == 0 && v.find("WbObid") != std::string::npos && quoted(v, "value=", &obid)) {
        // The first id found ends the search, so one instance adds at most one entry to each set.
        low_set_add_str(*markedObids, obid.c_str());
        low_set_add_str(*markedNames, name.c_str());
        break;
      }
    }
  }
  return 0;
}

}  // extern "C"
