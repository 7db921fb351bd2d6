// What the libraries underneath print on their own (the MP3 decoder, Xlib,
// ffmpeg): kept from the user, who gets one line of ours instead, and shown
// with VORLANTH_DEBUG=1. Depends on the C library; system_posix.cpp makes
// libmpg123's handles quiet as SDL_mixer creates them.
#pragma once

// True when VORLANTH_DEBUG=1: library lines reach standard error as they are.
bool libraryLinesWanted();
