// Reading and validating message declaration files, and the rules that turn a declared
// argument into its type code and its null checks. A file that breaks a rule stops the
// build with its file and line, so that a wrong declaration never becomes a wrong stub.
#include "msgdecl.h"

#include <fstream>
#include <set>
#include <sstream>

namespace stubgen {
namespace {

struct TypeName {
  const char* text;
  PltType type;
};
constexpr TypeName kTypes[] = {
    {"BOOLEAN", PltType::Boolean},       {"INTEGER", PltType::Integer},
    {"STRING", PltType::String},         {"NVSET", PltType::Nvset},
    {"SetOfObjects", PltType::SetOfObjects}, {"SetOfStrings", PltType::SetOfStrings},
    {"ObjectPtr", PltType::ObjectPtr},
};

// Names the stub itself uses for its parameters and locals; a declared argument may not
// take one of them.
const std::set<std::string> kStubNames = {"_class", "getParent", "mfail", "dstat",
                                          "_mstat", "args",      "types", "mod_name"};

bool isIdentifier(const std::string& s) {
  if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  return true;
}

// A pointer type whose pointed-to value a stub tests when it travels by address both ways.
bool isHandle(PltType t) {
  return t == PltType::Nvset || t == PltType::SetOfObjects || t == PltType::SetOfStrings ||
         t == PltType::ObjectPtr;
}

bool isPointer(PltType t) { return t != PltType::Boolean && t != PltType::Integer; }

bool parseInt(const std::string& s, int& v) {
  try {
    size_t used = 0;
    v = std::stoi(s, &used, 0);
    return used == s.size();
  } catch (...) {
    return false;
  }
}

class Reader {
 public:
  Reader(const std::string& path, Unit& unit) : path_(path), unit_(unit) { unit_.file = path; }

  bool run(std::string& error) {
    std::ifstream in(path_);
    if (!in) return fail(0, "cannot open the file", error);
    std::string text;
    while (std::getline(in, text)) {
      ++line_;
      if (auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
      std::istringstream words(text);
      std::vector<std::string> w;
      for (std::string x; words >> x;) w.push_back(x);
      if (w.empty()) continue;
      if (!directive(w, error)) return false;
    }
    return finish(error);
  }

 private:
  bool fail(int line, const std::string& why, std::string& error) {
    error = path_ + ":" + std::to_string(line) + ": " + why;
    return false;
  }

  bool directive(const std::vector<std::string>& w, std::string& error) {
    const std::string& kw = w[0];
    if (kw == "unit") {
      if (w.size() != 2 || !isIdentifier(w[1])) return fail(line_, "usage: unit NAME", error);
      if (!unit_.name.empty()) return fail(line_, "a second unit line", error);
      unit_.name = w[1];
      return true;
    }
    if (unit_.name.empty()) return fail(line_, "the file must begin with its unit line", error);
    if (kw == "report") {
      if (w.size() != 2 || !unit_.report.empty()) return fail(line_, "usage: report NAME (once)", error);
      unit_.report = w[1];
      return true;
    }
    if (kw == "expect") return expect(w, error);
    if (kw == "msg") return message(w, error);
    if (kw == "arg") return argument(w, error);
    return fail(line_, "unknown line '" + kw + "'", error);
  }

  bool expect(const std::vector<std::string>& w, std::string& error) {
    if (w.size() != 6 || w[2] != "class" || w[4] != "instance" || !parseInt(w[1], expTotal_) ||
        !parseInt(w[3], expClass_) || !parseInt(w[5], expInstance_))
      return fail(line_, "usage: expect TOTAL class N instance N", error);
    expectLine_ = line_;
    return true;
  }

  bool message(const std::vector<std::string>& w, std::string& error) {
    if (w.size() < 5) return fail(line_, "usage: msg NAME class|instance RECEIVER CODE [key=value...]", error);
    Message m;
    m.line = line_;
    m.name = w[1];
    if (!isIdentifier(m.name)) return fail(line_, "bad message name '" + m.name + "'", error);
    if (w[2] != "class" && w[2] != "instance") return fail(line_, "kind must be class or instance", error);
    m.isClass = w[2] == "class";
    m.receiver = w[3];
    if (!isIdentifier(m.receiver) || kStubNames.count(m.receiver))
      return fail(line_, "bad receiver name '" + m.receiver + "'", error);
    if (!parseInt(w[4], m.receiverCode)) return fail(line_, "bad receiver code", error);
    if (m.isClass ? m.receiverCode != 0x105 : (m.receiverCode != 0x10B && m.receiverCode != 0x20B))
      return fail(line_, "receiver code must be 0x105 for a class, 0x10B or 0x20B for an instance", error);
    for (size_t i = 5; i < w.size(); ++i) {
      auto eq = w[i].find('=');
      std::string key = w[i].substr(0, eq), value = eq == std::string::npos ? "" : w[i].substr(eq + 1);
      if (key == "mfail" && parseInt(value, m.mfailCode) && m.mfailCode > 0) continue;
      if (key == "count" && parseInt(value, m.count) && m.count >= 0) continue;
      if (key == "report" && isIdentifier(value)) {
        m.report = value;
        continue;
      }
      return fail(line_, "bad option '" + w[i] + "' (mfail=CODE, count=N, report=NAME)", error);
    }
    if (!unit_.messages.empty()) {
      const Message& prev = unit_.messages.back();
      if (!(prev.name < m.name))
        return fail(line_, "'" + m.name + "' must come after '" + prev.name + "' (ASCII order, no repeats)", error);
    }
    unit_.messages.push_back(m);
    return true;
  }

  bool argument(const std::vector<std::string>& w, std::string& error) {
    if (unit_.messages.empty()) return fail(line_, "an arg line before any msg line", error);
    if (w.size() < 4) return fail(line_, "usage: arg NAME TYPE[*] in|out|inout [nullpass|valuenotchecked]", error);
    Message& m = unit_.messages.back();
    Arg a;
    a.line = line_;
    a.name = w[1];
    if (!isIdentifier(a.name) || kStubNames.count(a.name) || a.name == m.receiver)
      return fail(line_, "bad or reserved argument name '" + a.name + "'", error);
    for (const Arg& o : m.args)
      if (o.name == a.name) return fail(line_, "argument '" + a.name + "' declared twice", error);
    std::string t = w[2];
    if (!t.empty() && t.back() == '*') {
      a.byAddress = true;
      t.pop_back();
    }
    bool known = false;
    for (const TypeName& tn : kTypes)
      if (t == tn.text) {
        a.type = tn.type;
        known = true;
      }
    if (!known) return fail(line_, "unknown platform type '" + w[2] + "'", error);
    if (w[3] == "in") a.dir = Dir::In;
    else if (w[3] == "out") a.dir = Dir::Out;
    else if (w[3] == "inout") a.dir = Dir::InOut;
    else return fail(line_, "direction must be in, out or inout", error);
    if (a.byAddress && a.dir == Dir::In) return fail(line_, "an argument passed by address is never in", error);
    if (!a.byAddress && a.dir == Dir::Out) return fail(line_, "an argument passed by value is never out", error);
    for (size_t i = 4; i < w.size(); ++i) {
      if (w[i] == "nullpass") a.nullPass = true;
      else if (w[i] == "valuenotchecked") a.valueNotChecked = true;
      else return fail(line_, "unknown flag '" + w[i] + "'", error);
    }
    if (a.nullPass && a.valueNotChecked) return fail(line_, "nullpass and valuenotchecked exclude each other", error);
    if (a.nullPass && !a.byAddress && !isPointer(a.type))
      return fail(line_, "an int or integer passed by value is never checked; nullpass makes no sense", error);
    if (a.valueNotChecked && !(a.byAddress && a.dir == Dir::InOut && isHandle(a.type)))
      return fail(line_, "valuenotchecked needs a set, name-value set or object passed by address inout", error);
    m.args.push_back(a);
    return true;
  }

  bool finish(std::string& error) {
    if (unit_.name.empty()) return fail(line_, "no unit line", error);
    if (unit_.report.empty()) unit_.report = unit_.name;
    for (const Message& m : unit_.messages)
      if (m.count > m.entries())
        return fail(m.line, "count=" + std::to_string(m.count) + " exceeds the " + std::to_string(m.entries()) +
                                " entries of the argument vector", error);
    if (expectLine_) {
      int cls = 0;
      for (const Message& m : unit_.messages) cls += m.isClass;
      int total = static_cast<int>(unit_.messages.size());
      if (total != expTotal_ || cls != expClass_ || total - cls != expInstance_)
        return fail(expectLine_, "declared " + std::to_string(total) + " messages, " + std::to_string(cls) +
                                     " class and " + std::to_string(total - cls) + " instance; expected otherwise",
                    error);
    }
    return true;
  }

  std::string path_;
  Unit& unit_;
  int line_ = 0;
  int expectLine_ = 0, expTotal_ = 0, expClass_ = 0, expInstance_ = 0;
};

}  // namespace

bool readUnit(const std::string& path, Unit& unit, std::string& error) {
  unit = Unit{};
  return Reader(path, unit).run(error);
}

int typeCode(const Arg& a) {
  int code = 0;
  switch (a.type) {
    case PltType::Boolean: code = 1; break;
    case PltType::Integer: code = 3; break;
    case PltType::String: code = 5; break;
    case PltType::Nvset: code = 8; break;
    case PltType::SetOfObjects: code = 9; break;
    case PltType::SetOfStrings: code = 10; break;
    case PltType::ObjectPtr: code = 11; break;
  }
  if (a.byAddress) code |= 0x80;
  code |= a.dir == Dir::In ? 0x100 : a.dir == Dir::InOut ? 0x200 : 0x400;
  return code;
}

std::vector<Check> checksOf(const Message& m) {
  std::vector<Check> out;
  const int n = static_cast<int>(m.args.size());
  out.push_back({Check::Null, -1});
  for (int i = 0; i < n; ++i) {
    const Arg& a = m.args[i];
    if (a.nullPass) continue;
    if (a.byAddress ? !a.valueNotChecked : isPointer(a.type)) out.push_back({Check::Null, i});
  }
  out.push_back({Check::Null, n});
  // Second pass: what an inout address points to; an address whose value may be null is
  // tested here instead of in argument order.
  for (int i = 0; i < n; ++i) {
    const Arg& a = m.args[i];
    if (a.nullPass || !a.byAddress || a.dir != Dir::InOut || !isHandle(a.type)) continue;
    out.push_back({a.valueNotChecked ? Check::Null : Check::PointeeNull, i});
  }
  return out;
}

}  // namespace stubgen
