// A circle of line points, rebuilt whenever one of its settings changes.
#include "game/fx/FXLineRendererCircle.h"

#include <cmath>

#include "engine/content/Methods.h"
#include "engine/core/Registry.h"

namespace rw::game {

// Shapes a line renderer into a circle from a point count, a width and a radius. OnEnable sets the
// line's mode and lays out the points; each setter stores its value and calls Rebuild, which
// recomputes them all.
RW_REGISTER_COMPONENT(FXLineRendererCircle);

void FXLineRendererCircle::ReflectMethods(Methods& m) {
  m.Arg<int>("SetVertexCount", [this](int v) { SetVertexCount(v); });
  m.Arg<float>("SetLineWitdh", [this](float v) { SetLineWitdh(v); });
  m.Arg<float>("SetRadius", [this](float v) { SetRadius(v); });
}

void FXLineRendererCircle::Reflect(Fields& f) {
  f("vertexCount", vertexCount);
  f("lineWidth", lineWidth);
  f("radius", radius);
}

LineRenderer* FXLineRendererCircle::GetLineRenderer() {
  // Looks again while the reference is empty, so setters also work before OnEnable.
  if (!lineRenderer) lineRenderer.Reset(GetComponent<LineRenderer>());
  return lineRenderer.Get();
}

void FXLineRendererCircle::OnEnable() {
  if (LineRenderer* lr = GetLineRenderer()) {
    lr->SetLoop(true);
    // Local space makes the circle follow the object's transform.
    lr->SetUseWorldSpace(false);
  }
  Rebuild();
}

void FXLineRendererCircle::SetVertexCount(int v) {
  vertexCount = v;
  Rebuild();
}

void FXLineRendererCircle::SetLineWitdh(float v) {
  lineWidth = v;
  Rebuild();
}

void FXLineRendererCircle::SetRadius(float v) {
  radius = v;
  Rebuild();
}

void FXLineRendererCircle::Rebuild() {
  LineRenderer* lr = GetLineRenderer();
  if (!lr) return;
  lr->SetWidthMultiplier(lineWidth);
  lr->SetPositionCount(vertexCount);
  if (vertexCount <= 0) return;
  // The loop closes the last gap, so no point repeats the first: 4 points step by about 1.57
  // radians and land on +x, +z, -x and -z.
  const float step = 6.2831855f / float(vertexCount);
  float angle = 0.0f;
  for (int i = 0; i < lr->PositionCount(); ++i) {
    lr->SetPosition(i, {radius * std::cos(angle), 0.0f, radius * std::sin(angle)});
    angle += step;
  }
}

}  // namespace rw::game
