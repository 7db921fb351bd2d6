// What the two systems' safe writers share (safe_file_shared.cpp), for them
// alone: the message of a failed write, the table of temporary files that a
// stop signal removes, and the rule of which leftover temporary files a run
// sweeps. Each system's file supplies installStopHandlers and sweepLeftovers.
#pragma once

#include <csignal>
#include <cstddef>
#include <string>

// "cannot write PATH: why" ('' for an empty name).
std::string writeError(const std::string &path, const std::string &why);

// The temporary files that exist right now and the child that may be writing
// one, for the stop handler: fixed storage, no allocation there.
struct StopCleanup {
  static constexpr int kSlots = 8;
  static constexpr size_t kPathRoom = 4096;
  char paths[kSlots][kPathRoom];
  volatile sig_atomic_t used[kSlots];
  volatile sig_atomic_t child;
};
extern StopCleanup stopCleanup;

// Installs the system's handler (once) that stops the child and removes the
// temporary files in stopCleanup when the program is asked to stop.
void installStopHandlers();
// Records `path` for removal on a stop; the slot, or -1 when the path is too
// long or every slot is taken (the file is then removed only on the way out).
// The caller has installed the handlers before it made the file, and holds
// the stops back from making it to recording it (SafeOutput::open).
int claimSlot(const std::string &path);
void releaseSlot(int &slot);

// True for the name of one of our temporary files: ".part-", the six letters
// or digits that make it unique, "-" and the target's name.
bool isTemporaryName(const char *name);
// True when the last part of `path` is such a name: an output may not have
// one, since a later run would sweep it away (kNamedLikeTemporary says so).
bool namedLikeTemporary(const std::string &path);
extern const char kNamedLikeTemporary[];
// Sweeps `folder` (absolute) the first time this run writes into it.
void sweepOnce(const std::string &folder);
// Removes the temporary files of ours in `folder` that no running writer
// holds: what a killed run or a power cut left behind. Nothing else there is
// touched, links and folders named like ours included.
void sweepLeftovers(const std::string &folder);
