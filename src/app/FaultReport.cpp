#include "app/FaultReport.h"

#include <iostream>

#include "platform/codepage/CodePage.h"

namespace vantorel {
namespace {

// The sentence naming the fault, written to standard error with its detail;
// empty, and nothing written, when the face service answered.
Text ReportFault(const FaceServiceClient& client) {
  const ServiceFault& fault = client.lastFault();
  Text sentence = DescribeServiceFault(fault, client.baseAddress());
  if (sentence.empty()) return sentence;
  std::cerr << "vantorel: " << ToUtf8(sentence);
  if (!fault.detail.empty()) std::cerr << " (" << ToUtf8(fault.detail) << ")";
  std::cerr << std::endl;
  return sentence;
}

}  // namespace

void ShowFailure(const ErrorArea& area, const ReplyError& reply, const FaceServiceClient& client) {
  const Text fault = ReportFault(client);
  area.code.SetText(reply.code);
  area.description.SetText(fault.empty() ? reply.description : fault);
  area.message.SetText(reply.message.empty() ? client.lastFault().detail : reply.message);
  area.box.Show();
}

}  // namespace vantorel
