#include "console/text_reader.h"

#include <algorithm>
#include <cstring>

namespace console {
namespace {

// Appends the bytes from `begin` to `end` to `text`, up to kMaxText in all.
inline void appendRun(std::string& text, const char* begin, const char* end) {
  std::size_t room = TextReader::kMaxText - std::min(text.size(), TextReader::kMaxText);
  text.append(begin, std::min<std::size_t>(room, static_cast<std::size_t>(end - begin)));
}

bool isLineEnd(int c) {
  return c == '\r' || c == '\n';
}

}  // namespace

TextReader::TextReader(std::unique_ptr<ByteSource> source) : source_(std::move(source)) {}

void TextReader::beginRead(const char* what) {
  what_ = what;
  bound_ = offset() + kMaxRead;
  clampToBound();
}

void TextReader::clampToBound() {
  end_ = bound_ <= base_ ? 0 : std::min(chunk_.size(), bound_ - base_);
}

bool TextReader::nextChunk() {
  if (end_ < chunk_.size()) {
    // The bytes are there, but this read may not go on to them.
    if (error_.empty()) {
      error_ = std::string("a ") + what_ + " runs on for more than " +
               std::to_string(kMaxRead / (1024 * 1024)) + " MiB";
    }
    return false;
  }
  if (eof_) return false;
  base_ += chunk_.size();
  pos_ = 0;
  chunk_ = source_->next(error_);
  if (chunk_.empty()) eof_ = true;
  clampToBound();
  if (pos_ < end_) return true;
  return !chunk_.empty() && nextChunk();  // at the bound: reports it
}

int TextReader::peekNextChunk() {
  return fill() ? static_cast<unsigned char>(chunk_[pos_]) : -1;
}

void TextReader::append(std::string& text, int byte) {
  if (text.size() < kMaxText) text.push_back(static_cast<char>(byte));
}

bool TextReader::atEnd() {
  beginRead("field");
  do {
    for (; pos_ < end_; ++pos_) {
      char c = chunk_[pos_];
      if (c != ' ' && c != '\r' && c != '\n') return false;
    }
  } while (fill());
  return true;
}

TextReader::Status TextReader::readField(std::string& text) {
  text.clear();
  if (atEnd()) return error_.empty() ? Status::pastEnd : Status::ioError;
  // The bound set by atEnd() covers the blanks before the field too.
  if (peek() == '"') {
    skip();
    // Quoted: everything up to the closing quote, line ends included.
    while (fill()) {
      const char* begin = chunk_.data() + pos_;
      const char* end = chunk_.data() + end_;
      const char* quote = static_cast<const char*>(std::memchr(begin, '"', end - begin));
      appendRun(text, begin, quote ? quote : end);
      pos_ += static_cast<std::size_t>((quote ? quote : end) - begin);
      if (quote) {
        skip();
        break;
      }
    }
    // Whatever stands between the closing quote and the next comma or line end
    // is not part of the field.
    for (int c = peek(); c >= 0 && c != ',' && !isLineEnd(c); c = peek()) skip();
  } else {
    while (fill()) {
      const char* begin = chunk_.data() + pos_;
      const char* end = chunk_.data() + end_;
      const char* stop =
          std::find_if(begin, end, [](char ch) { return ch == ',' || ch == '\r' || ch == '\n'; });
      appendRun(text, begin, stop);
      pos_ += static_cast<std::size_t>(stop - begin);
      if (stop != end) break;
    }
    // Blanks that end an unquoted field are not part of it.
    while (!text.empty() && text.back() == ' ') text.pop_back();
  }
  if (peek() == ',') skip();
  if (!error_.empty()) return Status::ioError;
  return Status::ok;
}

TextReader::Status TextReader::readLine(std::string& text) {
  text.clear();
  beginRead("line");
  if (peek() < 0) return error_.empty() ? Status::pastEnd : Status::ioError;
  for (int c = peek(); c >= 0 && !isLineEnd(c); c = peek()) {
    append(text, c);
    skip();
  }
  if (peek() == '\r') skip();
  if (peek() == '\n') skip();
  if (!error_.empty()) return Status::ioError;
  return Status::ok;
}

}  // namespace console
