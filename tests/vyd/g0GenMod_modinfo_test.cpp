// The model information of a saved file on its object: size and last change of the vault
// file, model data and index, a partial bounding box, the CATIA version, the dependency
// update whose failure is only said, texts without model information, and the standard
// properties for the CAD side.
#include <unistd.h>

#include "save_fixture.h"

namespace {

using namespace savetest;

class ModelInfo : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    ASSERT_EQ(sysPinClock(2026, 12, 26, 10, 0, 0), 0);
    spit(ux_ + "/vault/m.CATPart", "12345");
    model_ = stored("x0CatPrt", "m.CATPart", {{"x0CatiaModelData", "old"}});
    stats_ = set({});
  }
  void TearDown() override {
    sysPinClock(0, 0, 0, 0, 0, 0);
    SaveTest::TearDown();
  }
  PLTstatus fromText(const char* text, integer* mfail) {
    int ok = 1;
    return _x3SetModelInfoDataAtClass(nullptr, 0, model_, text, &stats_, &ok, mfail);
  }
  ObjectPtr model_ = nullptr;
  SetOfStrings stats_ = nullptr;
};

TEST_F(ModelInfo, WithoutModelInformationOnlySizeAndLastChangeAreWritten) {
  // A text that holds no pair carries no model information either.
  for (const char* t : {static_cast<const char*>(nullptr), "", "{}"}) {
    objSetAttribute(model_, "x0CatiaModelSize", nullptr);
    integer mfail = -1;
    EXPECT_EQ(fromText(t, &mfail), 0) << plttest::str(t);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(text(model_, "x0CatiaModelSize"), "5");
    EXPECT_EQ(text(model_, "x0LastCatiaUpdate").size(), 23u);
    EXPECT_EQ(text(model_, "x0CatiaModelData"), "old");
  }
  integer mfail = -1;
  EXPECT_EQ(_x3SetModelInfoData2AtClass(nullptr, 0, model_, nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_TRUE(shownIds().empty());
}

TEST_F(ModelInfo, TheValuesGiveTheirAttributesAndEmptyOnesKeepThem) {
  integer mfail = -1;
  ASSERT_EQ(fromText("{{MODEL_SIZE_DATA} {}} {{MODEL_SIZE_INDEX} {77}} {{D3D_BEX1} {-1.5}} {{D3D_BEZ2} {9}} "
                     "{{CATIA_RELEASE} {18}} {{CATIA_HOTFIX} {2}} {{CATIA_SERVICE_PACK} {3}}",
                     &mfail),
            0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(text(model_, "x0CatiaModelData"), "old");
  EXPECT_EQ(text(model_, "x0CatiaModelIndex"), "77");
  EXPECT_EQ(text(model_, "x0CatiaBndBoxMinX"), "-1.5");
  EXPECT_EQ(text(model_, "x0CatiaBndBoxMaxZ"), "9");
  for (const char* a : {"x0CatiaBndBoxMinY", "x0CatiaBndBoxMinZ", "x0CatiaBndBoxMaxX", "x0CatiaBndBoxMaxY"})
    EXPECT_EQ(text(model_, a), "<none>") << a;
  EXPECT_EQ(text(model_, "x0CatiaVersion"), "R18HF2SP3");
  EXPECT_EQ(text(model_, "x0CatiaModelSize"), "5");
}

int depCalls = 0;
PLTstatus failingDeps(void** a) {
  ++depCalls;
  low_set_add_str(*arg<SetOfStrings*>(a, 2), "no source document");
  *arg<int*>(a, 3) = 0;
  *arg<integer*>(a, 4) = 1001;
  return 0;
}

TEST_F(ModelInfo, AFailedDependencyUpdateIsSaidAndDoesNotFailTheSave) {
  site_.replace("x0CTFilex3UpdateDepV5", failingDeps);
  depCalls = 0;
  for (const char* sources : {"", "0"}) {
    const std::string t = std::string("{{SOURCE_NUMBER} {") + sources + "}}";
    int ok = 1;
    integer mfail = -1;
    EXPECT_EQ(_x3SetModelInfoDataAtClass(nullptr, 0, model_, t.c_str(), &stats_, &ok, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(ok, *sources ? 0 : 1) << t;
  }
  EXPECT_EQ(depCalls, 1);
  EXPECT_EQ(shownIds(), V{"87x0CTFile020"});
  EXPECT_EQ(strings(stats_), V{"no source document"});
}

TEST_F(ModelInfo, TheWholeSizeOfALargeFileIsWritten) {
  const long long big = 5LL << 30;  // sparse
  ASSERT_EQ(truncate((ux_ + "/vault/m.CATPart").c_str(), big), 0);
  integer mfail = -1;
  ASSERT_EQ(_x3SetCatiaModelSizeAtClass(nullptr, 0, model_, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(text(model_, "x0CatiaModelSize"), std::to_string(big));
}

TEST_F(ModelInfo, AFileWithoutHostEndsAfterTheSizeStep) {
  ObjectPtr loose = nullptr;
  ASSERT_EQ(objNew("x0CatPrt", &loose), 0);
  owned_.push_back(loose);
  objSetAttribute(loose, "FullPath", "/vault/m.CATPart");
  integer mfail = -1;
  EXPECT_EQ(fromText("{{MODEL_SIZE_INDEX} {77}}", &mfail), 0);
  int ok = 1;
  mfail = -1;
  EXPECT_EQ(_x3SetModelInfoDataAtClass(nullptr, 0, loose, "{{MODEL_SIZE_INDEX} {77}}", &stats_, &ok, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(text(loose, "x0LastCatiaUpdate"), "<none>");
  EXPECT_EQ(text(loose, "x0CatiaModelIndex"), "<none>");
  mfail = -1;
  EXPECT_EQ(_x3SetCatiaModelSizeAtClass(nullptr, 0, model_, &mfail), 0);
  fs::remove(ux_ + "/vault/m.CATPart");
  mfail = -1;
  // The stub folds the failing status into mfail.
  EXPECT_EQ(_x3SetCatiaModelSizeAtClass(nullptr, 0, model_, &mfail), 0);
  EXPECT_EQ(mfail, PLT_ERR_NOTFOUND);
}

PLTstatus revision(void** a) {
  *arg<string*>(a, 2) = nlsStrDup("B");
  *arg<integer*>(a, 3) = 0;
  return 0;
}
PLTstatus none(void** a) {
  *arg<string*>(a, 2) = nullptr;
  *arg<integer*>(a, 3) = 0;
  return 0;
}
PLTstatus emptyDescription(void** a) {
  *arg<string*>(a, 2) = nlsStrDup("");
  *arg<integer*>(a, 3) = 0;
  return 0;
}

TEST_F(ModelInfo, TheStandardPropertiesArePairsOfWhatIsThere) {
  site_.replace("g0GenModx3GetCATIARevisionExt", revision);
  site_.replace("g0GenModx3GetCATIADescriptExt", emptyDescription);
  site_.replace("g0GenModx3GetCATIANomenclatExt", none);
  site_.replace("g0GenModx3GetCATIADefinitExt", none);
  SetOfStrings names = nullptr, values = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_x3GetStdDataForCADExt("x0CatPrt", 0, "x0CatPrt", model_, nullptr, nullptr, &names, &values, &mfail), 0);
  EXPECT_EQ(strings(names), (V{"CATIARevision", "CATIADescription"}));
  EXPECT_EQ(strings(values), (V{"B", ""}));
  low_set_destroy(&names);
  low_set_destroy(&values);
  ASSERT_EQ(_x3GetStdDataForCADExt("x0CatPrt", 0, "x0CatPrt", nullptr, nullptr, nullptr, &names, &values, &mfail), 0);
  EXPECT_EQ(mfail, PLT_ERR_ARG);
  EXPECT_EQ(low_set_size(names), 0);
  EXPECT_EQ(low_set_size(values), 0);
  low_set_destroy(&names);
  low_set_destroy(&values);
}

}  // namespace
