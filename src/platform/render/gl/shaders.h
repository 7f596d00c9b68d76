#pragma once

// Colours are premultiplied throughout. A vertex colour with no alpha therefore adds light, which
// lets glows share a draw call with ordinary sprites.
//
// Each vertex shader puts out the colour before the texture coordinates. The software driver's
// fast way of filling blue-first surfaces from blue-first pictures goes by their order, not their
// names: with the coordinates first, it tints each pixel by its coordinates.
namespace orvalen::gl::shaders {

inline constexpr const char* kVertex = R"(#version 300 es
layout(location = 0) in vec4 inPosition;
layout(location = 1) in vec2 inUv;
layout(location = 2) in vec4 inColor;
out vec4 color;
out vec2 uv;
void main() {
  gl_Position = inPosition;
  uv = inUv;
  color = inColor;
})";

// The same, with what an outline needs besides.
inline constexpr const char* kOutlineVertex = R"(#version 300 es
layout(location = 0) in vec4 inPosition;
layout(location = 1) in vec2 inUv;
layout(location = 2) in vec4 inColor;
layout(location = 3) in vec4 inReach;
layout(location = 4) in vec4 inBounds;
out vec4 color;
out vec2 uv;
out vec4 reach;
out vec4 bounds;
void main() {
  gl_Position = inPosition;
  uv = inUv;
  color = inColor;
  reach = inReach;
  bounds = inBounds;
})";

// Comes before each fragment shader.
inline constexpr const char* kPrelude = R"(#version 300 es
precision highp float;
uniform highp sampler2D picture;
uniform vec4 parameters;
in vec4 color;
in vec2 uv;
out vec4 result;
vec3 Grey(vec3 rgb) { return vec3(dot(rgb, vec3(0.299, 0.587, 0.114))); }
)";

inline constexpr const char* kTint = "void main() { result = texture(picture, uv) * color; }";

inline constexpr const char* kGrey = R"(
void main() {
  vec4 texel = texture(picture, uv);
  result = vec4(Grey(texel.rgb), texel.a) * color;
})";

inline constexpr const char* kSilhouette =
    "void main() { result = texture(picture, uv).a * color; }";

// The clear corners of a solid shape must not hide what is behind them.
inline constexpr const char* kSolid = R"(
void main() {
  vec4 texel = texture(picture, uv);
  if (texel.a < 0.3) discard;
  result = texel * color;
})";

// The picture's shape shifted by the outline's width in eight directions, each copy laid over the
// ones before as blending would: reach.xy is the width along the shape's x, reach.zw along its y,
// and bounds the picture's corners, beyond which it is clear.
inline constexpr const char* kOutline = R"(
in vec4 reach;
in vec4 bounds;
float Cover(vec2 at) {
  bool inside = all(greaterThanEqual(at, bounds.xy)) && all(lessThanEqual(at, bounds.zw));
  return inside ? texture(picture, at).a : 0.0;
}
void main() {
  const float diagonal = 0.70710678;
  const vec2 directions[8] = vec2[8](vec2(1, 0), vec2(diagonal, diagonal), vec2(0, 1),
      vec2(-diagonal, diagonal), vec2(-1, 0), vec2(-diagonal, -diagonal), vec2(0, -1),
      vec2(diagonal, -diagonal));
  float clear = 1.0;
  // Once one copy hides the pixel wholly, the others cannot change it: most of the shape is inside
  // its picture, and takes one look instead of eight.
  for (int i = 0; i < 8 && clear > 0.0; ++i) {
    vec2 shift = directions[i].x * reach.xy + directions[i].y * reach.zw;
    clear *= 1.0 - Cover(uv - shift) * color.a;
  }
  result = color.a > 0.0 ? color * ((1.0 - clear) / color.a) : vec4(0.0);
})";

// One direction of a nine-pixel Gaussian, in five filtered samples. parameters.xy is one step.
inline constexpr const char* kBlur = R"(
vec4 Pair(float steps) {
  vec2 offset = parameters.xy * steps;
  return texture(picture, uv + offset) + texture(picture, uv - offset);
}
void main() {
  result = texture(picture, uv) * 0.2270 + Pair(1.3846) * 0.3162 + Pair(3.2308) * 0.0703;
})";

// parameters.rgb is the added colour, and parameters.a how much of the effect shows.
inline constexpr const char* kTone = R"(
void main() {
  vec4 texel = texture(picture, uv);
  result = vec4(mix(texel.rgb, Grey(texel.rgb) + parameters.rgb * texel.a, parameters.a), texel.a);
})";

}  // namespace orvalen::gl::shaders
