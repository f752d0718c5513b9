// A small test runner shared by the native and the Windows test programs: named
// cases, checks that report file and line, and a closing "N passed, N failed" line.
#pragma once

#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace testkit {

// One registered test: its name and file feed the command-line filter and the failure report, and
// the body runs once per run.
struct Case {
  const char* name;
  const char* file;  // the test file that defines it, as __FILE__ names it
  std::function<void()> body;
};

// Function-local static, so cases registered from other files' static initializers find the list
// already built whatever order those files initialise in; cases run in registration order.
inline std::vector<Case>& Registry() {
  static std::vector<Case> cases;
  return cases;
}

// Counts every failed check across all cases; RunAll compares it before and after a case to decide
// whether that case failed.
inline int& Failures() {
  static int failures = 0;
  return failures;
}

// A static object of this type appends its case while static objects are set up, before main runs.
struct Register {
  Register(const char* name, const char* file, std::function<void()> body) {
    Registry().push_back({name, file, std::move(body)});
  }
};

// Thrown by REQUIRE to end a case at its first failed precondition.
struct Abort {};

// Fallback for any type with an operator<<; the overloads below take strings, bools and string
// lists.
template <typename T>
std::string Show(const T& v) {
  std::ostringstream os;
  os << v;
  return os.str();
}
inline std::string Show(const std::string& v) {
  std::string out = "\"";
  for (const char ch : v) {
    const auto c = static_cast<unsigned char>(ch);
    // Control bytes and DEL become a lowercase \xNN escape, so "a\r" shows as "a\x0d" inside
    // quotes and a failure line never breaks or hides a byte.
    if (c < 32 || c == 127) {
      static const char* hex = "0123456789abcdef";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}
// Lets C strings be quoted and escaped like std::string rather than streamed raw by the template.
inline std::string Show(const char* v) { return Show(std::string(v)); }
// The stream alone would print 1 or 0.
inline std::string Show(bool v) { return v ? "true" : "false"; }
// A list of texts (lines, names) as ["a", "b"], each shown as above.
inline std::string Show(const std::vector<std::string>& v) {
  std::string out = "[";
  for (size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + Show(v[i]);
  return out + "]";
}

// std::endl flushes, so each failure is already printed if a later case crashes the program.
inline void Fail(const char* file, int line, const std::string& what) {
  ++Failures();
  std::cout << file << ":" << line << ": FAILED: " << what << std::endl;
}

// Runs every case, or those whose name or file contains argv[1] (one program holds the
// cases of many files: "ports_scan_test" picks one file's), and prints the closing line.
inline int RunAll(int argc, char** argv) {
  // With no argument the filter is empty and every case runs.
  std::string filter = argc > 1 ? argv[1] : "";
  int passed = 0, failed = 0;
  for (auto& c : Registry()) {
    if (!filter.empty() && std::string(c.name).find(filter) == std::string::npos &&
        std::string(c.file).find(filter) == std::string::npos)
      continue;
    int before = Failures();
    try {
      c.body();
    } catch (const Abort&) {
    } catch (const std::exception& e) {
      Fail(c.name, 0, std::string("unexpected exception: ") + e.what());
    } catch (...) {
      Fail(c.name, 0, "unexpected exception");
    }
    if (Failures() == before) {
      ++passed;
    } else {
      ++failed;
      std::cout << "  in case: " << c.name << " (" << c.file << ")" << std::endl;
    }
  }
  std::cout << passed << " passed, " << failed << " failed" << std::endl;
  // Exits 1 also when nothing ran, so a filter that matches no case does not pass as success.
  return failed == 0 && passed > 0 ? 0 : 1;
}

}  // namespace testkit

// The extra level makes __LINE__ expand before pasting; pasting directly would give every case the
// same name, tk_case___LINE__.
#define TK_CAT2(a, b) a##b
#define TK_CAT(a, b) TK_CAT2(a, b)
// Declares a function named after the line, registers it, and the block written after the macro
// becomes its body.
#define TEST_CASE(name)                                                                           \
  static void TK_CAT(tk_case_, __LINE__)();                                                       \
  static testkit::Register TK_CAT(tk_reg_, __LINE__)(name, __FILE__, TK_CAT(tk_case_, __LINE__)); \
  static void TK_CAT(tk_case_, __LINE__)()

// Records the failure and lets the case go on to its next check.
#define CHECK(cond)                                         \
  do {                                                      \
    if (!(cond)) testkit::Fail(__FILE__, __LINE__, #cond); \
  } while (0)

// Each argument is evaluated once and bound with auto&&, so a temporary lives until the comparison
// and its Show are done.
#define CHECK_EQ(actual, expected)                                                                  \
  do {                                                                                              \
    auto&& tk_a = (actual);                                                                         \
    auto&& tk_e = (expected);                                                                       \
    if (!(tk_a == tk_e))                                                                            \
      testkit::Fail(__FILE__, __LINE__,                                                             \
                    std::string(#actual " == " #expected ": got ") + testkit::Show(tk_a) + ", want " + \
                        testkit::Show(tk_e));                                                       \
  } while (0)

// CHECK_EQ with a note (a table row's name) added to the failure.
#define CHECK_EQ_AT(note, actual, expected)                                                        \
  do {                                                                                             \
    auto&& tk_a = (actual);                                                                        \
    auto&& tk_e = (expected);                                                                      \
    if (!(tk_a == tk_e))                                                                           \
      testkit::Fail(__FILE__, __LINE__,                                                            \
                    std::string("[") + (note) + "] " #actual ": got " + testkit::Show(tk_a) +       \
                        ", want " + testkit::Show(tk_e));                                          \
  } while (0)

// Throwing Abort skips the rest of the case, for checks whose failure would make later steps
// meaningless or crash.
#define REQUIRE(cond)                                      \
  do {                                                     \
    if (!(cond)) {                                         \
      testkit::Fail(__FILE__, __LINE__, #cond);            \
      throw testkit::Abort();                              \
    }                                                      \
  } while (0)

// Passes only when expr throws a std::exception whose what() equals message; a throw not derived
// from std::exception escapes to RunAll's catch-all.
#define CHECK_THROWS_WITH(expr, message)                                                       \
  do {                                                                                         \
    bool tk_threw = false;                                                                     \
    try {                                                                                      \
      expr;                                                                                    \
    } catch (const std::exception& tk_e) {                                                     \
      tk_threw = true;                                                                         \
      if (std::string(tk_e.what()) != std::string(message))                                    \
        testkit::Fail(__FILE__, __LINE__, std::string(#expr " threw ") + testkit::Show(tk_e.what()) + \
                                              ", want " + testkit::Show(message));            \
    }                                                                                          \
    if (!tk_threw) testkit::Fail(__FILE__, __LINE__, #expr " did not throw");                  \
  } while (0)

// Expands to the test program's main, which returns RunAll's exit code.
#define TESTKIT_MAIN \
  int main(int argc, char** argv) { return testkit::RunAll(argc, argv); }
