// What the libraries underneath print on their own (the MP3 decoder, Xlib,
// ffmpeg): kept from the user, who gets one line of ours instead, and shown
// with VORLANTH_DEBUG=1. Depends on POSIX only; also quietens libmpg123's
// handles as SDL_mixer makes them (see library_output.cpp).
#pragma once

// True when VORLANTH_DEBUG=1: library lines reach standard error as they are.
bool libraryLinesWanted();

// While one exists, standard error (file descriptor 2) goes nowhere, unless
// library lines are wanted. For short library calls on the main thread.
class QuietStandardError {
 public:
  QuietStandardError();
  ~QuietStandardError();
  QuietStandardError(const QuietStandardError &) = delete;
  QuietStandardError &operator=(const QuietStandardError &) = delete;

 private:
  int saved_ = -1;
};
