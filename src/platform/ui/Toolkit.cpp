#include <FL/Fl.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>

#include "base/TextOps.h"
#include "platform/codepage/CodePage.h"
#include "platform/ui/ToolkitInternal.h"

namespace vantorel::ui {
namespace {

// FLTK picks one font per text and never falls back to another for missing
// glyphs, so every font the program uses must hold the Chinese characters.
// A leading blank tells FLTK the name is of the regular style, a 'B' the bold
// one (the file dialog's captions are bold).
constexpr Fl_Font kHeiFont = FL_FREE_FONT;
constexpr Fl_Font kSongFont = FL_FREE_FONT + 1;

void SetFonts() {
  Fl::set_font(FL_HELVETICA, " WenQuanYi Zen Hei");
  Fl::set_font(FL_HELVETICA_BOLD, "BWenQuanYi Zen Hei");
  Fl::set_font(kHeiFont, " WenQuanYi Zen Hei");
  Fl::set_font(kSongFont, " AR PL UMing CN");
  FL_NORMAL_SIZE = kDefaultFontSize;
}

// Every text FLTK itself can show: the buttons of its own boxes (the file
// dialog opens one for a name that does not exist, or to ask for a filter
// or a folder name) and the file dialog's captions, menus and tooltips.
void TranslateToolkitTexts() {
  fl_ok = "确定";
  fl_cancel = "取消";
  fl_close = "关闭";
  fl_yes = "是";
  fl_no = "否";
  fl_message_title_default("信息：");
  Fl_File_Chooser::filename_label = "文件名：";
  Fl_File_Chooser::show_label = "类型：";
  Fl_File_Chooser::all_files_label = "所有文件 (*)";
  Fl_File_Chooser::custom_filter_label = "自定义";
  Fl_File_Chooser::favorites_label = "收藏夹";
  Fl_File_Chooser::add_favorites_label = "加入收藏夹";
  Fl_File_Chooser::manage_favorites_label = "管理收藏夹";
  Fl_File_Chooser::save_label = "保存";
  Fl_File_Chooser::filesystems_label = "文件系统";
  Fl_File_Chooser::new_directory_label = "新文件夹名：";
  Fl_File_Chooser::new_directory_tooltip = "新建文件夹";
  Fl_File_Chooser::hidden_label = "显示隐藏文件";
  Fl_File_Chooser::existing_file_label = "请选择一个已存在的文件。";
}

}  // namespace

void InitializeToolkit() {
  SetFonts();
  Fl::background(kWindowBackground.red, kWindowBackground.green, kWindowBackground.blue);
  Fl::background2(255, 255, 255);
  Fl::foreground(0, 0, 0);
  Fl::visible_focus(0);
  TranslateToolkitTexts();
}

void FlushDisplay() { Fl::flush(); }

Fl_Color ToFlColor(Colour colour) { return fl_rgb_color(colour.red, colour.green, colour.blue); }

Fl_Font ToFlFont(FontFace face) {
  switch (face) {
    case FontFace::Hei: return kHeiFont;
    case FontFace::Song: return kSongFont;
    case FontFace::Default: break;
  }
  return FL_HELVETICA;
}

void RepaintArea(Fl_Widget& widget) {
  if (Fl_Window* window = widget.window())
    window->damage(FL_DAMAGE_EXPOSE, widget.x(), widget.y(), widget.w(), widget.h());
}

std::string LabelText(const Text& text) {
  std::string label;
  // FLTK breaks lines at a bare LF and would show the CR as "^M".
  for (char c : ToUtf8(Replace(text, "\r\n", "\n"))) {
    if (c == '@') label += '@';
    label += c;
  }
  return label;
}

}  // namespace vantorel::ui
