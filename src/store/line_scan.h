// Scans and fills over the short rows of bytes the program walks most: a
// line's columns, the analyzer's column tables, a source file's bytes. Each
// is kept only where it measured clearly faster than a plain loop, and says
// by how much: "batch" is the instructions torvelix-asm runs on the
// 53,760-line benchmark source, the others the time of the benchmark named
// (bench/), each as the extra the plain form costs.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The first of eight bytes read as one number is its lowest byte.
static_assert(std::endian::native == std::endian::little);

constexpr size_t ScanWordWidth = 8;

constexpr uint64_t EightTimes(uint8_t value) {
  return 0x0101010101010101ULL * value;
}

inline uint64_t ReadScanWord(const uint8_t* at) {
  uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// The first index from from up to after - 1 where bytes holds another byte
// than value, or after when there is none. The bytes of a word that differ
// from value stay set after an exclusive or with eight of it; the lowest of
// them is the one looked for. A plain loop costs 12 % batch and 72 %
// BM_TokenizeLine on the tokenizer's blank codes, 0.6 % batch and 7 %
// BM_AnalyzeLine on a line's leading blanks. Sixteen bytes at a time with
// SSE2 ran fewer instructions but took 1.5 % more of torvelix-asm's time.
inline int SkipRepeatedByte(const uint8_t* bytes, int from, int after, uint8_t value) {
  int at = from;
  for (; at + static_cast<int>(ScanWordWidth) <= after; at += ScanWordWidth) {
    if (uint64_t differing = ReadScanWord(bytes + at) ^ EightTimes(value); differing != 0)
      return at + std::countr_zero(differing) / 8;
  }
  while (at < after && bytes[at] == value)
    ++at;
  return at;
}

// How many of count bytes remain once the run of value at their end is cut
// off: 0 when all are value. Backwards eight at a time, the highest
// differing byte of a word being the last one looked for; the first word
// overlaps the second, whose bytes are known to be value by then. A plain
// loop over a line's trailing blanks costs 15 % batch and 42 %
// BM_AnalyzeLine; one after a comparison with the blank line, 10 % and 52 %.
inline size_t LengthWithoutTrailing(const uint8_t* bytes, size_t count, uint8_t value) {
  if (count < ScanWordWidth) {
    while (count > 0 && bytes[count - 1] == value)
      --count;
    return count;
  }
  for (size_t offset = count - ScanWordWidth;;) {
    if (uint64_t differing = ReadScanWord(bytes + offset) ^ EightTimes(value); differing != 0)
      return offset + (63 - std::countl_zero(differing)) / 8 + 1;
    if (offset == 0)
      return 0;
    offset = offset > ScanWordWidth ? offset - ScanWordWidth : 0;
  }
}

#if defined(__SSE2__)
// Bit i is set where the i-th of the 16 bytes from at is a control character
// (below 20h): where the unsigned minimum of the byte and 1Fh is the byte.
inline uint64_t ControlBits(const uint8_t* at) {
  __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(0x1F)), bytes);
  return static_cast<uint16_t>(_mm_movemask_epi8(control));
}
#endif

// The first byte from at on that is a control character (below 20h) and
// wanted, or end. Where the CPU has SSE2, 64 bytes at a time, so that the
// end of most lines of a source is found in the first step: eight bytes at
// a time throughout cost 3 % of torvelix-asm's time on the 53,760-line
// source, and sixteen 5 %, as a line then ends after one step or after two
// and the jump that decides is mispredicted. Then, and on other CPUs, eight
// at a time: the high bit of each byte of a word's mark is set where the
// word holds a control character; the lowest set bit is exact, as a borrow
// only spreads above a true match. Control characters that are not wanted
// are passed over one by one. A plain loop costs 12 % batch and 64 %
// BM_ReadBatchSource.
template <typename Wanted>
const uint8_t* FindControlByte(const uint8_t* at, const uint8_t* end, Wanted wanted) {
#if defined(__SSE2__)
  constexpr ptrdiff_t StepWidth = 64;
  for (; end - at >= StepWidth; at += StepWidth) {
    uint64_t control = ControlBits(at) | ControlBits(at + 16) << 16 | ControlBits(at + 32) << 32 |
                       ControlBits(at + 48) << 48;
    for (; control != 0; control &= control - 1) {
      const uint8_t* candidate = at + std::countr_zero(control);
      if (wanted(*candidate))
        return candidate;
    }
  }
#endif
  constexpr uint64_t HighBits = EightTimes(0x80);
  while (end - at >= static_cast<ptrdiff_t>(ScanWordWidth)) {
    uint64_t word = ReadScanWord(at);
    uint64_t control = (word - EightTimes(0x20)) & ~word & HighBits;
    if (control == 0) {
      at += ScanWordWidth;
      continue;
    }
    const uint8_t* candidate = at + std::countr_zero(control) / 8;
    if (wanted(*candidate))
      return candidate;
    at = candidate + 1;
  }
  while (at < end && !(*at < 0x20 && wanted(*at)))
    ++at;
  return at;
}

// A row of TwoRunWidth bytes of First, then as many of Then: any run of
// First followed by a run of Then, together at most TwoRunWidth bytes, is
// one copy out of it. Two fills instead cost 3 % batch and 56 %
// BM_AnalyzeLine.
constexpr size_t TwoRunWidth = 80;
using TwoRunPattern = std::array<uint8_t, 2 * TwoRunWidth>;

template <uint8_t First, uint8_t Then>
constexpr TwoRunPattern TwoRunRow() {
  TwoRunPattern row{};
  for (size_t i = 0; i < row.size(); ++i)
    row[i] = i < TwoRunWidth ? First : Then;
  return row;
}

// Fills width bytes from at: the first count (at most width) from the
// pattern's first value, the rest from its second.
inline void FillTwoRuns(uint8_t* at, int width, int count, const TwoRunPattern& row) {
  std::memcpy(at, row.data() + TwoRunWidth - count, static_cast<size_t>(width));
}

template <typename Word>
void StoreRepeated(uint8_t* at, uint8_t value) {
  Word word;
  std::memset(&word, value, sizeof word);
  std::memcpy(at, &word, sizeof word);
}

// Stores value in length bytes from at (none when length is 0 or less) with
// a few stores that may overlap, all inside the range: the runs filled are
// short, and a compiler turns a plain loop into a call to memset, which
// costs more: 5 % batch and 42 % BM_AnalyzeLine. Inlined: it runs twice for
// every token, and a call costs as much as the few stores it makes.
[[gnu::always_inline]] inline void FillBytes(uint8_t* at, int length, uint8_t value) {
  if (length >= 8) {
    for (int offset = 0; offset + 8 < length; offset += 8)
      StoreRepeated<uint64_t>(at + offset, value);
    StoreRepeated<uint64_t>(at + length - 8, value);
  } else if (length >= 4) {
    StoreRepeated<uint32_t>(at, value);
    StoreRepeated<uint32_t>(at + length - 4, value);
  } else if (length >= 2) {
    StoreRepeated<uint16_t>(at, value);
    StoreRepeated<uint16_t>(at + length - 2, value);
  } else if (length == 1) {
    *at = value;
  }
}

// A word of at most eight characters as one number, the first character
// lowest and zeros after the last.
constexpr uint64_t PackWord(std::string_view word) {
  uint64_t packed = 0;
  for (size_t i = 0; i < word.size() && i < ScanWordWidth; ++i)
    packed |= uint64_t{static_cast<uint8_t>(word[i])} << (8 * i);
  return packed;
}

// A perfect hash of packed words into 256 slots: the packed word times a
// multiplier chosen for a word list so that no two of its words share the
// top byte of the product. A plain search of the analyzer's two word lists
// costs 53 % batch and 117 % BM_AnalyzeLine.
constexpr int PackedHashSlots = 256;

constexpr int PackedHashSlot(uint64_t packed, uint64_t multiplier) {
  return static_cast<int>((packed * multiplier) >> 56);
}
