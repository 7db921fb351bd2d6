// The byte code of the stored shader files, shared by the reader in the show
// and the build tool that writes the files: every byte is shifted by a fixed
// offset less its column in the line, then reduced modulo a fixed modulus. The
// column counts from 1 and starts again after every decoded line feed.
#pragma once

constexpr int kShaderScrambleOffset = 151;
constexpr int kShaderScrambleModulus = 251;

// One stored byte (0..255) at its column, decoded: the low byte of the signed
// remainder of (stored + offset - column) by the modulus.
inline unsigned char descrambleShaderByte(int stored, int column) {
  return static_cast<unsigned char>((stored + kShaderScrambleOffset - column) % kShaderScrambleModulus);
}
