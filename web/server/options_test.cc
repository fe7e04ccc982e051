// drill-web's command line: defaults, each option, and the refusals.
#include "web/server/options.h"

#include <gtest/gtest.h>

namespace drillweb {
namespace {

// Written with plain numbers instead of the constants from limits.h, so changing a default fails
// here and reminds you that the help text states it too.
TEST(Options, DefaultsListenOnLoopbackOnly) {
  Options o;
  std::string message;
  ASSERT_EQ(parseOptions({}, o, message), Parsed::run);
  EXPECT_EQ(o.listenHost, "127.0.0.1");
  EXPECT_EQ(o.listenPort, 8080);
  EXPECT_EQ(o.maxSessions, 64);
  // A lower bound and not the exact default, so the value can be tuned as long as a class still
  // fits.
  EXPECT_GE(o.perAddress, 30);  // a class behind one address fits
  EXPECT_EQ(o.idle, std::chrono::minutes(30));
  EXPECT_EQ(o.resumeGrace, std::chrono::seconds(120));
  EXPECT_EQ(o.name, "");  // main() fills in the host name
}

TEST(Options, ReadsEveryOption) {
  Options o;
  std::string message;
  // Mixes "--courseware=/srv/c" with values given as separate arguments, so both forms are covered
  // in one call.
  ASSERT_EQ(parseOptions(
                {"--listen", "[::1]:9000", "--courseware=/srv/c", "--max-sessions", "200",
                 "--per-address", "2", "--idle-minutes", "5", "--allow-origin", "https://a.example",
                 "--trusted-proxy", "127.0.0.1", "--resume-seconds", "0", "--name", "web-2"},
                o, message),
            Parsed::run)
      << message;
  EXPECT_EQ(o.listenHost, "::1");
  EXPECT_EQ(o.listenPort, 9000);
  EXPECT_EQ(o.courseware, "/srv/c");
  EXPECT_EQ(o.maxSessions, 200);
  EXPECT_EQ(o.perAddress, 2);
  EXPECT_EQ(o.idle, std::chrono::minutes(5));
  EXPECT_EQ(o.allowOrigins, std::vector<std::string>{"https://a.example"});
  EXPECT_EQ(o.trustedProxies, std::vector<std::string>{"127.0.0.1"});
  EXPECT_EQ(o.resumeGrace, std::chrono::seconds(0));
  EXPECT_EQ(o.name, "web-2");

  // Parses into the same Options, so the 5 minutes stored above must give way to 3 seconds.
  ASSERT_EQ(parseOptions({"--idle-seconds", "3"}, o, message), Parsed::run);
  EXPECT_EQ(o.idle, std::chrono::seconds(3));
}

TEST(Options, RefusesBadUsage) {
  // Each row is a complete command line with one fault. "host:65536" is one past the last port,
  // and the lone "--max-sessions" lacks a value, whereas "--name" with "" has one that is empty.
  const std::vector<std::vector<std::string>> cases = {
      {"--listen", "8080"},
      {"--listen", "::1:8080"},
      {"--listen", "host:x"},
      {"--listen", "host:65536"},
      {"--max-sessions", "0"},
      {"--per-address", "-1"},
      {"--idle-minutes", "ten"},
      {"--max-sessions"},
      {"--colour"},
      {"stray"},
      {"--idle-minutes", "5x"},
      {"--resume-seconds", "-1"},
      {"--name", "web.1"},  // the name is a part of the token: no dots
      {"--name", ""},
  };
  // Fresh Options and message for each row, so a message left by one case cannot satisfy the next.
  for (const auto& args : cases) {
    Options o;
    std::string message;
    EXPECT_EQ(parseOptions(args, o, message), Parsed::bad) << args[0];
    EXPECT_FALSE(message.empty());
  }
  Options o;
  std::string message;
  // Valid options before --help do not hide it.
  EXPECT_EQ(parseOptions({"--max-sessions", "5", "--help"}, o, message), Parsed::help);
  EXPECT_EQ(parseOptions({"--version"}, o, message), Parsed::version);
}

}  // namespace
}  // namespace drillweb
