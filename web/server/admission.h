// Admission: who a connection counts as, and whether one more session may
// start. Pure bookkeeping, without sockets, so every rule has a table test.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace drillweb {

// The client a session counts as.
struct Client {
  std::string address;  // for the log: IPv4 plain, IPv6 without a scope
  std::string network;  // what the per-network limit counts: the IPv4
                        // address, or the IPv6 /64 ("2001:db8:1:2::/64")
};

// The client behind a connection from `peer`. When `peer` is one of
// `trustedProxies`, the proxy's `realIp` header names the client (when it is
// an address). IPv4-mapped IPv6 addresses count as their IPv4 address, scope
// suffixes are dropped, and an IPv6 client counts by its /64 network, since
// one network can hold any number of addresses.
Client clientOf(std::string_view peer, std::string_view realIp,
                const std::vector<std::string>& trustedProxies);

class Admission {
 public:
  enum class Verdict { admitted, full, networkBusy };

  Admission(int maxSessions, int perNetwork) : maxSessions_(maxSessions), perNetwork_(perNetwork) {}

  // Counts one more session from `network` when the limits allow it.
  Verdict admit(const std::string& network);
  // Gives back a place taken by admit().
  void release(const std::string& network);

  int admitted() const { return admitted_; }
  int countOf(const std::string& network) const;

 private:
  int maxSessions_;
  int perNetwork_;
  int admitted_ = 0;
  std::map<std::string, int> perNetworkCount_;
};

}  // namespace drillweb
