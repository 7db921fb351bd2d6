// The operating system beneath the platform layer, where SDL offers nothing:
// the child process of a capture (ffmpeg through two pipes), the program's
// own file, the working directory and which paths exist, the display drivers
// to ask SDL for, the audio library's own messages, and on Windows the
// arguments and the console. Implemented once for POSIX (system_posix.cpp)
// and once for Windows (system_windows.cpp); CMake builds the one of the
// target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A child whose standard input and standard error are pipes of ours, and
// its standard output too when asked for (else it is ours). The numbers are
// the system's own (pid and descriptors, or handles).
struct ChildProcess {
  intptr_t process = -1;
  intptr_t input = -1;     // our end of the child's standard input
  intptr_t messages = -1;  // our end of the child's standard error
  intptr_t output = -1;    // our end of the child's standard output, when asked for
};

// Starts args[0] (looked up on PATH) with the argument vector `args`, never
// through a shell. The child is stopped with us on Ctrl-C. False with one
// line in `error`; a missing program reads "'NAME' not found: " + `missingHint`.
bool startChildProcess(const std::vector<std::string> &args, ChildProcess &child,
                       const std::string &missingHint, std::string &error, bool readOutput = false);
// All `size` bytes into the child's standard input; false once it stopped reading.
bool writeToChild(ChildProcess &child, const uint8_t *data, size_t size);
// The next bytes of the child's standard error; 0 at its end.
size_t readFromChild(ChildProcess &child, char *buffer, size_t size);
// The next bytes of the child's standard output; 0 at its end.
size_t readChildOutput(ChildProcess &child, uint8_t *buffer, size_t size);
void closeChildInput(ChildProcess &child);
void closeChildMessages(ChildProcess &child);
void closeChildOutput(ChildProcess &child);
// Waits for the child to end: "" after status 0, how it ended otherwise.
std::string waitForChild(ChildProcess &child, const std::string &name);

// The running program's own file; empty when the system cannot tell.
std::string systemExecutablePath();
// The working directory; empty when the system cannot tell.
std::string systemWorkingDirectory();
// True when `path` names an entry of any kind (a file, a folder).
bool systemPathExists(const std::string &path);

#ifdef _WIN32
// The program's arguments after its name, in UTF-8 from the UTF-16 command
// line (whatever the ANSI code page can spell).
std::vector<std::string> systemArguments();
// A program of the graphical subsystem starts without a console: standard
// output and error that lead nowhere are connected to the console of the
// program that started it, if it has one. Redirected ones stay as they are.
void systemConnectConsole();
#endif

// The SDL video drivers that mean a real display, in the order to try them,
// and how the failure to find one reads.
const char *systemDisplayDrivers();
std::string systemNoDisplayMessage();
// True where SDL's offscreen driver gives a GL context; elsewhere stills and
// captures draw into a hidden window.
bool systemHasOffscreenDriver();
// The characters that separate folders in a path.
const char *systemPathSeparators();

// True when standard error is a terminal (a progress bar redrawn in place)
// rather than a file or a pipe (a line now and then).
bool systemStandardErrorIsTerminal();

// Keeps what the sound system prints on its own off standard error.
void systemQuietenAudioLibrary();
