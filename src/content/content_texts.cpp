/*
 * Indexes the texts of the content files by a normalised form, and finds the texts that some
 * languages have and others lack. ContentTexts folds a text both when adding and when looking it
 * up, so the two sides compare equal despite case, blanks or markup. The search for missing
 * translations gives each leaf element a key made of its place in the document, under which the
 * language forms of one text meet. It counts the forms per language and then compares the counts.
 */
#include "content/content_texts.h"

#include "content/content_text.h"
#include "content/translation_check.h"
#include "core/content_files.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace Kovra::translation {

std::string folded(std::string_view text) {
    const std::string plain = withoutMarkup(text);
    std::string out;
    // Starts as true so that leading blanks are dropped; a run of blanks gives one space, and the
    // last one is removed at the end. "  Le  PONT " becomes "le pont".
    bool blank = true;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        auto c = static_cast<unsigned char>(plain[i]);
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (!blank) out += ' ';
            blank = true;
            continue;
        }
        blank = false;
        if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + 32);
        out += static_cast<char>(c);
        if (c == 0xC3 && i + 1 < plain.size()) {  // À..Þ to à..þ
            auto n = static_cast<unsigned char>(plain[++i]);
            // The second byte of the UTF-8 pair carries the case: É is C3 89 and é is C3 A9. 0x97
            // is the multiplication sign, which the shift would turn into a division sign.
            if (n >= 0x80 && n <= 0x9E && n != 0x97) n = static_cast<unsigned char>(n + 0x20);
            out += static_cast<char>(n);
        } else if (c == 0xC5 && i + 1 < plain.size()) {  // Œ to œ
            auto n = static_cast<unsigned char>(plain[++i]);
            // Other letters with this lead byte keep their case.
            out += static_cast<char>(n == 0x92 ? 0x93 : n);
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

ContentTexts::ContentTexts(const std::string& dir) {
    namespace fs = std::filesystem;
    // Throws a filesystem_error when `dir` cannot be opened.
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        // Relative and with forward slashes on every platform, as the "scenes/" test needs.
        const std::string rel = fs::relative(e.path(), dir).generic_string();
        if (!holdsContentTexts(rel)) continue;
        if (const XElement root = XElement::root(readContentDocument(rel))) add(root);
    }
}

bool ContentTexts::holdsContentTexts(std::string_view rel) {
    return rel.ends_with(".xml") && !rel.starts_with("scenes/") && !rel.ends_with(".animator.xml");
}

// Only elements without child elements are indexed; text standing beside child elements is not. A
// text found in several places collects one origin for each.
void ContentTexts::add(const XElement& e) {
    const std::vector<XElement> children = e.elements();
    if (children.empty()) {
        // Brackets become angle brackets before folding, so that "[b]pont[/b]" is treated as
        // markup and found as "pont".
        const std::string value = folded(contentMarkup(e.value()));
        if (!value.empty()) texts_[value].push_back(e.origin());
    }
    for (const XElement& c : children) add(c);
}

const std::vector<engine::Origin>* ContentTexts::find(std::string_view text) const {
    // The pointer leads into the map and stays valid while this object lives, though a later add()
    // may lengthen the list behind it.
    auto it = texts_.find(folded(text));
    return it == texts_.end() ? nullptr : &it->second;
}

namespace {

// The language forms of one text, found under one place of the document.
struct Forms {
    XElement first;
    bool words = false;
    std::map<std::string, int> count;  // by language
};

class TranslationWalk {
public:
    // Keeps a reference, so the list must outlive the walk.
    explicit TranslationWalk(const std::vector<std::string>& languages) : languages_(languages) {}

    void walk(const XElement& e, const std::string& place) {
        // Counts siblings of one name and starts afresh in each call. The first "question" of the
        // FR groupe and that of the EN groupe therefore both get [0] and share a key.
        std::map<std::string, int> ordinal;
        for (const XElement& c : e.elements()) {
            const std::string name = c.name();
            const int n = ordinal[name]++;
            if (name == "groupe" && onlyLanguages(c)) {
                walk(c, place);  // one language's forms: the same place as the others'
                continue;
            }
            if (name == "groupe") {
                // The groupes of one condition ("guide") hold the variants of
                // the same texts, in each language.
                walk(c, place + "/groupe{" + c.attribute("tags").value_or("") + "}");
                continue;
            }
            if (!c.elements().empty()) {
                // The number keeps the texts of two like-named containers apart, as in
                // "poi[0]/nom" and "poi[1]/nom". Leaves get no number, so that a FR "nom" and an
                // EN "nom" beside each other meet under one key.
                walk(c, place + "/" + name + "[" + std::to_string(n) + "]");
                continue;
            }
            const std::string value = contentMarkup(c.value());
            if (value.empty()) continue;
            const engine::Origin origin = c.origin();
            bool any = false;
            for (const std::string& l : languages_)
                if (chosenFor(origin, l)) {
                    any = true;
                    break;
                }
            if (!any) continue;
            // A text that names itself (the UI texts' "name") is that text
            // wherever it stands.
            const std::optional<std::string> label = c.attribute("name");
            auto [it, added] = forms_.try_emplace(place + "/" + name + (label ? "#" + *label : ""));
            if (added) {
                it->second.first = c;
                // The map sorts by key; this list keeps the document's order for the report.
                order_.push_back(it->first);
            }
            // "11th c." has no word, "XIe s." has one: the text needs its
            // languages when one of its forms holds a word.
            if (hasWords(value)) it->second.words = true;
            for (const std::string& l : languages_)
                if (chosenFor(origin, l)) ++it->second.count[l];
        }
    }

    std::vector<MissingTranslation> missing() const {
        std::vector<MissingTranslation> out;
        for (const std::string& key : order_) {
            const Forms& f = forms_.at(key);
            if (!f.words) continue;
            // Counts are compared, not mere presence: with two forms for FR and one for EN, EN is
            // reported as missing and FR as given.
            int most = 0;
            for (const auto& [l, n] : f.count) most = std::max(most, n);
            MissingTranslation m{f.first, {}, {}};
            for (const std::string& l : languages_) {
                auto it = f.count.find(l);
                const int n = it == f.count.end() ? 0 : it->second;
                (n < most ? m.missing : m.given).push_back(l);
            }
            if (!m.missing.empty()) out.push_back(std::move(m));
        }
        return out;
    }

private:
    // True when each comma-separated item is exactly one of the languages. With FR and EN as
    // languages, "FR,EN" passes, while "FR,guide" and an empty "tags" do not.
    bool onlyLanguages(const XElement& groupe) const {
        const std::string tags = groupe.attribute("tags").value_or("");
        if (tags.empty()) return false;
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = tags.find(',', start);
            const std::string item =
                tags.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (std::find(languages_.begin(), languages_.end(), item) == languages_.end()) return false;
            if (end == std::string::npos) return true;
            start = end + 1;
        }
    }

    const std::vector<std::string>& languages_;
    std::map<std::string, Forms> forms_;
    std::vector<std::string> order_;  // first seen first
};

}  // namespace

std::vector<MissingTranslation> missingTranslations(const XElement& root,
                                                    const std::vector<std::string>& languages) {
    TranslationWalk walk(languages);
    walk.walk(root, root.name());
    return walk.missing();
}

}  // namespace Kovra::translation
