// A scratch folder of the real file system for one test: made fresh under the
// system's temporary folder, removed with all it holds when the test is done.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace drill::testing {

class ScratchFolder {
 public:
  ScratchFolder();
  // Removes the folder and everything in it, whatever permissions the test
  // left on it.
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // Writes `bytes` to the file `name` (making the folders on its way) and
  // returns its path.
  std::filesystem::path write(const std::string& name, std::string_view bytes) const;

 private:
  std::filesystem::path path_;
};

}  // namespace drill::testing
