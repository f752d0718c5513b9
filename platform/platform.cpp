// Helpers shared by every implementation of the services: error texts and the names
// of the one-step replace's new files.
#include "platform/platform.h"

#include <cctype>
#include <cstring>

#include "platform/file_names.h"

namespace os {

namespace {

constexpr char kTempSuffix[] = ".ostrel-new";

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// FNV-1a over the replaced file's name (case-blind, as Windows names are) and the
// token: the same name and token always give the same check value.
std::uint32_t Check(const std::string& name, std::uint32_t token) {
  std::uint32_t hash = 2166136261u;
  auto mix = [&](unsigned char byte) {
    hash ^= byte;
    hash *= 16777619u;
  };
  for (char c : Lower(name)) mix(static_cast<unsigned char>(c));
  for (int shift = 0; shift < 32; shift += 8) mix(static_cast<unsigned char>(token >> shift));
  return hash;
}

std::string Hex8(std::uint32_t value) {
  std::string text(8, '0');
  for (int i = 7; i >= 0; --i, value >>= 4) text[static_cast<size_t>(i)] = "0123456789abcdef"[value & 0xF];
  return text;
}

}  // namespace

std::string Quoted(const char* what, const std::string& path) {
  return std::string(what) + " \"" + path + "\"";
}

std::string ReplaceTempName(const std::string& path, std::uint32_t token) {
  return path + "." + Hex8(token) + "-" + Hex8(Check(FileNamePart(path), token)) + kTempSuffix;
}

bool IsReplaceTempName(const std::string& path, const std::string& name) {
  const std::string base = FileNamePart(path);
  // base "." 8 hex "-" 8 hex suffix
  const size_t suffix = sizeof kTempSuffix - 1;
  if (name.size() != base.size() + 1 + 8 + 1 + 8 + suffix) return false;
  if (Lower(name.substr(0, base.size())) != Lower(base) || name[base.size()] != '.') return false;
  if (Lower(name.substr(name.size() - suffix)) != kTempSuffix) return false;
  if (name[base.size() + 9] != '-') return false;
  std::uint32_t token = 0;
  for (char c : name.substr(base.size() + 1, 8)) {
    const char* digit = std::strchr("0123456789abcdef", std::tolower(static_cast<unsigned char>(c)));
    if (c == '\0' || !digit) return false;
    token = token << 4 | static_cast<std::uint32_t>(digit - "0123456789abcdef");
  }
  return Lower(name.substr(base.size() + 10, 8)) == Hex8(Check(base, token));
}

std::string ReplaceTempPattern(const std::string& path) { return path + ".*" + kTempSuffix; }

}  // namespace os
