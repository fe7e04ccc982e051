// Which content file a name stands for, by the built-in tables of the two
// programs: "VRB2A18" is DRILLA's question file of group 18, "MESS2B7" is
// DRILLB's message file 7. The tables are the programs' own (content/edition_list.h),
// so a name the tool accepts is exactly a name a program opens.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/edition_list.h"

namespace drillkit {

struct ContentFile {
  enum class Kind { questions, messages };
  const drill::Edition* edition = nullptr;
  Kind kind = Kind::questions;
  int number = 0;                           // group number or message number
  const drill::GroupInfo* group = nullptr;  // the group of a question file

  std::string name() const;
  // The group's name as its menu shows it: "Synonyms", "Antonyms: Group C".
  std::string label() const;
  // The section (0 or 1) of the program the group belongs to.
  int section() const;
  // "DRILLB group 3 (Synonyms)", "DRILLA message 6", for diagnostics.
  std::string describe() const;
};

// The content file `name` (no folder, no extension) stands for, if any.
std::optional<ContentFile> identifyContentFile(std::string_view name);

// Why `name` is refused as a content file name: "'SK2B8' is not the name of a
// content file either program opens", then the nearest valid name when one is
// close (a typing slip), else the list of valid names.
std::string unknownNameMessage(std::string_view name);

// The menu label of a group: its name (DRILLB) or the fixed words of its menu
// item (DRILLA).
std::string_view groupLabel(const drill::Edition& edition, const drill::GroupInfo& group);

// Every content file `edition`'s program opens (Edition::contentFiles): the
// question file of each group in menu order, then the message files.
std::vector<ContentFile> filesOpenedBy(const drill::Edition& edition);

// Both programs' editions, DRILLA first.
std::vector<const drill::Edition*> allEditions();

}  // namespace drillkit
