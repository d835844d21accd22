// The real vantorel-service executable, started and killed like a user would.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

#include "base/FileReading.h"
#include "base/Base64.h"
#include "tests/service/ServiceTestSupport.h"
#include "tests/service/TestDatabase.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/TestPictures.h"

namespace vantorel::service {
namespace {

using namespace vantorel::service::testing;
using namespace vantorel::test;


// Owns one child process running the service binary. If fork fails, pid_ stays -1, so Kill does
// nothing and returns -1.
class ServiceProcess {
 public:
  // Runs the service with `arguments`, stderr to `logPath`, and the given XDG_DATA_HOME.
  ServiceProcess(std::vector<std::string> arguments, const std::string& logPath, const std::string& xdgDataHome) {
    // In the child, argv points into the child's copies of the strings, with the binary path first
    // and a null pointer last, as execv requires.
    pid_ = ::fork();
    if (pid_ == 0) {
      std::vector<char*> argv;
      std::string binary = VANTOREL_SERVICE_BINARY;
      argv.push_back(binary.data());
      for (std::string& argument : arguments) argv.push_back(argument.data());
      argv.push_back(nullptr);
      // Opened for appending, so a service restarted within one test adds to the same log; stderr
      // and XDG_DATA_HOME are set before exec so the new program sees them.
      const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      ::dup2(log, STDERR_FILENO);
      ::setenv("XDG_DATA_HOME", xdgDataHome.c_str(), 1);
      ::execv(binary.c_str(), argv.data());
      ::_exit(127);
    }
  }

  // No test leaves a service behind; after an earlier Kill, pid_ is -1 and this does nothing.
  ~ServiceProcess() { Kill(SIGKILL); }

  // Sends `signal` and reaps the process; its exit status, or -1.
  int Kill(int signal) {
    // A second call returns -1 because the first call resets pid_.
    if (pid_ <= 0) return -1;
    ::kill(pid_, signal);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    // The raw wait status, to be read with WIFEXITED and WEXITSTATUS; 0 means a normal exit with
    // code 0.
    return status;
  }

 private:
  pid_t pid_ = -1;
};

// Waits until the service at `port` hands out tokens, trusting `caPath`.
std::string WaitForToken(int port, const std::string& caPath) {
  // Polls every 20 ms for at most 30 seconds and returns an empty string if no token came in that
  // time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    struct stat info{};
    // Nothing can connect until ca.pem exists; the client list is read from the folder holding it,
    // e.g. ".../data/ca.pem" gives ".../data".
    if (::stat(caPath.c_str(), &info) == 0) {
      const Reply reply = MakeClient({port}, caPath).Get(TokenQuery(ListedClient(caPath.substr(0, caPath.rfind('/')))));
      if (reply.json && FindMember(*reply.json, "access_token")) return MemberText(*reply.json, "access_token");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return {};
}

std::string AddBody(const Bytes& picture, const std::string& user, const std::string& info) {
  return JsonBody({{"image", EncodeBase64(picture)}, {"image_type", "BASE64"}, {"group_id", "test"}, {"user_id", user},
                   {"user_info", info}});
}

std::string SearchBody(const Bytes& picture) {
  return JsonBody({{"image", EncodeBase64(picture)}, {"image_type", "BASE64"}, {"group_id_list", "test"}});
}

// Killed with SIGKILL right after a registration's reply, on either store:
// what was acknowledged is there after the restart.
class ServiceProcessKill : public StoreTest {};

// Registers a face, kills the service with SIGKILL, restarts it with the same arguments, and
// checks that the CA, the face and the old token all survived.
TEST_P(ServiceProcessKill, KeepsFacesAndCertificatesAcrossAKill) {
  TemporaryDirectory folder;
  const std::string data = folder.path() + "/data", log = folder.path() + "/service.log";
  const int port = ClosedLoopbackPort();
  std::vector<std::string> arguments{"--listen", "127.0.0.1:" + std::to_string(port), "--data", data};
  // With a database URI the service uses that store; without one it uses its default in the data
  // folder.
  if (!database.uri().empty()) arguments.insert(arguments.end(), {"--database", database.uri()});
  const Bytes picture = FacePicture(0);
  std::optional<std::string> firstCa;
  std::string firstToken;
  {
    // --data is given, so the XDG folder passed here is never used.
    ServiceProcess process(arguments, log, folder.path() + "/unused");
    firstToken = WaitForToken(port, data + "/ca.pem");
    ASSERT_FALSE(firstToken.empty()) << ReadWholeFile(log).value_or("");
    Client client = MakeClient({port}, data + "/ca.pem");
    ASSERT_EQ(client.Post(kAddPath + firstToken, AddBody(picture, "survivor", "活下来")).errorCode(), 0);
    // Kept so the restart can be shown to reuse this CA rather than make a new one.
    firstCa = ReadWholeFile(data + "/ca.pem");
    process.Kill(SIGKILL);
  }
  // The private keys and the client list must be readable and writable by the owner only.
  for (const char* key : {"/ca-key.pem", "/server-key.pem", "/clients"}) {
    struct stat info{};
    ASSERT_EQ(::stat((data + key).c_str(), &info), 0) << key;
    EXPECT_EQ(info.st_mode & 0777, 0600u) << key;
  }

  ServiceProcess process(arguments, log, folder.path() + "/unused");
  const std::string token = WaitForToken(port, data + "/ca.pem");
  ASSERT_FALSE(token.empty()) << ReadWholeFile(log).value_or("");
  EXPECT_EQ(ReadWholeFile(data + "/ca.pem"), firstCa);
  Client client = MakeClient({port}, data + "/ca.pem");
  // Tokens are stored too: the one from before the kill still works.
  const Reply found = client.Post(kSearchPath + firstToken, SearchBody(picture));
  ASSERT_EQ(found.errorCode(), 0) << found.body;
  const Json& best = found.json.value().at("result").at("user_list").at(0);
  EXPECT_EQ(MemberText(best, "user_id"), "survivor");
  EXPECT_EQ(MemberText(best, "user_info"), "活下来");
  // SIGTERM must end the service normally with exit code 0.
  EXPECT_EQ(process.Kill(SIGTERM), 0);

  const std::string logText = ReadWholeFile(log).value_or("");
  // The request line is logged, but neither token appears anywhere in the log.
  EXPECT_NE(logText.find("POST /rest/2.0/face/v3/search 200 error_code=0 "), std::string::npos) << logText;
  EXPECT_EQ(logText.find(token), std::string::npos);
  EXPECT_EQ(logText.find(firstToken), std::string::npos);
}

VANTOREL_ON_EVERY_STORE(ServiceProcessKill);

// Without --data the service keeps its CA and its faces.db under $XDG_DATA_HOME/vantorel.
TEST(ServiceProcess, KeepsItsDataUnderXdgDataHomeByDefault) {
  TemporaryDirectory folder;
  const int port = ClosedLoopbackPort();
  ServiceProcess process({"--listen", "127.0.0.1:" + std::to_string(port)}, folder.path() + "/service.log",
                         folder.path());
  EXPECT_FALSE(WaitForToken(port, folder.path() + "/vantorel/ca.pem").empty()) << ReadWholeFile(folder.path() + "/service.log").value_or("");
  struct stat info{};
  EXPECT_EQ(::stat((folder.path() + "/vantorel/faces.db").c_str(), &info), 0);
}

// Each bad command line must make the service exit on its own with code 2.
TEST(ServiceProcess, RefusesBadCommandLines) {
  TemporaryDirectory folder;
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--listen", "nowhere"}, {"--data"}, {"--colour", "blue"}}) {
    ServiceProcess process(arguments, folder.path() + "/service.log", folder.path());
    const int status = process.Kill(0);  // signal 0 only waits for the exit
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << arguments[0];
  }
}

// Missing weights give exit code 1 and a message naming the folder and the fetch script, and this
// check comes before any data folder is made.
TEST(ServiceProcess, RefusesToStartWithoutUsableWeights) {
  TemporaryDirectory folder;
  const std::string log = folder.path() + "/service.log";
  ServiceProcess process({"--listen", "127.0.0.1:" + std::to_string(ClosedLoopbackPort()), "--data",
                          folder.path() + "/data", "--models", folder.path() + "/no-weights"},
                         log, folder.path());
  const int status = process.Kill(0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  const std::string logText = ReadWholeFile(log).value_or("");
  EXPECT_NE(logText.find("cannot load the face recognition weights from " + folder.path() + "/no-weights"),
            std::string::npos)
      << logText;
  EXPECT_NE(logText.find("scripts/fetch-face-models.sh"), std::string::npos) << logText;
  struct stat info{};
  EXPECT_NE(::stat((folder.path() + "/data").c_str(), &info), 0) << "a data folder was made";
}

}  // namespace
}  // namespace vantorel::service
