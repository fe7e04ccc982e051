// The sequential text reader: fields and lines of a content file, read in order
// from a ByteSource. Field rules: blanks and line ends before a field are
// skipped; a field that begins with a double quote runs to the next double quote
// (quotes dropped, commas inside kept) and whatever follows the closing quote up
// to the next comma or line end is dropped; any other field runs to the next
// comma or line end. CR LF and a lone LF both end a line. A NUL byte is an
// ordinary character.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "console/backend.h"

namespace console {

class TextReader {
 public:
  // Longest text a field or line keeps. Longer texts are read to their end (so
  // the field count stays right) but only their first kMaxText characters are
  // kept; nothing the programs show comes near it.
  static constexpr std::size_t kMaxText = 64 * 1024;

  explicit TextReader(std::unique_ptr<ByteSource> source);

  // True when no data is left: only blanks and line ends remain, or nothing.
  // (A file holding nothing but blanks has no field left to read.)
  bool atEnd();

  enum class Status { ok, pastEnd, ioError };

  // Reads the next field into `text`.
  Status readField(std::string& text);

  // Reads the rest of the current line, without its line end.
  Status readLine(std::string& text);

  // The reason of the last ioError.
  const std::string& error() const { return error_; }

  // How many bytes of the source the reader has consumed: the offset from the
  // start of the file of the next byte it will look at.
  std::size_t offset() const { return base_ + pos_; }

 private:
  // The next byte (0..255), or -1 at the end or on an error.
  int peek() {
    return pos_ < chunk_.size() ? static_cast<unsigned char>(chunk_[pos_]) : peekNextChunk();
  }
  int peekNextChunk();
  void skip() { ++pos_; }
  // True when a byte is there to read, reading the next chunk if need be.
  bool fill() { return pos_ < chunk_.size() || nextChunk(); }
  bool nextChunk();
  void append(std::string& text, int byte);

  std::unique_ptr<ByteSource> source_;
  std::string_view chunk_;  // the source's bytes being read
  std::size_t pos_ = 0;     // next byte in chunk_
  std::size_t base_ = 0;    // offset of chunk_[0] in the source
  bool eof_ = false;
  std::string error_;
};

}  // namespace console
