// Fuzzes the sequential reader. The input's last bytes choose the chunk sizes
// the source hands over, the order of field, line and end-of-file reads, and
// whether the source fails part way; the rest is the file. Whatever the bytes,
// each read consumes input, keeps at most TextReader::kMaxText characters, and
// the texts read do not depend on where the chunks happen to end.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/text_reader.h"

namespace {

using console::TextReader;

// Hands the file over in the given chunk sizes (in turn, over and over), and
// fails with a read error at `failAt` bytes when that is inside the file.
class ChunkedSource : public console::ByteSource {
 public:
  ChunkedSource(std::string_view data, std::vector<std::size_t> chunks, std::size_t failAt)
      : data_(data), chunks_(std::move(chunks)), failAt_(failAt) {}

  std::string_view next(std::string& error) override {
    if (pos_ >= failAt_) {
      error = "Input/output error";
      return {};
    }
    std::size_t chunk = chunks_.empty() ? data_.size() : chunks_[next_++ % chunks_.size()];
    std::size_t count = std::min({chunk, data_.size() - pos_, failAt_ - pos_});
    std::string_view bytes = data_.substr(pos_, count);
    pos_ += count;
    return bytes;
  }

 private:
  std::string_view data_;
  std::vector<std::size_t> chunks_;
  std::size_t failAt_;
  std::size_t pos_ = 0;
  std::size_t next_ = 0;
};

struct Read {
  TextReader::Status status;
  std::string text;
  bool atEnd;
};

[[noreturn]] void broken(const char* what) {
  std::fprintf(stderr, "reader_fuzz: %s\n", what);
  std::abort();
}

// Runs the reads chosen by `plan` (two bits a read: line or field, and whether
// to ask for the end of the file first) until one does not succeed.
std::vector<Read> readAll(std::unique_ptr<console::ByteSource> source, std::uint64_t plan,
                          std::size_t size) {
  TextReader reader(std::move(source));
  std::vector<Read> reads;
  for (unsigned step = 0;; ++step) {
    unsigned bits = static_cast<unsigned>(plan >> (2 * (step % 32))) & 3u;
    std::size_t before = reader.offset();
    bool atEnd = (bits & 2u) && reader.atEnd();
    Read read{TextReader::Status::ok, {}, atEnd};
    read.status = (bits & 1u) ? reader.readLine(read.text) : reader.readField(read.text);
    if (atEnd && !(bits & 1u) && read.status == TextReader::Status::ok) {
      broken("a field was read after the end of the file was reported");
    }
    if (read.text.size() > TextReader::kMaxText) broken("a text is longer than kMaxText");
    if (read.status == TextReader::Status::ok && reader.offset() <= before) {
      broken("a read succeeded without consuming input");
    }
    reads.push_back(std::move(read));
    if (reads.back().status != TextReader::Status::ok) break;
    if (reads.size() > size + 1) broken("more reads succeeded than the file has bytes");
  }
  return reads;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  std::uint64_t plan = input.ConsumeIntegral<std::uint64_t>();
  std::vector<std::size_t> chunks(input.ConsumeIntegralInRange<std::size_t>(1, 4));
  for (std::size_t& chunk : chunks) chunk = input.ConsumeIntegralInRange<std::size_t>(1, 300);
  bool fails = input.ConsumeBool();
  std::size_t failAt = input.ConsumeIntegral<std::uint16_t>();
  std::string file = input.ConsumeRemainingBytesAsString();
  if (!fails) failAt = SIZE_MAX;

  std::vector<Read> chunked =
      readAll(std::make_unique<ChunkedSource>(file, chunks, failAt), plan, file.size());
  if (failAt <= file.size()) {
    if (chunked.back().status == TextReader::Status::pastEnd) {
      broken("a failing source was reported as the end of the file");
    }
    return 0;
  }
  std::vector<Read> whole = readAll(
      std::make_unique<ChunkedSource>(file, std::vector<std::size_t>{}, failAt), plan, file.size());
  if (chunked.size() != whole.size()) broken("chunk sizes changed the number of reads");
  for (std::size_t i = 0; i < whole.size(); ++i) {
    if (chunked[i].status != whole[i].status || chunked[i].text != whole[i].text ||
        chunked[i].atEnd != whole[i].atEnd) {
      broken("chunk sizes changed what a read returned");
    }
  }
  return 0;
}
