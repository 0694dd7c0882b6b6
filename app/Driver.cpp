// The headless driver (fixed step, scripted input) and the shared run set-up.
#include "app/Driver.h"

#include <cctype>
#include <filesystem>
#include <iostream>

#include "engine/app/EngineLoop.h"
#include "engine/app/InputScript.h"
#include "engine/app/RunHooks.h"
#include "engine/content/Content.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/services/Services.h"
#include "engine/services/SocialSdk.h"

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

std::string UntilEvent(const std::string& until) {
  if (until == "won") return "level_won";
  if (until == "failed") return "level_failed";
  return until;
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

  int exitCode = 0;
  long long frames = 0;
  std::string lastState;
  try {
    InputScript script;
    if (!o.input.empty()) script = InputScript::Load(o.input);

    auto& sm = SceneManager::Get();
    if (Content::Exists("build.json")) sm.LoadBuildList();
    const StartScene start = ResolveStartScene(o.scene);
    if (start.path.empty() && sm.SceneCount() == 0) throw std::runtime_error("no scenes: content/build.json lists none");

    Scene scene;
    EngineLoop loop(scene);

    bool stop = false;
    const std::string untilEvent = UntilEvent(o.until);
    int untilListener = 0;
    if (!untilEvent.empty()) {
      untilListener = Trace::AddListener([&](std::string_view ev, const nlohmann::json&) {
        if (ev == untilEvent || (untilEvent == "ended" && (ev == "level_won" || ev == "level_failed"))) stop = true;
      });
    }

    loop.onInput = [&] {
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
          default:
            if (RunHooks::pointer) RunHooks::pointer(ev);
            break;
        }
      });
    };

    loop.LoadInitialScene(start.path, start.index);

    long long cap = o.frames;
    if (cap < 0) cap = untilEvent.empty() ? 3600 : 360000;
    while (!stop && frames < cap) {
      loop.RunFrame(o.dt);
      ++frames;
    }
    if (untilListener) Trace::RemoveListener(untilListener);

    nlohmann::json end = {{"frames", frames}};
    if (RunHooks::endFields) RunHooks::endFields(end);
    Trace::Emit("end", end);
  } catch (const ContentError& e) {
    std::cerr << "rungway: " << e.what() << "\n";
    exitCode = 2;
  } catch (const std::runtime_error& e) {
    std::cerr << "rungway: " << e.what() << "\n";
    exitCode = 2;
  }
  Trace::Close();
  Services::Shutdown();
  return exitCode;
}

}  // namespace rw::app
