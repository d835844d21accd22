/*
 * Keeps the io_context, TLS context and acceptor in State behind a unique pointer. Bind opens and
 * listens, then starts the accept chain, and Run drives the io_context on several threads. Each
 * accepted socket gets its own strand, asks the connection table for room and is handed to
 * StartConnection, while an accept error rests the chain on a timer. RunLoop re-enters io.run()
 * after an exception escapes, and Stop ends every loop by stopping the io_context.
 */
#include "service/transport/HttpServer.h"

#include <exception>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include "service/transport/HttpLimits.h"
#include "service/security/TlsSettings.h"

namespace vantorel::service {

namespace net = boost::asio;
using net::ip::tcp;

struct HttpServer::State {
  explicit State(ConnectionServices connectionServices) : services(connectionServices) {}

  void Accept() {
    acceptor.async_accept(net::make_strand(io), [this](boost::system::error_code ec, tcp::socket socket) {
      // A closed acceptor ends the accept chain here without re-arming.
      if (!acceptor.is_open()) return;
      if (ec) return PauseAccepting(ec);
      // Success resets the flag, so the next run of failures is logged once more.
      acceptFailing = false;
      // With every connection busy the newcomer is closed at once.
      if (services.connections.MakeRoom()) StartConnection(std::move(socket), tls, services);
      // Re-armed after every accepted socket, kept or not, so there is always one accept pending.
      Accept();
    });
  }

  // Out of descriptors the same error comes back at once: rest, and say so once.
  void PauseAccepting(boost::system::error_code ec) {
    if (!acceptFailing) services.log.Note("-", "-", "cannot accept connections: " + ec.message());
    acceptFailing = true;
    acceptPause.expires_after(kAcceptPause);
    acceptPause.async_wait([this](boost::system::error_code) {
      if (acceptor.is_open()) Accept();
    });
  }

  // A connection's handler that throws ends that connection's work, not the
  // loop: run() is resumed after each escape until Stop.
  void RunLoop() {
    while (true) {
      try {
        // run() returns when the io_context is stopped or out of work, which ends this thread's
        // loop.
        io.run();
        return;
      } catch (const std::exception& error) {
        services.log.Note("-", "-", std::string("connection failed: ") + error.what());
      } catch (...) {
        services.log.Note("-", "-", "connection failed: unknown exception");
      }
    }
  }

  ConnectionServices services;
  net::io_context io;
  net::ssl::context tls{net::ssl::context::tls_server};
  tcp::acceptor acceptor{io};
  net::steady_timer acceptPause{io};
  bool acceptFailing = false;  // only touched by the accept chain, one step at a time
};

HttpServer::HttpServer(ConnectionServices services) : state_(std::make_unique<State>(services)) {}

HttpServer::~HttpServer() { Stop(); }

bool HttpServer::UseCertificate(const std::string& certificateFile, const std::string& keyFile, std::string& error) {
  return ConfigureServerTls(state_->tls.native_handle(), certificateFile, keyFile, error);
}

int HttpServer::Bind(const std::string& host, int port, std::string& error) {
  boost::system::error_code ec;
  const auto address = net::ip::make_address(host, ec);
  tcp::acceptor& acceptor = state_->acceptor;
  const tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
  if (!ec) acceptor.open(endpoint.protocol(), ec);
  // Lets a restarted service bind the port while old connections on it still linger.
  if (!ec) acceptor.set_option(net::socket_base::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(net::socket_base::max_listen_connections, ec);
  if (ec) {
    error = "cannot listen on " + host + ":" + std::to_string(port) + ": " + ec.message();
    return 0;
  }
  // Accepting begins only after listen succeeded; its handlers run once Run drives the io_context.
  state_->Accept();
  // Read back from the socket, so a requested port 0 reports the port actually bound.
  return acceptor.local_endpoint().port();
}

void HttpServer::Run(std::size_t threads) {
  std::vector<std::thread> helpers;
  // Starts at 1 because the calling thread is one of the threads; 0 or 1 means this thread alone.
  for (std::size_t i = 1; i < threads; ++i) helpers.emplace_back([this] { state_->RunLoop(); });
  state_->RunLoop();
  for (std::thread& helper : helpers) helper.join();
}

void HttpServer::Stop() { state_->io.stop(); }

}  // namespace vantorel::service
