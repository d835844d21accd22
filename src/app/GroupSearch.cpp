#include "app/GroupSearch.h"

#include <optional>

#include "face/FacesetReply.h"
#include "json/JsonDocument.h"

namespace vantorel {
namespace {

struct ScoredReply {
  Text reply;
  double score = 0;
};

// The best match's score of a successful reply; nothing for a failed one.
std::optional<double> BestScore(const Text& reply) {
  JsonDocument document;
  document.Parse(reply);
  if (!ReadStatus(document).succeeded()) return std::nullopt;
  const Text path = "result['user_list'][0]['score']";
  return document.GetType(path) == JsonValueType::Number ? document.GetNumber(path) : 0.0;
}

}  // namespace

Text SearchGroupLists(FaceServiceClient& client, const Bytes& picture, const std::vector<Text>& groupLists) {
  std::optional<Text> first;
  std::optional<ScoredReply> best;
  for (const Text& groupList : groupLists) {
    Text reply = client.SearchFace(picture, groupList);
    if (const auto score = BestScore(reply); score && (!best || *score > best->score)) best = ScoredReply{reply, *score};
    if (!first) first = std::move(reply);
  }
  if (best) return best->reply;
  return first.value_or(Text{});
}

}  // namespace vantorel
