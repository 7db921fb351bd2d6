// The scenes of the show, as the timeline calls them. Each takes its local time
// in milliseconds (a 32-bit int); a few take a second argument. Scenes keep
// nothing between frames: what they draw is a function of their arguments and
// of demoTime alone.
#pragma once

// Caustic tunnels (caustic_tunnels.cpp).
void causticTunnelScene(int t);
void snowTunnelScene(int t);
// Wavy sheet scenes (wavy_sheets.cpp).
void snowSheetsIntroScene(int t);
void snowSheetsScene(int t);
void causticSheetsScene(int t);
void glowSheetsScene(int t, int keepMatrix);
void firSheetsScene(int t);
void starSpinScene(int t);
// Snowflake ring and grid (snowflake_ring.cpp).
void snowflakeRingScene(int t, int length);
void snowflakeGridScene(int t, int length);
// Spinning flake scenes (spinning_flakes.cpp).
void furFlakesScene(int t);
void glintFlakesScene(int t);
// Caustic backdrop scenes (caustic_backdrop.cpp).
void firGlintBackdrop(int t);
void corridorScene(int t);
void fogLayersScene(int t, int keepMatrix);
// Particle patch scenes (particle_patches.cpp).
void sparkStreamScene(int t);
void sparkPatchesScene(int t);
void furSnowScene(int t);
// Shader-lit mesh scene (lit_mesh.cpp).
void litMeshScene(int t);
// Tube scenes (tube_scenes.cpp).
void bumpMeshScene(int t);
void firTunnelScene(int t);
// Greeting meshes (greeting_meshes.cpp) and greetings (greetings.cpp).
void orbitingMeshesScene(int t);
void greetingsScene(int t);
// Star lattice (star_lattice.cpp), fir canopy (fir_canopy.cpp), fir cube
// field (fir_cube_field.cpp).
void starLatticeScene();
void firTreeScene(int t);
void firBackdropScene(int t);

// Steps between scenes (scene_steps.cpp): the modelview push and pop, the depth
// test off, and the star spin's shift to the right (0.75, 0, 0).
void pushMatrixStep();
void popMatrixStep();
void depthTestOffStep();
void shiftStarSpinStep();
// The snowflake ring drawn through the standard perspective over the sheets'
// flat projection, which is put back afterwards (scene_steps.cpp).
void snowflakeRingOverSheets(int t, int length);

// The ping-pong frame of the snow animations: r = count mod period, shown as r
// while r <= 7 and as 15 - r after (period 16: 0..7, 7..0; period 15: 0..7, 7..1).
inline int pingPongFrame(int count, int period) {
  int r = count % period;
  return r <= 7 ? r : 15 - r;
}
