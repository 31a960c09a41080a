/*
 * Gathers sample blocks in memory and writes them out as a WAV file in one go, because the header
 * in front needs their total length. AddBlock copies data and keeps the running total, and Finish
 * writes header and blocks; the destructor calls Finish too.
 */
#include "engine/sound/SWavSave.h"

#include <algorithm>

namespace {
void PutLe32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}
}  // namespace

TWaveSaver::TWaveSaver(const std::string& fileName, int32_t blockSize, plat::WriteMode mode)
    : Name(fileName), File(mode), BlockSize(blockSize) {
  if (!File.Open(fileName)) Failed = true;
}

TWaveSaver::~TWaveSaver() { Finish(); }

void TWaveSaver::AddBlock(const uint8_t* bytes, int32_t n) {
  if (Failed || !File.IsOpen() || n <= 0) return;
  Blocks.emplace_back(bytes, bytes + n);
  Total += n;
}

bool TWaveSaver::Finish() {
  if (Failed || !File.IsOpen()) {
    Blocks.clear();
    return !Failed;
  }
  uint8_t header[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                        16,  0,   0,   0,   1, 0, 1, 0, 0x22, 0x56, 0, 0, 0x22, 0x56, 0, 0,
                        1,   0,   8,   0,   'd', 'a', 't', 'a', 0, 0, 0, 0};
  // Total starts at 44 for the header, so 100 samples make it 144: the RIFF size is then 136 and
  // the data size 100.
  PutLe32(header + 4, static_cast<uint32_t>(Total - 8));
  PutLe32(header + 40, static_cast<uint32_t>(Total - 44));
  bool ok = File.Write(header, sizeof header);
  // Every block is written whole, so the file always holds exactly what the header says.
  size_t due = static_cast<size_t>(Total - 44);
  for (std::vector<uint8_t>& block : Blocks) {
    const size_t n = std::min(block.size(), due);
    if (ok && n > 0) ok = File.Write(block.data(), n);
    due -= n;
    // Swapping with an empty vector releases the block's memory at once, which clear() need not
    // do.
    std::vector<uint8_t>().swap(block);
  }
  Blocks.clear();
  ok = ok && File.Finish();
  File.Discard();  // a file that did not make it leaves nothing
  if (!ok) Failed = true;
  return ok;
}
