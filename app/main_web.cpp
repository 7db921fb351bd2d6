// The browser's entry point. The page (web/vorlanth.js) downloads the packs,
// the music and the shaders into the working directory, decodes the music,
// and runs main with the address's options as a command line (--start,
// --loop, --scale, --gentle, or --still MS for one frame). The live show is then
// stepped once per animation frame; a still is drawn once and handed to the
// page. What happens is told to the page through Module.onVorlanth(state,
// detail); one-line errors go to standard error, which the page shows.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/player.h"
#include "app/show_session.h"
#include "assets/resource_stream.h"
#include "demo/show_frames.h"
#include "demo/show_schedule.h"
#include "demo/timeline.h"
#include "platform/clock.h"
#include "render/scaled_frame.h"

namespace {

struct WebShow {
  std::vector<uint8_t> meshPack, texturePack;
  std::vector<uint8_t> still;
};
WebShow web;

// clang-format off
EM_JS(void, tellPage, (const char *state, const char *detail), {
  if (Module['onVorlanth']) Module['onVorlanth'](UTF8ToString(state), UTF8ToString(detail));
});

// The still's pixels (RGBA, bottom row first) for the page to read.
EM_JS(void, handStillToPage, (const uint8_t *pixels, int width, int height), {
  Module['vorlanthStill'] = {
    width : width,
    height : height,
    pixels : HEAPU8.slice(pixels, pixels + width * height * 4)
  };
});

// The show's length and chapters, as JSON, for the page's controls.
EM_JS(void, handShowToPage, (const char *json), {
  Module['vorlanthShow'] = JSON.parse(UTF8ToString(json));
});

// clang-format on

// {"lengthMs": N, "chapters": [{"startMs": N, "title": "..."}]}: a chapter for
// every scene window's start, windows that start together one chapter
// ("snow sheets and snowflake ring"). The titles are plain words; quotes and
// backslashes are escaped all the same.
std::string describeShow() {
  std::string json = "{\"lengthMs\": " + std::to_string(kShowLengthMs) + ", \"chapters\": [";
  int32_t lastStart = -1;
  for (const show::SceneWindow &window : show::kSceneWindows) {
    std::string title;
    for (const char *c = window.title; *c; ++c) {
      if (*c == '"' || *c == '\\') title += '\\';
      title += *c;
    }
    if (window.startMs == lastStart) {
      json.insert(json.size() - 2, " and " + title);
      continue;
    }
    if (lastStart >= 0) json += ", ";
    json += "{\"startMs\": " + std::to_string(window.startMs) + ", \"title\": \"" + title + "\"}";
    lastStart = window.startMs;
  }
  return json + "]}";
}

bool readPack(const char *name, int id, std::vector<uint8_t> &bytes, std::string &error) {
  FILE *file = std::fopen(name, "rb");
  if (!file) {
    error = std::string("the data did not arrive: ") + name + " is missing";
    return false;
  }
  // One read into memory of the pack's size: growing a vector piece by piece
  // copies the pack over and over, and fresh memory is slow to touch.
  long size = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  if (size >= 0 && std::fseek(file, 0, SEEK_SET) == 0) {
    bytes.resize(static_cast<size_t>(size));
    if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) size = -1;
  }
  std::fclose(file);
  if (size < 0) {
    error = std::string("the data did not arrive: ") + name + " cannot be read";
    return false;
  }
  setResourceOverride(id, bytes.data(), bytes.size());
  return true;
}

int fail(const std::string &error) {
  std::fprintf(stderr, "vorlanth: %s\n", error.c_str());
  tellPage("failed", error.c_str());
  return 1;
}

void liveFrame() {
  if (stepShow()) return;
  emscripten_cancel_main_loop();
  closeShow();
  tellPage("ended", "");
}

int drawStill(int64_t ms, bool gentle) {
  std::string error;
  ShowDescription show{WindowKind::Offscreen, kPictureWidth, kPictureHeight};
  show.renderer = gfx::Backend::Modern;
  show.gentle = gentle;
  if (!openShow(show, error)) {
    closeShow();
    return fail(error);
  }
  drawStillFrameAt(ms, &web.still);
  handStillToPage(web.still.data(), kPictureWidth, kPictureHeight);
  // The session stays open: the canvas keeps the still.
  tellPage("still", std::to_string(ms).c_str());
  return 0;
}

}  // namespace

// For the page, its tests and its benchmark: the time of the frame on the
// canvas, the clock now, whether the show is held and whether it is gentle.
extern "C" EMSCRIPTEN_KEEPALIVE double vorlanthShowMs() { return static_cast<double>(demoTime); }
extern "C" EMSCRIPTEN_KEEPALIVE double vorlanthClockMs() { return static_cast<double>(elapsedMs()); }
extern "C" EMSCRIPTEN_KEEPALIVE int vorlanthPaused() { return playerPaused() ? 1 : 0; }
extern "C" EMSCRIPTEN_KEEPALIVE int vorlanthGentle() { return gentleTimeline() ? 1 : 0; }
// The player's move to `ms`, with the music (the benchmark's way to a window,
// the seek bar's and the lock screen's).
extern "C" EMSCRIPTEN_KEEPALIVE void vorlanthMoveTo(double ms) { playerMoveTo(static_cast<int64_t>(ms)); }
// A key of the player pressed by the page's controls (Space, Tab, F).
extern "C" EMSCRIPTEN_KEEPALIVE void vorlanthPress(int code) { playerKey(code, 0, false); }
// Module.vorlanthShow, once the runtime is there (before main).
extern "C" EMSCRIPTEN_KEEPALIVE void vorlanthDescribeShow() { handShowToPage(describeShow().c_str()); }

int main(int argc, char **argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  Options options;
  std::string error;
  if (!parseCommandLine(args, options, error)) return fail(error);
  if (!readPack("meshes.pack", kMeshPackResource, web.meshPack, error) ||
      !readPack("textures.pack", kTexturePackResource, web.texturePack, error))
    return fail(error);
  if (!options.stills.empty()) return drawStill(options.stills.front().ms, options.gentle);

  startPlayer({options.loop, WindowKind::Desktop});
  startScaledFrames(options.scale);
  ShowDescription show;
  // The canvas fills the page; F and a double click make the page fullscreen.
  show.kind = WindowKind::Windowed;
  show.music = true;
  show.startMs = options.startMs;
  show.renderer = gfx::Backend::Modern;
  show.gentle = options.gentle;
  if (!openShow(show, error)) {
    closeShow();
    return fail(error);
  }
  tellPage("playing", "");
  // Once per animation frame; main returns and the page lives on.
  emscripten_set_main_loop(liveFrame, 0, false);
  return 0;
}
