// Binding of a test table whose entries a test may replace: every key the table answers
// gets an entry of its own that runs the test's override of the key, else its default.
// One binder per table (its Tag), so two fixtures keep apart what they bound.
#ifndef TESTS_FEP_STANDINS_H
#define TESTS_FEP_STANDINS_H

#include <array>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "plt/plt.h"

extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp);

namespace standins {

using Entry = std::function<PLTstatus(void** args)>;

// A test table's row under a key that the generic layer's own table answers would stand in
// for a built message: it is refused, and a test replaces that default with a site row.
inline bool refusedAsBuilt(const std::map<std::string, Entry>& rows, char* key) {
  methodPtr_t real = nullptr;
  if (!rows.count(key) || getMethodPtr(key, &real) != 0 || !real) return false;
  ADD_FAILURE() << key << " is built: a test replaces its default with a site row";
  return true;
}

template <int Tag>
class Binder {
 public:
  // The table's defaults and the current overrides, both by key.
  static void use(const std::map<std::string, Entry>* defaults, const std::map<std::string, Entry>* overrides) {
    defaults_ = defaults;
    overrides_ = overrides;
  }
  // The lookup of the table: 20 for a key it neither defaults nor overrides.
  static PLTstatus lookup(char* key, methodPtr_t* entry) {
    const std::string k = key;
    if (!overrides_->count(k) && !defaults_->count(k)) return PLT_ERR_NOMETHOD;
    std::vector<std::string>& keys = bound();
    size_t i = 0;
    while (i < keys.size() && keys[i] != k) ++i;
    if (i == keys.size()) {
      if (keys.size() == kMaxKeys) return PLT_ERR_NOMETHOD;
      keys.push_back(k);
    }
    *entry = entries()[i];
    return 0;
  }

 private:
  static constexpr size_t kMaxKeys = 96;
  static std::vector<std::string>& bound() {
    static std::vector<std::string> v;
    return v;
  }
  static PLTstatus run(size_t i, void** a) {
    const std::string& key = bound()[i];
    auto o = overrides_->find(key);
    return o != overrides_->end() ? o->second(a) : defaults_->at(key)(a);
  }
  template <size_t I>
  static PLTstatus entry(void** a) {
    return run(I, a);
  }
  template <size_t... I>
  static std::array<methodPtr_t, sizeof...(I)> make(std::index_sequence<I...>) {
    return {entry<I>...};
  }
  static const std::array<methodPtr_t, kMaxKeys>& entries() {
    static const std::array<methodPtr_t, kMaxKeys> e = make(std::make_index_sequence<kMaxKeys>{});
    return e;
  }
  static inline const std::map<std::string, Entry>* defaults_ = nullptr;
  static inline const std::map<std::string, Entry>* overrides_ = nullptr;
};

}  // namespace standins

#endif
