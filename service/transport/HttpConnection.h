#pragma once
// One client connection: TLS handshake, request heads and bodies under
// deadlines and size limits, face work handed to its pool, replies written,
// kept alive while the client wants and keeps to the deadlines.
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>

#include "service/transport/BodyBudget.h"
#include "service/transport/ConnectionTable.h"
#include "service/transport/DrainPace.h"
#include "service/transport/FaceWorkQueue.h"
#include "service/transport/RequestLog.h"
#include "service/transport/RouteTable.h"

namespace vantorel::service {

struct ConnectionServices {
  const RouteTable& routes;
  FaceWorkQueue& faceWork;
  RequestLog& log;
  ConnectionTable& connections;
  BodyBudget& bodies;
  DrainPace& drainPace;
};

// The connection keeps itself alive through its pending operations.
void StartConnection(boost::asio::ip::tcp::socket socket, boost::asio::ssl::context& tls,
                     ConnectionServices& services);

}  // namespace vantorel::service
