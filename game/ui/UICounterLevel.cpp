// UICounterLevel: the level number read from the scene's name.
#include "game/ui/UICounterLevel.h"

#include <algorithm>
#include <cctype>

#include "engine/content/SceneManager.h"
#include "engine/core/Registry.h"
#include "game/utils/TextUtils.h"

namespace rw::game {

// Writes the level label from the active scene and keeps it current by polling. Start and Update
// both go through Show, which records the index and name it displayed; Update compares these with
// the scene manager's and rebuilds the text only on a difference.
RW_REGISTER_COMPONENT(UICounterLevel);

void UICounterLevel::Reflect(Fields& f) {
  f("text", text);
}

int UICounterLevel::LevelNumber(std::string_view name, int buildIndex) {
  // Scans from the back: in "w2_l012b" the end lands after the last 2 and the beginning on the 0,
  // giving 12.
  size_t end = name.size();
  while (end > 0 && !std::isdigit(static_cast<unsigned char>(name[end - 1]))) --end;
  size_t begin = end;
  while (begin > 0 && std::isdigit(static_cast<unsigned char>(name[begin - 1]))) --begin;
  // Index 4 gives 5; a negative index is raised to 0 first and gives 1.
  if (begin == end) return std::max(buildIndex, 0) + 1;
  // Far too many digits for a level: keep the last nine.
  begin = std::max(begin, end > 9 ? end - 9 : size_t{0});
  // Nine digits reach at most 999999999, which fits a 32-bit int, so the sum cannot overflow.
  int n = 0;
  for (size_t i = begin; i < end; ++i) n = n * 10 + (name[i] - '0');
  return n;
}

void UICounterLevel::Start() {
  if (!text) text.Reset(GetComponent<UIText>());
  Show();
}

void UICounterLevel::Update() {
  const SceneManager& sm = SceneManager::Get();
  if (sm.ActiveSceneIndex() != shownIndex || sm.ActiveSceneName() != shownScene) Show();
}

void UICounterLevel::Show() {
  const SceneManager& sm = SceneManager::Get();
  shownIndex = sm.ActiveSceneIndex();
  shownScene = sm.ActiveSceneName();
  if (UIText* t = text.Get())
    t->SetText(TextUtils::LocUpper("level") + " " +
               std::to_string(LevelNumber(shownScene, shownIndex)));
}

}  // namespace rw::game
