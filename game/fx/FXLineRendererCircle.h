// Lays the points of its object's line renderer out on a closed circle in the local x-z plane.
#pragma once

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/render/LineRenderer.h"

namespace rw::game {

class FXLineRendererCircle : public Component {
 public:
  int vertexCount = 40;
  float lineWidth = 0.2f;
  float radius = 2.0f;

  void Reflect(Fields& f) override;
  void ReflectMethods(Methods& m) override;
  void OnEnable() override;

  int VertexCount() const { return vertexCount; }
  void SetVertexCount(int v);
  float LineWitdh() const { return lineWidth; }
  void SetLineWitdh(float v);
  float Radius() const { return radius; }
  void SetRadius(float v);
  // The line renderer of this object, found on first use; null when it has none.
  LineRenderer* GetLineRenderer();

  void Rebuild();

 private:
  Ref<LineRenderer> lineRenderer;
};

}  // namespace rw::game
