// The e-variant update's model information written into a CATIA file object: the two
// model values, the further attributes of the CAD side where the class holds them as
// strings, and a failed store reported as a text in the sender's set.
#include "exits_fixture.h"

namespace {

using exits::arg;

// A store the database refuses: the failure code comes back through the out-parameter.
PLTstatus refusedStore(void** a) {
  *arg<integer*>(a, 1) = 4711;
  // The call itself still succeeds with 0, so the update can learn of the refusal only by reading
  // this out-parameter after the call.
  return 0;
}

class EvydUpdate : public exits::ExitsTest {
 protected:
  void TearDown() override {
    // The set is freed before the base class tears down; a test must therefore not keep pointers
    // into texts_ beyond its body.
    low_set_destroy(&texts_);
    exits::ExitsTest::TearDown();
  }
  ObjectPtr storedFile() {
    ObjectPtr o = make("x0CTFile", {{"RelativePath", "p/a.CATPart"}, {"DataItemDesc", "old"}});
    EXPECT_EQ(dbStoreObject(o), 0);
    return o;
  }
  // The file as the database holds it afterwards.
  std::string stored(ObjectPtr o, const char* attr) {
    // A second object is loaded by the OBID of o, so the checks see what the database holds and
    // not what the update left on o in memory. The loaded object belongs to this helper, which
    // disposes it once the text is copied out.
    ObjectPtr s = nullptr;
    EXPECT_EQ(dbLoadObject(text(o, "OBID").c_str(), &s), 0);
    std::string v = text(s, attr);
    objDispose(s);
    return v;
  }
  integer update(ObjectPtr o, const char* names, const char* values, PLTstatus want = 0) {
    // Starting at -1 makes an update that never writes mfail show up, since the tests expect 0 or
    // 4711.
    integer mfail = -1;
    EXPECT_EQ(_x3UpdateFileForEVYDAtClass(nullptr, 0, o, "1234", "2026/12/26-10:00:00:000", names, values, &texts_,
                                          &added_, &mfail),
              want);
    return mfail;
  }
  SetOfStrings texts_ = low_set_create_str(2);
  int added_ = 0;
};

TEST_F(EvydUpdate, WithoutListsTheModelValuesAreStored) {
  ObjectPtr f = storedFile();
  EXPECT_EQ(update(f, nullptr, nullptr), 0);
  EXPECT_EQ(stored(f, "x0CatiaModelSize"), "1234");
  EXPECT_EQ(stored(f, "x0LastCatiaUpdate"), "2026/12/26-10:00:00:000");
  EXPECT_EQ(added_, 0);
  EXPECT_EQ(low_set_size(texts_), 0);
}

TEST_F(EvydUpdate, ListedAttributesArePairedByPosition) {
  struct Case {
    const char* label;
    const char* names;
    const char* values;
    const char* desc;
  } cases[] = {
      {"pairs", "DataItemDesc", "{new desc}", "new desc"},
      {"an empty value empties", "DataItemDesc", "{}", ""},
      {"an empty name is skipped", "{} DataItemDesc", "x y", "y"},
      {"lists of other lengths are left", "DataItemDesc x0ExMapName", "z", "old"},
  };
  // Each round stores a fresh file, so every row starts from the description "old". In the third
  // row the names are "" and DataItemDesc and the values x and y: x is dropped with the empty
  // name, and y still lands on DataItemDesc. In the fourth, two names face one value, so neither
  // is set, yet the model size is stored.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ObjectPtr f = storedFile();
    EXPECT_EQ(update(f, c.names, c.values), 0);
    EXPECT_EQ(stored(f, "DataItemDesc"), c.desc);
    EXPECT_EQ(stored(f, "x0CatiaModelSize"), "1234");
  }
}

TEST_F(EvydUpdate, TheFilesIdentityPlaceAndUndeclaredNamesAreNotReached) {
  ObjectPtr f = storedFile();
  const std::string obid = text(f, "OBID");
  // Six names meet six values. The last pair, DataItemDesc and d, must still be taken, which shows
  // that a name passed over neither ends the list nor shifts the pairing.
  EXPECT_EQ(update(f, "OBID OwnerName FullPath RelativePath noSuchAttr DataItemDesc", "X X /etc/x q v d"), 0);
  // Checked on the object in memory first, because stored() finds the file by this very OBID.
  EXPECT_EQ(text(f, "OBID"), obid);
  EXPECT_EQ(stored(f, "RelativePath"), "p/a.CATPart");
  EXPECT_EQ(stored(f, "FullPath"), "<none>");
  EXPECT_EQ(stored(f, "DataItemDesc"), "d");
}

TEST_F(EvydUpdate, ARefusedStoreIsATextAndTheFailureCode) {
  ObjectPtr f = storedFile();
  site_.replace("x0CTFileUpdateDbObject", refusedStore);
  EXPECT_EQ(update(f, nullptr, nullptr), 4711);
  EXPECT_EQ(added_, 1);
  EXPECT_EQ(strings(texts_), (std::vector<std::string>{"The file object p/a.CATPart could not be updated."}));
  site_.restore("x0CTFileUpdateDbObject");
  // This needs the database's view: the object f may carry the new size in memory although its
  // store was refused.
  EXPECT_EQ(stored(f, "x0CatiaModelSize"), "<none>") << "nothing of the failed update is stored";
}

TEST_F(EvydUpdate, AFileWithoutPathIsNamedAsMissing) {
  ObjectPtr f = make("x0CTFile");
  ASSERT_EQ(dbStoreObject(f), 0);
  site_.replace("x0CTFileUpdateDbObject", refusedStore);
  // The flag is already set, as if an earlier step had reported something. Unlike the refused
  // registration of a new file, the refused update adds its text all the same.
  added_ = 1;
  EXPECT_EQ(update(f, nullptr, nullptr), 4711);
  EXPECT_EQ(strings(texts_), (std::vector<std::string>{"The file object File Name missing could not be updated."}))
      << "appended whatever the flag said";
}

}  // namespace
