// The sequential text reader: fields and lines of a content file, read in order
// from a ByteSource. Field rules: blanks and line ends before a field are
// skipped; a field that begins with a double quote runs to the next double quote
// (quotes dropped, commas inside kept) and whatever follows the closing quote up
// to the next comma or line end is dropped; any other field runs to the next
// comma or line end. CR LF, a lone LF and a lone CR each end a line. A NUL
// byte is an ordinary character.
//
// Every read is bounded: a field or line, with the blanks and line ends
// skipped before it, may take at most kMaxRead bytes of the file. One that
// runs on further is a read error, so no file, however large, keeps a read
// going for long.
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
  // Most bytes one read (a field, a line, an end test) may take of the file.
  static constexpr std::size_t kMaxRead = 1024 * 1024;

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
  // The next byte (0..255), or -1 at the end, on an error or at the bound.
  int peek() { return pos_ < end_ ? static_cast<unsigned char>(chunk_[pos_]) : peekNextChunk(); }
  int peekNextChunk();
  void skip() { ++pos_; }
  // True when a byte is there to read, reading the next chunk if need be.
  bool fill() { return pos_ < end_ || nextChunk(); }
  bool nextChunk();
  void append(std::string& text, int byte);
  // Starts a read of `what` ("field", "line"): its bound is kMaxRead from here.
  void beginRead(const char* what);
  void clampToBound();

  std::unique_ptr<ByteSource> source_;
  std::string_view chunk_;        // the source's bytes being read
  std::size_t pos_ = 0;           // next byte in chunk_
  std::size_t end_ = 0;           // end of what this read may use of chunk_
  std::size_t base_ = 0;          // offset of chunk_[0] in the source
  std::size_t bound_ = kMaxRead;  // offset where the present read must stop
  const char* what_ = "field";
  bool eof_ = false;
  std::string error_;
};

}  // namespace console
