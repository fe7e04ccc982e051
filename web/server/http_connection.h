// One HTTP connection of a browser: serves the page's files from memory and
// hands a WebSocket upgrade at /session to the server's sessions.
#pragma once

#include <boost/asio/ip/tcp.hpp>

namespace drillweb {

class Server;

// Reads requests on `socket` until it closes or is upgraded.
void serveHttp(Server& server, boost::asio::ip::tcp::socket socket);

}  // namespace drillweb
