#pragma once
// The face store in a PostgreSQL database that any number of services
// share. One connection per service, taken in turns by its request
// threads and connected again when lost; whole reads of the library go
// through a second one. Each change notifies the other services
// (LibraryChange) in its own transaction. Tokens and the client list are
// in the database, so a token of one service holds at every other.
#include <memory>
#include <mutex>

#include "service/store/FaceStore.h"
#include "service/store/LibraryChange.h"
#include "service/store/LibrarySource.h"
#include "service/store/postgresql/PgConnection.h"

namespace vantorel::service {

// The channel of LibraryChange notifications.
inline constexpr const char* kLibraryChannel = "vantorel_library";

class PgFaceStore final : public FaceStore {
 public:
  // Connects and makes the schema current. `listSource` names the client
  // list this service takes its clients from (its host and data folder):
  // ReplaceClients changes only the clients that list gave, so the lists of
  // several installations can share the database. Nothing on failure, with
  // the reason in `error`.
  static std::unique_ptr<PgFaceStore> Open(const std::string& uri, std::string& error, std::string listSource = {});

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
  // The clients of this service's list become `clients`; those of other
  // lists stay.
  bool ReplaceClients(const std::vector<StoredClient>& clients) override;
  std::optional<StoreCounts> Counts() override;
  std::unique_ptr<ChangeWatch> WatchChanges(ChangeHandler changed) override;

  // Takes in all of `source` in one transaction, when this database holds
  // no group yet; services on it then load the library again.
  bool Import(LibrarySource& source, std::string& error);

 private:
  PgFaceStore(std::string uri, std::unique_ptr<PgConnection> connection, std::string listSource)
      : uri_(std::move(uri)), listSource_(std::move(listSource)), db_(std::move(connection)) {}

  // Row ids; GroupMissing or UserMissing in `error` when there is none.
  struct Rows {
    ServiceError error = ServiceError::None;
    std::int64_t group = 0;
    std::int64_t user = 0;
  };
  // The connection, usable or not; the caller holds mutex_.
  PgConnection& Connection();
  // The connection the library is read whole on, so requests do not wait
  // behind a long read; nothing when it cannot connect. The caller holds
  // readerMutex_.
  PgConnection* Reader();
  // The faces of the library that `condition` (a WHERE clause, or nothing) keeps.
  static bool CopyIndexedFaces(PgConnection& reader, const std::string& condition,
                               const std::function<void(const IndexedFace&)>& face);
  // Share: the group row cannot be deleted until the transaction ends (a
  // user added to it meanwhile would break its reference); Update: the row
  // is the caller's alone.
  enum class RowLock { None, Share, Update };
  Rows GroupRows(const std::string& group, RowLock lock = RowLock::None);
  // With `lock`, the user's row stays locked to the end of the transaction:
  // changes of one user take turns across all services.
  Rows UserRows(const std::string& group, const std::string& user, bool lock = false);
  std::optional<std::int64_t> GroupRow(const std::string& name, std::int64_t now);
  std::optional<std::int64_t> UserRow(std::int64_t group, const NewFace& face);
  std::optional<std::vector<Descriptor>> DescriptorsOf(std::int64_t user);
  bool InsertFace(std::int64_t user, const NewFace& face);
  bool CopyFaces(std::int64_t fromUser, std::int64_t toUser, std::size_t maxFaces, ServiceError& error);
  bool Notify(const LibraryChange& change);
  // Runs `change` on the user's locked row in a transaction that also
  // notifies the other services.
  ServiceError ChangeUser(const std::string& group, const std::string& user,
                          const std::function<ServiceError(const Rows&)>& change);
  Listing<std::string> Names(const char* sql, const PgParams& params);
  // Rows of id, secret digest and rights; the caller holds mutex_.
  std::optional<std::vector<StoredClient>> ReadClients(const char* sql, const PgParams& params = {});
  // The face and its descriptor, when it has one.
  bool InsertFaceRow(const CopiedFace& face, std::int64_t user);

  const std::string uri_;
  const std::string listSource_;
  std::mutex mutex_;
  std::unique_ptr<PgConnection> db_;
  std::mutex readerMutex_;
  std::unique_ptr<PgConnection> reader_;
};

}  // namespace vantorel::service
