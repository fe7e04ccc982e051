/*
 * Decides by comparing whole strings. originAllowed builds the server's own origins from the local
 * address and port, tries those, then the allowed list, with case and trailing slashes evened out
 * by lower.
 */
#include "web/server/origin.h"

#include <algorithm>
#include <cctype>

namespace drillweb {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  while (!out.empty() && out.back() == '/') out.pop_back();
  return out;
}

}  // namespace

bool originAllowed(std::string_view origin, const std::string& localAddress, bool localIsLoopback,
                   unsigned short localPort, const std::vector<std::string>& allowed) {
  if (origin.empty()) return false;
  std::string wanted = lower(origin);
  std::string port = std::to_string(localPort);
  std::string host =
      localAddress.find(':') != std::string::npos ? "[" + localAddress + "]" : localAddress;
  std::vector<std::string> own = {"http://" + lower(host) + ":" + port};
  if (localIsLoopback) own.push_back("http://localhost:" + port);
  // Browsers leave port 80 out of an http origin, so the short forms count too.
  if (localPort == 80) {
    own.push_back("http://" + lower(host));
    if (localIsLoopback) own.push_back("http://localhost");
  }
  for (const std::string& o : own) {
    if (wanted == o) return true;
  }
  for (const std::string& a : allowed) {
    if (wanted == lower(a)) return true;
  }
  return false;
}

}  // namespace drillweb
