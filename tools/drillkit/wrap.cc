#include "tools/drillkit/wrap.h"

#include <algorithm>

namespace drillkit {

namespace {

// Rows with bit r of `fullRows` set may use all 40 columns; see wrapText.
Wrapped wrapRows(std::string_view text, unsigned long fullRows) {
  Wrapped out;
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return out;
  std::string row(text.substr(0, i));  // indentation of the first row
  bool rowHasWord = false;
  while (i < text.size()) {
    std::size_t wordStart = text.find_first_not_of(' ', i);
    if (wordStart == std::string_view::npos) break;  // trailing blanks
    std::size_t wordEnd = std::min(text.find(' ', wordStart), text.size());
    std::string_view gap = rowHasWord ? text.substr(i, wordStart - i) : std::string_view();
    std::string_view word = text.substr(wordStart, wordEnd - wordStart);
    i = wordEnd;
    // A row that fills all 40 columns is followed directly by the next row's
    // first word, which reads like one word cut in two; only the last row may.
    bool lastWord = text.find_first_not_of(' ', wordEnd) == std::string_view::npos;
    bool mayFill = out.rows.size() >= 32 || ((fullRows >> out.rows.size()) & 1) != 0;
    std::size_t width = lastWord || mayFill ? kSliceWidth : kSliceWidth - 1;
    if (row.size() + gap.size() + word.size() <= width) {
      row.append(gap).append(word);
      rowHasWord = true;
      continue;
    }
    // The word starts a new row; the blanks before it are dropped.
    if (rowHasWord) {
      out.rows.push_back(row);
      row.clear();
    } else if (word.size() <= kSliceWidth) {
      row.clear();  // indentation that would force a cut in a word that fits a row
    }
    while (row.size() + word.size() > kSliceWidth) {
      std::size_t take = kSliceWidth - row.size();
      out.rows.push_back(row.append(word.substr(0, take)));
      row.clear();
      word.remove_prefix(take);
      out.cutWord = true;
    }
    row.append(word);
    rowHasWord = true;
  }
  if (rowHasWord) out.rows.push_back(row);
  return out;
}

// Rows but the last that use all 40 columns.
std::size_t fullRowCount(const Wrapped& w) {
  std::size_t n = 0;
  for (std::size_t r = 0; r + 1 < w.rows.size(); ++r) n += w.rows[r].size() == kSliceWidth;
  return n;
}

}  // namespace

Wrapped wrapText(std::string_view text, bool fillRows) {
  return wrapRows(text, fillRows ? ~0ul : 0);
}

Wrapped wrapToFit(std::string_view text, std::size_t maxRows) {
  Wrapped plain = wrapRows(text, 0);
  if (plain.rows.size() <= maxRows) return plain;
  Wrapped best = wrapText(text, true);
  if (best.rows.size() > maxRows || maxRows >= 16) return best;
  // Let as few rows as possible fill column 40: try every choice of them.
  for (unsigned long mask = 1; mask < (1ul << maxRows); ++mask) {
    Wrapped w = wrapRows(text, mask);
    if (w.rows.size() <= maxRows && fullRowCount(w) < fullRowCount(best)) best = w;
  }
  return best;
}

std::string joinRows(const std::vector<std::string>& rows) {
  std::string text;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    text += rows[r];
    if (r + 1 < rows.size()) text.append(kSliceWidth - std::min(rows[r].size(), kSliceWidth), ' ');
  }
  return text;
}

std::vector<std::size_t> cutBoundaries(std::string_view text, std::size_t shown) {
  std::vector<std::size_t> cuts;
  std::size_t end = std::min(text.size(), shown);
  for (std::size_t at = kSliceWidth; at < end; at += kSliceWidth) {
    if (text[at - 1] != ' ' && text[at] != ' ') cuts.push_back(at / kSliceWidth);
  }
  return cuts;
}

}  // namespace drillkit
