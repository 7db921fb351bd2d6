// What a back end of the drawing interface implements: one method for every
// operation of render/gfx.h past set-up, from its one list. The front end (render/gfx.cpp) owns
// the one back end of the current GL context and forwards to it. Internal to
// the render layer.
#pragma once

#include <memory>
#include <string>

#include "render/gfx.h"
#include "render/glsl_dialect.h"

namespace gfx {

class BackendImpl {
 public:
  virtual ~BackendImpl() = default;

#define VORLANTH_GFX_VIRTUAL(result, name, parameters, arguments, otherwise) \
  virtual result name parameters = 0;
  VORLANTH_GFX_OPERATIONS(VORLANTH_GFX_VIRTUAL)
#undef VORLANTH_GFX_VIRTUAL
};

// A mesh's run sent to `backend` corner by corner, as meshRun describes it:
// what a back end that keeps no buffers of its own does.
void sendMeshRun(BackendImpl &backend, const MeshRun &run);

// On the current GL context, GLEW loaded; null with one line in `error`.
// The modern back end's target says which context it is on: Desktop330 a
// 3.3 core one, Es300 OpenGL ES 3.0 (or WebGL 2).
std::unique_ptr<BackendImpl> makeLegacyBackend(std::string &error);
std::unique_ptr<BackendImpl> makeModernBackend(GlslTarget target, std::string &error);
// On no GL context: render/gfx_recording.h. The viewport starts at width x height.
std::unique_ptr<BackendImpl> makeRecordingBackend(int width, int height);
// The back end of the current drawing context, or null.
BackendImpl *currentBackend();

}  // namespace gfx
