/*
 * Writes and parses resume tokens, and makes and compares their secrets. The parser judges form
 * only: whether the session exists and the secret is the right one is left to the caller. Making
 * and parsing share one length constant, so changing it changes both.
 */
#include "web/server/resume_token.h"

#include <sys/random.h>
#include <unistd.h>

#include <array>
#include <charconv>

namespace drillweb {

namespace {
constexpr std::size_t kSecretBytes = 32;
}

std::string ResumeToken::text() const {
  return machine + "." + std::to_string(session) + "." + secret;
}

std::optional<ResumeToken> parseResumeToken(std::string_view text) {
  std::size_t first = text.find('.');
  // Without a first dot, npos is passed on, so the one test below covers either dot missing.
  std::size_t second = first == std::string_view::npos ? first : text.find('.', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  ResumeToken token;
  token.machine = std::string(text.substr(0, first));
  std::string_view number = text.substr(first + 1, second - first - 1);
  token.secret = std::string(text.substr(second + 1));
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), token.session);
  // from_chars stops at the first non-digit, so "12x" is caught by the end check; a number too
  // large for an int sets `ec`.
  if (ec != std::errc() || end != number.data() + number.size() || token.session <= 0) {
    return std::nullopt;
  }
  // Two hex digits a byte make 64 characters. A third dot would fall into the secret and fail the
  // digit check.
  if (!validMachineName(token.machine) || token.secret.size() != 2 * kSecretBytes) {
    return std::nullopt;
  }
  for (char c : token.secret) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
  }
  return token;
}

std::string newSecret() {
  std::array<unsigned char, kSecretBytes> bytes{};
  std::size_t got = 0;
  while (got < bytes.size()) {
    // May give fewer bytes than asked for, so each round fills in after those already there.
    ssize_t n = getrandom(bytes.data() + got, bytes.size() - got, 0);
    if (n <= 0) return {};
    got += static_cast<std::size_t>(n);
  }
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 15]);
  }
  return out;
}

bool sameSecret(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // OR keeps each difference found; a later equal character cannot clear it.
    diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  }
  return diff == 0;
}

bool validMachineName(std::string_view name) {
  if (name.empty() || name.size() > 63) return false;
  for (char c : name) {
    bool ok =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::string defaultMachineName() {
  char host[256] = {};
  // The last byte is held back and stays zero, so the name is terminated even if cut short.
  if (gethostname(host, sizeof host - 1) != 0) return "drills";
  std::string name(host);
  // "web1.example.org" gives "web1"; without a dot, the whole name is kept.
  name = name.substr(0, name.find('.'));
  return validMachineName(name) ? name : "drills";
}

}  // namespace drillweb
