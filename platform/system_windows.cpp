// The system services of system.h on Windows: the child through CreateProcessW
// with an argument vector quoted by the C run-time's rules and two pipes,
// the program's file from GetModuleFileName, SDL's windows driver, the
// arguments from the UTF-16 command line and the console of the program that
// started this one (a program of the graphical subsystem has none of its
// own). Strings are UTF-8 here and UTF-16 at each system call. Depends on the
// Windows API and the safe writer (a child to stop on Ctrl-C).
#include "platform/system.h"

#include <io.h>
#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/safe_file.h"
#include "platform/utf16_windows.h"

namespace {

HANDLE handleOf(intptr_t value) { return reinterpret_cast<HANDLE>(value); }

void closeHandle(intptr_t &value) {
  if (value != -1) CloseHandle(handleOf(value));
  value = -1;
}

// One argument as the C run-time of the child splits it back out: quoted
// when it holds a blank or a quote, backslashes doubled before a quote.
std::string quoteArgument(const std::string &arg) {
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) return arg;
  std::string quoted = "\"";
  for (size_t i = 0;; ++i) {
    size_t backslashes = 0;
    while (i < arg.size() && arg[i] == '\\') {
      ++i;
      ++backslashes;
    }
    if (i == arg.size()) {
      quoted.append(backslashes * 2, '\\');
      break;
    }
    if (arg[i] == '"') {
      quoted.append(backslashes * 2 + 1, '\\');
    } else {
      quoted.append(backslashes, '\\');
    }
    quoted += arg[i];
  }
  return quoted + "\"";
}

bool isFile(const std::string &path) {
  const DWORD attributes = GetFileAttributesW(toUtf16(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The program a name stands for: a name with a folder as it is, a bare name
// from the folders of PATH only (never the working directory, where any
// download could sit), with ".exe" added when it has no extension.
std::string findProgram(const std::string &name) {
  if (name.find_first_of("/\\:") != std::string::npos) return isFile(name) ? name : "";
  const std::string file = name.find('.') == std::string::npos ? name + ".exe" : name;
  const wchar_t *path = _wgetenv(L"PATH");
  const std::string folders = path ? toUtf8(path) : "";
  size_t start = 0;
  while (start <= folders.size()) {
    size_t end = folders.find(';', start);
    if (end == std::string::npos) end = folders.size();
    std::string folder = folders.substr(start, end - start);
    if (folder.size() >= 2 && folder.front() == '"' && folder.back() == '"')
      folder = folder.substr(1, folder.size() - 2);
    if (!folder.empty() && isFile(folder + "\\" + file)) return folder + "\\" + file;
    start = end + 1;
  }
  return "";
}

// A pipe whose `childEnd` (0: the reading end, 1: the writing end) the child inherits.
bool makePipe(HANDLE ends[2], int childEnd, DWORD size) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  if (!CreatePipe(&ends[0], &ends[1], &inherit, size)) return false;
  SetHandleInformation(ends[1 - childEnd], HANDLE_FLAG_INHERIT, 0);
  return true;
}

// The console's output code page before this program set UTF-8 on it.
UINT consoleCodePage = 0;

void restoreConsoleCodePage() { SetConsoleOutputCP(consoleCodePage); }

// A standard handle that leads somewhere: a file or a pipe the caller
// redirected it to, a console, or a device such as NUL.
bool isConnected(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

bool startChildProcess(const std::vector<std::string> &args, ChildProcess &child,
                       const std::string &missingHint, std::string &error, bool readOutput) {
  const std::string program = findProgram(args[0]);
  if (program.empty()) {
    error = "'" + args[0] + "' not found: " + missingHint;
    return false;
  }
  std::string commandLine;
  for (const std::string &arg : args) commandLine += (commandLine.empty() ? "" : " ") + quoteArgument(arg);
  // A pipe that holds a whole 800 x 600 frame, as on the other systems.
  HANDLE input[2], messages[2];
  if (!makePipe(input, 0, 1 << 20)) {
    error = "cannot make a pipe: " + lastError();
    return false;
  }
  if (!makePipe(messages, 1, 0)) {
    error = "cannot make a pipe: " + lastError();
    CloseHandle(input[0]);
    CloseHandle(input[1]);
    return false;
  }
  HANDLE output[2] = {nullptr, nullptr};
  if (readOutput && !makePipe(output, 1, 1 << 20)) {
    error = "cannot make a pipe: " + lastError();
    for (HANDLE h : {input[0], input[1], messages[0], messages[1]}) CloseHandle(h);
    return false;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input[0];
  startup.hStdOutput = readOutput ? output[1] : GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = messages[1];
  PROCESS_INFORMATION started{};
  std::wstring line = toUtf16(commandLine);
  // Suspended until it is known to the Ctrl-C clean-up.
  const BOOL ok = CreateProcessW(toUtf16(program).c_str(), line.data(), nullptr, nullptr, TRUE,
                                 CREATE_SUSPENDED, nullptr, nullptr, &startup, &started);
  // Windows' own sentence for a file that is no program names a "%1".
  const DWORD code = ok ? 0 : GetLastError();
  const std::string why = ok                             ? ""
                          : code == ERROR_BAD_EXE_FORMAT ? "it is not a Windows program"
                                                         : lastError();
  CloseHandle(input[0]);
  CloseHandle(messages[1]);
  if (readOutput) CloseHandle(output[1]);
  if (!ok) {
    CloseHandle(input[1]);
    CloseHandle(messages[0]);
    if (readOutput) CloseHandle(output[0]);
    error = "cannot start " + program + ": " + why;
    return false;
  }
  setChildToStopOnSignal(static_cast<pid_t>(started.dwProcessId));
  ResumeThread(started.hThread);
  CloseHandle(started.hThread);
  child.process = reinterpret_cast<intptr_t>(started.hProcess);
  child.input = reinterpret_cast<intptr_t>(input[1]);
  child.messages = reinterpret_cast<intptr_t>(messages[0]);
  child.output = readOutput ? reinterpret_cast<intptr_t>(output[0]) : -1;
  return true;
}

bool writeToChild(ChildProcess &child, const uint8_t *data, size_t size) {
  while (size > 0) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
    if (!WriteFile(handleOf(child.input), data, chunk, &written, nullptr) || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

size_t readFromChild(ChildProcess &child, char *buffer, size_t size) {
  DWORD got = 0;
  const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
  return ReadFile(handleOf(child.messages), buffer, chunk, &got, nullptr) ? got : 0;
}

size_t readChildOutput(ChildProcess &child, uint8_t *buffer, size_t size) {
  DWORD got = 0;
  const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
  return ReadFile(handleOf(child.output), buffer, chunk, &got, nullptr) ? got : 0;
}

void closeChildInput(ChildProcess &child) { closeHandle(child.input); }

void closeChildMessages(ChildProcess &child) { closeHandle(child.messages); }

void closeChildOutput(ChildProcess &child) { closeHandle(child.output); }

std::string waitForChild(ChildProcess &child, const std::string &name) {
  // Stopped with us for as long as it runs; our handle keeps its number from
  // being reused until it is closed.
  WaitForSingleObject(handleOf(child.process), INFINITE);
  setChildToStopOnSignal(-1);
  DWORD status = 1;
  GetExitCodeProcess(handleOf(child.process), &status);
  closeHandle(child.process);
  return status == 0 ? "" : name + " failed with exit status " + std::to_string(status);
}

std::string systemExecutablePath() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return n > 0 && n < MAX_PATH ? toUtf8(path) : "";
}

std::string systemWorkingDirectory() {
  wchar_t folder[MAX_PATH];
  const DWORD n = GetCurrentDirectoryW(MAX_PATH, folder);
  return n > 0 && n < MAX_PATH ? toUtf8(folder) : "";
}

bool systemPathExists(const std::string &path) {
  return GetFileAttributesW(toUtf16(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

const char *systemDisplayDrivers() { return "windows"; }

std::string systemNoDisplayMessage() { return "no Windows display found"; }

// SDL's offscreen driver needs EGL, which Windows does not have.
bool systemHasOffscreenDriver() { return false; }

const char *systemPathSeparators() { return "/\\"; }

// SDL_mixer's own MP3 decoder prints nothing; there is no ALSA.
void systemQuietenAudioLibrary() {}

bool systemStandardErrorIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

std::vector<std::string> systemArguments() {
  std::vector<std::string> args;
  int count = 0;
  wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return args;
  for (int i = 1; i < count; ++i) args.push_back(toUtf8(wide[i]));
  LocalFree(wide);
  return args;
}

void systemConnectConsole() {
  const bool output = isConnected(STD_OUTPUT_HANDLE);
  const bool errors = isConnected(STD_ERROR_HANDLE);
  // A redirected standard output (a file, a pipe, a device; not a console) is
  // written in one piece when it is finished: written as it goes, a failed write loses its reason in the C
  // run-time (a full disk read "Input/output error").
  DWORD mode = 0;
  if (output && !GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode))
    std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
  // Started from Explorer there is no console to attach to, and none opens.
  if ((output && errors) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (!output) std::freopen("CONOUT$", "w", stdout);
  if (!errors) std::freopen("CONOUT$", "w", stderr);
  // Names in messages are UTF-8; the console shows them as such for this run.
  consoleCodePage = GetConsoleOutputCP();
  if (SetConsoleOutputCP(CP_UTF8)) std::atexit(restoreConsoleCodePage);
}
