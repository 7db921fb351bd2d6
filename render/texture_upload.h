// The texture pack's images handed to the drawing interface: the pack read
// (assets/texture_pack.h) with each decoded image uploaded under its registry
// name as it arrives, the loading picture shown once on the way, and the
// three upload variants of the staging buffer. Needs the texture pack and
// registry and the drawing interface.
#pragma once

#include <cstdint>
#include <string>

// Reads resource 778 and uploads every image, calling `showLoadingPicture`
// (when not null) once, after entries 0 and 1 are uploaded: the loader stands
// below the code that draws and presents that frame. False with a one-line
// `error` (naming the pack) when the pack is missing or breaks its format or
// the table capacities.
bool loadTexturePack(void (*showLoadingPicture)(), std::string *error = nullptr);

// The staging buffer (assets/texture_registry.h) as the texture `name`.
void uploadOpaque(uint32_t name, bool mipmap);         // buffer red-green-blue
void uploadOpaqueSwapped(uint32_t name, bool mipmap);  // buffer blue-green-red
void uploadWithAlpha(uint32_t name, bool mipmap);      // buffer red-green-blue-alpha
