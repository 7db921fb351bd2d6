// Water, metal and surface pictures. The caustic net, the noise and the
// surfaces tile seamlessly; the 32 caustic frames loop in time.
#include "tools/art/picture_art.h"

#include <algorithm>
#include <vector>

namespace {

// One wave of the water surface: kx and ky whole periods across the picture,
// `turns` whole periods per loop of the 32 frames, and how far (in pictures)
// its slope bends the light at most.
struct SurfaceWave {
  int kx, ky, turns;
  float reach, phase;
};

// Long swells in several directions, travelling both ways; each alone bends
// the light just past focus, so together they draw a net of bright folds.
constexpr SurfaceWave kSurfaceWaves[] = {
    {2, 1, 1, 0.046f, 0.10f},   {-1, 3, -1, 0.032f, 0.70f}, {3, -2, 1, 0.029f, 0.30f},
    {-4, -1, 2, 0.025f, 0.55f}, {1, 4, -2, 0.025f, 0.90f},  {4, 3, 1, 0.020f, 0.20f},
    {-3, 4, 1, 0.020f, 0.45f},  {5, -1, -1, 0.019f, 0.80f}, {2, -5, 2, 0.018f, 0.65f},
};

// Where light falling straight down through the surface at (u, v) meets the
// floor, at `loop` (0 to 1) through the loop of frames.
void bentRay(float u, float v, float loop, float &landU, float &landV) {
  landU = u;
  landV = v;
  for (const SurfaceWave &w : kSurfaceWaves) {
    const float kx = static_cast<float>(w.kx), ky = static_cast<float>(w.ky);
    const float push = w.reach / std::sqrt(kx * kx + ky * ky) *
                       std::sin(2 * kPi * (kx * u + ky * v + static_cast<float>(w.turns) * loop + w.phase));
    landU += push * kx;
    landV += push * ky;
  }
}

}  // namespace

Picture paintCaustic(int frame, int width, int height) {
  // Light through a wavy water surface onto the floor: many rays per pixel,
  // each bent by the surface and counted where it lands; where the rays
  // bunch up the floor is bright. The surface repeats across the picture and
  // over the loop, and landing places wrap round the edges, so every frame
  // tiles exactly and frame 32 would be frame 0.
  const float loop = static_cast<float>(frame) / 32.0f;
  constexpr int kRays = 8;  // per pixel along each axis
  std::vector<float> light(static_cast<size_t>(width) * height, 0.0f);
  auto add = [&](int x, int y, float amount) {
    x = ((x % width) + width) % width;
    y = ((y % height) + height) % height;
    light[static_cast<size_t>(y) * width + x] += amount;
  };
  const float perRay = 1.0f / (kRays * kRays);
  for (int j = 0; j < height * kRays; ++j)
    for (int i = 0; i < width * kRays; ++i) {
      float landU, landV;
      bentRay((static_cast<float>(i) + 0.5f) / static_cast<float>(width * kRays),
              (static_cast<float>(j) + 0.5f) / static_cast<float>(height * kRays), loop, landU, landV);
      // Shared between the four nearest pixel centres.
      const float px = landU * static_cast<float>(width) - 0.5f,
                  py = landV * static_cast<float>(height) - 0.5f;
      const float fx = std::floor(px), fy = std::floor(py);
      const float ax = px - fx, ay = py - fy;
      const int x = static_cast<int>(fx), y = static_cast<int>(fy);
      add(x, y, perRay * (1 - ax) * (1 - ay));
      add(x + 1, y, perRay * ax * (1 - ay));
      add(x, y + 1, perRay * (1 - ax) * ay);
      add(x + 1, y + 1, perRay * ax * ay);
    }
  return renderPicture(width, height, 1, [&](float u, float v) {
    const int x = std::min(width - 1, static_cast<int>(u * static_cast<float>(width)));
    const int y = std::min(height - 1, static_cast<int>(v * static_cast<float>(height)));
    // 1 is the light of a flat surface; the folds reach many times that.
    const float gathered = light[static_cast<size_t>(y) * width + x];
    const float net = 1 - std::exp(-0.45f * std::max(0.0f, gathered - 0.55f));
    const Rgb seabed = rgb(0.01f, 0.05f, 0.18f) * (0.6f + 0.4f * std::min(gathered, 1.5f));
    return seabed + rgb(0.45f, 0.78f, 1.0f) * (1.15f * net);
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
  // A fish's flank: overlapping scales in offset rows, dark blue-green on
  // the back, silver on the belly, and along the bottom a fin with rays.
  return renderPicture(width, height, 3, [](float u, float v) {
    float gx = u * 16, gy = v * 16;
    float row = std::floor(gy);
    float shifted = gx + (static_cast<int>(row) % 2) * 0.5f;
    float fx = fract(shifted) - 0.5f, fy = fract(gy);
    float arc = std::sqrt(fx * fx + fy * fy);
    float rim = smoothstep(0.08f, 0.0f, std::abs(arc - 0.55f));
    float belly = smoothstep(0.0f, 0.8f, v);
    Rgb base = mix(rgb(0.1f, 0.3f, 0.38f), rgb(0.78f, 0.82f, 0.88f), belly);
    Rgb scales = base * (0.7f + 0.3f * fy) + rgb(0.9f, 0.95f, 1.0f) * (rim * 0.45f);
    // The fin: fine rays fanning from the left, a translucent web between.
    float fin = smoothstep(0.8f, 0.83f, v);
    float ray = std::pow(std::abs(std::cos(kPi * (u * 24 + (v - 0.8f) * 3))), 12.0f);
    Rgb web = mix(rgb(0.35f, 0.5f, 0.6f), rgb(0.85f, 0.9f, 0.95f), ray) * (0.6f + 0.4f * (1 - v) * 5);
    return mix(scales, web, fin);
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
  // A silver ribbon: a clear mid-grey band between two bright, glittering
  // edges. The scene blends it as twice the product with what lies behind,
  // so mid-grey leaves the firs under the band as they are and only the edges
  // brighten; then adds the same band faintly, where a smooth middle is an
  // even veil instead of noise that hides the trees. The outermost rows are
  // exactly mid-grey, so no seam shows where the ribbon ends. Repeats along u.
  return renderPicture(width, height, 3, [](float u, float v) {
    const float across = std::abs(v - 0.5f) * 2;
    const int side = v < 0.5f ? 0 : 1;
    // Glints along each edge: 64 cells along u, one in three lit.
    const float cell = u * 64;
    const int index = static_cast<int>(std::floor(cell)) % 64;
    const float glint = std::pow(std::max(0.0f, std::sin(kPi * fract(cell))), 6.0f) *
                        (hash01(index, side, 141) < 0.35f ? 1.0f : 0.0f);
    const float edge = std::exp(-std::pow((across - 0.8f) / 0.06f, 2.0f));
    const float shimmer = 0.03f * std::sin(2 * kPi * (u * 4 + 0.3f * side));
    // A little below mid-grey inside, so that with the edges the band
    // averages mid-grey; mid-grey again in its outermost rows.
    const float body = 0.47f + 0.03f * smoothstep(0.9f, 1.0f, across);
    const float level = body + shimmer * (1 - edge) + edge * (0.4f + 0.3f * glint);
    return rgb(0.96f, 0.99f, 1.04f) * level;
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

Picture paintBeechWood(int width, int height) {
  // Beech wood: pale warm grain running across, darker growth rings bent by
  // a slow warp, small dark rays; periodic so the surface tiles.
  return renderPicture(width, height, 3, [](float u, float v) {
    float warp = fractalNoise(u * 2, v * 2, 4, 2, 101);
    float rings = 0.5f + 0.5f * std::sin(2 * kPi * (v * 5 + warp * 1.6f));
    float fibres = fractalNoise(u * 16, v * 64, 2, 16, 103);  // period 16 divides both scales
    float rays =
        smoothstep(0.8f, 0.95f, fractalNoise(u * 32, v * 32, 2, 32, 102)) * smoothstep(0.3f, 0.7f, fibres);
    Rgb wood = mix(rgb(0.8f, 0.62f, 0.46f), rgb(0.62f, 0.42f, 0.29f), std::pow(rings, 3.0f));
    return wood * ((0.88f + 0.12f * fibres) * (1 - 0.18f * rays));
  });
}
