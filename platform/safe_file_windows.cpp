// Safe files on Windows: the same promises as on POSIX with the Windows API.
// The temporary file is made with CREATE_NEW beside the target, locked with
// LockFileEx until it is gone or in place, flushed with FlushFileBuffers and
// moved over the target with MoveFileEx (which, unlike the C library's
// rename, replaces an existing file). Ctrl-C, Ctrl-Break and closing the
// console stop the child and remove the temporary files; the first write
// into a folder removes those that a killed run left there unlocked. Reading
// opens disk files only: a console, a pipe or a device such as NUL is
// refused. A symbolic link or junction as the target is refused, not
// replaced. Names arrive as UTF-8 and reach the system's wide calls as
// UTF-16. Depends on the Windows API and the C run-time's descriptors.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "platform/safe_file.h"
#include "platform/safe_file_shared.h"
#include "platform/utf16_windows.h"

namespace {

// The console's stop handler runs on a thread of its own. It waits while a
// temporary file is made and recorded for removal, so that no file is made
// without being removed on a stop.
SRWLOCK recordingLock = SRWLOCK_INIT;
class Recording {
 public:
  Recording() { AcquireSRWLockExclusive(&recordingLock); }
  ~Recording() { ReleaseSRWLockExclusive(&recordingLock); }
  Recording(const Recording &) = delete;
  Recording &operator=(const Recording &) = delete;
};

// Runs when the console asks the program to stop.
BOOL WINAPI onConsoleStop(DWORD) {
  const DWORD child = static_cast<DWORD>(stopCleanup.child);
  if (child > 0) {
    if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, child)) {
      TerminateProcess(process, 1);
      WaitForSingleObject(process, 5000);
      CloseHandle(process);
    }
  }
  const Recording recorded;
  for (int i = 0; i < StopCleanup::kSlots; ++i)
    if (stopCleanup.used[i]) DeleteFileW(toUtf16(stopCleanup.paths[i]).c_str());
  // The default handler comes next and ends the process as it would have.
  return FALSE;
}

std::string systemMessage(DWORD code) {
  wchar_t text[256] = L"";
  if (FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                     sizeof text / sizeof *text, nullptr) == 0)
    return "error " + std::to_string(code);
  std::string message = toUtf8(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
    message.pop_back();
  return message;
}

bool isSeparator(char c) { return c == '/' || c == '\\'; }

size_t lastSeparator(const std::string &path) { return path.find_last_of("/\\"); }

std::string folderOf(const std::string &path) {
  const size_t slash = lastSeparator(path);
  if (slash == std::string::npos) return ".";
  // "C:\name" lies in "C:\", not in "C:" (the drive's current folder).
  if (slash == 0 || (slash == 2 && path[1] == ':')) return path.substr(0, slash + 1);
  return path.substr(0, slash);
}

std::string baseOf(const std::string &path) {
  const size_t slash = lastSeparator(path);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// An existing file opened for nothing but questions; INVALID_HANDLE_VALUE
// when it cannot be.
HANDLE openToAsk(const std::string &path) {
  return CreateFileW(toUtf16(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Where a write to `path` goes: the path itself, new or a file on a disk.
bool resolveTarget(const std::string &path, bool &exists, std::string &why) {
  if (path.empty()) {
    why = "the file name is empty";
    return false;
  }
  const DWORD attributes = GetFileAttributesW(toUtf16(path).c_str());
  exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (!exists) {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND) return true;
    why = systemMessage(code);
    return false;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    why = "not a regular file (a directory)";
    return false;
  }
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    why = "not a regular file (a symbolic link or junction)";
    return false;
  }
  HANDLE file = openToAsk(path);
  if (file == INVALID_HANDLE_VALUE) {
    why = lastError();
    return false;
  }
  const DWORD type = GetFileType(file);
  CloseHandle(file);
  if (type != FILE_TYPE_DISK) {
    why = "not a regular file (a device)";
    return false;
  }
  return true;
}

// The one byte a writer locks in its temporary file: far past any end a file
// reaches, so the lock never stands in the way of a write (Windows locks are
// mandatory) by us or by the program handed the path.
OVERLAPPED lockedByte() {
  OVERLAPPED at{};
  at.OffsetHigh = 0x40000000;
  return at;
}

// Locks a new temporary file before anything is written to it. A run
// sweeping the folder may have taken it for a leftover in the instant before:
// it is then marked for deletion, and false asks for another. Where the file
// system has no locks, no sweep can take one either.
bool lockNewFile(HANDLE file) {
  OVERLAPPED at = lockedByte();
  LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at);
  FILE_STANDARD_INFO standard{};
  return GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard) &&
         !standard.DeletePending;
}

// Deletes `path` if it is a file (not a link or a folder) that nobody holds
// locked: through the handle that was checked, so nothing else goes.
void removeIfAbandoned(const std::string &path) {
  HANDLE file = CreateFileW(toUtf16(path).c_str(), GENERIC_READ | DELETE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  BY_HANDLE_FILE_INFORMATION info{};
  OVERLAPPED at = lockedByte();
  FILE_DISPOSITION_INFO gone{};
  gone.DeleteFile = TRUE;
  if (GetFileInformationByHandle(file, &info) &&
      !(info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) &&
      LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
    SetFileInformationByHandle(file, FileDispositionInfo, &gone, sizeof gone);
  CloseHandle(file);
}

bool isFolder(const std::string &path) {
  const DWORD attributes = GetFileAttributesW(toUtf16(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Opens a file on a disk for reading; INVALID_HANDLE_VALUE with the reason.
HANDLE openForReading(const std::string &path, uint64_t &size, std::string &error) {
  HANDLE file =
      CreateFileW(toUtf16(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    error = "cannot read " + path + ": " +
            (code == ERROR_ACCESS_DENIED && isFolder(path) ? "not a regular file (a directory)"
                                                           : systemMessage(code));
    return INVALID_HANDLE_VALUE;
  }
  LARGE_INTEGER length{};
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileSizeEx(file, &length)) {
    error = "cannot read " + path + ": not a regular file (a device)";
    CloseHandle(file);
    return INVALID_HANDLE_VALUE;
  }
  size = static_cast<uint64_t>(length.QuadPart);
  return file;
}

}  // namespace

std::string lastError() { return systemMessage(GetLastError()); }

void sweepLeftovers(const std::string &folder) {
  const std::string prefix = folder + (isSeparator(folder.back()) ? "" : "\\");
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(toUtf16(prefix + ".part-*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = toUtf8(found.cFileName);
    if (isTemporaryName(name.c_str())) removeIfAbandoned(prefix + name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

void installStopHandlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  SetConsoleCtrlHandler(onConsoleStop, TRUE);
}

bool checkOutputTarget(const std::string &path, std::string &error) {
  bool exists = false;
  std::string why;
  if (!resolveTarget(path, exists, why)) {
    error = writeError(path, why);
    return false;
  }
  if (namedLikeTemporary(path)) {
    error = writeError(path, kNamedLikeTemporary);
    return false;
  }
  if (!isFolder(folderOf(path))) {
    error = writeError(path, "the folder does not exist");
    return false;
  }
  return true;
}

bool SafeOutput::open(const std::string &path, std::string &error) {
  discard();
  asked_ = path;
  auto fail = [&](const std::string &why) {
    error = writeError(path, why);
    return false;
  };
  std::string why;
  bool exists = false;
  if (!resolveTarget(path, exists, why)) return fail(why);
  if (namedLikeTemporary(path)) return fail(kNamedLikeTemporary);
  target_ = path;
  const std::string folder = absolutePath(folderOf(target_));
  sweepOnce(folder);
  std::string base = baseOf(target_);
  // ".part-XXXXXX-" + the name, within the longest file name a folder takes
  // (255 UTF-16 units, never fewer than the UTF-8 bytes), cut where a
  // character starts.
  const size_t room = 255 - 13;
  if (base.size() > room) {
    size_t cut = base.size() - room;
    while (cut < base.size() && (static_cast<unsigned char>(base[cut]) & 0xc0) == 0x80) ++cut;
    base = base.substr(cut);
  }
  const std::string prefix = folder + (isSeparator(folder.back()) ? "" : "\\") + ".part-";
  static unsigned counter = 0;
  installStopHandlers();
  const Recording recording;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
    char tag[16];
    const unsigned mixed = static_cast<unsigned>(GetTickCount64() * 2654435761u) ^
                           (GetCurrentProcessId() << 12) ^ (++counter * 40503u);
    std::snprintf(tag, sizeof tag, "%06x", mixed & 0xffffff);
    temporary_ = prefix + tag + "-" + base;
    // Shared for deletion, so the Ctrl-C clean-up can remove it while open.
    file = CreateFileW(toUtf16(temporary_).c_str(), GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    if (file != INVALID_HANDLE_VALUE && !lockNewFile(file)) {
      CloseHandle(file);
      file = INVALID_HANDLE_VALUE;
    }
  }
  if (file == INVALID_HANDLE_VALUE) {
    temporary_.clear();
    return fail(lastError());
  }
  fd_ = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
  if (fd_ < 0) {
    CloseHandle(file);
    DeleteFileW(toUtf16(temporary_).c_str());
    temporary_.clear();
    return fail(std::strerror(errno));
  }
  slot_ = claimSlot(temporary_);
  return true;
}

bool SafeOutput::write(const void *data, size_t size, std::string &error) {
  if (fd_ < 0) {
    error = writeError(asked_, "the file is not open");
    return false;
  }
  auto *bytes = static_cast<const uint8_t *>(data);
  while (size > 0) {
    const unsigned chunk = static_cast<unsigned>(size < (1u << 30) ? size : (1u << 30));
    const int n = _write(fd_, bytes, chunk);
    if (n <= 0) {
      error = writeError(asked_, std::strerror(n == 0 ? EIO : errno));
      discard();
      return false;
    }
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool SafeOutput::commit(std::string &error) {
  if (fd_ < 0) {
    error = writeError(asked_, "the file is not open");
    return false;
  }
  auto fail = [&](const std::string &why) {
    error = writeError(asked_, why);
    discard();
    return false;
  };
  if (_commit(fd_) != 0) return fail(std::strerror(errno));
  // Whatever took the target's place meanwhile must still be a plain file.
  bool exists = false;
  std::string why;
  if (!resolveTarget(target_, exists, why)) return fail(why);
  // Moved while still open and locked (it is shared for deletion, so it may
  // be): a sweep never finds it unheld. The flushed file's close only lets
  // the lock go.
  if (!MoveFileExW(toUtf16(temporary_).c_str(), toUtf16(target_).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return fail(lastError());
  _close(fd_);
  fd_ = -1;
  releaseSlot(slot_);
  temporary_.clear();
  return true;
}

void SafeOutput::discard() {
  // Deleted while still locked (it goes when closed), then closed.
  if (!temporary_.empty()) DeleteFileW(toUtf16(temporary_).c_str());
  if (fd_ >= 0) _close(fd_);
  fd_ = -1;
  temporary_.clear();
  releaseSlot(slot_);
}

bool readFileBounded(const std::string &path, size_t maxBytes, std::vector<uint8_t> &bytes,
                     std::string &error) {
  uint64_t size = 0;
  HANDLE file = openForReading(path, size, error);
  if (file == INVALID_HANDLE_VALUE) return false;
  if (size > maxBytes) {
    error = "cannot read " + path + ": larger than " + std::to_string(maxBytes) + " bytes";
    CloseHandle(file);
    return false;
  }
  bytes.resize(static_cast<size_t>(size));
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD got = 0;
    const DWORD chunk =
        static_cast<DWORD>(bytes.size() - done < (1u << 30) ? bytes.size() - done : (1u << 30));
    if (!ReadFile(file, bytes.data() + done, chunk, &got, nullptr) || got == 0) {
      error = "cannot read " + path + ": " + (got == 0 ? "the file became shorter" : lastError());
      CloseHandle(file);
      return false;
    }
    done += got;
  }
  CloseHandle(file);
  return true;
}

std::FILE *openRegularFile(const std::string &path, std::string &error) {
  uint64_t size = 0;
  HANDLE file = openForReading(path, size, error);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(file);
    error = "cannot read " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  std::FILE *stream = _fdopen(fd, "rb");
  if (!stream) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    _close(fd);
  }
  return stream;
}

bool sameFile(const std::string &a, const std::string &b) {
  BY_HANDLE_FILE_INFORMATION info[2]{};
  const std::string *names[2] = {&a, &b};
  for (int i = 0; i < 2; ++i) {
    HANDLE file = openToAsk(*names[i]);
    if (file == INVALID_HANDLE_VALUE) return false;
    const BOOL ok = GetFileInformationByHandle(file, &info[i]);
    CloseHandle(file);
    if (!ok) return false;
  }
  return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
         info[0].nFileIndexHigh == info[1].nFileIndexHigh && info[0].nFileIndexLow == info[1].nFileIndexLow;
}

std::string absolutePath(const std::string &path) {
  // "\folder", "\\server\share" and "C:\folder" are absolute already.
  if (!path.empty() && (isSeparator(path[0]) || (path.size() >= 3 && path[1] == ':' && isSeparator(path[2]))))
    return path;
  wchar_t here[MAX_PATH];
  const DWORD n = GetCurrentDirectoryW(MAX_PATH, here);
  if (n == 0 || n >= MAX_PATH) return path;
  const std::string folder = toUtf8(here);
  return folder + (isSeparator(folder.back()) ? "" : "\\") + path;
}
