// The show's script: what runs at each instant, once per frame. The script is
// written once, as a sequence of calls it hands to a sink: the live frame
// performs them, tests record them to see what a time T would draw without
// drawing it. Needs the clock, every scene, the overlays and the loading
// screen, and the show schedule shared with the music.
#pragma once

#include <cstdint>

// Every call the script can make, scenes first.
enum class TimelineStep {
  LoadingScreen,
  StarLatticeScene,
  CausticTunnelScene,
  SnowSheetsIntroScene,
  SnowflakeRingScene,
  FirTreeScene,
  SparkStreamScene,
  CausticSheetsScene,
  LitMeshScene,
  FurFlakesScene,
  FirSheetsScene,
  SparkPatchesScene,
  SnowTunnelScene,
  OrbitingMeshesScene,
  SnowSheetsScene,
  FogLayersScene,
  GlowSheetsScene,
  BumpMeshScene,
  FirBackdropScene,
  SnowflakeGridScene,
  StarSpinScene,
  GlintFlakesScene,
  FirTunnelScene,
  FurSnowScene,
  CorridorScene,
  GreetingsScene,
  EndPicture,
  // Between the scenes: modelview push and pop, depth test off, the star
  // spin's shift to the right (0.75, 0, 0).
  PushMatrix,
  PopMatrix,
  DepthOff,
  ShiftStarSpin,
  // After the scenes.
  UnbindShader,
  FadeToBlack,
  FadeFromBlack,
  FlashWhite,
  FlashWhiteHalf,
  ResetPerspective,
  CloseAtEnd,
};

// One call: the step and its arguments (local times, durations, the flag of
// the loading screen, the limit of closeAtEnd; unused ones are 0).
struct TimelineCall {
  TimelineStep step;
  int32_t a;
  int32_t b;
};
using TimelineSink = void (*)(const TimelineCall &call);

// Hands every call of the frame at time T to `sink`, in order; every overlay
// cue is handed over on every frame (each decides itself whether it shows).
void runTimelineScript(int64_t T, TimelineSink sink);
// Makes one call for real.
void performTimelineCall(const TimelineCall &call);

// Draws and presents one frame of the show at the clock's time.
void playTimelineFrame();
// Asks the window to close once demoTime has passed `limit`.
void closeAtEnd(uint32_t limit);
