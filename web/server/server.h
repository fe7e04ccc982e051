// drill-web's server: one event loop (Asio) that serves the page over HTTP,
// turns each WebSocket at /session into a private session of LOBBY on a
// pseudo-terminal, and watches every session's terminal and process from the
// same loop. Sessions share nothing; see docs/web.md.
#pragma once

#include <boost/asio/io_context.hpp>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "web/server/child.h"
#include "web/server/options.h"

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
  Server(boost::asio::io_context& io, Options options, ChildPlan plan, PageFiles page);
  ~Server();

  // Binds and listens; false with `error` set when the address cannot be used.
  bool listen(std::string& error);
  // Starts accepting and watching signals; returns at once (the loop runs it).
  void start();

  // --- for the connections and sessions ---
  const Options& options() const { return options_; }
  const ChildPlan& plan() const { return plan_; }
  const PageFiles& page() const { return page_; }
  boost::asio::io_context& io() { return io_; }
  bool stopping() const { return stopping_; }
  void log(const std::string& line);
  int nextSessionId() { return ++lastSessionId_; }
  // Counts a session against the limits; 0 when it may run, else the close
  // code that refuses it.
  int admit(const std::string& address);
  void release(const std::string& address);
  void add(int id, std::shared_ptr<Session> session);
  void remove(int id);
  int httpConnections = 0;  // HTTP connections not (yet) turned into sessions

 private:
  class Impl;
  boost::asio::io_context& io_;
  Options options_;
  ChildPlan plan_;
  PageFiles page_;
  std::unique_ptr<Impl> impl_;
  bool stopping_ = false;
  int lastSessionId_ = 0;
  int admitted_ = 0;
  std::map<std::string, int> perAddress_;
  std::map<int, std::shared_ptr<Session>> sessions_;

  void acceptNext();
  void watchChildren();
  void stopAll();
  void finishShutdown();
};

// WebSocket close codes the page tells apart.
enum CloseCode : unsigned short {
  kClosedEnded = 1000,
  kClosedStopping = 1001,
  kClosedFull = 4001,
  kClosedAddressBusy = 4002,
  kClosedIdle = 4003,
  kClosedCannotStart = 4004,
};

}  // namespace drillweb
