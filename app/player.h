// The live show as a player: pause and resume, moves of 5 s and 1 s, the
// starts of the scene windows, single frames while paused, the loop at the
// end, the switch between window and fullscreen, and the readout. Every move
// goes through the clock's seam (the one --start and the capture use) and
// takes the music along. Needs the clock, the music, the display, the show
// schedule and the readout drawing; keys arrive as the platform's codes.
#pragma once

#include <cstdint>
#include <string>

#include "demo/show_schedule.h"
#include "platform/platform.h"

struct PlayerSettings {
  bool loop = false;                                   // start again after the end
  WindowKind fullscreenKind = WindowKind::Fullscreen;  // what F and Alt+Enter switch to
};

// Before the first frame of the live show.
void startPlayer(const PlayerSettings &settings);
// One key press: a character code or a PlatformKey, with PlatformModifier
// bits. A held key's repeats move and step, but switch nothing.
void playerKey(int code, int modifiers, bool repeat);
// After every frame: the loop past the end, the readout's frame rate.
void playerFrameDone();
bool playerPaused();
// Where every move goes: the clock and the music to `ms` (clamped to the
// show); paused, the clock only, and the music follows on resume.
void playerMoveTo(int64_t ms);

// The rules behind the keys. Times are milliseconds of the show.
constexpr int64_t kSeekMs = 5000;
constexpr int64_t kShortSeekMs = 1000;
// Within this much of a window's start, Page Up goes on to the window before.
constexpr int64_t kPreviousWindowGraceMs = 1000;

int64_t clampShowTime(int64_t ms);
// A window is open at its start: its first frame is the 60 fps frame after it,
// where its scenes draw (Home, Page Up and Page Down land there).
int64_t firstDrawnFrame(const show::SceneWindow &window);
// The first window's first frame after `ms`; `ms` itself when there is none.
int64_t nextWindowFrame(int64_t ms);
// The last window's first frame at least the grace before `ms`; the show's
// first drawn frame when there is none.
int64_t previousWindowFrame(int64_t ms);
// The first frame after `ms` of the show captured at 60 frames per second.
int64_t nextFrameTime(int64_t ms);
// mm:ss.mmm
std::string formatShowTime(int64_t ms);
// The readout's first line: the time, then "gentle" for the gentle show.
std::string readoutStatusLine(int64_t ms, bool gentle);
// The readable names of every window showing at `ms`, or "no scene".
std::string sceneNamesAt(int64_t ms);
