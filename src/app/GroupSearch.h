#pragma once
// A search over more groups than one request may name: one request per
// group list, and the reply that best answers them all.
#include <vector>

#include "base/Text.h"
#include "face/FaceSearchReply.h"
#include "face/FaceServiceClient.h"

namespace vantorel {

// Searches `picture` in each of `groupLists` in turn. Gives the successful
// reply whose best match scores highest; when none succeeded, the first
// reply, so that a failure shows as one request's would. A list whose
// groups hold nobody fails there (222207) without failing the search.
Text SearchGroupLists(FaceServiceClient& client, const Bytes& picture, const std::vector<Text>& groupLists);

struct FacesSearch {
  bool succeeded = false;
  Text reply;  // the first failed request's reply: what shows when none succeeded
  std::vector<FoundFace> faces;  // each with its one best user of all the lists, whatever the score
};

// Every face of `picture`, at most `maxFaces`, searched in each of
// `groupLists` in turn. The faces of one picture come in the same order
// from every request, so each face is named by its best user across them.
FacesSearch MultiSearchGroupLists(FaceServiceClient& client, const Bytes& picture,
                                  const std::vector<Text>& groupLists, int maxFaces);

}  // namespace vantorel
