#include <malloc.h>

#include "app/Application.h"
#include "face/ServiceAddress.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Toolkit.h"

int main() {
  // Pictures and request bodies of a few MB live only for one request. Kept
  // in separate mappings, they go back to the system when freed; glibc would
  // otherwise raise this threshold after the first such buffer and keep the
  // following ones in its heap for good.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  // An installed program brings its local service up through the user's
  // service manager; a build-folder one leaves that to scripts/run-app.sh.
  vantorel::shell::StartInstalledService();
  vantorel::ui::InitializeToolkit();
  vantorel::ui::ToolkitDialogs dialogs;
  vantorel::Application application(dialogs, vantorel::ServiceAddressFromEnvironment());
  application.Run();
  return 0;
}
