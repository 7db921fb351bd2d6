// The picture shown once while the packs load: the loading screen with the
// clock restarted, so every cell of the title picture is at full brightness.
#include "assets/texture_pack.h"
#include "demo/loading_screen.h"

namespace {

void showLoadingPicture() { loadingScreen(1); }

}  // namespace

void (*drawLoadingPicture)() = showLoadingPicture;
