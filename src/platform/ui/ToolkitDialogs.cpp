#include <algorithm>
#include <optional>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include "platform/ui/Dialogs.h"
#include "platform/ui/ToolkitInternal.h"

// FLTK's switch for not tying a modal window to the first one shown (set
// in its X code, declared in none of its headers).
extern int fl_disable_transient_for;

namespace vantorel::ui {
namespace {

constexpr int kMargin = 20;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;
constexpr int kMinimumTextWidth = 160;

// The message box belongs to no window: it keeps the whole program waiting
// (modal) but is not made transient for the main window.
void RunModal(Fl_Window& window) {
  window.set_modal();
  const int tiedBefore = fl_disable_transient_for;
  fl_disable_transient_for = 1;
  window.show();
  fl_disable_transient_for = tiedBefore;
  WriteTitleProperty(window);
  while (window.shown()) Fl::wait();
}

enum class Answer { Ok, Cancel };
enum class Buttons { OkOnly, OkAndCancel };

// A modal box with the text and its buttons, 确定 rightmost; closing the box
// counts as 取消.
Answer RunTextBox(const Text& text, const char* title, const char* windowClass, Buttons buttons) {
  const std::string shown = LabelText(text);
  fl_font(FL_HELVETICA, kDefaultFontSize);
  int textWidth = 0, textHeight = 0;
  fl_measure(shown.c_str(), textWidth, textHeight, 0);
  textWidth = std::max(textWidth, kMinimumTextWidth);
  const int width = textWidth + 2 * kMargin;
  const int height = textHeight + 3 * kMargin + kButtonHeight;

  Fl_Group::current(nullptr);
  Fl_Window box((Fl::w() - width) / 2, (Fl::h() - height) / 2, width, height, title);
  box.xclass(windowClass);
  Fl_Box textBox(kMargin, kMargin, textWidth, textHeight);
  textBox.copy_label(shown.c_str());
  textBox.align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  const int buttonY = height - kMargin - kButtonHeight + kMargin / 2;
  Answer answer = Answer::Cancel;
  struct Choice {
    Fl_Window* box;
    Answer* answer;
    Answer value;
  } okChoice{&box, &answer, Answer::Ok}, cancelChoice{&box, &answer, Answer::Cancel};
  const auto choose = [](Fl_Widget*, void* data) {
    auto* choice = static_cast<Choice*>(data);
    *choice->answer = choice->value;
    choice->box->hide();
  };
  Fl_Return_Button ok(width - kMargin - kButtonWidth, buttonY, kButtonWidth, kButtonHeight, "确定");
  ok.callback(choose, &okChoice);
  std::optional<Fl_Button> cancel;
  if (buttons == Buttons::OkAndCancel) {
    cancel.emplace(width - 2 * (kMargin + kButtonWidth), buttonY, kButtonWidth, kButtonHeight, "取消");
    cancel->callback(choose, &cancelChoice);
  }
  box.end();
  RunModal(box);
  return answer;
}

}  // namespace

void ToolkitDialogs::ShowMessage(const Text& message) {
  RunTextBox(message, "信息：", "vantorel-message", Buttons::OkOnly);
}

bool ToolkitDialogs::Confirm(const Text& question) {
  return RunTextBox(question, "确认：", "vantorel-confirm", Buttons::OkAndCancel) == Answer::Ok;
}

std::optional<std::filesystem::path> ToolkitDialogs::ChooseFileToOpen(const std::string& startFolder) {
  Fl_Group::current(nullptr);
  Fl_File_Chooser chooser(startFolder.empty() ? nullptr : startFolder.c_str(), "*", Fl_File_Chooser::SINGLE, "打开");
  // The preview would show undecoded picture files as text, and an empty
  // file with an English note; the picture box shows the chosen picture.
  chooser.preview(0);
  chooser.previewButton->hide();
  chooser.show();
  while (chooser.shown()) Fl::wait();
  if (chooser.count() < 1 || chooser.value() == nullptr) return std::nullopt;
  return std::filesystem::path(chooser.value());
}

}  // namespace vantorel::ui
