// Score pop-up: 2 hundred, right-aligned against the "00" drawn beside it.
#include "Digits.h"

SHEETC_PATTERN(16, 12) {
  const std::string text = "2";
  digits::Draw(c, 16 - 7 * static_cast<int>(text.size()) - 1, 1, text);
}
