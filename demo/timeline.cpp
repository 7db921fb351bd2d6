// The timeline: the scene windows in table order, the shader unbind, the
// overlay cues in call order, the quick black dips with the perspective reset,
// and the close request after the last second. Windows, cues and dips come
// from the show schedule, so the music's cuts and the pictures stay in step.
#include "demo/timeline.h"

#include "render/gl.h"

#include "app/clock.h"
#include "app/platform.h"
#include "app/shell.h"
#include "demo/loading_screen.h"
#include "demo/scenes/scenes.h"
#include "demo/show_schedule.h"
#include "render/camera.h"
#include "render/overlays.h"

namespace {

using Step = TimelineStep;

// The low 32 bits of a 64-bit time difference.
int32_t low32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// Scene rows of the schedule, in table order.
enum SceneRow {
  rowLoading,
  rowStarLattice,
  rowCausticTunnel,
  rowSnowSheetsIntro,
  rowSnowflakeRing,
  rowFirTree,
  rowFirTreeAgain,
  rowSparkStream,
  rowLitMesh,
  rowFurFlakes,
  rowFurFlakesAgain,
  rowSparkPatches,
  rowSnowTunnel,
  rowFogLayers,
  rowBumpMesh,
  rowFirBackdrop,
  rowFirTunnel,
  rowCorridor,
  rowGreetings,
  rowEndPicture,
  rowCount
};
static_assert(rowCount == show::kSceneWindowCount, "one scene row per schedule window");

bool inside(const show::TimeWindow &w, int64_t T) { return T > w.startMs && T < w.endMs; }

struct Frame {
  int64_t T;
  TimelineSink sink;

  void call(Step step, int32_t a = 0, int32_t b = 0) const { sink({step, a, b}); }

  // Open at both ends, except the loading picture's window, closed at the top.
  bool showing(SceneRow row) const { return show::windowShows(show::kSceneWindows[row], T); }
  // T minus an offset, as the low 32 bits of the difference.
  int32_t since(int64_t offset) const { return low32(T - offset); }
  int32_t sinceStart(SceneRow row) const { return since(show::kSceneWindows[row].startMs); }
  // The 64-bit difference in floating point times a single-precision factor,
  // truncated toward zero. The product is kept in double precision: 10 ms
  // times 0.9f (0.89999998) gives 8, not the 9 of a float product.
  int32_t scaled(int64_t offset, float factor) const {
    return static_cast<int32_t>(static_cast<double>(T - offset) * static_cast<double>(factor));
  }
};

void runScenes(const Frame &f) {
  if (f.showing(rowLoading)) f.call(Step::LoadingScreen, 0);
  if (f.showing(rowStarLattice)) f.call(Step::StarLatticeScene);
  if (f.showing(rowCausticTunnel)) f.call(Step::CausticTunnelScene, f.since(0));
  if (f.showing(rowSnowSheetsIntro))
    f.call(Step::SnowSheetsIntroScene, f.sinceStart(rowSnowSheetsIntro));
  // The ring runs half a second ahead of the sheets.
  if (f.showing(rowSnowflakeRing)) f.call(Step::SnowflakeRingScene, f.since(34000), 10000);
  // The fir trees run twice; the second time from 2000 ms of their own time.
  if (f.showing(rowFirTree)) f.call(Step::FirTreeScene, f.scaled(52000, 1.0f));
  if (f.showing(rowFirTreeAgain)) f.call(Step::FirTreeScene, f.scaled(58000, 1.0f));
  if (f.showing(rowSparkStream)) {
    f.call(Step::SparkStreamScene, f.sinceStart(rowSparkStream));
    f.call(Step::CausticSheetsScene, f.sinceStart(rowSparkStream));
  }
  if (f.showing(rowLitMesh)) f.call(Step::LitMeshScene, f.sinceStart(rowLitMesh));
  for (SceneRow row : {rowFurFlakes, rowFurFlakesAgain}) {
    if (!f.showing(row)) continue;
    f.call(Step::PushMatrix);
    f.call(Step::FurFlakesScene, f.sinceStart(row));
    f.call(Step::PopMatrix);
    f.call(Step::DepthOff);
    f.call(Step::FirSheetsScene, f.sinceStart(row));
  }
  // The spark patches continue their own clock from 46000 ms.
  if (f.showing(rowSparkPatches)) f.call(Step::SparkPatchesScene, f.since(60000));
  if (f.showing(rowSnowTunnel)) {
    const int32_t t = f.sinceStart(rowSnowTunnel);
    f.call(Step::PushMatrix);
    f.call(Step::SnowTunnelScene, t);
    f.call(Step::DepthOff);
    f.call(Step::PopMatrix);
    f.call(Step::OrbitingMeshesScene, t);
    f.call(Step::PushMatrix);
    f.call(Step::SnowSheetsScene, t);
    f.call(Step::PopMatrix);
    f.call(Step::FurFlakesScene, t);
  }
  if (f.showing(rowFogLayers)) {
    f.call(Step::FogLayersScene, f.sinceStart(rowFogLayers), 0);
    f.call(Step::GlowSheetsScene, f.sinceStart(rowFogLayers), 0);
  }
  if (f.showing(rowBumpMesh)) f.call(Step::BumpMeshScene, f.since(0));
  if (f.showing(rowFirBackdrop)) {
    // The section runs at nine tenths of the clock's pace.
    const int32_t s = f.scaled(160000, 0.9f);
    f.call(Step::PushMatrix);
    f.call(Step::FirBackdropScene, s);
    f.call(Step::PopMatrix);
    f.call(Step::SnowflakeGridScene, s, 11000);
    f.call(Step::PushMatrix);
    f.call(Step::ShiftStarSpin);
    f.call(Step::StarSpinScene, s);
    f.call(Step::PopMatrix);
    f.call(Step::GlintFlakesScene, s);
  }
  if (f.showing(rowFirTunnel)) {
    f.call(Step::FirTunnelScene, f.since(0));
    f.call(Step::FurSnowScene, f.since(0));
  }
  if (f.showing(rowCorridor)) f.call(Step::CorridorScene, f.sinceStart(rowCorridor));
  if (f.showing(rowGreetings)) f.call(Step::GreetingsScene, f.sinceStart(rowGreetings));
  if (f.showing(rowEndPicture)) f.call(Step::EndPicture);
}

Step overlayStep(show::OverlayKind kind) {
  switch (kind) {
    case show::OverlayKind::FadeToBlack: return Step::FadeToBlack;
    case show::OverlayKind::FadeFromBlack: return Step::FadeFromBlack;
    case show::OverlayKind::FlashWhite: return Step::FlashWhite;
    case show::OverlayKind::FlashWhiteHalf: return Step::FlashWhiteHalf;
  }
  return Step::FadeToBlack;
}

void runOverlayCues(const Frame &f) {
  for (const show::OverlaySeries &series : show::kOverlayCues) {
    for (int32_t k = 0; k < series.count; ++k)
      f.call(overlayStep(series.kind), f.since(show::overlayStartMs(series, k)), series.durationMs);
  }
}

bool quiet(int64_t T) {
  for (const show::TimeWindow &w : show::kDipQuietWindows)
    if (inside(w, T)) return true;
  return false;
}

void dip(const Frame &f, const show::DipBlock &block, int32_t j) {
  f.call(Step::FadeToBlack, f.since(int64_t{block.baseMs} + j), show::kDipFadeOutMs);
  f.call(Step::FadeFromBlack, f.since(int64_t{block.baseMs} + block.fadeInDelayMs + j),
         show::kDipFadeInMs);
}

// Blocks of four quick black dips. The last block is drawn on a pushed matrix
// and followed by the reset to the standard perspective; both are skipped while
// the time lies in a quiet window.
void runDips(const Frame &f) {
  for (int32_t i = 1; i <= show::kDipCount; ++i) {
    const int32_t j = show::kDipStepMs * i;
    for (const show::DipBlock &block : show::kDipBlocks) {
      if (!block.skippedWhenQuiet) {
        dip(f, block, j);
        continue;
      }
      if (quiet(f.T)) continue;
      f.call(Step::PushMatrix);
      dip(f, block, j);
      f.call(Step::PopMatrix);
      f.call(Step::ResetPerspective);
    }
  }
}

}  // namespace

void runTimelineScript(int64_t T, TimelineSink sink) {
  const Frame f{T, sink};
  runScenes(f);
  f.call(Step::UnbindShader);
  runOverlayCues(f);
  runDips(f);
  f.call(Step::CloseAtEnd, show::kCloseAfterMs);
}

// The sheets before the ring leave the flat projection, whose depth range of
// -1..1 would cut away every flake of the ring (they stand 3 to 6.5 units in
// front of its camera) and leave the ring unseen for its whole window. The
// ring is drawn through the standard perspective and the flat projection is
// put back afterwards, so what follows finds the state it always found.
namespace {
void drawRingOverSheets(int t, int length) {
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  setPerspective(0, screenWidth, screenHeight);
  snowflakeRingScene(t, length);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
}
}  // namespace

void performTimelineCall(const TimelineCall &c) {
  switch (c.step) {
    case Step::LoadingScreen: loadingScreen(c.a); break;
    case Step::StarLatticeScene: starLatticeScene(); break;
    case Step::CausticTunnelScene: causticTunnelScene(c.a); break;
    case Step::SnowSheetsIntroScene: snowSheetsIntroScene(c.a); break;
    case Step::SnowflakeRingScene: drawRingOverSheets(c.a, c.b); break;
    case Step::FirTreeScene: firTreeScene(c.a); break;
    case Step::SparkStreamScene: sparkStreamScene(c.a); break;
    case Step::CausticSheetsScene: causticSheetsScene(c.a); break;
    case Step::LitMeshScene: litMeshScene(c.a); break;
    case Step::FurFlakesScene: furFlakesScene(c.a); break;
    case Step::FirSheetsScene: firSheetsScene(c.a); break;
    case Step::SparkPatchesScene: sparkPatchesScene(c.a); break;
    case Step::SnowTunnelScene: snowTunnelScene(c.a); break;
    case Step::OrbitingMeshesScene: orbitingMeshesScene(c.a); break;
    case Step::SnowSheetsScene: snowSheetsScene(c.a); break;
    case Step::FogLayersScene: fogLayersScene(c.a, c.b); break;
    case Step::GlowSheetsScene: glowSheetsScene(c.a, c.b); break;
    case Step::BumpMeshScene: bumpMeshScene(c.a); break;
    case Step::FirBackdropScene: firBackdropScene(c.a); break;
    case Step::SnowflakeGridScene: snowflakeGridScene(c.a, c.b); break;
    case Step::StarSpinScene: starSpinScene(c.a); break;
    case Step::GlintFlakesScene: glintFlakesScene(c.a); break;
    case Step::FirTunnelScene: firTunnelScene(c.a); break;
    case Step::FurSnowScene: furSnowScene(c.a); break;
    case Step::CorridorScene: corridorScene(c.a); break;
    case Step::GreetingsScene: greetingsScene(c.a); break;
    case Step::EndPicture: endPicture(); break;
    case Step::PushMatrix: glPushMatrix(); break;
    case Step::PopMatrix: glPopMatrix(); break;
    case Step::DepthOff: glDisable(GL_DEPTH_TEST); break;
    case Step::ShiftStarSpin: glTranslatef(0.75f, 0, 0); break;
    // A context without shader objects has no program to unbind.
    case Step::UnbindShader:
      if (glUseProgramObjectARB) glUseProgramObjectARB(0);
      break;
    case Step::FadeToBlack: fadeToBlack(c.a, c.b); break;
    case Step::FadeFromBlack: fadeFromBlack(c.a, c.b); break;
    case Step::FlashWhite: flashWhite(c.a, c.b); break;
    case Step::FlashWhiteHalf: flashWhiteHalf(c.a, c.b); break;
    case Step::ResetPerspective: setPerspective(0, screenWidth, screenHeight); break;
    case Step::CloseAtEnd: closeAtEnd(static_cast<uint32_t>(c.a)); break;
  }
}

void closeAtEnd(uint32_t limit) {
  // The unsigned limit is widened to the 64-bit time before the comparison.
  if (demoTime > static_cast<int64_t>(limit)) platformPostClose();
}

void playTimelineFrame() {
  beginFrame();
  runTimelineScript(demoTime, performTimelineCall);
  endFrame();
}
