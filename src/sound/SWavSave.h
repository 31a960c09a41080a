// The WAV writer: collects blocks of 8-bit unsigned mono 22050 Hz samples and writes them as
// one file with a plain 44-byte header when it is finished (or destroyed).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class TWaveSaver {
 public:
  // Creates or truncates the file; when that fails, Failed is set and every later call does
  // nothing.
  TWaveSaver(const std::string& fileName, int32_t blockSize);
  ~TWaveSaver();
  TWaveSaver(const TWaveSaver&) = delete;
  TWaveSaver& operator=(const TWaveSaver&) = delete;

  // Stores a copy of n bytes as a new block (nothing when n <= 0).
  void AddBlock(const uint8_t* bytes, int32_t n);
  // Writes the header and every block and closes the file (what the destructor does when it
  // has not been called). Answers false when the file could not be created or written.
  bool Finish();

  std::string Name;
  std::FILE* File = nullptr;
  int32_t Total = 44;
  std::vector<std::vector<uint8_t>> Blocks;
  int32_t BlockSize = 0;
  bool Failed = false;
};
