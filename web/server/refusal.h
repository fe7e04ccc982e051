// A refused session: the WebSocket is taken and closed at once with a code
// the page tells apart (a browser cannot read an HTTP refusal of an upgrade,
// but it can read a close code).
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

namespace drillweb {

void refuseSession(boost::asio::ip::tcp::socket socket,
                   boost::beast::http::request<boost::beast::http::string_body> request,
                   unsigned short code, const char* reason);

}  // namespace drillweb
