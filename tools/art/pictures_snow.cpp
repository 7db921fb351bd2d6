// Snow and light pictures: bright shapes on pure black, so scenes can add
// them onto whatever lies behind.
#include "tools/art/picture_art.h"

namespace {

const Rgb kSnowWhite = rgb(0.92f, 0.96f, 1.0f);
const Rgb kIceBlue = rgb(0.55f, 0.75f, 1.0f);

// A flake's hub is dark: the scenes stack up to sixteen of these frames
// additively on one spot, and a bright hub there adds to a white disc while
// the arms, spread by the layers' turns, still glow.
float hollowHub(float r) { return 0.12f + 0.88f * smoothstep(0.12f, 0.42f, r); }

// A flake centred in the picture, filling `scale` of its half-size, icy white
// along the arms, blue at the tips, its hub hollow. `level` scales it all.
Rgb flakeColour(float u, float v, int style, float rotation, float scale, float level) {
  float x = (u - 0.5f) * 2 / scale, y = (v - 0.5f) * 2 / scale;
  float c = snowflake(x, y, style, rotation);
  float r = std::sqrt(x * x + y * y);
  return (mix(kSnowWhite, kIceBlue, clamp01(r)) * c + kIceBlue * (glow(x, y, 0.7f) * 0.12f * r)) *
         (hollowHub(r) * level * spriteEdge(u, v));
}

// Folds (x, y) into the first twelfth of the plane: px along an arm, py
// across it, py in [0, px tan 30 degrees].
void foldSixfold(float x, float y, float &px, float &py) {
  float r = std::sqrt(x * x + y * y);
  float a = std::atan2(y, x);
  const float sector = kPi / 3;
  a = a - sector * std::floor(a / sector);
  if (a > sector / 2) a = sector - a;
  px = r * std::cos(a);
  py = r * std::sin(a);
}

// Three more crystal habits than the dendrite: 2, a sectored plate with
// ridges; 3, a fern with many fine side branches; 4, a star whose arms end
// in small hexagonal plates.
float crystalFlake(float x, float y, int design) {
  float px, py;
  foldSixfold(x, y, px, py);
  float r = std::sqrt(x * x + y * y);
  if (design == 2) {
    float hex = px * 0.866f + py * 0.5f;  // distance along the nearest edge normal
    float plate = smoothstep(0.86f, 0.83f, hex);
    float ridge = smoothstep(0.025f, 0.0f, py) +
                  0.6f * smoothstep(0.02f, 0.0f, std::abs(fract(hex * 5.0f) - 0.5f) - 0.44f);
    float rim = smoothstep(0.03f, 0.0f, std::abs(hex - 0.8f));
    return clamp01(plate * (0.35f + 0.5f * clamp01(ridge) + 0.4f * rim) +
                   std::exp(-std::max(0.0f, hex - 0.86f) * 30) * 0.15f);
  }
  float d = segmentDistance(px, py, 0, 0, design == 4 ? 0.78f : 0.97f, 0);
  const int branches = design == 3 ? 9 : 2;
  for (int k = 0; k < branches; ++k) {
    float t = 0.18f + 0.74f * (static_cast<float>(k) + 0.5f) / static_cast<float>(branches);
    float length = design == 3 ? 0.3f * (1.0f - t) + 0.05f : 0.12f;
    d = std::min(d, segmentDistance(px, py, t, 0, t + length * 0.5f, length * 0.866f));
  }
  // The grid scene stacks over a thousand of the fourth flake additively
  // and flies through them, so that one is drawn fine and without haze:
  // thin arms, its plates in outline.
  const bool fine = design == 4;
  const float width = fine ? 0.011f : 0.018f;
  float lines = smoothstep(width, width * 0.3f, d) + (fine ? 0.0f : std::exp(-d * 28.0f) * 0.2f);
  if (fine) {
    float tx = px - 0.84f;
    float tip = std::max(std::abs(tx) * 0.866f + py * 0.5f, py);
    lines += smoothstep(0.012f, 0.004f, std::abs(tip - 0.11f));
    lines += smoothstep(0.012f, 0.004f, std::abs(px * 0.866f + py * 0.5f - 0.17f));
  }
  return clamp01(lines) * smoothstep(1.12f, 0.95f, r);
}

}  // namespace

Picture paintSnowflakeTurning(int frame, int width, int height) {
  // The frames play 0 to 7 and back: the flake turns a little to and fro
  // while glints flare and fade on its arm tips and side branches.
  const float rotation = static_cast<float>(frame) * (kPi / 90);
  struct Glint {
    float x, y, strength;
  };
  std::vector<Glint> glints;
  for (int arm = 0; arm < 6; ++arm)
    for (int spot = 0; spot < 3; ++spot) {
      float strength = std::pow(
          0.5f + 0.5f * std::sin(static_cast<float>(frame) * 0.9f + 6.3f * hash01(arm, spot, 21)), 3.0f);
      float reach = 0.92f * (spot == 0 ? 0.95f : 0.45f + 0.2f * static_cast<float>(spot));
      float a = rotation + static_cast<float>(arm) * kPi / 3 + (spot == 0 ? 0.0f : 0.12f);
      glints.push_back({0.5f + 0.5f * reach * std::cos(a), 0.5f + 0.5f * reach * std::sin(a), strength});
    }
  return renderPicture(width, height, 3, [&](float u, float v) {
    Rgb c = flakeColour(u, v, 4, rotation, 0.92f, 0.62f);
    for (const Glint &g : glints) {
      float dx = u - g.x, dy = v - g.y;
      float rays = std::exp(-std::abs(dx) * 250) * std::exp(-std::abs(dy) * 22) +
                   std::exp(-std::abs(dy) * 250) * std::exp(-std::abs(dx) * 22);
      c = c + kSnowWhite * ((glow(dx, dy, 0.03f) + rays * 0.6f) * g.strength * spriteEdge(u, v));
    }
    return c;
  });
}

Picture paintSmallFlake(int frame, int width, int height) {
  float rotation = static_cast<float>(frame) * (kPi / 3) / 8;
  float sparkle = 0.82f + 0.18f * std::sin(static_cast<float>(frame) * kPi / 4);
  return renderPicture(width, height, 4,
                       [=](float u, float v) { return flakeColour(u, v, 3, rotation, 0.9f, sparkle); });
}

Picture paintBigFlake(int number, int width, int height) {
  return renderPicture(width, height, 3, [=](float u, float v) {
    float x = (u - 0.5f) * 2 / 0.94f, y = (v - 0.5f) * 2 / 0.94f;
    float r = std::sqrt(x * x + y * y);
    float c = number == 1 ? snowflake(x, y, 5, 0) : crystalFlake(x, y, number);
    float haze = number == 4 ? 0.0f : glow(x, y, 0.5f) * 0.2f;
    return (mix(kSnowWhite, kIceBlue, clamp01(r)) * c + kIceBlue * haze) * spriteEdge(u, v);
  });
}

Picture paintStar(int width, int height) {
  return renderPicture(width, height, 4, [](float u, float v) {
    float x = u - 0.5f, y = v - 0.5f;
    float rays = std::exp(-std::abs(x) * 60) * std::exp(-std::abs(y) * 6) +
                 std::exp(-std::abs(y) * 60) * std::exp(-std::abs(x) * 6);
    // The rays fade out before the sprite's edge so no cut shows.
    float window = smoothstep(0.5f, 0.3f, std::max(std::abs(x), std::abs(y)));
    // A bright core, not a white disc: lights add this sprite onto busy scenes.
    float c = (glow(x, y, 0.1f) * 0.8f + rays * 0.7f + glow(x, y, 0.4f) * 0.12f) * window;
    return rgb(0.9f, 0.94f, 1.0f) * c;
  });
}

Picture paintSparks(int width, int height) {
  return renderPicture(width, height, 2, [](float u, float v) {
    // A field of sparks on a 16 x 16 lattice, each cell at most one.
    Rgb sum;
    float gx = u * 16, gy = v * 16;
    int cx = static_cast<int>(gx), cy = static_cast<int>(gy);
    for (int oy = -1; oy <= 1; ++oy)
      for (int ox = -1; ox <= 1; ++ox) {
        // Cells wrap at 16 so the field tiles round the tunnel wall.
        int x = cx + ox, y = cy + oy;
        int hx = (x + 16) % 16, hy = (y + 16) % 16;
        if (hash01(hx, hy, 11) < 0.45f) continue;
        float sx = static_cast<float>(x) + hash01(hx, hy, 12),
              sy = static_cast<float>(y) + hash01(hx, hy, 13);
        float size = 0.05f + 0.2f * hash01(hx, hy, 14);
        float warm = hash01(hx, hy, 15);
        sum = sum + mix(rgb(1.0f, 0.85f, 0.5f), rgb(0.7f, 0.85f, 1.0f), warm) * glow(gx - sx, gy - sy, size);
      }
    return sum;
  });
}

Picture paintFurFlake(int width, int height) {
  return renderPicture(width, height, 4, [](float u, float v) {
    float x = (u - 0.5f) * 2, y = (v - 0.5f) * 2;
    float fluff = fractalNoise(u * 8, v * 8, 3, 8, 21);
    float r = std::sqrt(x * x + y * y);
    float body = smoothstep(1.0f, 0.3f, r + (fluff - 0.5f) * 0.6f) * smoothstep(1.0f, 0.9f, r);
    return mix(rgb(0.6f, 0.7f, 0.9f), rgb(1, 1, 1), fluff) * (body * spriteEdge(u, v));
  });
}

Picture paintFog(int width, int height) {
  // Soft cloud banks on black. Each fog layer is one billboard, so the banks
  // thin out towards the border and end in black there: no layer shows its
  // square edges.
  return renderPicture(width, height, 3, [](float u, float v) {
    float cloud = fractalNoise(u * 4, v * 4, 5, 4, 31);
    float c = smoothstep(0.35f, 0.8f, cloud);
    float border = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
    float fade = smoothstep(0.07f, 0.3f, border);
    return rgb(0.66f, 0.76f, 0.95f) * (c * 0.8f * fade);
  });
}

Picture paintYellowLight(int width, int height) {
  return renderPicture(width, height, 2, [](float u, float v) {
    float x = u - 0.5f, y = v - 0.5f;
    float c = (glow(x, y, 0.5f) * 0.9f + glow(x, y, 0.12f) * 0.5f) * spriteEdge(u, v);
    return rgb(1.0f, 0.78f, 0.3f) * c;
  });
}
