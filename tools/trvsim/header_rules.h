// The word table of a main-range side header, as the printer reads it: the order of the words,
// their value formats, and the conditions between them that the frame itself shows (the family by
// its closing word, a front header by its VER word, a print side by the words behind the closing
// word). Every breach is a violation at the byte offset of the word, or of the place where a
// missing word belongs.
#pragma once

#include <cstdint>
#include <vector>

#include "job_decoder.h"
#include "job_words.h"

namespace trvsim {

// Checks the words of one side frame; sizeStart is the index of the first trailing plane size
// word (words.size() when there is none), textEnd the file offset of the 0x1C after the words.
void CheckHeaderWords(detail::DecodeContext& ctx, const std::vector<JobWord>& words,
                      size_t sizeStart, uint64_t textEnd);

// Checks what the front header of a two-sided card announces of its back ("BAC") against the
// back frame's own header, and that the back header says the card has two sides ("DPXON").
void CheckBackAgainstFront(detail::DecodeContext& ctx, const DecodedSide& front,
                           const DecodedSide& back);

} // namespace trvsim
