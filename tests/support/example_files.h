// The bundled examples' files, for tests that load them into the program.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

inline std::string ExampleFile(const std::string& name) {
  std::ifstream file(std::filesystem::path(TORVELIX_SOURCE_DIR) / "examples" / name,
                     std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A text with its line ends as the editor writes them: CR LF.
inline std::string WithCrlf(const std::string& lf) {
  std::string crlf;
  for (char c : lf) {
    if (c == '\n' && (crlf.empty() || crlf.back() != '\r'))
      crlf += '\r';
    crlf += c;
  }
  return crlf;
}
