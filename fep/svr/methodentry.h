/* The entry function of a bound method: it reads each argument from its address in the
 * vector with the width of the implementation's parameter and calls the implementation;
 * it checks and traces nothing. METHOD_ENTRY(vydx0WkBnchx3GetProductInfo) stands in the
 * unit of the implementation and defines _vydx0WkBnchx3GetProductInfo. */
#ifndef FEP_SVR_METHODENTRY_H
#define FEP_SVR_METHODENTRY_H

#include <utility>

#include "plt/types.h"

template <typename... P, size_t... I>
static inline PLTstatus methodEntryCall(PLTstatus (*impl)(P...), void** args, std::index_sequence<I...>) {
  return impl(*static_cast<std::remove_reference_t<P>*>(args[I])...);
}

template <typename... P>
static inline PLTstatus methodEntry(PLTstatus (*impl)(P...), void** args) {
  return methodEntryCall(impl, args, std::index_sequence_for<P...>{});
}

#define METHOD_ENTRY(impl) \
  extern "C" PLTstatus _##impl(void** args) { return methodEntry(impl, args); }

#endif
