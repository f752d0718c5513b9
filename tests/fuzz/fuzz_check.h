// Invariant checks for the fuzz targets: a broken invariant prints what was expected
// and aborts, so that libFuzzer saves the input that broke it as a crash artifact.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzcheck {

// Bytes as C escapes, so that an invariant's report shows CR, LF and NUL plainly.
inline std::string Show(const std::string& bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (c >= 32 && c < 127 && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
    }
  }
  return out + "\"";
}

[[noreturn]] inline void Broken(const char* file, int line, const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s:%d: invariant broken: %s\n%s\n", file, line, what, detail.c_str());
  std::abort();
}

}  // namespace fuzzcheck

#define FUZZ_CHECK(condition, detail)                                              \
  do {                                                                             \
    if (!(condition)) fuzzcheck::Broken(__FILE__, __LINE__, #condition, (detail)); \
  } while (false)
