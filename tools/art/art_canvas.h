// The canvas of the procedural pictures: colours, a supersampling renderer
// over a shading function, deterministic hashed noise (optionally periodic, so
// textures tile), and the small shape helpers the painters share. Needs only
// the C++ standard library; every result is the same on every run.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

constexpr float kPi = 3.14159265358979f;

struct Rgb {
  float r = 0, g = 0, b = 0;
};
inline Rgb rgb(float r, float g, float b) { return Rgb{r, g, b}; }
inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator*(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }
inline Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Rgb mix(Rgb a, Rgb b, float t) { return a * (1 - t) + b * t; }

inline float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float smoothstep(float edge0, float edge1, float x) {
  float t = clamp01((x - edge0) / (edge1 - edge0));
  return t * t * (3 - 2 * t);
}
inline float fract(float v) { return v - std::floor(v); }

// An 8-bit RGB picture, top row first, no padding.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};

// A hash of integer coordinates to [0, 1).
float hash01(int x, int y, int seed);

// Triangular dither noise in (-1, 1) steps of one level for pixel (x, y):
// slow gradients break into fine grain instead of bands.
inline float ditherOffset(int x, int y) { return hash01(x, y, 9001) + hash01(x, y, 9002) - 1.0f; }

// One channel to 8 bits. Values within about a level of black stay exactly
// black, so sprite borders are pure black for additive blending and keyed
// holes stay at the key colour.
inline uint8_t quantize(float value, float dither) {
  const float level = clamp01(value) * 255.0f;
  if (level < 0.5f) return 0;
  const float dithered = level < 2.0f ? level : level + dither;
  return static_cast<uint8_t>(std::lround(dithered < 0 ? 0 : (dithered > 255 ? 255 : dithered)));
}

// Renders shade(u, v) with u, v in [0, 1) (v = 0 at the top) averaged over
// samples x samples points per pixel.
template <typename Shade>
Picture renderPicture(int width, int height, int samples, Shade shade) {
  Picture picture{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3)};
  const float step = 1.0f / static_cast<float>(samples);
  const float weight = 1.0f / static_cast<float>(samples * samples);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      Rgb sum;
      for (int sy = 0; sy < samples; ++sy)
        for (int sx = 0; sx < samples; ++sx)
          sum = sum + shade((static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) * step) /
                                static_cast<float>(width),
                            (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) * step) /
                                static_cast<float>(height));
      uint8_t *out = &picture.rgb[(static_cast<size_t>(y) * width + x) * 3];
      const float dither = ditherOffset(x, y);
      out[0] = quantize(sum.r * weight, dither);
      out[1] = quantize(sum.g * weight, dither);
      out[2] = quantize(sum.b * weight, dither);
    }
  }
  return picture;
}

// Smooth value noise on an integer lattice; with period > 0 it repeats every
// `period` lattice units in x and y.
float valueNoise(float x, float y, int period, int seed);
// Sum of `octaves` noise layers, each twice the frequency at half the
// amplitude; normalised to about [0, 1]. Periodic when period > 0.
float fractalNoise(float x, float y, int octaves, int period, int seed);

// Distance from p to the segment a-b.
float segmentDistance(float px, float py, float ax, float ay, float bx, float by);

// A six-armed snowflake: coverage-like brightness (0..1, with a soft glow)
// at (x, y) in a frame where the flake's arms reach radius 1. `style` picks
// one of many branch patterns; `rotation` turns the flake (radians).
float snowflake(float x, float y, int style, float rotation);

// 1 inside a sprite, falling to 0 over the outer 4% towards every edge: glow
// tails end in pure black at the border instead of being cut there.
inline float spriteEdge(float u, float v) {
  float d = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
  return smoothstep(0.0f, 0.04f, d);
}

// A soft round glow: 1 at the centre, falling off over `radius`.
inline float glow(float dx, float dy, float radius) {
  float d2 = (dx * dx + dy * dy) / (radius * radius);
  return std::exp(-d2 * 4.0f);
}
