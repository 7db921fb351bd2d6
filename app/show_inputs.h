// The files the show reads besides its own packs: the music, the shader
// folder and its ten files, and the program itself. Found once, through the
// data lookup (working directory, the executable's folder, the installed data
// folder), and the one list that stills and capture refuse as outputs under
// any name (a path, a symbolic or a hard link). Needs the data lookup and the
// shader table's file names.
#pragma once

#include <string>

#include "platform/data_files.h"

struct ShowInputs {
  DataFile music;    // "music.mp3"
  DataFile shaders;  // the "shaders" folder
};

// Looked up on the first call, the same answer after it.
const ShowInputs &showInputs();

// False with "cannot write OUTPUT: it is ..., which the show reads" in
// `error` when `output` is one of the show's inputs.
bool refuseShowInput(const std::string &output, std::string &error);
