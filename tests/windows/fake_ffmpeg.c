/* A stand-in for ffmpeg.exe in the capture tests under Wine: reads its
   standard input to the end, writes what it was given (the number of bytes
   and every argument in UTF-8, one a line) into the file named by its last
   argument ("file:NAME", as the program passes it) and ends with the status
   in FAKE_FFMPEG_STATUS (0 without it). Its arguments come from the UTF-16
   command line, as the real ffmpeg takes them. */
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>
#include <windows.h>

int wmain(int argc, wchar_t **argv) {
  _setmode(0, _O_BINARY);
  char buffer[65536];
  long long bytes = 0;
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, stdin)) > 0) bytes += (long long)n;
  const char *status = getenv("FAKE_FFMPEG_STATUS");
  if (status && atoi(status) != 0) {
    fprintf(stderr, "fake ffmpeg: asked to fail\n");
    return atoi(status);
  }
  const wchar_t *last = argv[argc - 1];
  if (wcsncmp(last, L"file:", 5) != 0) return 9;
  FILE *out = _wfopen(last + 5, L"wb");
  if (!out) return 8;
  fprintf(out, "bytes %lld\n", bytes);
  for (int i = 0; i < argc; ++i) {
    if (!WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, buffer, sizeof buffer, NULL, NULL)) return 6;
    fprintf(out, "%s\n", buffer);
  }
  return fclose(out) == 0 ? 0 : 7;
}
