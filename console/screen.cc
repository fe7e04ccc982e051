/*
 * Reads one screen row as raw code bytes, trailing blanks included.
 */
#include "console/screen.h"

namespace console {

std::string Screen::rowText(int row) const {
  std::string text;
  text.reserve(kCols);
  for (int col = 1; col <= kCols; ++col) text.push_back(static_cast<char>(at(row, col).code));
  return text;
}

}  // namespace console
