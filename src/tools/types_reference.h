#pragma once
// The reference of the scene vocabulary, `vestige types`: every component type
// the registry holds, with its base, its fields (kind and the value a freshly
// made component has) and its operations (the argument an event call gives
// them), and every tour command with its forms and help. It reads the registry
// and the tour table, never a list of its own: a type or command that joins them
// appears here, and docs/components.md is this output in Markdown.

#include <iosfwd>

namespace vestige::tools {

enum class Format { Text, Markdown };

// Every registered type, by name, one block each, then the tour commands.
void writeTypes(std::ostream& out, Format format);
// The tour commands alone (`vestige tour --list-commands` prints them as text).
void writeTourCommands(std::ostream& out, Format format);

}  // namespace vestige::tools
