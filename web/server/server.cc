#include "web/server/server.h"

// clang-format off
#include <utility>  // before Asio, whose awaitable.hpp uses std::exchange unincluded
// clang-format on

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <chrono>
#include <ctime>
#include <iostream>
#include <optional>

#include "web/server/origin.h"

namespace drillweb {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

// A key, or a paste of a few lines, fits easily; anything larger is refused.
constexpr std::size_t kMaxMessage = 4096;
// Requests are small GETs.
constexpr std::size_t kMaxHeader = 8192;
constexpr auto kHttpTimeout = std::chrono::seconds(30);
// A session whose process does not end after the hang-up is killed.
constexpr auto kReapGrace = std::chrono::seconds(2);
// On SIGTERM, sessions get this long to end by themselves.
constexpr auto kShutdownGrace = std::chrono::milliseconds(400);

const char* const kServerName = "drill-web";
const char* const kLeft = "left the drills";

websocket::close_reason closeReason(unsigned short code, const char* reason) {
  return websocket::close_reason(static_cast<websocket::close_code>(code), reason);
}

asio::ip::address plain(const asio::ip::address& a) {
  if (a.is_v6() && a.to_v6().is_v4_mapped()) {
    return asio::ip::make_address_v4(asio::ip::v4_mapped, a.to_v6());
  }
  return a;
}

std::string timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------
// One WebSocket session: the socket on one side, the pseudo-terminal and the
// process of LOBBY (and the drills it starts in its place) on the other.
// Bytes are copied each way untouched; one read is outstanding on each side
// and the next read waits until its bytes are written, so a slow side slows
// the other instead of filling memory.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(Server& server, tcp::socket socket, http::request<http::string_body> request,
          std::string address, int refuseCode)
      : server_(server),
        ws_(std::move(socket)),
        pty_(server.io()),
        idle_(server.io()),
        reapTimer_(server.io()),
        request_(std::move(request)),
        address_(std::move(address)),
        refuseCode_(refuseCode),
        id_(server.nextSessionId()),
        counted_(refuseCode == 0) {}

  int id() const { return id_; }
  pid_t pid() const { return child_.pid; }

  void run() {
    auto timeouts = websocket::stream_base::timeout::suggested(beast::role_type::server);
    timeouts.idle_timeout = std::chrono::seconds(60);
    timeouts.keep_alive_pings = true;  // a vanished peer is noticed within a minute
    ws_.set_option(timeouts);
    ws_.set_option(websocket::stream_base::decorator(
        [](websocket::response_type& res) { res.set(http::field::server, kServerName); }));
    ws_.read_message_max(kMaxMessage);
    // A close from the browser hangs up the terminal at once, before the
    // close handshake and the connection's end have run their course.
    ws_.control_callback([this](websocket::frame_type kind, beast::string_view) {
      if (kind != websocket::frame_type::close || closing_) return;
      closing_ = true;
      how_ = "closed by the browser";
      hangUp();
    });
    ws_.binary(true);
    ws_.auto_fragment(false);  // one frame for each read of the terminal
    ws_.async_accept(request_,
                     [self = shared_from_this()](beast::error_code ec) { self->onAccept(ec); });
  }

  // The process has ended with `status` (from waitpid) and been reaped.
  void childReaped(int status) {
    reaped_ = true;
    if (how_ == kLeft || !closing_) {
      if (WIFSIGNALED(status)) {
        how_ = "the drills ended by signal " + std::to_string(WTERMSIG(status));
      } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        how_ = "the drills ended with status " + std::to_string(WEXITSTATUS(status));
      }
    }
    reapTimer_.cancel();
    removeFolder(child_.folder);  // nothing runs in it any more
    // The rest of the group was killed before the reaping, so nothing holds
    // the terminal any more: it reports its end once the last output has
    // been read, and that closes the WebSocket.
    maybeFinish();
  }

  void stop() {
    if (!accepted_) {  // still in the handshake: drop the connection
      beast::error_code ignored;
      beast::get_lowest_layer(ws_).socket().close(ignored);
      return;
    }
    closeWith(kClosedStopping, "server stopping", "server stopped");
  }

  // Ends what is left at once: used when the server's grace time is over.
  void forceFinish() {
    hangUp();
    if (!reaped_ && child_.pid > 0) {
      killpg(child_.pid, SIGKILL);
      int status = 0;
      waitpid(child_.pid, &status, 0);
      reaped_ = true;
    }
    wsDone_ = true;
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
    maybeFinish();
  }

 private:
  Server& server_;
  websocket::stream<beast::tcp_stream> ws_;
  asio::posix::stream_descriptor pty_;
  asio::steady_timer idle_;
  asio::steady_timer reapTimer_;
  http::request<http::string_body> request_;
  std::string address_;
  int refuseCode_;
  int id_;
  Child child_;
  Clock::time_point started_;
  beast::flat_buffer in_;
  std::array<char, 16384> out_{};
  bool counted_;  // holds a place against the limits (from admission on)
  std::string how_;
  bool accepted_ = false;  // the WebSocket handshake is done
  bool logged_ = false;    // its start was logged
  bool closing_ = false;   // the session is ending (how_ says why)
  bool writing_ = false;   // terminal output is being written to the socket
  std::optional<websocket::close_reason> pendingClose_;
  bool wsDone_ = false;  // the socket's read side has ended
  bool reaped_ = true;   // no process, or it has been reaped
  bool finished_ = false;

  void onAccept(beast::error_code ec) {
    if (ec) {
      wsDone_ = true;
      maybeFinish();
      return;
    }
    accepted_ = true;
    if (refuseCode_ != 0) {
      how_ = "refused";
      closing_ = true;
      doClose(closeReason(static_cast<unsigned short>(refuseCode_),
                          refuseCode_ == kClosedFull ? "full" : "address busy"));
      readWs();
      return;
    }
    std::string error;
    if (!startChild(server_.plan(), child_, error)) {
      server_.log("cannot start a session for " + address_ + ": " + error);
      how_ = "could not start";
      closing_ = true;
      doClose(closeReason(kClosedCannotStart, "cannot start"));
      readWs();
      return;
    }
    reaped_ = false;
    started_ = Clock::now();
    logged_ = true;
    server_.log("session " + std::to_string(id_) + " from " + address_ + " started");
    pty_.assign(child_.master);
    armIdle();
    readPty();
    readWs();
  }

  // --- browser to terminal ---
  void readWs() {
    ws_.async_read(in_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      self->onWsRead(ec);
    });
  }

  void onWsRead(beast::error_code ec) {
    if (ec) {
      if (!closing_) {
        closing_ = true;
        if (ec == websocket::error::closed) {
          how_ = "closed by the browser";
        } else if (ec == websocket::error::message_too_big) {
          how_ = "refused an oversized message";
        } else {
          how_ = "connection lost (" + ec.message() + ")";
        }
      }
      wsDone_ = true;
      hangUp();
      maybeFinish();
      return;
    }
    if (closing_) {  // the session is ending: drop what still arrives
      in_.consume(in_.size());
      readWs();
      return;
    }
    if (!ws_.got_binary()) {
      in_.consume(in_.size());
      closeWith(websocket::close_code::policy_error, "binary messages only",
                "refused a text message");
      readWs();
      return;
    }
    armIdle();
    asio::async_write(pty_, in_.data(),
                      [self = shared_from_this()](beast::error_code, std::size_t) {
                        self->in_.consume(self->in_.size());
                        self->readWs();
                      });
  }

  // --- terminal to browser ---
  void readPty() {
    pty_.async_read_some(asio::buffer(out_),
                         [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                           self->onPtyRead(ec, n);
                         });
  }

  void onPtyRead(beast::error_code ec, std::size_t n) {
    if (ec) {  // EIO: every process on the terminal has closed it
      // (When the process was reaped first, how_ already says how it ended.)
      if (!closing_) closeWith(kClosedEnded, "ended", how_.empty() ? kLeft : how_);
      return;
    }
    writing_ = true;
    ws_.async_write(
        asio::buffer(out_.data(), n),
        [self = shared_from_this()](beast::error_code wec, std::size_t) { self->onWsWrite(wec); });
  }

  void onWsWrite(beast::error_code ec) {
    writing_ = false;
    if (pendingClose_) {
      auto reason = *pendingClose_;
      pendingClose_.reset();
      doClose(reason);
      return;
    }
    if (ec || closing_) return;
    readPty();
  }

  // --- ending ---
  void armIdle() {
    idle_.expires_after(server_.options().idle);
    idle_.async_wait([weak = weak_from_this()](beast::error_code ec) {
      auto self = weak.lock();
      if (ec || !self || self->closing_) return;
      self->closeWith(kClosedIdle, "idle", "idle");
    });
  }

  void closeWith(unsigned short code, const char* reason, const std::string& how) {
    if (closing_) return;
    closing_ = true;
    how_ = how;
    hangUp();
    websocket::close_reason why = closeReason(code, reason);
    if (writing_) {
      pendingClose_ = why;
    } else {
      doClose(why);
    }
  }

  void doClose(const websocket::close_reason& why) {
    ws_.async_close(why, [self = shared_from_this()](beast::error_code) {
      // The read loop sees the end of the close handshake and finishes.
    });
  }

  // Hangs up the terminal: the kernel sends SIGHUP to LOBBY or the drill,
  // which ends at once. One that does not is killed after a grace time.
  void hangUp() {
    idle_.cancel();
    if (pty_.is_open()) {
      beast::error_code ignored;
      pty_.close(ignored);
    }
    if (!reaped_ && child_.pid > 0) {
      reapTimer_.expires_after(kReapGrace);
      reapTimer_.async_wait([weak = weak_from_this()](beast::error_code ec) {
        auto self = weak.lock();
        if (!ec && self && !self->reaped_) killpg(self->child_.pid, SIGKILL);
      });
    }
  }

  void maybeFinish() {
    if (finished_ || !wsDone_ || !reaped_) return;
    finished_ = true;
    removeFolder(child_.folder);  // (already gone when the process was reaped)
    if (logged_) {
      auto seconds =
          std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - started_).count();
      server_.log("session " + std::to_string(id_) + " from " + address_ + " ended after " +
                  std::to_string(seconds) + " s: " + how_);
    }
    if (counted_) server_.release(address_);
    server_.remove(id_);
  }
};

// ---------------------------------------------------------------------------
// One HTTP connection: serves the page's files and hands a WebSocket upgrade
// at /session to a new Session.
class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
 public:
  HttpConnection(Server& server, tcp::socket socket) : server_(server), stream_(std::move(socket)) {
    ++server_.httpConnections;
  }
  ~HttpConnection() { --server_.httpConnections; }

  void run() { read(); }

 private:
  Server& server_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  http::response<http::string_body> response_;

  void read() {
    parser_.emplace();
    parser_->header_limit(kMaxHeader);
    parser_->body_limit(kMaxMessage);
    stream_.expires_after(kHttpTimeout);
    http::async_read(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onRead(ec); });
  }

  void onRead(beast::error_code ec) {
    if (ec == http::error::end_of_stream || ec == beast::error::timeout) return close();
    if (ec) return reply(http::status::bad_request, "text/plain", "Bad request.\n", false);
    http::request<http::string_body> req = parser_->release();
    if (server_.stopping()) {
      return reply(http::status::service_unavailable, "text/plain", "The drills are closing.\n",
                   false);
    }
    if (req.target() == "/session") return upgrade(std::move(req));
    if (req.method() != http::verb::get && req.method() != http::verb::head) {
      return reply(http::status::method_not_allowed, "text/plain", "Only GET is served.\n",
                   req.keep_alive());
    }
    if (req.target() == "/favicon.ico") {  // asked for by every browser; there is none
      return reply(http::status::no_content, "image/x-icon", "", req.keep_alive());
    }
    const PageFiles& page = server_.page();
    auto target = req.target();
    auto found = page.find(std::string(target.data(), target.size()));
    if (found == page.end()) {
      return reply(http::status::not_found, "text/plain", "Not found.\n", req.keep_alive());
    }
    reply(http::status::ok, found->second.contentType,
          req.method() == http::verb::head ? std::string() : found->second.body, req.keep_alive(),
          req.method() == http::verb::head ? found->second.body.size() : 0);
  }

  void upgrade(http::request<http::string_body> req) {
    if (!websocket::is_upgrade(req)) {
      return reply(http::status::upgrade_required, "text/plain",
                   "This address takes a WebSocket.\n", false);
    }
    beast::error_code ec;
    tcp::endpoint local = stream_.socket().local_endpoint(ec);
    tcp::endpoint peer = stream_.socket().remote_endpoint(ec);
    if (ec) return close();
    asio::ip::address localAddress = plain(local.address());
    auto origin = req[http::field::origin];
    if (!originAllowed(std::string_view(origin.data(), origin.size()), localAddress.to_string(),
                       localAddress.is_loopback(), local.port(), server_.options().allowOrigins)) {
      return reply(http::status::forbidden, "text/plain",
                   "Sessions are opened from the drills' own page only.\n", false);
    }
    std::string address = clientAddress(peer.address(), req);
    int refuse = server_.admit(address);
    if (refuse) {
      server_.log("refused a session from " + address +
                  (refuse == kClosedFull ? ": the drills are full" : ": too many from there"));
    }
    auto session = std::make_shared<Session>(server_, stream_.release_socket(), std::move(req),
                                             address, refuse);
    server_.add(session->id(), session);
    session->run();
  }

  // The client's address: the peer's, or the one a trusted proxy names.
  std::string clientAddress(const asio::ip::address& peer,
                            const http::request<http::string_body>& req) {
    std::string text = plain(peer).to_string();
    for (const std::string& proxy : server_.options().trustedProxies) {
      if (proxy != text) continue;
      beast::error_code ec;
      auto realIp = req["X-Real-IP"];
      auto named = asio::ip::make_address(std::string(realIp.data(), realIp.size()), ec);
      if (!ec) return named.to_string();
    }
    return text;
  }

  void reply(http::status status, const std::string& type, std::string body, bool keepAlive,
             std::size_t headLength = 0) {
    response_ = {};
    response_.result(status);
    response_.version(11);
    response_.set(http::field::server, kServerName);
    response_.set(http::field::content_type, type);
    response_.set(http::field::cache_control, "no-cache");
    response_.set("X-Content-Type-Options", "nosniff");
    response_.set("Referrer-Policy", "no-referrer");
    if (type.rfind("text/html", 0) == 0) {
      response_.set("Content-Security-Policy",
                    "default-src 'self'; style-src 'self' 'unsafe-inline'; "
                    "connect-src 'self'; frame-ancestors 'none'; base-uri 'none'");
    }
    response_.keep_alive(keepAlive);
    response_.body() = std::move(body);
    response_.prepare_payload();
    if (headLength) response_.content_length(headLength);
    http::async_write(stream_, response_,
                      [self = shared_from_this(), keepAlive](beast::error_code ec, std::size_t) {
                        if (ec || !keepAlive) return self->close();
                        self->read();
                      });
  }

  void close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.close();
  }
};

// ---------------------------------------------------------------------------
class Server::Impl {
 public:
  explicit Impl(asio::io_context& io)
      : acceptor(io),
        acceptPause(io),
        children(io, SIGCHLD),
        ending(io, SIGTERM, SIGINT),
        shutdownTimer(io) {}
  tcp::acceptor acceptor;
  asio::steady_timer acceptPause;
  asio::signal_set children;
  asio::signal_set ending;
  asio::steady_timer shutdownTimer;
};

Server::Server(asio::io_context& io, Options options, ChildPlan plan, PageFiles page)
    : io_(io),
      options_(std::move(options)),
      plan_(std::move(plan)),
      page_(std::move(page)),
      impl_(std::make_unique<Impl>(io)) {}

Server::~Server() = default;

void Server::log(const std::string& line) {
  std::cerr << "drill-web: " << timestamp() << ' ' << line << std::endl;
}

bool Server::listen(std::string& error) {
  beast::error_code ec;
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
  impl_->ending.async_wait([this](beast::error_code ec, int) {
    if (!ec) stopAll();
  });
  auto endpoint = impl_->acceptor.local_endpoint();
  log("listening on " + endpoint.address().to_string() + ":" + std::to_string(endpoint.port()));
}

void Server::acceptNext() {
  impl_->acceptor.async_accept(io_, [this](beast::error_code ec, tcp::socket socket) {
    if (stopping_) return;
    if (!ec) {
      // Page requests are few and short; past this many at once (a flood of
      // idle connections), new ones are closed unread.
      if (httpConnections < 2 * options_.maxSessions + 256) {
        std::make_shared<HttpConnection>(*this, std::move(socket))->run();
      }
      return acceptNext();
    }
    // Out of descriptors or memory: try again shortly instead of spinning.
    impl_->acceptPause.expires_after(std::chrono::milliseconds(100));
    impl_->acceptPause.async_wait([this](beast::error_code wec) {
      if (!wec && !stopping_) acceptNext();
    });
  });
}

int Server::admit(const std::string& address) {
  if (admitted_ >= options_.maxSessions) return kClosedFull;
  int& count = perAddress_[address];
  if (count >= options_.perAddress) {
    if (count == 0) perAddress_.erase(address);
    return kClosedAddressBusy;
  }
  ++count;
  ++admitted_;
  return 0;
}

void Server::release(const std::string& address) {
  --admitted_;
  auto found = perAddress_.find(address);
  if (found != perAddress_.end() && --found->second <= 0) perAddress_.erase(found);
}

void Server::add(int id, std::shared_ptr<Session> session) {
  sessions_[id] = std::move(session);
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
  impl_->children.async_wait([this](beast::error_code ec, int) {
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
  log("stopping: " + std::to_string(admitted_) + " sessions open");
  beast::error_code ignored;
  impl_->acceptor.close(ignored);
  impl_->acceptPause.cancel();
  auto open = sessions_;
  for (auto& [id, session] : open) session->stop();
  if (sessions_.empty()) return finishShutdown();
  impl_->shutdownTimer.expires_after(kShutdownGrace);
  impl_->shutdownTimer.async_wait([this](beast::error_code ec) {
    if (ec) return;
    auto left = sessions_;
    for (auto& [id, session] : left) session->forceFinish();
    finishShutdown();
  });
}

void Server::finishShutdown() {
  impl_->shutdownTimer.cancel();
  impl_->children.cancel();
  io_.stop();
}

}  // namespace drillweb
