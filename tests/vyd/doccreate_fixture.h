// Helpers of the document creation tests: the stored V4 models and the model information
// of an announced document-creation request.
#ifndef TESTS_VYD_DOCCREATE_FIXTURE_H
#define TESTS_VYD_DOCCREATE_FIXTURE_H

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "fep/msg/fepmethod.h"
#include "plt/plt.h"

namespace doccreatetest {

// The stored models of the class "x0CTMod": copies, appended to `owned` for the fixture to
// release.
inline std::vector<ObjectPtr> storedModels(std::vector<ObjectPtr>& owned) {
  SetOfObjects all = nullptr;
  SqlPtr sel = nullptr;
  oiSqlCreateSelect(&sel);
  dbQuerySelect("x0CTMod", sel, nullptr, &all);
  oiSqlDispose(&sel);
  std::vector<ObjectPtr> out;
  for (int i = 0; i < low_set_size(all); ++i) owned.push_back(out.emplace_back(static_cast<ObjectPtr>(low_set_get(all, i))));
  low_set_destroy(&all);
  return out;
}

// The request's model information, as the intake keeps it beside the announced components.
inline void putModelInfos(std::initializer_list<std::pair<const char*, const char*>> entries) {
  ObjectPtr info = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "x0AttrLs", &info, &mfail), 0);
  ASSERT_NE(info, nullptr);
  NVSET infos = nullptr;
  for (const auto& [name, value] : entries) dlow_nvs_set(&infos, name, value);
  EXPECT_EQ(objSetNameValueSet(info, "x0ModelInfos", infos), 0);
  dlow_nvs_destroy(&infos);
  EXPECT_EQ(_g3GlobPtrPut("g0GenWB", 0, "g0GenWB", "x0AttrLs", info, &mfail), 0);
  objDispose(info);
}

}  // namespace doccreatetest

#endif
