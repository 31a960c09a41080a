/*
 * Gathers sample blocks in memory and writes them all in Finish, because the header in front needs
 * the final length. Total counts the 44 header bytes from the start and grows with each block.
 */
#include "sound/SWavSave.h"

#include <algorithm>
#include <cstring>

namespace {
void PutLe32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}
}  // namespace

TWaveSaver::TWaveSaver(const std::string& fileName, int32_t blockSize)
    : Name(fileName), BlockSize(blockSize) {
  File = std::fopen(fileName.c_str(), "wb");
  if (!File) Failed = true;
}

TWaveSaver::~TWaveSaver() { Finish(); }

void TWaveSaver::AddBlock(const uint8_t* bytes, int32_t n) {
  if (Failed || !File || n <= 0) return;
  Blocks.emplace_back(bytes, bytes + n);
  Total += n;
}

bool TWaveSaver::Finish() {
  // A second Finish, such as the destructor's after an explicit call, ends here and repeats the
  // first result.
  if (!File) {
    Blocks.clear();
    return !Failed;
  }
  uint8_t header[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                        16,  0,   0,   0,   1, 0, 1, 0, 0x22, 0x56, 0, 0, 0x22, 0x56, 0, 0,
                        1,   0,   8,   0,   'd', 'a', 't', 'a', 0, 0, 0, 0};
  // With 100 sample bytes Total is 144, so the RIFF size is 136 and the data size 100.
  PutLe32(header + 4, static_cast<uint32_t>(Total - 8));
  PutLe32(header + 40, static_cast<uint32_t>(Total - 44));
  bool ok = std::fwrite(header, 1, sizeof header, File) == sizeof header;
  // Every block is written whole, so the file always holds exactly what the header says.
  size_t due = static_cast<size_t>(Total - 44);
  for (std::vector<uint8_t>& block : Blocks) {
    const size_t n = std::min(block.size(), due);
    if (ok && n > 0) ok = std::fwrite(block.data(), 1, n, File) == n;
    due -= n;
    std::vector<uint8_t>().swap(block);
  }
  Blocks.clear();
  // Closing flushes what is still buffered, so a write error may show only here.
  if (std::fclose(File) != 0) ok = false;
  File = nullptr;
  if (!ok) Failed = true;
  return ok;
}
