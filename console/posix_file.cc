#include "console/posix_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace console {
namespace {

class PosixFile : public ByteSource {
 public:
  explicit PosixFile(int fd) : fd_(fd), buf_(kChunk) {}
  ~PosixFile() override { ::close(fd_); }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  std::string_view next(std::string& error) override {
    for (;;) {
      ssize_t got = ::read(fd_, buf_.data(), buf_.size());
      if (got >= 0) return {buf_.data(), static_cast<std::size_t>(got)};
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      return {};
    }
  }

 private:
  static constexpr std::size_t kChunk = 64 * 1024;
  int fd_;
  std::vector<char> buf_;
};

}  // namespace

std::unique_ptr<ByteSource> openPosixFile(const std::string& path, std::string& error) {
  // O_NONBLOCK so that opening a FIFO with no writer cannot hang; it is refused
  // below anyway, and reads of a regular file never block.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = S_ISDIR(info.st_mode) ? "is a directory" : "not a regular file";
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<PosixFile>(fd);
}

}  // namespace console
