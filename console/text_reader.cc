#include "console/text_reader.h"

#include <algorithm>
#include <cstring>

namespace console {
namespace {

constexpr std::size_t kChunk = 64 * 1024;

bool isLineEnd(int c) {
  return c == '\r' || c == '\n';
}

}  // namespace

TextReader::TextReader(std::unique_ptr<ByteSource> source)
    : source_(std::move(source)), buf_(kChunk) {}

bool TextReader::fill() {
  if (pos_ < len_) return true;
  if (eof_) return false;
  base_ += len_;
  pos_ = 0;
  len_ = source_->read(buf_.data(), buf_.size(), error_);
  if (len_ == 0) eof_ = true;
  return len_ > 0;
}

int TextReader::peek() {
  return fill() ? static_cast<unsigned char>(buf_[pos_]) : -1;
}

void TextReader::append(std::string& text, int byte) {
  if (text.size() < kMaxText) text.push_back(static_cast<char>(byte));
}

void TextReader::appendRun(std::string& text, const char* begin, const char* end) {
  std::size_t room = kMaxText - std::min(text.size(), kMaxText);
  text.append(begin, std::min<std::size_t>(room, static_cast<std::size_t>(end - begin)));
}

bool TextReader::atEnd() {
  for (int c = peek(); c == ' ' || isLineEnd(c); c = peek()) skip();
  return peek() < 0;
}

TextReader::Status TextReader::readField(std::string& text) {
  text.clear();
  if (atEnd()) return error_.empty() ? Status::pastEnd : Status::ioError;
  if (peek() == '"') {
    skip();
    // Quoted: everything up to the closing quote, line ends included.
    while (fill()) {
      const char* begin = buf_.data() + pos_;
      const char* end = buf_.data() + len_;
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
      const char* begin = buf_.data() + pos_;
      const char* end = buf_.data() + len_;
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
