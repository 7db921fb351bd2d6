// The shader program table: five GLSL programs read from scrambled files in
// one shaders folder (the shell finds it), loaded in slot order at start-up
// through the drawing interface, and the two uniform setters. A slot whose
// files are missing or broken keeps program 0, which is the fixed pipeline's
// drawing. The table is the render context's.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "render/gfx.h"

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
};

// The number of slots the show uses.
constexpr int kShaderSlotCount = 5;

struct ShaderProgramSlot {
  std::string vertexPath;
  std::string fragmentPath;
  gfx::Program program = 0;
};

// Slot `slot` of the table (an empty slot outside 0..4).
const ShaderProgramSlot &shaderSlot(int slot);

// Loads slots 0..4 in order from the files in `folder`; false at the first
// failure, leaving that slot and every later one at program 0.
bool loadShaderPrograms(const std::string &folder = "shaders");
// The ten files the show's programs are read from, in slot order, in `folder`.
std::vector<std::string> shaderFilePaths(const std::string &folder);
// Why the last load stopped, in one line ("shaders/bump.vsp does not compile:
// ..."); empty after a load of every slot.
const std::string &shaderLoadProblem();

// Look the uniform up in the slot's program and set it on the CURRENT program;
// false (and nothing set) when the program has no such uniform.
bool setUniformVec4(int slot, const char *name, const Vector4 &value);
bool setUniformInt(int slot, const char *name, int value);

// Makes the slot's program current (program 0, fixed function, when the slot
// did not load), and program 0 again.
void useShaderProgram(int slot);
void useFixedFunction();

// The loading steps, exposed for tests.
// The decoded text of the file; empty when the file cannot be opened or read.
std::string readShaderFile(const char *path);
// The same for an open file, read from its start (the file stays open).
std::string readShaderText(std::FILE *file);
// Reads `size` bytes from the file and decodes them into `out`; false when the
// file ends early.
bool descrambleShaderText(std::FILE *file, long size, char *out);
// The progress texts: standard error with VORLANTH_SHADER_LOG=1, else nowhere.
void shaderLog(const std::string &text);
