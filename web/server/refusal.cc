/*
 * Accepts a WebSocket upgrade only to close it again with a code and a reason. One heap object
 * owns the socket, the request, the connection's place and a timer; the handlers of the handshake,
 * the reads and the timer share ownership of it, so it lives until the last of them is done. After
 * the handshake, the close, the read loop and the timer run side by side.
 */
#include "web/server/refusal.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <memory>

#include "web/server/close_codes.h"
#include "web/server/limits.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;

namespace drillweb {

namespace {

struct Refusal : std::enable_shared_from_this<Refusal> {
  Refusal(asio::ip::tcp::socket socket, http::request<http::string_body> upgrade,
          std::unique_ptr<ConnectionPlace> place)
      : ws(std::move(socket)),
        request(std::move(upgrade)),
        count(std::move(place)),
        linger(ws.get_executor()) {}
  websocket::stream<beast::tcp_stream> ws;
  http::request<http::string_body> request;
  std::unique_ptr<ConnectionPlace> count;
  // Built from the executor of `ws`, so it must stay declared after it: members are initialized in
  // declaration order.
  asio::steady_timer linger;
  beast::flat_buffer in;

  void run(unsigned short code, const char* reason) {
    ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    ws.set_option(websocket::stream_base::decorator(
        [](websocket::response_type& res) { res.set(http::field::server, kServerName); }));
    ws.read_message_max(limits::kMaxMessage);
    ws.async_accept(request, [self = shared_from_this(), code, reason](beast::error_code ec) {
      // Nothing further is started here, so the object goes once this handler does.
      if (ec) return;
      self->ws.async_close(
          websocket::close_reason(static_cast<websocket::close_code>(code), reason),
          [](beast::error_code) {});
      self->drain();
      // Answered or not, the socket goes soon: a client that keeps it open
      // (or keeps sending) holds no place for long.
      self->linger.expires_after(limits::kRefusalLinger);
      self->linger.async_wait([self](beast::error_code wec) {
        if (wec) return;
        beast::error_code ignored;
        // Closing the socket makes a read still pending fail, which ends drain() and lets go of
        // its pointer.
        beast::get_lowest_layer(self->ws).socket().close(ignored);
      });
    });
  }
  // Reads until the page answers the close (or the connection ends).
  void drain() {
    ws.async_read(in, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      // Whatever arrived is thrown away, so the buffer does not grow from one message to the next.
      self->in.consume(self->in.size());
      if (!ec) self->drain();
    });
  }
};

}  // namespace

void refuseSession(asio::ip::tcp::socket socket, http::request<http::string_body> request,
                   unsigned short code, const char* reason,
                   std::unique_ptr<ConnectionPlace> count) {
  // shared_from_this() in run() needs an owning shared pointer to exist already. This one is a
  // temporary; the handshake's handler takes over from it.
  std::make_shared<Refusal>(std::move(socket), std::move(request), std::move(count))
      ->run(code, reason);
}

}  // namespace drillweb
