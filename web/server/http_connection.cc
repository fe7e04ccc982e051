/*
 * Runs one browser connection as a chain of asynchronous steps: read a request, choose an answer,
 * write it, then read again or close. Page files are answered from a table the server holds in
 * memory, and a target that parses as a session request leaves the chain by handing its socket to
 * the server. Each pending operation keeps the connection object alive, so it is destroyed once no
 * step is queued. One parser, one buffer and one response are shared by the steps, which works
 * because a read and a write are never pending together.
 */
#include "web/server/http_connection.h"

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <memory>
#include <optional>

#include "web/server/admission.h"
#include "web/server/close_codes.h"
#include "web/server/limits.h"
#include "web/server/origin.h"
#include "web/server/server.h"
#include "web/server/session_request.h"

namespace drillweb {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

std::string text(beast::string_view view) {
  return std::string(view.data(), view.size());
}

// Must be owned by a shared_ptr before read() is called, since the handlers take
// shared_from_this(). The server is held by reference and has to outlive the connection's use of
// it.
class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
 public:
  HttpConnection(Server& server, tcp::socket socket, std::unique_ptr<ConnectionPlace> count)
      : server_(server), count_(std::move(count)), stream_(std::move(socket)) {}

  void read() {
    // A parser takes a single message, so each request gets a fresh one with its limits set again.
    // The buffer is kept, as it may already hold the start of the next request.
    parser_.emplace();
    parser_->header_limit(limits::kMaxHeader);
    parser_->body_limit(limits::kMaxBody);
    // This deadline also covers the reply, because nothing renews it before the next read(). A
    // kept connection that stays quiet is therefore closed after the same 30 seconds.
    stream_.expires_after(limits::kHttpTimeout);
    http::async_read(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onRead(ec); });
  }

 private:
  Server& server_;
  std::unique_ptr<ConnectionPlace> count_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  // A member rather than a local, because async_write refers to it until its handler runs.
  http::response<http::string_body> response_;

  void onRead(beast::error_code ec) {
    // A peer that finished, or one that ran out of time, has nobody waiting for an answer. Other
    // failures, such as a header over its limit, get a 400 and the connection ends, since the
    // position in the stream is no longer known.
    if (ec == http::error::end_of_stream || ec == beast::error::timeout) return close();
    if (ec) return reply(http::status::bad_request, "text/plain", "Bad request.\n", false);
    http::request<http::string_body> req = parser_->release();
    if (server_.stopping()) {
      return reply(http::status::service_unavailable, "text/plain", "The drills are closing.\n",
                   false);
    }
    // Tested before the method and the page table, so a session target without an upgrade gets
    // upgrade()'s 426 and not a 404.
    if (std::optional<SessionRequest> asked = parseSessionTarget(req.target())) {
      return upgrade(std::move(req), *asked);
    }
    if (req.method() != http::verb::get && req.method() != http::verb::head) {
      return reply(http::status::method_not_allowed, "text/plain", "Only GET is served.\n",
                   req.keep_alive());
    }
    if (req.target() == "/favicon.ico") {  // asked for by every browser; there is none
      return reply(http::status::no_content, "image/x-icon", "", req.keep_alive());
    }
    const PageFiles& page = server_.page();
    // The whole target is the key, query included: "/page.js" is found, "/page.js?v=2" is a 404.
    auto found = page.find(text(req.target()));
    if (found == page.end()) {
      return reply(http::status::not_found, "text/plain", "Not found.\n", req.keep_alive());
    }
    // HEAD sends no body but reports the length GET would have: for a file of 5000 bytes, an empty
    // body and a headLength of 5000.
    bool head = req.method() == http::verb::head;
    reply(http::status::ok, found->second.contentType, head ? std::string() : found->second.body,
          req.keep_alive(), head ? found->second.body.size() : 0);
  }

  void upgrade(http::request<http::string_body> req, const SessionRequest& asked) {
    if (!beast::websocket::is_upgrade(req)) {
      return reply(http::status::upgrade_required, "text/plain",
                   "This address takes a WebSocket.\n", false);
    }
    beast::error_code ec;
    tcp::endpoint local = stream_.socket().local_endpoint(ec);
    // Either lookup can fail when the peer has already gone; the first error is kept, and one
    // check serves both.
    tcp::endpoint peer = ec ? tcp::endpoint() : stream_.socket().remote_endpoint(ec);
    if (ec) return close();
    // The server's own address is passed with no header value and no proxies, so nothing in the
    // request can alter what the origin is compared with.
    Client self = clientOf(local.address().to_string(), {}, {});
    std::string origin = text(req[http::field::origin]);
    bool loopback = asio::ip::make_address(self.address, ec).is_loopback();
    if (!originAllowed(origin, self.address, loopback, local.port(),
                       server_.options().allowOrigins)) {
      return reply(http::status::forbidden, "text/plain",
                   "Sessions are opened from the drills' own page only.\n", false);
    }
    Client client = clientOf(peer.address().to_string(), text(req["X-Real-IP"]),
                             server_.options().trustedProxies);
    // The request deadline must not follow the socket into a session, which lasts far longer.
    // After the hand-over this object has no socket and queues nothing more, so it ends with the
    // current handler; the connection's place moves on with the session.
    stream_.expires_never();
    server_.openSession(stream_.release_socket(), std::move(req), client, origin, asked,
                        std::move(count_));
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
    // Matches the start of the type, so a charset after "text/html" does not matter.
    if (type.rfind("text/html", 0) == 0) {
      response_.set("Content-Security-Policy",
                    "default-src 'self'; style-src 'self' 'unsafe-inline'; "
                    "connect-src 'self'; frame-ancestors 'none'; base-uri 'none'");
    }
    // Comes after version(), because how keep-alive is written in the Connection field depends on
    // the HTTP version.
    response_.keep_alive(keepAlive);
    response_.body() = std::move(body);
    response_.prepare_payload();
    // Has to follow prepare_payload(), which would otherwise set the length from the empty HEAD
    // body.
    if (headLength) response_.content_length(headLength);
    http::async_write(stream_, response_,
                      [self = shared_from_this(), keepAlive](beast::error_code ec, std::size_t) {
                        if (ec || !keepAlive) return self->close();
                        self->read();
                      });
  }

  // Ending the sending side first lets the peer see the end of the stream after the last reply.
  // The error is ignored because the socket may already be closed, as after a timeout.
  void close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.close();
  }
};

}  // namespace

void serveHttp(Server& server, tcp::socket socket, std::unique_ptr<ConnectionPlace> count) {
  // The temporary pointer is gone after this statement; the copy in the read handler is what keeps
  // the connection alive.
  std::make_shared<HttpConnection>(server, std::move(socket), std::move(count))->read();
}

}  // namespace drillweb
