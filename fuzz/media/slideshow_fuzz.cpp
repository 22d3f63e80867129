// Feeds arbitrary slideshow documents to the slideshow panel: the input is the
// document, then a line "=====", then the slide numbers to show ("diapoNum"),
// one a line (any text). The panel shows each one with the hub's slideshow
// commands around it: its pictures come from a small content folder (two
// pictures, one damaged archive, one archive without its picture), the tag
// store runs its refresh passes, and the carousel is rebuilt for a media that
// names the document's first picture as its slideshow archive. Nothing here
// may crash or hang.
#include "content/xml_functions.h"
#include "core/data360_manager.h"
#include "core/legacy_player.h"
#include "core/tag_manager.h"
#include "media/diapo.h"
#include "media/on_click_functions.h"
#include "media/register_media_types.h"
#include "media/slideshow_carousel.h"
#include "platform/assets/assets.h"
#include "platform/assets/image_codec.h"
#include "platform/assets/register_assets_types.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/settings.h"
#include "platform/engine/transform.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "../fuzz_content_dir.h"
#include "../read_result_check.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const fs::path& content() {
    // Never destroyed, so that the exit handler below still has the path.
    static const fs::path* dir = new fs::path([] {
        fs::path d = fuzzing::contentDir("slides");
        fs::create_directories(d / "image");
        fs::create_directories(d / "Diapo");
        engine::image::Image img;
        img.width = img.height = 8;
        // 8 by 8 pixels of four bytes each, 256 bytes, to agree with the width and height above.
        img.rgba.assign(8 * 8 * 4, 200);
        const auto png = engine::image::encodePng(img);
        engine::assets::writeArchive((d / "image/herse").string(), {{"herse.png", png}});
        engine::assets::writeArchive((d / "image/pont").string(), {{"pont.png", png}});
        // The entry's name differs from the archive's, unlike herse and pont above, so a search
        // for autre.png in it finds nothing.
        engine::assets::writeArchive((d / "image/autre").string(), {{"ailleurs.png", png}});
        // Two pages for the carousel. The name herse is also that of a slide picture, so a
        // document whose first picture is herse can lead to both archives.
        engine::assets::writeArchive((d / "Diapo/herse.assetbundle").string(),
                                     {{"a.png", png}, {"b.png", png}});
        // Seven bytes, shorter than the eight-byte PNG signature, so the entry is found under its
        // expected name but cannot be decoded as a picture.
        const std::vector<std::uint8_t> broken = {'P', 'K', 3, 4, 0, 1, 2};
        engine::assets::writeArchive((d / "image/damaged").string(), {{"damaged.png", broken}});
        return d;
    }());
    return *dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        engine::log::setConsole(false);
        engine::registerAssetTypes();
        registerMediaTypes();
        engine::assets::install();
        return true;
    }();
    (void)ready;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The separator counts only with a line break on both sides, seven characters in all, which is
    // the 7 skipped below. With "<a/>\n=====\n2\n5", cut is 4, the document is "<a/>" and the
    // numbers are "2" and "5". Without a separator the whole input is the document.
    const std::size_t cut = input.find("\n=====\n");
    const std::string_view document = input.substr(0, cut);
    std::vector<std::string> numbers;
    if (cut != std::string_view::npos) {
        std::string_view rest = input.substr(cut + 7);
        // At most 16 numbers are taken, which bounds the work for one input. An empty line counts
        // as an empty number, so "1\n\n3" gives three, but a final line break adds none.
        while (!rest.empty() && numbers.size() < 16) {
            const std::size_t nl = rest.find('\n');
            numbers.emplace_back(rest.substr(0, nl));
            rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
        }
    }
    // Used when there is no separator or nothing follows it. A single empty line after it is
    // already a number and keeps these out.
    if (numbers.empty()) numbers = {"1", "2", "3"};
    engine::Settings::set("content_dir", content().string());

    {
        // The engine has a block of its own, so that it is destroyed before the run state is reset
        // and the assets are unloaded.
        engine::Engine engine;
        engine::SceneObject* managers = engine::SceneObject::create("Managers");
        auto* store = managers->addComponent<Kovra::TagManager>();
        managers->addComponent<Data360Manager>();
        store->AddTag("langue", "FR");

        engine::SceneObject* canvas = engine::SceneObject::createUI("Canvas");
        auto* hub = canvas->addComponent<OnClickFunctions>();
        engine::SceneObject* panel = engine::SceneObject::createUI("Slideshow", canvas);
        engine::SceneObject* picture = engine::SceneObject::createUI("Picture", panel);
        auto* image = picture->addComponent<engine::Image>();
        engine::SceneObject* texts = engine::SceneObject::createUI("Texts", panel);
        engine::SceneObject* titre = engine::SceneObject::createUI("Titre", texts);
        engine::SceneObject* legende = engine::SceneObject::createUI("Legende", texts);
        auto* slides = panel->addComponent<Kovra::Diapo>();
        // Sets by hand the references the panel works with, before the first frame runs. The
        // description sits on the Texts object itself, while the title and the legend are its
        // children.
        slides->diapoImage = image;
        slides->titre = titre->addComponent<engine::RichText>();
        slides->legende = legende->addComponent<engine::RichText>();
        slides->description = texts->addComponent<engine::RichText>();

        engine::SceneObject* scroll = engine::SceneObject::createUI("Scroll", canvas);
        scroll->rectTransform()->sizeDelta = {400, 200};
        auto* view = scroll->addComponent<engine::ScrollRect>();
        // The scrolled content is a child of the scroll object and needs a RectTransform, which
        // makeRect provides.
        view->content = &engine::SceneObject::createUI("Pages", scroll)->makeRect();
        auto* carousel = engine::SceneObject::create("Carousel")->addComponent<SlideshowCarousel>();
        // The carousel object stands outside the canvas and reaches the scroll view only through
        // this pointer.
        carousel->carouselPanel = &scroll->transform();
        engine.frame(1.0f / 60);

        const Kovra::XElement root =
            Kovra::XElement::root(Kovra::XMLfunctions::parseDocument(document, "slideshow fuzz input"));
        // The root may be empty when the input does not parse. It is handed over all the same, so
        // the panel meets that case too.
        slides->setXmlContent(root);
        // The carousel of a media whose slideshow is the first picture named.
        auto media = std::make_shared<Media>();
        // The type and the text flag are fixed; only diapoAsset depends on the input. It keeps its
        // default when the root, its Diapo element or that element's image is absent.
        media->mediaType = PictoOld::Type::DIAPO;
        media->isDiapoWithText = true;
        if (root)
            if (const Kovra::XElement first = Kovra::XMLfunctions::GetFirstChildElement(root, "Diapo", {}))
                if (const Kovra::XElement name =
                        Kovra::XMLfunctions::GetFirstChildElement(first, "image", {}))
                    media->diapoAsset = name.value();
        // This is static state shared with the hub and the carousel, so it is set before the loop
        // calls either of them.
        LegacyPlayer::currentPlayingMedia = media;
        for (const std::string& n : numbers) {
            store->AddTag("diapoNum", n);
            // Refresh is called directly after the tag changes, and its read result is checked
            // before any frame runs. The check takes only the part before the separator, which is
            // all that was parsed.
            slides->Refresh();
            fuzzing::checkReadResult(slides->lastRead, document);
            hub->ShowDiapoCanvas();
            carousel->next();
            // Each of the three steps gets one long frame of 0.4 s, so a number takes 1.2 s of
            // engine time and sixteen take 19.2 s in only 48 frames.
            engine.frame(0.4f);
            hub->ShowImageFullScreen();
            engine.frame(0.4f);
            // Closes the panel at the end of each round, so that the next number opens it again.
            hub->CloseDiaporamaPanel();
            engine.frame(0.4f);
        }
    }
    engine::RunState::reset();
    engine::Assets::unloadEverything();
    // Drops the captured log lines, which would otherwise pile up from one input to the next.
    engine::log::clearCapture();
    return 0;
}
