// Snow and light pictures: bright shapes on pure black, so scenes can add
// them onto whatever lies behind.
#include "tools/art/picture_art.h"

namespace {

const Rgb kSnowWhite = rgb(0.92f, 0.96f, 1.0f);
const Rgb kIceBlue = rgb(0.55f, 0.75f, 1.0f);

// A flake centred in the picture, filling `scale` of its half-size, white in
// the middle and icy blue at the tips.
Rgb flakeColour(float u, float v, int style, float rotation, float scale) {
  float x = (u - 0.5f) * 2 / scale, y = (v - 0.5f) * 2 / scale;
  float c = snowflake(x, y, style, rotation);
  float r = std::sqrt(x * x + y * y);
  return mix(kSnowWhite, kIceBlue, clamp01(r)) * c + kIceBlue * (glow(x, y, 0.5f) * 0.25f);
}

}  // namespace

Picture paintSnowflakeTurning(int frame, int width, int height) {
  // Eight steps of a quarter turn between two identical positions, with a
  // twinkle of the centre.
  float rotation = static_cast<float>(frame) * (kPi / 3) / 8;
  return renderPicture(width, height, 3, [=](float u, float v) {
    return flakeColour(u, v, 4, rotation, 0.92f) + kSnowWhite * (glow(u - 0.5f, v - 0.5f, 0.08f) * 0.3f * (frame % 2));
  });
}

Picture paintSmallFlake(int frame, int width, int height) {
  float rotation = static_cast<float>(frame) * (kPi / 3) / 8;
  float sparkle = 0.7f + 0.3f * std::sin(static_cast<float>(frame) * kPi / 4);
  return renderPicture(width, height, 4, [=](float u, float v) { return flakeColour(u, v, 3, rotation, 0.9f) * sparkle; });
}

Picture paintBigFlake(int number, int width, int height) {
  return renderPicture(width, height, 3, [=](float u, float v) { return flakeColour(u, v, 5 + number * 3, 0, 0.94f); });
}

Picture paintStar(int width, int height) {
  return renderPicture(width, height, 4, [](float u, float v) {
    float x = u - 0.5f, y = v - 0.5f;
    float rays = std::exp(-std::abs(x) * 60) * std::exp(-std::abs(y) * 6) + std::exp(-std::abs(y) * 60) * std::exp(-std::abs(x) * 6);
    float c = glow(x, y, 0.12f) + rays * 0.8f + glow(x, y, 0.4f) * 0.15f;
    return rgb(0.95f, 0.97f, 1.0f) * c;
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
        int x = cx + ox, y = cy + oy;
        if (hash01(x, y, 11) < 0.45f) continue;
        float sx = static_cast<float>(x) + hash01(x, y, 12), sy = static_cast<float>(y) + hash01(x, y, 13);
        float size = 0.05f + 0.2f * hash01(x, y, 14);
        float warm = hash01(x, y, 15);
        sum = sum + mix(rgb(1.0f, 0.85f, 0.5f), rgb(0.7f, 0.85f, 1.0f), warm) * glow(gx - sx, gy - sy, size);
      }
    return sum;
  });
}

Picture paintFurFlake(int width, int height) {
  return renderPicture(width, height, 4, [](float u, float v) {
    float x = (u - 0.5f) * 2, y = (v - 0.5f) * 2;
    float fluff = fractalNoise(u * 8, v * 8, 3, 8, 21);
    float body = smoothstep(1.0f, 0.3f, std::sqrt(x * x + y * y) + (fluff - 0.5f) * 0.6f);
    return mix(rgb(0.6f, 0.7f, 0.9f), rgb(1, 1, 1), fluff) * body;
  });
}

Picture paintFog(int width, int height) {
  return renderPicture(width, height, 2, [](float u, float v) {
    float x = (u - 0.5f) * 2, y = (v - 0.5f) * 2;
    float cloud = fractalNoise(u * 4, v * 4, 4, 4, 31);
    float c = smoothstep(1.0f, 0.0f, std::sqrt(x * x + y * y)) * (0.5f + cloud * 0.6f);
    return rgb(0.75f, 0.82f, 0.95f) * c;
  });
}

Picture paintYellowLight(int width, int height) {
  return renderPicture(width, height, 2, [](float u, float v) {
    float x = u - 0.5f, y = v - 0.5f;
    float c = glow(x, y, 0.5f) * 0.9f + glow(x, y, 0.12f) * 0.5f;
    return rgb(1.0f, 0.78f, 0.3f) * c;
  });
}
