// Graphics quality levels and what each one turns on.
#pragma once

namespace rw {

enum class QualityLevel { Low = 0, Medium = 1, High = 2, Ultra = 3 };

enum class ShadowMode { None, Blob, Map };

struct QualitySettings {
  int msaaSamples = 0;
  ShadowMode shadows = ShadowMode::Blob;
  int shadowMapSize = 1024;
  // Radius of the percentage-closer filter in texels: larger is softer.
  int shadowFilterRadius = 1;
  bool postProcessing = false;
  bool bloom = false;
  // The light worked out at the corners of each triangle and blended across: softer toon
  // edges on round things, a fraction of the per-pixel cost.
  bool vertexLighting = false;
  // How many times FrameRenderer's pixel limit a coarser version of a shape may stray from the
  // finest. Low takes half a pixel more on the scenery for the triangles it saves; whatever
  // carries an outline (the player's toy, which the eye follows) stays at the limit.
  float lodRelief = 1.0f;
  // Whether the round shapes' four-sided versions (Mesh::Lod::tiny) are used for things a few
  // pixels across. Low saves their triangles; the other qualities would only split their far
  // copies over one more draw per shape.
  bool tinyVersions = false;
};

QualitySettings SettingsFor(QualityLevel level);
// The level a player starts at until the automatic quality or their own choice changes it.
// The automatic quality only ever steps down, so a platform starts where it can hold its frame
// rate: Medium on a desktop, Low in a browser (phones, software rasterisers).
QualityLevel DefaultQualityLevel();
const char* QualityName(QualityLevel level);

}  // namespace rw
