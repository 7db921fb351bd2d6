// Capturing the show to a video: every frame at a fixed rate, drawn by an
// offscreen session and piped as raw pixels into ffmpeg together with the
// matching stretch of the show's music; or frames made beforehand (a split
// capture's joined parts), checked and encoded with the music. Needs the
// session, the show's inputs, the capture's plan and the encoder pipe.
#pragma once

#include "app/capture_plan.h"
#include "render/gfx.h"

// The video goes to a temporary file that replaces `settings.file` only when
// it is complete; a failure or an interruption leaves the file as it was.
// The music is the show's own (settings.musicFile is not read). The exit
// status: 0, or 1 after one line.
// `gentle`: the gentle show's frames.
int runCapture(const CaptureSettings &settings, gfx::Backend renderer = gfx::Backend::Auto,
               bool gentle = false);

// The split capture's first step: checks the output as a capture would, then
// prints the parts of the range, one line each, "FROM<TAB>TO<TAB>FRAMES", and
// draws nothing. The exit status: 0, or 1 after one line.
int printCaptureParts(const CaptureSettings &settings, int parts);
