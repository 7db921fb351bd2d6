// Rendering the show without a screen, frame by frame at chosen times: the
// common ground of stills and video capture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Opens the offscreen surface of width x height and runs the one-time
// start-up (without music) and a stepped clock. False after a one-line error.
bool openOffscreenShow(int width, int height);
void closeOffscreenShow();

// Draws the frame at `ms` exactly as the live show would at that time.
// When `pixels` is given it receives the frame, RGBA, bottom row first.
void renderFrameAt(int64_t ms, std::vector<uint8_t> *pixels);
// Makes every GL call of the frame at `ms` and fills no pixel: what the frame
// leaves for the next ones, at the cost of its vertices only.
void renderUnseenFrameAt(int64_t ms);
void offscreenSize(int &width, int &height);

// False after one line on standard error when `output` is a file the show
// reads (its music, a shader file, the program itself): a still or a capture
// never replaces one. Needs the show open (the shader files are known then).
bool refuseShowInput(const std::string &output, const std::string &musicFile);

// Writes the stills in the order given, each from a new context and assets
// loaded afresh, so no still depends on another. Each frame is drawn after
// the frame 16 ms before it, which leaves what a frame takes from the one
// before as a live run does: the projection matrix (the intro sheets keep it
// for their first half second) and the blend flag of the texture bind cache.
// Every file is checked before the first frame is drawn.
int runStills(const std::vector<struct StillRequest> &stills, int width, int height,
              const std::string &musicFile);
