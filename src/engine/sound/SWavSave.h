// The WAV writer: collects blocks of 8-bit unsigned mono 22050 Hz samples and writes them as
// one file with a plain 44-byte header when it is finished (or destroyed).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Files.h"

class TWaveSaver {
 public:
  // Starts the file through the one writer: it appears whole when finished, by default in place
  // of a file of that name (plat::WriteMode::New: only where the name is free). When that
  // fails, Failed is set and every later call does nothing.
  TWaveSaver(const std::string& fileName, int32_t blockSize,
             plat::WriteMode mode = plat::WriteMode::Replace);
  ~TWaveSaver();
  TWaveSaver(const TWaveSaver&) = delete;
  TWaveSaver& operator=(const TWaveSaver&) = delete;

  // Stores a copy of n bytes as a new block (nothing when n <= 0).
  void AddBlock(const uint8_t* bytes, int32_t n);
  // Writes the header and every block and puts the file in place (what the destructor does
  // when it has not been called). Answers false when the file could not be made or written.
  bool Finish();
  // Why the file could not be made or written: one line naming it.
  const std::string& Error() const { return File.Error(); }

  std::string Name;
  plat::FileWriter File;
  int32_t Total = 44;
  std::vector<std::vector<uint8_t>> Blocks;
  int32_t BlockSize = 0;
  bool Failed = false;
};
