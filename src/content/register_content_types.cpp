/*
 * Binds the content layer's components to the engine registry in one pass, and does nothing when
 * that pass has already run.
 */
#include "content/register_content_types.h"

#include "content/circuit_list_parser.h"
#include "content/circuit_parser.h"
#include "content/french_to_english.h"
#include "content/language_choice.h"
#include "content/language_selection.h"
#include "content/translated_text.h"
#include "content/xml_ui.h"
#include "platform/engine/registry.h"

void registerContentTypes() {
    using engine::Registry;

    // "XMLUI" stands for the whole set: if it were bound elsewhere first, the others would be
    // skipped.
    if (Registry::find("XMLUI")) return;  // registered already (tests, tools)

    Kovra::XMLUI::bind();
    TranslatedText::bind();
    FrenchToEnglish::bind();
    LanguageSelection::bind();
    LanguageChoice::bind();
    CircuitListParser::bind();
    CircuitParser::bind();
}
