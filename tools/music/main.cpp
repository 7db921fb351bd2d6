// main.cpp — musicgen: renders the show's music (MIDI file, MP3 and optionally
// a WAV) and reports on a rendered MP3.
//   musicgen render --soundfont FILE.sf2 --mp3 OUT.mp3 --mid OUT.mid [--wav OUT.wav]
//   musicgen report FILE.mp3
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/safe_file.h"
#include "tools/music/composition.h"
#include "tools/music/mastering.h"
#include "tools/music/midi_file.h"
#include "tools/music/mp3_encoder.h"
#include "tools/music/report.h"
#include "tools/music/synth.h"
#include "tools/music/wav_file.h"

namespace {

// Turns a command line into a mastered MP3 and a MIDI file, or into a report on an existing MP3.
// For a render, control runs one way: parse and check all paths, compose the song, synthesize it,
// fade, master, encode, then write. The same audio buffer is changed in place along that path, so
// the order of the steps matters. Usage errors found here return 2 and failed render work returns
// 1.
const char *const kUsage =
    "usage: musicgen render --soundfont FILE.sf2 --mp3 OUT.mp3 --mid OUT.mid [--wav OUT.wav]\n"
    "       musicgen report FILE.mp3\n";

constexpr int kBitRate = 256;

bool writeFile(const std::string &path, const std::vector<uint8_t> &bytes) {
  std::string error;
  if (writeFileSafely(path, bytes, error)) return true;
  std::fprintf(stderr, "musicgen: %s\n", error.c_str());
  return false;
}

int render(int argc, char **argv) {
  std::string soundFont, mp3, mid, wav;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    // Points at the variable that the option fills, or null for an unknown word. Giving an option
    // twice keeps the later value.
    std::string *target = a == "--soundfont" ? &soundFont
                          : a == "--mp3"     ? &mp3
                          : a == "--mid"     ? &mid
                          : a == "--wav"     ? &wav
                                             : nullptr;
    // An option in last place has no value to read, so it is refused like an unknown one.
    if (!target || i + 1 >= argc) {
      std::fprintf(stderr, "musicgen: unexpected argument %s\n%s", a.c_str(), kUsage);
      return 2;
    }
    *target = argv[++i];
  }
  if (soundFont.empty() || mp3.empty() || mid.empty()) {
    std::fprintf(stderr, "musicgen: render needs --soundfont, --mp3 and --mid\n%s", kUsage);
    return 2;
  }
  // Without --wav the third name is empty, so checkOutputName must accept an empty string or a
  // plain render would stop here.
  for (const std::string *out : {&mid, &mp3, &wav}) {
    std::string error;
    if (!checkOutputName(*out, error)) {
      std::fprintf(stderr, "musicgen: %s\n%s", error.c_str(), kUsage);
      return 2;
    }
  }
  // A target that cannot be written is refused before the long render.
  for (const std::string *out : {&mid, &mp3, &wav}) {
    std::string error;
    if (!out->empty() && !checkOutputTarget(*out, error)) {
      std::fprintf(stderr, "musicgen: %s\n", error.c_str());
      return 1;
    }
  }
  const music::Song song = music::composeShow();

  std::string error;
  music::StereoBuffer audio;
  if (!music::renderSong(song, soundFont, audio, error)) {
    std::fprintf(stderr, "musicgen: %s\n", error.c_str());
    return 1;
  }
  // Fading comes before mastering so that the loudness measurement already includes the quiet
  // edges.
  music::fadeEdges(audio, 10.0, 1500.0);
  const music::MasterResult m = music::master(audio, music::MasterSettings{});
  std::printf("musicgen: %zu notes, %.1f s, %.2f LUFS, %.2f dBTP, limiter at most %.1f dB\n",
              song.notes.size(), double(audio.frames()) / music::kSampleRate, m.loudnessLufs, m.truePeakDbtp,
              m.maxLimitingDb);

  std::vector<uint8_t> bytes;
  if (!music::encodeMp3(audio, kBitRate, bytes, error)) {
    std::fprintf(stderr, "musicgen: %s\n", error.c_str());
    return 1;
  }
  // Writing starts only after encoding has succeeded. The first failed write stops the later ones,
  // but files already written stay.
  if (!writeFile(mid, music::writeMidiFile(song)) || !writeFile(mp3, bytes)) return 1;
  if (!wav.empty() && !writeFile(wav, music::wavFile(audio))) return 1;
  return 0;
}

int run(int argc, char **argv) {
  if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc >= 2 && std::strcmp(argv[1], "render") == 0) return render(argc, argv);
  if (argc == 3 && std::strcmp(argv[1], "report") == 0) return music::printReport(argv[2]);
  std::fprintf(stderr, "musicgen: expected a command\n%s", kUsage);
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
  const int status = run(argc, argv);
  // Failing to finish standard output turns even a successful run into status 1.
  return finishStandardOutput("musicgen") ? status : 1;
}
