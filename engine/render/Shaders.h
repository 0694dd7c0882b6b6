// Sources of the built-in GLSL programs.
#pragma once

namespace rw::shaders {

// Declares the GLSL source strings; kMeshLight and kPost are fragments without a main() that go
// ahead of other sources, while the rest are whole stages to be paired into programs.
extern const char* const kMeshLight;
extern const char* const kPost;
extern const char* const kMeshVS;
extern const char* const kMeshFS;
extern const char* const kDepthVS;
extern const char* const kDepthFS;
extern const char* const kOutlineVS;
extern const char* const kOutlineFS;
extern const char* const kColorVS;
extern const char* const kColorFS;
extern const char* const kFullscreenVS;
extern const char* const kSkyFS;
extern const char* const kBrightBlurFS;
extern const char* const kBlurFS;
extern const char* const kCompositeFS;

}  // namespace rw::shaders
