#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xutil.h>

#include "platform/ui/ToolkitInternal.h"

namespace vantorel::ui {

// FLTK writes a caption's UTF-8 bytes into WM_NAME typed as STRING (Latin-1),
// so a window manager that reads only WM_NAME shows them garbled. Xlib's
// text property says what the bytes are.
void WriteTitleProperty(Fl_Window& window) {
  if (!window.shown() || window.label() == nullptr) return;
  char* list[] = {const_cast<char*>(window.label())};
  XTextProperty title{};
  if (Xutf8TextListToTextProperty(fl_display, list, 1, XUTF8StringStyle, &title) != Success) return;
  XSetWMName(fl_display, fl_xid(&window), &title);
  XFree(title.value);
}

}  // namespace vantorel::ui
