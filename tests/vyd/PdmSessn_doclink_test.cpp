// The document link requests of CATIA and their withdrawal, through the session class's
// stubs: a request is made pending and answered "2" in the request file beside the CATIA
// file only once it is; the quiet ends leave the request file as the CAD side wrote it.
#include <gtest/gtest.h>

#include "sessn_fixture.h"

namespace {

using sessntest::Objects;
using sessntest::Stub;

using sessntest::documentRequest;
using sessntest::kCatia;
using sessntest::kRequest;

using DocLink = sessntest::WorkbenchTest;

// One row per stub: the class name goes into the request, and the mode is the value g0CommStatus
// must hold once the request is pending.
struct LinkCase {
  const char* name;
  Stub stub;
  const char* catClass;
  const char* mode;
};

const LinkCase kLinks[] = {
    {"part", _x3CreateV5PrtDocFrFile, "CATPart", "DOCUMENT_LINK_CATPART"},
    {"drawing", _x3CreateV5DrwDocFrFile, "CATDrawing", "DOCUMENT_LINK_CATDRAWING"},
    {"cgm", _x3CreateV5CgmDocFrFile, "cgm", "DOCUMENT_LINK_CGM"},
};

TEST_F(DocLink, EachRequestIsPendingAndAnsweredTwoWithTheEarlierWindowCurrentAgain) {
  for (const LinkCase& c : kLinks) {
    SCOPED_TRACE(c.name);
    // Set back in each round, because the round before leaves its own mode pending. The drawing
    // would otherwise start with DOCUMENT_LINK_CATPART.
    putVar("g0Comm", "g0CommStatus", "UNDEFINED_STATUS");
    writeFile("ux", kRequest, documentRequest(c.catClass, "{D1}"));
    // Another window is made before the send so that the return to it can be seen. Without it the
    // workbench window would be current both before and after.
    const std::string other = otherWindow();
    auto r = send(c.stub, {kCatia});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, 0);
    EXPECT_TRUE(r.outputNull);
    EXPECT_EQ(pending(), c.mode);
    EXPECT_EQ(var("g0ExchMp", "g0Exmap"), "/x");
    Objects answer = readFile("ux", kRequest);
    EXPECT_EQ(answer["ROOT"]["ACTION_SUCCESS"], "2");
    EXPECT_EQ(answer["D1"]["EXTERNAL_LOCATION"], kCatia) << "the rest of the request stays";
    EXPECT_EQ(currentWindow(), other);
  }
}

// The stub and the class are chosen separately here, so that a row can pair a stub with a class
// that is not its own.
struct QuietCase {
  const char* name;
  Stub stub;
  const char* catClass;
  const char* items;
};

// A request needs the stub's exact class name, where "CGM" is not "cgm", and exactly one item. The
// rows miss each condition in turn: another class, another spelling, two items, none.
const QuietCase kQuiet[] = {
    {"a part class sent as drawing", _x3CreateV5DrwDocFrFile, "CATPart", "{D1}"},
    {"a cgm class in capitals", _x3CreateV5CgmDocFrFile, "CGM", "{D1}"},
    {"two items", _x3CreateV5PrtDocFrFile, "CATPart", "{D1} {D2}"},
    {"no item", _x3CreateV5PrtDocFrFile, "CATPart", ""},
};

TEST_F(DocLink, AWrongClassOrItemCountEndsQuietlyWithTheRequestFileUntouched) {
  for (const QuietCase& c : kQuiet) {
    SCOPED_TRACE(c.name);
    writeFile("ux", kRequest, documentRequest(c.catClass, c.items));
    const std::string before = bytes(ux_, kRequest);
    otherWindow();
    auto r = send(c.stub, {kCatia});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, 0);
    EXPECT_EQ(pending(), "UNDEFINED_STATUS");
    EXPECT_EQ(bytes(ux_, kRequest), before);
    // The quiet end differs from success here: the window made above is not brought back.
    EXPECT_EQ(currentWindow(), wbWindow_) << "the workbench window stays current";
  }
}

TEST_F(DocLink, WithoutExchangeMapThePartRequestEndsInItsOwnStoreAndTheOthersInTheWorkbench) {
  // COMMAND is present but has no EXMAP. The part request stores the map before it sets the
  // status, so its failure leaves nothing pending.
  writeFile("ux", kRequest, {{"COMMAND", {}}, {"ROOT", {{"CATCLASSNAME", "CATPart"}, {"SUBASSEMBLIES", "{D1}"}}}});
  auto part = send(_x3CreateV5PrtDocFrFile, {kCatia});
  EXPECT_EQ(part.status, 0);
  EXPECT_EQ(part.mfail, 20) << "the store's status, as the stub hands it on";
  EXPECT_EQ(shownIds().back(), "23x0WkBnch018");
  EXPECT_EQ(pending(), "UNDEFINED_STATUS") << "nothing pending before the store";

  // The same gap for a drawing fails later: the status is already set by then and is not taken
  // back, so the mode stays pending although the request was not answered.
  writeFile("ux", kRequest, {{"COMMAND", {}}, {"ROOT", {{"CATCLASSNAME", "CATDrawing"}, {"SUBASSEMBLIES", "{D1}"}}}});
  const std::string before = bytes(ux_, kRequest);
  auto drawing = send(_x3CreateV5DrwDocFrFile, {kCatia});
  EXPECT_NE(drawing.mfail, 0);
  EXPECT_EQ(pending(), "DOCUMENT_LINK_CATDRAWING") << "the workbench set it before it failed";
  EXPECT_EQ(bytes(ux_, kRequest), before) << "no answer of its own";
}

TEST_F(DocLink, ARequestThatCannotBeLocatedOrHasNoWorkbenchFailsWithNothingPending) {
  writeFile("ux", kRequest, documentRequest("CATPart", "{D1}"));
  // The request file is found through the path of the CATIA file, so both no input and a bare file
  // name leave nowhere to look. The valid request written above does not help.
  EXPECT_EQ(send(_x3CreateV5PrtDocFrFile, {}).mfail, 1001) << "no input";
  EXPECT_EQ(send(_x3CreateV5PrtDocFrFile, {"part1.CATPart"}).mfail, 1001) << "no directory to find the request in";
  EXPECT_EQ(pending(), "UNDEFINED_STATUS");

  integer mfail = -1;
  // Takes away the session's pointer to the workbench while the request file stays valid, so the
  // refusal can only come from the missing workbench.
  ASSERT_EQ(_g3GlobPtrDel("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", &mfail), 0);
  auto r = send(_x3CreateV5CgmDocFrFile, {kCatia});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 1001);
  EXPECT_EQ(pending(), "UNDEFINED_STATUS");
}

TEST_F(DocLink, ARequestFileTheSessionUserCannotReadIsRefused) {
  writeFile("ux", kRequest, documentRequest("CATPart", "{D1}"));
  // Mode 0200 leaves the file in place and writable but not readable, which is a different case
  // from a file that is missing.
  chmod((ux_ + kRequest).c_str(), 0200);
  auto r = send(_x3CreateV5PrtDocFrFile, {kCatia});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 1001);
  EXPECT_EQ(pending(), "UNDEFINED_STATUS");
  ASSERT_FALSE(shownIds().empty());
  EXPECT_EQ(shownIds().back(), "23x0WkBnch029");
}

TEST_F(DocLink, TheCancelClearsWhateverIsPendingAndReturnsToTheEarlierWindow) {
  // A link mode, a save mode and nothing pending at all: the cancel does not ask which one it is
  // and ends the same way, message included.
  for (const char* was : {"DOCUMENT_LINK_CATPART", "DOCUMENT_SAVE_AS_CGM", "UNDEFINED_STATUS"}) {
    SCOPED_TRACE(was);
    putVar("g0Comm", "g0CommStatus", was);
    const std::string other = otherWindow();
    auto r = send(_x3CancelCreateForDoc, {});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, 0);
    EXPECT_EQ(pending(), "UNDEFINED_STATUS");
    EXPECT_EQ(shownIds().back(), "86PdmSessn030");
    EXPECT_EQ(currentWindow(), other);
  }
  integer mfail = -1;
  ASSERT_EQ(_g3GlobPtrDel("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", &mfail), 0);
  // With the workbench gone, the cancel is refused before it clears anything, so the link stays
  // pending.
  putVar("g0Comm", "g0CommStatus", "DOCUMENT_LINK_CGM");
  EXPECT_EQ(send(_x3CancelCreateForDoc, {}).mfail, 1001);
  EXPECT_EQ(pending(), "DOCUMENT_LINK_CGM");
}

}  // namespace
