// Stills: check every output, then one session a still, its frame turned top
// row first and written through the safe writer.
#include "app/stills.h"

#include <algorithm>
#include <cstdio>

#include "app/show_inputs.h"
#include "app/show_session.h"
#include "platform/png_file.h"
#include "platform/safe_file.h"

bool drawStillPicture(int64_t ms, int width, int height, gfx::Backend renderer, StillPicture &picture,
                      std::string &error, bool gentle) {
  // A new session for every still: the software rasterizer keeps texture
  // memory of its own whose history can change what a later frame samples.
  std::vector<uint8_t> pixels;
  ShowDescription show{WindowKind::Offscreen, width, height};
  show.renderer = renderer;
  show.ownPicture = true;
  show.gentle = gentle;
  bool drawn = openShow(show, error);
  int w = 0, h = 0;
  if (drawn) {
    drawStillFrameAt(ms, &pixels);
    showSurfaceSize(w, h);
  }
  closeShow();
  if (!drawn) return false;
  // GL reads the bottom row first; a picture starts at the top.
  const size_t row = static_cast<size_t>(w) * 4;
  picture.width = w;
  picture.height = h;
  picture.rgba.resize(pixels.size());
  for (int y = 0; y < h; ++y)
    std::copy_n(pixels.data() + static_cast<size_t>(h - 1 - y) * row, row,
                picture.rgba.data() + static_cast<size_t>(y) * row);
  return true;
}

namespace {

bool drawStill(const StillRequest &still, int width, int height, gfx::Backend renderer, bool quiet,
               bool gentle, std::string &error) {
  StillPicture picture;
  if (!drawStillPicture(still.ms, width, height, renderer, picture, error, gentle) ||
      !writePng(still.file, picture.width, picture.height, picture.rgba.data(), error))
    return false;
  if (!quiet) {
    std::printf("wrote %s (%d\u00d7%d, %lld ms)\n", still.file.c_str(), picture.width, picture.height,
                static_cast<long long>(still.ms));
    std::fflush(stdout);
  }
  return true;
}

}  // namespace

int runStills(const std::vector<StillRequest> &stills, int width, int height, gfx::Backend renderer,
              bool quiet, bool gentle) {
  std::string error;
  bool ok = true;
  // A file that cannot be written, or one the show reads, is refused before
  // any frame is drawn.
  for (const StillRequest &still : stills)
    ok = ok && checkOutputTarget(still.file, error) && refuseShowInput(still.file, error);
  for (const StillRequest &still : stills)
    ok = ok && drawStill(still, width, height, renderer, quiet, gentle, error);
  if (ok) return finishStandardOutput("vorlanth") ? 0 : 1;
  std::fprintf(stderr, "vorlanth: %s\n", error.c_str());
  return 1;
}
