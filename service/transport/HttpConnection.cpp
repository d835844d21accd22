/*
 * Serves one HTTPS connection as a chain of asynchronous steps, each holding a shared pointer to
 * the Connection, so it lives while some operation is pending and is released when a step starts
 * none. A request goes through the handshake, the head, checks on the head, an optional 100
 * Continue and the body. It then either runs a quick handler in place or becomes a face job whose
 * reply is posted back, after which Answer writes the reply and AfterWrite reads the next head,
 * drains or shuts TLS down. Each step resets the socket deadline, and the phases reported to the
 * connection table decide whether the table may close this connection to make room. A body's bytes
 * are reserved from the shared budget before it is read and released when the reply is built.
 */
#include "service/transport/HttpConnection.h"

#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include "service/transport/HttpLimits.h"

namespace vantorel::service {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using beast::error_code;
using Clock = std::chrono::steady_clock;

// What happens once a reply is written: read the next head, close, or first read off the rest of a
// refused body.
enum class AfterReply { KeepAlive, Close, DrainThenClose };

// Only these methods must declare a body length for the 411 check; others without one are read as
// bodiless.
bool HasBody(http::verb method) {
  return method == http::verb::post || method == http::verb::put || method == http::verb::patch;
}

constexpr std::size_t kDrainChunkBytes = 16 * 1024;

// The floor plus the size at the slowest accepted rate, e.g. a 10 MiB body gets 10 + 10485760 /
// 131072 = 90 seconds.
std::chrono::seconds BodyDeadline(std::size_t bytes) {
  return kBodyDeadlineFloor + std::chrono::seconds(bytes / kSlowestBodyBytesPerSecond);
}

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(net::ip::tcp::socket socket, net::ssl::context& tls, ConnectionServices& services)
      : stream_(std::move(socket), tls), services_(services) {}
  ~Connection() { services_.connections.Leave(id_); }

  void Start() {
    // The table holds only a weak pointer, so it never keeps a connection alive; Close is posted
    // so it runs on this connection's executor, not the caller's.
    id_ = services_.connections.Enter([weak = weak_from_this()] {
      if (auto self = weak.lock()) net::post(self->stream_.get_executor(), [self] { self->Close(); });
    });
    Deadline(kHeadDeadline);
    // A failed handshake starts nothing further, so the connection is released.
    stream_.async_handshake(net::ssl::stream_base::server,
                            [self = shared_from_this()](error_code ec) { if (!ec) self->ReadHead(); });
  }

 private:
  void Deadline(std::chrono::seconds limit) { beast::get_lowest_layer(stream_).expires_after(limit); }

  void Enter(ConnectionPhase phase) {
    phase_ = phase;
    services_.connections.Mark(id_, phase);
  }

  // Made room for a newcomer; one that has started on a request since goes on.
  void Close() {
    if (phase_ != ConnectionPhase::Busy) beast::get_lowest_layer(stream_).close();
  }

  void ReadHead() {
    // A fresh parser for each request, since TakeRequest releases the previous parser's message.
    parser_.emplace();
    parser_->header_limit(kMaxHeadBytes);
    parser_->body_limit(kMaxBodyBytes);
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](error_code ec, std::size_t) { self->OnHead(ec); });
  }

  void OnHead(error_code ec) {
    start_ = Clock::now();
    // Marked Busy before any check, so a connection being answered, even with a refusal, is not
    // closed to make room.
    Enter(ConnectionPhase::Busy);
    const auto& head = parser_->get();
    // Method and path are taken before the error checks, so refusals are logged with whatever the
    // parser did read.
    method_ = std::string(head.method_string());
    const std::string_view target(head.target().data(), head.target().size());
    path_ = std::string(target.substr(0, target.find('?')));
    // The limit errors are told apart first; any other error goes to RefuseMalformed, which may
    // answer nothing.
    if (ec == http::error::header_limit) return Refuse(431);
    if (ec == http::error::body_limit) return Refuse(413);
    if (ec) return RefuseMalformed(ec);
    // header_limit caps bytes; this caps the number of fields.
    if (static_cast<std::size_t>(std::distance(head.begin(), head.end())) > kMaxHeadLines) return Refuse(431);
    const Route* route = services_.routes.Find(method_, path_);
    const auto declared = parser_->content_length();
    // route may be null here: an unknown path with a bodied method and no length hears 411, not
    // 404.
    if (HasBody(head.method()) && !declared && !parser_->chunked() && !(route && route->lengthOptional))
      return Refuse(411);
    if (declared && *declared > kMaxBodyBytes) return Refuse(413);
    // The bytes to reserve: the declared length, the full maximum for a chunked body of unknown
    // size, or 0 when no body is announced.
    const std::size_t bodyBytes = declared.value_or(parser_->chunked() ? kMaxBodyBytes : 0);
    // A refusal here is written before the body is read, then the body is drained so the client
    // can still read the reply.
    if (bodyBytes > kUnscreenedBodyBytes) {
      if (!route) return Answer(services_.routes.TransportError(404), AfterReply::DrainThenClose);
      if (auto refusal = Screen(*route, target)) return Answer(std::move(*refusal), AfterReply::DrainThenClose);
    }
    // A share that tests false means the shared budget cannot hold these bytes; the share is kept
    // until Answer, covering the body while it is read and while its request waits.
    bodyShare_ = services_.bodies.Take(bodyBytes);
    if (!bodyShare_) return Answer(services_.routes.TransportError(503), AfterReply::DrainThenClose);
    // With no declared length the deadline is sized for the maximum, 90 s; a declared 1 MiB gets
    // 10 + 8 = 18 s.
    Deadline(BodyDeadline(declared.value_or(kMaxBodyBytes)));
    // 100 Continue goes out only after every check on the head has passed, so a waiting client
    // sends its body only when it will be read.
    if (beast::iequals(head[http::field::expect], "100-continue")) return SendContinue();
    ReadBody();
  }

  std::optional<HttpReply> Screen(const Route& route, std::string_view target) const {
    const std::size_t question = target.find('?');
    if (!route.screen) return std::nullopt;
    // The screen gets everything after the first '?', still percent-encoded, or an empty query
    // when there is none.
    return route.screen(question == std::string_view::npos ? std::string_view() : target.substr(question + 1));
  }

  // Malformed heads hear 400; a client that went away or ran out of time does not.
  void RefuseMalformed(error_code ec) {
    // Errors in Beast's HTTP category other than an ended or cut-off stream hear 400; timeouts,
    // socket and TLS errors start nothing, so the connection is released without a reply.
    if (ec.category() == http::make_error_code(http::error::bad_target).category() && ec != http::error::end_of_stream &&
        ec != http::error::partial_message)
      return Refuse(400);
  }

  void SendContinue() {
    continue_ = http::response<http::empty_body>(http::status::continue_, 11);
    http::async_write(stream_, continue_, [self = shared_from_this()](error_code ec, std::size_t) {
      if (!ec) self->ReadBody();
    });
  }

  void ReadBody() {
    // The same parser continues from the head it already holds; buffer_ may already contain body
    // bytes read along with the head.
    http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](error_code ec, std::size_t) {
      if (ec == http::error::body_limit) return self->Refuse(413);
      if (ec) return self->RefuseMalformed(ec);
      self->Dispatch();
    });
  }

  HttpRequest TakeRequest() {
    // release moves the message out of the parser, which must not be used again until ReadHead
    // replaces it.
    auto message = parser_->release();
    const std::string target(message.target());
    const std::size_t question = target.find('?');
    return {method_, path_, question == std::string::npos ? std::string() : target.substr(question + 1),
            std::string(message[http::field::content_type]), std::move(message.body())};
  }

  void Dispatch() {
    // Read before TakeRequest empties the parser; Answer honours it for this reply.
    keepAlive_ = parser_->keep_alive();
    const Route* route = services_.routes.Find(method_, path_);
    if (!route) return Answer(services_.routes.TransportError(404), AfterReply::KeepAlive);
    // Quick handlers run right here on the event-loop thread and hold it until they return.
    if (route->work == RouteWork::Quick) return Answer(Handle(*route, TakeRequest()), AfterReply::KeepAlive);
    // No deadline runs while the face work is queued or running.
    beast::get_lowest_layer(stream_).expires_never();
    // The job's shared pointer keeps the connection alive while it is queued or running; the
    // handler itself runs on a pool thread.
    const bool taken = services_.faceWork.TrySubmit([self = shared_from_this(), route, request = TakeRequest()] {
      // Only the write goes back to the connection's executor, so the stream is never touched from
      // the pool thread.
      net::post(self->stream_.get_executor(), [self, reply = self->Handle(*route, request)]() mutable {
        self->Answer(std::move(reply), AfterReply::KeepAlive);
      });
    });
    // A full queue answers 503 at once; the connection may stay open for the next request.
    if (!taken) Answer(services_.routes.TransportError(503), AfterReply::KeepAlive);
  }

  // A handler that fails unexpectedly costs its request, never the service.
  HttpReply Handle(const Route& route, const HttpRequest& request) const {
    try {
      return route.handle(request);
    } catch (const std::exception& error) {
      services_.log.Note(method_, path_, std::string("request failed: ") + error.what());
    } catch (...) {
      services_.log.Note(method_, path_, "request failed: unknown exception");
    }
    return services_.routes.HandlerFailure(route);
  }

  // What is left of the request is not read: the connection ends after the reply.
  void Refuse(int status) {
    // Only 413 drains, since that client is likely still sending a large body; every other refusal
    // closes after the reply.
    Answer(services_.routes.TransportError(status), status == 413 ? AfterReply::DrainThenClose : AfterReply::Close);
  }

  void Answer(HttpReply reply, AfterReply after) {
    // Releases the body reservation: by now the body was either moved into the request or never
    // read.
    bodyShare_ = {};
    services_.log.Write(method_, path_, reply.status, reply.outcome, start_);
    // keepAlive_ is true only after Dispatch read it from a complete request, so every earlier
    // reply closes or drains.
    after_ = (after == AfterReply::KeepAlive && !keepAlive_) ? AfterReply::Close : after;
    response_ = http::response<http::string_body>(static_cast<http::status>(reply.status), 11);
    response_.set(http::field::content_type, kJsonContentType);
    for (const auto& [name, value] : reply.headers) response_.set(name, value);
    response_.body() = std::move(reply.body);
    response_.keep_alive(after_ == AfterReply::KeepAlive);
    response_.prepare_payload();
    // The write gets its own deadline, replacing the body's.
    Deadline(kWriteDeadline);
    // A failed write starts nothing, and the connection is released.
    http::async_write(stream_, response_, [self = shared_from_this()](error_code ec, std::size_t) {
      if (!ec) self->AfterWrite();
    });
  }

  void AfterWrite() {
    // Cleared so that the next request's keep-alive comes only from its own head.
    keepAlive_ = false;
    if (after_ == AfterReply::KeepAlive) {
      // Idle lets the table close this connection to make room while it waits for another head.
      Enter(ConnectionPhase::Idle);
      Deadline(kKeepAliveDeadline);
      return ReadHead();
    }
    Enter(ConnectionPhase::Leaving);
    if (after_ == AfterReply::DrainThenClose) {
      Deadline(kDrainDeadline);
      return Drain();
    }
    Shutdown();
  }

  // A client refused before its body is read is likely still sending it;
  // closing at once could reset the connection before it reads the reply.
  // The rest is read off the socket undeciphered (the connection ends
  // anyway) and at the shared drain pace.
  void Drain() {
    // The buffer is allocated on the first pass only; later passes reuse the same 16 KiB.
    scratch_.resize(kDrainChunkBytes);
    // Each chunk must first be granted by the shared pace; a refused chunk waits on the timer for
    // the time given, then asks again.
    if (const auto wait = services_.drainPace.Take(scratch_.size()); wait.count() > 0) {
      pause_.expires_after(wait);
      return pause_.async_wait([self = shared_from_this()](error_code ec) {
        if (!ec) self->Drain();
      });
    }
    beast::get_lowest_layer(stream_).async_read_some(
        net::buffer(scratch_), [self = shared_from_this()](error_code ec, std::size_t size) {
          self->drained_ += size;
          // Reading stops at any error, end of stream included, or past twice the body limit (20
          // MiB); drained_ already counts this last read.
          if (!ec && self->drained_ <= 2 * kMaxBodyBytes) return self->Drain();
          beast::get_lowest_layer(self->stream_).close();
        });
  }

  void Shutdown() {
    // Two seconds to exchange TLS close messages; the outcome is ignored, and the connection is
    // released when the handler returns.
    Deadline(std::chrono::seconds(2));
    stream_.async_shutdown([self = shared_from_this()](error_code) {});
  }

  beast::ssl_stream<beast::tcp_stream> stream_;
  ConnectionServices& services_;
  ConnectionTable::Id id_ = 0;
  // Starts at AwaitingHead, not Busy, so a connection that never sends a head can be closed to
  // make room.
  ConnectionPhase phase_ = ConnectionPhase::AwaitingHead;
  BodyBudget::Share bodyShare_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  http::response<http::empty_body> continue_;
  http::response<http::string_body> response_;
  std::string method_, path_;
  Clock::time_point start_ = Clock::now();
  bool keepAlive_ = false;
  AfterReply after_ = AfterReply::Close;
  std::vector<char> scratch_;  // only a draining connection needs room to throw bytes into
  // Bound to the stream's executor, so its handler is serialized with the connection's other
  // handlers.
  net::steady_timer pause_{stream_.get_executor()};
  std::size_t drained_ = 0;
};

}  // namespace

void StartConnection(net::ip::tcp::socket socket, net::ssl::context& tls, ConnectionServices& services) {
  // make_shared is required because Start uses shared_from_this and weak_from_this, which need
  // shared ownership.
  std::make_shared<Connection>(std::move(socket), tls, services)->Start();
}

}  // namespace vantorel::service
