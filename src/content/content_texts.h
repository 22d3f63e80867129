#pragma once
// The texts of a content folder as the guide's checks compare them, and the
// translations a content document lacks (content/translation_check.h has the
// rule of what needs one). The translation test walks the visit and looks up
// here where a shown text comes from; `vestige check` finds here, without
// running anything, the texts given in some visit languages and not others.

#include "core/xml_element.h"
#include "platform/engine/origin.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Kovra::translation {

// A text as compared with content: no markup, blanks folded, lower case
// (menus show names in capitals).
std::string folded(std::string_view text);

// Every text of the content files (not the scenes, templates and animator
// files) by its folded value, with where it stands: what a text that code
// wrote without its origin is looked up in.
class ContentTexts {
public:
    ContentTexts() = default;
    // Reads every content XML file of the folder `dir` (the content folder
    // setting must name it), logging what does not read.
    explicit ContentTexts(const std::string& dir);
    // Whether a file of the content folder is one whose texts count.
    static bool holdsContentTexts(std::string_view relativePath);
    // Adds the texts of one document.
    void add(const XElement& root);
    // Where the text stands, or null when no content file holds it.
    const std::vector<engine::Origin>* find(std::string_view text) const;

private:
    std::map<std::string, std::vector<engine::Origin>> texts_;
};

// A text chosen for some of the visit's languages and not for others.
struct MissingTranslation {
    XElement text;                   // the first of its language forms
    std::vector<std::string> given;  // the languages it is given in
    std::vector<std::string> missing;
};

// The texts of a content document given in some of `languages` and not in
// all: the language forms of one text are the elements of the same name, in
// the same place, whose "tags" (or those of a "groupe" around them) name a
// language ("nom" with tags="FR", "EN", "DE"; the same question in each
// language's "groupe"). A text with no language at all is not one of them.
std::vector<MissingTranslation> missingTranslations(const XElement& root,
                                                    const std::vector<std::string>& languages);

}  // namespace Kovra::translation
