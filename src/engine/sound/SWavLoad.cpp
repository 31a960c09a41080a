#include "engine/sound/SWavLoad.h"

#include <algorithm>
#include <cstring>

#include "platform/Platform.h"

TWavLoader::TWavLoader(const std::string& fileName) {
  if (fileName.empty()) return;
  std::string error;
  if (plat::ReadFile(fileName, plat::FileKind::Wav, FileData, error) != plat::ReadResult::Ok) {
    FileData.clear();
    FileError = true;
    return;
  }
  FileSize = static_cast<int32_t>(FileData.size());
  CheckFormat();
  FindData();
}

int32_t TWavLoader::FindTag(const char* tag) const {
  const int32_t length = static_cast<int32_t>(std::strlen(tag));
  // Positions 0 ... FileSize - length - 1: a tag in the very last bytes is not taken.
  if (FileSize - 1 < length) return -1;
  const uint8_t* const first = FileData.data();
  const uint8_t* const last = first + FileSize - 1;
  const auto* const needle = reinterpret_cast<const uint8_t*>(tag);
  const uint8_t* const at = std::search(first, last, needle, needle + length);
  return at == last ? -1 : static_cast<int32_t>(at - first);
}

void TWavLoader::CheckFormat() {
  FormatError = true;
  const int32_t p = FindTag("WAVEfmt ");
  // Channels, samples per second, bytes per second, block alignment, bits per sample.
  static const uint8_t expected[14] = {1, 0, 0x22, 0x56, 0, 0, 0x22, 0x56, 0, 0, 1, 0, 8, 0};
  if (p < 0 || p + 14 + 14 > FileSize) return;  // the fields would lie past the end
  if (std::memcmp(FileData.data() + p + 14, expected, sizeof expected) == 0) FormatError = false;
}

void TWavLoader::FindData() {
  NoData = true;
  const int32_t p = FindTag("data");
  if (p < 0 || p + 8 > FileSize) return;  // the samples would start past the end
  Data = FileData.data() + p + 8;
  Count = FileSize - (p + 8);
  NoData = false;
}

std::unique_ptr<TWavLoader> TWavLoader::CreatePadded(const TWavLoader& source) {
  auto copy = std::make_unique<TWavLoader>();
  // At most 2^30 bytes (the reader's limit keeps a file's samples far below that).
  int32_t k = 0;
  while (k < 30 && (int32_t{1} << k) < source.Count) ++k;
  const int32_t size = int32_t{1} << k;
  copy->FileData.assign(static_cast<size_t>(size), 128);
  const int32_t kept = std::min(source.Count - 1, size);
  if (kept > 0) std::memcpy(copy->FileData.data(), source.Data, static_cast<size_t>(kept));
  copy->Data = copy->FileData.data();
  copy->FileSize = size;
  copy->Count = size;
  copy->SizeExp = k;
  return copy;
}
