// A refused session: the WebSocket is taken and closed at once with a code
// the page tells apart (a browser cannot read an HTTP refusal of an upgrade,
// but it can read a close code). The socket is dropped limits::kRefusalLinger
// after the close frame, answered or not; until then it keeps its place under
// the connection caps (`count`).
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <memory>

#include "web/server/admission.h"

namespace drillweb {

void refuseSession(boost::asio::ip::tcp::socket socket,
                   boost::beast::http::request<boost::beast::http::string_body> request,
                   unsigned short code, const char* reason,
                   std::unique_ptr<ConnectionPlace> count);

}  // namespace drillweb
