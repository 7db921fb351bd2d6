// mp3_encoder.cpp — LAME from float samples, all in memory.
#include "tools/music/mp3_encoder.h"

#include <lame/lame.h>

#include <cstdarg>

#include <algorithm>
#include <memory>

namespace music {

namespace {
// Encodes a whole StereoBuffer in memory: a LAME handle is configured, fed the samples chunk by
// chunk and flushed, and then the first frame of the output is overwritten. The unique_ptr closes
// the handle on every return path. The settings have to come before lame_init_params, and the
// flush before the tag is fetched.
struct LameDeleter {
  void operator()(lame_global_flags *g) const { lame_close(g); }
};
void quietLame(const char *, va_list) {}
}  // namespace

bool encodeMp3(const StereoBuffer &audio, int kbps, std::vector<uint8_t> &out, std::string &error) {
  std::unique_ptr<lame_global_flags, LameDeleter> lame(lame_init());
  if (!lame) {
    error = "LAME: cannot initialise";
    return false;
  }
  lame_global_flags *g = lame.get();
  lame_set_errorf(g, quietLame);
  lame_set_debugf(g, quietLame);
  lame_set_msgf(g, quietLame);
  lame_set_in_samplerate(g, kSampleRate);
  lame_set_out_samplerate(g, kSampleRate);
  lame_set_num_channels(g, 2);
  lame_set_mode(g, JOINT_STEREO);
  lame_set_VBR(g, vbr_off);
  lame_set_brate(g, kbps);
  lame_set_quality(g, 2);
  lame_set_bWriteVbrTag(g, 1);  // the Info tag carries the encoder delay and padding
  lame_set_write_id3tag_automatic(g, 0);
  if (lame_init_params(g) < 0) {
    error = "LAME: bad encoder parameters";
    return false;
  }

  out.clear();
  const size_t chunk = 1152 * 16;
  // LAME's worst case for one call is 1.25 bytes per sample plus 7200, so 18432 samples need 23040
  // + 7200 = 30240 bytes.
  std::vector<unsigned char> buf(chunk * 5 / 4 + 7200);
  for (size_t at = 0; at < audio.frames(); at += chunk) {
    const int n = int(std::min(chunk, audio.frames() - at));
    const int bytes = lame_encode_buffer_ieee_float(g, audio.left.data() + at, audio.right.data() + at, n,
                                                    buf.data(), int(buf.size()));
    if (bytes < 0) {
      error = "LAME: encoding failed";
      return false;
    }
    out.insert(out.end(), buf.begin(), buf.begin() + bytes);
  }
  // The encoder holds samples back between calls; without the flush the end of the track would be
  // lost.
  const int bytes = lame_encode_flush(g, buf.data(), int(buf.size()));
  if (bytes < 0) {
    error = "LAME: flush failed";
    return false;
  }
  out.insert(out.end(), buf.begin(), buf.begin() + bytes);

  // The first frame was written as a placeholder; fill in the final tag.
  const size_t tagSize = lame_get_lametag_frame(g, buf.data(), buf.size());
  // A result larger than the buffer means that nothing was copied into it. The check against out
  // keeps the copy below from running past its end.
  if (tagSize > buf.size() || tagSize > out.size()) {
    error = "LAME: no room for the Info tag";
    return false;
  }
  std::copy(buf.begin(), buf.begin() + long(tagSize), out.begin());
  return true;
}

}  // namespace music
