// Named events with a data value per name, for parts of the game that hold no reference to each
// other.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace rw {

class EventBus {
 public:
  using Listener = std::function<void(const std::string& name)>;

  // Listeners of a name are called in the order they subscribed. One that subscribes during an
  // emit is first called by the next emit; one unsubscribed during an emit is not called again,
  // even later in the same emit. Ids are never reused.
  static int Subscribe(std::string_view name, Listener listener);
  static void Unsubscribe(int id);
  static void Emit(std::string_view name);

  // The data stored under a name stays until replaced; listeners read it when the event fires.
  static void SetData(std::string_view name, nlohmann::json value);
  // Null when nothing was stored.
  static nlohmann::json GetData(std::string_view name);

  // Drops every listener and all data, for tests and restarts.
  static void Clear();

  // Unsubscribes when destroyed, so a component's listener cannot outlive it.
  class Subscription {
   public:
    Subscription() = default;
    Subscription(std::string_view name, Listener listener)
        : id_(EventBus::Subscribe(name, std::move(listener))) {}
    Subscription(Subscription&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
      if (this != &other) {
        Reset();
        id_ = std::exchange(other.id_, 0);
      }
      return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
      if (id_ != 0) EventBus::Unsubscribe(std::exchange(id_, 0));
    }
    bool Active() const { return id_ != 0; }

   private:
    int id_ = 0;
  };
};

}  // namespace rw
