/* Runs a block in a freshly started copy of the test program, so that the library's
 * process-wide state (rings, message store, switches) is as at process start. The
 * block's own expectations decide the outcome. The copy ends with _Exit: the state it
 * built is abandoned with the process, so no leak check runs over it; only the platform
 * home it made for itself is removed first, since its teardown never runs. */
#ifndef TESTS_SUPPORT_FRESH_PROCESS_H
#define TESTS_SUPPORT_FRESH_PROCESS_H
#include <gtest/gtest.h>
#include <stdlib.h>

namespace plttest {
// Removes the directory of the fixture's home that is open in this process, if any.
void removeLiveHome();
}  // namespace plttest

// The block may hold commas of its own (declarations, braced lists).
#define EXPECT_IN_FRESH_PROCESS(...)                                                 \
  do {                                                                               \
    GTEST_FLAG_SET(death_test_style, "threadsafe");                                  \
    auto fresh_process_body_ = [&]() { __VA_ARGS__; };                               \
    EXPECT_EXIT(                                                                     \
        {                                                                            \
          fresh_process_body_();                                                     \
          plttest::removeLiveHome();                                                 \
          fflush(stdout);                                                            \
          fflush(stderr);                                                            \
          _Exit(::testing::Test::HasFailure() ? 1 : 0);                              \
        },                                                                           \
        ::testing::ExitedWithCode(0), "");                                           \
  } while (0)

// The exit status of a process that the library ended with exit(-1).
inline ::testing::ExitedWithCode ExitedByLibrary() { return ::testing::ExitedWithCode(255); }

#endif
