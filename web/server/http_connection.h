// One HTTP connection of a browser: serves the page's files from memory and
// hands a WebSocket upgrade at /session to the server's sessions.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <memory>

#include "web/server/admission.h"

namespace drillweb {

class Server;

// Reads requests on `socket` until it closes or is upgraded; `count` holds its
// place under the server's connection caps until then.
void serveHttp(Server& server, boost::asio::ip::tcp::socket socket,
               std::unique_ptr<ConnectionPlace> count);

}  // namespace drillweb
