// Hashed noise, segment distances and the snowflake shape of the canvas.
#include "tools/art/art_canvas.h"

#include <algorithm>

float hash01(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFFFF) / 16777216.0f;
}

float valueNoise(float x, float y, int period, int seed) {
  int x0 = static_cast<int>(std::floor(x));
  int y0 = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  auto wrap = [period](int v) { return period > 0 ? ((v % period) + period) % period : v; };
  float a = hash01(wrap(x0), wrap(y0), seed), b = hash01(wrap(x0 + 1), wrap(y0), seed);
  float c = hash01(wrap(x0), wrap(y0 + 1), seed), d = hash01(wrap(x0 + 1), wrap(y0 + 1), seed);
  float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

float fractalNoise(float x, float y, int octaves, int period, int seed) {
  float sum = 0, amplitude = 0.5f, total = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += valueNoise(x, y, period, seed + o * 131) * amplitude;
    total += amplitude;
    x *= 2;
    y *= 2;
    if (period > 0) period *= 2;
    amplitude *= 0.5f;
  }
  return sum / total;
}

float segmentDistance(float px, float py, float ax, float ay, float bx, float by) {
  float dx = bx - ax, dy = by - ay;
  float length2 = dx * dx + dy * dy;
  float t = length2 > 0 ? clamp01(((px - ax) * dx + (py - ay) * dy) / length2) : 0;
  float ex = px - (ax + t * dx), ey = py - (ay + t * dy);
  return std::sqrt(ex * ex + ey * ey);
}

float snowflake(float x, float y, int style, float rotation) {
  float r = std::sqrt(x * x + y * y);
  if (r > 1.15f) return 0;
  // Fold the plane into one twelfth: every arm and its mirror image agree.
  float a = std::atan2(y, x) - rotation;
  const float sector = kPi / 3;
  a = a - sector * std::floor(a / sector);
  if (a > sector / 2) a = sector - a;
  float px = r * std::cos(a), py = r * std::sin(a);

  const float width = 0.035f + 0.015f * hash01(style, 1, 7);
  float d = segmentDistance(px, py, 0, 0, 0.95f, 0);
  // Side branches at 60 degrees, their number and lengths set by the style.
  const int branches = 2 + style % 3;
  for (int k = 0; k < branches; ++k) {
    float t = 0.25f + 0.6f * (static_cast<float>(k) + 0.5f) / static_cast<float>(branches);
    float length = (0.15f + 0.3f * hash01(style, k, 3)) * (1.05f - t);
    d = std::min(d, segmentDistance(px, py, t, 0, t + length * 0.5f, length * 0.866f));
  }
  // A hexagonal plate or ring in the middle for some styles.
  if (style % 2 == 0) {
    float plate = 0.12f + 0.1f * hash01(style, 9, 5);
    float hex = px;  // distance to the hexagon's edge along the folded axis
    d = std::min(d, std::abs(hex - plate) + std::max(0.0f, py - plate * 0.58f));
  }
  float core = smoothstep(width, width * 0.4f, d);
  float haze = std::exp(-d * 18.0f) * 0.35f;
  return clamp01(core + haze) * smoothstep(1.15f, 0.9f, r);
}
