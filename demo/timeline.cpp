// The timeline: the scene windows in table order, the shader unbind, the
// overlay cues in call order, the quick black dips with the perspective reset,
// and the close request after the last second. Windows, cues and dips come
// from the show schedule, so the music's cuts and the pictures stay in step.
#include "demo/timeline.h"

#include "demo/show_schedule.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "render/camera.h"
#include "render/frame.h"
#include "render/overlays.h"
#include "render/screen.h"
#include "render/shaders.h"

namespace {

struct TimelineState {
  bool gentle = false;
};
TimelineState timeline;

// The low 32 bits of a 64-bit time difference.
int32_t low32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

bool inside(const show::TimeWindow &w, int64_t T) { return T > w.startMs && T < w.endMs; }

struct Frame {
  int64_t T;
  TimelineSink sink;

  void call(const char *name, show::StepFunction perform, int32_t a = 0, int32_t b = 0) const {
    sink({name, perform, a, b});
  }
  // T minus an offset, as the low 32 bits of the difference.
  int32_t since(int64_t offset) const { return low32(T - offset); }
};

// Every window whose time has come runs its calls, in table order.
void runScenes(const Frame &f) {
  for (const show::SceneWindow &w : show::kSceneWindows) {
    if (!show::windowShows(w, f.T)) continue;
    for (const show::SceneCall &c : w.calls) {
      if (!c.name) break;
      f.call(c.name, c.perform, show::localTime(c, f.T), c.extra);
    }
  }
}

// The overlays by kind, with their names.
struct Overlay {
  const char *name;
  show::StepFunction perform;
};
Overlay overlayOf(show::OverlayKind kind) {
  switch (kind) {
    case show::OverlayKind::FadeFromBlack: return {"fadeFromBlack", show::step<fadeFromBlack>};
    case show::OverlayKind::FlashWhite: return {"flashWhite", show::step<flashWhite>};
    case show::OverlayKind::FlashWhiteHalf: return {"flashWhiteHalf", show::step<flashWhiteHalf>};
    case show::OverlayKind::FadeToBlack: break;
  }
  return {"fadeToBlack", show::step<fadeToBlack>};
}
const Overlay kFadeToBlack = overlayOf(show::OverlayKind::FadeToBlack);
const Overlay kFadeFromBlack = overlayOf(show::OverlayKind::FadeFromBlack);
const Overlay kGentleFlash = {"gentleFlash", show::step<gentleFlash>};

bool whiteFlash(show::OverlayKind kind) {
  return kind == show::OverlayKind::FlashWhite || kind == show::OverlayKind::FlashWhiteHalf;
}

void runOverlayCues(const Frame &f) {
  for (const show::OverlaySeries &series : show::kOverlayCues) {
    const Overlay overlay =
        timeline.gentle && whiteFlash(series.kind) ? kGentleFlash : overlayOf(series.kind);
    for (int32_t k = 0; k < series.count; ++k)
      f.call(overlay.name, overlay.perform, f.since(show::overlayStartMs(series, k)), series.durationMs);
  }
}

bool quiet(int64_t T) {
  for (const show::TimeWindow &w : show::kDipQuietWindows)
    if (inside(w, T)) return true;
  return false;
}

void dip(const Frame &f, const show::DipBlock &block, int32_t j) {
  if (timeline.gentle) {
    // One slow dip over the block's four: black over the first step, clear
    // again over the other three.
    if (j != show::kDipStepMs) return;
    f.call(kFadeToBlack.name, kFadeToBlack.perform, f.since(int64_t{block.baseMs} + j), show::kDipStepMs);
    f.call(kFadeFromBlack.name, kFadeFromBlack.perform, f.since(int64_t{block.baseMs} + 2 * j),
           (show::kDipCount - 1) * show::kDipStepMs);
    return;
  }
  f.call(kFadeToBlack.name, kFadeToBlack.perform, f.since(int64_t{block.baseMs} + j), show::kDipFadeOutMs);
  f.call(kFadeFromBlack.name, kFadeFromBlack.perform,
         f.since(int64_t{block.baseMs} + block.fadeInDelayMs + j), show::kDipFadeInMs);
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
      f.call(show::kPushMatrix.name, show::kPushMatrix.perform);
      dip(f, block, j);
      f.call(show::kPopMatrix.name, show::kPopMatrix.perform);
      f.call("resetPerspective", show::step<resetPerspectiveStep>);
    }
  }
}

}  // namespace

void runTimelineScript(int64_t T, TimelineSink sink) {
  const Frame f{T, sink};
  runScenes(f);
  f.call("unbindShader", show::step<unbindShaderStep>);
  runOverlayCues(f);
  runDips(f);
  f.call("closeAtEnd", show::step<closeAtEnd>, show::kCloseAfterMs);
}

void setGentleTimeline(bool gentle) { timeline.gentle = gentle; }
bool gentleTimeline() { return timeline.gentle; }

void performTimelineCall(const TimelineCall &c) { c.perform(c.a, c.b); }

void unbindShaderStep() { useFixedFunction(); }

void resetPerspectiveStep() { setPerspective(0, screenWidth(), screenHeight()); }

void closeAtEnd(uint32_t limit) {
  // The unsigned limit is widened to the 64-bit time before the comparison.
  if (demoTime > static_cast<int64_t>(limit)) platformPostClose();
}

void playTimelineFrame() {
  beginFrame();
  runTimelineScript(demoTime, performTimelineCall);
  endFrame();
}
