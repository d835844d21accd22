#pragma once
// A failed request in a page's error area: the reply's code, description and
// message, and, where the face service did not answer as itself, what kept
// it from doing so, which also goes to standard error.
#include "app/ErrorArea.h"
#include "base/Text.h"
#include "face/FaceServiceClient.h"

namespace vantorel {

struct ReplyError {
  Text code;
  Text description;
  Text message;
};

// Shows the area. A fault of the client's last operation takes the
// description box (the reply then has no description of its own) and, when
// the reply brings no message, the message box with the fault's detail.
void ShowFailure(const ErrorArea& area, const ReplyError& reply, const FaceServiceClient& client);

}  // namespace vantorel
