// A part's product files stored as the workbench's own lookup finds them: product data
// objects attached to a product document that describes the part.
#ifndef TESTS_VYD_PRODUCTFILES_H
#define TESTS_VYD_PRODUCTFILES_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plt/plt.h"

namespace productfiles {

inline void storeRelation(const char* cls, const std::string& left, const std::string& right) {
  ObjectPtr r = nullptr;
  ASSERT_EQ(objNew(cls, &r), 0) << cls;
  objSetAttribute(r, "Left", left.c_str());
  objSetAttribute(r, "Right", right.c_str());
  EXPECT_EQ(dbStoreObject(r), 0) << cls;
  objDispose(r);
}

// Stores the files (each keeps its OBID) in a new product document `docName` of the part
// with the OBID `part`; the files stay the caller's.
inline void attach(const std::string& part, const std::vector<ObjectPtr>& files, const std::string& docName) {
  ObjectPtr doc = nullptr;
  ASSERT_EQ(objNew("x0PrdDoc", &doc), 0);
  objSetAttribute(doc, "DocumentName", docName.c_str());
  ASSERT_EQ(dbStoreObject(doc), 0);
  string docId = nullptr;
  objGetAttribute(doc, "OBID", &docId);
  const std::string docObid = docId ? docId : "";
  objDispose(doc);
  storeRelation("PartDoc", part, docObid);
  for (ObjectPtr f : files) {
    ASSERT_EQ(dbStoreObject(f), 0);
    string id = nullptr;
    objGetAttribute(f, "OBID", &id);
    storeRelation("Attach", docObid, id ? id : "");
  }
}

}  // namespace productfiles

#endif
