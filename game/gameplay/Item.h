// A spinning pickup (money or a diamond) with an amount: it pops in, refuses collection for its
// first second, and remembers whether it has been taken.
#pragma once

#include <cstdint>
#include <string>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"

namespace rw::game {

class Item : public Component {
 public:
  // Only these two values are named; others are kept as numbers.
  enum class Type : int32_t { Money = 2, Diamond = 4 };

  Ref<Transform> meshArea;
  Type type = static_cast<Type>(0);
  int amount = 0;

  void Reflect(Fields& f) override;
  void Start() override;
  void Update() override;

  bool IsRejecting() const { return rejectTimer < REJECT_TIME; }
  bool Collected() const { return collected; }
  void SetCollected(bool value) { collected = value; }

 private:
  static constexpr float REJECT_TIME = 1.0f;
  float rejectTimer = 0.0f;
  bool collected = false;
};

}  // namespace rw::game

// "Money", "Diamond", or any number.
template <>
struct rw::ValueIO<rw::game::Item::Type> {
  static void Read(const json& j, game::Item::Type& v, const std::string& p, const LoadContext& c);
  static json Write(game::Item::Type v);
};
