// The built-in GLSL programs: toon-lit meshes, shadow depth, outline hull, coloured quads, sky
// gradient and the post-processing chain.
#include "engine/render/Shaders.h"

namespace rw::shaders {

// The mesh programs come in variants (see FrameRenderer::UseMeshShader): SHADOW_MAP with
// SHADOW_FILTER (0 is one hardware-filtered tap, N a (2N+1)^2 percentage-closer filter),
// TEXTURED, and LIGHT_PER_VERTEX (the light worked out at the corners and blended across, for
// the cheapest level: a software rasteriser's cost is in what runs per pixel) with
// FINAL_PER_VERTEX where no texture is multiplied in (the finished colour at the corners: one
// output to set up per triangle instead of six). A software rasteriser runs both sides of a
// branch on a uniform, so code a frame does not need is compiled out rather than skipped.
// kMeshLight comes before both stages' code.
const char* const kMeshLight = R"(
uniform vec3 uCameraPos;
uniform vec2 uFogRange;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
// What multiplies the base colour of a lit surface with unit normal n at world, and in rim the
// sky light added after it. shadow is 1 in full light.
vec3 ToonLight(vec3 n, vec3 world, float soft, float shadow, out vec3 rim) {
  // Soft toon: a smooth but narrow step between the lit and shaded sides.
  float lit = smoothstep(-soft * 0.5, soft * 0.5, dot(n, -uLightDir)) * shadow;
  vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  // A soft rim of sky light keeps toy silhouettes readable on the shaded side; floors and
  // tops, seen at grazing angles, get none or they would wash out toward the horizon.
  float facing = 1.0 - max(dot(n, normalize(uCameraPos - world)), 0.0);
  rim = uAmbientSky * (facing * facing * facing * (1.0 - clamp(n.y, 0.0, 1.0)) * 0.18);
  return ambient + uLightColor * lit * 0.6;
}
// Distance haze into the sky's horizon colour keeps the far track soft.
float FogAt(vec3 world) { return smoothstep(uFogRange.x, uFogRange.y, distance(world, uCameraPos)); }
)";

// The profile's colour grading and vignette: an affine map of the colour at each pixel. Shared
// by the composite pass and by the programs that apply it as they draw (FORWARD_POST).
const char* const kPost = R"(
uniform float uExposure;
uniform float uContrast;
uniform float uSaturation;
uniform vec3 uFilter;
uniform float uVignetteIntensity;
uniform float uVignetteSmoothness;
uniform vec3 uVignetteColor;
uniform float uAspect;
vec3 Grade(vec3 c) {
  c *= exp2(uExposure);
  c *= uFilter;
  float luma = dot(c, vec3(0.2126, 0.7152, 0.0722));
  c = mix(vec3(luma), c, 1.0 + uSaturation / 100.0);
  return (c - 0.5) * (1.0 + uContrast / 100.0) + 0.5;
}
// How far toward the vignette colour the pixel at uv (0..1 over the picture) goes: none at the
// middle of the top and bottom edges less smoothness, intensity's worth at the corners.
float VignetteAt(vec2 uv) {
  vec2 d = (uv - 0.5) * vec2(uAspect, 1.0) * 2.0;
  float v = smoothstep(1.0 - uVignetteSmoothness, 1.0 + uVignetteSmoothness, length(d));
  return clamp(v * uVignetteIntensity, 0.0, 1.0);
}
// The picture's place in the window (x, y, width, height), and 1 for colour added to what lies
// below rather than blended over it.
uniform vec4 uPostViewport;
uniform float uPostAdditive;
// Grading and vignette as a fragment is drawn, so no second pass over the picture is needed.
// Blending over the picture commutes with an affine map; what is added takes its linear part.
vec3 PostForward(vec3 c, vec2 fragCoord) {
  float v = VignetteAt((fragCoord - uPostViewport.xy) / uPostViewport.zw);
  vec3 blended = mix(Grade(clamp(c, 0.0, 1.0)), uVignetteColor, v);
  vec3 added = (Grade(c) - Grade(vec3(0.0))) * (1.0 - v);
  return mix(blended, added, uPostAdditive);
}
)";

// FINAL_PER_VERTEX needs LIGHT_PER_VERTEX as well, since shade, rim and fog exist only under it.
// Cofactors keep normals right under uneven scale: with scale (2, 1, 1) the normal (1, 1, 0)
// becomes (1, 2, 0), still at right angles to the stretched edge (2, -1, 0). Its length is off, so
// it is normalised wherever it is used. iEmission.a carries the toon softness, not an opacity; the
// floor of 0.01 keeps the two smoothstep edges apart, as equal edges are undefined in GLSL. Light
// worked out here takes shadow as 1, so vertex-lit variants show no cast shadows.
const char* const kMeshVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iEmission;
layout(location = 10) in vec2 iFlags;
uniform mat4 uViewProj;
// With FINAL_PER_VERTEX, the finished colour is the one output.
#if FINAL_PER_VERTEX
uniform vec3 uFogColor;
out vec4 vFinal;
#else
// Per instance, so the same over a triangle: flat costs the rasteriser no interpolation.
flat out vec4 vColor;
flat out vec4 vEmission;
flat out vec2 vFlags;
#endif
#if LIGHT_PER_VERTEX && !FINAL_PER_VERTEX
out vec3 vShade;
out vec3 vRim;
out float vFog;
#elif !LIGHT_PER_VERTEX
out vec3 vNormal;
out vec3 vWorld;
#endif
#if TEXTURED
out vec2 vUV;
#endif
#if SHADOW_MAP
uniform mat4 uLightViewProj;
out vec4 vLightPos;
#endif
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPos, 1.0);
  // The cofactor matrix is the inverse-transpose up to scale, without an inverse per vertex.
  mat3 m = mat3(model);
  vec3 normal = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1])) * aNormal;
#if LIGHT_PER_VERTEX
  vec3 shade = vec3(1.0);
  vec3 rim = vec3(0.0);
  if (iFlags.x > 0.5)
    shade = ToonLight(normalize(normal), world.xyz, max(iEmission.a, 0.01), 1.0, rim);
  float fog = FogAt(world.xyz);
#endif
#if FINAL_PER_VERTEX
  vFinal = vec4(mix(iColor.rgb * shade + rim + iEmission.rgb, uFogColor, fog), iColor.a);
#else
  vColor = iColor;
  vEmission = iEmission;
  vFlags = iFlags;
#endif
#if LIGHT_PER_VERTEX && !FINAL_PER_VERTEX
  vShade = shade;
  vRim = rim;
  vFog = fog;
#elif !LIGHT_PER_VERTEX
  vNormal = normal;
  vWorld = world.xyz;
#endif
#if TEXTURED
  vUV = aUV;
#endif
#if SHADOW_MAP
  vLightPos = uLightViewProj * world;
#endif
  gl_Position = uViewProj * world;
}
)";

// ShadowAt() divides by w and maps -1..1 to 0..1; points beside or beyond the map count as fully
// lit. The 0.0015 taken off the depth stops a surface from shadowing itself. Taps lie 1.5 texels
// apart, so SHADOW_FILTER 1 averages 9 and reaches 1.5 texels, and 2 averages 25 and reaches 3.
// Strength 0.6 in full shadow leaves 0.4 of the directional light; ambient and rim are untouched.
// Unlit instances skip ToonLight() but still get emission and fog. v is flipped because image rows
// are uploaded top first.
const char* const kMeshFS = R"(#version 330 core
#if FINAL_PER_VERTEX
in vec4 vFinal;
#else
flat in vec4 vColor;
flat in vec4 vEmission;
// Lit (x) and shadow-receiving (y), per instance, so both kinds share a draw.
flat in vec2 vFlags;
#if LIGHT_PER_VERTEX
in vec3 vShade;
in vec3 vRim;
in float vFog;
#else
in vec3 vNormal;
in vec3 vWorld;
#endif
#endif
uniform vec3 uFogColor;
out vec4 fragColor;
#if TEXTURED
in vec2 vUV;
uniform sampler2D uTex;
#endif
#if SHADOW_MAP
in vec4 vLightPos;
uniform sampler2DShadow uShadow;
uniform float uShadowStrength;

float ShadowAt() {
  vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
#if SHADOW_FILTER == 0
  return texture(uShadow, vec3(p.xy, p.z - 0.0015));
#else
  vec2 texel = 1.0 / vec2(textureSize(uShadow, 0));
  float sum = 0.0;
  for (int y = -SHADOW_FILTER; y <= SHADOW_FILTER; ++y)
    for (int x = -SHADOW_FILTER; x <= SHADOW_FILTER; ++x)
      sum += texture(uShadow, vec3(p.xy + vec2(x, y) * texel * 1.5, p.z - 0.0015));
  return sum / float((2 * SHADOW_FILTER + 1) * (2 * SHADOW_FILTER + 1));
#endif
}
#endif

void main() {
#if FINAL_PER_VERTEX
  fragColor = vFinal;
#else
#if TEXTURED
  vec4 base = texture(uTex, vec2(vUV.x, 1.0 - vUV.y)) * vColor;
#else
  vec4 base = vColor;
#endif
#if LIGHT_PER_VERTEX
  vec3 color = base.rgb * vShade + vRim;
  float fog = vFog;
#else
  vec3 color = base.rgb;
  if (vFlags.x > 0.5) {
    float shadow = 1.0;
#if SHADOW_MAP
    if (vFlags.y > 0.5) shadow = mix(1.0, ShadowAt(), uShadowStrength);
#endif
    vec3 rim;
    color = base.rgb * ToonLight(normalize(vNormal), vWorld, max(vEmission.a, 0.01), shadow, rim) +
            rim;
  }
  float fog = FogAt(vWorld);
#endif
  fragColor = vec4(mix(color + vEmission.rgb, uFogColor, fog), base.a);
#endif
#ifdef FORWARD_POST
  fragColor.rgb = PostForward(fragColor.rgb, gl_FragCoord.xy);
#endif
}
)";

// Takes the model matrix from the same attribute locations as kMeshVS, so the same instance layout
// can feed both. uLightViewProj must be the matrix kMeshVS gets when the map is read, or the
// shadows land in the wrong place.
const char* const kDepthVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
uniform mat4 uLightViewProj;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  gl_Position = uLightViewProj * model * vec4(aPos, 1.0);
}
)";

// Fixed-function depth writes do all the work, so there is no colour output to declare.
const char* const kDepthFS = R"(#version 330 core
void main() {}
)";

// Pushes each vertex outward on screen along its projected normal. With iWidth.x 4 and a picture
// 1080 tall, uWidthScale is 1.125 and the width 4.5 pixels: 4.5 * 2 / 1080 is about 0.0083 in
// device units vertically, and the factor clip.w cancels the later perspective divide. A normal
// pointing straight along the view has no screen direction, so the length test leaves that vertex
// in place instead of dividing by zero. Vertices at one position must share aSmoothNormal, or the
// hull splits open there.
const char* const kOutlineVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec3 aSmoothNormal;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColor;
// x: the width in pixels of a 960-pixel-tall picture.
layout(location = 9) in vec4 iWidth;
uniform mat4 uViewProj;
// Picture height / 960 for the hull; 0 for the pass that marks the object's own pixels.
uniform float uWidthScale;
uniform vec2 uViewport;
out vec4 vColor;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 clip = uViewProj * model * vec4(aPos, 1.0);
  mat3 m = mat3(model);
  vec3 worldNormal = normalize(mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1])) * aSmoothNormal);
  vec4 clipNormal = uViewProj * vec4(worldNormal, 0.0);
  vec2 dir = clipNormal.xy;
  float len = length(dir);
  float width = iWidth.x * uWidthScale;
  if (len > 1e-5 && width > 0.0) {
    // Constant width in pixels whatever the distance: offset in normalised device units.
    clip.xy += dir / len * width * 2.0 / uViewport * clip.w;
  }
  vColor = iColor;
  gl_Position = clip;
}
)";

// PostForward() comes from kPost, which must stand ahead of this body when FORWARD_POST is
// defined. It works from gl_FragCoord, so uPostViewport has to be in window pixels: with x 100 and
// width 800, the pixel at 500 gets u = 0.5.
const char* const kOutlineFS = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() {
  fragColor = vColor;
#ifdef FORWARD_POST
  fragColor.rgb = PostForward(fragColor.rgb, gl_FragCoord.xy);
#endif
}
)";

// There is no model matrix, so positions must arrive already in the space uViewProj expects.
// Locations 1 and 2 hold UV and colour here, unlike in the mesh programs, so the two vertex
// layouts cannot be swapped.
const char* const kColorVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
void main() {
  vUV = aUV;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// The texture is always sampled, so a plain coloured quad needs a white one bound. v is not
// flipped as in kMeshFS: v = 0 reads the first uploaded row. For additive draws PostForward()
// subtracts the graded black: contrast 20 turns 0 into -0.1, and without the subtraction black
// texels would darken what lies below.
const char* const kColorFS = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
  fragColor = texture(uTex, vUV) * vColor;
#ifdef FORWARD_POST
  fragColor.rgb = PostForward(fragColor.rgb, gl_FragCoord.xy);
#endif
}
)";

// Vertex ids 0, 1 and 2 give p = (0, 0), (2, 0), (0, 2) and so corners (-1, -1), (3, -1), (-1, 3):
// one triangle that covers the picture with vUV running 0..1 across it. It reads no attributes, so
// a draw of three vertices is enough. The depth comes out as exactly 1, so a depth test against a
// buffer cleared to 1 must accept equal values.
const char* const kFullscreenVS = R"(#version 330 core
out vec2 vUV;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
  vUV = p;
  // At the far plane, so the sky fills only what the scene left empty.
  gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

// The gradient follows height in the picture, not the view direction. Everything below 0.35 is
// plain uBottom, and at 0.675 the two colours mix half and half.
const char* const kSkyFS = R"(#version 330 core
in vec2 vUV;
uniform vec4 uTop;
uniform vec4 uBottom;
out vec4 fragColor;
void main() {
  fragColor = mix(uBottom, uTop, smoothstep(0.35, 1.0, vUV.y));
#ifdef FORWARD_POST
  fragColor.rgb = PostForward(fragColor.rgb, gl_FragCoord.xy);
#endif
}
)";

// The first blur pass reads the full-size picture and keeps only what is bright enough: the
// bright pass and the blur across in one draw.
const char* const kBrightBlurFS = R"(#version 330 core
in vec2 vUV;
uniform sampler2D uTex;
uniform vec2 uStep;
uniform float uThreshold;
out vec4 fragColor;
vec3 Bright(vec2 uv) {
  vec3 c = texture(uTex, uv).rgb;
  // Brightness as the eye sees it: a pale blue or pink surface has one channel near 1 and is
  // no highlight, while white glints and the haze near the horizon are.
  float b = dot(c, vec3(0.2126, 0.7152, 0.0722));
  return c * smoothstep(uThreshold - 0.05, uThreshold + 0.05, b);
}
void main() {
  const float w[5] = float[](0.227027, 0.1945946, 0.1216216, 0.054054, 0.016216);
  vec3 sum = Bright(vUV) * w[0];
  for (int i = 1; i < 5; ++i) {
    sum += Bright(vUV + uStep * float(i)) * w[i];
    sum += Bright(vUV - uStep * float(i)) * w[i];
  }
  fragColor = vec4(sum, 1.0);
}
)";

// One axis of a nine-tap blur; uStep is the offset between taps in UV, such as (0, 1 / height) for
// the vertical pass. Two passes cost 18 reads where a 9 x 9 kernel costs 81. The centre weight
// plus twice the other four comes to 1 within rounding, so brightness is kept. The weights match
// kBrightBlurFS; change both together or the blur differs between axes. The target must not be the
// texture being read, which GL leaves undefined.
const char* const kBlurFS = R"(#version 330 core
in vec2 vUV;
uniform sampler2D uTex;
uniform vec2 uStep;
out vec4 fragColor;
void main() {
  const float w[5] = float[](0.227027, 0.1945946, 0.1216216, 0.054054, 0.016216);
  vec3 sum = texture(uTex, vUV).rgb * w[0];
  for (int i = 1; i < 5; ++i) {
    sum += texture(uTex, vUV + uStep * float(i)).rgb * w[i];
    sum += texture(uTex, vUV - uStep * float(i)).rgb * w[i];
  }
  fragColor = vec4(sum, 1.0);
}
)";

// The order matters: bloom is added first and so is graded with the scene, while the vignette
// colour goes in after grading and keeps its own value. Clamping comes last because grading can
// leave the range: contrast 50 takes black to -0.25. GRADING and VIGNETTE need kPost ahead of this
// body. A scene already drawn with FORWARD_POST must not be graded again here.
const char* const kCompositeFS = R"(#version 330 core
in vec2 vUV;
uniform sampler2D uScene;
uniform sampler2D uBloom;
uniform float uBloomIntensity;
uniform vec3 uBloomTint;
out vec4 fragColor;
void main() {
  vec3 c = texture(uScene, vUV).rgb;
#if BLOOM
  c += texture(uBloom, vUV).rgb * uBloomTint * uBloomIntensity;
#endif
#if GRADING
  c = Grade(c);
#endif
#if VIGNETTE
  c = mix(c, uVignetteColor, VignetteAt(vUV));
#endif
  fragColor = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

}  // namespace rw::shaders
