// The resource stream: the one cursor through the two embedded packs (777 the
// mesh pack, 778 the texture pack). It finds a resource by id, knows its length
// and hands out little-endian integers; every read is checked against the end,
// and a read past it throws PackError instead of touching foreign memory.
//
// Needs the packs linked into the executable (library vorlanth_packs); tests
// and fuzz targets supply their own bytes with setResourceOverride.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

constexpr int kMeshPackResource = 777;
constexpr int kTexturePackResource = 778;

// A damaged pack: one line saying what is wrong.
struct PackError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Makes `openResource(id)` see these bytes instead of the embedded ones (the
// bytes must outlive their use); clearResourceOverrides forgets all of them.
void setResourceOverride(int id, const uint8_t *data, size_t size);
void clearResourceOverrides();

// Opens resource `id` and puts the cursor at 0. False when the resource is
// not in the executable (and not overridden); the stream is then empty.
bool openResource(int id);

// The open resource: its id, length and the cursor (the offset of the next byte).
int openResourceId();
size_t resourceSize();
size_t resourceCursor();

// Little-endian reads; each throws PackError when the value would run past
// the end of the resource.
uint8_t readU8();
uint16_t readU16();
uint32_t readU32();
// Copies `count` bytes to `out` and moves past them (checked the same way).
void readBytes(uint8_t *out, size_t count);
// Reads a zero-terminated string of at most `maxLength` characters into `out`
// (which holds maxLength + 1 bytes, the zero byte included). Throws PackError
// naming `what` when the string is longer or runs past the end.
void readString(char *out, size_t maxLength, const char *what);
