/*
 * Table tests for reading a session target, checking zone names and parsing resume tokens. The
 * zone test builds its own small zoneinfo folder under the test temp directory, so its results do
 * not depend on the zones installed on the machine. The token test makes fresh secrets and derives
 * its malformed tokens from a good one.
 */
#include "web/server/session_request.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "web/server/resume_token.h"

namespace drillweb {
namespace {

TEST(SessionTarget, ReadsTheTokenAndTheZone) {
  struct Case {
    const char* target;
    bool session;
    const char* resume;
    const char* zone;
  };
  const Case cases[] = {
      {"/session", true, "", ""},
      {"/session?", true, "", ""},
      {"/session?tz=Europe%2FParis", true, "", "Europe/Paris"},
      {"/session?tz=Europe/Paris&resume=m.3.ab", true, "m.3.ab", "Europe/Paris"},
      {"/session?x=1&tz=Etc%2FGMT%2B5&junk", true, "", "Etc/GMT+5"},
      {"/session?tz=Bad%2", true, "", ""},  // broken encoding: absent
      {"/session?tz=%zz", true, "", ""},
      {"/sessions", false, "", ""},
      {"/", false, "", ""},
      {"/session/x?tz=UTC", false, "", ""},
  };
  for (const Case& c : cases) {
    auto got = parseSessionTarget(c.target);
    ASSERT_EQ(got.has_value(), c.session) << c.target;
    // A refused target has no fields to compare; the assertion above has already checked that
    // refusal was expected.
    if (!got) continue;
    EXPECT_EQ(got->resume, c.resume) << c.target;
    EXPECT_EQ(got->zone, c.zone) << c.target;
  }
}

TEST(Zone, OnlyCompiledZonesUnderZoneinfo) {
  namespace fs = std::filesystem;
  fs::path root = fs::path(testing::TempDir()) / "zoneinfo-test";
  // Clears what an interrupted earlier run may have left, so that only the files written below
  // exist.
  fs::remove_all(root);
  fs::create_directories(root / "Europe");
  fs::create_directories(root / "Etc");
  // The temporary stream closes at the end of the statement, so the text is on disk before
  // validZone reads it.
  auto write = [&](const fs::path& p, const char* text) { std::ofstream(p) << text; };
  write(root / "Europe/Paris", "TZif2...");
  write(root / "Etc/GMT+5", "TZif2...");
  write(root / "UTC", "TZif2...");
  write(root / "zone1970.tab", "# not a zone");
  write(root / "notes", "not a zone");
  // This file does exist and starts like a compiled zone, so "../outside" is refused for its name
  // and not because nothing is there.
  write(root.parent_path() / "outside", "TZif2...");
  struct Case {
    std::string name;
    bool valid;
  };
  const Case cases[] = {
      {"Europe/Paris", true},
      {"Etc/GMT+5", true},
      {"UTC", true},
      {"", false},
      {"Europe", false},        // a folder
      {"notes", false},         // not a compiled zone
      {"zone1970.tab", false},  // no dots at all
      {"../outside", false},
      {"Europe/../../outside", false},
      {"/etc/localtime", false},
      {"Europe//Paris", false},
      {"Europe/Paris/", false},
      {"Europe/Paris\n", false},
      {"Europe\\Paris", false},
      {"Mars/Olympus", false},  // no such file
      {std::string(70, 'A'), false},
  };
  for (const Case& c : cases) EXPECT_EQ(validZone(c.name, root), c.valid) << c.name;
  fs::remove_all(root);
}

TEST(ResumeToken, RoundTripsAndRefusesWhatIsNotOne) {
  std::string secret = newSecret();
  ASSERT_EQ(secret.size(), 64u);  // 256 bits
  // Two calls must differ, since a repeated secret would let one session's token match another.
  EXPECT_NE(newSecret(), secret);
  ResumeToken token{"web-1", 42, secret};
  auto parsed = parseResumeToken(token.text());
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->machine, "web-1");
  EXPECT_EQ(parsed->session, 42);
  EXPECT_TRUE(sameSecret(parsed->secret, secret));
  EXPECT_FALSE(sameSecret(parsed->secret, newSecret()));
  // Each entry departs from the good form in one way: missing parts, a session number that is
  // zero, negative or followed by a letter, a bad or empty machine name, then a secret of 63 or 65
  // characters. The last has the right length, so only its letters can get it refused.
  const std::string bad[] = {"",
                             "web-1.42",
                             "web-1.0." + secret,
                             "web-1.-3." + secret,
                             "web-1.4x." + secret,
                             "web_1.42." + secret,
                             ".42." + secret,
                             "web-1.42." + secret.substr(1),
                             "web-1.42." + secret + "0",
                             "web-1.42." + std::string(64, 'G')};
  for (const std::string& text : bad) EXPECT_FALSE(parseResumeToken(text)) << text;
}

}  // namespace
}  // namespace drillweb
