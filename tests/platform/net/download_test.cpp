#include "platform/net/download.h"

#include "ftp_test_server.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using engine::net::DownloadLimits;
using engine::net::DownloadResult;
using vestige::testing::FtpServerOptions;
using vestige::testing::FtpTestServer;
using vestige::testing::readFile;
using vestige::testing::TempDir;
using vestige::testing::writeFile;

// What is left in `dir` besides `keep`: a failed or finished transfer must
// leave no temporary behind.
std::vector<std::string> othersIn(const std::string& dir, const std::string& keep) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename() != keep) out.push_back(e.path().filename().string());
    return out;
}

TEST(Download, FetchesBytesUnchangedAndReplacesTheTarget) {
    TempDir dir;
    std::string bytes = "PK\x03\x04";
    for (int i = 0; i < 100'000; ++i) bytes += static_cast<char>(i * 7);
    writeFile(dir.file("source.zip"), bytes);
    writeFile(dir.file("target.zip"), "an older copy");

    const DownloadResult r =
        engine::net::downloadFile("file://" + dir.file("source.zip"), dir.file("target.zip"));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(readFile(dir.file("target.zip")), bytes);
    EXPECT_EQ(othersIn(dir.path(), "target.zip"), std::vector<std::string>{"source.zip"});
}

// Every failure leaves the target as it was (an older copy stays usable) and
// no temporary beside it.
TEST(Download, FailuresLeaveTheTargetAlone) {
    FtpServerOptions options;
    options.mode = "mute";  // takes the connection and never answers
    FtpTestServer silent(options);
    ASSERT_TRUE(silent.running()) << silent.error();
    struct Case {
        const char* name;
        std::string url;
    };
    TempDir dir;
    const Case cases[] = {
        {"missing file", "file://" + dir.file("none.zip")},
        {"connection refused", "http://127.0.0.1:9/x.zip"},
        {"silent server", "http://" + silent.server() + "/x.zip"},
        {"protocol not allowed", "ftp://" + silent.server() + "/x.zip"},
        {"not a URL", "no scheme at all"},
    };
    const DownloadLimits limits{1, 1, 3};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir target;
        writeFile(target.file("cached.zip"), "an older copy");
        const auto start = std::chrono::steady_clock::now();
        const DownloadResult r = engine::net::downloadFile(c.url, target.file("cached.zip"), limits);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.empty());
        EXPECT_EQ(readFile(target.file("cached.zip")), "an older copy");
        EXPECT_TRUE(othersIn(target.path(), "cached.zip").empty());
        // The limits hold: without them a silent server keeps the worker for
        // as long as the operating system keeps the connection.
        EXPECT_LT(took, std::chrono::seconds(limits.totalSeconds + 5));
    }
}

TEST(Download, AFolderThatCannotBeWrittenIsNamed) {
    TempDir dir;
    writeFile(dir.file("source.zip"), "x");
    const DownloadResult r =
        engine::net::downloadFile("file://" + dir.file("source.zip"), dir.file("missing/folder/target.zip"));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(dir.file("missing/folder")), std::string::npos) << r.error;
}

}  // namespace
