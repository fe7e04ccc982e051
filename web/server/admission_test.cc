#include "web/server/admission.h"

#include <gtest/gtest.h>

namespace drillweb {
namespace {

TEST(ClientOf, NormalisesAddressesAndBelievesOnlyTrustedProxies) {
  const std::vector<std::string> proxies = {"127.0.0.1", "::1"};
  struct Case {
    const char* peer;
    const char* realIp;
    const char* address;
    const char* network;
  };
  const Case cases[] = {
      // A direct client: the peer itself.
      {"198.51.100.7", "", "198.51.100.7", "198.51.100.7"},
      {"::ffff:198.51.100.7", "", "198.51.100.7", "198.51.100.7"},
      // IPv6 counts by its /64; the scope suffix is no part of the address.
      {"2001:db8:1:2::5", "", "2001:db8:1:2::5", "2001:db8:1:2::/64"},
      {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "", "2001:db8:1:2:aaaa:bbbb:cccc:dddd",
       "2001:db8:1:2::/64"},
      {"fe80::1%2", "", "fe80::1", "fe80::/64"},
      {"fe80::1%3", "", "fe80::1", "fe80::/64"},
      // A trusted proxy names the client, in any of its spellings.
      {"127.0.0.1", "10.0.0.1", "10.0.0.1", "10.0.0.1"},
      {"127.0.0.1", "::ffff:10.0.0.1", "10.0.0.1", "10.0.0.1"},
      {"::ffff:127.0.0.1", "10.0.0.1", "10.0.0.1", "10.0.0.1"},
      {"::1", "2001:db8:9:9::1%eth0", "2001:db8:9:9::1", "2001:db8:9:9::/64"},
      // A header that is no address is not believed.
      {"127.0.0.1", "10.0.0.1, 10.0.0.2", "127.0.0.1", "127.0.0.1"},
      {"127.0.0.1", "", "127.0.0.1", "127.0.0.1"},
      // From anyone else the header is ignored.
      {"127.0.0.2", "10.0.0.1", "127.0.0.2", "127.0.0.2"},
      {"198.51.100.7", "10.0.0.1", "198.51.100.7", "198.51.100.7"},
  };
  for (const Case& c : cases) {
    Client client = clientOf(c.peer, c.realIp, proxies);
    EXPECT_EQ(client.address, c.address) << c.peer << " / " << c.realIp;
    EXPECT_EQ(client.network, c.network) << c.peer << " / " << c.realIp;
  }
}

TEST(Admission, CountsSessionsAndNetworksAndGivesPlacesBack) {
  Admission admission(3, 2);
  using V = Admission::Verdict;
  struct Step {
    bool admit;  // else release
    const char* network;
    V verdict;
    int admitted;
  };
  const Step steps[] = {
      {true, "a", V::admitted, 1},    {true, "a", V::admitted, 2},
      {true, "a", V::networkBusy, 2},  // a third from one network
      {true, "b", V::admitted, 3},    {true, "c", V::full, 3},
      {false, "a", V::admitted, 2},   {true, "c", V::admitted, 3},
      {true, "a", V::full, 3},       // full wins over a network with room
      {false, "z", V::admitted, 3},  // never admitted: nothing given back
      {false, "b", V::admitted, 2},   {false, "b", V::admitted, 2},
  };
  for (const Step& s : steps) {
    if (s.admit) {
      EXPECT_EQ(admission.admit(s.network), s.verdict) << s.network;
    } else {
      admission.release(s.network);
    }
    EXPECT_EQ(admission.admitted(), s.admitted) << s.network;
  }
  EXPECT_EQ(admission.countOf("a"), 1);
  EXPECT_EQ(admission.countOf("b"), 0);
}

TEST(ConnectionCaps, OneClientCannotTakeEveryPlace) {
  ConnectionCaps caps(5, 3);  // five in all, three from one network
  EXPECT_TRUE(caps.open("10.0.0.1", false));
  EXPECT_TRUE(caps.open("10.0.0.1", false));
  EXPECT_TRUE(caps.open("10.0.0.1", false));
  EXPECT_FALSE(caps.open("10.0.0.1", false)) << "its network's cap";
  EXPECT_EQ(caps.countOf("10.0.0.1"), 3);
  EXPECT_TRUE(caps.open("10.0.0.2", false)) << "another client still gets in";
  // A trusted proxy carries many clients: the total alone holds it back.
  EXPECT_TRUE(caps.open("127.0.0.1", true));
  EXPECT_FALSE(caps.open("127.0.0.1", true)) << "the total";
  EXPECT_FALSE(caps.open("10.0.0.3", false)) << "the total";
  EXPECT_EQ(caps.count(), 5);
  caps.close("10.0.0.1", false);
  EXPECT_EQ(caps.countOf("10.0.0.1"), 2);
  EXPECT_TRUE(caps.open("10.0.0.3", false)) << "a place given back is taken again";
  caps.close("127.0.0.1", true);
  EXPECT_EQ(caps.count(), 4);
  EXPECT_EQ(caps.countOf("127.0.0.1"), 0);
}

TEST(ConnectionCaps, APlaceIsGivenBackWhenItsHolderGoes) {
  ConnectionCaps caps(2, 1);
  ASSERT_TRUE(caps.open("10.0.0.1", false));
  {
    ConnectionPlace place(caps, "10.0.0.1", false);  // the connection just opened
    EXPECT_FALSE(caps.open("10.0.0.1", false));
  }
  EXPECT_EQ(caps.count(), 0);
  EXPECT_TRUE(caps.open("10.0.0.1", false));
}

TEST(IsTrustedProxy, TheSameAddressHoweverWritten) {
  const std::vector<std::string> proxies = {"127.0.0.1", "fe80::1"};
  EXPECT_TRUE(isTrustedProxy("127.0.0.1", proxies));
  EXPECT_TRUE(isTrustedProxy("::ffff:127.0.0.1", proxies));
  EXPECT_TRUE(isTrustedProxy("fe80::1%eth0", proxies));
  EXPECT_FALSE(isTrustedProxy("127.0.0.2", proxies));
  EXPECT_FALSE(isTrustedProxy("not an address", proxies));
}

}  // namespace
}  // namespace drillweb
