// The 3DXML elements of a viewer file: references, instances and representations inside
// one product structure, referring to each other by id. The file declares US-ASCII, so
// every character beyond it is written as a character reference. The doubled blanks and
// the trailing blank of the first RepFormat line are the format as the viewer reads it.
#include <string>

#include "plt/nls.h"
#include "plt/set.h"
#include "plt/sys.h"
#include "sysutil/feput_debug.h"
#include "vyd/vydutil/x7toView.h"
#include "vyd/vydutil/x7toView_text.h"

using x7view::addLine;
using x7view::Xml;

namespace {

constexpr integer kFailed = 1001;
const char kNamespace[] = "http://www.3ds.com/xsd/3DXML";
const char kXsi[] = "http://www.w3.org/2001/XMLSchema-instance";
// An exact representation without geometry that every empty representation points at.
const char kAssociatedData[] =
    "VjUtWFZMAAABAAAA/Knx0k1iUD8AAAAAAQAAAAAAAAABAAAAAV8qX1N5c3RlbUlEcwAAAAAIAAAAAQAAAAEAAAA=";

// Adds the line as it stands, without XML escaping; names and descriptions go through addLine with
// Xml instead.
void add(SetOfStrings fileSet, const std::string& line) { low_set_add_str(fileSet, line.c_str()); }

// Lines 1 to 5 of an instance: the element of a child item and the head of a component.
void appendInstance(SetOfStrings fileSet, int parentId, int instanceId, int referenceId, const char* instName,
                    const char* matrix) {
  addLine(fileSet, "<Instance3D xsi:type=\"Instance3DType\" id=\"", instanceId, "\" name=\"", Xml{instName}, "\">");
  addLine(fileSet, "<IsAggregatedBy>", parentId, "</IsAggregatedBy>");
  addLine(fileSet, "<IsInstanceOf>urn:3DXML:Reference:loc:", referenceId, "</IsInstanceOf>");
  // The matrix goes in without Xml because x7ConvertMatrixFor3DXML has already written its values
  // as XML text.
  addLine(fileSet, "<RelativeMatrix>", matrix, "</RelativeMatrix>");
  low_set_add_str(fileSet, "</Instance3D>");
}

// Ties a representation to the reference referenceId and leaves the RepFormat tag open. The caller
// has to add the line with the format and the closing "/>" directly afterwards, or the file is not
// well-formed.
void appendInstanceRep(SetOfStrings fileSet, int referenceId, int instRepId, int refRepId) {
  addLine(fileSet, "<InstanceRep  xsi:type=\"InstanceRepType\"  id=\"", instRepId, "\">");
  addLine(fileSet, "<IsAggregatedBy>", referenceId, "</IsAggregatedBy>");
  addLine(fileSet, "<IsInstanceOf>urn:3DXML:Reference:loc:", refRepId, "</IsInstanceOf>");
  low_set_add_str(fileSet, "</InstanceRep>");
  addLine(fileSet, "<ReferenceRep xsi:type=\"ReferenceRepType\" id=\"", refRepId, "\"/>");
  addLine(fileSet, "<RepFormat xsi:type=\"RepFormatType\" owner=\"", refRepId, "\" ");
}

}  // namespace

extern "C" {

// Opens Model_3dxml and ProductStructure, which x7Write3DXMLFooter closes, so the structure's
// elements have to be added between the two calls.
PLTstatus x7Write3DXMLHeader(sysObjSet* vObjMgr, SetOfStrings fileSet, integer* mfail) {
  (void)vObjMgr;
  *mfail = 0;
  if (!fileSet) {
    *mfail = kFailed;
    return 0;
  }
  // This has to come before the first name or description is composed, so that the text matches
  // the encoding declared below.
  x7view::setUtf8Text(false);
  string date = nullptr;
  PLTstatus dstat = sysGetDate(&date);
  // The date is fetched before the first line is added, so a failure here leaves fileSet as it
  // was.
  if (dstat) return dstat;
  const std::string ns = std::string("\"") + kNamespace + "\"";
  add(fileSet, "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>");
  add(fileSet, "<Model_3dxml xmlns=" + ns + " xmlns:xsi=\"" + kXsi + "\" xsi:schemaLocation=" + ns + ">");
  for (const char* line : {"<Header>", "<SchemaVersion>1.0</SchemaVersion>", "<Title>3DXml File</Title>",
                           "<Author>VYD</Author>", "<Generator>VYD</Generator>"})
    add(fileSet, line);
  add(fileSet, "<Created>" + std::string(date ? date : "") + "</Created>");
  add(fileSet, "</Header>");
  // Root 1 is the id that writeProductStructure gives to the reference of "ROOT".
  add(fileSet, "<ProductStructure root=\"1\">");
  nlsStrFree(date);
  return 0;
}

PLTstatus x7Write3DXMLFooter(sysObjSet* vObjMgr, SetOfStrings fileSet, integer* mfail) {
  (void)vObjMgr;
  *mfail = 0;
  if (!fileSet) {
    *mfail = kFailed;
    return 0;
  }
  add(fileSet, "</ProductStructure>");
  add(fileSet, "<GraphicMaterialSet/>");
  add(fileSet, "<GeometricRepresentationSet>");
  // Id 2 is fixed: writeProductStructure sets its counter to 3 so that no drawn id meets it, and
  // the empty representations point at it by this number.
  add(fileSet, "<Representation id=\"2\" format=\"EXACT\" version=\"1.0\">");
  add(fileSet, std::string("<AssociatedData>") + kAssociatedData + "</AssociatedData>");
  add(fileSet, "</Representation>");
  add(fileSet, "</GeometricRepresentationSet>");
  add(fileSet, "</Model_3dxml>");
  return 0;
}

// The walk writes an item's reference after its children, so instances above this line may already
// name the id.
PLTstatus x7Write3DXMLReference(int id, VYDConstString description, SetOfStrings fileSet, integer* mfail) {
  *mfail = 0;
  if (!fileSet) {
    *mfail = kFailed;
    return 0;
  }
  addLine(fileSet, "<Reference3D xsi:type=\"Reference3DType\" id=\"", id, "\" name=\"", Xml{description}, "\"/>");
  return 0;
}

PLTstatus x7Write3DXMLInstance(int parentId, int instanceId, int referenceId, VYDConstString instName,
                               VYDConstString matrixString, SetOfStrings fileSet, integer* mfail) {
  *mfail = 0;
  if (!fileSet) {
    *mfail = kFailed;
    return 0;
  }
  string matrix = nullptr;
  PLTstatus dstat = x7ConvertMatrixFor3DXML(matrixString, &matrix, mfail);
  // The matrix is converted before any line is added, so a refused one leaves no half-written
  // element; there is no string to free then.
  if (dstat || *mfail) return dstat;
  appendInstance(fileSet, parentId, instanceId, referenceId, instName, matrix);
  nlsStrFree(matrix);
  return 0;
}

// Writes a component as an instance with a reference and a representation of its own. For the
// first component found under the root, parentId is 1 and the drawn ids are 3, 4, 5 and 6:
// instance 3 sits in 1 and points at 4, InstanceRep 5 sits in 4 and points at 6, and RepFormat is
// owned by 6.
PLTstatus x7Write3DXMLRep(int parentId, int instanceId, int referenceId, int instRepId, int refRepId,
                          VYDConstString instName, VYDConstString description, VYDConstString matrixString,
                          VYDConstString assocFile, SetOfStrings fileSet, integer* mfail) {
  *mfail = 0;
  if (!fileSet) {
    *mfail = kFailed;
    return 0;
  }
  string matrix = nullptr;
  PLTstatus dstat = x7ConvertMatrixFor3DXML(matrixString, &matrix, mfail);
  if (dstat || *mfail) return dstat;
  appendInstance(fileSet, parentId, instanceId, referenceId, instName, matrix);
  addLine(fileSet, "<Reference3D  xsi:type=\"Reference3DType\"  id=\"", referenceId, "\" name=\"", Xml{description},
          "\" />");
  appendInstanceRep(fileSet, referenceId, instRepId, refRepId);
  // Completes the RepFormat tag left open by appendInstanceRep; "ext" names an associated file,
  // where an empty representation uses "loc" for one inside this file.
  addLine(fileSet, "format=\"TESSELLATED\" associatedFile=\"urn:3DXML:Representation:ext:", Xml{assocFile}, "\"/>");
  nlsStrFree(matrix);
  return 0;
}

// Gives an item without components a representation on its own reference, so no further instance
// or reference is needed. The child ids are not used, since 3DXML children name their parent
// through IsAggregatedBy.
PLTstatus x7Write3DXMLEmptyRep(int referenceId, int instRepId, int refRepId, SetOfStrings fileSet,
                               SetOfStrings localChildIds, integer* mfail) {
  (void)localChildIds;
  *mfail = 0;
  if (!fileSet) {
    *mfail = kFailed;
    return 0;
  }
  appendInstanceRep(fileSet, referenceId, instRepId, refRepId);
  add(fileSet, "format=\"EXACT\" associatedFile=\"urn:3DXML:Representation:loc:2\"/>");
  return 0;
}

// On success the caller owns matrixOut and frees it with nlsStrFree; on a refusal it stays null.
PLTstatus x7ConvertMatrixFor3DXML(VYDConstString matrixIn, string* matrixOut, integer* mfail) {
  static const char label[] = "x7ConvertMatrixFor3DXML";
  *mfail = 0;
  *matrixOut = nullptr;
  const x7view::ListElements el(matrixIn);
  if (el.size() != 16) {
    feput_trace(label, "Matrix [%s] has not 16 values", matrixIn ? matrixIn : "");
    *mfail = kFailed;
    return 0;
  }
  std::string out;
  out.reserve(64);
  // Skips the values at 3, 7, 11 and 15. For example "1 0 0 0 0 1 0 0 0 0 1 0 10 20 30 1" becomes
  // "1 0 0 0 1 0 0 0 1 10 20 30" with a blank at the end; the numbers are copied as text, without
  // a change of unit.
  for (int k = 0; k < 16; ++k)
    if (k % 4 != 3) {
      x7view::appendXml(out, el[k]);
      out += ' ';
    }
  *matrixOut = nlsStrDup(out.c_str());
  return 0;
}

}  // extern "C"
