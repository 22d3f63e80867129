#include "content/register_content_types.h"

#include "content/circuit_list_parser.h"
#include "content/circuit_parser.h"
#include "content/french_to_english.h"
#include "content/language_selection.h"
#include "content/translated_text.h"
#include "content/xml_functions.h"
#include "content/xml_ui.h"
#include "platform/assets/sprite.h"
#include "platform/engine/registry.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

void registerContentTypes() {
    using engine::Registry;

    if (Registry::find("XMLUI")) return;  // registered already (tests, tools)

    // "tags", on and off come with DynamicTAGObject.
    Registry::add<Kovra::XMLUI>("XMLUI", "DynamicTAGObject").field("xmlPath", &Kovra::XMLUI::xmlPath);

    Registry::add<TranslatedText>("TranslatedText", "Behaviour")
        .field("texte", &TranslatedText::texte)
        .field("textFR", &TranslatedText::textFR)
        .field("textEN", &TranslatedText::textEN)
        .field("alwaysRefresh", &TranslatedText::alwaysRefresh)
        .op("refresh", &TranslatedText::refresh);

    Registry::add<FrenchToEnglish>("FrenchToEnglish", "Behaviour")
        .field("texteInEnglish", &FrenchToEnglish::texteInEnglish)
        .field("imageInEnglish", &FrenchToEnglish::imageInEnglish);

    Registry::add<LanguageSelection>("LanguageSelection", "Behaviour")
        .field("buttonLanguage", &LanguageSelection::buttonLanguage)
        .field("buttonText", &LanguageSelection::buttonText)
        .field("selectedColor", &LanguageSelection::selectedColor)
        .field("unselectedTextColor", &LanguageSelection::unselectedTextColor)
        .field("popupTitreUI", &LanguageSelection::popupTitreUI)
        .field("popupDescriptionUI", &LanguageSelection::popupDescriptionUI)
        .field("popupTitre", &LanguageSelection::popupTitre)
        .field("popupDescription", &LanguageSelection::popupDescription)
        .field("boutonDL", &LanguageSelection::boutonDL)
        .field("boutonCANCEL", &LanguageSelection::boutonCANCEL)
        .field("boutonSTOP", &LanguageSelection::boutonSTOP)
        .field("barreTel", &LanguageSelection::barreTel)
        .field("boutonINSTALLAION", &LanguageSelection::boutonINSTALLAION)
        .op("Select", &LanguageSelection::Select);

    Registry::add<CircuitListParser>("CircuitListParser", "Behaviour");
    Registry::add<CircuitParser>("CircuitParser", "Behaviour").op("parseAndInstall", &CircuitParser::parseAndInstall);

}
