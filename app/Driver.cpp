// The headless driver (fixed step, scripted input) and the shared run set-up.
#include "app/Driver.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include "app/LoopDriver.h"
#include "engine/app/EngineLoop.h"
#include "engine/app/InputScript.h"
#include "engine/app/RunHooks.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/Content.h"
#include "engine/content/SceneLoader.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/services/SaveStore.h"
#include "engine/services/Services.h"
#include "engine/services/SocialSdk.h"
#include "game/data/PlayerProgress.h"
#include "game/ui/UISafeArea.h"

namespace rw::app {
namespace {

bool IsNumber(const std::string& s) {
  return !s.empty() &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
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
    // Digits only, so any value too long for an int is beyond the build as well.
    const bool inBuild = arg.size() < 10 && std::stoi(arg) < sm.SceneCount();
    if (!inBuild)
      throw std::runtime_error("--scene " + arg + ": the build has " +
                               std::to_string(sm.SceneCount()) + " scenes");
    return {"", std::stoi(arg)};
  }
  if (int i = sm.IndexOf(arg); i >= 0) return {"", i};
  std::error_code ec;
  const std::filesystem::path file = std::filesystem::weakly_canonical(arg, ec);
  if (!ec && std::filesystem::is_regular_file(file)) {
    for (const auto& root : Content::Roots()) {
      const auto canonRoot = std::filesystem::weakly_canonical(root, ec);
      auto rel = file.lexically_relative(canonRoot);
      if (!rel.empty() && *rel.begin() != "..")
        return {rel.generic_string(), sm.IndexOf(rel.generic_string())};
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
  double dt =
      last ? static_cast<double>(now - last) / static_cast<double>(SDL_GetPerformanceFrequency())
           : 1.0 / 60;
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
      // Escape also leaves fullscreen; the game still hears it (it pauses a run).
      if (key == SDLK_ESCAPE && render.GetWindow() && render.GetWindow()->Fullscreen())
        render.GetWindow()->SetFullscreen(false);
    }
    render.HandleEvent(e);
    Input::HandleSdlEvent(e);
  }
  return true;
}

// The window's place and size as the player left them, kept in the save file beside the record.
constexpr const char* kWindowKey = "Window";

void PlaceWindow(const Options& o, WindowOptions& wo) {
  const auto saved = SaveStore::GetJson(kWindowKey);
  if (!saved || !saved->is_object()) return;
  auto read = [&](const char* name, int lo, int hi) -> std::optional<int> {
    const auto it = saved->find(name);
    if (it == saved->end() || !it->is_number_integer()) return std::nullopt;
    const long long v = it->get<long long>();
    if (v < lo || v > hi) return std::nullopt;
    return static_cast<int>(v);
  };
  if (!o.sizeGiven) {
    const auto w = read("width", 90, 8192), h = read("height", 160, 8192);
    if (w && h) {
      wo.width = *w;
      wo.height = *h;
    }
  }
  const auto x = read("x", -16384, 16384), y = read("y", -16384, 16384);
  if (x && y) {
    wo.x = x;
    wo.y = y;
  }
}

void SaveWindowPlacement(const Window& window) {
  if (window.Fullscreen() || window.Minimized()) return;  // keep the last ordinary placement
  int x = 0, y = 0, w = 0, h = 0;
  window.GetPlacement(x, y, w, h);
  SaveStore::SetJson(kWindowKey, {{"x", x}, {"y", y}, {"width", w}, {"height", h}});
}

std::string UntilEvent(const std::string& until) {
  if (until == "won") return "level_won";
  if (until == "failed") return "level_failed";
  return until;
}

// The same file, however it is spelled; false when either does not exist.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec);
}

// --trace replaces its file: it must not name the input script or anything in the content.
void CheckTracePath(const Options& o, const std::vector<std::filesystem::path>& contentRoots) {
  if (o.trace.empty() || o.trace == "-") return;
  if (!o.input.empty() && SameFile(o.trace, o.input)) {
    throw std::runtime_error("--trace " + o.trace +
                             ": that is the input script (--input); the trace would overwrite it");
  }
  std::error_code ec;
  const auto target = std::filesystem::weakly_canonical(std::filesystem::absolute(o.trace, ec), ec);
  for (const auto& root : contentRoots) {
    const auto canonRoot =
        std::filesystem::weakly_canonical(std::filesystem::absolute(root, ec), ec);
    const auto rel = target.lexically_relative(canonRoot);
    if (!rel.empty() && *rel.begin() != "..") {
      throw std::runtime_error("--trace " + o.trace + ": inside the content folder " +
                               root.string() + "; write the trace elsewhere");
    }
  }
}

// A picture that cannot be written is found out before the run, not after it.
void CheckScreenshotPath(const std::string& path) {
  std::error_code ec;
  const auto parent = std::filesystem::absolute(path, ec).parent_path();
  if (!std::filesystem::is_directory(parent, ec)) {
    throw std::runtime_error("--screenshot " + path + ": the folder " + parent.string() +
                             " does not exist");
  }
  if (std::filesystem::is_directory(path, ec))
    throw std::runtime_error("--screenshot " + path + ": is a folder");
}

// Every scene of the build and the input settings are read before the first frame, so a fault
// in a later level stops the game at launch instead of when the player reaches it.
void CheckBuildScenesAtLaunch() {
  if (Content::Exists("input.json"))
    Input::LoadSettings(*Content::LoadJson("input.json"), "input.json");
  for (const auto& path : SceneManager::Get().BuildList()) CheckSceneFile(path);
}

// Everything a run holds between frames. It lives on the heap: in the browser the frame loop
// outlives the call that set it up.
struct Session {
  Session(const Options& options, std::vector<std::filesystem::path> roots)
      : o(options), contentRoots(std::move(roots)) {}

  const Options o;
  const std::vector<std::filesystem::path> contentRoots;
  InputScript script;
  Scene scene;
  std::unique_ptr<EngineLoop> loop;
  RenderSystem* render = nullptr;
  bool windowed = false;
  bool showHeadless = false;
  bool stop = false;
  bool screenshotDone = true;
  std::string screenshotError;
  bool requested = false;
  int untilListener = 0;
  long long frames = 0;
  long long cap = 0;
  bool runUntilScreenshot = false;
  uint64_t last = 0;

  void Start();
  bool Frame(bool draw);
  void End(int& exitCode);
};

void Session::Start() {
  if (!o.input.empty()) script = InputScript::Load(o.input);

  auto& sm = SceneManager::Get();
  if (Content::Exists("build.json")) sm.LoadBuildList();
  StartScene start = ResolveStartScene(o.scene);
  if (start.path.empty() && sm.SceneCount() == 0)
    throw std::runtime_error("no scenes: content/build.json lists none");

  if (!o.simulateDevice.empty() && !game::UISafeArea::SetSimulatedDevice(o.simulateDevice)) {
    throw std::runtime_error("--simulate-device " + o.simulateDevice +
                             ": unknown device (iPhoneX, iPhoneXsMax, Pixel3XL_LSL, Pixel3XL_LSR)");
  }
  AudioDevice::SetMuted(o.mute);
  for (QualityLevel level :
       {QualityLevel::Low, QualityLevel::Medium, QualityLevel::High, QualityLevel::Ultra})
    if (o.quality == QualityName(level)) ChooseQualityLevel(level);

  loop = std::make_unique<EngineLoop>(scene);
  // With the systems up (layer names, input settings) every scene of the build is checked.
  CheckBuildScenesAtLaunch();
  CheckTracePath(o, contentRoots);
  if (!o.screenshot.empty()) CheckScreenshotPath(o.screenshot);
  // Only now, with the options and the content checked, may the trace replace its file.
  if (!Trace::Open(o.trace))
    throw std::runtime_error("--trace " + o.trace + ": cannot write the file");
  game::PlayerProgress::Launch(o.resetProgress);
  // Without --scene the game goes on where the player left it.
  if (o.scene.empty()) start.index = game::PlayerProgress::StartSceneIndex(sm.SceneCount());
  render = loop->FindSystem<RenderSystem>();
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
    if (const float aspect = game::UISafeArea::DeviceAspect(game::UISafeArea::Sim); aspect > 0)
      wo.aspect = aspect;
    if (windowed) PlaceWindow(o, wo);
    if (Content::Exists("sprites/icon.png"))
      wo.iconPath = Content::Resolve("sprites/icon.png").string();
    std::string error;
    if (!render->OpenWindow(wo, error))
      throw std::runtime_error("cannot open the game window: " + error + " (try --headless)");
    render->SetPresent(windowed);
    render->SetDrawOnlyCaptured(showHeadless);
    // A shown headless run presents once a second by design: no measure of the machine's speed.
    if (showHeadless) render->SetAutoQuality(false);
    render->GetWindow()->SetMinimizeCallback(
        [](bool minimized) { SocialSdk::NotifyShown(!minimized); });
    render->GetWindow()->SetFocusLostCallback([] {
      if (RunHooks::focusLost) RunHooks::focusLost();
    });
    WindowOpened(*render->GetWindow());
    Input::SetWindowSize(render->GetWindow()->Width(), render->GetWindow()->Height());
    if (windowed) {
      int wx = 0, wy = 0, ww = 0, wh = 0;
      render->GetWindow()->GetPlacement(wx, wy, ww, wh);
      Trace::Emit("window", {{"x", wx}, {"y", wy}, {"width", ww}, {"height", wh}});
    }
  } else if (render && !o.screenshot.empty()) {
    std::string error;
    if (!render->OpenHeadless(o.width, o.height, error))
      throw std::runtime_error("--screenshot: no offscreen GL context: " + error);
    render->SetDrawOnlyCaptured(true);  // only the captured frame is ever seen
  }
  screenshotDone = o.screenshot.empty();
  if (render && !o.screenshot.empty()) {
    render->onScreenshot = [this](bool ok, const std::string& what) {
      screenshotDone = true;
      if (!ok) screenshotError = what;
    };
  }

  const std::string untilEvent = UntilEvent(o.until);
  if (!untilEvent.empty()) {
    untilListener =
        Trace::AddListener([this, untilEvent](std::string_view ev, const nlohmann::json&) {
          if (ev == untilEvent ||
              (untilEvent == "ended" && (ev == "level_won" || ev == "level_failed")))
            stop = true;
        });
  }

  loop->onInput = [this] {
    // The listener rides on the main camera of whatever scene is loaded.
    if (Camera* cam = Camera::Main()) AudioSystem::SetListenerTransform(&cam->GetTransform());
    script.Dispatch(loop->RunTime(), [&](const ScriptEvent& ev) {
      switch (ev.kind) {
        case ScriptEvent::Kind::Press:
          // A tap at the button's centre: what covers it takes it, as for a player.
          if (!RunHooks::pressButton || !RunHooks::pressButton(ev.name)) {
            log::warn(
                "{}:{}: the tap did not reach the game screen's \"{}\" (no such button, "
                "or it is hidden or covered)",
                o.input, ev.line, ev.name);
          }
          break;
        case ScriptEvent::Kind::Stick:
          Input::SetGamepadStick(ev.x);
          break;
        case ScriptEvent::Kind::Submit:
          Input::PressSubmit();
          break;
        case ScriptEvent::Kind::AppHide:
          SocialSdk::NotifyShown(false);
          break;
        case ScriptEvent::Kind::AppShow:
          SocialSdk::NotifyShown(true);
          break;
        case ScriptEvent::Kind::AppBlur:
          if (RunHooks::focusLost) RunHooks::focusLost();
          break;
        case ScriptEvent::Kind::Key: {
          Input::Key key = Input::Key::Count;
          if (Input::KeyByName(ev.name, key)) Input::FeedKey(key);
          break;
        }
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

  loop->LoadInitialScene(start.path, start.index);

  cap = o.frames;
  runUntilScreenshot = !o.screenshot.empty() && o.frames < 0 && untilEvent.empty();
  if (cap < 0) cap = (untilEvent.empty() && !runUntilScreenshot) ? 3600 : 360000;
}

// One frame of the run; false once it is over. `draw` matters only to a shown headless run.
bool Session::Frame(bool draw) {
  if (!windowed) {
    if (stop || frames >= cap) return false;
    if (showHeadless && render) {
      // Only the shown frames (and the last one) are drawn; pointer and window events do not
      // steer a scripted run.
      render->SetPresent(draw || frames + 1 >= cap);
      SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // The frame whose game time reaches --at is the one captured.
    if (!requested && !o.screenshot.empty() && loop->RunTime() + o.dt >= o.at - 1e-9) {
      if (render) render->RequestScreenshot(o.screenshot);
      requested = true;
    }
    loop->RunFrame(o.dt);
    ++frames;
    return !(runUntilScreenshot && requested && screenshotDone);
  }
  if (stop || (o.frames >= 0 && frames >= o.frames)) return false;
  if (!PumpWindowEvents(*render)) return false;
  if (render->GetWindow() && render->GetWindow()->Minimized())
    SDL_Delay(50);  // paused: do not spin
  if (!requested && !o.screenshot.empty() && loop->RunTime() >= o.at) {
    render->RequestScreenshot(o.screenshot);
    requested = true;
  }
  loop->RunFrame(FrameDelta(last));
  ++frames;
  return true;
}

void Session::End(int& exitCode) {
  if (!windowed && !screenshotDone)
    throw std::runtime_error("--screenshot: no frame was drawn (is the render module built?)");
  if (windowed && render && render->GetWindow()) SaveWindowPlacement(*render->GetWindow());
  if (untilListener) Trace::RemoveListener(untilListener);
  untilListener = 0;
  nlohmann::json end = {{"frames", frames}};
  if (RunHooks::endFields) RunHooks::endFields(end);
  Trace::Emit("end", end);
  if (!screenshotError.empty()) {
    std::cerr << "rungway: --screenshot: " << screenshotError << "\n";
    exitCode = 1;
  }
}

// Bad content or a bad input script ends the run with one line on stderr and exit code 2;
// anything else is a fault of the game, not of the input: still a message, never an abort.
template <class F>
bool Guarded(F&& f, int& exitCode) {
  try {
    f();
    return true;
  } catch (const ContentErrors& all) {
    for (const auto& e : all.All()) std::cerr << "rungway: " << e.what() << "\n";
    exitCode = 2;
  } catch (const ContentError& e) {
    std::cerr << "rungway: " << e.what() << "\n";
    exitCode = 2;
  } catch (const std::runtime_error& e) {
    std::cerr << "rungway: " << e.what() << "\n";
    exitCode = 2;
  } catch (const std::exception& e) {
    std::cerr << "rungway: internal error: " << e.what() << "\n";
    exitCode = 1;
  }
  return false;
}

}  // namespace

int Run(const Options& o) {
  // The content folders as configured; a scene file given on its own adds its folder later.
  const std::vector<std::filesystem::path> contentRoots = Content::Roots();
  if (o.seed) Random::Seed(*o.seed);
  Time::Reset();

  ServicesOptions so;
  so.contentDirectory = Content::Roots().empty() ? "content" : Content::Roots().front();
  so.saveDirectory = o.saveDir;
  so.language = o.language;
  std::string saveError;
  if (!Services::Configure(so, &saveError)) {
    std::cerr << "rungway: " << (o.saveDir.empty() ? "data folder" : "--save-dir " + o.saveDir)
              << ": " << saveError << "\n";
    return 2;
  }
  // The log lives with the saves, in the user's data folder.
  log::Init((SaveStore::Directory() / "rungway.log").string(), o.verbose);

  static int exitCode = 0;
  static std::unique_ptr<Session> session;
  static std::string tracePath;
  exitCode = 0;
  tracePath = o.trace;
  session = std::make_unique<Session>(o, contentRoots);
  auto finish = [] {
    // A run stopped by an error has no closing event.
    if (exitCode == 0) Guarded([] { session->End(exitCode); }, exitCode);
    // The page goes on showing the run's last picture: its window (the canvas) stays.
    if (!KeepsWindowAfterRun()) session.reset();
    if (!Trace::Close()) {
      std::cerr << "rungway: --trace " << tracePath << ": the trace could not be written in full ("
                << Trace::LastError() << ")\n";
      if (exitCode == 0) exitCode = 1;
    }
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
