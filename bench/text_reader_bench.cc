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

// A file of at least `bytes` bytes of questions, one quoted field per line,
// CR LF line ends, with field lengths like those of the courseware.
std::string questionFile(std::size_t bytes) {
  std::string text;
  const std::string stem(150, 's');
  const std::string choice = "(A) " + std::string(40, 'c');
  const std::string note(200, 'x');
  while (text.size() < bytes) {
    text += '"' + stem + "\"\r\n";
    for (int i = 0; i < 5; ++i) text += '"' + choice + "\"\r\n";
    for (int i = 0; i < 6; ++i) text += '"' + note + "\"\r\n";
  }
  return text;
}

// The file's bytes handed out as a file would hand them.
class MemorySource : public console::ByteSource {
 public:
  explicit MemorySource(const std::string& bytes) : bytes_(bytes) {}
  std::string_view next(std::string&) override {
    std::string_view rest = bytes_;
    bytes_ = {};
    return rest;
  }

 private:
  std::string_view bytes_;
};

void BM_TextReaderFields(benchmark::State& state) {
  const std::string file = questionFile(static_cast<std::size_t>(state.range(0)));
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
// 1 MiB stays in the processor's caches; 32 MiB streams from memory.
BENCHMARK(BM_TextReaderFields)->Arg(1 << 20)->Arg(32 << 20)->Unit(benchmark::kMicrosecond);

void BM_MemchrLineScan(benchmark::State& state) {
  const std::string file = questionFile(static_cast<std::size_t>(state.range(0)));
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
BENCHMARK(BM_MemchrLineScan)->Arg(1 << 20)->Arg(32 << 20)->Unit(benchmark::kMicrosecond);

}  // namespace
