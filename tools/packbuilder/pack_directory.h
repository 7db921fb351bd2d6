// What the two packs hold: the 125 textures (names, order, sizes, flags) and
// the 27 meshes (names, order, flags, colours, centring), and the builders
// that fill them with the art of tools/art.
#pragma once

#include <string>
#include <vector>

#include "tools/packbuilder/pack_writer.h"

struct TextureSpec {
  std::string name;
  int width = 0;
  int height = 0;
};

// The texture pack's directory in pack order, images not yet painted.
std::vector<TextureSpec> textureSpecs();
// Paints every picture and fills in the entries (the compressed ones encoded
// with the picture encoder). `progress` is called once per entry when set.
std::vector<TextureEntry> buildTextureEntries(void (*progress)(int done, int total) = nullptr);

std::vector<MeshEntry> buildMeshEntries();
