// Telling an MP3 from anything else before a decoder sees it: the decoders
// print lines of their own about files they cannot play, and ffmpeg fails a
// whole capture on them. Depends on the safe file reader only.
#pragma once

#include <string>

// True when the file is a regular file that holds MPEG audio layer III: two
// consecutive frame headers that agree, after any ID3v2 tags. A file of only
// an ID3 tag, or a tag and noise, is not an MP3.
bool looksLikeMp3(const std::string &path);
