#include "app/FaultReport.h"

#include <iostream>

#include "platform/codepage/CodePage.h"

namespace vantorel {

Text ReportFault(const FaceServiceClient& client) {
  Text sentence = DescribeServiceFault(client.lastFault(), client.baseAddress());
  if (!sentence.empty()) std::cerr << "vantorel: " << ToUtf8(sentence) << std::endl;
  return sentence;
}

}  // namespace vantorel
