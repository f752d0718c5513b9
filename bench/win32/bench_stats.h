// Timing and the printed table of the benchmark: a high-resolution clock, medians of
// repeated samples, and one row per figure with its floor and their ratio.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

inline double NowMs() {
  static const double perMs = [] {
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart) / 1000.0;
  }();
  LARGE_INTEGER t;
  ::QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) / perMs;
}

inline double Median(std::vector<double> samples) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  const size_t mid = samples.size() / 2;
  return samples.size() % 2 ? samples[mid] : (samples[mid - 1] + samples[mid]) / 2;
}

inline double Mean(const std::vector<double>& samples) {
  double sum = 0;
  for (double s : samples) sum += s;
  return samples.empty() ? 0 : sum / static_cast<double>(samples.size());
}

// One row: what, the program's median, the floor's median (0: none), unit, goal text.
inline void Row(const std::string& what, double value, double floor, const char* unit,
                const std::string& goal, int runs) {
  char ratio[32] = "-";
  if (floor > 0) std::snprintf(ratio, sizeof ratio, "%.2fx", value / floor);
  std::printf("| %-34s | %12.3f | %12.3f | %-4s | %7s | %-22s | %4d |\n", what.c_str(), value, floor, unit,
              ratio, goal.c_str(), runs);
  std::fflush(stdout);
}

inline void Header() {
  std::printf("| %-34s | %12s | %12s | %-4s | %7s | %-22s | %4s |\n", "figure (median)", "program", "floor",
              "unit", "ratio", "goal", "runs");
  std::printf("|%s|%s|%s|%s|%s|%s|%s|\n", std::string(36, '-').c_str(), std::string(14, '-').c_str(),
              std::string(14, '-').c_str(), std::string(6, '-').c_str(), std::string(9, '-').c_str(),
              std::string(24, '-').c_str(), std::string(6, '-').c_str());
  std::fflush(stdout);
}

inline void Note(const std::string& text) {
  std::printf("  %s\n", text.c_str());
  std::fflush(stdout);
}

}  // namespace bench
