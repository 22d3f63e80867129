#pragma once
// The small text rules of the media documents: "[" and "]" stand for the "<"
// and ">" of the rich-text markup, titles are shown in capitals, picture
// names are lower-cased.

#include <string>
#include <string_view>

namespace Kovra {

// Every "[" turned into "<" and every "]" into ">".
std::string contentMarkup(std::string text);
// The text in capitals, for titles: ASCII and the accented letters of the
// Latin alphabets (é → É, œ → Œ); the markup inside "[...]" keeps its case, so
// "[b]" stays a bold tag.
std::string titleCapitals(std::string_view text);
// ASCII letters lower-cased (archive and picture names).
std::string asciiLower(std::string text);
// The text without the white space around it.
std::string trimmedText(std::string_view text);

}  // namespace Kovra
