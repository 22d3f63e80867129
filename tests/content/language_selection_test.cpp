// The language buttons of the circuit screen: radio group, hover highlight,
// pop-up captions and the install button.
#include "content/circuit_list_parser.h"
#include "content/language_selection.h"

#include "content_fixture.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

#include <map>

using engine::Color;
using engine::SceneObject;

namespace {

// Builds five language buttons around one pop-up and calls their pointer handlers directly, then
// checks texts, colours and the install button. The buttons all point at the same six labels and
// the same Install button, so these show the outcome of the latest effective tap. The selected
// button is held in the static LanguageSelection::selectedLanguage, and the chosen code is written
// to the catalogue behind CircuitListParser::myListData. SetUp must wire everything before it runs
// its two frames, because the French button becomes selected during them.
const Color kSelected{224 / 255.0f, 39 / 255.0f, 78 / 255.0f, 1.0f};
const Color kDark{50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1.0f};

// The tolerance absorbs float rounding but is far below one 8-bit colour step (1/255, about
// 0.004), so neighbouring shades still count as different.
bool same(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f &&
           std::abs(a.a - b.a) < 1e-4f;
}

}  // namespace

class LanguageScreen : public ContentScene {
protected:
    void SetUp() override {
        ContentScene::SetUp();
        auto list = std::make_shared<ListData>();
        list->currentLanguage = "FR";
        // The install button tests rest on this mix: French and Italian are on the device, English
        // is not, and German and Spanish have no circuit at all.
        list->CircuitList = {
            Circuit(1, "Visite", 1, "", "fr.zip", "Français", true, "FR"),
            Circuit(2, "Tour", 1, "", "uk.zip", "English", false, "UK"),
            Circuit(4, "Giro", 1, "", "it.zip", "Italiano", true, "IT"),
        };
        catalogue = list;
        CircuitListParser::myListData = engine::AssetRef<ListData>(list);

        SceneObject* canvas = SceneObject::createUI("Canvas");
        auto label = [&](const char* name, SceneObject* parent) {
            auto* t = SceneObject::createUI(name, parent)->addComponent<engine::Text>();
            // The text 'scene' is a marker: a label that still shows it has not been written by
            // any button.
            t->text = "scene";
            return t;
        };
        SceneObject* popup = SceneObject::createUI("Popup", canvas);
        titre = label("Titre", popup);
        description = label("Description", popup);
        dl = label("DL", popup);
        cancel = label("Cancel", popup);
        stop = label("Stop", popup);
        barre = label("Barre", popup);
        install = SceneObject::createUI("Install", popup)->addComponent<engine::Button>();

        const std::map<std::string, std::pair<std::string, std::string>> popupTexts = {
            {"FR", {"Télécharger le circuit", "Le circuit en français"}},
            {"UK", {"Download the tour", "The tour in English"}},
            {"DE", {"Rundgang laden", "Der Rundgang auf Deutsch"}},
            {"IT", {"Scarica il percorso", "Il percorso in italiano"}},
            {"ES", {"Descargar", "En español"}},
        };
        // The map is walked in key order (DE, ES, FR, IT, UK), so the French button is neither the
        // first nor the last one created, and its selection cannot be an accident of creation
        // order.
        for (const auto& [code, texts] : popupTexts) {
            SceneObject* b = SceneObject::createUI(code, canvas);
            b->addComponent<engine::Image>();
            auto* caption = label("Caption", b);
            auto* s = b->addComponent<LanguageSelection>();
            s->buttonLanguage = code;
            s->buttonText = caption;
            s->popupTitreUI = titre;
            s->popupDescriptionUI = description;
            s->popupTitre = texts.first;
            s->popupDescription = texts.second;
            s->boutonDL = dl;
            s->boutonCANCEL = cancel;
            s->boutonSTOP = stop;
            s->barreTel = barre;
            s->boutonINSTALLAION = install;
            buttons[code] = s;
        }
        frames(2);
    }
    Color background(const std::string& code) {
        // The code must be one of the five from SetUp; for any other, operator[] would insert a
        // null pointer.
        return buttons[code]->object().getComponent<engine::Image>()->color;
    }
    Color caption(const std::string& code) { return buttons[code]->buttonText->color; }
    void tap(const std::string& code) {
        // The handler is called directly with a default event, so its effects can be checked at
        // once without running a frame.
        engine::PointerEvent e;
        buttons[code]->onTap(e);
    }
    bool highlighted(const std::string& code) {
        return same(background(code), kSelected) && same(caption(code), Color::white());
    }
    // This is not the negation of highlighted(): both background and caption must match, so a
    // half-restored button satisfies neither.
    bool plain(const std::string& code) {
        return same(background(code), Color::white()) && same(caption(code), kDark);
    }

    std::map<std::string, LanguageSelection*> buttons;
    std::shared_ptr<ListData> catalogue;
    engine::Text *titre = nullptr, *description = nullptr, *dl = nullptr, *cancel = nullptr, *stop = nullptr,
                 *barre = nullptr;
    engine::Button* install = nullptr;
};

TEST_F(LanguageScreen, FrenchButtonIsSelectedOnTheFirstFrame) {
    ASSERT_TRUE(LanguageSelection::selectedLanguage);
    EXPECT_EQ(LanguageSelection::selectedLanguage->name, "FR");
}

TEST_F(LanguageScreen, TappingTheSelectedLanguageChangesNothing) {
    tap("FR");
    // The marker is still there, so neither the selection on the first frame nor this tap has
    // written the pop-up.
    EXPECT_EQ(titre->text, "scene");
    EXPECT_EQ(dl->text, "scene");
    EXPECT_EQ(linesContaining("FR"), 0);
}

TEST_F(LanguageScreen, HoverHighlightsAndLeavingRestoresAllButTheSelected) {
    // French is already selected, and tapping it straight away would be ignored. Going through UK
    // first makes the second tap a real change that paints the highlight.
    tap("UK");
    tap("FR");
    engine::PointerEvent e;
    buttons["DE"]->onPointerEnter(e);
    EXPECT_TRUE(highlighted("DE"));
    buttons["DE"]->onPointerLeave(e);
    EXPECT_TRUE(plain("DE"));
    EXPECT_TRUE(highlighted("FR"));
    // The pointer passing over the selected button must not leave it in the plain colours.
    buttons["FR"]->onPointerEnter(e);
    buttons["FR"]->onPointerLeave(e);
    EXPECT_TRUE(highlighted("FR"));
}

TEST_F(LanguageScreen, ChoosingALanguageWritesThePopupAndItsCaptions) {
    struct Case {
        const char* code;
        const char* titre;
        const char* dl;
        const char* cancel;
        const char* stop;
        const char* barre;
    };
    // The title comes from the tapped button's own popupTitre, while the four captions depend on
    // the language code. French stands last because it is selected at the start and a first tap on
    // it would do nothing.
    const Case cases[] = {
        {"UK", "Download the tour", "DOWNLOAD", "CANCEL", "STOP", "Download... "},
        {"DE", "Rundgang laden", "DOWNLOADEN", "ANNULLIEREN", "STOPP", "Download... "},
        {"IT", "Scarica il percorso", "CARICARE", "ANNULLA", "STOP", "Caricamento... "},
        {"FR", "Télécharger le circuit", "TELECHARGER", "ANNULER", "STOP", "Téléchargement... "},
    };
    std::string previous = "FR";
    for (const Case& c : cases) {
        tap(c.code);
        EXPECT_EQ(titre->text, c.titre) << c.code;
        EXPECT_EQ(dl->text, c.dl) << c.code;
        EXPECT_EQ(cancel->text, c.cancel) << c.code;
        EXPECT_EQ(stop->text, c.stop) << c.code;
        EXPECT_EQ(barre->text, c.barre) << c.code;
        EXPECT_EQ(catalogue->currentLanguage, c.code);
        EXPECT_EQ(LanguageSelection::selectedLanguage->name, c.code);
        EXPECT_TRUE(highlighted(c.code));
        // Like a radio group, each choice must also return the button chosen before it to the
        // plain colours.
        EXPECT_TRUE(plain(previous)) << previous;
        previous = c.code;
    }
}

TEST_F(LanguageScreen, UnknownCodeIsSelectedButLeavesThePopupTexts) {
    tap("UK");
    tap("ES");
    EXPECT_EQ(LanguageSelection::selectedLanguage->name, "ES");
    EXPECT_EQ(catalogue->currentLanguage, "ES");
    // The Spanish button has a title of its own, 'Descargar', but its code has no captions. The
    // pop-up therefore keeps the English title and captions together instead of mixing languages.
    EXPECT_EQ(titre->text, "Download the tour");
    EXPECT_EQ(dl->text, "DOWNLOAD");
}

TEST_F(LanguageScreen, InstallButtonShowsOnlyWhileTheCircuitIsNotOnTheDevice) {
    tap("IT");
    EXPECT_FALSE(install->object().activeSelf());
    tap("UK");
    EXPECT_TRUE(install->object().activeSelf());
    tap("DE");  // no German circuit: the button keeps its state
    EXPECT_TRUE(install->object().activeSelf());
    // Several circuits of one language: the last one decides.
    catalogue->CircuitList.push_back(Circuit(5, "Visite 2", 1, "", "fr2.zip", "Français", false, "FR"));
    // Circuit 1 is on the device and by itself would hide the button; circuit 5, added behind it,
    // is not, so the button ends up shown.
    tap("FR");
    EXPECT_TRUE(install->object().activeSelf());
}

TEST_F(LanguageScreen, WithoutACatalogueOrASelectedButtonATapStillSelects) {
    CircuitListParser::myListData.reset();
    // With no previous button to restore and no list to write to, the tap must skip both steps and
    // still select and set the captions. The install button keeps its state because there are no
    // circuits to decide it.
    LanguageSelection::selectedLanguage.reset();
    tap("DE");
    EXPECT_EQ(LanguageSelection::selectedLanguage->name, "DE");
    EXPECT_EQ(dl->text, "DOWNLOADEN");
    EXPECT_TRUE(install->object().activeSelf());
}
