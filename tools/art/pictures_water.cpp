// Water, metal and surface pictures. The caustic net, the noise and the
// surfaces tile seamlessly; the 32 caustic frames loop in time.
#include "tools/art/picture_art.h"

#include <algorithm>

namespace {

// The gap between the nearest and second-nearest feature point of a
// periodic cell pattern with `cells` cells across; the points circle their
// cells, a whole number of turns per loop, so `phase` 0 and 1 agree.
float cellEdge(float u, float v, int cells, float phase, int seed) {
  float gx = u * static_cast<float>(cells), gy = v * static_cast<float>(cells);
  int cx = static_cast<int>(std::floor(gx)), cy = static_cast<int>(std::floor(gy));
  float f1 = 1e9f, f2 = 1e9f;
  for (int oy = -1; oy <= 1; ++oy)
    for (int ox = -1; ox <= 1; ++ox) {
      int x = cx + ox, y = cy + oy;
      int hx = ((x % cells) + cells) % cells, hy = ((y % cells) + cells) % cells;
      float turns = 1.0f + std::floor(hash01(hx, hy, seed + 3) * 2.0f);
      float angle = 2 * kPi * (phase * turns + hash01(hx, hy, seed + 4));
      float px = static_cast<float>(x) + 0.5f + 0.3f * (hash01(hx, hy, seed) - 0.5f) + 0.22f * std::cos(angle);
      float py = static_cast<float>(y) + 0.5f + 0.3f * (hash01(hx, hy, seed + 1) - 0.5f) + 0.22f * std::sin(angle);
      float d = std::sqrt((gx - px) * (gx - px) + (gy - py) * (gy - py));
      if (d < f1) {
        f2 = f1;
        f1 = d;
      } else if (d < f2) {
        f2 = d;
      }
    }
  return f2 - f1;
}

}  // namespace

Picture paintCaustic(int frame, int width, int height) {
  const float phase = static_cast<float>(frame) / 32.0f;
  return renderPicture(width, height, 4, [=](float u, float v) {
    float net = std::exp(-cellEdge(u, v, 4, phase, 40) * 9.0f) + 0.5f * std::exp(-cellEdge(u, v, 7, phase, 50) * 12.0f);
    net = net * net;
    return rgb(0.02f, 0.07f, 0.22f) + rgb(0.5f, 0.8f, 1.0f) * net;
  });
}

Picture paintMetal(int width, int height) {
  return renderPicture(width, height, 2, [](float u, float v) {
    float brushed = fractalNoise(u * 64, v * 2, 3, 64, 61) * 0.25f;
    float sheen = 0.5f + 0.5f * std::cos(2 * kPi * v);
    float c = 0.35f + 0.35f * sheen + brushed;
    return rgb(0.75f, 0.82f, 0.95f) * c;
  });
}

Picture paintFishScales(int width, int height) {
  return renderPicture(width, height, 3, [](float u, float v) {
    // Overlapping arcs in offset rows, silver on a blue-green back.
    float gx = u * 16, gy = v * 16;
    float row = std::floor(gy);
    float shifted = gx + (static_cast<int>(row) % 2) * 0.5f;
    float fx = fract(shifted) - 0.5f, fy = fract(gy);
    float arc = std::sqrt(fx * fx + fy * fy);
    float rim = smoothstep(0.08f, 0.0f, std::abs(arc - 0.55f));
    float belly = smoothstep(0.0f, 1.0f, v);
    Rgb base = mix(rgb(0.15f, 0.35f, 0.45f), rgb(0.75f, 0.8f, 0.85f), belly);
    return base * (0.75f + 0.25f * fy) + rgb(0.9f, 0.95f, 1.0f) * (rim * 0.5f);
  });
}

Picture paintNoise(int width, int height) {
  return renderPicture(width, height, 1, [](float u, float v) {
    float n = fractalNoise(u * 8, v * 8, 6, 8, 71);
    return rgb(n, n, n);
  });
}

Picture paintBumpColour(int width, int height) {
  return renderPicture(width, height, 2, [](float u, float v) {
    float n = fractalNoise(u * 8, v * 8, 5, 8, 81);
    float cracks = smoothstep(0.04f, 0.0f, std::abs(fractalNoise(u * 4, v * 4, 3, 4, 82) - 0.5f));
    Rgb ice = mix(rgb(0.35f, 0.5f, 0.7f), rgb(0.8f, 0.9f, 1.0f), n);
    return ice * (1 - 0.5f * cracks);
  });
}

Picture paintBumpHeight(int width, int height) {
  return renderPicture(width, height, 2, [](float u, float v) {
    float n = fractalNoise(u * 8, v * 8, 5, 8, 81);
    float cracks = smoothstep(0.04f, 0.0f, std::abs(fractalNoise(u * 4, v * 4, 3, 4, 82) - 0.5f));
    float h = clamp01(n - 0.5f * cracks);
    return rgb(h, h, h);
  });
}

Picture paintStripe(int width, int height) {
  return renderPicture(width, height, 2, [](float u, float v) {
    // A soft horizontal light streak that fades at both ends.
    float across = std::exp(-std::pow((v - 0.5f) * 5.0f, 2.0f));
    float along = std::sin(kPi * u);
    return rgb(0.7f, 0.85f, 1.0f) * (across * along);
  });
}

Picture paintEdges(int width, int height) {
  // White in the middle, dark towards the border: as inverse luminance it
  // leaves the middle clear and darkens the edges of whatever it covers.
  return renderPicture(width, height, 1, [](float u, float v) {
    float x = (u - 0.5f) * 2, y = (v - 0.5f) * 2;
    float edge = std::max(std::abs(x), std::abs(y));
    float round = std::sqrt(x * x + y * y) * 0.7071f;
    float c = 1 - smoothstep(0.55f, 1.0f, 0.5f * edge + 0.5f * round);
    return rgb(c, c, c);
  });
}

Picture paintIceBlocks(int width, int height) {
  return renderPicture(width, height, 2, [](float u, float v) {
    float gx = u * 4, gy = v * 8;
    float row = std::floor(gy);
    float bx = fract(gx + (static_cast<int>(row) % 2) * 0.5f), by = fract(gy);
    float joint = std::min(std::min(bx, 1 - bx) * 2.0f, std::min(by, 1 - by));
    float mortar = smoothstep(0.0f, 0.06f, joint);
    float n = fractalNoise(u * 16, v * 16, 3, 16, 91);
    Rgb ice = mix(rgb(0.45f, 0.6f, 0.8f), rgb(0.85f, 0.93f, 1.0f), n);
    return ice * (0.25f + 0.75f * mortar);
  });
}

Picture paintLogoSurface(int width, int height) {
  return renderPicture(width, height, 2, [](float u, float v) {
    float n = fractalNoise(u * 8, v * 8, 4, 8, 101);
    return mix(rgb(0.55f, 0.7f, 0.95f), rgb(1.0f, 0.95f, 0.8f), v) * (0.7f + 0.3f * n);
  });
}
