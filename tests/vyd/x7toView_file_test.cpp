// The viewer file writer on exchange sets made by hand: the numbering of the elements,
// shared references and instances, the instance synchronisation, the matrix conversions,
// the text of names that are no plain XML, and the files as xmllint reads them.
#include <sys/resource.h>

#include <clocale>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "plt/nvs.h"
#include "plt/os.h"
#include "plt/set.h"
#include "plt/sys.h"
#include "support/plthome.h"
#include "support/testfiles.h"
#include "sysutil/sys_objset.h"
#include "viewer_fixture.h"
#include "vyd/vydutil/x7toView.h"

namespace {

using viewertest::kIdentity;
using viewertest::Slots;
using viewertest::ViewFile;
using viewertest::xmllint;

// Zero as printf writes it with %.16e. The PLMXML matrix prints its three translation numbers in
// this form, while the other thirteen appear as plain numbers.
const char kZero[] = "0.0000000000000000e+00";
const std::string kPlmIdentity = std::string("1 0 0 0 0 1 0 0 0 0 1 0 ") + kZero + " " + kZero + " " + kZero + " 1 ";

// Ids come from one counter in the order of the walk: 3 the reference Frame, 4 its instance, 5 the
// instance's UserData, then four for the component: 6 its instance, 7 its part, 9 the
// representation, while 8 is drawn and not shown. The component's own UserData draws no id; it
// takes the part's with a u, 7u. A part line follows the lines of what it contains, because
// instanceRefs needs the children's ids, so root 1 comes last.
TEST_F(ViewFile, TheWorkedNumberingOfAPlmxmlFile) {
  frame();
  integer mfail = -1;
  const std::string file = write("x1PlmXml", &mfail);
  EXPECT_EQ(mfail, 0);
  const std::string t = "<Transform>" + kPlmIdentity + "</Transform>\n";
  EXPECT_EQ(file,
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\" ?>\n"
            "<PLMXML xmlns=\"http://www.plmxml.org/Schemas/PLMXMLSchema\" schemaVersion=\"5.1\" author=\"VYD\" "
            "date=\"2026-03-04\" time=\"05:06:07\">\n"
            "<ProductDef>\n<InstanceGraph rootRefs=\"1\">\n"
            "<Instance id=\"4\" name=\"Frame\" partRef=\"3\">\n<UserData id=\"5\">\n"
            "<UserValue value=\"P-F\" title=\"PartObid\" />\n<UserValue value=\"WR1\" title=\"WbObid\" />\n"
            "</UserData>\n" + t + "</Instance>\n"
            "<Instance id=\"6\" partRef=\"7\">\n" + t +
            "<UserData id=\"7u\">\n<UserValue title=\"WbObid\" value=\"M1\" />\n</UserData>\n</Instance>\n"
            "<Part id=\"7\" name=\"FrameRep\" representationRefs=\"9\">\n"
            "<Representation id=\"9\" format=\"JT\" load=\"false\" location=\"/v/frame.jt\"/>\n</Part>\n"
            "<Part id=\"3\" name=\"Frame\" type=\"assembly\" instanceRefs=\"6\"/>\n"
            "<Part id=\"1\" name=\"CATIA-Workbench\" type=\"assembly\" instanceRefs=\"4\"/>\n"
            "</InstanceGraph>\n</ProductDef>\n</PLMXML>\n");
  EXPECT_EQ(xmllint(ux_ + "/v/out.x", "plmxml.rng"), "");
}

// Without an id for UserData the component starts at 5 instead of 6, and here all four of its ids
// appear: 5 the instance, 6 the reference, 7 the InstanceRep, 8 the ReferenceRep.
TEST_F(ViewFile, TheSameStructureIn3dxmlDrawsNoUserDataId) {
  frame();
  integer mfail = -1;
  const std::string file = write("x13DXml", &mfail);
  EXPECT_EQ(mfail, 0);
  const std::string m = "<RelativeMatrix>1 0 0 0 1 0 0 0 1 0 0 0 </RelativeMatrix>\n";
  EXPECT_NE(file.find("<Instance3D xsi:type=\"Instance3DType\" id=\"4\" name=\"Frame\">\n<IsAggregatedBy>1</IsAggregatedBy>\n"
                      "<IsInstanceOf>urn:3DXML:Reference:loc:3</IsInstanceOf>\n" + m + "</Instance3D>\n"
                      "<Instance3D xsi:type=\"Instance3DType\" id=\"5\" name=\"Frame\">\n<IsAggregatedBy>3</IsAggregatedBy>\n"
                      "<IsInstanceOf>urn:3DXML:Reference:loc:6</IsInstanceOf>\n" + m + "</Instance3D>\n"
                      "<Reference3D  xsi:type=\"Reference3DType\"  id=\"6\" name=\"FrameRep\" />\n"
                      "<InstanceRep  xsi:type=\"InstanceRepType\"  id=\"7\">\n<IsAggregatedBy>6</IsAggregatedBy>\n"
                      "<IsInstanceOf>urn:3DXML:Reference:loc:8</IsInstanceOf>\n</InstanceRep>\n"
                      "<ReferenceRep xsi:type=\"ReferenceRepType\" id=\"8\"/>\n"
                      "<RepFormat xsi:type=\"RepFormatType\" owner=\"8\" \n"
                      "format=\"TESSELLATED\" associatedFile=\"urn:3DXML:Representation:ext:/v/frame.jt\"/>\n"
                      "<Reference3D xsi:type=\"Reference3DType\" id=\"3\" name=\"Frame\"/>\n"
                      "<Reference3D xsi:type=\"Reference3DType\" id=\"1\" name=\"CATIA-Workbench\"/>\n"
                      "</ProductStructure>\n"),
            std::string::npos)
      << file;
  EXPECT_EQ(file.rfind("<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n", 0), 0u);
  EXPECT_NE(file.find("<Created>2026-03-04</Created>"), std::string::npos);
  EXPECT_EQ(xmllint(ux_ + "/v/out.x", "3dxml.rng"), "");
}

// The lists of one file as a site holds them: created on the first entry, released here.
struct Lists {
  // A whole file gives 1 to the root and draws from 3 on, so lists starting at 3 yield the ids
  // seen there.
  int counter = 3;
  // Handed over by address, since a step may have to create them. Later steps find in them what
  // has been written, so keeping the same Lists means continuing a file and a new one means
  // starting over.
  NVSET refs = nullptr, insts = nullptr;
  SetOfStrings fileSet = low_set_create_str(2), ids = low_set_create_str(4);
  ~Lists() {
    dlow_nvs_destroy(&refs);
    dlow_nvs_destroy(&insts);
    low_set_destroy(&fileSet);
    low_set_destroy(&ids);
  }
  std::vector<std::string> childIds() const {
    std::vector<std::string> out;
    for (int i = 0; i < low_set_size(ids); ++i) out.emplace_back(low_set_get_str(ids, i));
    return out;
  }
  std::string lines() const {
    std::string out;
    for (int i = 0; i < low_set_size(fileSet); ++i) (out += low_set_get_str(fileSet, i)) += "\n";
    return out;
  }
};

// Each component takes four ids in a row from the counter: with n the first, the instance is n,
// the part n+1 and the representation n+3. From 3 that gives instances 3, 7 and 11 and leaves the
// counter at 15; the key that names nothing takes none.
TEST_F(ViewFile, TheComponentsOfOneItemThroughTheirOwnStep) {
  // A key that names nothing; a component named and described as the reference; one
  // described "-" without DOCREL_DESC (named by its description); one of its own.
  put("P", {{"EDESC_ID", "P-P"}, {"DESCRIPTION", "Plate"}, {"DOCCOMS", "{gone} {D1} {D2} {D3}"}});
  put("D1", {{"DOCREL_DESC", "Plate"}, {"DESCRIPTION", "Plate"}, {"MATRIX", kIdentity}});
  put("D2", {{"DESCRIPTION", "-"}, {"MATRIX", kIdentity}});
  put("D3", {{"DOCREL_DESC", "m.1"}, {"DESCRIPTION", "drill"}, {"MATRIX", kIdentity}});
  Lists l;
  int written = -1;
  integer mfail = -1;
  ASSERT_EQ(x7WriteViewDoccoms(sys_objset_obj_get(mgr_, "P"), mgr_, 9, "Plate", &l.counter, l.fileSet, &l.refs,
                               &l.insts, &written, "x1PlmXml", l.ids, &mfail),
            0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(written, 1);
  EXPECT_EQ(l.counter, 15) << "four ids a component";
  EXPECT_EQ(l.childIds(), (std::vector<std::string>{"3", "7", "11"}));
  EXPECT_EQ(dlow_nvs_size(l.insts), 3);
  const std::string text = l.lines();
  // Plate is the reference's own name, so the part of D1 is called PlateRep; the dash of D2 leads
  // to the same name. The description drill differs and is used unchanged.
  EXPECT_NE(text.find("<Part id=\"4\" name=\"PlateRep\" representationRefs=\"6\">"), std::string::npos) << text;
  EXPECT_NE(text.find("<Part id=\"8\" name=\"PlateRep\""), std::string::npos) << text;
  EXPECT_NE(text.find("<Part id=\"12\" name=\"drill\""), std::string::npos) << text;
  // The same item again with the same lists: its components are found, nothing is written
  // and no id is drawn, but the item still has components.
  ASSERT_EQ(x7WriteViewDoccoms(sys_objset_obj_get(mgr_, "P"), mgr_, 9, "Plate", &l.counter, l.fileSet, &l.refs,
                               &l.insts, &written, "x1PlmXml", l.ids, &mfail),
            0);
  EXPECT_EQ(written, 1);
  EXPECT_EQ(l.counter, 15);
  EXPECT_EQ(l.lines(), text);
  // Found components still add their instance ids, so the caller gets them for this occurrence
  // too; the list is not made unique.
  EXPECT_EQ(l.childIds(), (std::vector<std::string>{"3", "7", "11", "3", "7", "11"}));
  // Only keys that name nothing: no components; an absent item: nothing at all.
  put("Q", {{"EDESC_ID", "P-Q"}, {"DESCRIPTION", "Q"}, {"DOCCOMS", "{gone}"}});
  for (sysObj* item : {sys_objset_obj_get(mgr_, "Q"), static_cast<sysObj*>(nullptr)}) {
    written = -1;
    ASSERT_EQ(x7WriteViewDoccoms(item, mgr_, 9, "Q", &l.counter, l.fileSet, &l.refs, &l.insts, &written, "x1PlmXml",
                                 l.ids, &mfail),
              0);
    EXPECT_EQ(written, 0);
  }
  // A null output pointer is a wrong call and gives status 10, unlike bad data, which gives status
  // 0 and mfail 1001.
  EXPECT_EQ(x7WriteViewDoccoms(nullptr, mgr_, 9, "Q", &l.counter, l.fileSet, &l.refs, &l.insts, nullptr, "x1PlmXml",
                               l.ids, &mfail),
            10);
}

// One call covers the whole subtree below the item. Counting from 3: the reference is 3, the
// instance 4, the component takes 5 to 8, and 9 is the next free id.
TEST_F(ViewFile, TheChildrenOfOneItemThroughTheirOwnStep) {
  frame();
  Lists l;
  integer mfail = -1;
  sysObj* root = sys_objset_obj_get(mgr_, "ROOT");
  ASSERT_EQ(x7WriteViewChilds(root, mgr_, 1, &l.counter, l.fileSet, &l.refs, &l.insts, "x13DXml", l.ids, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(l.counter, 9) << "the reference, the instance and the four ids of the component";
  // The list holds direct children alone; the component's instance 5 belongs to Frame's own list,
  // not to the root's.
  EXPECT_EQ(l.childIds(), std::vector<std::string>{"4"});
  EXPECT_EQ(dlow_nvs_size(l.refs), 1);
  EXPECT_EQ(dlow_nvs_size(l.insts), 2) << "the instance and the component";
  const std::string text = l.lines();
  EXPECT_NE(text.find("<Reference3D xsi:type=\"Reference3DType\" id=\"3\" name=\"Frame\"/>"), std::string::npos)
      << text;
  // Walked again with the same lists: the instance and the reference are found and not
  // written twice; the subtree is walked again and finds its component.
  ASSERT_EQ(x7WriteViewChilds(root, mgr_, 1, &l.counter, l.fileSet, &l.refs, &l.insts, "x13DXml", l.ids, &mfail), 0);
  EXPECT_EQ(l.counter, 9);
  EXPECT_EQ(l.lines(), text);
  EXPECT_EQ(l.childIds(), (std::vector<std::string>{"4", "4"}));
  // A child with custom attribute lists of different lengths fails the step.
  sys_obj_slot_set(sys_objset_obj_get(mgr_, "F"), "CUSTOM_ATTRS", "{a} {b} {c}");
  sys_obj_slot_set(sys_objset_obj_get(mgr_, "F"), "CUSTOM_VALS", "{1} {2}");
  // With the lists from above the child's instance would be found instead of written; fresh ones
  // make the step write it and so meet the three names against two values.
  Lists fresh;
  ASSERT_EQ(x7WriteViewChilds(root, mgr_, 1, &fresh.counter, fresh.fileSet, &fresh.refs, &fresh.insts, "x13DXml",
                              fresh.ids, &mfail),
            0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(x7WriteViewChilds(root, mgr_, 1, &fresh.counter, fresh.fileSet, &fresh.refs, &fresh.insts, "x13DXml",
                              nullptr, &mfail),
            10);
}

// EDESC_ID tells the references apart: B1 and B2 share P-B, while C has the same description but
// P-B2. Ids in order: 3 reference, 4 instance, 5 UserData, 6 and 7 representation; 8 to 11 for B2,
// which needs no new reference; 12 reference, 13 instance and 14 UserData for C, then 15 and 16
// for the nut's reference and instance. C's own representation ids therefore come after its
// child's.
TEST_F(ViewFile, AnItemUsedTwiceSharesOneReferenceAndTwoRevisionsDoNot) {
  // Bolt twice below the root (the same part P-B), and a second revision of the part
  // number with the same description (P-B2) whose child must not turn up under P-B.
  put("ROOT", {{"EDESC_ID", "ROOT"}, {"DESCRIPTION", "ROOT"}, {"SUBASSRELATIONS", "{R1} {R2} {R3}"}});
  put("R1", {{"INSTANCE_NAME", "b.1"}, {"MATRIX", kIdentity}, {"SUBASSRELATIONS", "B1"}, {"ASS_ITEM_ID", "W1"}});
  put("R2", {{"INSTANCE_NAME", "b.2"}, {"MATRIX", kIdentity}, {"SUBASSRELATIONS", "B2"}, {"ASS_ITEM_ID", "W2"}});
  put("R3", {{"INSTANCE_NAME", "b.3"}, {"MATRIX", kIdentity}, {"SUBASSRELATIONS", "C"}, {"ASS_ITEM_ID", "W3"}});
  put("B1", {{"EDESC_ID", "P-B"}, {"DESCRIPTION", "Bolt"}});
  put("B2", {{"EDESC_ID", "P-B"}, {"DESCRIPTION", "Bolt"}});
  put("C", {{"EDESC_ID", "P-B2"}, {"DESCRIPTION", "Bolt"}, {"SUBASSRELATIONS", "{R4}"}});
  put("R4", {{"INSTANCE_NAME", "n.1"}, {"MATRIX", kIdentity}, {"SUBASSRELATIONS", "N"}, {"ASS_ITEM_ID", "W4"}});
  put("N", {{"EDESC_ID", "P-N"}, {"DESCRIPTION", "Nut"}});
  integer mfail = -1;
  const std::string file = write("x1PlmXml", &mfail);
  EXPECT_EQ(mfail, 0);
  // Bolt of P-B: reference 3, instances 4 and 8 (each occurrence draws the two ids of an
  // empty representation); Bolt of P-B2: reference 12 with the nut.
  EXPECT_NE(file.find("<Instance id=\"4\" name=\"b.1\" partRef=\"3\">"), std::string::npos) << file;
  EXPECT_NE(file.find("<Instance id=\"8\" name=\"b.2\" partRef=\"3\">"), std::string::npos) << file;
  EXPECT_NE(file.find("<Instance id=\"13\" name=\"b.3\" partRef=\"12\">"), std::string::npos) << file;
  EXPECT_NE(file.find("<Part id=\"3\" name=\"Bolt\" type=\"assembly\"/>"), std::string::npos) << file;
  EXPECT_NE(file.find("<Part id=\"12\" name=\"Bolt\" type=\"assembly\" instanceRefs=\"16\"/>"), std::string::npos)
      << file;
  EXPECT_EQ(file.find("<Part id=\"3\"", file.find("<Part id=\"3\"") + 1), std::string::npos) << "one line per reference";
  EXPECT_NE(file.find("<Part id=\"1\" name=\"CATIA-Workbench\" type=\"assembly\" instanceRefs=\"4 8 13\"/>"),
            std::string::npos);
  // B1 was put without this slot, so it would exist now if the synchronisation had taken C for
  // another occurrence of the same part.
  EXPECT_EQ(slot("B1", "SUBASSRELATIONS"), "<none>") << "the other revision's child is not synchronised in";
  EXPECT_EQ(xmllint(ux_ + "/v/out.x", "plmxml.rng"), "");
}

// Missing names are appended behind an occurrence's own relations, and what is appended is the
// other occurrence's key: K1 lacks c and gets Rc, K2 lacks a and gets Ra. The lists end up with
// the same names but not in the same order.
TEST_F(ViewFile, TheSynchronisationGivesEveryOccurrenceTheNamesOfTheOthers) {
  // Bracket below A and below B: the first with a and b, the second with b and c.
  put("ROOT", {{"EDESC_ID", "ROOT"}, {"DESCRIPTION", "ROOT"}, {"SUBASSRELATIONS", "{RA} {RB}"}});
  put("RA", {{"INSTANCE_NAME", "ROOT"}, {"MATRIX", kIdentity}, {"SUBASSRELATIONS", "A"}});
  put("RB", {{"INSTANCE_NAME", "ROOT"}, {"MATRIX", kIdentity}, {"SUBASSRELATIONS", "B"}});
  put("A", {{"EDESC_ID", "P-A"}, {"DESCRIPTION", "A"}, {"SUBASSRELATIONS", "{X1}"}});
  put("B", {{"EDESC_ID", "P-B"}, {"DESCRIPTION", "B"}, {"SUBASSRELATIONS", "{X2}"}});
  put("X1", {{"INSTANCE_NAME", "k.1"}, {"MATRIX", kIdentity}, {"SUBASSRELATIONS", "K1"}});
  put("X2", {{"INSTANCE_NAME", "k.1"}, {"MATRIX", kIdentity}, {"SUBASSRELATIONS", "K2"}});
  put("K1", {{"EDESC_ID", "P-K"}, {"DESCRIPTION", "Bracket"}, {"SUBASSRELATIONS", "{Ra} {Rb}"}});
  put("K2", {{"EDESC_ID", "P-K"}, {"DESCRIPTION", "Bracket"}, {"SUBASSRELATIONS", "{Rb2} {Rc}"}});
  // Rb and Rb2 are two keys with the name b, so the match must go by name: compared by key, K1
  // would also receive Rb2.
  for (const auto& [key, name] : {std::pair{"Ra", "a"}, {"Rb", "b"}, {"Rb2", "b"}, {"Rc", "c"}})
    put(key, {{"INSTANCE_NAME", name}, {"MATRIX", kIdentity}, {"SUBASSRELATIONS", std::string("L") + name}});
  for (const char* l : {"La", "Lb", "Lc"}) put(l, {{"EDESC_ID", std::string("P-") + l}, {"DESCRIPTION", l}});
  integer mfail = -1;
  ASSERT_EQ(x7SyncInstances(mgr_, &mfail), 0);
  EXPECT_EQ(slot("K1", "SUBASSRELATIONS"), "{Ra} {Rb} {Rc}");
  EXPECT_EQ(slot("K2", "SUBASSRELATIONS"), "{Rb2} {Rc} {Ra}");
  EXPECT_EQ(slot("A", "SUBASSRELATIONS"), "{X1}") << "items used once stay as they are";
}

// The position is part of a relation's name: N1 counts as Nut#2, while USE_HASH 0 leaves N2 as
// Nut. Each list therefore lacks the other's name and gets it. Components C1 and C2 have the same
// description, so P1 receives C3 alone.
TEST_F(ViewFile, TheSynchronisationMatchesByPositionNameAndByComponentDescription) {
  // Plate twice, each time with the relation Nut at position 2, once with USE_HASH "0";
  // its components have no DOCREL_DESC and match by DESCRIPTION.
  put("ROOT", {{"EDESC_ID", "ROOT"}, {"DESCRIPTION", "ROOT"}, {"SUBASSRELATIONS", "{RA} {RB}"}});
  put("RA", {{"INSTANCE_NAME", "ROOT"}, {"MATRIX", kIdentity}, {"SUBASSRELATIONS", "P1"}});
  put("RB", {{"INSTANCE_NAME", "ROOT"}, {"MATRIX", kIdentity}, {"SUBASSRELATIONS", "P2"}});
  put("P1", {{"EDESC_ID", "P-P"}, {"DESCRIPTION", "Plate"}, {"SUBASSRELATIONS", "{N1}"}, {"DOCCOMS", "{C1}"}});
  put("P2", {{"EDESC_ID", "P-P"}, {"DESCRIPTION", "Plate"}, {"SUBASSRELATIONS", "{N2}"}, {"DOCCOMS", "{C2} {C3}"}});
  put("N1", {{"INSTANCE_NAME", "Nut"}, {"MATRIX_INDEX", "2"}, {"MATRIX", kIdentity}, {"SUBASSRELATIONS", "L"}});
  put("N2", {{"INSTANCE_NAME", "Nut"}, {"MATRIX_INDEX", "2"}, {"USE_HASH", "0"}, {"MATRIX", kIdentity},
             {"SUBASSRELATIONS", "L"}});
  put("L", {{"EDESC_ID", "P-L"}, {"DESCRIPTION", "Nut"}});
  put("C1", {{"DESCRIPTION", "plate.jt"}});
  put("C2", {{"DESCRIPTION", "plate.jt"}});
  put("C3", {{"DESCRIPTION", "holes.jt"}});
  integer mfail = -1;
  ASSERT_EQ(x7SyncInstances(mgr_, &mfail), 0);
  EXPECT_EQ(slot("P1", "SUBASSRELATIONS"), "{N1} {N2}") << "Nut#2 and Nut are two names";
  EXPECT_EQ(slot("P2", "SUBASSRELATIONS"), "{N2} {N1}");
  EXPECT_EQ(slot("P1", "DOCCOMS"), "{C1} {C3}");
  EXPECT_EQ(slot("P2", "DOCCOMS"), "{C2} {C3}") << "the same number of names: nothing appended";
}

TEST_F(ViewFile, NamesThatAreNoPlainXmlLeaveTheFileWellFormed) {
  // "&", "<", a quote, an accented letter in UTF-8, a control character, a Latin-1 byte.
  const std::string name = "A&B <\"c\"> \xC3\xA9t\x01" "e\xE9";
  put("ROOT", {{"EDESC_ID", "ROOT"}, {"DESCRIPTION", "ROOT"}, {"SUBASSRELATIONS", "{R1}"}});
  put("R1", {{"INSTANCE_NAME", name}, {"MATRIX", kIdentity}, {"SUBASSRELATIONS", "F"}, {"ASS_ITEM_ID", "W&1"}});
  // CUSTOM_VALS arrives with entities already in it: braces delimit the entries, so a brace inside
  // a value is written as a character reference. Such entities must not be escaped a second time,
  // whereas the UTF-8 letter still has to be converted.
  put("F", {{"EDESC_ID", "P<F"}, {"DESCRIPTION", name}, {"CUSTOM_ATTRS", "{Maker}"},
            {"CUSTOM_VALS", "{Smith &amp; Sons &#123;x&#125; \xC3\xA9}"}});
  integer mfail = -1;
  const std::string file = write("x1PlmXml", &mfail, "/v/a.plmxml");
  EXPECT_EQ(mfail, 0);
  // The control character becomes a blank, as XML 1.0 does not allow it even as a character
  // reference. The letter given as C3 A9 and the single byte E9 both come out as reference 233,
  // which is plain ASCII text.
  const std::string escaped = "A&amp;B &lt;&quot;c&quot;&gt; &#233;t e&#233;";
  EXPECT_NE(file.find("<Instance id=\"4\" name=\"" + escaped + "\" partRef=\"3\">"), std::string::npos) << file;
  EXPECT_NE(file.find("<UserValue value=\"P&lt;F\" title=\"PartObid\" />"), std::string::npos);
  EXPECT_NE(file.find("<UserValue title=\"Maker\" value=\"Smith &amp; Sons &#123;x&#125; &#233;\" />"),
            std::string::npos)
      << "the builders' entities stay as they are";
  EXPECT_EQ(xmllint(ux_ + "/v/a.plmxml", "plmxml.rng"), "");
  const std::string threeD = write("x13DXml", &mfail, "/v/a.3dxml");
  EXPECT_NE(threeD.find("name=\"" + escaped + "\""), std::string::npos) << threeD;
  EXPECT_EQ(xmllint(ux_ + "/v/a.3dxml", "3dxml.rng"), "");
}

// The encoding declared for the work host: UTF-8 carries the characters themselves, a name
// that no declaration can carry falls back to ISO-8859-1.
class ViewFileUtf8 : public ViewFile {
 protected:
  void SetUp() override {
    hostConfig_ = "VYD_VIEWER_ENCODING=UTF-8\n";
    ViewFile::SetUp();
  }
};

TEST_F(ViewFileUtf8, TheWorkHostsEncodingIsDeclaredAndCarriesTheCharacters) {
  put("ROOT", {{"EDESC_ID", "ROOT"}, {"DESCRIPTION", "ROOT"}, {"SUBASSRELATIONS", "{R1}"}});
  put("R1", {{"INSTANCE_NAME", "ROOT"}, {"MATRIX", kIdentity}, {"SUBASSRELATIONS", "F"}});
  // After the UTF-8 letter C3 BC, the byte DF would open a two-byte sequence, but the e behind it
  // is no continuation byte. It is therefore taken as Latin-1 and written as C3 9F; E9 at the end
  // likewise becomes C3 A9.
  put("F", {{"EDESC_ID", "P-F"}, {"DESCRIPTION", "Gr\xC3\xBC\xDF" "e\xE9"}});
  integer mfail = -1;
  const std::string file = write("x1PlmXml", &mfail, "/v/u.plmxml");
  EXPECT_EQ(file.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n", 0), 0u);
  EXPECT_NE(file.find("name=\"Gr\xC3\xBC\xC3\x9F" "e\xC3\xA9\""), std::string::npos) << "a stray byte read as Latin-1";
  EXPECT_EQ(xmllint(ux_ + "/v/u.plmxml", "plmxml.rng"), "");
}

// A matrix comes as sixteen numbers. For PLMXML all sixteen stay and the translation is divided by
// 1000 (250 becomes 2.5e-01, -125 becomes -1.25e-01); for 3DXML the fourth, eighth, twelfth and
// last are dropped and the translation keeps its value. Twelve numbers, an empty text or a null
// pointer are refused with mfail 1001 and status 0.
TEST_F(ViewFile, TheMatrixConversions) {
  struct Case {
    const char* in;
    integer mfail;
    const char* plm;
    const char* threeD;
  } cases[] = {
      {kIdentity, 0, "", "1 0 0 0 1 0 0 0 1 0 0 0 "},
      {"1 0 0 0 0 1 0 0 0 0 1 0 250 -125 0 1", 0, "", "1 0 0 0 1 0 0 0 1 250 -125 0 "},
      {"1 0 0 0 0 1 0 0 0 0 1 0", 1001, nullptr, nullptr},
      {"", 1001, nullptr, nullptr},
      {nullptr, 1001, nullptr, nullptr},
  };
  const std::string plm250 = std::string("1 0 0 0 0 1 0 0 0 0 1 0 2.5000000000000000e-01 -1.2500000000000000e-01 ") +
                             kZero + " 1 ";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in ? c.in : "none");
    for (int which = 0; which < 2; ++which) {
      string out = nullptr;
      integer mfail = -1;
      EXPECT_EQ(which == 0 ? x7ConvertMatrixForPLMXML(c.in, &out, &mfail) : x7ConvertMatrixFor3DXML(c.in, &out, &mfail),
                0);
      EXPECT_EQ(mfail, c.mfail);
      // On a refusal the output must still be null, so there is nothing to release; on success the
      // text belongs to the caller, who frees it with nlsStrFree.
      if (c.mfail) {
        EXPECT_EQ(out, nullptr);
        continue;
      }
      const std::string want =
          which == 1 ? c.threeD : (std::string(c.in) == kIdentity ? kPlmIdentity : plm250);
      EXPECT_EQ(std::string(out), want);
      nlsStrFree(out);
    }
  }
}

// 250.5 has a fraction, so a comma locale could disturb both directions: strtod would stop at the
// point and read 250, and printf would write a comma into the result. The file has to hold
// 2.505e-01 either way.
TEST_F(ViewFile, ADecimalCommaLocaleGivesTheSameBytes) {
  frame();
  sys_obj_slot_set(sys_objset_obj_get(mgr_, "R1"), "MATRIX", "1 0 0 0 0 1 0 0 0 0 1 0 250.5 0 0 1");
  integer mfail = -1;
  const std::string plain = write("x1PlmXml", &mfail, "/v/c.plmxml");
  // Makes sure the fraction is in the text at all; without it the comparison below would prove
  // nothing.
  ASSERT_NE(plain.find("2.5050000000000000e-01"), std::string::npos);
  // Copied into a string because setlocale returns storage that a later call may overwrite. With
  // nullptr it asks and changes nothing.
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.utf8"))
    GTEST_SKIP() << "no locale with a decimal comma on this machine";
  const std::string set = std::setlocale(LC_NUMERIC, nullptr);
  const std::string comma = write("x1PlmXml", &mfail, "/v/c.plmxml");
  // Read before the old locale is put back; the expectations follow after that, so later tests run
  // in the old locale whatever the result.
  const std::string after = std::setlocale(LC_NUMERIC, nullptr);
  std::setlocale(LC_NUMERIC, before.c_str());
  EXPECT_EQ(after, set) << "the locale is never switched";
  EXPECT_EQ(comma, plain);
}

TEST_F(ViewFile, FailuresLeaveAnEmptyFile) {
  frame();
  integer mfail = -1;
  EXPECT_EQ(write("x1Unknown", &mfail, "/v/u.x"), "") << "an unknown format writes nothing";
  EXPECT_EQ(mfail, 0);
  sys_obj_slot_set(sys_objset_obj_get(mgr_, "D1"), "CUSTOM_VALS", "");
  EXPECT_EQ(write("x1PlmXml", &mfail, "/v/u.x"), "") << "an old file goes first";
  EXPECT_EQ(mfail, 1001);
  // Put back, so that the next failure can come from the matrix of three numbers alone.
  sys_obj_slot_set(sys_objset_obj_get(mgr_, "D1"), "CUSTOM_VALS", "{M1}");
  sys_obj_slot_set(sys_objset_obj_get(mgr_, "R1"), "MATRIX", "1 0 0");
  EXPECT_EQ(write("x13DXml", &mfail, "/v/u.x"), "");
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(x7WriteViewFile(mgr_, "ux", nullptr, "/missing/u.x", "x1PlmXml", &mfail), 0);
  EXPECT_EQ(mfail, 1001) << "a file that cannot be created";
}

// A root with 1,000 items below it, each with one viewer file: some ten thousand lines
// in either format, which reach the file in several appends.
class LargeViewFile : public ViewFile {
 protected:
  // The items have different EDESC_IDs and descriptions, so nothing is shared and all 1,000 get
  // lines of their own. R999 is the last in the root's list, which the test of a late failure
  // relies on.
  void manyChildren() {
    std::string rels;
    for (int i = 0; i < 1000; ++i) {
      const std::string n = std::to_string(i);
      rels += "{R" + n + "} ";
      put("R" + n, {{"INSTANCE_NAME", "c." + n}, {"MATRIX", kIdentity}, {"SUBASSRELATIONS", "C" + n},
                    {"ASS_ITEM_ID", "W" + n}});
      put("C" + n, {{"EDESC_ID", "P" + n}, {"DESCRIPTION", "Part " + n}, {"DOCCOMS", "{D" + n + "}"}});
      put("D" + n, {{"DESCRIPTION", "model " + n}, {"DOCREL_DESC", "m.1"}, {"EXTERNAL_LOCATION", "/v/" + n + ".jt"},
                    {"MATRIX", kIdentity}, {"CUSTOM_ATTRS", "{WbObid}"}, {"CUSTOM_VALS", "{M" + n + "}"}});
    }
    put("ROOT", {{"EDESC_ID", "ROOT"}, {"DESCRIPTION", "ROOT"}, {"SUBASSRELATIONS", rels}});
  }
};

// Header, structure and footer put into one list in the order of the file must give the same bytes
// as the piecewise write: no line lost or doubled where two pieces meet.
TEST_F(LargeViewFile, IsTheTextComposedWhole) {
  manyChildren();
  for (const char* format : {"x1PlmXml", "x13DXml"}) {
    integer mfail = -1;
    const std::string file = write(format, &mfail);
    EXPECT_EQ(mfail, 0);
    // The same steps into one line list, the set synchronised already.
    Lists whole;
    ASSERT_EQ(x7WriteViewHeader(mgr_, whole.fileSet, format, &mfail), 0);
    ASSERT_EQ(x7WriteViewProductStructure(mgr_, whole.fileSet, format, &mfail), 0);
    ASSERT_EQ(x7WriteViewFooter(mgr_, whole.fileSet, format, &mfail), 0);
    // Guards the premise: a few lines might go out in one piece, and the comparison would then not
    // reach the seams.
    ASSERT_GT(low_set_size(whole.fileSet), 10000) << format;
    // Compared with EXPECT_TRUE so that a mismatch prints the two sizes and not both texts.
    EXPECT_TRUE(file == whole.lines()) << format << ": " << file.size() << " bytes against " << whole.lines().size();
  }
}

TEST_F(LargeViewFile, AFailureLateInItLeavesItEmpty) {
  manyChildren();
  // The last child fails, when lines of the children before it may already be in the file; those
  // must go again.
  sys_obj_slot_set(sys_objset_obj_get(mgr_, "R999"), "MATRIX", "1 0 0");
  for (const char* format : {"x1PlmXml", "x13DXml"}) {
    integer mfail = -1;
    EXPECT_EQ(write(format, &mfail), "") << format;
    EXPECT_EQ(mfail, 1001);
    EXPECT_TRUE(std::filesystem::exists(ux_ + "/v/out.x"));
  }
}

// A write that fails (the files may grow no further, as on a full disk) leaves the file
// empty under its name, whether the first piece fails or a later one.
TEST_F(LargeViewFile, AWriteThatFailsLeavesItEmptyWhicheverPieceFails) {
  manyChildren();
  integer mfail = -1;
  const size_t whole = write("x1PlmXml", &mfail).size();
  ASSERT_EQ(mfail, 0);
  // Exceeding the file size limit raises SIGXFSZ, which ends the process by default. With the
  // signal ignored, the write returns an error instead (EFBIG), which the writer can handle.
  const auto old = std::signal(SIGXFSZ, SIG_IGN);
  rlimit was{};
  getrlimit(RLIMIT_FSIZE, &was);
  // 64 bytes stop the first piece; the full size less one lets everything through but the end,
  // when earlier pieces are already written.
  for (const rlim_t limit : {rlim_t{64}, static_cast<rlim_t>(whole - 1)}) {
    SCOPED_TRACE(limit == 64 ? "the first piece" : "the last piece");
    rlimit small = was;
    // Lowering the soft limit and keeping the hard one allows the process to raise it again
    // afterwards.
    small.rlim_cur = limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    mfail = -1;
    const PLTstatus st = x7WriteViewFile(mgr_, "ux", nullptr, "/v/out.x", "x1PlmXml", &mfail);
    // Lifted before any expectation: the limit holds for the whole process, including a log file
    // the test output may go to.
    setrlimit(RLIMIT_FSIZE, &was);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(mfail, 1001);
    const std::string file = ux_ + "/v/out.x";
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    // file_size throws for a missing file, and the expectation above does not stop the test.
    if (std::filesystem::is_regular_file(file)) {
      EXPECT_EQ(std::filesystem::file_size(file), 0u);
    }
  }
  std::signal(SIGXFSZ, old);
}

}  // namespace
