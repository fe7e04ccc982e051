// drill-web's server: one event loop (Asio) that serves the page over HTTP,
// turns each WebSocket at /session into a private session of LOBBY on a
// pseudo-terminal (or resumes the one a token names), and watches every
// session's process from the same loop. Sessions share nothing; see
// docs/web.md.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <map>
#include <memory>
#include <string>

#include "web/server/admission.h"
#include "web/server/child.h"
#include "web/server/options.h"
#include "web/server/session_request.h"

namespace drillweb {

// The page's files by request path ("/", "/xterm.js", ...).
struct PageFile {
  std::string contentType;
  std::string body;
};
using PageFiles = std::map<std::string, PageFile>;

class Session;

class Server {
 public:
  using Request = boost::beast::http::request<boost::beast::http::string_body>;

  Server(boost::asio::io_context& io, Options options, ChildPlan plan, PageFiles page);
  ~Server();

  // Binds and listens; false with `error` set when the address cannot be used.
  bool listen(std::string& error);
  // Starts accepting and watching signals; returns at once (the loop runs it).
  void start();

  const Options& options() const { return options_; }
  const ChildPlan& plan() const { return plan_; }
  const PageFiles& page() const { return page_; }
  const std::string& machine() const { return options_.name; }
  boost::asio::io_context& io() { return io_; }
  bool stopping() const { return stopping_; }
  void log(const std::string& line);

  // --- for the page's connections ---
  // An upgrade at /session from `client` on a page of `origin`: resumes the
  // session the request's token names, or admits a new one, or refuses it.
  void openSession(boost::asio::ip::tcp::socket socket, Request request, const Client& client,
                   const std::string& origin, const SessionRequest& asked,
                   std::unique_ptr<ConnectionPlace> count);

  // --- for the sessions ---
  void release(const std::string& network);
  void remove(int id);

 private:
  class Impl;
  boost::asio::io_context& io_;
  Options options_;
  ChildPlan plan_;
  PageFiles page_;
  std::unique_ptr<Impl> impl_;
  Admission admission_;
  bool stopping_ = false;
  int lastSessionId_ = 0;
  ConnectionCaps connections_;
  std::map<int, std::shared_ptr<Session>> sessions_;

  void acceptNext();
  void watchStatus();
  void watchChildren();
  void stopAll();
  void finishShutdown();
};

}  // namespace drillweb
