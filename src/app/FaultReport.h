#pragma once
// Naming what kept a request from the face service: the sentence goes to
// standard error at once, and back to the caller for the page's error area.
#include "base/Text.h"
#include "face/FaceServiceClient.h"

namespace vantorel {

// The sentence for the client's last operation; empty, and nothing
// written, when the face service answered it.
Text ReportFault(const FaceServiceClient& client);

}  // namespace vantorel
