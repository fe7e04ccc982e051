// One session: LOBBY (and the drills it starts in its place) on a
// pseudo-terminal on one side, the page's WebSocket on the other. Bytes are
// copied each way untouched; one read is outstanding on each side and the
// next read waits until its bytes are written, so a slow side slows the other
// instead of filling memory. A connection that drops without a close from the
// page leaves the session held for a while, and a resume with its token
// attaches a new connection.
//
// A session's life is its State; the moves allowed are
//
//   opening  -> running   the handshake is done and LOBBY started
//   opening  -> closing   LOBBY cannot be started (4004)
//   opening  -> finished  the handshake failed; nothing was started
//   running  -> running   a resume took over from a connection not yet
//                         seen to have dropped
//   running  -> held      the connection dropped without a close frame
//   held     -> running   a resume attached a new connection
//   running  -> closing   every other end: LOBBY ended, the page closed,
//   held     -> closing   idle, the hold ran out, a refused message, or the
//                         server stopping
//   closing  -> finished  the process is reaped and the connection done
//
// and end() is the one way into `closing`.
#pragma once

#include <sys/types.h>

#include <array>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <chrono>
#include <memory>
#include <string>

#include "web/server/admission.h"
#include "web/server/child.h"
#include "web/server/close_codes.h"
#include "web/server/limits.h"

namespace drillweb {

class Server;

class Session : public std::enable_shared_from_this<Session> {
 public:
  enum class State { opening, running, held, closing, finished };

  using Request = boost::beast::http::request<boost::beast::http::string_body>;

  Session(Server& server, int id, Client client, std::string origin, std::string zone);

  int id() const { return id_; }
  pid_t pid() const { return child_.pid; }
  State state() const { return state_; }
  const Client& client() const { return client_; }

  // Takes the upgrade `request` on `socket`, starts LOBBY, and sends the page
  // its token.
  void open(boost::asio::ip::tcp::socket socket, Request request);
  // True when `secret` is this session's token and a page of `origin` may
  // resume it now; the token is then used up.
  bool takeToken(const std::string& secret, const std::string& origin);
  // Attaches a resumed connection (after takeToken) and repaints the screen.
  void resume(boost::asio::ip::tcp::socket socket, Request request);

  // The process has ended with `status` (from waitpid) and been reaped.
  void childReaped(int status);
  // The server is stopping: the page is told, the terminal hung up.
  void stop();
  // Ends what is left at once: used when the server's grace time is over.
  void forceFinish();

 private:
  // Removes the session's folder, and says in the log when that failed.
  void removeFolderOf(Child& child);
  using WebSocket = boost::beast::websocket::stream<boost::beast::tcp_stream>;
  // One connection of the page. A resume replaces it; handlers of a replaced
  // one find it is no longer the session's and do nothing.
  struct Link {
    Link(boost::asio::ip::tcp::socket socket, Request upgrade)
        : ws(std::move(socket)), request(std::move(upgrade)) {}
    WebSocket ws;
    Request request;  // the upgrade, until the handshake is done
    boost::beast::flat_buffer in;
    bool open = false;       // the handshake is done
    bool writing = false;    // a message or the close is being written
    bool closeSent = false;  // the close frame is on its way
    bool readEnded = false;  // the read loop has ended
    std::string text;        // the control message being written
  };
  struct Ending {
    unsigned short code;
    const char* reason;  // in the close frame
    std::string how;     // in the log
  };

  Server& server_;
  int id_;
  Client client_;
  std::string origin_;
  std::string zone_;
  State state_ = State::opening;
  std::shared_ptr<Link> link_;  // null while held
  boost::asio::posix::stream_descriptor pty_;
  boost::asio::steady_timer idle_;
  boost::asio::steady_timer hold_;
  boost::asio::steady_timer reapTimer_;
  Child child_;
  std::string secret_;  // the current token's secret; empty once used
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point lastKey_;
  std::array<char, limits::kOutputChunk> out_{};
  std::size_t outPending_ = 0;  // bytes in out_ not yet written
  bool ptyReading_ = false;
  bool ptyEnded_ = false;  // the terminal reported its end (every writer is gone)
  bool reaped_ = false;
  int status_ = 0;  // from waitpid, once reaped_
  Ending ending_{};

  void accept(const std::shared_ptr<Link>& link, bool resumed);
  void onAccept(const std::shared_ptr<Link>& link, boost::beast::error_code ec, bool resumed);
  std::string controlMessage(bool resumed);

  void readLink(const std::shared_ptr<Link>& link);
  void onLinkRead(const std::shared_ptr<Link>& link, boost::beast::error_code ec);
  void linkDropped(const std::shared_ptr<Link>& link, boost::beast::error_code ec);
  void sendText(std::string text);
  void write(const std::shared_ptr<Link>& link, boost::asio::const_buffer data, bool output);
  // Moves output along: writes what is pending, sends the close, or reads
  // the terminal again, whichever is due.
  void pump();
  void onPtyRead(boost::beast::error_code ec, std::size_t n);

  void armIdle();
  void waitIdle(std::chrono::steady_clock::time_point until);
  void hold();
  void end(Ending ending);
  Ending endingFromStatus() const;
  void hangUp();
  void dropLink();
  void maybeFinish();
  void finish();
};

}  // namespace drillweb
