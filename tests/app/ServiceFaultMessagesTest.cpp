// What the window says when the face service cannot be asked, against real
// servers on loopback ports: nobody listening, a plain-HTTP listener, TLS
// with an untrusted certificate, a trusted HTTPS server that is not the
// face service, a service that does not know the client; and, on the search
// and registration pages, a service restarted with a fresh data folder, an
// expired token whose client is no longer listed, and a service gone.
#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "AppFixture.h"
#include "base/TextOps.h"
#include "tests/service/ServiceTestSupport.h"
#include "tests/support/RecordingServer.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/TcpRelay.h"
#include "tests/support/TestCertificateAuthority.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestPictures.h"

namespace vantorel {
namespace {

using service::testing::RunningService;
using test::RecordingServer;
using test::ScriptedReply;

Text Chinese(std::string_view utf8) { return FromUtf8(utf8); }

// The sentence with the service's address in place of %s.
Text Expected(std::string_view utf8, const std::string& address) { return Replace(Chinese(utf8), "%s", address); }

// The line on standard error: the sentence, and the detail when there is one.
std::string StandardErrorLine(const Text& sentence, std::string_view detail) {
  return "vantorel: " + ToUtf8(sentence) + (detail.empty() ? "" : " (" + std::string(detail) + ")") + "\n";
}

std::string Https(unsigned short port) { return "https://127.0.0.1:" + std::to_string(port); }

// A plain-HTTP server, as another program on the service's port would be.
struct PlainHttpServer {
  httplib::Server server;
  int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread{[this] { server.listen_after_bind(); }};

  // The bound socket already listens: connections wait until the thread serves them.
  PlainHttpServer() {
    server.Get("/.*", [](const httplib::Request&, httplib::Response& reply) { reply.set_content("hello", "text/plain"); });
  }
  ~PlainHttpServer() {
    server.stop();
    thread.join();
  }
};

// The data folder the window reads the service's CA and client list from,
// shared with the local services a case starts.
class ServiceFaultMessagesTest : public ::testing::Test {
 protected:
  ServiceFaultMessagesTest() { ui::InitializeToolkit(); }

  std::string serviceFolder() const { return dataHome.path() + "/vantorel"; }
  // The window's client then sends a pair the service does not list.
  void ListOtherClient() const {
    dataHome.WriteFile("vantorel/clients", "Xq7mKd2RvB9zLw4NcF6pHs3Q Xr5tGv8XbQ2nHe6wYk3MzP9cSd4LfA7Q\n");
  }

  test::TemporaryDirectory dataHome;
  test::ScopedEnvironment dataHomeVariable{"XDG_DATA_HOME", dataHome.path()};
  test::TemporaryDirectory pictures;
};

struct Started {
  ScriptedDialogs dialogs;
  std::unique_ptr<Application> app;
  std::string standardError;

  explicit Started(const std::string& address) : app(std::make_unique<Application>(dialogs, address)) {
    testing::internal::CaptureStderr();
    app->OnMainWindowCreated();
    standardError = testing::internal::GetCapturedStderr();
  }
};

TEST_F(ServiceFaultMessagesTest, AFailedStartNamesItsCauseBesideTheMessageBox) {
  struct Case {
    const char* what;
    std::function<std::shared_ptr<void>(std::string& address)> listen;
    const char* sentenceUtf8;  // in the description box
    const char* detail;        // in the message box
  };
  const Case cases[] = {
      {"connection refused",
       [](std::string& address) {
         address = Https(test::ClosedLoopbackPort());
         return nullptr;
       },
       "无法连接人脸服务 %s：该地址没有程序在监听", ""},
      {"a plain-HTTP listener",
       [](std::string& address) {
         auto server = std::make_shared<PlainHttpServer>();
         address = Https(static_cast<unsigned short>(server->port));
         return server;
       },
       "%s 上应答的不是人脸服务", "TLS 握手失败"},
      {"an untrusted certificate",
       [](std::string& address) {
         auto authority = std::make_shared<test::TestCertificateAuthority>();
         auto server = std::make_shared<RecordingServer>(
             [](const test::RecordedRequest&) { return ScriptedReply::Ok(R"({"access_token":"24.a"})"); },
             authority.get());
         address = Https(server->port());
         return std::make_shared<std::pair<decltype(authority), decltype(server)>>(authority, server);
       },
       "%s 的证书不受信任", ""},
      {"a trusted HTTPS server that is not the face service",
       [this](std::string& address) {
         auto authority = std::make_shared<test::TestCertificateAuthority>();
         auto trusted = std::make_shared<test::ScopedEnvironment>(
             "SSL_CERT_FILE", pictures.WriteFile("trusted-ca.pem", authority->caPem()));
         auto server = std::make_shared<RecordingServer>(
             [](const test::RecordedRequest&) {
               return ScriptedReply::Status(404, "Not Found", "Content-Type: text/html\r\n", "<h1>Not Found</h1>");
             },
             authority.get());
         address = Https(server->port());
         return std::make_shared<std::tuple<decltype(authority), decltype(trusted), decltype(server)>>(
             authority, trusted, server);
       },
       "%s 上应答的不是人脸服务", "HTTP 404"},
      {"an unknown client",
       [this](std::string& address) {
         auto service = std::make_shared<RunningService>(serviceFolder());
         address = Https(static_cast<unsigned short>(service->port()));
         ListOtherClient();
         return service;
       },
       "人脸服务 %s 拒绝了本程序的客户端 ID 和密钥", "HTTP 401 invalid_client: unknown client or wrong client secret"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string address;
    const std::shared_ptr<void> listener = c.listen(address);
    Started started(address);
    MainWindow& w = started.app->window();
    const Text sentence = Expected(c.sentenceUtf8, address);
    // The caption and the message box as ever; the page and standard error name the cause.
    EXPECT_EQ(w.window.caption(), Chinese("Vantorel By：Quenmarsh---服务器验证失败"));
    EXPECT_EQ(started.dialogs.messages, std::vector<Text>{Chinese("服务器授权失败！请检查API KEY")});
    EXPECT_TRUE(w.错误框3.isShown());
    EXPECT_EQ(w.错误描述框3.text(), sentence);
    EXPECT_EQ(w.错误信息框3.text(), Chinese(c.detail));
    EXPECT_EQ(started.standardError, StandardErrorLine(sentence, c.detail));
  }
}

TEST_F(ServiceFaultMessagesTest, RequestsAfterAGoodStartNameTheirCauseOrRecover) {
  struct Case {
    const char* what;
    // Changes the world after a good start; gives what the page then shows.
    std::function<void(std::optional<RunningService>& service, test::TcpRelay& relay)> change;
    bool registers;             // the registration page, else the search page
    const char* codeUtf8;       // "" and "" and "": no error area
    const char* sentenceUtf8;
    const char* message;   // in the message box: the service's, or the fault's detail
    const char* detail;    // on standard error
  };
  const Case cases[] = {
      {"a token refused after a restart with a fresh data folder",
       [this](std::optional<RunningService>& service, test::TcpRelay& relay) {
         service.reset();
         std::filesystem::remove_all(serviceFolder());
         service.emplace(serviceFolder());
         relay.SetTarget(static_cast<unsigned short>(service->port()));
       },
       true, "", "", "", ""},
      {"an expired token, and the client no longer listed",
       [this](std::optional<RunningService>& service, test::TcpRelay&) {
         service->AdvanceClock(31 * 24 * 60 * 60);
         ListOtherClient();
       },
       false, "111",
       "人脸服务 %s 拒绝了本程序的客户端 ID 和密钥", "access token expired",
       "HTTP 401 invalid_client: unknown client or wrong client secret"},
      {"the service gone",
       [](std::optional<RunningService>& service, test::TcpRelay& relay) {
         service.reset();
         relay.Close();
       },
       false, "", "无法连接人脸服务 %s：该地址没有程序在监听", "", ""},
  };
  const auto picture = pictures.WriteFile("face.jpg", [] {
    const Bytes face = test::FacePicture(1);
    return std::string(face.begin(), face.end());
  }());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(serviceFolder());
    std::optional<RunningService> service(std::in_place, serviceFolder());
    ASSERT_TRUE(service->started()) << service->startError();
    test::TcpRelay relay(static_cast<unsigned short>(service->port()));
    const std::string address = Https(relay.port());
    Started started(address);
    MainWindow& w = started.app->window();
    ASSERT_EQ(w.window.caption(), Chinese("Vantorel By：Quenmarsh---服务器验证成功"));

    c.change(service, relay);
    started.dialogs.AnswerNextFileDialog(picture);
    testing::internal::CaptureStderr();
    if (c.registers) {
      w.打开注册图.Click();
      w.编辑框2.SetText("user_1");
      w.注册人脸.Click();
    } else {
      w.打开识别图.Click();
      w.开始人脸识别.Click();
    }
    const std::string standardError = testing::internal::GetCapturedStderr();
    const ErrorArea& area = c.registers ? w.registrationErrorArea : w.searchErrorArea;
    const Text sentence = Expected(c.sentenceUtf8, address);
    if (sentence.empty()) {
      EXPECT_FALSE(area.box.isShown());
      EXPECT_EQ(w.透明标签59.text(), Chinese("成功"));
      EXPECT_EQ(standardError, "");
      continue;
    }
    EXPECT_TRUE(area.box.isShown());
    EXPECT_EQ(area.code.text(), c.codeUtf8);
    EXPECT_EQ(area.description.text(), sentence);
    EXPECT_EQ(area.message.text(), c.message);
    EXPECT_EQ(standardError, StandardErrorLine(sentence, c.detail));
  }
}

}  // namespace
}  // namespace vantorel
