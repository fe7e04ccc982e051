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

// True when `peer` is one of `trustedProxies` (the same address however
// written: IPv4-mapped, with a scope).
bool isTrustedProxy(std::string_view peer, const std::vector<std::string>& trustedProxies);

// Connections that are not sessions: page requests, upgrades not yet
// answered, refused upgrades waiting for their close. At most `total` at once,
// and at most `perNetwork` from one client network, so that one client cannot
// take the server's capacity for pages from every other visitor. A trusted
// proxy carries many clients: its connections count against the total only.
class ConnectionCaps {
 public:
  ConnectionCaps(int total, int perNetwork) : total_(total), perNetwork_(perNetwork) {}

  // Counts one more connection from `network` when the caps allow it.
  bool open(const std::string& network, bool proxy);
  // Gives back what open() took.
  void close(const std::string& network, bool proxy);

  int count() const { return open_; }
  int countOf(const std::string& network) const;

 private:
  int total_;
  int perNetwork_;
  int open_ = 0;
  std::map<std::string, int> perNetworkCount_;
};

// One connection's place under the caps, from accept to close: it moves with
// the socket from the page connection to a refusal, and is given back when
// destroyed.
class ConnectionPlace {
 public:
  ConnectionPlace(ConnectionCaps& caps, std::string network, bool proxy)
      : caps_(caps), network_(std::move(network)), proxy_(proxy) {}
  ~ConnectionPlace() { caps_.close(network_, proxy_); }
  ConnectionPlace(const ConnectionPlace&) = delete;
  ConnectionPlace& operator=(const ConnectionPlace&) = delete;

 private:
  ConnectionCaps& caps_;
  std::string network_;
  bool proxy_;
};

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
