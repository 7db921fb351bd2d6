// Small hand-made packs for the loader tests, written with the pack builder's
// own writer, and the seam that hands them to the loaders as resources 777
// and 778.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/packbuilder/pack_writer.h"

// A width x height picture whose pixel (x, y) is (seed + x, seed + 2y, seed + x + y) (mod 256).
Picture patternPicture(int width, int height, int seed);
// Rows of the upper half red (230, 60, 20), of the lower half blue (20, 60, 230).
Picture twoBandPicture(int width, int height);
TextureEntry bitmapEntry(const std::string &name, int width, int height, int seed);
// A compressed picture of twoBandPicture (rows in picture order).
TextureEntry compressedEntry(const std::string &name, int width, int height);

// Five entries covering the loader's branches: "A.BMP" plain 4 x 2, "B.BMP"
// animated over "A.BMP" and "C.BMP" (period 40, combine 0), "C.BMP"
// constant alpha 128 on a 5 x 3 bitmap (rows padded), "D.BMP" colour-keyed
// (key 10, 10, 10: its top-left pixel), and "E.VKL" compressed 8 x 8.
std::vector<TextureEntry> smallTextureEntries();

// A mesh with the given corners (x, y, z each), triangles and one material.
MeshEntry meshEntry(const std::string &name, const std::vector<ArtVertex> &vertices,
                    const std::vector<std::array<uint16_t, 3>> &faces, const std::string &material);
// Two meshes: "TRI" (one triangle, material "A.BMP") and "QUAD" (two
// triangles, materials "A.BMP" and "NEW.JPG").
std::vector<MeshEntry> smallMeshEntries();

// Makes `bytes` resource `id` until the next call or clearResourceOverrides.
void useResource(int id, const std::vector<uint8_t> &bytes);
