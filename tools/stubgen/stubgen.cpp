// stubgen: writes one unit of message-send stubs (a .cpp and its header) from a message
// declaration file. Usage: stubgen DECLS OUT.cpp OUT.h INCLUDE-NAME, where INCLUDE-NAME is
// the path by which code includes the header (e.g. vyd/msg/vydmess.h).
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "msgdecl.h"

namespace {

using stubgen::Arg;
using stubgen::Check;
using stubgen::Message;
using stubgen::PltType;
using stubgen::Unit;

const std::set<std::string> kKeywords = {
    "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case",
    "catch", "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept", "const",
    "consteval", "constexpr", "constinit", "const_cast", "continue", "co_await", "co_return",
    "co_yield", "decltype", "default", "delete", "do", "double", "dynamic_cast", "else", "enum",
    "explicit", "export", "extern", "false", "float", "for", "friend", "goto", "if", "inline", "int",
    "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq", "nullptr", "operator", "or",
    "or_eq", "private", "protected", "public", "register", "reinterpret_cast", "requires", "return",
    "short", "signed", "sizeof", "static", "static_assert", "static_cast", "struct", "switch",
    "template", "this", "thread_local", "throw", "true", "try", "typedef", "typeid", "typename",
    "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq"};

// The C++ name of a declared parameter: a declared `this` cannot be a C++ parameter, so it
// gets a trailing underscore; the report still shows the declared name.
std::string cName(const std::string& declared) {
  return kKeywords.count(declared) ? declared + "_" : declared;
}

// Strings that travel in are never written by a stub, so they are taken as constant: a
// caller may pass a literal class name.
std::string cType(const Arg& a) {
  if (!a.byAddress) {
    switch (a.type) {
      case PltType::Boolean: return "int";
      case PltType::Integer: return "integer";
      case PltType::String: return "PLTconstString";
      case PltType::Nvset: return "NVSET";
      case PltType::SetOfObjects: return "SetOfObjects";
      case PltType::SetOfStrings: return "SetOfStrings";
      case PltType::ObjectPtr: return "ObjectPtr";
    }
  }
  switch (a.type) {
    case PltType::Boolean: return "int*";
    case PltType::Integer: return "integer*";
    case PltType::String: return "string*";
    case PltType::Nvset: return "NVSET*";
    case PltType::SetOfObjects: return "SetOfObjects*";
    case PltType::SetOfStrings: return "SetOfStrings*";
    case PltType::ObjectPtr: return "ObjectPtr*";
  }
  return "void*";
}

std::string hex(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%03X", static_cast<unsigned>(v));
  return buf;
}

// "PLTstatus _name(params)" after `prefix`, wrapped below the opening parenthesis.
std::string signature(const Message& m, const std::string& prefix) {
  std::vector<std::string> params = {"PLTconstString _class", "int getParent",
                                     std::string(m.isClass ? "PLTconstString " : "ObjectPtr ") + cName(m.receiver)};
  for (const Arg& a : m.args) params.push_back(cType(a) + " " + cName(a.name));
  params.push_back("integer* mfail");
  std::string head = prefix + "PLTstatus " + m.stubName() + "(";
  std::string out = head, indent(head.size(), ' ');
  size_t col = out.size();
  for (size_t i = 0; i < params.size(); ++i) {
    std::string p = params[i] + (i + 1 < params.size() ? "," : ")");
    if (i > 0) {
      if (col + 1 + p.size() > 100) {
        out += "\n" + indent;
        col = indent.size();
      } else {
        out += " ";
        ++col;
      }
    }
    out += p;
    col += p.size();
  }
  return out;
}

std::string paramName(const Message& m, int arg) {
  if (arg < 0) return m.receiver;
  if (arg >= static_cast<int>(m.args.size())) return "mfail";
  return m.args[arg].name;
}

void writeStub(std::ostream& o, const Unit& u, const Message& m) {
  const int n = m.entries();
  o << signature(m, "PLT_EXTERN_C ") << " {\n";
  o << "  static const char mod_name[] = \"" << m.stubName() << "\";\n";
  o << "  PLTstatus dstat = 0;\n";
  o << "  PLTstatus _mstat = 0;\n";
  o << "  void* args[" << n << "];\n";
  o << "  int types[" << n << "];\n\n";
  for (const Check& c : stubgen::checksOf(m)) {
    std::string name = paramName(m, c.arg), var = c.arg < 0 ? cName(m.receiver) : cName(name);
    std::string test = c.kind == Check::Null ? var + " == nullptr" : var + " != nullptr && *" + var + " == nullptr";
    o << "  if (" << test << ") dstat = uiShowFatalError(PLT_ERR_ARG, \"" << name << "\", mod_name, __LINE__);\n";
  }
  o << "\n  if (dstat == 0) {\n";
  o << "    args[0] = &" << cName(m.receiver) << "; types[0] = " << hex(m.receiverCode) << ";\n";
  for (size_t i = 0; i < m.args.size(); ++i) {
    o << "    args[" << i + 1 << "] = &" << cName(m.args[i].name) << "; types[" << i + 1
      << "] = " << hex(stubgen::typeCode(m.args[i])) << ";\n";
  }
  o << "    args[" << n - 1 << "] = &mfail; types[" << n - 1 << "] = " << hex(m.mfailCode) << ";\n";
  o << "    dstat = msgSend(\"" << m.name << "\", _class, nullptr, nullptr, getParent, "
    << (m.isClass ? std::string("nullptr") : cName(m.receiver)) << ", 0, 0, 0, args, types, " << m.sendCount()
    << ", &_mstat);\n";
  o << "    if (dstat == 0 && _mstat != 0) *mfail = _mstat;\n";
  o << "  }\n";
  o << "  if (dstat != 0) dstat = uiShowFatalError(dstat, \"" << (m.report.empty() ? u.report : m.report)
    << "\", mod_name, __LINE__);\n";
  o << "  return dstat;\n}\n\n";
}

std::string baseName(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The include guard of a header: its include name in upper case, other characters as '_'.
std::string guardOf(const std::string& include) {
  std::string g;
  for (char c : include) {
    if (c >= 'a' && c <= 'z') g += static_cast<char>(c - 'a' + 'A');
    else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) g += c;
    else g += '_';
  }
  return g;
}

std::string headerText(const Unit& u, const std::string& include) {
  std::ostringstream o;
  o << "/* Send stubs of the unit " << u.name << ", written by stubgen from " << baseName(u.file)
    << ";\n * do not edit. A stub checks its pointer arguments, sends the message and hands the\n"
    << " * method's status back in mfail. */\n";
  o << "#ifndef " << guardOf(include) << "\n#define " << guardOf(include) << "\n";
  o << "#include \"plt/types.h\"\nPLT_BEGIN_C\n\n";
  for (const Message& m : u.messages) o << signature(m, "") << ";\n";
  o << "\nPLT_END_C\n#endif\n";
  return o.str();
}

std::string unitText(const Unit& u, const std::string& include) {
  std::ostringstream o;
  o << "// Send stubs of the unit " << u.name << " (" << u.messages.size() << " messages), written by stubgen\n"
    << "// from " << baseName(u.file) << "; do not edit. Failures are reported under \"" << u.report << "\".\n";
  o << "#include \"" << include << "\"\n\n#include \"plt/msg.h\"\n#include \"plt/ui.h\"\n\n";
  for (const Message& m : u.messages) writeStub(o, u, m);
  return o.str();
}

// Writes beside the target and renames, so that a failed run never leaves half a unit.
bool writeFile(const std::string& path, const std::string& text) {
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out || !(out << text) || !out.flush()) return false;
  }
  return std::rename(tmp.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: stubgen DECLS OUT.cpp OUT.h INCLUDE-NAME\n");
    return 2;
  }
  Unit unit;
  std::string error;
  if (!stubgen::readUnit(argv[1], unit, error)) {
    std::fprintf(stderr, "stubgen: %s\n", error.c_str());
    return 1;
  }
  if (!writeFile(argv[3], headerText(unit, argv[4])) || !writeFile(argv[2], unitText(unit, argv[4]))) {
    std::fprintf(stderr, "stubgen: cannot write %s or %s\n", argv[2], argv[3]);
    return 1;
  }
  return 0;
}
