#pragma once
// The small text rules of the content texts: "[" and "]" stand for the "<"
// and ">" of the rich-text markup (an XML text cannot hold the markup's own
// angle brackets as they stand), titles are shown in capitals, picture names
// are lower-cased.

#include <string>
#include <string_view>

namespace Kovra {

// Every "[" turned into "<" and every "]" into ">": "Le [b]pont[/b]" shows as
// "Le <b>pont</b>". Every screen that shows a content text, and the demo
// site's generator that paints the same labels on the panorama faces, use
// this one rule; it is defined here so the generator needs no library for it.
inline std::string contentMarkup(std::string text) {
    for (char& c : text) {
        if (c == '[')
            c = '<';
        else if (c == ']')
            c = '>';
    }
    return text;
}
// The text in capitals, for titles: ASCII and the accented letters of the
// Latin alphabets (é → É, œ → Œ); the markup inside "[...]" keeps its case, so
// "[b]" stays a bold tag.
std::string titleCapitals(std::string_view text);
// ASCII letters lower-cased (archive and picture names).
std::string asciiLower(std::string text);
// The text without the white space around it.
std::string trimmedText(std::string_view text);

}  // namespace Kovra
