/* Stand-in of the CATIA V5 order program, for tests only. Each run appends one record to
 * the file named by VYD_ORDER_RECORD: a line "order N" with the number of arguments, then
 * one line "[ARG]" per argument as received. It ends with the exit code of VYD_ORDER_EXIT
 * (0 when unset), so that callers can be shown a failing sender. */
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const char* record = std::getenv("VYD_ORDER_RECORD");
  if (record && *record) {
    if (FILE* out = std::fopen(record, "a")) {
      std::fprintf(out, "order %d\n", argc - 1);
      for (int i = 1; i < argc; ++i) std::fprintf(out, "[%s]\n", argv[i]);
      std::fclose(out);
    }
  }
  const char* code = std::getenv("VYD_ORDER_EXIT");
  return code ? std::atoi(code) : 0;
}
