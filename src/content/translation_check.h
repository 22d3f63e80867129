#pragma once
// The rule by which the guide's checks decide whether a text the visitor sees
// is in the visit's language (docs/content-text.md has it for content authors).
//
// - A text needs a translation when, its markup left out, it holds a word:
//   three letters or more in a row. Numbers, times, symbols and short signs
//   ("+", "A-", "Aa", "OK", "3D", the compass's "N") read the same in every
//   language and need none.
// - A text is in language L when it comes from content chosen for L: the
//   element that gave it, or an element around it (a "groupe"), lists L in
//   its "tags". A proper name or a word that every language shares is written
//   once with every language listed (tags="FR,EN,DE").
// - A text written as it stands in a scene or a template, or by code, is in
//   no language: with a word in it, it has to come from content.

#include "platform/engine/origin.h"

#include <string>
#include <string_view>

namespace Kovra::translation {

// The text without the rich-text markup tags ("<b>", "</color>", "<size=50%>").
std::string withoutMarkup(std::string_view text);
// Whether the text, markup left out, holds a word (three letters in a row;
// letters of the Latin, Greek and Cyrillic alphabets, accented ones included).
bool hasWords(std::string_view text);
// Whether a text of this origin was chosen for `langue`: one of its conditions
// lists it (conditions are "tags" texts, items separated by ",").
bool chosenFor(const engine::Origin& origin, std::string_view langue);

}  // namespace Kovra::translation
