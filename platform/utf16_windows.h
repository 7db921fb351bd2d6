// Text at the edge of the Windows API: the program carries every string,
// file names and arguments included, as UTF-8, and the system's wide calls
// take UTF-16; each call converts where it is made. Header only, so the safe
// writer and the platform layer share it. Depends on the Windows API.
#pragma once

#include <windows.h>

#include <string>

// Malformed UTF-8, or UTF-16 with a lone surrogate, turns into U+FFFD: a
// name can then fail to be found, never read outside its bytes.
inline std::wstring toUtf16(const std::string &text) {
  const int size = static_cast<int>(text.size());
  const int n = size == 0 ? 0 : MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), n);
  return wide;
}

inline std::string toUtf8(const wchar_t *text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return "";
  std::string narrow(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), n, nullptr, nullptr);
  narrow.pop_back();  // the terminating zero
  return narrow;
}
