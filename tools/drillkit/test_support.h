// Shared by the drillkit tests: a valid question source to break one line at a
// time, and a scratch folder per test.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "gtest/gtest.h"
#include "tests/support/scratch_folder.h"
#include "tools/drillkit/content_name.h"

namespace drillkit::testing {

// DRILLB group 13 (Word from Context): 5 questions, key "EDCCD". Small enough
// for tests, and its file name is SK2B13.
inline ContentFile group13() {
  return *identifyContentFile("SK2B13");
}

// A valid source for `count` questions marked by `key`. Question q takes lines
// 13(q - 1) + 1 ("question q") to 13q; item i (0 stem, 1-5 choices, 6 hint,
// 7-11 explanations) of question q is line sourceLine(q, i).
inline std::string questionSource(int count = 5, std::string_view key = "EDCCD") {
  std::string text;
  for (int q = 1; q <= count; ++q) {
    std::string n = std::to_string(q);
    text += "question " + n + "\n";
    text += "stem: In question " + n +
            ", the stem is long enough to wrap, so that it takes two rows, maybe three.\n";
    for (char c = 'A'; c <= 'E'; ++c) {
      text += std::string(1, c) + (c == key[static_cast<std::size_t>(q - 1)] ? "*" : "") +
              ": choice " + std::string(1, c) + " of question " + n + "\n";
    }
    text += "hint: Read the stem again, word by word.\n";
    for (char c = 'A'; c <= 'E'; ++c) {
      text += "why " + std::string(1, c) + ": Because " + std::string(1, c) + " is what it is.\n";
    }
  }
  return text;
}

inline int sourceLine(int q, int item) {
  return 13 * (q - 1) + 2 + item;
}

// `source` with line `line` (from 1) replaced by `replacement` (which may hold
// several lines, or be empty to delete the line).
inline std::string replaceLine(const std::string& source, int line,
                               const std::string& replacement) {
  std::size_t start = 0;
  for (int l = 1; l < line; ++l) start = source.find('\n', start) + 1;
  std::size_t end = source.find('\n', start) + 1;
  return source.substr(0, start) + replacement + (replacement.empty() ? "" : "\n") +
         source.substr(end);
}

class ScratchDir : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::string write(const std::string& name, std::string_view bytes) const {
    std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
    std::ofstream(path(name), std::ios::binary) << bytes;
    return path(name);
  }

  drill::testing::ScratchFolder scratch_;
  const std::filesystem::path dir_ = scratch_.path();
};

}  // namespace drillkit::testing
