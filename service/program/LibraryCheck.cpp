/*
 * Filters the rows of a library source before they reach a copy. Groups, Users and Faces each wrap
 * the source's own walk of the same name and check every row: a good row is counted and handed to
 * the caller's callback, and a bad one is recorded as a refusal while the walk goes on. The walks
 * share state and must run in order. Groups fills the set of accepted group names, Users requires
 * a row's group to be in it and fills the set of accepted (group, user) pairs, and Faces requires
 * a row's pair to be in that set. Run out of order, every later row is refused.
 */
#include "service/program/LibraryCheck.h"

#include <cmath>
#include <optional>

#include "base/Utf8.h"
#include "service/endpoints/RequestReading.h"
#include "service/store/DescriptorBytes.h"

namespace vantorel::service {
namespace {

// A name from the file as a report may show it: control characters and
// bytes beyond ASCII as \xNN, cut after 64 bytes.
std::string Shown(std::string_view name) {
  // Quotes and backslashes are escaped along with control and non-ASCII bytes, so the shown name
  // cannot break out of its quotes. A tab becomes \x09, and the byte 0xC3 becomes \xc3 from
  // kHex[0xC] and kHex[0x3].
  static const char kHex[] = "0123456789abcdef";
  std::string shown = "\"";
  for (const char c : name.substr(0, 64)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xF];
    } else {
      shown += c;
    }
  }
  // The cut counts raw bytes, not shown characters: a 100-byte name shows its first 64 bytes, with
  // each escaped byte taking four characters, followed by the closing quote and "...".
  return shown + (name.size() > 64 ? "\"..." : "\"");
}

std::optional<std::string> IdFault(std::string_view what, std::string_view id) {
  if (IsValidId(id)) return std::nullopt;
  return std::string(what) + " is not " + IdRuleText();
}

// The checks run in order (size, UTF-8, then allowed characters) and only the first failure is
// reported.
std::optional<std::string> InfoFault(const std::string& info) {
  if (info.size() > kMaxUserInfoBytes) return "user_info of " + std::to_string(info.size()) + " bytes";
  if (!IsValidUtf8(info)) return std::string("user_info is not UTF-8");
  if (!IsValidUserInfoText(info)) return std::string("user_info holds control characters");
  return std::nullopt;
}

std::optional<std::string> DescriptorFault(const CopiedFace& face, std::size_t size) {
  // A face without a dimension count passes without its descriptor bytes being looked at.
  if (!face.dimensions) return std::nullopt;  // a face kept before descriptors were
  // Both the stored dimension count and the byte length must match. For a size of 128, the count
  // must be 128 and the descriptor must be 512 bytes.
  if (*face.dimensions != static_cast<std::int64_t>(size) || face.descriptor.size() != size * sizeof(float))
    return "descriptor of " + std::to_string(face.descriptor.size()) + " bytes, not " +
           std::to_string(size * sizeof(float));
  // Every decoded value is checked, so a single NaN or infinity refuses the whole face.
  for (const float value : DescriptorFromBytes(face.descriptor))
    if (!std::isfinite(value)) return std::string("descriptor holds values that are no finite numbers");
  return std::nullopt;
}

std::optional<std::string> FaceFault(const CopiedFace& face, std::size_t descriptorSize) {
  // The checks run token, location, thumbnail size, then descriptor, and the first fault found is
  // the one reported.
  if (auto fault = IdFault("face token", face.faceToken)) return fault;
  const FaceLocation& at = face.location;
  if (!std::isfinite(at.left) || !std::isfinite(at.top) || !std::isfinite(at.width) || !std::isfinite(at.height))
    return std::string("location holds values that are no finite numbers");
  if (face.thumbnail.size() > kMaxThumbnailBytes)
    return "thumbnail of " + std::to_string(face.thumbnail.size()) + " bytes";
  return DescriptorFault(face, descriptorSize);
}

}  // namespace

// A refused group returns true so the source keeps walking. For an accepted group, the caller's
// callback result is returned instead, so the caller can stop the walk.
bool CheckedLibrary::Groups(const std::function<bool(const CopiedGroup&)>& group) {
  return source_.Groups([&](const CopiedGroup& row) {
    if (auto fault = IdFault("the name", row.name)) {
      Refuse(refused_.groups, "group " + Shown(row.name) + ": " + *fault);
      return true;
    }
    groups_.insert(row.name);
    ++passed_.groups;
    return group(row);
  });
}

bool CheckedLibrary::Users(const std::function<bool(const CopiedUser&)>& user) {
  return source_.Users([&](const CopiedUser& row) {
    std::optional<std::string> fault;
    // The parent group is checked first, so a user of a refused group is reported for that and not
    // for its own faults.
    if (!groups_.contains(row.group)) fault = "its group was refused";
    if (!fault) fault = IdFault("the id", row.name);
    if (!fault) fault = InfoFault(row.info);
    if (fault) {
      Refuse(refused_.users, "user " + Shown(row.name) + " of group " + Shown(row.group) + ": " + *fault);
      return true;
    }
    // The pair is stored because user names are only unique within a group, and Faces looks users
    // up by both.
    users_.emplace(row.group, row.name);
    ++passed_.users;
    return user(row);
  });
}

bool CheckedLibrary::Faces(const std::function<bool(const CopiedFace&)>& face) {
  return source_.Faces([&](const CopiedFace& row) {
    std::optional<std::string> fault;
    if (!users_.contains({row.group, row.user})) fault = "its user was refused";
    if (!fault) fault = FaceFault(row, descriptorSize_);
    if (fault) {
      Refuse(refused_.faces, "face " + Shown(row.faceToken) + " of user " + Shown(row.user) + " of group " +
                                 Shown(row.group) + ": " + *fault);
      return true;
    }
    ++passed_.faces;
    // Descriptors are counted only for faces with a dimension count, and thumbnails only when
    // non-empty. These are the counts later compared with what the store holds.
    if (row.dimensions) ++passed_.descriptors;
    if (!row.thumbnail.empty()) ++passed_.thumbnails;
    return face(row);
  });
}

// The count always rises, but reasons stop at kMaxRefusalReasons. The eleventh refusal and later
// ones are counted, but their text is dropped.
void CheckedLibrary::Refuse(std::int64_t& count, std::string reason) {
  ++count;
  if (refused_.reasons.size() < kMaxRefusalReasons) refused_.reasons.push_back(std::move(reason));
}

}  // namespace vantorel::service
