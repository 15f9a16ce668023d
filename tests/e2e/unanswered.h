// The sends of a road that found no method: the server writes each one to its error output
// ("<prog>: unanswered send: CLASS MESSAGE", " (parent)" for a send on with the parent
// flag), which the end-to-end tests keep in the home's server.log. With the deliverables
// alone no road may leave a send unanswered.
#pragma once

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/testfiles.h"

namespace e2e {

// "CLASS MESSAGE" of every unanswered send in the server log `log`, in order.
inline std::vector<std::string> unansweredSends(const std::string& log) {
  std::vector<std::string> out;
  std::istringstream in(log);
  const std::string mark = ": unanswered send: ";
  for (std::string line; std::getline(in, line);) {
    const size_t at = line.find(mark);
    if (at == std::string::npos) continue;
    std::string send = line.substr(at + mark.size());
    const std::string parent = " (parent)";
    if (send.size() > parent.size() && send.compare(send.size() - parent.size(), parent.size(), parent) == 0)
      send.resize(send.size() - parent.size());
    out.push_back(send);
  }
  return out;
}

// Success when the home's server log shows the send `classAndMessage` unanswered.
inline ::testing::AssertionResult sentUnanswered(const std::string& dir, const std::string& classAndMessage) {
  for (const std::string& s : unansweredSends(plttest::slurp(dir + "/server.log")))
    if (s == classAndMessage) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << classAndMessage << " was answered or not sent";
}

// Success when the home's server log shows no unanswered send: every message a road sends
// is built and answered by the deliverables.
inline ::testing::AssertionResult noSendUnanswered(const std::string& dir) {
  const std::vector<std::string> sends = unansweredSends(plttest::slurp(dir + "/server.log"));
  if (sends.empty()) return ::testing::AssertionSuccess();
  ::testing::AssertionResult r = ::testing::AssertionFailure();
  r << "sends that found no method:";
  for (const std::string& s : std::set<std::string>(sends.begin(), sends.end())) r << "\n  " << s;
  return r;
}

}  // namespace e2e
