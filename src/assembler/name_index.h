// An index of a symbol table's entries by name: one hash probe instead of a
// walk over the whole table for every look-up.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>

struct NameIndex {
  // A power of two, at least twice the largest table, so probes stay short.
  static constexpr unsigned Slots = 1024;
  uint16_t entries[Slots] = {};  // entry numbers; 0 marks a free slot
};

inline void ClearNameIndex(NameIndex& index) {
  std::fill(std::begin(index.entries), std::end(index.entries), 0);
}

inline unsigned NameHash(std::string_view name) {
  uint32_t hash = 2166136261u;
  for (char c : name)
    hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  return hash;
}

// The slot holding the entry called name, or the free slot where it
// belongs; isNamed(entry, name) compares an entry's stored name.
template <typename IsNamed>
uint16_t& NameSlot(NameIndex& index, std::string_view name, IsNamed isNamed) {
  unsigned slot = NameHash(name) & (NameIndex::Slots - 1);
  while (index.entries[slot] != 0 && !isNamed(index.entries[slot], name))
    slot = (slot + 1) & (NameIndex::Slots - 1);
  return index.entries[slot];
}
