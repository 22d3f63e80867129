#include "asset_test_util.h"

using namespace engine;
using namespace assets_test;

namespace {

class DownloadTest : public AssetTest {
protected:
    void SetUp() override { Settings::set("data_dir", dir / "data"); }

    std::shared_ptr<AssetArchive> fetch(const std::string& url, std::uint32_t version) {
        auto request = AssetArchive::loadFromCacheOrDownload(url, version);
        request->wait();
        return request->archive();
    }
};

TEST_F(DownloadTest, ACachedVersionIsUsedAndANewVersionIsDownloaded) {
    const std::string source = dir / "server/sky.assetbundle";
    const std::string url = "file://" + source;
    fs::create_directories(dir / "server");
    ASSERT_TRUE(assets::writeArchive(source, {{"POI_1.txt", textBytes("first")}}));

    auto first = fetch(url, 1);
    ASSERT_TRUE(first) << logs.all();
    EXPECT_EQ(first->loadAsset<TextAsset>("POI_1")->text(), "first");
    EXPECT_TRUE(fs::exists(AssetArchive::cachePath(url, 1)));
    first->unload(true);

    // The server's copy changes; version 1 still comes from the cache.
    ASSERT_TRUE(assets::writeArchive(source, {{"POI_1.txt", textBytes("second")}}));
    auto again = fetch(url, 1);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->loadAsset<TextAsset>("POI_1")->text(), "first");
    again->unload(true);

    // Version 2 is fetched anew and replaces the cached version 1.
    auto second = fetch(url, 2);
    ASSERT_TRUE(second) << logs.all();
    EXPECT_EQ(second->loadAsset<TextAsset>("POI_1")->text(), "second");
    EXPECT_FALSE(fs::exists(AssetArchive::cachePath(url, 1)));
    EXPECT_EQ(logs.errors(), 0) << logs.all();
}

TEST_F(DownloadTest, AFailedDownloadLogsOneLineAndCachesNothing) {
    const std::string url = "file://" + (dir / "server/none.zip");
    EXPECT_FALSE(fetch(url, 1));
    EXPECT_FALSE(fs::exists(AssetArchive::cachePath(url, 1)));
    EXPECT_FALSE(fs::exists(dir / "data/archive-cache")) << "a failed download leaves no cache folder";
    EXPECT_EQ(logs.errors(), 1) << logs.all();

    // No address at all (a scene that leaves the field empty) fails at once.
    log::clearCapture();
    EXPECT_FALSE(fetch("", 1));
    EXPECT_FALSE(fs::exists(dir / "data/archive-cache"));
    EXPECT_EQ(logs.errors(), 1) << logs.all();

    // Something that is not a zip is downloaded but refused when opened.
    writeText(dir / "server/page.html", "<html>not found</html>");
    log::clearCapture();
    EXPECT_FALSE(fetch("file://" + (dir / "server/page.html"), 1));
    EXPECT_EQ(logs.errors(), 1) << logs.all();
}

TEST_F(DownloadTest, CredentialsInTheUrlNeverReachTheLog) {
    EXPECT_FALSE(fetch("http://user:secret@127.0.0.1:9/x.zip", 1));
    EXPECT_EQ(logs.all().find("secret"), std::string::npos) << logs.all();
    EXPECT_NE(logs.all().find("***@127.0.0.1"), std::string::npos) << logs.all();
}

}  // namespace
