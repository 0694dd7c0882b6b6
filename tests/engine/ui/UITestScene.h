// A scene with an overlay canvas and helpers to add elements and record pointer events.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISystem.h"

namespace rw::test {

inline std::vector<std::string>& Events() {
  static std::vector<std::string> log;
  return log;
}

// Logs "<object>.<event>" for every pointer event it receives.
class PointerRecorder : public Component,
                        public IPointerEnterHandler,
                        public IPointerExitHandler,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IPointerClickHandler {
 public:
  std::vector<int> clickCounts;
  void OnPointerEnter(PointerEventData&) override { Log("Enter"); }
  void OnPointerExit(PointerEventData&) override { Log("Exit"); }
  void OnPointerDown(PointerEventData&) override { Log("Down"); }
  void OnPointerUp(PointerEventData&) override { Log("Up"); }
  void OnPointerClick(PointerEventData& e) override {
    Log("Click");
    clickCounts.push_back(e.clickCount);
  }

 private:
  void Log(const char* what) { Events().push_back(Owner().Name() + "." + what); }
};

class UITest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    Events().clear();
    Scene::SetCurrent(&scene);
    Camera::SetPixelSize(540, 960);
    canvasObject = scene.CreateObject("Canvas", nullptr, true);
    canvas = canvasObject->AddComponent<Canvas>();
  }
  void TearDown() override {
    scene.Clear();
    Scene::SetCurrent(nullptr);
    Camera::SetPixelSize(540, 960);
  }

  // An element of the given size; anchors and pivot at the centre unless changed.
  RectTransform* Element(const std::string& name, glm::vec2 size, glm::vec2 pos = {0, 0},
                         SceneObject* parent = nullptr) {
    SceneObject* o =
        scene.CreateObject(name, &(parent ? parent : canvasObject)->GetTransform(), true);
    RectTransform* rt = o->GetRectTransform();
    rt->sizeDelta = size;
    rt->anchoredPosition = pos;
    return rt;
  }
  // Reference-screen point of a canvas point given from the canvas centre (y up).
  static glm::vec2 Screen(glm::vec2 fromCentre) { return {540 + fromCentre.x, 960 - fromCentre.y}; }

  Scene scene;
  UISystem ui;
  SceneObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
};

}  // namespace rw::test
