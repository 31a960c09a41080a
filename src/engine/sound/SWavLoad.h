// The WAV reader: reads a file whole and finds its sample bytes. Only the output format is
// accepted: 8-bit unsigned mono at 22050 samples per second.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TWavLoader {
 public:
  // An empty name gives an empty reader without flags; otherwise the file is read and checked.
  explicit TWavLoader(const std::string& fileName = "");
  TWavLoader(const TWavLoader&) = delete;
  TWavLoader& operator=(const TWavLoader&) = delete;

  // A copy for use as a sampled tone: the samples padded with silence to a power of two, the
  // source's last sample replaced by silence as well.
  static std::unique_ptr<TWavLoader> CreatePadded(const TWavLoader& source);

  std::vector<uint8_t> FileData;
  const uint8_t* Data = nullptr;
  int32_t FileSize = 0;
  int32_t Count = 0;
  int32_t SizeExp = 0;
  bool FileError = false;
  bool FormatError = false;
  bool NoData = false;

  bool HasError() const { return FileError || FormatError || NoData; }

  // The first position of `tag` in the file, ignoring the chunk structure; -1 if none.
  int32_t FindTag(const char* tag) const;
  void CheckFormat();
  void FindData();
};
