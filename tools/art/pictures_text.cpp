// Pictures with lettering: the title picture (two halves of one 800 x 512
// composite), the two caption images of the greetings, the end title, the
// end emblem and the spinning emblem. Needs the fonts of text_art.
#include "tools/art/picture_art.h"
#include "tools/art/text_art.h"

#include <algorithm>

namespace {

const Rgb kGold = rgb(1.0f, 0.78f, 0.38f);
const Rgb kIce = rgb(0.72f, 0.86f, 1.0f);
// Amber with almost no blue: lettering that vanishes on a blue-tinted sprite
// and stays below white where sixteen of them add up.
const Rgb kWordGold = rgb(1.0f, 0.62f, 0.12f);

// Stars on a lattice of `cells` x `cells`: a soft point in some cells.
float starField(float x, float y, float cellsX, float cellsY, float density, int seed) {
  float gx = x * cellsX, gy = y * cellsY;
  int cx = static_cast<int>(std::floor(gx)), cy = static_cast<int>(std::floor(gy));
  if (hash01(cx, cy, seed) > density) return 0;
  float px = static_cast<float>(cx) + 0.2f + 0.6f * hash01(cx, cy, seed + 1);
  float py = static_cast<float>(cy) + 0.2f + 0.6f * hash01(cx, cy, seed + 2);
  float size = 0.06f + 0.12f * hash01(cx, cy, seed + 3);
  return glow(gx - px, gy - py, size) * (0.4f + 0.6f * hash01(cx, cy, seed + 4));
}

// A fir silhouette standing at `baseX` on the ground line `baseY`, `tall`
// high (all in composite units, y down, x scaled by `aspect`): 1 inside.
float firSilhouette(float x, float y, float baseX, float baseY, float tall, float aspect) {
  float top = baseY - tall;
  if (y < top || y > baseY) return 0;
  float t = (y - top) / tall;
  // Three stacked tiers, each widening downwards.
  float tier = fract(t * 3.0f);
  float half = tall * (0.1f + 0.22f * t) * (0.55f + 0.45f * tier) / aspect;
  return smoothstep(0.0015f, -0.0015f, std::abs(x - baseX) - half);
}

// The night scene under the title: a sky with stars, a moon, rolling snow
// hills with firs, and flakes falling in front. x across 800, y down 512.
Rgb titleScenery(float x, float y) {
  const float aspect = 800.0f / 512.0f;
  Rgb c = mix(rgb(0.0f, 0.01f, 0.05f), rgb(0.06f, 0.13f, 0.32f), y * y);
  c = c + rgb(0.9f, 0.95f, 1.0f) * starField(x, y, 110, 70, 0.25f, 301);
  float mx = (x - 0.8f) * aspect, my = y - 0.16f;
  float moonR = std::sqrt(mx * mx + my * my);
  c = c + rgb(0.55f, 0.65f, 0.9f) * (std::exp(-moonR * 9.0f) * 0.35f);
  float crater = fractalNoise(mx * 40 + 7, my * 40 + 3, 3, 0, 302);
  c = mix(c, rgb(0.92f, 0.94f, 1.0f) * (0.85f + 0.15f * crater), smoothstep(0.062f, 0.058f, moonR));

  // Far hill with firs, then the near hill.
  float far = 0.74f - 0.05f * std::sin(x * 6.0f + 0.7f) - 0.025f * fractalNoise(x * 10, 1.5f, 3, 0, 303);
  float trees = 0;
  for (int k = 0; k < 26; ++k) {
    float bx = (static_cast<float>(k) + hash01(k, 0, 304)) / 26.0f;
    float ground = 0.74f - 0.05f * std::sin(bx * 6.0f + 0.7f);
    trees =
        std::max(trees, firSilhouette(x, y, bx, ground + 0.01f, 0.06f + 0.07f * hash01(k, 1, 304), aspect));
  }
  Rgb farSnow = mix(rgb(0.28f, 0.36f, 0.58f), rgb(0.5f, 0.58f, 0.8f), clamp01((y - far) * 6));
  if (y > far) c = farSnow;
  c = mix(c, rgb(0.01f, 0.04f, 0.06f), trees);
  float nearHill = 0.86f - 0.06f * std::sin(x * 4.0f + 2.2f);
  float nearShade = 0.65f + 0.35f * fractalNoise(x * 30, y * 12, 3, 0, 305);
  c = mix(c, mix(rgb(0.55f, 0.65f, 0.88f), rgb(0.86f, 0.92f, 1.0f), clamp01((y - nearHill) * 6)) * nearShade,
          smoothstep(nearHill - 0.003f, nearHill + 0.003f, y));
  // Falling flakes, larger ones nearer.
  c = c + rgb(0.85f, 0.9f, 1.0f) * (starField(x + 0.013f * y, y, 60, 40, 0.35f, 306) * 0.9f +
                                    starField(x, y, 24, 16, 0.18f, 307) * 0.6f);
  return c;
}

const TextMask &titleMask() {
  static const TextMask mask = renderText("Vorlanth", Typeface::Script, 200, 60);
  return mask;
}
const TextMask &subtitleMask() {
  static const TextMask mask = renderText("a winter night", Typeface::BookItalic, 56, 12);
  return mask;
}

Rgb titleComposite(float x, float y) {
  const float aspect = 512.0f / 800.0f;
  Rgb c = titleScenery(x, y);
  const float cx = 0.5f, cy = 0.4f, tall = 0.62f;
  float title = textCoverage(titleMask(), x, y, cx, cy, tall, aspect);
  // A soft halo: the title's coverage sampled around it.
  float halo = 0;
  for (int k = 0; k < 8; ++k) {
    float a = static_cast<float>(k) * kPi / 4;
    halo +=
        textCoverage(titleMask(), x + 0.008f * std::cos(a), y + 0.012f * std::sin(a), cx, cy, tall, aspect);
  }
  float sub = textCoverage(subtitleMask(), x, y, 0.5f, 0.62f, 0.075f, aspect);
  c = c + kGold * (halo * 0.06f);
  Rgb letter = mix(rgb(1.0f, 1.0f, 1.0f), kIce, clamp01((y - 0.25f) * 3.0f));
  c = mix(c, letter, title);
  return mix(c, mix(kGold, rgb(1, 0.95f, 0.85f), 0.4f), sub * 0.9f);
}

// A caption block: lines of text set left or right within a picture, each
// line with its own mask, centre row (picture units) and height.
struct CaptionLine {
  TextMask mask;
  float centreY;
  float height;
  Rgb colour;
};

Picture paintCaption(const std::vector<CaptionLine> &lines, bool rightAligned, int width, int height) {
  const float aspect = static_cast<float>(height) / static_cast<float>(width);
  return renderPicture(width, height, 3, [&](float u, float v) {
    Rgb c;
    for (const CaptionLine &line : lines) {
      float lineWidth =
          line.height * static_cast<float>(line.mask.width) / static_cast<float>(line.mask.height) * aspect;
      float cx = rightAligned ? 0.97f - lineWidth / 2 : 0.03f + lineWidth / 2;
      c = c + line.colour * textCoverage(line.mask, u, v, cx, line.centreY, line.height, aspect);
    }
    return c;
  });
}

}  // namespace

Picture paintLoadingHalf(int half, int width, int height) {
  // LOADING1 is the left 512 columns of the composite; the left 288 columns
  // of LOADING2 are its right part (the rest continues the scenery).
  const float offset = half == 1 ? 0.0f : 512.0f;
  return renderPicture(width, height, 3,
                       [=](float u, float v) { return titleComposite((offset + u * 512.0f) / 800.0f, v); });
}

Picture paintTextLine(int line, int width, int height) {
  // The first caption is shown from its rows 0 to 104, the second from rows
  // 24 to 128: each keeps its lines inside the rows that are drawn.
  if (line == 1)
    return paintCaption(
        {{renderText("Vorlanth", Typeface::Script, 96, 24), 0.3f, 0.56f, kIce},
         {renderText("code, pictures and music made in the long night", Typeface::BookItalic, 48, 6), 0.66f,
          0.2f, rgb(0.8f, 0.86f, 0.95f)}},
        false, width, height);
  return paintCaption(
      {{renderText("warm lights and a bright new year", Typeface::BookItalic, 64, 8), 0.42f, 0.26f, kGold},
       {renderText("to everyone out in the snow", Typeface::BookItalic, 64, 8), 0.71f, 0.26f, kIce}},
      true, width, height);
}

Picture paintEndTitle(int width, int height) {
  static const TextMask title = renderText("Vorlanth", Typeface::Script, 160, 48);
  static const TextMask thanks = renderText("thank you for watching", Typeface::BookItalic, 48, 8);
  return renderPicture(width, height, 2, [&](float u, float v) {
    float t = textCoverage(title, u, v, 0.5f, 0.42f, 0.36f);
    float s = textCoverage(thanks, u, v, 0.5f, 0.64f, 0.06f);
    return kIce * t + kGold * s + rgb(0.2f, 0.3f, 0.6f) * (glow(u - 0.5f, v - 0.45f, 0.45f) * 0.12f) +
           rgb(0.9f, 0.95f, 1.0f) * starField(u, v, 40, 40, 0.2f, 311);
  });
}

Picture paintEndPicture(int width, int height) {
  // An emblem: a double ring with a flake in it, the words of the ending
  // across it, a few gold points on the ring. Bright on pure black. The
  // picture is also a glint sprite, drawn dim and mostly blue: the words are
  // warm gold with little blue, so there they vanish while the ring and the
  // flake glint, and the flake is faint, as sixteen sprites add up on it.
  static const TextMask end = renderText("The End", Typeface::Script, 120, 36);
  static const TextMask farewell = renderText("until next winter", Typeface::BookItalic, 40, 6);
  return renderPicture(width, height, 4, [&](float u, float v) {
    float x = (u - 0.5f) * 2, y = (v - 0.5f) * 2;
    float r = std::sqrt(x * x + y * y);
    float ring =
        smoothstep(0.018f, 0.004f, std::abs(r - 0.9f)) + 0.6f * smoothstep(0.01f, 0.0f, std::abs(r - 0.84f));
    float beads = 0;
    for (int k = 0; k < 12; ++k) {
      float a = static_cast<float>(k) * kPi / 6 + kPi / 12;
      beads += glow(x - 0.87f * std::cos(a), y - 0.87f * std::sin(a), 0.06f);
    }
    float flake = snowflake(x * 1.45f, (y + 0.12f) * 1.45f, 9, 0) * 0.2f;
    float words = textCoverage(end, u, v, 0.5f, 0.5f, 0.3f);
    float small = textCoverage(farewell, u, v, 0.5f, 0.72f, 0.075f);
    Rgb c = kIce * (clamp01(ring + flake) * 0.7f) + kGold * (clamp01(beads) * 0.8f);
    c = mix(c, kWordGold, words);
    return c + rgb(0.03f, 0.06f, 0.15f) * (glow(x, y, 0.8f) * (r < 0.84f ? 1.0f : 0.0f) * 0.6f) +
           kWordGold * small;
  });
}

Picture paintEmblem(int width, int height) {
  // The picture turns inside its square on screen, so everything stays
  // inside the inscribed circle.
  static const TextMask letter = renderText("V", Typeface::BookBold, 220, 8);
  return renderPicture(width, height, 2, [&](float u, float v) {
    float x = (u - 0.5f) * 2, y = (v - 0.5f) * 2;
    float r = std::sqrt(x * x + y * y);
    float ring = smoothstep(0.025f, 0.008f, std::abs(r - 0.86f)) +
                 0.7f * smoothstep(0.012f, 0.0f, std::abs(r - 0.79f));
    float ticks = 0;
    for (int k = 0; k < 24; ++k) {
      float a = static_cast<float>(k) * kPi / 12;
      ticks += glow(x - 0.825f * std::cos(a), y - 0.825f * std::sin(a), k % 2 ? 0.025f : 0.04f);
    }
    float flake = snowflake(x * 1.3f, y * 1.3f, 6, kPi / 6) * 0.3f;
    float mark = textCoverage(letter, u, v, 0.5f, 0.53f, 0.8f);
    Rgb c = rgb(0.6f, 0.8f, 1.0f) * clamp01(ring + flake) + kGold * clamp01(ticks);
    // The letter stays below white: the greetings add stars and glints onto it.
    return mix(c, mix(rgb(0.66f, 0.56f, 0.36f), kGold * 0.56f, clamp01(v * 1.5f - 0.3f)), mark);
  });
}
