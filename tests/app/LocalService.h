#pragma once
// The real local face service on a loopback port for the window's flows.
#include "service/ServiceTestSupport.h"
#include "support/TestEnvironment.h"

namespace vantorel {

// The service trusts its CA at $XDG_DATA_HOME/vantorel/ca.pem, where the
// client looks for it. It starts before the application that talks to it.
struct WithLocalService {
  test::TemporaryDirectory dataHome;
  test::ScopedEnvironment trustedCa{"XDG_DATA_HOME", dataHome.path()};
  service::testing::RunningService service{dataHome.path() + "/vantorel"};

  std::string baseAddress() const {
    return "https://127.0.0.1:" + std::to_string(service.started() ? service.port() : 0);
  }
};

}  // namespace vantorel
