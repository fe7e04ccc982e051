#include "web/server/session.h"

#include <signal.h>
#include <sys/wait.h>

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "web/server/resume_token.h"
#include "web/server/server.h"

namespace drillweb {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using Clock = std::chrono::steady_clock;

Session::Session(Server& server, int id, Client client, std::string origin, std::string zone)
    : server_(server),
      id_(id),
      client_(std::move(client)),
      origin_(std::move(origin)),
      zone_(std::move(zone)),
      pty_(server.io()),
      idle_(server.io()),
      hold_(server.io()),
      reapTimer_(server.io()) {}

// --- opening and resuming ---

void Session::open(asio::ip::tcp::socket socket, Request request) {
  link_ = std::make_shared<Link>(std::move(socket), std::move(request));
  accept(link_, false);
}

bool Session::takeToken(const std::string& secret, const std::string& origin) {
  if (state_ != State::running && state_ != State::held) return false;
  if (secret_.empty() || !sameSecret(secret, secret_) || origin != origin_) return false;
  secret_.clear();  // good once
  return true;
}

void Session::resume(asio::ip::tcp::socket socket, Request request) {
  // The old connection may not have been seen to drop yet: it goes now.
  dropLink();
  if (state_ == State::running) hold();
  link_ = std::make_shared<Link>(std::move(socket), std::move(request));
  accept(link_, true);
}

void Session::accept(const std::shared_ptr<Link>& link, bool resumed) {
  WebSocket& ws = link->ws;
  auto timeouts = websocket::stream_base::timeout::suggested(beast::role_type::server);
  timeouts.idle_timeout = limits::kPingIdle;
  timeouts.keep_alive_pings = true;  // a vanished peer is noticed within kPingIdle
  ws.set_option(timeouts);
  ws.set_option(websocket::stream_base::decorator(
      [](websocket::response_type& res) { res.set(http::field::server, kServerName); }));
  ws.read_message_max(limits::kMaxMessage);
  ws.auto_fragment(false);  // one frame for each read of the terminal
  // A close from the page hangs up the terminal at once, before the close
  // handshake and the connection's end have run their course. (The callback
  // lives in the link, so it holds the session weakly.)
  ws.control_callback(
      [weak = weak_from_this(), raw = link.get()](websocket::frame_type kind, beast::string_view) {
        auto self = weak.lock();
        if (kind != websocket::frame_type::close || !self || self->link_.get() != raw) return;
        self->end({0, "", "closed by the browser"});
      });
  ws.async_accept(link->request, [self = shared_from_this(), link, resumed](beast::error_code ec) {
    self->onAccept(link, ec, resumed);
  });
}

void Session::onAccept(const std::shared_ptr<Link>& link, beast::error_code ec, bool resumed) {
  link->request = {};
  if (link != link_) return;  // replaced or dropped meanwhile
  if (ec) {
    link_.reset();
    if (!resumed) finish();  // opening -> finished: nothing was started
    return;                  // (a failed resume leaves the session held)
  }
  link->open = true;
  if (resumed) {
    readLink(link);
    state_ = State::running;
    hold_.cancel();
    server_.log("session " + std::to_string(id_) + " from " + client_.address + " resumed");
    sendText(controlMessage(true));
    // The page starts from a blank terminal: the drill repaints all of it on
    // a window change, as after a resize.
    if (!reaped_) killpg(child_.pid, SIGWINCH);
    armIdle();
    pump();
    return;
  }
  std::string error;
  bool exhausted = false;
  if (!startChild(server_.plan(), zone_, child_, error, exhausted)) {
    server_.log("cannot start a session for " + client_.address + ": " + error);
    reaped_ = true;  // there is no process
    state_ = State::running;
    // Out of pseudo-terminals or processes, the machine is full: the page
    // says so, as past --max-sessions. The close waits until the accept has
    // run its course (its handler is running now, and the stream is still
    // its own); the read then takes the page's answer to the close.
    asio::post(link->ws.get_executor(), [self = shared_from_this(), link, exhausted] {
      if (exhausted) {
        self->end({kClosedFull, "full", "could not start: the machine is full"});
      } else {
        self->end({kClosedCannotStart, "cannot start", "could not start"});
      }
      self->readLink(link);
    });
    return;
  }
  readLink(link);
  state_ = State::running;
  started_ = Clock::now();
  server_.log("session " + std::to_string(id_) + " from " + client_.address + " started");
  pty_.assign(child_.master);
  beast::error_code ignored;
  pty_.non_blocking(true, ignored);  // a read with nothing there returns at once
  sendText(controlMessage(false));
  armIdle();
  pump();
}

// {"resume": TOKEN, "hold": SECONDS} with a new token (and "resumed": true
// on a resume). A token's characters need no escaping in JSON.
std::string Session::controlMessage(bool resumed) {
  secret_ = newSecret();
  std::string token = ResumeToken{server_.machine(), id_, secret_}.text();
  return R"({"resume":")" + token + R"(","hold":)" +
         std::to_string(server_.options().resumeGrace.count()) +
         (resumed ? R"(,"resumed":true})" : "}");
}

// --- page to terminal ---

void Session::readLink(const std::shared_ptr<Link>& link) {
  link->ws.async_read(link->in,
                      [self = shared_from_this(), link](beast::error_code ec, std::size_t) {
                        self->onLinkRead(link, ec);
                      });
}

void Session::onLinkRead(const std::shared_ptr<Link>& link, beast::error_code ec) {
  if (ec) {
    link->readEnded = true;
    if (link == link_) linkDropped(link, ec);
    return;
  }
  if (link != link_) return;       // replaced: it reads no more
  if (state_ != State::running) {  // ending: drop what still arrives
    link->in.consume(link->in.size());
    readLink(link);
    return;
  }
  if (!link->ws.got_binary()) {
    link->in.consume(link->in.size());
    end({kClosedPolicy, "binary messages only", "refused a text message"});
    readLink(link);
    return;
  }
  lastKey_ = Clock::now();  // (the idle timer looks at it when it runs out)
  asio::async_write(pty_, link->in.data(),
                    [self = shared_from_this(), link](beast::error_code, std::size_t) {
                      link->in.consume(link->in.size());
                      if (link == self->link_) self->readLink(link);
                    });
}

void Session::linkDropped(const std::shared_ptr<Link>& link, beast::error_code ec) {
  if (state_ == State::closing) return maybeFinish();
  if (state_ != State::running) return;
  if (ec == websocket::error::closed) return end({0, "", "closed by the browser"});
  // Beast has sent the page its close (1009) already.
  if (ec == websocket::error::message_too_big) return end({0, "", "refused an oversized message"});
  if (server_.options().resumeGrace.count() > 0) {
    server_.log("session " + std::to_string(id_) + " from " + client_.address +
                " held: connection lost (" + ec.message() + ")");
    hold();
    return;
  }
  (void)link;
  end({0, "", "connection lost (" + ec.message() + ")"});
}

// --- terminal to page ---

void Session::sendText(std::string text) {
  link_->text = std::move(text);
  write(link_, asio::buffer(link_->text), false);
}

// One completion for text and terminal output alike, so the WebSocket's
// write is compiled once.
void Session::write(const std::shared_ptr<Link>& link, asio::const_buffer data, bool output) {
  link->writing = true;
  link->ws.binary(output);
  link->ws.async_write(
      data, [self = shared_from_this(), link, output](beast::error_code ec, std::size_t) {
        link->writing = false;
        if (link != self->link_) return;
        if (output) self->outPending_ = 0;
        if (!ec) self->pump();
      });
}

void Session::pump() {
  if (!link_ || !link_->open || link_->writing || link_->closeSent) return;
  std::shared_ptr<Link> link = link_;
  if (state_ == State::closing) {
    if (ending_.code == 0 || link->readEnded) return;  // the page went first
    link->writing = true;
    link->closeSent = true;
    link->ws.async_close(
        websocket::close_reason(static_cast<websocket::close_code>(ending_.code), ending_.reason),
        [self = shared_from_this(), link](beast::error_code) {
          link->writing = false;  // the read loop sees the end of the handshake
        });
    return;
  }
  if (state_ != State::running) return;
  if (outPending_ > 0) return write(link, asio::buffer(out_.data(), outPending_), true);
  if (ptyReading_ || ptyEnded_ || !pty_.is_open()) return;
  // Waits for output, then reads it: a read started at once would find
  // nothing nearly every time, one system call per screen update wasted.
  ptyReading_ = true;
  pty_.async_wait(asio::posix::descriptor_base::wait_read,
                  [self = shared_from_this()](beast::error_code ec) {
                    std::size_t n = 0;
                    if (!ec && self->pty_.is_open()) {
                      n = self->pty_.read_some(asio::buffer(self->out_), ec);
                      if (ec == asio::error::would_block || ec == asio::error::try_again) {
                        self->ptyReading_ = false;
                        return self->pump();
                      }
                    }
                    self->onPtyRead(ec, n);
                  });
}

void Session::onPtyRead(beast::error_code ec, std::size_t n) {
  ptyReading_ = false;
  if (state_ == State::closing || state_ == State::finished) return;
  if (ec) {  // EIO: every process on the terminal has closed it
    ptyEnded_ = true;
    // The ending is told once the process is reaped, so its status is known.
    if (reaped_) end(endingFromStatus());
    return;
  }
  outPending_ = n;
  pump();
}

// --- ending ---

// Keys only note their time, so a key costs no timer; when the timer runs
// out it waits again for what is left since the last key.
void Session::armIdle() {
  lastKey_ = Clock::now();
  waitIdle(lastKey_ + server_.options().idle);
}

void Session::waitIdle(Clock::time_point until) {
  idle_.expires_at(until);
  idle_.async_wait([weak = weak_from_this()](beast::error_code ec) {
    auto self = weak.lock();
    if (ec || !self) return;
    auto due = self->lastKey_ + self->server_.options().idle;
    if (Clock::now() < due) return self->waitIdle(due);
    self->end({kClosedIdle, "idle", "idle"});
  });
}

void Session::hold() {
  state_ = State::held;
  dropLink();
  hold_.expires_after(server_.options().resumeGrace);
  hold_.async_wait([weak = weak_from_this()](beast::error_code ec) {
    auto self = weak.lock();
    if (ec || !self || self->state_ != State::held) return;
    self->end({0, "", "connection lost and not resumed"});
  });
}

void Session::removeFolderOf(Child& child) {
  if (std::string error = removeFolder(child); !error.empty()) {
    server_.log("session " + std::to_string(id_) + ": " + error);
  }
}

void Session::childReaped(int status) {
  reaped_ = true;
  status_ = status;
  reapTimer_.cancel();
  removeFolderOf(child_);  // nothing runs in it any more
  if (state_ == State::held) return end(endingFromStatus());
  // The rest of the group was killed before the reaping, so nothing holds
  // the terminal any more: it reports its end once the last output has been
  // read, and the ending is told then.
  if (state_ == State::running && ptyEnded_) return end(endingFromStatus());
  maybeFinish();
}

Session::Ending Session::endingFromStatus() const {
  if (WIFSIGNALED(status_)) {
    return {kClosedFailed, "failed",
            "the drills ended by signal " + std::to_string(WTERMSIG(status_))};
  }
  if (WIFEXITED(status_) && WEXITSTATUS(status_) != 0) {
    return {kClosedFailed, "failed",
            "the drills ended with status " + std::to_string(WEXITSTATUS(status_))};
  }
  return {kClosedEnded, "ended", "left the drills"};
}

void Session::stop() {
  if (state_ == State::opening) {  // still in the handshake: drop the connection
    dropLink();
    return finish();
  }
  end({kClosedStopping, "server stopping", "server stopped"});
}

void Session::forceFinish() {
  hangUp();
  if (!reaped_ && child_.pid > 0) {
    killpg(child_.pid, SIGKILL);
    int status = 0;
    waitpid(child_.pid, &status, 0);
    reaped_ = true;
  }
  dropLink();
  if (state_ != State::finished) finish();
}

void Session::end(Ending ending) {
  if (state_ == State::closing || state_ == State::finished || state_ == State::opening) return;
  state_ = State::closing;
  ending_ = std::move(ending);
  idle_.cancel();
  hold_.cancel();
  hangUp();
  if (link_ && !link_->open) dropLink();  // a resume still in its handshake
  pump();                                 // the close goes once the link is free
  maybeFinish();
}

// Hangs up the terminal: the kernel sends SIGHUP to LOBBY or the drill, which
// ends at once. One that does not is killed after a grace time.
void Session::hangUp() {
  idle_.cancel();
  if (pty_.is_open()) {
    beast::error_code ignored;
    pty_.close(ignored);
  }
  if (!reaped_ && child_.pid > 0) {
    reapTimer_.expires_after(limits::kReapGrace);
    reapTimer_.async_wait([weak = weak_from_this()](beast::error_code ec) {
      auto self = weak.lock();
      if (!ec && self && !self->reaped_) killpg(self->child_.pid, SIGKILL);
    });
  }
}

void Session::dropLink() {
  if (!link_) return;
  beast::error_code ignored;
  beast::get_lowest_layer(link_->ws).socket().close(ignored);
  link_.reset();
}

void Session::maybeFinish() {
  if (state_ != State::closing || !reaped_ || (link_ && !link_->readEnded)) return;
  finish();
}

void Session::finish() {
  bool started = started_ != Clock::time_point();
  state_ = State::finished;
  removeFolderOf(child_);  // (already gone when the process was reaped)
  if (started) {
    auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - started_).count();
    server_.log("session " + std::to_string(id_) + " from " + client_.address + " ended after " +
                std::to_string(seconds) + " s: " + ending_.how);
  }
  server_.release(client_.network);
  server_.remove(id_);
}

}  // namespace drillweb
