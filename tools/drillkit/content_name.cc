/*
 * Maps content file names to entries of the editions' tables and back. filesOpenedBy builds the
 * list of files one edition opens, and the name lookups rest on it: identifyContentFile searches
 * it for an exact name, and unknownNameMessage measures a refused name against it to word the
 * refusal. A ContentFile holds pointers to its edition and group rather than copies, so both must
 * outlive it. Question files carry their group and message files carry null there, which label and
 * describe rely on.
 */
#include "tools/drillkit/content_name.h"

#include <algorithm>

namespace drillkit {
namespace {

// The message files the program opens, by number: one for each section that
// has one.
std::vector<int> messageNumbers(const drill::Edition& edition) {
  std::vector<int> numbers;
  for (int section = 0; section < 2; ++section) {
    char letter = edition.sectionLetter(section);
    // A result of 0 counts as no message file for the section. The view covers the local `letter`,
    // so it is good for this call only.
    if (int n = edition.messageFor(std::string_view(&letter, 1))) numbers.push_back(n);
  }
  // unique drops only neighbouring duplicates, so the sort must come first; a message file shared
  // by both sections is then listed once.
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

// Edits (insert, delete, change one character, letters of either case alike)
// that turn `a` into `b`.
std::size_t editDistance(std::string_view a, std::string_view b) {
  auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // Only one row of the distance table is kept: before the update row[j] is the value for i - 1
    // characters of `a`, and `diagonal` saves the one at j - 1 before it is overwritten.
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t above = row[j];
      row[j] = std::min(
          {row[j] + 1, row[j - 1] + 1, diagonal + (fold(a[i - 1]) == fold(b[j - 1]) ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The names of `files` with runs of consecutive numbers joined:
// "VRB2A1 to VRB2A18".
std::string nameList(const std::vector<ContentFile>& files) {
  std::string out;
  for (std::size_t i = 0; i < files.size();) {
    std::size_t j = i;
    while (j + 1 < files.size() && files[j + 1].kind == files[i].kind &&
           files[j + 1].number == files[j].number + 1)
      ++j;
    if (!out.empty()) out += ", ";
    out += files[i].name();
    // Two files in a run are listed with a comma, three or more as a range: numbers 1, 2 give "1,
    // 2", while 1, 2, 3 give "1 to 3".
    if (j > i) out += (j == i + 1 ? ", " : " to ") + files[j].name();
    i = j + 1;
  }
  return out;
}

}  // namespace

std::string unknownNameMessage(std::string_view name) {
  std::string message =
      "'" + std::string(name) + "' is not the name of a content file either program opens";
  // The names a slip of one or two keys away (a third of the name at most);
  // when there are a few, they are offered, else every name is listed.
  std::size_t limit = std::clamp<std::size_t>(name.size() / 3, 1, 2);
  std::size_t best = limit + 1;
  std::vector<std::string> nearest;
  std::string names;
  for (const drill::Edition* edition : allEditions()) {
    std::vector<ContentFile> files = filesOpenedBy(*edition);
    for (const ContentFile& file : files) {
      std::size_t d = editDistance(name, file.name());
      // A closer name throws out the farther ones collected so far; equally close names are all
      // kept, in edition order.
      if (d < best) nearest.clear(), best = d;
      if (d == best) nearest.push_back(file.name());
    }
    names += (names.empty() ? "" : "; ") + std::string(edition->program) + ": " + nameList(files);
  }
  if (nearest.empty() || nearest.size() > 3) return message + " (" + names + ")";
  std::string offer;
  for (std::size_t i = 0; i < nearest.size(); ++i) {
    offer += (i == 0 ? "" : i + 1 == nearest.size() ? " or " : ", ") + ("'" + nearest[i] + "'");
  }
  return message + "; did you mean " + offer + "?";
}

std::string ContentFile::name() const {
  return kind == Kind::questions ? edition->questionFileName(number)
                                 : edition->messageFileName(number);
}

std::string ContentFile::label() const {
  // A message file has no group, so its label is empty.
  return group ? std::string(groupLabel(*edition, *group)) : std::string();
}

int ContentFile::section() const {
  const drill::MenuInfo& first = edition->menus[0];
  // Group numbers of a menu start at groupBase + 1: with a base of 0 and 18 items, groups 1 to 18
  // are section 0 and 19 is section 1.
  return number > first.groupBase && number <= first.groupBase + first.items ? 0 : 1;
}

std::string ContentFile::describe() const {
  std::string text = std::string(edition->program);
  // Message files must return here, since `group` is dereferenced below and is null for them.
  if (kind == Kind::messages) return text + " message " + std::to_string(number);
  text += " group " + std::to_string(number);
  std::string_view label = groupLabel(*edition, *group);
  if (!label.empty()) text += " (" + std::string(label) + ")";
  return text;
}

std::vector<const drill::Edition*> allEditions() {
  return {drill::editions().begin(), drill::editions().end()};
}

std::string_view groupLabel(const drill::Edition& edition, const drill::GroupInfo& group) {
  if (!group.name.empty()) return group.name;
  for (const drill::MenuInfo& menu : edition.menus) {
    int index = group.number - menu.groupBase;
    // `index` counts from 1 and the labels from 0: group 20 under a base of 18 has index 2 and
    // takes labels[1].
    if (index >= 1 && index <= menu.items) return menu.labels[static_cast<std::size_t>(index - 1)];
  }
  return {};
}

std::vector<ContentFile> filesOpenedBy(const drill::Edition& edition) {
  std::vector<ContentFile> files;
  for (int section = 0; section < 2; ++section) {
    const drill::MenuInfo& menu = edition.sectionMenu(section);
    for (int item = 1; item <= menu.items; ++item) {
      const drill::GroupInfo* group = edition.group(menu.groupBase + item);
      // Menu items without a group in the edition are passed over, so a question file from here
      // always has a non-null group.
      if (group) files.push_back({&edition, ContentFile::Kind::questions, group->number, group});
    }
  }
  for (int n : messageNumbers(edition)) {
    files.push_back({&edition, ContentFile::Kind::messages, n, nullptr});
  }
  return files;
}

std::optional<ContentFile> identifyContentFile(std::string_view name) {
  for (const drill::Edition* edition : allEditions()) {
    for (const ContentFile& file : filesOpenedBy(*edition)) {
      // The comparison is exact, letter case included. A name typed in lower case is refused here,
      // yet is at distance 0 in editDistance and so comes out as the nearest.
      if (file.name() == name) return file;
    }
  }
  return std::nullopt;
}

}  // namespace drillkit
