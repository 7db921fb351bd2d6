// midi_file.cpp — standard MIDI file writer and a bounds-checked reader.
#include "tools/music/midi_file.h"

#include <algorithm>
#include <climits>
#include <map>
#include <stdexcept>

namespace music {

namespace {

// Converts a song to the bytes of a standard MIDI file and reads such bytes back into notes and
// channel settings. For writing, each track is gathered as events with absolute ticks in any
// order, then putTrack sorts them, turns ticks into differences and adds the chunk header. For
// reading, a bounded cursor throws on malformed data and readMidiFile turns the exception into an
// error text. Tracks are parsed one after another into shared results, so settings for one channel
// may come from several tracks.
void put32(std::vector<uint8_t> &out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}
void put16(std::vector<uint8_t> &out, uint32_t v) {
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}
// Seven bits per byte, highest group first, with the top bit set on all but the last. The groups
// are collected lowest first and then reversed: 200 becomes 0x81 0x48. Five bytes cover the full
// 32 bits.
void putVarLen(std::vector<uint8_t> &out, uint32_t v) {
  uint8_t buf[5];
  int n = 0;
  buf[n++] = uint8_t(v & 0x7F);
  while (v >>= 7) buf[n++] = uint8_t(0x80 | (v & 0x7F));
  while (n) out.push_back(buf[--n]);
}

struct Event {
  int32_t tick;
  int order;  // at the same tick: set-up first, then note-offs, then note-ons
  std::vector<uint8_t> data;
};

void putTrack(std::vector<uint8_t> &file, std::vector<Event> events) {
  // Stability matters: events with equal tick and order keep their insertion order, which keeps a
  // bank select ahead of its program change.
  std::stable_sort(events.begin(), events.end(), [](const Event &a, const Event &b) {
    return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
  });
  std::vector<uint8_t> body;
  int32_t now = 0;
  for (const Event &e : events) {
    // Ticks must be ascending here, since a negative difference would wrap to a huge delay.
    putVarLen(body, uint32_t(e.tick - now));
    now = e.tick;
    body.insert(body.end(), e.data.begin(), e.data.end());
  }
  body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});  // end of track
  file.insert(file.end(), {'M', 'T', 'r', 'k'});
  // The chunk length precedes the data, so the body is built separately first.
  put32(file, uint32_t(body.size()));
  file.insert(file.end(), body.begin(), body.end());
}

// Placed at tick 0 among the set-up events; a caller that wants another time changes tick
// afterwards.
Event metaText(uint8_t type, const std::string &text) {
  Event e{0, 0, {0xFF, type}};
  putVarLen(e.data, uint32_t(text.size()));
  e.data.insert(e.data.end(), text.begin(), text.end());
  return e;
}

// A cursor over part of a byte vector. It keeps a reference, so the vector must outlive it, and
// positions count from the start of the whole vector, not of the part.
class Reader {
 public:
  Reader(const std::vector<uint8_t> &bytes, size_t begin, size_t end) : b_(bytes), pos_(begin), end_(end) {}
  bool atEnd() const { return pos_ >= end_; }
  size_t pos() const { return pos_; }
  uint8_t byte() {
    if (pos_ >= end_) throw std::runtime_error("unexpected end of data");
    return b_[pos_++];
  }
  uint32_t be(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | byte();
    return v;
  }
  uint32_t varLen() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      const uint8_t c = byte();
      v = (v << 7) | (c & 0x7F);
      if (!(c & 0x80)) return v;
    }
    throw std::runtime_error("variable-length number longer than four bytes");
  }
  void skip(uint32_t n) {
    // Comparing with the bytes left, rather than adding n to pos_ first, keeps the check free of
    // overflow.
    if (n > end_ - pos_) throw std::runtime_error("event runs past the end of its track");
    pos_ += n;
  }

 private:
  const std::vector<uint8_t> &b_;
  size_t pos_;
  size_t end_;
};

// Creates a channel on first use with starting values that stay if no event sets them. Map
// references survive later insertions, so the result remains usable while other channels are
// added.
ChannelSetup &setupFor(std::map<int, ChannelSetup> &setups, int channel) {
  auto it = setups.find(channel);
  if (it == setups.end()) {
    ChannelSetup s{uint8_t(channel), 0, 0, 100, 64, 0, 0, ""};
    it = setups.emplace(channel, s).first;
  }
  return it->second;
}

void readTrack(Reader &r, MidiContents &out, std::map<int, ChannelSetup> &setups) {
  struct Open {
    int32_t tick;
    uint8_t velocity;
  };
  std::map<int, std::vector<Open>> open;  // channel * 128 + key -> pending note-ons, oldest first
  // Wider than the stored ticks, so the sum can be checked against the limit before it is
  // narrowed.
  int64_t tick = 0;
  uint8_t status = 0;
  std::string trackName;
  std::vector<int> channelsSeen;
  while (!r.atEnd()) {
    tick += r.varLen();
    if (tick > INT32_MAX) throw std::runtime_error("track longer than the tick range");
    uint8_t first = r.byte();
    if (first == 0xFF) {
      const uint8_t type = r.byte();
      const uint32_t len = r.varLen();
      // Remembered so that the check after the branches can confirm that exactly len bytes were
      // consumed.
      const size_t at = r.pos();
      if (type == 0x51) {
        if (len != 3) throw std::runtime_error("tempo event of wrong length");
        out.microsPerQuarter = int32_t(r.be(3));
      } else if (type == 0x03) {
        for (uint32_t i = 0; i < len; ++i) trackName.push_back(char(r.byte()));
      } else {
        r.skip(len);
      }
      if (r.pos() != at + len) throw std::runtime_error("meta event of wrong length");
      // Anything left in the chunk after the end-of-track event is ignored.
      if (type == 0x2F) break;
      continue;
    }
    if (first == 0xF0 || first == 0xF7) {
      r.skip(r.varLen());
      continue;
    }
    uint8_t data1;
    // A byte with its top bit set starts a new status. Otherwise the previous status still applies
    // and this byte is already the first data byte: after 0x90 60 100, a bare 64 100 starts
    // another note on the same channel.
    if (first & 0x80) {
      if (first >= 0xF0) throw std::runtime_error("unsupported system event");
      status = first;
      data1 = r.byte();
    } else {
      if (!status) throw std::runtime_error("running status without a status byte");
      data1 = first;
    }
    const int channel = status & 0x0F;
    const int kind = status & 0xF0;
    if (data1 & 0x80) throw std::runtime_error("data byte out of range");
    if (std::find(channelsSeen.begin(), channelsSeen.end(), channel) == channelsSeen.end())
      channelsSeen.push_back(channel);
    // These two kinds carry a single data byte; reading a second would swallow the start of the
    // next event.
    if (kind == 0xC0 || kind == 0xD0) {
      if (kind == 0xC0) setupFor(setups, channel).program = data1;
      continue;
    }
    const uint8_t data2 = r.byte();
    if (data2 & 0x80) throw std::runtime_error("data byte out of range");
    const int id = channel * 128 + data1;
    // A note-on with velocity 0 falls through to the next branch and counts as a note-off.
    if (kind == 0x90 && data2 > 0) {
      open[id].push_back({int32_t(tick), data2});
    } else if (kind == 0x80 || kind == 0x90) {
      auto &pending = open[id];
      if (pending.empty()) continue;  // a stray note-off changes nothing
      // Overlapping notes on one key are matched oldest first, so the first note-off ends the
      // first note-on. A note released at its own starting tick still gets length 1.
      const Open on = pending.front();
      pending.erase(pending.begin());
      out.notes.push_back({on.tick, std::max<int32_t>(1, int32_t(tick) - on.tick), uint8_t(channel), data1,
                           on.velocity, false});
    } else if (kind == 0xB0) {
      ChannelSetup &s = setupFor(setups, channel);
      switch (data1) {
        case 0: s.bank = data2; break;
        case 7: s.volume = data2; break;
        case 10: s.pan = data2; break;
        case 91: s.reverb = data2; break;
        case 93: s.chorus = data2; break;
        default: break;
      }
    }
  }
  for (const auto &[id, pending] : open)
    if (!pending.empty()) throw std::runtime_error("a note-on without its note-off");
  // The track's name goes to a channel only when the track uses exactly one; with several, it
  // would be unclear which one it names.
  if (channelsSeen.size() == 1) setupFor(setups, channelsSeen[0]).name = trackName;
}

}  // namespace

std::vector<uint8_t> writeMidiFile(const Song &song) {
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd'};
  put32(file, 6);
  put16(file, 1);  // format 1
  // One more than the channels, for the tempo track that comes first.
  put16(file, uint32_t(song.channels.size() + 1));
  put16(file, kTicksPerQuarter);

  // Tempo track: name, 120 beats per minute, 4/4, section markers.
  std::vector<Event> conductor = {metaText(0x03, "Winter night"),
                                  {0,
                                   0,
                                   {0xFF, 0x51, 0x03, uint8_t(kMicrosPerQuarter >> 16),
                                    uint8_t(kMicrosPerQuarter >> 8), uint8_t(kMicrosPerQuarter)}},
                                  {0, 0, {0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08}}};
  for (const Section &s : song.sections) {
    Event marker = metaText(0x06, s.name);
    marker.tick = msToTicks(s.startMs);
    conductor.push_back(marker);
  }
  putTrack(file, conductor);

  for (const ChannelSetup &c : song.channels) {
    const uint8_t ch = c.channel & 0x0F;
    std::vector<Event> events = {metaText(0x03, c.name)};
    // Data bytes hold seven bits, so a bank of 128 or more can't be sent and is left out.
    if (c.bank < 128) events.push_back({0, 0, {uint8_t(0xB0 | ch), 0, c.bank}});
    events.push_back({0, 0, {uint8_t(0xC0 | ch), c.program}});
    events.push_back({0, 0, {uint8_t(0xB0 | ch), 7, c.volume}});
    events.push_back({0, 0, {uint8_t(0xB0 | ch), 10, c.pan}});
    events.push_back({0, 0, {uint8_t(0xB0 | ch), 91, c.reverb}});
    events.push_back({0, 0, {uint8_t(0xB0 | ch), 93, c.chorus}});
    // Added after the set-up events with the same order value, so a control at tick 0 follows them
    // and overrides the initial setting.
    for (const Control &k : song.controls)
      if (k.channel == c.channel) events.push_back({k.tick, 0, {uint8_t(0xB0 | ch), k.number, k.value}});
    for (const Note &n : song.notes) {
      if (n.channel != c.channel) continue;
      // Order 2 against 1 for the note-off releases a key before it is struck again at the same
      // tick. A note of length 240 at tick 0 ends at 240, ahead of a repeat starting there.
      events.push_back({n.tick, 2, {uint8_t(0x90 | ch), n.key, n.velocity}});
      events.push_back({n.tick + n.length, 1, {uint8_t(0x80 | ch), n.key, 0}});
    }
    putTrack(file, events);
  }
  return file;
}

bool readMidiFile(const std::vector<uint8_t> &bytes, MidiContents &out, std::string &error) {
  out = MidiContents{};
  try {
    Reader head(bytes, 0, bytes.size());
    if (head.be(4) != 0x4D546864) throw std::runtime_error("not a standard MIDI file (no MThd)");
    const uint32_t headLen = head.be(4);
    if (headLen < 6) throw std::runtime_error("header chunk too short");
    const uint32_t format = head.be(2);
    const uint32_t tracks = head.be(2);
    const uint32_t division = head.be(2);
    if (format > 1) throw std::runtime_error("only formats 0 and 1 are read");
    // Zero would leave no ticks in a quarter note, and a set top bit marks the time-code form
    // instead of ticks per quarter.
    if (division == 0 || (division & 0x8000)) throw std::runtime_error("time code division is not supported");
    out.ticksPerQuarter = int32_t(division);
    head.skip(headLen - 6);
    std::map<int, ChannelSetup> setups;
    size_t pos = head.pos();
    for (uint32_t t = 0; t < tracks; ++t) {
      Reader chunk(bytes, pos, bytes.size());
      const uint32_t id = chunk.be(4);
      const uint32_t len = chunk.be(4);
      if (len > bytes.size() - chunk.pos())
        throw std::runtime_error("track chunk runs past the end of the file");
      const size_t body = chunk.pos();
      // The next chunk is found from the stated length, not from where readTrack stopped, so an
      // early end-of-track event doesn't throw off the position.
      pos = body + len;
      if (id != 0x4D54726B) continue;  // unknown chunks are skipped
      Reader track(bytes, body, body + len);
      readTrack(track, out, setups);
    }
    for (auto &[ch, s] : setups) out.channels.push_back(s);
    // Notes were appended track by track, each when its note-off came, so they aren't in starting
    // order yet.
    sortNotes(out.notes);
    return true;
  } catch (const std::exception &e) {
    error = std::string("MIDI: ") + e.what();
    // Discards whatever was read before the failure, so a caller never sees half a file.
    out = MidiContents{};
    return false;
  }
}

}  // namespace music
