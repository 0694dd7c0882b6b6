// The headless driver (fixed step, scripted input) and the shared run set-up.
#include "app/Driver.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>

#include "app/LoopDriver.h"
#include "engine/app/EngineLoop.h"
#include "engine/app/InputScript.h"
#include "engine/app/RunHooks.h"
#include "engine/content/Content.h"
#include "engine/content/SceneManager.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/Camera.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/services/SaveStore.h"
#include "engine/services/Services.h"
#include "engine/services/SocialSdk.h"
#include "game/ui/UISafeArea.h"

namespace rw::app {
namespace {

bool IsNumber(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

struct StartScene {
  std::string path;  // a scene file, or empty for a build index
  int index = 0;
};

// --scene: a build index, a scene name, a build path, or any scene file on disk.
StartScene ResolveStartScene(const std::string& arg) {
  auto& sm = SceneManager::Get();
  if (arg.empty()) return {};
  if (IsNumber(arg)) {
    const int i = std::stoi(arg);
    if (i >= sm.SceneCount()) throw std::runtime_error("--scene " + arg + ": the build has " + std::to_string(sm.SceneCount()) + " scenes");
    return {"", i};
  }
  if (int i = sm.IndexOf(arg); i >= 0) return {"", i};
  std::error_code ec;
  const std::filesystem::path file = std::filesystem::weakly_canonical(arg, ec);
  if (!ec && std::filesystem::is_regular_file(file)) {
    for (const auto& root : Content::Roots()) {
      const auto canonRoot = std::filesystem::weakly_canonical(root, ec);
      auto rel = file.lexically_relative(canonRoot);
      if (!rel.empty() && *rel.begin() != "..") return {rel.generic_string(), sm.IndexOf(rel.generic_string())};
    }
    // A fixture outside the content folder: its own folder becomes a content root too.
    Content::AddRoot(file.parent_path());
    return {file.filename().string(), -1};
  }
  if (Content::Exists(arg)) return {arg, sm.IndexOf(arg)};
  throw std::runtime_error("--scene " + arg + ": no scene with that index, name or file");
}

// Real time between frames in the windowed driver, capped so a stall does not jump the game.
double FrameDelta(uint64_t& last) {
  const uint64_t now = SDL_GetPerformanceCounter();
  double dt = last ? static_cast<double>(now - last) / static_cast<double>(SDL_GetPerformanceFrequency()) : 1.0 / 60;
  last = now;
  return std::clamp(dt, 0.0, 0.1);
}

// Window events, fullscreen keys and pointer input. Returns false when the player closes the game.
bool PumpWindowEvents(RenderSystem& render) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) return false;
    if (e.type == SDL_KEYDOWN && !e.key.repeat) {
      const auto key = e.key.keysym.sym;
      const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
      if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
        if (render.GetWindow()) render.GetWindow()->ToggleFullscreen();
        continue;
      }
      if (key == SDLK_ESCAPE && render.GetWindow() && render.GetWindow()->Fullscreen()) {
        render.GetWindow()->SetFullscreen(false);
        continue;
      }
    }
    render.HandleEvent(e);
    Input::HandleSdlEvent(e);
  }
  return true;
}

std::string UntilEvent(const std::string& until) {
  if (until == "won") return "level_won";
  if (until == "failed") return "level_failed";
  return until;
}

// Everything a run holds between frames. It lives on the heap: in the browser the frame loop
// outlives the call that set it up.
struct Session {
  explicit Session(const Options& options) : o(options), loop(scene) {}

  const Options o;
  InputScript script;
  Scene scene;
  EngineLoop loop;
  RenderSystem* render = nullptr;
  bool windowed = false;
  bool showHeadless = false;
  bool stop = false;
  bool screenshotDone = true;
  bool requested = false;
  int untilListener = 0;
  long long frames = 0;
  long long cap = 0;
  bool runUntilScreenshot = false;
  uint64_t last = 0;

  void Start();
  bool Frame(bool draw);
  void End();
};

void Session::Start() {
  if (!o.input.empty()) script = InputScript::Load(o.input);

  auto& sm = SceneManager::Get();
  if (Content::Exists("build.json")) sm.LoadBuildList();
  const StartScene start = ResolveStartScene(o.scene);
  if (start.path.empty() && sm.SceneCount() == 0) throw std::runtime_error("no scenes: content/build.json lists none");

  if (!o.simulateDevice.empty() && !game::UISafeArea::SetSimulatedDevice(o.simulateDevice)) {
    throw std::runtime_error("--simulate-device " + o.simulateDevice +
                             ": unknown device (iPhoneX, iPhoneXsMax, Pixel3XL_LSL, Pixel3XL_LSR)");
  }
  AudioDevice::SetMuted(o.mute);

  render = loop.FindSystem<RenderSystem>();
  windowed = !o.headless;
  // A headless run in the browser is shown on the page's canvas now and then (see Frame).
  showHeadless = !windowed && ShowsHeadlessRuns() && o.screenshot.empty();
  if (render && (windowed || showHeadless)) {
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);  // pads steer and press
    WindowOptions wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.fullscreen = o.fullscreen;
    // A simulated device shows its own shape, letterboxed in the window.
    if (const float aspect = game::UISafeArea::DeviceAspect(game::UISafeArea::Sim); aspect > 0) wo.aspect = aspect;
    std::string error;
    if (!render->OpenWindow(wo, error)) throw std::runtime_error("cannot open the game window: " + error + " (try --headless)");
    render->SetPresent(windowed);
    render->SetDrawOnlyCaptured(showHeadless);
    render->GetWindow()->SetMinimizeCallback([](bool minimized) { SocialSdk::NotifyShown(!minimized); });
    WindowOpened(*render->GetWindow());
    Input::SetWindowSize(render->GetWindow()->Width(), render->GetWindow()->Height());
  } else if (render && !o.screenshot.empty()) {
    std::string error;
    if (!render->OpenHeadless(o.width, o.height, error)) throw std::runtime_error("--screenshot: no offscreen GL context: " + error);
    render->SetDrawOnlyCaptured(true);  // only the captured frame is ever seen
  }
  screenshotDone = o.screenshot.empty();
  if (render && !o.screenshot.empty()) {
    render->onScreenshot = [this](bool ok, const std::string& what) {
      screenshotDone = true;
      if (!ok) log::error("screenshot failed: {}", what);
    };
  }

  const std::string untilEvent = UntilEvent(o.until);
  if (!untilEvent.empty()) {
    untilListener = Trace::AddListener([this, untilEvent](std::string_view ev, const nlohmann::json&) {
      if (ev == untilEvent || (untilEvent == "ended" && (ev == "level_won" || ev == "level_failed"))) stop = true;
    });
  }

  loop.onInput = [this] {
    // The listener rides on the main camera of whatever scene is loaded.
    if (Camera* cam = Camera::Main()) AudioSystem::SetListenerTransform(&cam->GetTransform());
    script.Dispatch(loop.RunTime(), [&](const ScriptEvent& ev) {
      switch (ev.kind) {
        case ScriptEvent::Kind::Press:
          if (!RunHooks::pressButton || !RunHooks::pressButton(ev.name)) {
            log::warn("{}:{}: no button named \"{}\" on the game screen", o.input, ev.line, ev.name);
          }
          break;
        case ScriptEvent::Kind::AppHide:
          SocialSdk::NotifyShown(false);
          break;
        case ScriptEvent::Kind::AppShow:
          SocialSdk::NotifyShown(true);
          break;
        case ScriptEvent::Kind::PointerDown:
          Input::FeedPointer(Input::PointerEvent::Down, ev.x, ev.y);
          break;
        case ScriptEvent::Kind::PointerMove:
          Input::FeedPointer(Input::PointerEvent::Move, ev.x, ev.y);
          break;
        case ScriptEvent::Kind::PointerUp:
          Input::FeedPointer(Input::PointerEvent::Up, ev.x, ev.y);
          break;
      }
    });
  };

  loop.LoadInitialScene(start.path, start.index);

  cap = o.frames;
  runUntilScreenshot = !o.screenshot.empty() && o.frames < 0 && untilEvent.empty();
  if (cap < 0) cap = (untilEvent.empty() && !runUntilScreenshot) ? 3600 : 360000;
}

// One frame of the run; false once it is over. `draw` matters only to a shown headless run.
bool Session::Frame(bool draw) {
  if (!windowed) {
    if (stop || frames >= cap) return false;
    if (showHeadless && render) {
      // Only the shown frames are drawn; pointer and window events do not steer a scripted run.
      render->SetPresent(draw);
      SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // The frame whose game time reaches --at is the one captured.
    if (!requested && !o.screenshot.empty() && loop.RunTime() + o.dt >= o.at - 1e-9) {
      if (render) render->RequestScreenshot(o.screenshot);
      requested = true;
    }
    loop.RunFrame(o.dt);
    ++frames;
    if (runUntilScreenshot && requested && screenshotDone) return false;
    return true;
  }
  if (stop || (o.frames >= 0 && frames >= o.frames)) return false;
  if (!PumpWindowEvents(*render)) return false;
  if (render->GetWindow() && render->GetWindow()->Minimized()) SDL_Delay(50);  // paused: do not spin
  if (!requested && !o.screenshot.empty() && loop.RunTime() >= o.at) {
    render->RequestScreenshot(o.screenshot);
    requested = true;
  }
  loop.RunFrame(FrameDelta(last));
  ++frames;
  return true;
}

void Session::End() {
  if (!windowed && !screenshotDone) throw std::runtime_error("--screenshot: no frame was drawn (is the render module built?)");
  if (untilListener) Trace::RemoveListener(untilListener);
  untilListener = 0;
  nlohmann::json end = {{"frames", frames}};
  if (RunHooks::endFields) RunHooks::endFields(end);
  Trace::Emit("end", end);
}

// Bad content or a bad input script ends the run with one line on stderr and exit code 2.
template <class F>
bool Guarded(F&& f, int& exitCode) {
  try {
    f();
    return true;
  } catch (const ContentError& e) {
    std::cerr << "rungway: " << e.what() << "\n";
  } catch (const std::runtime_error& e) {
    std::cerr << "rungway: " << e.what() << "\n";
  }
  exitCode = 2;
  return false;
}

}  // namespace

int Run(const Options& o) {
  if (!Trace::Open(o.trace)) {
    std::cerr << "rungway: --trace " << o.trace << ": cannot write the file\n";
    return 2;
  }
  if (o.seed) Random::Seed(*o.seed);
  Time::Reset();

  ServicesOptions so;
  so.contentDirectory = Content::Roots().empty() ? "content" : Content::Roots().front();
  so.saveDirectory = o.saveDir;
  so.language = o.language;
  Services::Configure(so);
  // The log lives with the saves, in the user's data folder.
  log::Init((SaveStore::Directory() / "rungway.log").string(), o.verbose);

  static int exitCode = 0;
  static std::unique_ptr<Session> session;
  exitCode = 0;
  session = std::make_unique<Session>(o);
  auto finish = [] {
    // A run stopped by an error has no closing event, as a crash-free exit would.
    if (exitCode == 0) Guarded([] { session->End(); }, exitCode);
    session.reset();
    Trace::Close();
    Services::Shutdown();
    return exitCode;
  };
  if (!Guarded([] { session->Start(); }, exitCode)) return finish();
  auto frame = [](bool draw) {
    bool more = false;
    Guarded([&] { more = session->Frame(draw); }, exitCode);
    return more && exitCode == 0;
  };
  return DriveLoop(frame, finish, o.headless);
}

}  // namespace rw::app
