// What an import prints and writes: the progress line, the summary, the
// failure table and its command line.
#include <gtest/gtest.h>

#include <sstream>

#include "base/FileReading.h"
#include "import/FailureReport.h"
#include "import/ImportCommandLine.h"
#include "import/ImportConsole.h"
#include "import/ImportProgress.h"
#include "platform/codepage/CodePage.h"
#include "tests/support/TestEnvironment.h"

namespace vantorel {
namespace {

// The bar is 10 cells, filled by done * 10 / total rounded down: 50/200 fills 2 cells, 1/3 fills 3
// and 199/200 fills 9. The rate is done / seconds with one decimal, and the time left is (total -
// done) / rate. For example, 10 pictures in 100 s is 0.1 per second, so the 9990 left take 99900
// s, shown as 27:45:00. With nothing done, rate and time show "--".
TEST(ImportProgressTest, LineShowsBarCountRateAndTimeLeft) {
  struct Case {
    int done;
    int total;
    double seconds;
    std::string line;
  };
  const Case cases[] = {
      {0, 200, 0.0, "[----------]  0/200  -- pictures/s  -- left"},
      {50, 200, 10.0, "[##--------]  50/200  5.0 pictures/s  0:30 left"},
      {1, 3, 0.7, "[###-------]  1/3  1.4 pictures/s  0:02 left"},
      {199, 200, 99.5, "[#########-]  199/200  2.0 pictures/s  0:01 left"},
      {200, 200, 40.0, "[##########]  200/200  5.0 pictures/s  0:00 left"},
      {10, 10000, 100.0, "[----------]  10/10000  0.1 pictures/s  27:45:00 left"},
  };
  for (const Case& c : cases) EXPECT_EQ(ProgressLine(c.done, c.total, c.seconds, 10), c.line);
}

TEST(ImportProgressTest, DurationsRoundUpToWholeSeconds) {
  // Rounded up to whole seconds: 0.2 gives 0:01 and 59.5 gives 1:00. Hours appear from 3600 s on,
  // and a negative time shows as 0:00.
  EXPECT_EQ(DurationText(0), "0:00");
  EXPECT_EQ(DurationText(0.2), "0:01");
  EXPECT_EQ(DurationText(59.5), "1:00");
  EXPECT_EQ(DurationText(3599), "59:59");
  EXPECT_EQ(DurationText(3600), "1:00:00");
  EXPECT_EQ(DurationText(-3), "0:00");
}

// Builds a failure from an item (path, user and empty information) and a service error (code and
// message), taking the user and message in UTF-8.
ImportFailure Failure(std::string path, std::string_view userUtf8, Text code, std::string_view messageUtf8) {
  return {{path, FromUtf8(userUtf8), {}}, {code, FromUtf8(messageUtf8)}};
}

// A field is quoted only when it holds a comma, a quote or a line break, and inner quotes are
// doubled.
TEST(FailureReportTest, FieldsAreQuotedOnlyWhenTheyMustBe) {
  EXPECT_EQ(CsvField("plain"), "plain");
  EXPECT_EQ(CsvField(""), "");
  EXPECT_EQ(CsvField("a,b"), "\"a,b\"");
  EXPECT_EQ(CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
  EXPECT_EQ(CsvField("two\nlines"), "\"two\nlines\"");
}

// Ids that a spreadsheet would run as formulas; the service refuses every
// one of them, so they always reach the failure table.
TEST(FailureReportTest, FieldsThatLookLikeFormulasAreWrittenAsText) {
  // A leading =, +, -, @, tab or CR gets an apostrophe in front. The result is still quoted when
  // it must be, as the commas and quotes of HYPERLINK or the CR show. "a=b" and "2-1" do not start
  // with such a character and stay as they are.
  const struct {
    std::string value;
    std::string field;
  } cases[] = {
      {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
      {"+SUM(1,2)", "\"'+SUM(1,2)\""},
      {"-2+3", "'-2+3"},
      {"@cmd", "'@cmd"},
      {"\tx", "'\tx"},
      {"\r=x", "\"'\r=x\""},
      {"a=b", "a=b"},
      {"2-1", "2-1"},
  };
  for (const auto& c : cases) EXPECT_EQ(CsvField(c.value), c.field) << c.value;
  const std::vector<ImportFailure> failures{Failure("in/@cmd.jpg", "@cmd", "222002", "parameter format error")};
  // The header comes first and every row ends in CRLF.
  EXPECT_EQ(FailureTable(failures),
            "file,user_id,error_code,error_msg\r\n"
            "in/@cmd.jpg,'@cmd,222002,parameter format error\r\n");
}

TEST(FailureReportTest, TableHasAHeaderAndOneRowPerFailureInUtf8) {
  const std::vector<ImportFailure> failures{
      Failure("in/a,b.jpg", "a,b", "222202", "pic not has face"),
      Failure("in/李雷/1.jpg", "李雷", "", "the file cannot be read or is empty"),
  };
  // Text fields are written back in UTF-8, and an empty error code leaves an empty field between
  // two commas.
  EXPECT_EQ(FailureTable(failures),
            "file,user_id,error_code,error_msg\r\n"
            "\"in/a,b.jpg\",\"a,b\",222202,pic not has face\r\n"
            "in/李雷/1.jpg,李雷,,the file cannot be read or is empty\r\n");
  test::TemporaryDirectory folder;
  const std::string file = folder.path() + "/failures.csv";
  ASSERT_TRUE(WriteFailureTable(file, failures));
  EXPECT_EQ(ReadWholeFile(file), FailureTable(failures));
  // Writing into a folder that does not exist returns false.
  EXPECT_FALSE(WriteFailureTable(folder.path() + "/no/such/folder.csv", failures));
}

TEST(ImportConsoleTest, SummarySaysWhatHappenedToEveryPicture) {
  ImportSummary summary;
  summary.total = 200;
  // The tally is registered, already registered and failed, and their sum is the count shown. 200
  // pictures in 40 s is 5.0 per second. Once stopped, 4 were tried, giving 0.1 per second, and the
  // 196 left of the total are named as not tried.
  summary.tally = {180, 12, 8};
  summary.elapsed = std::chrono::duration<double>(40.0);
  EXPECT_EQ(SummaryText(summary),
            "200 pictures in 40.0 s (5.0 pictures/s): 180 registered, 12 already registered, 8 failed");
  summary.tally = {3, 0, 1};
  summary.stopped = true;
  EXPECT_EQ(SummaryText(summary), "4 pictures in 40.0 s (0.1 pictures/s): 3 registered, 0 already registered, "
                                  "1 failed; stopped, 196 not tried (run again to go on)");
  EXPECT_EQ(FailureLine({"x/y.jpg", "y", {}}, {"222202", "pic not has face"}),
            "failed: x/y.jpg (user y): error 222202 pic not has face");
  // An empty code and message is shown as "no reply".
  EXPECT_EQ(FailureLine({"x/z.jpg", "z", {}}, {"", ""}), "failed: x/z.jpg (user z): no reply");
}

TEST(ImportConsoleTest, ControlCharactersReachTheTerminalEscaped) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"plain/李雷.jpg", "plain/李雷.jpg"},
      {"red\x1b[31m.jpg", "red\\x1B[31m.jpg"},
      {"bell\a tab\t line\r\n del\x7f", "bell\\x07 tab\\x09 line\\x0D\\x0A del\\x7F"},
      {"c1 \xC2\x9B" "2J and \xC2\xA0 no-break space", "c1 \\u009B2J and \xC2\xA0 no-break space"},
      {"latin-1 \x9B" "2J \xE9", "latin-1 \\x9B2J \\xE9"},
  };
  for (const auto& c : cases) EXPECT_EQ(TerminalText(c.text), c.shown);
  // The failure line passes its path through the same escaping.
  EXPECT_EQ(FailureLine({"in/\x1b]0;owned\a.jpg", "x", {}}, {"222202", "no face"}),
            "failed: in/\\x1B]0;owned\\x07.jpg (user x): error 222202 no face");
}

// The folder is the only positional argument, and --group is required. Options take their value
// after a space or "=". A missing or empty group, a second folder or an unknown option is refused
// with an error text. --failures defaults to the name set in Case.
TEST(ImportCommandLineTest, FolderAndGroupAreNeededInAnyOrder) {
  struct Case {
    std::vector<std::string> arguments;
    std::string folder;  // empty: refused
    Text group;
    std::string failures = "vantorel-import-failures.csv";
  };
  const Case cases[] = {
      {{"pics", "--group", "staff"}, "pics", "staff"},
      {{"--group=staff", "pics"}, "pics", "staff"},
      {{"pics", "--group", "g", "--failures", "out.csv"}, "pics", "g", "out.csv"},
      {{"pics", "--failures=f.csv", "--group=g"}, "pics", "g", "f.csv"},
      {{"pics"}, "", ""},
      {{"--group", "g"}, "", ""},
      {{"pics", "--group"}, "", ""},
      {{"pics", "--group="}, "", ""},
      {{"pics", "more", "--group", "g"}, "", ""},
      {{"pics", "--group", "g", "--unknown"}, "", ""},
  };
  for (const Case& c : cases) {
    const auto parsed = ParseImportCommandLine(c.arguments);
    // The trace shows only the argument count.
    SCOPED_TRACE(c.arguments.size());
    if (c.folder.empty()) {
      EXPECT_FALSE(parsed.options.has_value());
      EXPECT_FALSE(parsed.error.empty());
      continue;
    }
    ASSERT_TRUE(parsed.options.has_value()) << parsed.error;
    EXPECT_EQ(parsed.options->folder, c.folder);
    EXPECT_EQ(parsed.options->groupId, c.group);
    EXPECT_EQ(parsed.options->failuresFile, c.failures);
  }
  // --help gives neither options nor an error text, which sets it apart from a refusal.
  const auto help = ParseImportCommandLine({"pics", "--help"});
  EXPECT_FALSE(help.options.has_value());
  EXPECT_TRUE(help.error.empty());
}

}  // namespace
}  // namespace vantorel
