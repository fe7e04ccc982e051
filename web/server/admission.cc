/*
 * Turns the textual address of a connection into a canonical client and network key, and counts
 * places per key against two limits. Peer, proxy and header addresses go through the same parse(),
 * so different spellings compare equal. The network text from describe() can then serve as the map
 * key, and both counters drop a key when its count reaches zero.
 */
#include "web/server/admission.h"

#include <boost/asio/ip/address.hpp>

namespace drillweb {
namespace ip = boost::asio::ip;

namespace {

// The address in `text`, IPv4-mapped ones as IPv4, without an IPv6 scope;
// false when `text` is no address.
bool parse(std::string_view text, ip::address& out) {
  boost::system::error_code ec;
  ip::address a = ip::make_address(std::string(text), ec);
  if (ec) return false;
  if (a.is_v6()) {
    ip::address_v6 v6 = a.to_v6();
    if (v6.is_v4_mapped()) {
      out = ip::make_address_v4(ip::v4_mapped, v6);
      return true;
    }
    // Address comparison includes the scope, so without this fe80::1%eth0 would not equal a listed
    // fe80::1.
    v6.scope_id(0);
    out = v6;
    return true;
  }
  out = a;
  return true;
}

Client describe(const ip::address& a) {
  if (a.is_v4()) return {a.to_string(), a.to_string()};
  ip::address_v6::bytes_type bytes = a.to_v6().to_bytes();
  // Bytes 8 to 15 are the host half: 2001:db8:1:2::5 becomes 2001:db8:1:2::, then gets "/64".
  for (std::size_t i = 8; i < bytes.size(); ++i) bytes[i] = 0;
  return {a.to_string(), ip::address_v6(bytes).to_string() + "/64"};
}

}  // namespace

Client clientOf(std::string_view peer, std::string_view realIp,
                const std::vector<std::string>& trustedProxies) {
  ip::address from;
  // A peer that does not parse still gets a key: its own text.
  if (!parse(peer, from)) return {std::string(peer), std::string(peer)};
  for (const std::string& proxy : trustedProxies) {
    ip::address trusted;
    if (!parse(proxy, trusted) || trusted != from) continue;
    ip::address named;
    if (parse(realIp, named)) return describe(named);
    // The proxy matched but its header is no address, so the proxy itself becomes the client.
    break;
  }
  return describe(from);
}

bool isTrustedProxy(std::string_view peer, const std::vector<std::string>& trustedProxies) {
  ip::address from;
  if (!parse(peer, from)) return false;
  for (const std::string& proxy : trustedProxies) {
    ip::address trusted;
    if (parse(proxy, trusted) && trusted == from) return true;
  }
  return false;
}

bool ConnectionCaps::open(const std::string& network, bool proxy) {
  if (open_ >= total_) return false;
  if (!proxy) {
    int& count = perNetworkCount_[network];
    if (count >= perNetwork_) {
      // operator[] has just inserted a zero entry; with a limit of 0 it would stay behind for each
      // refused network.
      if (count == 0) perNetworkCount_.erase(network);
      return false;
    }
    ++count;
  }
  ++open_;
  return true;
}

void ConnectionCaps::close(const std::string& network, bool proxy) {
  if (open_ > 0) --open_;
  // Pass the same flag as to open(): a proxy's connection never entered the per-network map.
  if (proxy) return;
  auto found = perNetworkCount_.find(network);
  if (found == perNetworkCount_.end()) return;
  if (--found->second <= 0) perNetworkCount_.erase(found);
}

int ConnectionCaps::countOf(const std::string& network) const {
  auto found = perNetworkCount_.find(network);
  return found == perNetworkCount_.end() ? 0 : found->second;
}

Admission::Verdict Admission::admit(const std::string& network) {
  if (admitted_ >= maxSessions_) return Verdict::full;
  // find() rather than operator[], so a refusal adds no entry.
  auto found = perNetworkCount_.find(network);
  int count = found == perNetworkCount_.end() ? 0 : found->second;
  if (count >= perNetwork_) return Verdict::networkBusy;
  ++perNetworkCount_[network];
  ++admitted_;
  return Verdict::admitted;
}

void Admission::release(const std::string& network) {
  auto found = perNetworkCount_.find(network);
  if (found == perNetworkCount_.end()) return;  // never admitted: nothing to give back
  --admitted_;
  if (--found->second <= 0) perNetworkCount_.erase(found);
}

int Admission::countOf(const std::string& network) const {
  auto found = perNetworkCount_.find(network);
  return found == perNetworkCount_.end() ? 0 : found->second;
}

}  // namespace drillweb
