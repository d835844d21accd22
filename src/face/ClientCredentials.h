#pragma once
// The client id and secret the program sends for a token.
#include "base/Text.h"

namespace vantorel {

struct ClientCredentials {
  Text id;
  Text secret;
};

// For a service on this machine, the first pair the local service lists in
// its data folder, made for this installation; for any other service, or
// before the local service has made its list, the pair built into the program.
ClientCredentials CredentialsFor(const Text& serviceAddress);

}  // namespace vantorel
