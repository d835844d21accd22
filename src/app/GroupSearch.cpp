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

namespace {

// Adds the users `faces` found to those of `best`, keeping each face's best one.
void KeepBestUsers(std::vector<FoundFace>& best, std::vector<FoundFace> faces) {
  if (best.empty()) {
    best = std::move(faces);
    return;
  }
  for (std::size_t i = 0; i < best.size() && i < faces.size(); ++i) {
    if (faces[i].users.empty()) continue;
    if (best[i].users.empty() || faces[i].users.front().score > best[i].users.front().score)
      best[i].users = std::move(faces[i].users);
  }
}

}  // namespace

// Every user is asked for (threshold 0), so that every face comes back with
// its place even when no one of the groups is close: the caller judges the
// scores.
FacesSearch MultiSearchGroupLists(FaceServiceClient& client, const Bytes& picture,
                                  const std::vector<Text>& groupLists, int maxFaces) {
  FacesSearch search;
  for (const Text& groupList : groupLists) {
    Text reply = client.MultiSearch(picture, groupList, maxFaces, 0);
    JsonDocument document;
    document.Parse(reply);
    if (ReadStatus(document).succeeded()) {
      search.succeeded = true;
      KeepBestUsers(search.faces, ReadFoundFaces(document));
    } else if (search.reply.empty()) {
      search.reply = std::move(reply);
    }
  }
  return search;
}

}  // namespace vantorel
