/*
 * Builds the JSON text of the face endpoints' replies. Reply assembles the shared envelope.
 * SuccessReply fills it with ServiceError::None and its default message, and ErrorReply fills it
 * with a null result. The per-endpoint builders turn matches, locations and readings into the
 * result, passing fractional values through TwoDecimals. log_id is drawn at random for each reply,
 * so two replies to the same request differ there.
 */
#include "service/endpoints/FaceReply.h"

#include <algorithm>
#include <cmath>

#include "service/security/Crypto.h"
#include "service/endpoints/JsonWriter.h"

namespace vantorel::service {
namespace {

// cached is 0 in every reply built here.
std::string Reply(ServiceError error, std::string_view message, Json result, std::int64_t now) {
  return WriteJson({{"error_code", CodeOf(error)},
                    {"error_msg", message},
                    {"log_id", RandomJsonSafeInteger()},
                    {"timestamp", now},
                    {"cached", 0},
                    {"result", std::move(result)}});
}

Json UserListJson(const std::vector<UserMatch>& users) {
  // Starting from Json::array() makes an empty user list serialize as [] rather than null. The
  // order of `users` is kept.
  Json userList = Json::array();
  for (const UserMatch& user : users)
    userList.push_back({{"group_id", user.groupId},
                        {"user_id", user.userId},
                        {"user_info", user.userInfo},
                        {"score", TwoDecimals(user.score)}});
  return userList;
}

Json LocationJson(const FaceLocation& location) {
  return {{"left", TwoDecimals(location.left)},
          {"top", TwoDecimals(location.top)},
          {"width", TwoDecimals(location.width)},
          {"height", TwoDecimals(location.height)},
          {"rotation", location.rotation}};
}

// Three wire names differ from the enumerators: fear, disgust, surprise. A value outside the enum
// reads as neutral.
std::string_view EmotionName(Emotion emotion) {
  switch (emotion) {
    case Emotion::Neutral: return "neutral";
    case Emotion::Happy: return "happy";
    case Emotion::Sad: return "sad";
    case Emotion::Angry: return "angry";
    case Emotion::Fearful: return "fear";
    case Emotion::Disgusted: return "disgust";
    case Emotion::Surprised: return "surprise";
  }
  return "neutral";
}

std::string_view ExpressionName(Expression expression) {
  switch (expression) {
    case Expression::None: return "none";
    case Expression::Smile: return "smile";
    case Expression::Laugh: return "laugh";
  }
  // A value outside the enum reads as none.
  return "none";
}

Json TypeJson(std::string_view type, double probability) {
  return {{"type", type}, {"probability", TwoDecimals(probability)}};
}

Json LandmarkJson(const Landmarks& landmarks) {
  // Empty landmarks give [].
  Json points = Json::array();
  for (const Point& point : landmarks) points.push_back({{"x", TwoDecimals(point.x)}, {"y", TwoDecimals(point.y)}});
  return points;
}

Json ReadFaceJson(const ReadFace& face, const DetectFields& fields) {
  const FaceReading& reading = face.reading;
  // These members are always present. Each optional member below needs both the request's flag and
  // the reading's part.
  Json json = {{"face_token", face.faceToken},
               {"location", LocationJson(reading.location)},
               {"face_probability", TwoDecimals(reading.probability)},
               {"angle",
                {{"yaw", TwoDecimals(reading.angle.yaw)},
                 {"pitch", TwoDecimals(reading.angle.pitch)},
                 {"roll", TwoDecimals(reading.angle.roll)}}}};
  // A negative age is clamped to 0, then rounded to the nearest integer: 23.6 gives 24, and -1.2
  // gives 0.
  if (fields.age && reading.ageGender) json["age"] = std::lround(std::max(0.0, reading.ageGender->age));
  if (fields.gender && reading.ageGender) {
    const double male = reading.ageGender->maleProbability;
    // Male wins only above 0.5. A maleProbability of 0.3 gives female with 0.7, and exactly 0.5
    // gives female with 0.5.
    json["gender"] = male > 0.5 ? TypeJson("male", male) : TypeJson("female", 1 - male);
  }
  if (fields.expression && reading.expression)
    json["expression"] = TypeJson(ExpressionName(reading.expression->type), reading.expression->probability);
  if (fields.emotion && reading.emotions) {
    const Emotion likeliest = LikeliestEmotion(*reading.emotions);
    // The emotions are indexed by the enumerator's integer value, and the probability shown is the
    // likeliest one's.
    json["emotion"] = TypeJson(EmotionName(likeliest), (*reading.emotions)[static_cast<int>(likeliest)]);
  }
  // Landmarks have no presence check, so they are included whenever asked for, even if empty.
  if (fields.landmark) json["landmark"] = LandmarkJson(reading.landmarks);
  if (fields.quality)
    json["quality"] = {{"blur", TwoDecimals(reading.quality.blur)},
                       {"illumination", std::lround(reading.quality.illumination)},
                       {"completeness", reading.quality.complete ? 1 : 0}};
  return json;
}

}  // namespace

std::string SuccessReply(Json result, std::int64_t now) {
  return Reply(ServiceError::None, DefaultMessageOf(ServiceError::None), std::move(result), now);
}

std::string ErrorReply(ServiceError error, std::string_view message, std::int64_t now) {
  // An error reply's result is JSON null.
  return Reply(error, message, nullptr, now);
}

std::string SearchReply(std::string_view faceToken, const std::vector<UserMatch>& users, std::int64_t now) {
  return SuccessReply({{"face_token", faceToken}, {"user_list", UserListJson(users)}}, now);
}

std::string MultiSearchReply(const std::vector<FaceMatches>& faces, std::int64_t now) {
  Json faceList = Json::array();
  for (const FaceMatches& face : faces)
    faceList.push_back({{"face_token", face.faceToken},
                        {"location", LocationJson(face.location)},
                        {"user_list", UserListJson(face.users)}});
  // face_num counts every face passed in, including faces whose user_list is empty.
  return SuccessReply({{"face_num", faces.size()}, {"face_list", std::move(faceList)}}, now);
}

std::string DetectReply(const std::vector<ReadFace>& faces, const DetectFields& fields, std::int64_t now) {
  Json faceList = Json::array();
  for (const ReadFace& face : faces) faceList.push_back(ReadFaceJson(face, fields));
  return SuccessReply({{"face_num", faces.size()}, {"face_list", std::move(faceList)}}, now);
}

std::string MatchReply(double score, std::string_view firstToken, std::string_view secondToken, std::int64_t now) {
  return SuccessReply({{"score", TwoDecimals(score)},
                       {"face_list", Json::array({Json{{"face_token", firstToken}}, Json{{"face_token", secondToken}}})}},
                      now);
}

std::string AddUserReply(std::string_view faceToken, const FaceLocation& location, int faceCount, std::int64_t now) {
  return SuccessReply(
      {{"face_token", faceToken}, {"location", LocationJson(location)}, {"face_num", faceCount}}, now);
}

}  // namespace vantorel::service
