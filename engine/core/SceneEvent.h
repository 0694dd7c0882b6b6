// A parameterless event with an ordered list of listeners, authored in content or added in code.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace rw {

class SceneEvent {
 public:
  using Listener = std::function<void()>;

  // Returns an id for RemoveListener.
  int AddListener(Listener l);
  void RemoveListener(int id);
  void RemoveAllListeners();
  // Calls the listeners in order. A listener may add or remove listeners: the ones added run
  // from the next Invoke on, the ones removed are skipped if they have not run yet. A listener
  // that raises this same event again would loop until the stack runs out: that is a
  // ContentError naming where the event was authored.
  void Invoke();
  size_t ListenerCount() const;

  // How the listener was authored, for error messages and tools.
  struct Authored {
    std::string target;     // object path from the scene root
    std::string component;  // component type name
    std::string method;     // method name in the component's method table
  };
  std::vector<Authored> authored;
  // The content file and JSON pointer the listeners came from, for the re-entry error.
  std::string authoredFile;
  std::string authoredPointer;

 private:
  struct Entry {
    int id;
    bool removed;
    Listener fn;
  };
  std::vector<Entry> entries_;
  int nextId_ = 1;
  int invokeDepth_ = 0;
  bool needsCompact_ = false;
};

}  // namespace rw
