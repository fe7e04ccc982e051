// The token with which a page resumes its session after a dropped
// connection: "MACHINE.SESSION.SECRET". MACHINE names the server that holds
// the session (so a proxy in front of several can send the resume there),
// SESSION is its number there, and SECRET is 256 random bits in hex, new at
// every resume.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace drillweb {

struct ResumeToken {
  std::string machine;
  int session = 0;
  std::string secret;

  std::string text() const;
};

// A token's parts; nullopt when `text` is not one.
std::optional<ResumeToken> parseResumeToken(std::string_view text);

// A new secret from the kernel's random source; empty if there is none.
std::string newSecret();

// Compares two secrets in a time that does not depend on where they differ.
bool sameSecret(std::string_view a, std::string_view b);

// A machine name fit for tokens and a proxy's routing: 1 to 63 letters,
// digits and "-".
bool validMachineName(std::string_view name);

// The host name's first label, when it is a valid machine name; else "drills".
std::string defaultMachineName();

}  // namespace drillweb
