/*
 * Exercises asset archives from writing the zip file to freeing the assets loaded from it. Tests
 * write a small archive or loose files into the fixture's folder, open or resolve them, and
 * compare the result with the captured log, since a failed load is expected to give null and one
 * error line. Loaded assets and open archives are shared across the library, so several tests
 * compare pointers or counts rather than contents. Background opens need a poll, a wait or an
 * engine frame before their callback runs. The last tests cover size limits, asset types added
 * from outside and references that point out of their folder.
 */
#include "asset_test_util.h"

#include <zip.h>

#include <thread>

#include "platform/assets/asset_types.h"
#include "platform/assets/assets.h"
#include "platform/engine/engine.h"

using namespace engine;
using namespace assets_test;

namespace {

// Adds a standard pack of three pictures and one text to the folder and log capture of the base
// fixture.
class ArchiveTest : public AssetTest {
protected:
    // faces/POI1_1_1.jpg, red.png, notes.txt, faces\POI1_2_1.jpg (a Windows path)
    std::string makePack() {
        // The file has no extension, and repeated calls write to the same path.
        std::string path = dir / "pack";
        // An ASSERT cannot stand in a function that returns a value, so a failed write is recorded
        // here and the path is still returned. The order of the entries matters: the test of
        // loadAllAssets expects its textures in this order.
        EXPECT_TRUE(assets::writeArchive(path, {
                                                   {"faces/POI1_1_1.jpg", solidJpeg(8, 8, {200, 0, 0, 255})},
                                                   {"red.png", solidPng(4, 2, {255, 0, 0, 255})},
                                                   {"notes.txt", textBytes("hello")},
                                                   {"faces/POI1_2_1.jpg", solidJpeg(8, 8, {0, 0, 200, 255})},
                                               }));
        return path;
    }
};

TEST_F(ArchiveTest, FindsAnAssetByPathOrFileNameWithOrWithoutExtension) {
    auto archive = AssetArchive::open(makePack());
    ASSERT_TRUE(archive);
    struct Case {
        const char* name;
        const char* expected;
    };
    // Whichever way the entry is asked for, the asset's name is the bare file name without folder
    // and extension. The backslash form must find the entry stored with a forward slash.
    for (const Case& c : {Case{"red", "red"}, Case{"red.png", "red"}, Case{"faces/POI1_1_1", "POI1_1_1"},
                          Case{"faces/POI1_1_1.jpg", "POI1_1_1"}, Case{"faces\\POI1_2_1.jpg", "POI1_2_1"},
                          Case{"POI1_2_1", "POI1_2_1"}, Case{"POI1_2_1.jpg", "POI1_2_1"}}) {
        auto tex = archive->loadAsset<Texture>(c.name);
        ASSERT_TRUE(tex) << c.name;
        EXPECT_EQ(tex->name(), c.expected) << c.name;
    }
    EXPECT_EQ(logs.errors(), 0) << logs.all();
    // Same entry and type: the same asset, not a second copy.
    EXPECT_EQ(archive->loadAsset<Texture>("red").get(), archive->loadAsset<Texture>("red.png").get());
    // An entry of another type's extension is not a texture.
    EXPECT_FALSE(archive->loadAsset<Texture>("notes"));
    // The same name now succeeds because the requested type decides which extensions are tried.
    EXPECT_TRUE(archive->loadAsset<TextAsset>("notes"));
}

TEST_F(ArchiveTest, OpeningAnOpenFileGivesTheOpenArchive) {
    const std::string path = makePack();
    auto a = AssetArchive::open(path);
    // A different spelling of the same path must still be recognised as the open file, so no
    // second archive appears.
    auto b = AssetArchive::open(dir.path() + "/./pack");
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(AssetArchive::openArchives().size(), 1u);
    // Unloading closes the archive for both handles. a and b still hold the object, yet it must
    // leave the list of open archives.
    a->unload(false);
    EXPECT_TRUE(AssetArchive::openArchives().empty());
    EXPECT_FALSE(AssetArchive::findOpen(path));
}

TEST_F(ArchiveTest, UnloadWithAssetsMakesReferencesReadNullWithoutKeepsThem) {
    // The second pass can open the same path afresh because the first one closed it.
    for (bool withAssets : {true, false}) {
        auto archive = AssetArchive::open(makePack());
        ASSERT_TRUE(archive);
        AssetRef<Texture> tex = archive->loadAsset<Texture>("red");
        AssetRef<Sprite> sprite = archive->loadAsset<Sprite>("red");
        // archive itself keeps the object alive through the whole pass, so this reference reads
        // null because of the unload and not because the object is gone.
        AssetRef<AssetArchive> archiveRef(archive);
        ASSERT_TRUE(tex && sprite);
        archive->unload(withAssets);
        EXPECT_FALSE(archiveRef);
        EXPECT_EQ(static_cast<bool>(tex), !withAssets) << withAssets;
        EXPECT_EQ(static_cast<bool>(sprite), !withAssets) << withAssets;
        if (!withAssets) {
            EXPECT_FLOAT_EQ(tex->getPixel(0, 0).r, 1.0f);
            // The sprite and the separately loaded texture come from one entry and must share one
            // texture object, also after the archive is closed.
            EXPECT_EQ(sprite->texture(), tex.get());
        }
        // The closed archive loads nothing more, with one line saying so.
        const int before = logs.errors();
        EXPECT_FALSE(archive->loadAsset<Texture>("red"));
        EXPECT_EQ(logs.errors(), before + 1);
    }
}

TEST_F(ArchiveTest, LoadAllGivesAssetsOfTheTypeInArchiveOrder) {
    auto archive = AssetArchive::open(makePack());
    ASSERT_TRUE(archive);
    // With several threads the pictures may finish decoding in any order; the result must still
    // follow the order of the entries.
    for (int threads : {1, 4}) {
        Assets::setDecodeThreads(threads);
        auto all = archive->loadAllAssets<Texture>();
        ASSERT_EQ(all.size(), 3u);
        EXPECT_EQ(all[0]->name(), "POI1_1_1");
        EXPECT_EQ(all[1]->name(), "red");
        EXPECT_EQ(all[2]->name(), "POI1_2_1");
        // JPEG is lossy, so the colour is checked with a margin: 200 of 255 is about 0.78, above
        // the 0.7 asked for.
        EXPECT_GT(all[0]->getPixel(3, 3).r, 0.7f);
        EXPECT_GT(all[2]->getPixel(3, 3).b, 0.7f);
    }
    Assets::setDecodeThreads(0);
    // A picture entry can be loaded as a texture or as a sprite, so the three pictures count here
    // as well.
    EXPECT_EQ(archive->loadAllAssets<Sprite>().size(), 3u);
    EXPECT_EQ(archive->loadAllAssets<TextAsset>().size(), 1u);
    EXPECT_TRUE(archive->loadAllAssets<AudioClip>().empty());
}

TEST_F(ArchiveTest, ReleaseUnusedFreesOnlyWhatNothingHolds) {
    auto archive = AssetArchive::open(makePack());
    ASSERT_TRUE(archive);
    AssetRef<Sprite> kept = archive->loadAsset<Sprite>("red");
    AssetRef<Texture> dropped = archive->loadAsset<Texture>("POI1_1_1");
    Texture* droppedRaw = dropped.get();
    dropped.reset();
    // The result is dropped at once, so nothing holds the text when releaseUnused() runs.
    archive->loadAsset<TextAsset>("notes");
    archive->unload(false);
    Assets::releaseUnused();
    // The sprite keeps its texture alive; the unheld texture and text are gone.
    ASSERT_TRUE(kept);
    ASSERT_TRUE(kept->texture());
    // The two are the sprite and the texture it refers to.
    EXPECT_EQ(Assets::loadedCount(), 2u);
    kept.reset();
    // Dropping the sprite also frees its texture, and a single call must remove both.
    Assets::releaseUnused();
    EXPECT_EQ(Assets::loadedCount(), 0u);
    (void)droppedRaw;
}

TEST_F(ArchiveTest, BackgroundOpenDeliversOnTheMainThread) {
    const std::string path = makePack();
    std::shared_ptr<AssetArchive> delivered;
    int calls = 0;
    // The callback writes plain local variables without a lock, which works because it runs on the
    // thread that polls.
    auto request = AssetArchive::openInBackground(path, [&](const std::shared_ptr<AssetArchive>& a) {
        delivered = a;
        ++calls;
    });
    while (!request->isDone()) std::this_thread::yield();
    // The loop above waits without polling, so this one call has to run the callback, and exactly
    // once.
    Assets::poll();
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(delivered);
    EXPECT_EQ(request->archive().get(), delivered.get());
    EXPECT_EQ(AssetArchive::findOpen(path).get(), delivered.get());
    EXPECT_TRUE(delivered->loadAsset<Texture>("red"));

    // A missing file: done, no archive, one line, callback with null.
    calls = 0;
    // An archive would add 100 and null adds 1, so a final count of 1 proves both a single call
    // and a null argument.
    auto missing = AssetArchive::openInBackground(
        dir / "nothing", [&](const std::shared_ptr<AssetArchive>& a) { calls += a ? 100 : 1; });
    // No poll follows, so wait() has to deliver the callback itself before it returns.
    missing->wait();
    EXPECT_TRUE(missing->isDone());
    EXPECT_FALSE(missing->archive());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(logs.errors(), 1) << logs.all();
}

TEST_F(ArchiveTest, PollRunsCallbacksOfRequestsNobodyHolds) {
    int calls = 0;
    // The returned request is thrown away on purpose: the pending work and its callback must
    // outlive it.
    AssetArchive::openInBackground(makePack(),
                                   [&](const std::shared_ptr<AssetArchive>& a) { calls += a ? 1 : 0; });
    // Gives the background thread at least two seconds in steps of a millisecond, then lets the
    // check below fail instead of looping for ever.
    for (int i = 0; i < 2000 && calls == 0; ++i) {
        Assets::poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(calls, 1);
}

TEST_F(ArchiveTest, FramesDeliverBackgroundOpensOnceInstalled) {
    // There is no poll() in this test. Once installed, the engine's own frames have to deliver the
    // callback.
    assets::install();
    Engine frameLoop;
    int calls = 0;
    AssetArchive::openInBackground(makePack(),
                                   [&](const std::shared_ptr<AssetArchive>& a) { calls += a ? 1 : 0; });
    for (int i = 0; i < 2000 && calls == 0; ++i) {
        frameLoop.frame(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(calls, 1);
}

TEST_F(ArchiveTest, BadInputLogsOneLineAndGivesNothing) {
    const std::string pack = makePack();
    // Starts with the signature of a zip entry, so a check of the first bytes alone would accept
    // it.
    writeText(dir / "corrupt.zip", "PK\x03\x04 this is not really a zip file");
    Bytes truncated;
    {
        std::ifstream in(pack, std::ios::binary);
        truncated.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // A zip keeps its directory at the end of the file, so half a file has lost the list of
        // its entries.
        truncated.resize(truncated.size() / 2);
    }
    writeFile(dir / "cut", truncated);
    // A stored entry with one byte changed after the archive was written.
    ASSERT_TRUE(assets::writeArchive(dir / "flipped", {{"photo.png", textBytes("PAYLOAD-0123456789")}}));
    {
        std::ifstream in(dir / "flipped", std::ios::binary);
        // The extra parentheses keep this from being read as the declaration of a function.
        Bytes b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string all(b.begin(), b.end());
        const auto at = all.find("PAYLOAD-");
        ASSERT_NE(at, std::string::npos);
        // Offset 9 is the second character after the eight of "PAYLOAD-", so '1' becomes '0'. The
        // length stays the same and the archive still opens; only the checksum of the entry can
        // reveal the change.
        b[at + 9] ^= 0x01;
        writeFile(dir / "flipped", b);
    }
    // The work sits in a function so that it runs after the capture is cleared, and the single
    // error counted belongs to that case.
    struct Case {
        const char* what;
        std::function<bool()> run;
    };
    const std::vector<Case> cases = {
        {"missing archive", [&] { return !AssetArchive::open(dir / "absent"); }},
        {"corrupt zip", [&] { return !AssetArchive::open(dir / "corrupt"); }},
        {"truncated zip", [&] { return !AssetArchive::open(dir / "cut"); }},
        {"missing entry", [&] { return !AssetArchive::open(pack)->loadAsset<Texture>("blue"); }},
        {"wrong type", [&] { return !AssetArchive::open(pack)->loadAsset<Material>("red"); }},
        {"damaged entry",
         [&] { return !AssetArchive::open(dir / "flipped")->loadAsset<TextAsset>("photo.png"); }},
    };
    for (const auto& c : cases) {
        log::clearCapture();
        EXPECT_TRUE(c.run()) << c.what;
        EXPECT_EQ(logs.errors(), 1) << c.what << "\n" << logs.all();
    }
}

TEST_F(ArchiveTest, BrokenEntryDataIsLoggedAndSkippedByLoadAll) {
    const std::string path = dir / "mixed";
    Bytes jpeg = solidJpeg(16, 16, {0, 255, 0, 255});
    Bytes cut(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() / 2));
    // One whole picture, one cut in half and one of three meaningless bytes: a broken entry must
    // not stop the ones around it from loading.
    ASSERT_TRUE(assets::writeArchive(path, {{"a.jpg", jpeg}, {"b.jpg", cut}, {"c.png", Bytes{1, 2, 3}}}));
    auto archive = AssetArchive::open(path);
    ASSERT_TRUE(archive);
    auto all = archive->loadAllAssets<Texture>();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]->name(), "a");
    // One line for b.jpg and one for c.png.
    EXPECT_EQ(logs.errors(), 2) << logs.all();
    EXPECT_TRUE(logs.all().find("'b.jpg'") != std::string::npos);
}

TEST_F(ArchiveTest, EntriesAreCheckedBeforeTheyAreInflated) {
    // A few kilobytes of zip that inflate to megabytes; the limit is lowered so
    // the case stays small.
    Assets::setMaxEntryBytes(std::uint64_t(1) << 20);
    // 3 << 20 is 3145728 bytes, three times the limit of 1 << 20 = 1048576. Both numbers appear in
    // the expected messages. Zeros compress so well that the file on disk stays small.
    const std::string zeros(std::size_t(3) << 20, '\0');
    // The fake entries are below the size limit, so they reach the check of their content. GIF89a
    // begins a real picture format, but not one of those accepted.
    ASSERT_TRUE(
        assets::writeArchive(dir / "bomb", {{"big.txt", textBytes(zeros)},
                                            {"fake.png", textBytes("GIF89a" + std::string(1000, 'x'))},
                                            {"fake.wav", textBytes("just some text, no sound")},
                                            {"small.txt", textBytes("fine")}}));
    // The same data as a loose file, to show that the limit also holds outside archives.
    writeText(dir / "big.xml", zeros);
    Settings::set("content_dir", dir.path());
    struct Case {
        const char* what;
        std::function<bool()> run;
        const char* line;  // the error names the archive or folder, the entry and the reason
    };
    const std::vector<Case> cases = {
        {"declared size over the limit",
         [&] { return !AssetArchive::open(dir / "bomb")->loadAsset<TextAsset>("big"); },
         "'big.txt' from asset archive bomb: it holds 3145728 bytes, more than the 1048576"},
        {"not a picture", [&] { return !AssetArchive::open(dir / "bomb")->loadAsset<Texture>("fake"); },
         "'fake.png' from asset archive bomb: it is not a PNG or JPEG picture"},
        {"not a sound", [&] { return !AssetArchive::open(dir / "bomb")->loadAsset<AudioClip>("fake"); },
         "'fake.wav' from asset archive bomb: it is not a WAV, OGG, FLAC or MP3 sound"},
        {"file over the limit", [&] { return !Assets::loadFile<TextAsset>("big.xml"); },
         "big.xml from the content folder: it holds 3145728 bytes"},
    };
    for (const auto& c : cases) {
        log::clearCapture();
        EXPECT_TRUE(c.run()) << c.what;
        EXPECT_EQ(logs.errors(), 1) << c.what << "\n" << logs.all();
        EXPECT_NE(logs.all().find(c.line), std::string::npos) << c.what << "\n" << logs.all();
    }
    // Refusing its neighbours leaves the rest of the archive usable.
    EXPECT_EQ(AssetArchive::open(dir / "bomb")->loadAsset<TextAsset>("small")->text(), "fine");
}

TEST_F(ArchiveTest, WrittenArchivesStoreJpegEntriesAndDeflateText) {
    const std::string path = dir / "written.zip";
    ASSERT_TRUE(assets::writeArchive(
        path, {{"x.jpg", solidJpeg(4, 4, {1, 2, 3, 255})}, {"doc.xml", textBytes(std::string(500, 'a'))}}));
    int err = 0;
    // Reads the file with libzip directly, so the result does not depend on the library's own
    // reader.
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &err);
    ASSERT_TRUE(z);
    zip_stat_t st;
    ASSERT_EQ(zip_stat(z, "x.jpg", 0, &st), 0);
    // JPEG data is already compressed and would gain next to nothing from deflating, unlike the
    // 500 equal letters of the text.
    EXPECT_EQ(st.comp_method, ZIP_CM_STORE);
    ASSERT_EQ(zip_stat(z, "doc.xml", 0, &st), 0);
    EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
    // Closes the archive without writing anything back.
    zip_discard(z);
    // Names that would escape a folder when unpacked are refused.
    EXPECT_FALSE(assets::writeArchive(dir / "bad.zip", {{"../x.txt", textBytes("x")}}));
    EXPECT_FALSE(fs::exists(dir / "bad.zip"));
}

TEST_F(ArchiveTest, ResolverFindsArchiveContentAndResourceReferences) {
    assets::install();
    Settings::set("content_dir", dir.path());
    ASSERT_TRUE(
        assets::writeArchive(dir / "image/poster", {{"ui/poster.png", solidPng(2, 2, {0, 255, 0, 255})}}));
    writeFile(dir / "ui/back.png", solidPng(3, 1, {9, 9, 9, 255}));
    // The reference runs the archive's path and the entry's path together: image/poster is the
    // file and ui/poster the entry in it, without its extension. The widths 2 and 3 tell the two
    // pictures apart.
    auto viaArchive =
        std::dynamic_pointer_cast<Sprite>(resolveAsset("archive:image/poster/ui/poster", typeid(Sprite)));
    ASSERT_TRUE(viaArchive);
    EXPECT_EQ(viaArchive->rect().width, 2);
    auto viaContent =
        std::dynamic_pointer_cast<Texture>(resolveAsset("content:ui/back.png", typeid(Texture)));
    ASSERT_TRUE(viaContent);
    EXPECT_EQ(viaContent->width(), 3);
    // Another spelling of the path, with a backslash and no extension, must give the asset already
    // loaded.
    EXPECT_EQ(resolveAsset("content:ui\\back", typeid(Texture)).get(), viaContent.get());
    EXPECT_EQ(logs.errors(), 0) << logs.all();
    EXPECT_FALSE(resolveAsset("archive:image/nothing/x", typeid(Texture)));
    EXPECT_FALSE(resolveAsset("http://x", typeid(Texture)));
    // One line each for the archive that does not exist and the scheme that is not known.
    EXPECT_EQ(logs.errors(), 2) << logs.all();
}

// A kind of asset the library does not know, brought by another library.
class FakeClip : public Asset {
public:
    FakeClip(std::string name, std::size_t bytes) : Asset(std::move(name)), bytes(bytes) {}
    // The length of the data handed to the loader, which lets a test see that the registered
    // function ran on the right entry.
    std::size_t bytes;
};

TEST_F(ArchiveTest, ALibraryAddsAnAssetTypeByRegisteringIt) {
    // The fields are given by position, so a change in the order of TypeInfo's members must be
    // repeated here. The loader turns raw bytes and a name into an asset, and 1024 is the largest
    // entry this type accepts.
    assets_detail::TypeInfo clip{
        typeid(FakeClip),
        "fake clip",
        {".fakeclip"},
        true,
        [](std::span<const std::uint8_t> b, const assets_detail::LoadContext& c,
           std::string*) -> std::shared_ptr<Asset> { return std::make_shared<FakeClip>(c.name, b.size()); },
        1024,
        nullptr,
        {}};
    // Has to come before the loads below, which depend on the type and its extension being known.
    assets_detail::registerType(clip);
    ASSERT_TRUE(assets::writeArchive(dir / "clips", {{"intro.fakeclip", textBytes("12345")},
                                                     {"huge.fakeclip", textBytes(std::string(2000, 'x'))}}));
    writeText(dir / "content/outro.fakeclip", "123");
    Settings::set("content_dir", dir / "content");
    auto archive = AssetArchive::open(dir / "clips");
    ASSERT_TRUE(archive);
    auto intro = archive->loadAsset<FakeClip>("intro");
    ASSERT_TRUE(intro);
    EXPECT_EQ(intro->bytes, 5u);
    // Asking for the base class by name must find the same object, not load a second one.
    EXPECT_EQ(std::dynamic_pointer_cast<FakeClip>(archive->loadAsset("intro", typeid(Asset))).get(),
              intro.get());
    EXPECT_EQ(Assets::loadFile<FakeClip>("outro")->bytes, 3u);
    EXPECT_EQ(logs.errors(), 0) << logs.all();
    // 2000 bytes are more than the 1024 given at registration.
    EXPECT_FALSE(archive->loadAsset<FakeClip>("huge"));  // its own size limit applies
    EXPECT_EQ(logs.errors(), 1) << logs.all();
}

TEST_F(ArchiveTest, ReferencesThatLeaveTheirFolderAreRefused) {
    assets::install();
    // Everything a refused reference names exists, just outside the folders.
    writeFile(dir / "content/ui/ok.png", solidPng(1, 1, {1, 1, 1, 255}));
    // This file really exists next to the content and resource folders, so a null result below
    // comes from the refusal and not from a missing file.
    writeFile(dir / "secret.png", solidPng(2, 2, {2, 2, 2, 255}));
    writeFile(dir / "res/UI/ok.png", solidPng(1, 1, {1, 1, 1, 255}));
    ASSERT_TRUE(assets::writeArchive(dir / "outside/pack", {{"x.png", solidPng(1, 1, {3, 3, 3, 255})}}));
    ASSERT_TRUE(assets::writeArchive(dir / "content/packs/in", {{"x.png", solidPng(1, 1, {4, 4, 4, 255})}}));
    Settings::set("content_dir", dir / "content");
    Resources::setRoot(dir / "res");
    const std::string absolute = dir / "secret.png";
    struct Case {
        std::string reference;
        bool loads;
    };
    // What counts is where the path ends up, not how it is written. "./ui\ok" stays inside and
    // loads, while in "ui/../../secret.png" the first .. cancels ui and the second leaves the
    // content folder.
    const std::vector<Case> cases = {
        {"content:ui/ok.png", true},
        {"content:./ui\\ok", true},
        {"res:UI/ok", true},
        {"archive:packs/in/x", true},
        {"content:../secret.png", false},
        {"content:ui/../../secret.png", false},
        {"content:..\\secret", false},
        {"content:" + absolute, false},
        {"content:C:/secret.png", false},
        {"content:", false},
        {"res:../secret", false},
        {"res:../..", false},
        {"res:" + absolute, false},
        {"archive:../outside/pack/x", false},
        {"archive:" + (dir / "outside/pack/x"), false},
    };
    for (const auto& c : cases) {
        log::clearCapture();
        EXPECT_EQ(resolveAsset(c.reference, typeid(Texture)) != nullptr, c.loads) << c.reference;
        if (!c.loads) {
            EXPECT_EQ(logs.errors(), 1) << c.reference << "\n" << logs.all();
            // The message repeats the reference exactly as it was given, backslashes included, and
            // so differs from the line for an asset that was not found.
            EXPECT_NE(logs.all().find("assets: refused '" + c.reference + "'"), std::string::npos)
                << logs.all();
        }
    }
    // The calls made by code go through the same check.
    EXPECT_FALSE(Assets::loadFile<Texture>("../secret.png"));
    EXPECT_FALSE(Resources::load<Texture>("../secret"));
    EXPECT_FALSE(Resources::exists("../secret", typeid(Texture)));
    EXPECT_FALSE(AssetArchive::openFromContent("../outside/pack"));
}

}  // namespace
