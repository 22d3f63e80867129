// Per-object translations: the French/English text switch and the one-time
// English swap.
#include "content/french_to_english.h"
#include "content/translated_text.h"

#include "content_fixture.h"
#include "platform/assets/sprite.h"
#include "platform/assets/texture.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

using engine::SceneObject;

class Translations : public ContentScene {};

// French is the fallback: English appears only for the exact code EN, so DE and lower-case en both
// show Porte.
TEST_F(Translations, TranslatedTextShowsEnglishOnlyInEnglish) {
    SceneObject* o = SceneObject::createUI("Label");
    auto* text = o->addComponent<engine::Text>();
    auto* tr = o->addComponent<TranslatedText>();
    tr->textFR = "Porte";
    tr->textEN = "Gate";
    struct Case {
        const char* langue;
        const char* shown;
    };
    for (const Case& c : {Case{"FR", "Porte"}, Case{"EN", "Gate"}, Case{"DE", "Porte"}, Case{"", "Porte"},
                          Case{"en", "Porte"}}) {
        // TranslatedText is driven through this static, whereas the FrenchToEnglish tests below
        // set the langue tag in the tag store.
        Data360Manager::langue = c.langue;
        frames(1);  // re-applied every frame
        EXPECT_EQ(text->text, c.shown) << "'" << c.langue << "'";
    }
}

TEST_F(Translations, TranslatedTextWithoutAlwaysRefreshKeepsItsTextUntilAsked) {
    SceneObject* o = SceneObject::createUI("Label");
    auto* text = o->addComponent<engine::Text>();
    text->text = "scene";
    auto* tr = o->addComponent<TranslatedText>();
    tr->textFR = "Porte";
    tr->textEN = "Gate";
    // Set before the first frame, this also suppresses the initial write: the label still reads
    // "scene" after three frames, and only the direct call to refresh() applies the English text.
    tr->alwaysRefresh = false;
    Data360Manager::langue = "EN";
    frames(3);
    EXPECT_EQ(text->text, "scene");
    tr->refresh();
    EXPECT_EQ(text->text, "Gate");
}

// Without a text component the translation disables itself, which is why two frames give one
// message and not two.
TEST_F(Translations, TranslatedTextWithoutATextSaysWhichObjectAndStops) {
    SceneObject* o = SceneObject::createUI("SansTexte");
    auto* tr = o->addComponent<TranslatedText>();
    frames(2);
    EXPECT_FALSE(tr->enabled());
    EXPECT_EQ(linesContaining("SansTexte"), 1);
}

TEST_F(Translations, FrenchToEnglishSwapsTextAndPictureOnceWhenEnglishIsActive) {
    auto sprite = engine::Sprite::fromTexture(std::make_shared<engine::Texture>("en", 2, 2));
    SceneObject* o = SceneObject::createUI("Flag");
    auto* text = o->addComponent<engine::Text>();
    text->text = "Bienvenue";
    auto* image = o->addComponent<engine::Image>();
    auto* swap = o->addComponent<FrenchToEnglish>();
    swap->texteInEnglish = "Welcome";
    swap->imageInEnglish = engine::AssetRef<engine::Sprite>(sprite);
    // The tag is set before the first frames, when the component makes its single swap.
    store_->AddTag("langue", "EN");
    frames(2);
    EXPECT_EQ(text->text, "Welcome");
    EXPECT_EQ(image->sprite.get(), sprite.get());
    // Acts once: going back to French while the screen is open changes nothing.
    store_->AddTag("langue", "FR");
    // Written back by hand; the two frames that follow must not put Welcome over it.
    text->text = "Bienvenue";
    frames(2);
    EXPECT_EQ(text->text, "Bienvenue");
}

// Text and picture are decided separately, so an object with only one English half keeps the other
// half in French. The tag is set once for all rounds, but each round makes new objects because the
// component acts only once.
TEST_F(Translations, FrenchToEnglishChangesOnlyWhatHasAnEnglishVersion) {
    auto french = engine::Sprite::fromTexture(std::make_shared<engine::Texture>("fr", 2, 2));
    auto english = engine::Sprite::fromTexture(std::make_shared<engine::Texture>("en", 2, 2));
    struct Case {
        const char* texteInEnglish;
        bool imageInEnglish;
        const char* shownText;
        bool englishPicture;
    };
    const Case cases[] = {
        {"Welcome", false, "Welcome", false},
        {"", true, "Bienvenue", true},
        {"", false, "Bienvenue", false},
    };
    store_->AddTag("langue", "EN");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.texteInEnglish) + (c.imageInEnglish ? " + image" : ""));
        SceneObject* o = SceneObject::createUI("Flag");
        auto* text = o->addComponent<engine::Text>();
        text->text = "Bienvenue";
        auto* image = o->addComponent<engine::Image>();
        image->sprite = engine::AssetRef<engine::Sprite>(french);
        auto* swap = o->addComponent<FrenchToEnglish>();
        swap->texteInEnglish = c.texteInEnglish;
        if (c.imageInEnglish) swap->imageInEnglish = engine::AssetRef<engine::Sprite>(english);
        frames(2);
        EXPECT_EQ(text->text, c.shownText);
        EXPECT_EQ(image->sprite.get(), c.englishPicture ? english.get() : french.get());
    }
}

// DE does not fall back to English: the French text stays even though an English one is given.
TEST_F(Translations, FrenchToEnglishLeavesOtherLanguagesAlone) {
    SceneObject* o = SceneObject::createUI("Flag");
    auto* text = o->addComponent<engine::Text>();
    text->text = "Bienvenue";
    o->addComponent<FrenchToEnglish>()->texteInEnglish = "Welcome";
    store_->AddTag("langue", "DE");
    frames(2);
    EXPECT_EQ(text->text, "Bienvenue");
}
