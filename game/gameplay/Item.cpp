// Pickups: pop-in, random facing, the rejecting second and the spin of the visible part.
#include "game/gameplay/Item.h"

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "game/tween/TweenScale.h"

namespace rw::game {

RW_REGISTER_COMPONENT(Item);

void Item::Reflect(Fields& f) {
  f("meshArea", meshArea);
  // "type" names the component in content, so the pickup kind is authored as "itemType".
  f("itemType", type);
  f("amount", amount);
}

void Item::Start() {
  if (auto* pop = GetComponent<TweenScale>()) pop->In();
  GetTransform().SetRotation(QuatFromEuler({0.0f, Random::Value() * 360.0f, 0.0f}));
}

void Item::Update() {
  if (rejectTimer < REJECT_TIME) rejectTimer += Time::DeltaTime();
  if (meshArea) meshArea->Rotate({0.0f, 100.0f * Time::DeltaTime(), 0.0f}, Space::Self);
}

}  // namespace rw::game

void rw::ValueIO<rw::game::Item::Type>::Read(const json& j, game::Item::Type& v,
                                             const std::string& p, const LoadContext& c) {
  using T = game::Item::Type;
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if (s == "Money") return void(v = T::Money);
    if (s == "Diamond") return void(v = T::Diamond);
    c.Fail(p, "expected Money, Diamond (or a number), got \"" + s + "\"");
  }
  int32_t n = 0;
  ReadValue(j, n, p, c);
  v = static_cast<T>(n);
}

rw::json rw::ValueIO<rw::game::Item::Type>::Write(game::Item::Type v) {
  if (v == game::Item::Type::Money) return "Money";
  if (v == game::Item::Type::Diamond) return "Diamond";
  return static_cast<int32_t>(v);
}
