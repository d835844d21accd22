// The camera page: from pressing 识别 to the names beside the faces, for a
// 640x480 frame of a photo of five people, one of them registered, through
// the local service over loopback HTTPS. The frame is held (拍照), so that
// no detection runs beside the identification.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/Application.h"
#include "base/FileReading.h"
#include "platform/codepage/CodePage.h"
#include "platform/ui/Toolkit.h"
#include "tests/app/ScriptedDialogs.h"
#include "tests/camera/VideoClips.h"
#include "tests/service/ServiceTestSupport.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestPictures.h"

namespace {

using namespace vantorel;
using namespace std::chrono_literals;

struct Setup {
  test::TemporaryDirectory home;
  test::ScopedEnvironment dataHome{"XDG_DATA_HOME", home.path()};
  service::testing::RunningService service{home.path() + "/vantorel"};
  ScriptedDialogs dialogs;
  std::optional<Application> app;

  Setup() {
    ui::InitializeToolkit();
    app.emplace(dialogs, "https://127.0.0.1:" + std::to_string(service.port()));
    app->OnMainWindowCreated();
    const std::string photo = std::string(VANTOREL_FACE_SAMPLES_DIR) + "/sample5.jpg";
    const std::filesystem::path clip = std::filesystem::path(home.path()) / "five.avi";
    if (!test::MakeClip(clip, {{photo, 600}}, {640, 480, 10}).empty()) return;
    CameraPage& page = app->window().cameraPage;
    page.addressBox.SetText(FromUtf8(clip.string()));
    page.startButton.Click();
    TickUntil([&] { return page.picture.shownImage() != nullptr; });
    page.snapshotButton.Click();
    // One of the five registered, from the held frame itself.
    page.userIdBox.SetText("p5");
    page.registerButton.Click();
  }

  bool TickUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (!done() && std::chrono::steady_clock::now() < end) {
      app->cameraFlows().Tick();
      std::this_thread::sleep_for(1ms);
    }
    return done();
  }
};

Setup& Shared() {
  static Setup setup;
  return setup;
}

void BM_IdentifyToNames(benchmark::State& state) {
  Setup& setup = Shared();
  CameraPage& page = setup.app->window().cameraPage;
  const Text succeeded = FromUtf8("成功 ");
  for (auto _ : state) {
    page.identifyButton.Click();
    if (!setup.TickUntil([&] { return page.statusLabel.text().rfind(succeeded, 0) == 0; })) {
      state.SkipWithError(ToUtf8(page.problemLabel.text()).c_str());
      return;
    }
  }
  state.counters["faces"] = static_cast<double>(page.picture.marks().size());
}
BENCHMARK(BM_IdentifyToNames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20)->Repetitions(3);

}  // namespace
