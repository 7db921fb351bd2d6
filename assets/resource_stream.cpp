// The resource stream: finds an embedded pack by id and reads it with checked
// little-endian reads. The packs are linked in by the vorlanth_packs library
// (an .incbin of the built files); the references are weak so that a build
// without the packs still links and reports the missing resource instead.
#include "assets/resource_stream.h"

#include <cstring>
#include <map>

extern "C" {
extern const uint8_t vorlanth_mesh_pack_begin[] __attribute__((weak));
extern const uint8_t vorlanth_mesh_pack_end[] __attribute__((weak));
extern const uint8_t vorlanth_texture_pack_begin[] __attribute__((weak));
extern const uint8_t vorlanth_texture_pack_end[] __attribute__((weak));
}

namespace {

struct Resource {
  const uint8_t *data = nullptr;
  size_t size = 0;
};

std::map<int, Resource> &overrides() {
  static std::map<int, Resource> table;
  return table;
}

int currentId = 0;
Resource current;
size_t cursor = 0;

bool embeddedResource(int id, Resource &out) {
  const uint8_t *begin = nullptr;
  const uint8_t *end = nullptr;
  if (id == kMeshPackResource) {
    begin = vorlanth_mesh_pack_begin;
    end = vorlanth_mesh_pack_end;
  } else if (id == kTexturePackResource) {
    begin = vorlanth_texture_pack_begin;
    end = vorlanth_texture_pack_end;
  }
  if (begin == nullptr || end == nullptr || end < begin) return false;
  out.data = begin;
  out.size = static_cast<size_t>(end - begin);
  return true;
}

// Throws unless `count` more bytes lie between the cursor and the end.
void need(size_t count) {
  if (count > current.size - cursor)
    throw PackError("ends after " + std::to_string(current.size) + " bytes, but " + std::to_string(count) +
                    " more are needed at byte " + std::to_string(cursor));
}

}  // namespace

void setResourceOverride(int id, const uint8_t *data, size_t size) { overrides()[id] = Resource{data, size}; }

void clearResourceOverrides() { overrides().clear(); }

bool openResource(int id) {
  currentId = id;
  current = Resource{};
  cursor = 0;
  auto found = overrides().find(id);
  if (found != overrides().end()) {
    current = found->second;
    return true;
  }
  return embeddedResource(id, current);
}

int openResourceId() { return currentId; }
size_t resourceSize() { return current.size; }
size_t resourceCursor() { return cursor; }

uint8_t readU8() {
  need(1);
  return current.data[cursor++];
}

uint16_t readU16() {
  need(2);
  const uint8_t *p = current.data + cursor;
  cursor += 2;
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t readU32() {
  need(4);
  const uint8_t *p = current.data + cursor;
  cursor += 4;
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void readBytes(uint8_t *out, size_t count) {
  need(count);
  if (count > 0) std::memcpy(out, current.data + cursor, count);
  cursor += count;
}

void readString(char *out, size_t maxLength, const char *what) {
  size_t start = cursor;
  for (size_t i = 0;; ++i) {
    if (cursor >= current.size)
      throw PackError(std::string(what) + " at byte " + std::to_string(start) + " runs past the end (" +
                      std::to_string(current.size) + " bytes)");
    uint8_t c = current.data[cursor++];
    if (i == maxLength && c != 0)
      throw PackError(std::string(what) + " at byte " + std::to_string(start) + " is longer than " +
                      std::to_string(maxLength) + " characters");
    out[i] = static_cast<char>(c);
    if (c == 0) return;
  }
}
