// The caustic tunnels' shared steps: the swaying wide-angle tunnel camera, the
// pulsing eight-lobed two-texture tube and the thinner six-lobed spark tube.
// The tube scenes reuse them with their own textures, swing and wobble.
// Needs the drawing interface.
#pragma once

#include "render/gfx.h"

#include "demo/scenes/show_assets.h"

// A point of a tube's cross-section ring.
struct RingPoint {
  float x, y;
};

// The main tube's radius at ring i: base plus eight lobes of 0.15.
float tunnelRadius(int i, float base);
// Ring point i (0..64) of the main tube, moved by wobble * (cos(i + wobblePhase),
// sin(i + wobblePhase)); ring 64 closes onto ring 0.
RingPoint tunnelRingPoint(int i, float base, float wobble = 0, double wobblePhase = 0);
// Ring point i (0..66) of the spark tube: radius 0.45 with six lobes of 0.08.
RingPoint sparkRingPoint(int i);

// The 135-degree perspective and the camera at (0, 0, 3.5) looking down -z,
// pitched by 3 degrees and swayed: pitch swing * cos(t / 1200), yaw
// swing * sin(t / 1600), roll 20 * cos(t / 1200) * sin(t / 3000).
void setTunnelCamera(int t, float swing = 6);
// 64 rings x 40 slices (z = -8 .. 12) of quads with coordinates for texture
// units 0 and 1, scrolled along the tube by scroll0 and scroll1; emitted into a
// quads batch the caller has opened.
void drawTunnelTube(float base, float scroll0, float scroll1, float wobble = 0, double wobblePhase = 0);
// 66 rings x 40 slices of single-texture quads scrolled by scroll; emitted into
// a quads batch the caller has opened.
void drawSparkTube(float scroll);

// What tells the tunnel flights apart (the caustic and snow tunnels, and the
// fir tunnel of the tube scenes).
struct TunnelLook {
  float brightness;  // scales both colours, each channel truncated
  const TextureHandle *wall;
  int wallFrame;
  const TextureHandle *added;
  int addedFrame;
  gfx::TextureEnv addedMode;  // how unit 1 combines with the wall
  int scrollSign;             // +1: the wall texture scrolls towards -t, unit 1 towards +t
  float swing = 6;            // the camera's pitch and yaw swing in degrees
  // The tube breathes as baseMean + baseSwing * cos(demoTime / 400), its rings
  // wobbling by `wobble` with a phase that advances one radian per second.
  float baseMean = 0.8f;
  float baseSwing = 0.3f;
  float wobble = 0;
  const TextureHandle *inner = &kSparksBmp;  // the inner tube's texture
};
// The flight: camera, the two-texture tube, then the inner tube blended
// through it. Ends with depth test on, blending off, colour white.
void drawTunnel(int t, const TunnelLook &look);
