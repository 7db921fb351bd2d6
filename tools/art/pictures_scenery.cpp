// Scenery and object pictures: fir trees, forest, sky, ornaments, the ship.
// Sprites are drawn on pure black.
#include "tools/art/picture_art.h"

#include <algorithm>

namespace {

// How much of a fir tree covers (x, y): x in [-1, 1] across, y in [0, 1]
// from the tip down. Also tells how much snow lies there (upper edges of
// the tiers).
struct FirSample {
  float cover = 0;
  float snow = 0;
  float trunk = 0;
};

FirSample firAt(float x, float y) {
  FirSample s;
  const int tiers = 5;
  for (int i = 0; i < tiers; ++i) {
    float top = 0.04f + 0.15f * static_cast<float>(i);
    float bottom = top + 0.24f + 0.02f * static_cast<float>(i);
    if (y < top || y > bottom) continue;
    float t = (y - top) / (bottom - top);
    float maxWidth = 0.22f + 0.16f * static_cast<float>(i);
    // The branch tips droop and are ragged.
    float ragged = 0.06f * valueNoise(y * 60, static_cast<float>(i) * 7 + (x > 0 ? 3.0f : 0.0f), 0, 5);
    float half = maxWidth * std::pow(t, 0.8f) + ragged * t;
    float edge = (half - std::abs(x)) * 80;
    float cover = clamp01(edge);
    if (cover > s.cover) {
      s.cover = cover;
      // Snow sits on the upper surface of each tier.
      float surface = y - top - (std::abs(x) / std::max(maxWidth, 0.01f)) * (bottom - top) * 0.85f;
      s.snow = smoothstep(0.035f, 0.0f, std::abs(surface)) * 0.9f;
    }
  }
  if (std::abs(x) < 0.05f && y > 0.8f && y < 0.97f) s.trunk = 1;
  return s;
}

Rgb firColour(float u, float v) {
  float x = (u - 0.5f) * 2, y = v;
  FirSample s = firAt(x, y);
  float needles = 0.6f + 0.4f * fractalNoise(u * 40, v * 40, 2, 0, 7);
  Rgb green = rgb(0.05f, 0.28f, 0.14f) * needles;
  Rgb body = mix(green, rgb(0.9f, 0.95f, 1.0f), clamp01(s.snow)) * s.cover;
  Rgb trunk = rgb(0.25f, 0.15f, 0.08f) * (s.trunk * (1 - s.cover));
  return body + trunk;
}

}  // namespace

Picture paintFirSprite(int width, int height) {
  return renderPicture(width, height, 2, [](float u, float v) { return firColour(u, v); });
}

Picture paintDecoratedFir(int number, int width, int height) {
  // The 40 frames step through one 120-frame loop of twinkling lights.
  const float phase = static_cast<float>(number) / 120.0f;
  return renderPicture(width, height, 2, [=](float u, float v) {
    Rgb c = firColour(u, v);
    float x = (u - 0.5f) * 2;
    // Ornaments and lights on a loose lattice inside the tree's outline.
    float gx = u * 14, gy = v * 14;
    int cx = static_cast<int>(gx), cy = static_cast<int>(gy);
    for (int oy = -1; oy <= 1; ++oy)
      for (int ox = -1; ox <= 1; ++ox) {
        int ix = cx + ox, iy = cy + oy;
        float px = static_cast<float>(ix) + hash01(ix, iy, 1), py = static_cast<float>(iy) + hash01(ix, iy, 2);
        if (firAt((px / 14 - 0.5f) * 2, py / 14).cover < 1) continue;
        float kind = hash01(ix, iy, 3);
        float dx = gx - px, dy = gy - py;
        if (kind < 0.3f) {
          // A ball ornament with a highlight.
          Rgb ball = kind < 0.1f ? rgb(0.9f, 0.7f, 0.2f) : kind < 0.2f ? rgb(0.8f, 0.15f, 0.15f) : rgb(0.3f, 0.5f, 1.0f);
          float r = std::sqrt(dx * dx + dy * dy);
          float body = smoothstep(0.28f, 0.22f, r);
          c = mix(c, ball * (0.6f + 0.4f * (1 - r / 0.28f)) + rgb(1, 1, 1) * glow(dx + 0.08f, dy + 0.08f, 0.08f), body);
        } else if (kind < 0.7f) {
          // A light that twinkles on its own rhythm, looping with the frames.
          float twinkle = 0.5f + 0.5f * std::sin(2 * kPi * (phase * (1 + std::floor(kind * 4)) + hash01(ix, iy, 4)));
          c = c + rgb(1.0f, 0.85f, 0.45f) * (glow(dx, dy, 0.35f) * twinkle);
        }
      }
    // The star on the tip.
    float sx = x, sy = (v - 0.04f) * 2;
    float ray = std::exp(-std::abs(sx) * 40) * std::exp(-std::abs(sy) * 8) + std::exp(-std::abs(sy) * 40) * std::exp(-std::abs(sx) * 8);
    float pulse = 0.8f + 0.2f * std::sin(2 * kPi * phase * 2);
    return c + rgb(1.0f, 0.9f, 0.5f) * ((glow(sx, sy, 0.06f) + ray * 0.6f) * pulse);
  });
}

Picture paintForest(int width, int height) {
  return renderPicture(width, height, 2, [](float u, float v) {
    // Tiling needles and snow clumps for the forest mesh.
    float needles = fractalNoise(u * 32, v * 8, 4, 32, 111);
    float snow = smoothstep(0.55f, 0.7f, fractalNoise(u * 8, v * 8, 4, 8, 112));
    Rgb green = mix(rgb(0.02f, 0.12f, 0.06f), rgb(0.1f, 0.35f, 0.18f), needles);
    return mix(green, rgb(0.85f, 0.9f, 1.0f), snow);
  });
}

Picture paintNightSky(int width, int height) {
  return renderPicture(width, height, 2, [](float u, float v) {
    Rgb sky = mix(rgb(0.01f, 0.02f, 0.08f), rgb(0.08f, 0.15f, 0.35f), v * v);
    float gx = u * 64, gy = v * 64;
    int cx = static_cast<int>(gx), cy = static_cast<int>(gy);
    float star = 0;
    if (hash01(cx, cy, 121) > 0.8f) {
      float px = static_cast<float>(cx) + hash01(cx, cy, 122), py = static_cast<float>(cy) + hash01(cx, cy, 123);
      star = glow(gx - px, gy - py, 0.12f + 0.15f * hash01(cx, cy, 124));
    }
    float haze = fractalNoise(u * 4, v * 4, 4, 4, 125) * 0.08f;
    return sky + rgb(0.9f, 0.95f, 1.0f) * star + rgb(0.3f, 0.4f, 0.6f) * haze;
  });
}

Picture paintFrostBurr(int width, int height) {
  return renderPicture(width, height, 3, [](float u, float v) {
    float x = (u - 0.5f) * 2, y = (v - 0.5f) * 2;
    float r = std::sqrt(x * x + y * y), a = std::atan2(y, x);
    // Needles radiating from a small core.
    float spikes = std::pow(std::abs(std::cos(a * 18 + 2 * std::sin(a * 5))), 40.0f);
    float needle = spikes * smoothstep(0.95f, 0.3f, r);
    float core = smoothstep(0.32f, 0.25f, r);
    return rgb(0.75f, 0.88f, 1.0f) * clamp01(needle + core * 0.8f) + rgb(0.3f, 0.5f, 0.9f) * glow(x, y, 0.8f) * 0.2f;
  });
}

Picture paintOrnamentBall(int width, int height) {
  return renderPicture(width, height, 4, [](float u, float v) {
    float x = (u - 0.5f) * 2, y = (v - 0.5f) * 2;
    float r2 = x * x + y * y;
    if (r2 > 1) return rgb(0.05f, 0.08f, 0.2f);
    float z = std::sqrt(1 - r2);
    float light = clamp01(-0.5f * x - 0.6f * y + 0.62f * z);
    float highlight = std::pow(light, 30.0f);
    return rgb(0.25f, 0.45f, 0.9f) * (0.3f + 0.7f * light) + rgb(1, 1, 1) * highlight;
  });
}

Picture paintShipHull(int width, int height) {
  return renderPicture(width, height, 2, [](float u, float v) {
    // Planks along u, frost along the upper rim, a snowy deck band.
    float plank = fract(v * 16);
    float seam = smoothstep(0.0f, 0.08f, std::min(plank, 1 - plank));
    float grain = fractalNoise(u * 4, v * 64, 3, 4, 131);
    Rgb wood = mix(rgb(0.25f, 0.16f, 0.1f), rgb(0.5f, 0.35f, 0.22f), grain) * (0.5f + 0.5f * seam);
    float frost = smoothstep(0.6f, 0.8f, fractalNoise(u * 16, v * 16, 4, 16, 132)) * 0.7f;
    return mix(wood, rgb(0.85f, 0.92f, 1.0f), frost);
  });
}

Picture paintShipRigging(int width, int height) {
  // Sails and ropes on exact black: black is the colour key, so only the
  // rigging stays.
  return renderPicture(width, height, 1, [](float u, float v) {
    float rope = std::min({std::abs(u - v), std::abs(u + v - 1), std::abs(u - 0.5f), std::abs(v - 0.1f)});
    float sail = (u > 0.15f && u < 0.85f && v > 0.2f && v < 0.8f) ? 1.0f : 0.0f;
    float billow = 0.75f + 0.25f * std::sin(kPi * (u - 0.15f) / 0.7f);
    if (sail > 0) return rgb(0.85f, 0.85f, 0.8f) * billow;
    if (rope < 0.012f) return rgb(0.45f, 0.35f, 0.25f);
    return rgb(0, 0, 0);
  });
}

Picture paintFrostFlowers(int width, int height) {
  return renderPicture(width, height, 3, [](float u, float v) {
    // Fern-like frost on dark glass.
    float x = u * 4, y = v * 4;
    float n = fractalNoise(x, y, 5, 4, 141);
    float veins = smoothstep(0.03f, 0.0f, std::abs(fract(n * 6) - 0.5f) - 0.45f);
    return rgb(0.05f, 0.1f, 0.2f) + rgb(0.7f, 0.85f, 1.0f) * (veins * n);
  });
}

Picture paintVignette(int number, int width, int height) {
  // Four small framed pictures: moon, star, fir, flake.
  return renderPicture(width, height, 4, [=](float u, float v) {
    float x = (u - 0.5f) * 2, y = (v - 0.5f) * 2;
    float frame = std::max(std::abs(x), std::abs(y));
    Rgb back = mix(rgb(0.02f, 0.04f, 0.12f), rgb(0.1f, 0.18f, 0.4f), v);
    Rgb c = back;
    if (number == 1) {
      float moon = smoothstep(0.45f, 0.42f, std::sqrt(x * x + y * y)) * smoothstep(0.4f, 0.45f, std::sqrt((x - 0.2f) * (x - 0.2f) + (y + 0.1f) * (y + 0.1f)));
      c = c + rgb(1.0f, 0.95f, 0.75f) * moon;
    } else if (number == 2) {
      c = c + rgb(1, 1, 1) * (glow(x, y, 0.2f) + std::exp(-std::abs(x) * 20) * std::exp(-std::abs(y) * 3) * 0.6f);
    } else if (number == 3) {
      c = c + firColour(u, v);
    } else {
      c = c + rgb(0.9f, 0.95f, 1.0f) * snowflake(x * 1.3f, y * 1.3f, 7, 0);
    }
    return mix(c, rgb(0.8f, 0.85f, 0.95f), smoothstep(0.86f, 0.9f, frame));
  });
}
