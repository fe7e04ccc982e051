/*
 * Decides whether an Origin header value matches an accepted page. The header and each candidate
 * go through the same normalization and are then compared as whole strings, so an origin that
 * merely begins or ends like an accepted one fails. No state is kept between calls.
 */
#include "web/server/origin.h"

#include <algorithm>
#include <cctype>

namespace drillweb {
namespace {

bool endsWith(const std::string& text, std::string_view end) {
  // The size test comes first: without it the subtraction would wrap for a short text.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// An origin as compared: in lower case, without a trailing slash, and
// without its scheme's default port (a browser never writes it, an operator
// may).
std::string normal(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  while (!out.empty() && out.back() == '/') out.pop_back();
  if (out.rfind("http://", 0) == 0 && endsWith(out, ":80")) {
    out.resize(out.size() - 3);
  } else if (out.rfind("https://", 0) == 0 && endsWith(out, ":443")) {
    out.resize(out.size() - 4);
  }
  return out;
}

}  // namespace

bool originAllowed(std::string_view origin, const std::string& localAddress, bool localIsLoopback,
                   unsigned short localPort, const std::vector<std::string>& allowed) {
  if (origin.empty()) return false;
  std::string wanted = normal(origin);
  std::string port = std::to_string(localPort);
  std::string host =
      localAddress.find(':') != std::string::npos ? "[" + localAddress + "]" : localAddress;
  std::vector<std::string> own = {normal("http://" + host + ":" + port)};
  if (localIsLoopback) own.push_back(normal("http://localhost:" + port));
  for (const std::string& o : own) {
    if (wanted == o) return true;
  }
  for (const std::string& a : allowed) {
    if (wanted == normal(a)) return true;
  }
  return false;
}

}  // namespace drillweb
