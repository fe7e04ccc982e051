/*
 * Splits a request target into decoded parameters, and separately checks a zone name against a
 * zoneinfo folder. Parsing does not judge the values: a zone it returns is only decoded text until
 * validZone has accepted it. No state is kept between calls.
 */
#include "web/server/session_request.h"

#include <fstream>

#include "web/server/limits.h"

namespace drillweb {

const char* const kZoneinfo = "/usr/share/zoneinfo";

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> percentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      // Both digits must lie inside the text: in "Bad%2" the "%" is at 3 and the size is 5, so 3 +
      // 2 >= 5 refuses it.
      if (i + 2 >= text.size()) return std::nullopt;
      int high = hexValue(text[i + 1]);
      int low = hexValue(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      out.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

std::optional<SessionRequest> parseSessionTarget(std::string_view target) {
  std::size_t question = target.find('?');
  if (target.substr(0, question) != "/session") return std::nullopt;
  SessionRequest request;
  if (question == std::string_view::npos) return request;
  std::string_view query = target.substr(question + 1);
  while (!query.empty()) {
    std::size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    std::size_t eq = pair.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view key = pair.substr(0, eq);
    std::optional<std::string> value = percentDecoded(pair.substr(eq + 1));
    if (!value) continue;
    // A repeated parameter overwrites the earlier one, so the last well-formed value wins. Keys
    // are compared as sent, without decoding.
    if (key == "resume") request.resume = *value;
    if (key == "tz") request.zone = *value;
  }
  return request;
}

bool validZone(std::string_view name, const std::filesystem::path& zoneinfo) {
  if (name.empty() || name.size() > limits::kMaxZoneName) return false;
  std::size_t partStart = 0;
  // Runs one step past the end so that the last part is checked like the others: "Europe/" has
  // partStart 7 when i reaches 7, and is refused as empty.
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '/') {
      if (i == partStart) return false;  // empty part: leading, trailing or doubled "/"
      partStart = i + 1;
      continue;
    }
    char c = name[i];
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '+' || c == '-';
    if (!ok) return false;  // so no ".", "..", "%", "\\" or control characters
  }
  // A compiled zone starts with "TZif"; the folder's tables (zone.tab, ...)
  // and its folders do not.
  std::ifstream in(zoneinfo / std::string(name), std::ios::binary);
  char magic[4] = {};
  // A folder or a file shorter than four bytes fails the read, so neither gets as far as the
  // comparison.
  return in.read(magic, sizeof magic) && std::string_view(magic, 4) == "TZif";
}

}  // namespace drillweb
