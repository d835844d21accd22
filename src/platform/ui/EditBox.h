#pragma once
// Single- and multi-line edit boxes. The text is CP936; the maximum length
// counts CP936 bytes, as the service counts them, not characters. A line
// break of a multi-line box is CR LF in its text, as the program's texts
// write them; FLTK keeps a bare LF.
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

#include <FL/Fl_Input.H>

#include "base/Text.h"
#include "platform/ui/Toolkit.h"

namespace vantorel::ui {

enum class Lines { Single, Multiple };

struct EditBoxLook {
  Lines lines = Lines::Single;
  Border border = Border::Sunken;
  Colour textColour = kBlack;
  Colour background = kWhite;
};

class EditBox : public Fl_Input {
 public:
  EditBox(Rect place, EditBoxLook look, std::optional<int> maxBytes = std::nullopt);

  Text text() const;
  // Programmatic writes are not cut to the maximum length; typing and pasting are.
  void SetText(const Text& text);
  std::optional<int> maxBytes() const { return maxBytes_; }

  // Runs when the user changes the text; SetText does not.
  void OnChanged(std::function<void()> handler) { changed_ = std::move(handler); }
  // What typing `text` over the whole content does, for tests without a display.
  void Edit(const Text& text);

  int handle(int event) override;

 private:
  void TrimInsertedOverflow();
  bool multiline() const { return input_type() == FL_MULTILINE_INPUT; }
  std::size_t TextLength(std::string_view utf8) const;

  std::optional<int> maxBytes_;
  std::function<void()> changed_;
};

}  // namespace vantorel::ui
