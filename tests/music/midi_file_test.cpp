// midi_file_test.cpp — the MIDI file holds the same notes and set-up as the
// note data, and the reader rejects broken files without reading past them.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "tools/music/composition.h"
#include "tools/music/midi_file.h"

namespace music {
namespace {

// Sends songs through writeMidiFile and readMidiFile, then gives the reader input it must refuse.
// The composed show has to come back with the same notes, tempo and channel set-up. A small song
// supplies a file short enough to cut at each length, and fileWithTrack puts a header around
// hand-written events. Notes are compared without their accent flag, which sameNote leaves out.
bool sameNote(const Note &a, const Note &b) {
  return a.tick == b.tick && a.length == b.length && a.channel == b.channel && a.key == b.key &&
         a.velocity == b.velocity;
}

TEST(MidiFile, TheShowParsesBackToTheSameNotes) {
  const Song song = composeShow();
  const std::vector<uint8_t> bytes = writeMidiFile(song);
  MidiContents back;
  std::string error;
  ASSERT_TRUE(readMidiFile(bytes, back, error)) << error;
  EXPECT_EQ(back.ticksPerQuarter, kTicksPerQuarter);
  EXPECT_EQ(back.microsPerQuarter, kMicrosPerQuarter);
  // Stops here on a mismatch, because the loop below indexes both lists. It also expects the
  // reader to return the notes in the song's order.
  ASSERT_EQ(back.notes.size(), song.notes.size());
  for (size_t i = 0; i < song.notes.size(); ++i)
    ASSERT_TRUE(sameNote(back.notes[i], song.notes[i])) << "note " << i << " at tick " << song.notes[i].tick;

  ASSERT_EQ(back.channels.size(), song.channels.size());
  for (size_t i = 0; i < song.channels.size(); ++i) {
    const ChannelSetup &a = song.channels[i];
    // Channels are matched by number, so the reader may list them in another order.
    const auto it = std::find_if(back.channels.begin(), back.channels.end(),
                                 [&](const ChannelSetup &c) { return c.channel == a.channel; });
    ASSERT_NE(it, back.channels.end()) << a.name;
    EXPECT_EQ(it->program, a.program) << a.name;
    EXPECT_EQ(it->volume, a.volume) << a.name;
    EXPECT_EQ(it->pan, a.pan) << a.name;
    EXPECT_EQ(it->reverb, a.reverb) << a.name;
    EXPECT_EQ(it->chorus, a.chorus) << a.name;
    EXPECT_EQ(it->name, a.name);
  }
}

Song smallSong() {
  Song s;
  s.channels = {{0, 0, 8, 100, 64, 40, 0, "Celesta"}, {9, 128, 0, 90, 64, 40, 0, "Drums"}};
  // Key 76 ends and starts again at tick 480, so the end has to be read before the new start. The
  // long wait before tick 100000 needs more than two variable-length bytes, which reach only
  // 16383.
  s.notes = {{0, 480, 0, 76, 90, false},
             {0, 120, 9, 36, 100, false},
             {480, 240, 0, 76, 80, false},
             {480, 960, 0, 79, 70, false},
             {100000, 1, 9, 49, 127, false}};
  sortNotes(s.notes);
  s.sections = {{0, 2000, "a"}};
  s.lengthTicks = 101000;
  return s;
}

TEST(MidiFile, EveryTruncationIsRejectedWithAMessage) {
  const std::vector<uint8_t> whole = writeMidiFile(smallSong());
  MidiContents out;
  std::string error;
  ASSERT_TRUE(readMidiFile(whole, out, error)) << error;
  ASSERT_EQ(out.notes.size(), 5u);
  // Runs from the empty file to one byte short of the whole.
  for (size_t len = 0; len < whole.size(); ++len) {
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + long(len));
    // Cleared so that the message must come from this call and not from an earlier prefix.
    error.clear();
    EXPECT_FALSE(readMidiFile(cut, out, error)) << "prefix of " << len << " bytes";
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

// Builds a format 0 file with one track. Only the lowest byte of the track length is filled in, so
// a track may have at most 255 bytes. The division is stored high byte first: 96 becomes 0x00
// 0x60.
std::vector<uint8_t> fileWithTrack(const std::vector<uint8_t> &track, uint16_t division = 96) {
  const uint8_t head[] = {'M',
                          'T',
                          'h',
                          'd',
                          0,
                          0,
                          0,
                          6,
                          0,
                          0,
                          0,
                          1,
                          uint8_t(division >> 8),
                          uint8_t(division),
                          'M',
                          'T',
                          'r',
                          'k',
                          0,
                          0,
                          0,
                          uint8_t(track.size())};
  std::vector<uint8_t> f(std::begin(head), std::end(head));
  for (uint8_t byte : track) f.push_back(byte);
  return f;
}

TEST(MidiFile, ReadsRunningStatusAndZeroVelocityNoteOffs) {
  // note-on C4, running status note-on E4, then both ended by velocity-0 note-ons
  const std::vector<uint8_t> track = {0x00, 0x91, 60, 100, 0x00, 64,   90,   0x60, 60,
                                      0,    0x10, 64, 0,   0x00, 0xFF, 0x2F, 0x00};
  MidiContents out;
  std::string error;
  ASSERT_TRUE(readMidiFile(fileWithTrack(track), out, error)) << error;
  ASSERT_EQ(out.notes.size(), 2u);
  EXPECT_EQ(out.ticksPerQuarter, 96);
  // Status 0x91 is a note-on for channel 1. The wait of 0x60 ends key 60 at tick 96, and 0x10 more
  // ends key 64 at 96 + 16 = 112.
  EXPECT_TRUE(sameNote(out.notes[0], Note{0, 96, 1, 60, 100, false}));
  EXPECT_TRUE(sameNote(out.notes[1], Note{0, 112, 1, 64, 90, false}));
}

TEST(MidiFile, RejectsMalformedFiles) {
  struct Case {
    const char *what;
    std::vector<uint8_t> bytes;
  };
  // Each entry breaks one rule. The top bit of 0xE728 marks SMPTE time; 60 arrives before any
  // status byte; a variable-length number may take four bytes at most; the meta event claims 127
  // bytes where one follows.
  const std::vector<Case> cases = {
      {"no header", {'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96}},
      {"SMPTE division", fileWithTrack({0x00, 0xFF, 0x2F, 0x00}, 0xE728)},
      {"running status first", fileWithTrack({0x00, 60, 100, 0x00, 0xFF, 0x2F, 0x00})},
      {"five-byte length", fileWithTrack({0x80, 0x80, 0x80, 0x80, 0x00, 0x90, 60, 100})},
      {"note never ended", fileWithTrack({0x00, 0x90, 60, 100, 0x00, 0xFF, 0x2F, 0x00})},
      {"meta longer than track", fileWithTrack({0x00, 0xFF, 0x03, 0x7F, 'a'})},
      {"data byte with top bit", fileWithTrack({0x00, 0x90, 0xC0, 100, 0x00, 0xFF, 0x2F, 0x00})},
  };
  for (const Case &c : cases) {
    MidiContents out;
    std::string error;
    EXPECT_FALSE(readMidiFile(c.bytes, out, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

}  // namespace
}  // namespace music
