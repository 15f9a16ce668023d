/* Fuzz target: the configuration-line reader. The input is a configuration text, read as
 * logical lines both from memory and from a stream; each line is tested for comment and
 * emptiness and split into its first elements and the rest. The stream reader and the
 * in-memory reader must agree on every logical line, and the option reader takes the
 * same text as a file. */
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "sysutil/sys_file.h"

namespace {

fuzz::ScratchFile g_file;

void split_line(const char* line) {
  if (sys_conf_line_is_comment_or_empty(line)) return;
  char* first = nullptr;
  char* second = nullptr;
  char* rest = nullptr;
  sys_conf_line_split_2args(line, &first, &rest);
  sys_conf_line_split_3args(line, &first, &second, &rest);
}

/* The stream reader hands a physical line of 65535 characters or more over in pieces,
 * the in-memory reader whole; beyond that they must agree. */
bool short_lines(const std::string& text) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t nl = text.find('\n', start);
    size_t end = nl == std::string::npos ? text.size() : nl;
    if (end - start >= 65535) return false;
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzz::text_of(data, size);

  std::vector<std::string> from_memory;
  char* cursor = const_cast<char*>(text.c_str());
  while (char* line = sys_conf_next_line(text.c_str(), &cursor)) {
    from_memory.emplace_back(line);
    split_line(from_memory.back().c_str());
  }

  g_file.write(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  std::vector<std::string> from_stream;
  if (FILE* in = std::fopen(g_file.path(), "r")) {
    while (char* line = sys_stream_logicalline_read(in)) from_stream.emplace_back(line);
    std::fclose(in);
  }
  // The stream reader drops a continuation still open at the end; memory ends the line.
  if (from_memory.size() == from_stream.size() + 1) from_memory.pop_back();
  if (short_lines(text))
    fuzz::check(from_memory == from_stream, "stream and memory readers give the same lines");

  int argc = 0;
  char** argv = nullptr;
  sys_conf_options_read_from_file(g_file.path(), &argc, &argv);
  if (argc > 0) {
    sys_conf_argument_getlist_by_option(argc, argv, argv[0]);
    sys_conf_argument_getall_by_option(argc, argv, argv[0]);
  }
  sys_conf_args_free(argc, &argv);
  return 0;
}
