// Throughput of the content reader: every field of a large synthetic question
// file read from memory, beside a plain memchr scan for line ends over the same
// bytes, which is as fast as any reader that looks at each line can be.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "console/text_reader.h"

namespace {

// A file of many questions, one quoted field per line, CR LF line ends, with
// field lengths like those of the courseware.
const std::string& questionFile() {
  static const std::string file = [] {
    std::string text;
    const std::string stem(150, 's');
    const std::string choice = "(A) " + std::string(40, 'c');
    const std::string note(200, 'x');
    while (text.size() < 32 * 1024 * 1024) {
      text += '"' + stem + "\"\r\n";
      for (int i = 0; i < 5; ++i) text += '"' + choice + "\"\r\n";
      for (int i = 0; i < 6; ++i) text += '"' + note + "\"\r\n";
    }
    return text;
  }();
  return file;
}

// The file's bytes handed out as a file would hand them.
class MemorySource : public console::ByteSource {
 public:
  explicit MemorySource(const std::string& bytes) : bytes_(bytes) {}
  std::size_t read(char* buf, std::size_t n, std::string&) override {
    std::size_t count = std::min(n, bytes_.size() - pos_);
    std::memcpy(buf, bytes_.data() + pos_, count);
    pos_ += count;
    return count;
  }

 private:
  const std::string& bytes_;
  std::size_t pos_ = 0;
};

void BM_TextReaderFields(benchmark::State& state) {
  const std::string& file = questionFile();
  std::size_t fields = 0;
  for (auto _ : state) {
    console::TextReader reader(std::make_unique<MemorySource>(file));
    std::string text;
    while (reader.readField(text) == console::TextReader::Status::ok) {
      benchmark::DoNotOptimize(text.data());
      ++fields;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
  state.counters["fields"] =
      benchmark::Counter(static_cast<double>(fields) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TextReaderFields)->Unit(benchmark::kMillisecond);

void BM_MemchrLineScan(benchmark::State& state) {
  const std::string& file = questionFile();
  for (auto _ : state) {
    const char* p = file.data();
    const char* end = p + file.size();
    std::size_t lines = 0;
    while (const void* hit = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
      p = static_cast<const char*>(hit) + 1;
      ++lines;
    }
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_MemchrLineScan)->Unit(benchmark::kMillisecond);

}  // namespace
