#pragma once
// `vestige check DIR`: a content folder checked without running it, with the
// guide's own readers. Every XML file must parse; plan.xml's POIs and the
// POI folders must match; each POI's face archive must hold six faces per
// period; the files, archives and templates the content names must exist;
// numbers must read as numbers; scene files and templates may only name
// known component types, fields, operations and ids, and a scene with
// buttons needs an EventSystem. docs/authoring.md ("Checking a site") lists
// every message with its fix.
//
// The findings print as compilers print theirs, so that editors jump to them:
//   DIR/POI1/Pano.xml:14: error: the face archive 'poi_1' has no face 1_3 ...
// then one summary line; the exit code is 1 when an error was found (or a
// warning, with --werror), else 0.

#include "platform/engine/read_result.h"

#include <cstddef>
#include <iosfwd>
#include <string>

namespace vestige::tools {

struct CheckReport {
    // Every finding, each with its content path (relative to the folder) and line.
    engine::ReadResult found;
    std::size_t files = 0;  // files looked at
    std::size_t errors() const { return found.count(engine::log::Level::Error); }
    std::size_t warnings() const { return found.count(engine::log::Level::Warning) - errors(); }
};

// Checks the content folder `dir`. The component types must be registered
// (vestige::registerAllTypes); the content folder setting is set to `dir`.
// Everything loaded for the check is unloaded at the end (a tool's call, not
// one for a running guide).
CheckReport checkContent(const std::string& dir);

// One finding as printed: "DIR/file:line: error: message" ("warning" below
// the error level; no line when it is not known).
std::string formatFinding(const std::string& dir, const engine::ReadIssue& issue);

// The whole command: checks, prints every finding and the summary to `out`,
// returns the exit code.
int runCheck(const std::string& dir, bool warningsAreErrors, std::ostream& out);

}  // namespace vestige::tools
