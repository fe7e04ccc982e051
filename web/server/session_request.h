// What a page asks for when it opens /session: a resume of the session it had
// (by its token) and the student's time zone. Pure text rules, table-tested.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace drillweb {

struct SessionRequest {
  std::string resume;  // the token of the session to resume, or empty
  std::string zone;    // the browser's time zone (IANA name), or empty
};

// The request in a target such as "/session?resume=TOKEN&tz=Europe%2FParis";
// nullopt when the path is not /session. Unknown parameters are ignored, and
// a parameter that is not well-formed percent-encoding counts as absent.
std::optional<SessionRequest> parseSessionTarget(std::string_view target);

// True when `name` names a time zone in the zoneinfo folder `zoneinfo`: a
// bounded relative name of letters, digits and "_+-", in parts split by "/"
// (no "..", no absolute path, no empty part), naming a compiled zone file.
bool validZone(std::string_view name, const std::filesystem::path& zoneinfo);

// The system's zoneinfo folder.
extern const char* const kZoneinfo;

}  // namespace drillweb
