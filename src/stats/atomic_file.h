#pragma once
// Replacing a file so that a crash or power loss at any moment leaves either the
// old content or the new content under its name, never a truncated mix.

#include <string>
#include <string_view>

namespace stats {

// Writes `bytes` to a new temporary file beside `path`, flushes it to the disk,
// renames it over `path` and flushes the folder, so the rename itself survives
// a power cut. On failure the old file is untouched, the temporary is removed,
// `error` says why and the result is false.
//
// Temporary names are `path` + ".tmp" + six letters or digits: they never end
// in ".stat", so a listing of "*.stat" never sees one.
bool replaceFileAtomically(const std::string& path, std::string_view bytes, std::string& error);

// True for a name that replaceFileAtomically gives its temporaries.
bool isTemporaryName(std::string_view fileName);

}  // namespace stats
