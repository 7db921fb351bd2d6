// Pictures with lettering: the loading picture (two halves of one 800 x 512
// composite), the greeting lines, the end title, the end picture and the
// emblem.
#include "tools/art/picture_art.h"
#include "tools/art/text_art.h"

#include <algorithm>

namespace {

// A night landscape under the title: sky, a snowy ridge, firs on the ridge.
Rgb landscape(float x, float y) {
  Rgb sky = mix(rgb(0.01f, 0.02f, 0.07f), rgb(0.1f, 0.18f, 0.4f), y * y);
  float gx = x * 120, gy = y * 80;
  int cx = static_cast<int>(gx), cy = static_cast<int>(gy);
  if (hash01(cx, cy, 201) > 0.93f)
    sky = sky + rgb(0.9f, 0.95f, 1.0f) * glow(gx - static_cast<float>(cx) - 0.5f, gy - static_cast<float>(cy) - 0.5f, 0.25f);
  float ridge = 0.78f - 0.06f * std::sin(x * 5.0f + 1.0f) - 0.03f * fractalNoise(x * 8, 0.5f, 3, 0, 202);
  float firLine = ridge - 0.09f * std::pow(std::abs(std::sin(x * 40.0f)), 0.6f) * (0.6f + 0.4f * hash01(static_cast<int>(x * 40 / kPi), 0, 203));
  if (y > ridge) return mix(rgb(0.55f, 0.65f, 0.85f), rgb(0.85f, 0.9f, 1.0f), clamp01((y - ridge) * 4));
  if (y > firLine) return rgb(0.02f, 0.06f, 0.05f);
  return sky;
}

const TextMask &titleMask() {
  static const TextMask mask = renderText("VORLANTH", Typeface::serifBold, 96, 8);
  return mask;
}
const TextMask &subtitleMask() {
  static const TextMask mask = renderText("a winter night", Typeface::serif, 48, 8);
  return mask;
}

Rgb loadingComposite(float x, float y) {
  // x across 800 pixels, y down 512, both as 0..1.
  Rgb c = landscape(x, y);
  float aspect = 512.0f / 800.0f;
  float title = textCoverage(titleMask(), x, y, 0.5f, 0.36f, 0.2f, aspect);
  float shadow = textCoverage(titleMask(), x - 0.004f, y - 0.006f, 0.5f, 0.36f, 0.2f, aspect);
  float sub = textCoverage(subtitleMask(), x, y, 0.5f, 0.52f, 0.08f, aspect);
  c = mix(c, rgb(0, 0, 0), shadow * 0.6f);
  c = mix(c, mix(rgb(0.75f, 0.88f, 1.0f), rgb(1, 1, 1), 1 - y * 2), title);
  return mix(c, rgb(0.8f, 0.88f, 1.0f), sub);
}

}  // namespace

Picture paintLoadingHalf(int half, int width, int height) {
  // LOADING1 is the left 512 columns of the composite; the left 288 columns
  // of LOADING2 are its right part (the rest continues the landscape).
  const float offset = half == 1 ? 0.0f : 512.0f;
  return renderPicture(width, height, 2, [=](float u, float v) {
    return loadingComposite((offset + u * 512.0f) / 800.0f, v);
  });
}

Picture paintTextLine(int line, int width, int height) {
  static const TextMask lines[2] = {renderText("season's greetings", Typeface::serif, 64, 6),
                                    renderText("from the frozen north", Typeface::serif, 64, 6)};
  const TextMask &mask = lines[line == 1 ? 0 : 1];
  const float aspect = static_cast<float>(height) / static_cast<float>(width);
  // As tall as fits: 80% of the height, or 92% of the width.
  const float ratio = static_cast<float>(mask.width) / static_cast<float>(mask.height);
  const float tall = std::min(0.8f, 0.92f / (ratio * aspect));
  return renderPicture(width, height, 2, [&](float u, float v) {
    float c = textCoverage(mask, u, v, 0.5f, 0.5f, tall, aspect);
    return mix(rgb(0.7f, 0.85f, 1.0f), rgb(1, 1, 1), 1 - v) * c;
  });
}

Picture paintEndTitle(int width, int height) {
  static const TextMask title = renderText("VORLANTH", Typeface::serifBold, 96, 8);
  static const TextMask thanks = renderText("thank you for watching", Typeface::serif, 48, 8);
  return renderPicture(width, height, 2, [&](float u, float v) {
    float c = textCoverage(title, u, v, 0.5f, 0.42f, 0.14f) + textCoverage(thanks, u, v, 0.5f, 0.56f, 0.06f);
    return rgb(0.85f, 0.92f, 1.0f) * clamp01(c) + rgb(0.3f, 0.45f, 0.8f) * (glow(u - 0.5f, v - 0.48f, 0.35f) * 0.15f);
  });
}

Picture paintEndPicture(int width, int height) {
  static const TextMask end = renderText("the end", Typeface::serif, 64, 8);
  return renderPicture(width, height, 3, [&](float u, float v) {
    float x = (u - 0.5f) * 2, y = (v - 0.5f) * 2;
    float flake = snowflake(x * 1.6f, (y + 0.25f) * 1.6f, 9, 0);
    float text = textCoverage(end, u, v, 0.5f, 0.8f, 0.16f);
    return rgb(0.7f, 0.85f, 1.0f) * flake + rgb(1, 1, 1) * text;
  });
}

Picture paintEmblem(int width, int height) {
  static const TextMask letter = renderText("V", Typeface::serifBold, 200, 4);
  return renderPicture(width, height, 2, [&](float u, float v) {
    float x = (u - 0.5f) * 2, y = (v - 0.5f) * 2;
    float r = std::sqrt(x * x + y * y);
    float ring = smoothstep(0.03f, 0.0f, std::abs(r - 0.85f)) + smoothstep(0.015f, 0.0f, std::abs(r - 0.78f));
    float flake = snowflake(x * 1.25f, y * 1.25f, 6, kPi / 6) * 0.35f;
    float v_ = textCoverage(letter, u, v, 0.5f, 0.5f, 0.75f);
    return rgb(0.6f, 0.8f, 1.0f) * clamp01(ring + flake) + rgb(1.0f, 0.92f, 0.7f) * v_;
  });
}
