// The shader program table: five GLSL programs read from scrambled files in
// one shaders folder (the shell finds it), loaded in slot order at start-up, and the
// two uniform setters. A slot whose files are missing or broken keeps program
// handle 0, which is fixed-function drawing.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/gl.h"

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
};

constexpr int kShaderSlotCapacity = 20;

struct ShaderProgramSlot {
  std::string vertexPath;
  std::string fragmentPath;
  GLhandleARB vertexShader = 0;
  GLhandleARB fragmentShader = 0;
  GLhandleARB program = 0;
};

extern ShaderProgramSlot shaderProgramTable[kShaderSlotCapacity];
// The number of slots the show uses (5).
extern int shaderSlotCount;

// Loads slots 0..4 in order from the files in `folder`; false at the first
// failure, leaving that slot and every later one at program 0.
bool loadShaderPrograms(const std::string &folder = "shaders");
// The ten files the show's programs are read from, in slot order, in `folder`.
std::vector<std::string> shaderFilePaths(const std::string &folder);
// Why the last load stopped, in one line ("shaders/bump.vsp does not compile:
// ..."); empty after a load of every slot.
extern std::string shaderLoadProblem;

// Look the uniform up in the slot's program and set it on the CURRENT program;
// false (and nothing set) when the program has no such uniform.
bool setUniformVec4(int slot, const char *name, const Vector4 &value);
bool setUniformInt(int slot, const char *name, int value);

// Makes the slot's program current (program 0, fixed function, when the slot
// did not load), and program 0 again.
void useShaderProgram(int slot);
void useFixedFunction();

// The loading steps, exposed for tests.
bool loadShaderSource(GLhandleARB shader, const char *path);
// The decoded text of the file; empty when the file cannot be opened or read.
std::string readShaderFile(const char *path);
// The same for an open file, read from its start (the file stays open).
std::string readShaderText(std::FILE *file);
// Reads `size` bytes from the file and decodes them into `out`; false when the
// file ends early.
bool descrambleShaderText(std::FILE *file, long size, char *out);
bool compileShader(GLhandleARB shader);
bool linkProgram(GLhandleARB program);
std::string getInfoLog(GLhandleARB object);
// The progress texts: standard error with VORLANTH_SHADER_LOG=1, else nowhere.
void shaderLog(const std::string &text);
