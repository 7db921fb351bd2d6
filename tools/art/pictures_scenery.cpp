// Scenery and object pictures: fir trees, forest, sky, ornaments, the ship.
// Sprites are drawn on pure black.
#include "tools/art/picture_art.h"

#include <algorithm>

namespace {

// A fir of five tiers: x in [-1, 1] across, y in [0, 1] from the tip down.
// The scenes add it at a dim colour and overlap it many times, so what
// carries its shape is light at its edges: snow along the sloping sides of
// every tier, a fainter rim along each tier's drooping skirt, and a dark
// body between them.
struct FirSample {
  float cover = 0;  // 0 to 1, antialiased
  float snow = 0;   // on the sloping sides
  float rim = 0;    // along the skirts
  float depth = 0;  // 0 at a tier's top, 1 at its skirt
  float trunk = 0;
};

constexpr int kFirTiers = 5;
constexpr float kFirScale = 0.72f;  // of the picture

FirSample firAt(float x, float y) {
  FirSample s;
  // The topmost tier that covers the point hangs in front of the ones below.
  for (int i = 0; i < kFirTiers && s.cover < 1; ++i) {
    const float top = 0.04f + 0.155f * static_cast<float>(i);
    const float bottom = top + 0.23f + 0.025f * static_cast<float>(i);
    const float maxWidth = 0.24f + 0.165f * static_cast<float>(i);
    // The skirt rises a little towards the trunk, and between its branch
    // tips (three on each side, the last at the tier's outer corner).
    const float across = std::min(std::abs(x) / maxWidth, 1.0f);
    const float between = std::pow(std::abs(fract(across * 3 + 0.5f) - 0.5f) * 2, 0.7f);
    const float skirt = bottom - 0.03f * (1 - across * across) - 0.035f * between;
    if (y < top || y > skirt) continue;
    const float t = (y - top) / (bottom - top);
    const float half = maxWidth * std::pow(t, 0.85f);
    const float side = half - std::abs(x);  // inside distance to the sloping side
    const float cover = clamp01(side * 90) * clamp01((skirt - y) * 90);
    if (cover <= s.cover) continue;
    s.cover = cover;
    // Measured across the slope, not along x: the snow band keeps its width
    // on the steep upper tiers and the flat lower ones.
    const float slope = maxWidth * 0.85f / (bottom - top);
    const float acrossSlope = side / std::sqrt(1 + slope * slope);
    s.snow = smoothstep(0.1f, 0.015f, acrossSlope);
    s.rim = smoothstep(0.06f, 0.008f, skirt - y) * (1 - 0.5f * between);
    s.depth = clamp01(t);
  }
  if (std::abs(x) < 0.05f && y > 0.8f && y < 0.97f) s.trunk = 1;
  return s;
}

Rgb firColour(float u, float v) {
  // The tree fills the middle of the picture: where the canopy overlaps its
  // sprites, neighbouring trees then only just touch.
  const float x = (u - 0.5f) * 2 / kFirScale, y = (v - 0.5f) / kFirScale + 0.5f;
  const FirSample s = firAt(x, y);
  // Broad needle texture and frost only: fine detail would shimmer when the
  // sprite is drawn small.
  const float needles = 0.7f + 0.3f * fractalNoise(u * 12, v * 12, 2, 0, 7);
  const float frost = smoothstep(0.55f, 0.8f, fractalNoise(u * 28, v * 28, 2, 0, 8));
  // A frosted blue-green body, each tier darkening towards its skirt where
  // the next one shades it; snow in full white on the sides and skirts. The
  // scenes add the fir at an eighth of its brightness and less, where the
  // white edges and the frost still draw the tree on black.
  const Rgb body = rgb(0.12f, 0.32f, 0.36f) * (needles * (1.15f - 0.6f * s.depth)) +
                   rgb(0.34f, 0.42f, 0.5f) * (frost * (1 - s.depth));
  const Rgb snow = rgb(0.64f, 0.7f, 0.76f);
  const Rgb tree = mix(mix(body, snow * 0.8f, s.rim), snow, s.snow) * s.cover;
  const Rgb trunk = rgb(0.25f, 0.15f, 0.08f) * (s.trunk * (1 - s.cover));
  return tree + trunk;
}

}  // namespace

Picture paintFirSprite(int width, int height) {
  return renderPicture(width, height, 2, [](float u, float v) { return firColour(u, v); });
}

namespace {

// One ornament or light of the decorated fir, on the surface of its cone.
struct Bauble {
  float x = 0, y = 0;  // on the picture, x across [-1, 1], y down [0, 1] upright
  float radius = 0;
  float depth = 0;  // 1 in front, -1 behind
  Rgb colour;
  bool light = false;
};

// The decorated fir's outline: a cone of drooping tiers, y from the tip
// (0.06) to the lowest branches (0.7), upright.
constexpr float kTreeTop = 0.06f, kTreeBottom = 0.7f;
float treeHalfWidth(float y) { return 0.56f * clamp01((y - kTreeTop) / (kTreeBottom - kTreeTop)); }

std::vector<Bauble> decorations(float turn, int frame) {
  std::vector<Bauble> list;
  const Rgb ballColours[] = {rgb(1.0f, 0.75f, 0.25f), rgb(0.85f, 0.12f, 0.12f), rgb(0.35f, 0.6f, 1.0f),
                             rgb(0.85f, 0.88f, 0.95f)};
  auto place = [&](float height, float angle, float radius, Rgb colour, bool light) {
    float y = kTreeTop + height * (kTreeBottom - kTreeTop);
    float a = angle + turn;
    Bauble b;
    b.x = treeHalfWidth(y) * 0.92f * std::sin(a);
    b.y = y;
    b.depth = std::cos(a);
    b.radius = radius;
    b.colour = colour;
    b.light = light;
    if (b.depth > -0.25f) list.push_back(b);
  };
  for (int i = 0; i < 30; ++i)
    place(0.18f + 0.78f * hash01(i, 0, 401), 2 * kPi * hash01(i, 1, 401), 0.014f + 0.007f * hash01(i, 2, 401),
          ballColours[i % 4], false);
  // A garland of lights winding three times round the tree; each light
  // twinkles on its own rhythm.
  for (int i = 0; i < 90; ++i) {
    float h = (static_cast<float>(i) + 0.5f) / 90.0f;
    float twinkle = 0.5f + 0.5f * std::sin(static_cast<float>(frame) * (0.5f + 0.6f * hash01(i, 3, 402)) +
                                           2 * kPi * hash01(i, 4, 402));
    Rgb colour = hash01(i, 5, 402) < 0.75f ? rgb(1.0f, 0.8f, 0.4f) : rgb(0.75f, 0.88f, 1.0f);
    place(0.06f + 0.92f * h, 2 * kPi * 3 * h, 0.012f, colour * (0.25f + 0.95f * twinkle * twinkle), true);
  }
  return list;
}

// The decorated tree at (x, y), upright, without its star.
Rgb decoratedTree(float x, float y, float turn, const std::vector<Bauble> &baubles) {
  Rgb c;
  const int tiers = 7;
  for (int i = tiers - 1; i >= 0; --i) {
    float top = kTreeTop + static_cast<float>(i) * 0.08f;
    float bottom = top + 0.145f;
    if (y < top || y > bottom) continue;
    float t = (y - top) / (bottom - top);
    float half = treeHalfWidth(bottom) * std::pow(t, 0.7f);
    float around = std::asin(clamp01(std::abs(x) / std::max(half, 1e-3f))) * (x < 0 ? -1.0f : 1.0f);
    float ragged = 0.035f * valueNoise((around + turn) * 9, static_cast<float>(i) * 5 + t * 6, 0, 403) * t;
    // The lower edge of a tier hangs in scallops, one per branch.
    float scallop = 0.03f * (1 - std::abs(std::sin((around + turn) * 4.0f))) * t * t;
    float cover = smoothstep(0.006f, -0.006f, std::abs(x) - half - ragged) *
                  smoothstep(bottom, bottom - 0.006f, y + scallop);
    if (cover <= 0) continue;
    // Needles follow the tree round as it turns; light comes from the upper left.
    float needles = 0.55f + 0.45f * fractalNoise((around + turn) * 14, y * 90, 3, 0, 404);
    float shade = 0.45f + 0.55f * clamp01(0.6f - 0.5f * std::sin(around) + 0.3f * (1 - t));
    Rgb green = rgb(0.05f, 0.26f, 0.15f) * (needles * shade);
    float snow = smoothstep(0.3f, 0.05f, t) *
                 smoothstep(0.45f, 0.7f, fractalNoise((around + turn) * 8, y * 40, 2, 0, 405));
    Rgb body = mix(green, rgb(0.85f, 0.92f, 1.0f) * shade, snow * 0.85f);
    c = mix(c, body, cover);
  }
  if (std::abs(x) < 0.05f && y > kTreeBottom - 0.02f && y < kTreeBottom + 0.05f) c = rgb(0.22f, 0.13f, 0.07f);
  for (const Bauble &b : baubles) {
    // x spans two units across the picture and y one: measure both in y units.
    float dx = (x - b.x) * 0.5f, dy = y - b.y;
    if (std::abs(dx) > b.radius * 3 || std::abs(dy) > b.radius * 3) continue;
    float fade = clamp01((b.depth + 0.25f) * 2);
    if (b.light) {
      c = c +
          b.colour * ((glow(dx, dy, b.radius * 0.6f) * 0.9f + glow(dx, dy, b.radius * 2.0f) * 0.25f) * fade);
    } else {
      float r = std::sqrt(dx * dx + dy * dy) / b.radius;
      float body = smoothstep(1.0f, 0.85f, r) * fade;
      float lit = 0.45f + 0.55f * clamp01(1 - r);
      Rgb ball = b.colour * lit +
                 rgb(1, 1, 1) * glow(dx + b.radius * 0.35f, dy + b.radius * 0.35f, b.radius * 0.35f);
      c = mix(c, ball, body);
    }
  }
  return c;
}

}  // namespace

Picture paintDecoratedFir(int number, int width, int height) {
  // The greetings strip plays the frames forwards and backwards: the tree
  // turns from one side to the other across the 40 frames while its lights
  // twinkle. The strip shows the picture's lower three quarters mirrored top
  // to bottom, so the tree is painted upside down with its tip at the bottom.
  const int frame = number / 3;
  const float turn = 0.4f * (static_cast<float>(frame) / 39.0f - 0.5f);
  const std::vector<Bauble> baubles = decorations(turn, frame);
  const float pulse = 0.85f + 0.15f * std::sin(static_cast<float>(frame) * 0.7f);
  return renderPicture(width, height, 2, [&](float u, float v) {
    float x = (u - 0.5f) * 2, y = 1 - v;
    Rgb c = decoratedTree(x, y, turn, baubles);
    float sx = x, sy = (y - kTreeTop + 0.012f) * 2;
    float rays = std::exp(-std::abs(sx) * 45) * std::exp(-std::abs(sy) * 9) +
                 std::exp(-std::abs(sy) * 45) * std::exp(-std::abs(sx) * 9);
    float edge = smoothstep(0.0f, 0.03f, y);  // the tip's ray stops at the picture's edge
    // The star glows gold, not white: the greetings add the sky behind it.
    return c + rgb(0.9f, 0.7f, 0.3f) * ((glow(sx, sy, 0.07f) * 0.8f + rays * 0.6f) * pulse * edge);
  });
}

Picture paintForest(int width, int height) {
  return renderPicture(width, height, 2, [](float u, float v) {
    // Tiling needles and snow clumps for the forest mesh.
    float needles = fractalNoise(u * 32, v * 32, 4, 32, 111);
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
      float px = static_cast<float>(cx) + hash01(cx, cy, 122),
            py = static_cast<float>(cy) + hash01(cx, cy, 123);
      star = glow(gx - px, gy - py, 0.12f + 0.15f * hash01(cx, cy, 124));
    }
    float haze = fractalNoise(u * 4, v * 4, 4, 4, 125) * 0.08f;
    return sky + rgb(0.9f, 0.95f, 1.0f) * star + rgb(0.3f, 0.4f, 0.6f) * haze;
  });
}

Picture paintHedgehog(int width, int height) {
  // A hedgehog in the snow at night, seen from the side: a dome of frosted
  // spines, a pointed snout with a dark nose, an eye, little feet.
  return renderPicture(width, height, 3, [](float u, float v) {
    float x = (u - 0.5f) * 2, y = (v - 0.5f) * 2;
    Rgb c = rgb(0.0f, 0.0f, 0.0f);
    // Snow ground.
    float ground = 0.55f + 0.03f * std::sin(x * 5);
    if (y > ground)
      c = mix(rgb(0.35f, 0.45f, 0.7f), rgb(0.8f, 0.88f, 1.0f), clamp01((y - ground) * 3)) * 0.8f;
    // Body: a half ellipse with spines along its edge.
    float bx = (x + 0.1f) / 0.62f, by = (y - 0.5f) / 0.5f;
    float rb = std::sqrt(bx * bx + by * by);
    float angle = std::atan2(by, bx);
    float spikes =
        0.09f * std::pow(std::abs(std::sin(angle * 26)), 0.5f) + 0.03f * valueNoise(angle * 40, 0, 0, 411);
    float body = smoothstep(1.0f + spikes + 0.01f, 1.0f + spikes - 0.01f, rb) * smoothstep(0.56f, 0.52f, y);
    float quills = 0.55f + 0.45f * std::pow(std::abs(std::sin(angle * 60 + rb * 14)), 3.0f);
    Rgb back =
        mix(rgb(0.32f, 0.22f, 0.14f), rgb(0.85f, 0.9f, 1.0f), smoothstep(0.75f, 1.05f, rb) * 0.8f * quills);
    c = mix(c, back * quills, body);
    // Head and snout to the right.
    float hx = (x - 0.5f) / 0.3f, hy = (y - 0.35f) / 0.17f;
    float snout =
        smoothstep(1.03f, 0.97f, std::sqrt(hx * hx + hy * hy) + 0.35f * std::max(0.0f, hx) * std::abs(hy));
    c = mix(c, rgb(0.55f, 0.42f, 0.3f) * (0.7f + 0.3f * clamp01(-hy)), snout);
    c = mix(c, rgb(0.05f, 0.03f, 0.03f),
            smoothstep(0.05f, 0.035f, std::sqrt((x - 0.78f) * (x - 0.78f) + (y - 0.33f) * (y - 0.33f))));
    float eye = std::sqrt((x - 0.52f) * (x - 0.52f) + (y - 0.28f) * (y - 0.28f));
    c = mix(c, rgb(0.02f, 0.02f, 0.02f), smoothstep(0.035f, 0.025f, eye));
    c = c + rgb(1, 1, 1) * glow(x - 0.525f, y - 0.272f, 0.012f);
    // Feet.
    for (float fx : {-0.35f, 0.05f, 0.35f})
      c = mix(
          c, rgb(0.4f, 0.3f, 0.22f),
          smoothstep(0.06f, 0.045f, std::sqrt((x - fx) * (x - fx) * 0.6f + (y - 0.54f) * (y - 0.54f) * 4)));
    return c;
  });
}

Picture paintGlassBauble(int width, int height) {
  // A glass bauble on black: a thin bright rim, a window reflection, a
  // frosted band with a painted flake, a gold cap and loop on top.
  return renderPicture(width, height, 4, [](float u, float v) {
    float x = (u - 0.5f) * 2.2f, y = (v - 0.56f) * 2.2f;
    float r = std::sqrt(x * x + y * y);
    Rgb c;
    float inside = smoothstep(1.0f, 0.985f, r);
    if (inside > 0) {
      float z = std::sqrt(std::max(0.0f, 1 - r * r));
      float rim = std::pow(1 - z, 3.0f);
      float light = clamp01(-0.45f * x - 0.55f * y + 0.7f * z);
      Rgb glass = rgb(0.1f, 0.22f, 0.55f) * (0.35f + 0.4f * light) + rgb(0.6f, 0.8f, 1.0f) * (rim * 0.8f);
      float window =
          smoothstep(0.05f, 0.0f, std::max(std::abs(x + 0.38f) - 0.13f, std::abs(y + 0.4f) - 0.16f)) *
          smoothstep(0.0f, 0.02f, std::min(std::abs(x + 0.38f), std::abs(y + 0.4f)));
      float band = smoothstep(0.12f, 0.1f, std::abs(y - 0.05f * x));
      float flake = snowflake(x * 2.5f, (y - 0.45f) * 2.5f, 4, 0);
      glass = glass + rgb(0.9f, 0.95f, 1.0f) * (window * 0.9f + band * 0.18f + flake * 0.6f) +
              rgb(1.0f, 0.78f, 0.4f) *
                  (smoothstep(0.015f, 0.0f, std::abs(std::abs(y - 0.05f * x) - 0.12f)) * 0.8f);
      c = glass * inside;
    }
    // The cap and its loop.
    float cap = smoothstep(0.01f, 0.0f, std::max(std::abs(x) - 0.2f, std::abs(y + 1.02f) - 0.09f));
    float capShade = 0.6f + 0.4f * std::cos(x * 7.0f);
    c = mix(c, rgb(1.0f, 0.8f, 0.42f) * capShade, cap);
    float loop = smoothstep(0.03f, 0.012f, std::abs(std::sqrt(x * x + (y + 1.18f) * (y + 1.18f)) - 0.09f));
    return c + rgb(1.0f, 0.82f, 0.45f) * (loop * 0.9f);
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
  // rigging stays. A bellied sail with seams and frost at its foot, the
  // yard above it, shrouds running down to the corners.
  return renderPicture(width, height, 4, [](float u, float v) {
    float belly = 0.06f * std::sin(kPi * clamp01((v - 0.16f) / 0.66f));
    float left = 0.14f - belly, right = 0.86f + belly;
    float foot = 0.82f - 0.05f * std::sin(kPi * clamp01((u - 0.14f) / 0.72f));
    float sail = smoothstep(-0.004f, 0.004f, std::min({u - left, right - u, v - 0.16f, foot - v}));
    float seams = smoothstep(
        0.006f, 0.0f, std::abs(fract((u - 0.5f) / (right - left) * 6 + 0.5f) - 0.5f) / 6 * (right - left));
    float cloth = 0.78f + 0.18f * std::sin(kPi * (u - left) / (right - left)) - 0.12f * seams +
                  0.05f * fractalNoise(u * 32, v * 32, 2, 32, 133);
    float frost = smoothstep(0.1f, 0.0f, foot - v) * 0.5f;
    Rgb canvas = mix(rgb(0.86f, 0.84f, 0.76f) * cloth, rgb(0.9f, 0.95f, 1.0f), frost);
    float rope = std::min(
        {segmentDistance(u, v, 0.03f, 0.12f, 0.97f, 0.12f), segmentDistance(u, v, 0.5f, 0.0f, 0.5f, 0.16f),
         segmentDistance(u, v, 0.03f, 0.12f, 0.1f, 0.98f), segmentDistance(u, v, 0.97f, 0.12f, 0.9f, 0.98f),
         segmentDistance(u, v, 0.5f, 0.05f, 0.06f, 0.95f), segmentDistance(u, v, 0.5f, 0.05f, 0.94f, 0.95f)});
    float yard = smoothstep(0.022f, 0.014f, std::abs(v - 0.12f)) * (u > 0.03f && u < 0.97f ? 1.0f : 0.0f);
    float line = smoothstep(0.009f, 0.004f, rope);
    Rgb c = canvas * sail;
    c = mix(c, rgb(0.42f, 0.3f, 0.2f), line * (1 - sail * 0.7f));
    return mix(c, rgb(0.35f, 0.24f, 0.15f), yard);
  });
}

Picture paintWireFence(int width, int height) {
  // A chain-link wire fence against the night, frost on the wires; the
  // diamonds repeat so the picture tiles.
  return renderPicture(width, height, 4, [](float u, float v) {
    float a = (u + v) * 4, b = (u - v) * 4;
    float da = std::abs(fract(a) - 0.5f), db = std::abs(fract(b) - 0.5f);
    float wireA = smoothstep(0.06f, 0.025f, da), wireB = smoothstep(0.06f, 0.025f, db);
    // The wires weave: which one lies on top alternates from crossing to crossing.
    bool aOnTop = (static_cast<int>(std::floor(a)) + static_cast<int>(std::floor(b))) % 2 == 0;
    float shadeA = 0.6f + 0.4f * (0.5f - da) * 2, shadeB = 0.6f + 0.4f * (0.5f - db) * 2;
    Rgb steel = rgb(0.55f, 0.62f, 0.72f);
    float frost = smoothstep(0.5f, 0.75f, fractalNoise(u * 16, v * 16, 3, 16, 142));
    Rgb wireColour = mix(steel, rgb(0.92f, 0.96f, 1.0f), frost);
    Rgb back = mix(rgb(0.01f, 0.02f, 0.06f), rgb(0.05f, 0.08f, 0.18f), fractalNoise(u * 2, v * 2, 3, 2, 143));
    Rgb under = mix(back, wireColour * (aOnTop ? shadeB : shadeA), aOnTop ? wireB : wireA);
    return mix(under, wireColour * (aOnTop ? shadeA : shadeB), aOnTop ? wireA : wireB);
  });
}

Picture paintFilmFrame(int number, int width, int height) {
  // Four frames of a film strip: moon, star, fir, flake.
  return renderPicture(width, height, 4, [=](float u, float v) {
    float x = (u - 0.5f) * 2, y = (v - 0.5f) * 2;
    Rgb back = mix(rgb(0.02f, 0.04f, 0.12f), rgb(0.1f, 0.18f, 0.4f), v);
    Rgb c = back;
    if (number == 1) {
      float moon = smoothstep(0.45f, 0.42f, std::sqrt(x * x + y * y)) *
                   smoothstep(0.4f, 0.45f, std::sqrt((x - 0.2f) * (x - 0.2f) + (y + 0.1f) * (y + 0.1f)));
      c = c + rgb(1.0f, 0.95f, 0.75f) * moon;
    } else if (number == 2) {
      c = c +
          rgb(1, 1, 1) * (glow(x, y, 0.2f) + std::exp(-std::abs(x) * 20) * std::exp(-std::abs(y) * 3) * 0.6f);
    } else if (number == 3) {
      c = c + firColour(u, v);
    } else {
      c = c + rgb(0.9f, 0.95f, 1.0f) * snowflake(x * 1.3f, y * 1.3f, 7, 0);
    }
    // A strip of film: dark margins left and right with sprocket holes.
    float margin = smoothstep(0.7f, 0.73f, std::abs(x));
    float hole = smoothstep(
        0.06f, 0.03f, std::max(std::abs(std::abs(x) - 0.86f) - 0.05f, std::abs(fract(v * 4) - 0.5f) - 0.09f));
    c = mix(c, rgb(0.06f, 0.05f, 0.04f), margin);
    c = mix(c, rgb(0.85f, 0.88f, 0.95f), hole);
    return mix(c, rgb(0.02f, 0.02f, 0.02f), smoothstep(0.95f, 0.98f, std::abs(y)) * (1 - margin));
  });
}
