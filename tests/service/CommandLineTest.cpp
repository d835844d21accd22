#include <gtest/gtest.h>

#include "service/program/CommandLine.h"
#include "service/program/ConnectionText.h"

namespace vantorel::service {
namespace {

const Environment kHome{"/home/ann", ""};

ServiceSettings Parsed(const std::vector<std::string>& arguments, const Environment& environment = kHome) {
  const auto result = ParseCommandLine(arguments, environment, "/models");
  EXPECT_TRUE(std::holds_alternative<ServiceSettings>(result));
  return std::holds_alternative<ServiceSettings>(result) ? std::get<ServiceSettings>(result) : ServiceSettings{};
}

TEST(CommandLine, DefaultsToLoopbackAndTheUsersDataFolder) {
  const ServiceSettings settings = Parsed({});
  EXPECT_EQ(settings.host, "127.0.0.1");
  EXPECT_EQ(settings.port, 8443);
  EXPECT_EQ(settings.dataDir, "/home/ann/.local/share/vantorel");
  EXPECT_EQ(settings.modelDir, "/models");
  EXPECT_EQ(Parsed({}, {"/home/ann", "/xdg"}).dataDir, "/xdg/vantorel");
  EXPECT_EQ(Parsed({}, {"/home/ann", "relative"}).dataDir, "/home/ann/.local/share/vantorel");
}

TEST(CommandLine, TakesEachOption) {
  const ServiceSettings settings = Parsed(
      {"--listen", "[::1]:9000", "--data", "/d", "--models", "/m", "--database", "postgresql://face@db1/library"});
  EXPECT_EQ(settings.database, "postgresql://face@db1/library");
  EXPECT_EQ(Parsed({}).database, "");
  EXPECT_EQ(settings.host, "::1");
  EXPECT_EQ(settings.port, 9000);
  EXPECT_EQ(settings.dataDir, "/d");
  EXPECT_EQ(settings.modelDir, "/m");
  EXPECT_EQ(Parsed({"--listen", "localhost:0"}).port, 0);
}

TEST(CommandLine, CopyNamesTheLibraryAndTheDatabase) {
  const auto result = ParseCommandLine({"copy", "--to", "postgres://face@db1/l", "--from", "sqlite:/d/faces.db"}, kHome, "/m");
  ASSERT_TRUE(std::holds_alternative<CopyRequest>(result));
  EXPECT_EQ(std::get<CopyRequest>(result).sqlitePath, "/d/faces.db");
  EXPECT_EQ(std::get<CopyRequest>(result).database, "postgres://face@db1/l");
}

TEST(CommandLine, RefusesWhatItCannotUse) {
  const std::vector<std::vector<std::string>> cases = {
      {"--listen"}, {"--listen", "8443"}, {"--listen", ":8443"}, {"--listen", "host:65536"}, {"--listen", "host:-1"},
      {"--listen", "host:80x"}, {"--data", ""}, {"--verbose"}, {"extra"},
      {"--database"}, {"--database", "host=db1"}, {"--database", "/var/faces.db"},
      {"copy"}, {"copy", "--from", "sqlite:/f.db"}, {"copy", "--to", "postgresql://db1/l"},
      {"copy", "--from", "/f.db", "--to", "postgresql://db1/l"}, {"copy", "--from", "sqlite:", "--to", "postgresql://d"},
      {"copy", "--from", "sqlite:/f.db", "--to", "/other.db"}, {"copy", "--from", "sqlite:/f.db", "--to"},
  };
  for (const auto& arguments : cases)
    EXPECT_TRUE(std::holds_alternative<std::string>(ParseCommandLine(arguments, kHome, "/m"))) << arguments[0];
  EXPECT_TRUE(std::holds_alternative<std::string>(ParseCommandLine({}, {"", ""}, "/m")));
  EXPECT_TRUE(std::holds_alternative<UsageRequest>(ParseCommandLine({"--help"}, kHome, "/m")));
}

// A password never reaches the service's messages, whatever the scheme.
TEST(CommandLine, AConnectionStringIsShownWithoutItsPassword) {
  const struct {
    std::string given;
    std::string shown;
    bool password;
  } cases[] = {
      {"postgresql://face:hunter2@db1/library", "postgresql://face:***@db1/library", true},
      {"postgressql://face:hunter2@db1:5432/l", "postgressql://face:***@db1:5432/l", true},
      {"postgresql:face:hunter2@db1/l", "postgresql:***@db1/l", true},
      {"postgresql://face:p@ss/w@db1/l?sslmode=require", "postgresql://face:***@db1/l?sslmode=require", true},
      {"postgresql://db1/l?user=face&password=hunter2&sslmode=require",
       "postgresql://db1/l?user=face&password=***&sslmode=require", true},
      {"host=db1 PASSWORD=hunter2 dbname=l", "host=db1 PASSWORD=*** dbname=l", true},
      {"postgresql://face@db1/library", "postgresql://face@db1/library", false},
      {"/var/faces.db", "/var/faces.db", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MaskedConnectionText(c.given), c.shown) << c.given;
    EXPECT_EQ(CarriesPassword(c.given), c.password) << c.given;
  }
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--database", "postgressql://face:hunter2@db1/l"},
        std::vector<std::string>{"copy", "--from", "sqlite:/f.db", "--to", "postgresq://face:hunter2@db1/l"}}) {
    const auto result = ParseCommandLine(arguments, kHome, "/m");
    ASSERT_TRUE(std::holds_alternative<std::string>(result));
    EXPECT_EQ(std::get<std::string>(result).find("hunter2"), std::string::npos) << std::get<std::string>(result);
    EXPECT_NE(std::get<std::string>(result).find("face:***@db1/l"), std::string::npos) << std::get<std::string>(result);
  }
}

TEST(CommandLine, PrintsTheDataFolderItWouldUse) {
  const struct {
    std::vector<std::string> arguments;
    Environment environment;
    std::string dataDir;
  } cases[] = {
      {{"--print-data-dir"}, kHome, "/home/ann/.local/share/vantorel"},
      {{"--print-data-dir"}, {"/home/ann", "/xdg"}, "/xdg/vantorel"},
      {{"--print-data-dir"}, {"/home/ann", "xdg"}, "/home/ann/.local/share/vantorel"},
      {{"--print-data-dir", "--data", "/d"}, kHome, "/d"},
      {{"--data", "/d", "--print-data-dir"}, {"", ""}, "/d"},
  };
  for (const auto& c : cases) {
    const auto result = ParseCommandLine(c.arguments, c.environment, "/m");
    ASSERT_TRUE(std::holds_alternative<DataDirRequest>(result)) << c.dataDir;
    EXPECT_EQ(std::get<DataDirRequest>(result).dataDir, c.dataDir);
  }
  EXPECT_TRUE(std::holds_alternative<std::string>(ParseCommandLine({"--print-data-dir"}, {"", ""}, "/m")));
}

}  // namespace
}  // namespace vantorel::service
