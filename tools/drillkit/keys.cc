/*
 * Turns the answer keys of drill editions into text, either as an aligned table or as
 * tab-separated lines. One walk over editions, sections and menu items builds a GroupRow for each
 * group it finds and hands it to a callback, so both outputs list the same groups in the same
 * order. The table gathers the rows first, because its column widths depend on all of them, while
 * the export appends each row as it arrives. No state is kept between calls.
 */
#include "tools/drillkit/keys.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "tools/drillkit/content_name.h"

namespace drillkit {
namespace {

// Owns its message and file names but merely points at the edition, name and key, so the text
// behind those must outlive the row. keysTable relies on this when it keeps rows after the walk
// has ended.
struct GroupRow {
  const drill::Edition* edition;
  int section;
  std::string message;  // the section's message file, or empty
  std::string file;
  int number;
  char letter;
  std::string_view name;
  int count;
  int seconds;
  std::string_view key;
};

// A positive edition-wide count overrides the group's own; zero or less means the group's count
// applies.
int questionCount(const drill::Edition& edition, const drill::GroupInfo& group) {
  return edition.singleQuestionCount > 0 ? edition.singleQuestionCount : group.count;
}

// Calls `each` for every group of every section of `editions`, in menu order.
void forEachGroup(std::span<const drill::Edition* const> editions,
                  const std::function<void(const GroupRow&)>& each) {
  for (const drill::Edition* edition : editions) {
    for (int section = 0; section < 2; ++section) {
      // Kept in a named variable because the one-character view on the next line points at it.
      char sectionLetter = edition->sectionLetter(section);
      int message = edition->messageFor(std::string_view(&sectionLetter, 1));
      const drill::MenuInfo& menu = edition->sectionMenu(section);
      for (int item = 1; item <= menu.items; ++item) {
        // Menu items count from 1. A missing group is skipped but still uses up its letter: if
        // item 2 is missing, the rows go from A to C.
        const drill::GroupInfo* group = edition->group(menu.groupBase + item);
        if (!group) continue;
        int count = questionCount(*edition, *group);
        each({edition, section, message ? edition->messageFileName(message) : "",
              edition->questionFileName(group->number), group->number,
              static_cast<char>('A' + item - 1), groupLabel(*edition, *group), count,
              group->seconds, group->key.substr(0, static_cast<std::size_t>(count))});
      }
    }
  }
}

std::string padded(std::string_view text, std::size_t width) {
  std::string out(text);
  // The test also guards the subtraction, which is unsigned and would wrap for text longer than
  // the column. Such text is left uncut.
  if (out.size() < width) out.append(width - out.size(), ' ');
  return out;
}

std::string rightAligned(int value, std::size_t width) {
  std::string text = std::to_string(value);
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

std::string sectionTitle(const drill::Edition& edition, int section) {
  std::string title = edition.sectionTitle(section);
  while (!title.empty() && title.back() == ' ') title.pop_back();
  return title;
}

}  // namespace

std::string keysTable(std::span<const drill::Edition* const> editions) {
  std::vector<GroupRow> rows;
  forEachGroup(editions, [&](const GroupRow& row) { rows.push_back(row); });
  // The starting widths are the lengths of the headings "file" and "group", so the columns fit
  // even when there are no rows.
  std::size_t fileWidth = 4, nameWidth = 5;
  for (const GroupRow& row : rows) {
    fileWidth = std::max(fileWidth, row.file.size());
    // The extra 3 is room for the menu letter, a full stop and a blank, as in "A. Function".
    nameWidth = std::max(nameWidth, row.name.size() + 3);
  }
  std::string out;
  // No row has a null edition or section -1, so the first row always opens a heading.
  const drill::Edition* edition = nullptr;
  int section = -1;
  for (const GroupRow& row : rows) {
    if (row.edition != edition || row.section != section) {
      edition = row.edition;
      section = row.section;
      std::size_t s = static_cast<std::size_t>(section);
      out += out.empty() ? "" : "\n";
      out += std::string(edition->program) + ", section " + edition->sectionLetter(section) + ": " +
             std::string(edition->sectionNames[s]) +
             (row.message.empty() ? " (no message file)" : " (message file " + row.message + ")") +
             "\n";
      out += "  " + padded("file", fileWidth) + "  " + padded("group", nameWidth) +
             "  questions  seconds  key\n";
    }
    std::string group = row.edition->namedGroups
                            ? std::string(1, row.letter) + ". " + std::string(row.name)
                            : std::string(row.name);
    // The widths 9 and 7 are the lengths of the headings "questions" and "seconds", which keeps
    // the numbers flush with their right edges.
    out += "  " + padded(row.file, fileWidth) + "  " + padded(group, nameWidth) + "  " +
           rightAligned(row.count, 9) + "  " + rightAligned(row.seconds, 7) + "  " +
           std::string(row.key) + "\n";
  }
  return out;
}

std::string keysTsv(std::span<const drill::Edition* const> editions) {
  std::string out =
      "program\tsection\tsection_name\ttitle\tmessage\tfile\tgroup\tletter\tname\tcount\tseconds\t"
      "key\n";
  forEachGroup(editions, [&](const GroupRow& row) {
    std::size_t s = static_cast<std::size_t>(row.section);
    // The order must match the twelve column names in the header line above. Values are written
    // without escaping, so a tab inside one would shift the columns after it.
    const std::string fields[] = {std::string(row.edition->program),
                                  std::string(1, row.edition->sectionLetter(row.section)),
                                  std::string(row.edition->sectionNames[s]),
                                  sectionTitle(*row.edition, row.section),
                                  row.message,
                                  row.file,
                                  std::to_string(row.number),
                                  std::string(1, row.letter),
                                  std::string(row.name),
                                  std::to_string(row.count),
                                  std::to_string(row.seconds),
                                  std::string(row.key)};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
      out += (i ? "\t" : "") + fields[i];
    }
    out += "\n";
  });
  return out;
}

}  // namespace drillkit
