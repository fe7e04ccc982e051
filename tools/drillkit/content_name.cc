#include "tools/drillkit/content_name.h"

#include <algorithm>

namespace drillkit {
namespace {

// The menu label of a group: its name (DRILLB) or the fixed words of its menu
// item (DRILLA).
std::string_view groupLabel(const drill::Edition& edition, const drill::GroupInfo& group) {
  if (!group.name.empty()) return group.name;
  for (const drill::MenuInfo& menu : edition.menus) {
    int index = group.number - menu.groupBase;
    if (index >= 1 && index <= menu.items) return menu.labels[static_cast<std::size_t>(index - 1)];
  }
  return {};
}

std::vector<int> messageNumbers(const drill::Edition& edition) {
  std::vector<int> numbers;
  for (int n : edition.messageNumbers) {
    if (n != 0) numbers.push_back(n);
  }
  if (edition.messageOther != 0) numbers.push_back(edition.messageOther);
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

}  // namespace

std::string ContentFile::name() const {
  return kind == Kind::questions ? edition->questionFileName(number)
                                 : edition->messageFileName(number);
}

std::string ContentFile::describe() const {
  std::string text = std::string(edition->program);
  if (kind == Kind::messages) return text + " message " + std::to_string(number);
  text += " group " + std::to_string(number);
  std::string_view label = groupLabel(*edition, *group);
  if (!label.empty()) text += " (" + std::string(label) + ")";
  return text;
}

std::vector<const drill::Edition*> allEditions() {
  return {drill::editions().begin(), drill::editions().end()};
}

std::vector<ContentFile> filesOpenedBy(const drill::Edition& edition) {
  std::vector<ContentFile> files;
  for (const drill::GroupInfo& group : edition.groups) {
    files.push_back({&edition, ContentFile::Kind::questions, group.number, &group});
  }
  for (int n : messageNumbers(edition)) {
    files.push_back({&edition, ContentFile::Kind::messages, n, nullptr});
  }
  return files;
}

std::optional<ContentFile> identifyContentFile(std::string_view name) {
  for (const drill::Edition* edition : allEditions()) {
    for (const ContentFile& file : filesOpenedBy(*edition)) {
      if (file.name() == name) return file;
    }
  }
  return std::nullopt;
}

}  // namespace drillkit
