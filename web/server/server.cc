#include "web/server/server.h"

#include <signal.h>
#include <sys/wait.h>

#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <ctime>
#include <iostream>

#include "web/server/close_codes.h"
#include "web/server/http_connection.h"
#include "web/server/limits.h"
#include "web/server/refusal.h"
#include "web/server/resume_token.h"
#include "web/server/session.h"

namespace drillweb {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;

namespace {

std::string timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

}  // namespace

class Server::Impl {
 public:
  explicit Impl(asio::io_context& io)
      : acceptor(io),
        acceptPause(io),
        children(io, SIGCHLD),
        ending(io, SIGTERM, SIGINT),
        status(io, SIGUSR1),
        shutdownTimer(io) {}
  tcp::acceptor acceptor;
  asio::steady_timer acceptPause;
  asio::signal_set children;
  asio::signal_set ending;
  asio::signal_set status;
  asio::steady_timer shutdownTimer;
};

Server::Server(asio::io_context& io, Options options, ChildPlan plan, PageFiles page)
    : io_(io),
      options_(std::move(options)),
      plan_(std::move(plan)),
      page_(std::move(page)),
      impl_(std::make_unique<Impl>(io)),
      admission_(options_.maxSessions, options_.perAddress),
      connections_(limits::kHttpConnectionsPerSession * options_.maxSessions + limits::kHttpSpare,
                   limits::kHttpConnectionsPerNetwork) {}

Server::~Server() = default;

void Server::log(const std::string& line) {
  std::cerr << "drill-web: " << timestamp() << ' ' << line << std::endl;
}

bool Server::listen(std::string& error) {
  error_code ec;
  auto address = asio::ip::make_address(options_.listenHost, ec);
  if (ec) {
    error = "not an address: " + options_.listenHost;
    return false;
  }
  tcp::endpoint endpoint(address, options_.listenPort);
  tcp::acceptor& acceptor = impl_->acceptor;
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    error = "cannot listen on " + options_.listenHost + ":" + std::to_string(options_.listenPort) +
            ": " + ec.message();
    return false;
  }
  return true;
}

void Server::start() {
  acceptNext();
  watchChildren();
  // A hang-up or a quit from the terminal the server was started in ends it
  // as gracefully as SIGTERM: every page is told, every session folder goes.
  error_code ignored;
  impl_->ending.add(SIGHUP, ignored);
  impl_->ending.add(SIGQUIT, ignored);
  impl_->ending.async_wait([this](error_code ec, int) {
    if (!ec) stopAll();
  });
  watchStatus();
  auto endpoint = impl_->acceptor.local_endpoint();
  log("listening on " + endpoint.address().to_string() + ":" + std::to_string(endpoint.port()) +
      " as " + options_.name);
}

// SIGUSR1 asks for a line in the log of how the server stands; it never ends
// the server.
void Server::watchStatus() {
  impl_->status.async_wait([this](error_code ec, int) {
    if (ec) return;
    log("status: " + std::to_string(admission_.admitted()) + " sessions open, " +
        std::to_string(connections_.count()) + " page connections");
    watchStatus();
  });
}

void Server::acceptNext() {
  impl_->acceptor.async_accept(io_, [this](error_code ec, tcp::socket socket) {
    if (stopping_) return;
    if (!ec) {
      // Page requests are few and short; past the caps (a flood of idle
      // connections, from one client or from many), new ones are closed
      // unread.
      error_code peerError;
      std::string peer = socket.remote_endpoint(peerError).address().to_string();
      bool proxy = !peerError && isTrustedProxy(peer, options_.trustedProxies);
      std::string network = peerError ? std::string() : clientOf(peer, {}, {}).network;
      if (!peerError && connections_.open(network, proxy)) {
        serveHttp(*this, std::move(socket),
                  std::make_unique<ConnectionPlace>(connections_, std::move(network), proxy));
      }
      return acceptNext();
    }
    // Out of descriptors or memory: try again shortly instead of spinning.
    impl_->acceptPause.expires_after(limits::kAcceptPause);
    impl_->acceptPause.async_wait([this](error_code wec) {
      if (!wec && !stopping_) acceptNext();
    });
  });
}

void Server::openSession(tcp::socket socket, Request request, const Client& client,
                         const std::string& origin, const SessionRequest& asked,
                         std::unique_ptr<ConnectionPlace> count) {
  // A resume of a session held here, with its token, from the page that
  // holds it. A token that is wrong, used, or past its hold gets a new
  // session like a page without one.
  if (std::optional<ResumeToken> token = parseResumeToken(asked.resume)) {
    auto found = sessions_.find(token->session);
    if (token->machine == options_.name && found != sessions_.end() &&
        found->second->takeToken(token->secret, origin)) {
      found->second->resume(std::move(socket), std::move(request));
      return;
    }
  }
  switch (admission_.admit(client.network)) {
    case Admission::Verdict::full:
      log("refused a session from " + client.address + ": the drills are full");
      return refuseSession(std::move(socket), std::move(request), kClosedFull, "full",
                           std::move(count));
    case Admission::Verdict::networkBusy:
      log("refused a session from " + client.address + ": too many from its network");
      return refuseSession(std::move(socket), std::move(request), kClosedNetworkBusy,
                           "network busy", std::move(count));
    case Admission::Verdict::admitted:
      break;
  }
  std::string zone = validZone(asked.zone, kZoneinfo) ? asked.zone : std::string();
  int id = ++lastSessionId_;
  auto session = std::make_shared<Session>(*this, id, client, origin, zone);
  sessions_[id] = session;
  session->open(std::move(socket), std::move(request));
}

void Server::release(const std::string& network) {
  admission_.release(network);
}

void Server::remove(int id) {
  // The session may be running one of its own handlers: it is freed once
  // that handler returns.
  auto found = sessions_.find(id);
  if (found == sessions_.end()) return;
  asio::post(io_, [keep = found->second] {});
  sessions_.erase(found);
  if (stopping_ && sessions_.empty()) finishShutdown();
}

// Reaps every ended child. Before the leader of a session is reaped (its pid
// still names its process group), whatever is left of the group is killed.
void Server::watchChildren() {
  impl_->children.async_wait([this](error_code ec, int) {
    if (ec) return;
    for (;;) {
      siginfo_t info{};
      if (waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == 0) break;
      pid_t pid = info.si_pid;
      killpg(pid, SIGKILL);
      int status = 0;
      waitpid(pid, &status, 0);
      for (auto& [id, session] : sessions_) {
        if (session->pid() == pid) {
          session->childReaped(status);
          break;
        }
      }
    }
    watchChildren();
  });
}

void Server::stopAll() {
  if (stopping_) return;
  stopping_ = true;
  log("stopping: " + std::to_string(admission_.admitted()) + " sessions open");
  error_code ignored;
  impl_->acceptor.close(ignored);
  impl_->acceptPause.cancel();
  auto open = sessions_;
  for (auto& [id, session] : open) session->stop();
  if (sessions_.empty()) return finishShutdown();
  impl_->shutdownTimer.expires_after(limits::kShutdownGrace);
  impl_->shutdownTimer.async_wait([this](error_code ec) {
    if (ec) return;
    auto left = sessions_;
    for (auto& [id, session] : left) session->forceFinish();
    finishShutdown();
  });
}

void Server::finishShutdown() {
  impl_->shutdownTimer.cancel();
  impl_->children.cancel();
  impl_->status.cancel();
  io_.stop();
}

}  // namespace drillweb
