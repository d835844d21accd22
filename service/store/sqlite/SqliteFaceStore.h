#pragma once
// The face store in the SQLite file of the data folder: one connection,
// shared by all request threads. What is deleted is overwritten in the file
// and leaves no copy in its log. The clients are those of the data folder's
// client list, as last given.
#include <memory>

#include "service/store/sqlite/Database.h"
#include "service/store/FaceStore.h"
#include "service/store/LibrarySource.h"

namespace vantorel::service {

class SqliteFaceStore : public FaceStore, public LibrarySource {
 public:
  explicit SqliteFaceStore(std::unique_ptr<Database> db) : db_(std::move(db)) {}

  AddOutcome AddFace(const NewFace& face, const FaceAdmission& admit) override;
  ServiceError AddGroup(const std::string& group, std::int64_t now) override;
  ServiceError DeleteGroup(const std::string& group) override;
  Listing<std::string> Groups(Page page) override;
  Listing<std::string> UsersOf(const std::string& group, Page page) override;
  Listing<std::string> UserInfo(const std::string& group, const std::string& user) override;
  ServiceError UpdateUser(const std::string& group, const std::string& user, const std::string& info) override;
  ServiceError DeleteUser(const std::string& group, const std::string& user) override;
  ServiceError CopyUser(const std::string& user, const std::string& fromGroup, const std::string& toGroup, std::size_t maxFaces) override;
  Listing<StoredFace> FacesOf(const std::string& group, const std::string& user) override;
  ServiceError DeleteFace(const std::string& group, const std::string& user, const std::string& faceToken) override;
  bool LoadFaces(std::size_t dimensions, const std::function<void(const IndexedFace&)>& face) override;
  bool GroupFaces(const std::string& group, std::size_t dimensions,
                  const std::function<void(const IndexedFace&)>& face) override;
  std::optional<IndexedUser> UserFaces(const std::string& group, const std::string& user,
                                       std::size_t dimensions) override;
  bool StoreToken(const std::string& digest, std::int64_t expires, std::string_view client) override;
  TokenRecord Token(const std::string& digest) override;
  bool ForgetTokensExpiredBefore(std::int64_t time) override;
  bool KeepNewestTokens(std::string_view client, std::int64_t keep) override;
  std::optional<std::vector<StoredClient>> Clients() override;
  bool ReplaceClients(const std::vector<StoredClient>& clients) override;
  std::optional<StoreCounts> Counts() override;
  std::unique_ptr<ChangeWatch> WatchChanges(ChangeHandler) override { return nullptr; }

  bool Groups(const std::function<bool(const CopiedGroup&)>& group) override;
  bool Users(const std::function<bool(const CopiedUser&)>& user) override;
  bool Faces(const std::function<bool(const CopiedFace&)>& face) override;

  Database& database() { return *db_; }

 private:
  // Row ids; GroupMissing or UserMissing in `error` when there is none.
  struct Rows {
    ServiceError error = ServiceError::None;
    std::int64_t group = 0;
    std::int64_t user = 0;
  };
  Rows GroupRows(const std::string& group);
  Rows UserRows(const std::string& group, const std::string& user);
  std::optional<std::int64_t> GroupRow(const std::string& name, std::int64_t now);
  std::optional<std::int64_t> UserRow(std::int64_t group, const NewFace& face);
  std::vector<Descriptor> DescriptorsOf(std::int64_t user);
  bool InsertFace(std::int64_t user, const NewFace& face);
  // Deletes the faces (and their descriptors) of the users `userCondition` selects.
  bool DeleteFacesOfUsers(const char* userCondition, std::int64_t value);
  bool CopyFaces(std::int64_t fromUser, std::int64_t toUser, std::size_t maxFaces, ServiceError& error);
  // Ends a transaction that deleted something.
  ServiceError CommitDeletion(Transaction& transaction);
  // The pairs listed when the store was last told, else those stored at the last start.
  std::vector<StoredClient> ListedBefore();

  std::unique_ptr<Database> db_;
  // The listed pairs, also stored so that the next start sees what changed.
  std::vector<StoredClient> clients_;
  bool clientsRead_ = false;
};

}  // namespace vantorel::service
