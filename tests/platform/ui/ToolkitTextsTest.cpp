// The texts FLTK itself shows, in its own boxes and in the file dialog, are
// Chinese once the toolkit is initialised, and say the right thing.
#include <gtest/gtest.h>

#include <FL/Fl_File_Chooser.H>
#include <FL/fl_ask.H>

#include <string>
#include <utility>

#include "platform/ui/Toolkit.h"

namespace vantorel::ui {
namespace {

TEST(ToolkitTextsTest, EveryTextFltkCanShowIsChinese) {
  InitializeToolkit();
  const std::pair<const char*, const char*> texts[] = {
      {"fl_ok", fl_ok},
      {"fl_cancel", fl_cancel},
      {"fl_close", fl_close},
      {"fl_yes", fl_yes},
      {"fl_no", fl_no},
      {"filename_label", Fl_File_Chooser::filename_label},
      {"show_label", Fl_File_Chooser::show_label},
      {"all_files_label", Fl_File_Chooser::all_files_label},
      {"custom_filter_label", Fl_File_Chooser::custom_filter_label},
      {"favorites_label", Fl_File_Chooser::favorites_label},
      {"add_favorites_label", Fl_File_Chooser::add_favorites_label},
      {"manage_favorites_label", Fl_File_Chooser::manage_favorites_label},
      {"save_label", Fl_File_Chooser::save_label},
      {"filesystems_label", Fl_File_Chooser::filesystems_label},
      {"new_directory_label", Fl_File_Chooser::new_directory_label},
      {"new_directory_tooltip", Fl_File_Chooser::new_directory_tooltip},
      {"hidden_label", Fl_File_Chooser::hidden_label},
      {"existing_file_label", Fl_File_Chooser::existing_file_label},
  };
  for (const auto& [name, text] : texts) {
    const std::string shown = text;
    // UTF-8 Chinese characters start with a byte of 0xE3 to 0xE9; FLTK's own
    // texts are plain ASCII.
    EXPECT_NE(shown.find_first_of("\xE3\xE4\xE5\xE6\xE7\xE8\xE9"), std::string::npos) << name << ": " << shown;
  }
  EXPECT_STREQ(fl_close, "关闭");
  EXPECT_STREQ(fl_yes, "是");
  EXPECT_STREQ(fl_no, "否");
  // Shown when the typed name is no existing file: it asks for one, it does
  // not offer to replace it.
  EXPECT_STREQ(Fl_File_Chooser::existing_file_label, "请选择一个已存在的文件。");
}

}  // namespace
}  // namespace vantorel::ui
