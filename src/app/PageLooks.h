#pragma once
// Looks and helpers that the window's pages share, so that a caption, a
// result text or an input box looks the same on every page.
#include <string_view>

#include "platform/codepage/CodePage.h"
#include "platform/ui/Container.h"
#include "platform/ui/EditBox.h"
#include "platform/ui/Label.h"

namespace vantorel::looks {

inline const ui::LabelLook kBlue{ui::kBlue, {}, ui::Alignment::Left};
inline const ui::LabelLook kRedHei14{ui::kRed, {ui::FontFace::Hei, 14}, ui::Alignment::Left};

// The user id box takes no more bytes than the service keeps of an id.
inline constexpr int kUserIdMaxBytes = 42;

inline const ui::EditBoxLook kInputLine{ui::Lines::Single, ui::Border::Sunken, ui::kBlack, ui::kWhite};
inline const ui::EditBoxLook kInputLines{ui::Lines::Multiple, ui::Border::Sunken, ui::kBlack, ui::kWhite};

inline Text Chinese(std::string_view utf8) { return FromUtf8(utf8); }

inline ui::Label& AddLabel(ui::Container& parent, ui::Rect place, std::string_view utf8, const ui::LabelLook& look) {
  return parent.Add<ui::Label>(place, Chinese(utf8), look);
}

}  // namespace vantorel::looks
