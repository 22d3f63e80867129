#include "stats/upload_to_ftp.h"

#include "ftp_test_server.h"
#include "stats/atomic_file.h"
#include "stats/stats_manager.h"
#include "stats_test_support.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <thread>

namespace {

using engine::NetworkReachability;
using vestige::testing::FtpServerOptions;
using vestige::testing::FtpTestServer;
using vestige::testing::readFile;
using vestige::testing::writeFile;

// The names sort by their hour, 10 before 11, and the expected logs rely on the first being sent
// first.
constexpr const char* kFileA = "dev_2024_03_09_10_00_00.stat";
constexpr const char* kFileB = "dev_2024_03_09_11_00_00.stat";
// The file's byte order mark is included so that comparisons cover it. The hex escape ends at the
// S, which is no hex digit; a text starting with a letter from A to F would have to be a separate
// literal.
const std::string kBytesA = "\xEF\xBB\xBFStatistiques 03/09/2024 10:00:00\nlangue_EN 03/09/2024 10:00:01\n";
const std::string kBytesB = "\xEF\xBB\xBFStatistiques 03/09/2024 11:00:00\ncasque 03/09/2024 11:00:02\n";

class UploadToFtpTest : public vestige::testing::StatsComponentTest {
protected:
    void SetUp() override {
        StatsComponentTest::SetUp();
        // Short enough for the failures to come quickly, long enough for a
        // loaded machine's server to answer every command in time.
        engine::Settings::set("ftp_timeout", "5");
        engine::Settings::set("ftp_reply_timeout", "2");
        engine::Input::state().reachability = NetworkReachability::ViaLocalAreaNetwork;
    }

    // The uploader is usable at once, but its public fields can still be changed: the timer takes
    // the values it finds from the first frame on, and an attempt those present when it starts.
    upload_to_ftp* makeUploader(const char* name = "Uploader") {
        auto* u = engine::SceneObject::create(name)->addComponent<upload_to_ftp>();
        return u;
    }
    // Points the deployment settings at `server` (as an operator would).
    void useServer(const FtpTestServer& server) {
        engine::Settings::set("ftp_server", server.server());
        engine::Settings::set("ftp_user", server.options().user);
        engine::Settings::set("ftp_password", server.options().password);
    }
    void writeTwoFiles() {
        writeFile(data.file(kFileA), kBytesA);
        writeFile(data.file(kFileB), kBytesB);
    }
    bool local(const char* name) const { return std::filesystem::exists(data.file(name)); }

    // Runs frames, pausing between them, until the uploader's attempt has
    // ended; the transfers themselves run on a worker thread.
    void finish(upload_to_ftp* uploader) {
        // Sleeping gives the worker time and the frame lets its result be handled; leaving out the
        // frame would keep uploading() true. The limit is 3000 rounds of 10 ms, so at least 30 s
        // before the test gives up.
        for (int i = 0; i < 3000 && uploader->uploading(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            eng().frame(0.02f);
        }
        // A fatal check in a helper leaves the helper, not the calling test, which goes on with
        // its own checks.
        ASSERT_FALSE(uploader->uploading()) << "the upload did not end";
    }
    void upload(upload_to_ftp* uploader) {
        uploader->UploadStatFiles();
        finish(uploader);
    }
};

TEST_F(UploadToFtpTest, SendsEveryStatFileByteForByteAndDeletesIt) {
    FtpTestServer server;
    ASSERT_TRUE(server.running()) << server.error();
    useServer(server);
    writeTwoFiles();
    // Neither a temporary of an unfinished save nor another file goes out.
    writeFile(data.file(std::string(kFileA) + ".tmpAb12Cd"), "half a save");
    writeFile(data.file("notes.txt"), "not statistics");

    upload(makeUploader());

    EXPECT_EQ(readFile(server.root() + "/" + kFileA), kBytesA);
    EXPECT_EQ(readFile(server.root() + "/" + kFileB), kBytesB);
    EXPECT_FALSE(local(kFileA));
    EXPECT_FALSE(local(kFileB));
    EXPECT_TRUE(local("notes.txt"));
    // A default directory iterator is the end, so this counts the entries. Two means that neither
    // the temporary nor notes.txt reached the server.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(server.root()), {}), 2);

    const auto& lines = engine::log::captured();
    // One line opens the attempt and each file adds two: 1 + 2 × 2 = 5.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].text, "try to connect");
    EXPECT_EQ(lines[1].text, "Upload " + data.file(kFileA));
    EXPECT_EQ(lines[2].text, "Upload successful.");
    EXPECT_EQ(lines[3].text, "Upload " + data.file(kFileB));
    EXPECT_EQ(lines[4].text, "Upload successful.");
    expectNeverLogged(server.options().password);
}

TEST_F(UploadToFtpTest, NetworkRulesDecideWhetherToSend) {
    struct Case {
        bool checkNetwork;
        bool allowCarrier;
        NetworkReachability reach;
        bool sends;
        bool noInternetLine;
    };
    // A file goes out when checkNetwork is on and the device is on the local network, or on
    // carrier data that is allowed. With checkNetwork off nothing is sent and no reason is logged.
    // With it on, each refusal logs the no-internet line, even for a carrier connection that
    // exists but is not allowed.
    const Case cases[] = {
        {false, false, NetworkReachability::ViaLocalAreaNetwork, false, false},
        {false, true, NetworkReachability::ViaCarrierDataNetwork, false, false},
        {true, false, NetworkReachability::NotReachable, false, true},
        {true, true, NetworkReachability::NotReachable, false, true},
        {true, false, NetworkReachability::ViaCarrierDataNetwork, false, true},
        {true, true, NetworkReachability::ViaCarrierDataNetwork, true, false},
        {true, false, NetworkReachability::ViaLocalAreaNetwork, true, false},
        {true, true, NetworkReachability::ViaLocalAreaNetwork, true, false},
    };
    FtpTestServer server;
    ASSERT_TRUE(server.running()) << server.error();
    useServer(server);
    upload_to_ftp* uploader = makeUploader();
    // One uploader serves all cases, so its fields and the reachability must be read anew for each
    // attempt.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "checkNetwork " << c.checkNetwork << ", carrier allowed "
                                          << c.allowCarrier << ", reachability " << int(c.reach));
        engine::log::clearCapture();
        writeFile(data.file(kFileA), kBytesA);
        // Clears the copy left by an earlier sending case, which would otherwise pass for one sent
        // now. Removing a file that is not there is no error.
        std::filesystem::remove(server.root() + "/" + kFileA);
        uploader->checkNetwork = c.checkNetwork;
        uploader->allowCarrierDataNetwork = c.allowCarrier;
        engine::Input::state().reachability = c.reach;

        upload(uploader);

        ASSERT_FALSE(engine::log::captured().empty());
        EXPECT_EQ(engine::log::captured()[0].text, "try to connect");
        EXPECT_EQ(logged("No internet :("), c.noInternetLine);
        EXPECT_EQ(countStartingWith("Upload " + data.path()), c.sends ? 1 : 0);
        EXPECT_EQ(local(kFileA), !c.sends);
        EXPECT_EQ(std::filesystem::exists(server.root() + "/" + kFileA), c.sends);
    }
}

// Each failure keeps every file and logs the error without the password. A
// server out of reach ends the attempt at the first file, and the next
// attempt, to a working server, sends them all; a file the server takes in
// but will not keep fails alone, and waits for its own next try.
TEST_F(UploadToFtpTest, FailedAttemptsKeepFilesForTheNextOne) {
    struct Case {
        const char* name;
        const char* mode;
        bool wrongPassword;
        bool serverDown;
        bool unreachable;  // the server, not the file: nothing else is tried
    };
    const Case cases[] = {
        {"wrong password", "normal", true, false, true},
        {"server down", "normal", false, true, true},
        {"STOR refused", "refuse", false, false, false},
        {"transfer stalls", "stall", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::log::clearCapture();
        writeTwoFiles();
        FtpServerOptions options;
        options.mode = c.mode;
        FtpTestServer failing(options);
        ASSERT_TRUE(failing.running()) << failing.error();
        useServer(failing);
        if (c.wrongPassword) engine::Settings::set("ftp_password", "wrong-" + options.password);
        if (c.serverDown) failing.stop();

        upload_to_ftp* uploader = makeUploader();
        upload(uploader);

        EXPECT_TRUE(local(kFileA));
        EXPECT_TRUE(local(kFileB));
        EXPECT_EQ(readFile(data.file(kFileA)), kBytesA);
        const int tried = c.unreachable ? 1 : 2;
        EXPECT_EQ(countStartingWith("Upload " + data.path()), tried);
        EXPECT_EQ(countStartingWith("Error uploading file: "), tried);
        for (const auto& l : engine::log::captured())
            if (l.text.rfind("Error uploading file: ", 0) == 0) {
                EXPECT_EQ(l.level, engine::log::Level::Error);
            }
        EXPECT_FALSE(logged("Upload successful."));
        expectNeverLogged(options.password);
        EXPECT_EQ(failing.files().count(kFileA), 0u);

        FtpTestServer working;
        ASSERT_TRUE(working.running()) << working.error();
        useServer(working);
        if (!c.unreachable) {
            // The files wait for their next try, not for the next attempt.
            upload(uploader);
            EXPECT_TRUE(local(kFileA));
            EXPECT_TRUE(working.files().empty());
            advanceClock(30);
        }
        upload(uploader);
        EXPECT_EQ(working.files(),
                  (std::map<std::string, std::string>{{kFileA, kBytesA}, {kFileB, kBytesB}}));
        EXPECT_FALSE(local(kFileA));
        EXPECT_FALSE(local(kFileB));
        engine::destroyNow(&uploader->object());
    }
}

// A server that refuses one file for ever: every other file still arrives,
// the refused one stays on the device and is tried less and less often; the
// first failure of each day is an error line and a record in the visit's
// statistics, the others are info lines.
TEST_F(UploadToFtpTest, AFileRefusedForEverHoldsBackNoOther) {
    FtpServerOptions options;
    options.refuseName = "dev_2024_03_09_10";
    FtpTestServer server(options);
    ASSERT_TRUE(server.running()) << server.error();
    useServer(server);
    writeTwoFiles();
    const std::string kFileC = "dev_2024_03_09_12_00_00.stat";
    const std::string bytesC =
        "\xEF\xBB\xBFStatistiques 03/09/2024 12:00:00\nmode_guide 03/09/2024 12:00:09\n";
    writeFile(data.file(kFileC), bytesC);
    auto* recorder = engine::SceneObject::create("Stats")->addComponent<StatsManager>();
    upload_to_ftp* uploader = makeUploader();
    const std::string refused = data.file(kFileA);
    auto triesOfA = [&] { return countLogged("Upload " + refused); };

    upload(uploader);
    EXPECT_EQ(server.files(), (std::map<std::string, std::string>{{kFileB, kBytesB}, {kFileC, bytesC}}));
    EXPECT_TRUE(local(kFileA));
    EXPECT_EQ(countStartingWith("Error uploading file: "), 1);
    EXPECT_EQ(uploader->failures(refused), 1);
    EXPECT_EQ(recorder->stats().back(),
              std::string("statsUploadFailed_") + kFileA + ":1 03/09/2024 14:05:33");

    // Tried again 30 s after the first failure, 60 s after the second, 120 s
    // after the third: attempts in between leave it alone.
    const struct {
        int seconds;
        int tries;
    } steps[] = {{10, 1}, {21, 2}, {30, 2}, {31, 3}, {119, 3}, {1, 4}};
    for (const auto& step : steps) {
        advanceClock(step.seconds);
        upload(uploader);
        EXPECT_EQ(triesOfA(), step.tries) << "after " << step.seconds << " s more";
    }
    EXPECT_EQ(countStartingWith("Error uploading file: "), 1) << "once a day at error level";
    EXPECT_EQ(countLogged("failed again"), 3);
    EXPECT_TRUE(local(kFileA));

    // The next day it is reported once more, and counted again.
    now.day += 1;
    upload(uploader);
    EXPECT_EQ(countStartingWith("Error uploading file: "), 2);
    EXPECT_EQ(recorder->stats().back(),
              std::string("statsUploadFailed_") + kFileA + ":5 03/10/2024 14:09:05");
    for (const auto& l : engine::log::captured())
        if (l.level == engine::log::Level::Error) {
            EXPECT_EQ(l.text.rfind("Error uploading file: ", 0), 0u) << l.text;
        }
    // Nothing else was sent again, nothing was sent twice.
    EXPECT_EQ(server.files(), (std::map<std::string, std::string>{{kFileB, kBytesB}, {kFileC, bytesC}}));
}

// A name the server holds already (another tablet with the same id, a clock
// set back) is never written over: the file goes under the next free second
// of the format, on a server that would overwrite as on one that would not.
TEST_F(UploadToFtpTest, ANameTakenOnTheServerGoesUnderTheNextFreeSecond) {
    for (bool writeOnce : {false, true}) {
        SCOPED_TRACE(writeOnce ? "write-once server" : "server that overwrites");
        engine::log::clearCapture();
        FtpServerOptions options;
        options.noOverwrite = writeOnce;
        FtpTestServer server(options);
        ASSERT_TRUE(server.running()) << server.error();
        useServer(server);
        const std::string theirs =
            "\xEF\xBB\xBFStatistiques 03/09/2024 10:00:00\nlangue_DE 03/09/2024 10:00:04\n";
        writeFile(server.root() + "/" + kFileA, theirs);
        writeFile(server.root() + "/dev_2024_03_09_10_00_01.stat", theirs + "x");
        writeFile(data.file(kFileA), kBytesA);
        upload_to_ftp* uploader = makeUploader();

        upload(uploader);
        EXPECT_EQ(server.files(),
                  (std::map<std::string, std::string>{{kFileA, theirs},
                                                      {"dev_2024_03_09_10_00_01.stat", theirs + "x"},
                                                      {"dev_2024_03_09_10_00_02.stat", kBytesA}}));
        EXPECT_FALSE(local(kFileA));
        EXPECT_TRUE(logged(std::string(kFileA) + " is on the server as dev_2024_03_09_10_00_02.stat"));
        EXPECT_TRUE(logged("Upload successful."));
        engine::destroyNow(&uploader->object());
    }
}

// Nothing of the password is taken out of messages (none is ever put into
// one), so a one-letter password leaves every line as it reads.
TEST_F(UploadToFtpTest, AOneLetterPasswordLeavesTheLogLinesWhole) {
    struct Case {
        const char* mode;
        const char* words;  // in the error line
    };
    const Case cases[] = {{"normal", ""}, {"refuse", "Upload failed"}, {"stall", "timeout"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        engine::log::clearCapture();
        FtpServerOptions options;
        options.mode = c.mode;
        options.password = "p";
        FtpTestServer server(options);
        ASSERT_TRUE(server.running()) << server.error();
        useServer(server);
        writeFile(data.file(kFileA), kBytesA);
        upload_to_ftp* uploader = makeUploader();
        upload(uploader);
        EXPECT_TRUE(logged("Upload " + data.file(kFileA)));
        if (*c.words) {
            EXPECT_TRUE(logged(std::string("Error uploading file: ")));
            EXPECT_TRUE(logged(c.words));
        } else {
            EXPECT_TRUE(logged("Upload successful."));
        }
        expectNeverLogged("***");
        engine::destroyNow(&uploader->object());
        std::filesystem::remove(data.file(kFileA));
    }
}

TEST_F(UploadToFtpTest, FileGoneSinceListingFailsLikeAnyUpload) {
    FtpTestServer server;
    ASSERT_TRUE(server.running()) << server.error();
    useServer(server);
    writeFile(data.file(kFileB), kBytesB);
    upload_to_ftp* uploader = makeUploader();
    uploader->SendFileList({data.file(kFileA), data.file(kFileB)});
    finish(uploader);
    EXPECT_TRUE(logged("Error uploading file: cannot open " + data.file(kFileA)));
    EXPECT_EQ(server.files(), (std::map<std::string, std::string>{{kFileB, kBytesB}}));
    EXPECT_FALSE(local(kFileB));
}

TEST_F(UploadToFtpTest, DeploymentSettingsOverrideTheScene) {
    FtpTestServer server;
    ASSERT_TRUE(server.running()) << server.error();
    std::filesystem::create_directories(server.root() + "/incoming");
    upload_to_ftp* uploader = makeUploader();
    // The scene values for server, user and password would all fail if used, so a file that
    // arrives proves that the settings won. The path is a working one and is needed in the second
    // half.
    uploader->FTPServer = "127.0.0.1:1";
    uploader->FTPUserName = "scene-user";
    uploader->FTPPassword = "scene-password";
    uploader->FTPPath = "./";

    // From the environment...
    setenv("VESTIGE_FTP_SERVER", server.server().c_str(), 1);
    setenv("VESTIGE_FTP_USER", server.options().user.c_str(), 1);
    setenv("VESTIGE_FTP_PASSWORD", server.options().password.c_str(), 1);
    setenv("VESTIGE_FTP_PATH", "incoming", 1);
    writeFile(data.file(kFileA), kBytesA);
    upload(uploader);
    // Cleared before the second half, because the environment would win over the settings file and
    // hide whether that file is read. The variables belong to the whole process and would also
    // reach later tests.
    for (const char* v :
         {"VESTIGE_FTP_SERVER", "VESTIGE_FTP_USER", "VESTIGE_FTP_PASSWORD", "VESTIGE_FTP_PATH"})
        unsetenv(v);
    EXPECT_EQ(readFile(server.root() + "/incoming/" + kFileA), kBytesA);

    // ...and from the settings file, which loses to the environment.
    const std::string settingsFile = data.file("site.conf");
    writeFile(settingsFile, "# site\nftp_server = " + server.server() +
                                "\nftp_user = " + server.options().user +
                                "\nftp_password = " + server.options().password + "\n");
    // The settings file lies in the data folder but is not a .stat file, so the upload below
    // leaves it alone.
    ASSERT_TRUE(engine::Settings::loadFile(settingsFile));
    writeFile(data.file(kFileB), kBytesB);
    upload(uploader);
    // This file lands in the root, not in incoming: the variable is gone and the settings file
    // names no path, so the scene's "./" applies.
    EXPECT_EQ(readFile(server.root() + "/" + kFileB), kBytesB);
    expectNeverLogged(server.options().password);
    expectNeverLogged("scene-password");
}

TEST_F(UploadToFtpTest, SceneValuesServeWhenNoSettingIsGiven) {
    FtpTestServer server;
    ASSERT_TRUE(server.running()) << server.error();
    upload_to_ftp* uploader = makeUploader();
    // SetUp left no FTP server, user or password in the settings, so these fields are what the
    // attempt uses.
    uploader->FTPServer = server.server();
    uploader->FTPUserName = server.options().user;
    uploader->FTPPassword = server.options().password;
    writeFile(data.file(kFileA), kBytesA);
    upload(uploader);
    EXPECT_EQ(readFile(server.root() + "/" + kFileA), kBytesA);
}

TEST_F(UploadToFtpTest, WithoutServerNothingIsSentAndTheReasonIsLogged) {
    writeFile(data.file(kFileA), kBytesA);
    // Neither a setting nor a field names a server here. The network is reachable, so the attempt
    // gets past the network rules and fails for the missing server.
    upload(makeUploader());
    EXPECT_TRUE(local(kFileA));
    EXPECT_TRUE(logged("Error uploading file: no FTP server configured"));
}

TEST_F(UploadToFtpTest, TlsSettingEncryptsOrRefuses) {
    FtpServerOptions options;
    options.tls = true;
    FtpTestServer server(options);
    ASSERT_TRUE(server.running()) << server.error();
    useServer(server);
    writeFile(data.file(kFileA), kBytesA);
    upload_to_ftp* uploader = makeUploader();

    // Plain FTP to a server that demands TLS: refused, file kept.
    upload(uploader);
    EXPECT_TRUE(local(kFileA));

    // A value that is neither on nor off never falls back to plain FTP.
    engine::log::clearCapture();
    // The setting is read for each attempt, so one uploader goes through plain, unknown and
    // encrypted in turn.
    engine::Settings::set("ftp_tls", "perhaps");
    upload(uploader);
    EXPECT_TRUE(local(kFileA));
    EXPECT_TRUE(logged("Error uploading file: unknown ftp_tls value"));

    engine::Settings::set("ftp_tls", "on");
    // Gives the client the test server's own CA file. With this and "on" the third attempt
    // delivers the file that the first two kept.
    engine::Settings::set("ftp_ca_file", server.caFile());
    upload(uploader);
    EXPECT_FALSE(local(kFileA));
    EXPECT_EQ(readFile(server.root() + "/" + kFileA), kBytesA);
    expectNeverLogged(options.password);
}

// A server that takes the connection and never answers: frames go on while
// the attempt waits for it, and the attempt ends as a synchronous one would.
TEST_F(UploadToFtpTest, ASilentServerNeverHoldsTheFrame) {
    FtpServerOptions options;
    options.mode = "mute";
    FtpTestServer server(options);
    ASSERT_TRUE(server.running()) << server.error();
    useServer(server);
    engine::Settings::set("ftp_timeout", "2");
    writeTwoFiles();
    upload_to_ftp* uploader = makeUploader();

    uploader->UploadStatFiles();
    // The ten frames run without a pause, so they should be over long before the timeout of 2. The
    // check comes before each frame, so a failure names the first frame that came too late.
    for (int frame = 0; frame < 10; ++frame) {
        EXPECT_FALSE(logged("Error uploading file: "))
            << "the attempt ended before frame " << frame << " ran";
        eng().frame(0.02f);
    }
    EXPECT_TRUE(uploader->uploading());
    finish(uploader);

    std::vector<std::string> lines;
    for (const auto& l : engine::log::captured()) lines.push_back(l.text);
    // Start line, first file, error: the second file is not tried after a timeout either.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "try to connect");
    EXPECT_EQ(lines[1], "Upload " + data.file(kFileA));
    EXPECT_EQ(lines[2].rfind("Error uploading file: ", 0), 0u) << lines[2];
    EXPECT_EQ(readFile(data.file(kFileA)), kBytesA);
    EXPECT_EQ(readFile(data.file(kFileB)), kBytesB);
}

// Requests made while an attempt runs start no second one beside it: they are
// folded into one follow-up, which lists the folder when it starts.
TEST_F(UploadToFtpTest, RequestsDuringAnAttemptMakeOneFollowUp) {
    FtpServerOptions muteOptions;
    muteOptions.mode = "mute";
    FtpTestServer mute(muteOptions);
    FtpTestServer working;
    ASSERT_TRUE(mute.running()) << mute.error();
    ASSERT_TRUE(working.running()) << working.error();
    useServer(mute);
    engine::Settings::set("ftp_timeout", "1");
    writeFile(data.file(kFileA), kBytesA);
    upload_to_ftp* uploader = makeUploader();

    uploader->UploadStatFiles();
    eng().frame(0.02f);
    ASSERT_TRUE(uploader->uploading());
    uploader->UploadStatFiles();
    uploader->UploadStatFiles();
    uploader->SendFileList({data.file(kFileA)});
    writeFile(data.file(kFileB), kBytesB);  // saved meanwhile: the follow-up finds it
    useServer(working);
    engine::Settings::set("ftp_timeout", "5");
    EXPECT_EQ(countLogged("try to connect"), 1);
    finish(uploader);

    std::vector<std::string> lines;
    for (const auto& l : engine::log::captured()) lines.push_back(l.text);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "try to connect");
    EXPECT_EQ(lines[1], "Upload " + data.file(kFileA));
    EXPECT_EQ(lines[2].rfind("Error uploading file: ", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3], "try to connect");
    EXPECT_EQ(lines[4], "Upload " + data.file(kFileA));
    EXPECT_EQ(lines[5], "Upload successful.");
    EXPECT_EQ(lines[6], "Upload " + data.file(kFileB));
    EXPECT_EQ(lines[7], "Upload successful.");
    EXPECT_EQ(readFile(working.root() + "/" + kFileA), kBytesA);
    EXPECT_EQ(readFile(working.root() + "/" + kFileB), kBytesB);
    EXPECT_FALSE(local(kFileA));
    EXPECT_FALSE(local(kFileB));
}

// A file saved again while it is on its way holds events the server has not
// got: it stays, and the next attempt sends it, without touching the copy the
// server holds (the recorder never sends the file it writes, so only
// something else can do this).
TEST_F(UploadToFtpTest, AFileSavedAgainWhileSentStaysForTheNextAttempt) {
    FtpTestServer server;
    ASSERT_TRUE(server.running()) << server.error();
    useServer(server);
    writeFile(data.file(kFileA), kBytesA);
    upload_to_ftp* uploader = makeUploader();

    uploader->UploadStatFiles();
    // Wait, without a frame (so the result is not handled yet), until the
    // server holds the first version; then save a newer one.
    for (int i = 0; i < 1000 && readFile(server.root() + "/" + kFileA) != kBytesA; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(readFile(server.root() + "/" + kFileA), kBytesA);
    const std::string newer = kBytesA + "langue_DE 03/09/2024 10:00:05\n";
    std::string error;
    ASSERT_TRUE(stats::replaceFileAtomically(data.file(kFileA), newer, error)) << error;
    finish(uploader);

    EXPECT_TRUE(logged("Upload successful."));
    EXPECT_TRUE(logged("was saved again while it was sent"));
    EXPECT_EQ(readFile(data.file(kFileA)), newer);

    upload(uploader);
    EXPECT_EQ(server.files(), (std::map<std::string, std::string>{{kFileA, kBytesA},
                                                                  {"dev_2024_03_09_10_00_01.stat", newer}}));
    EXPECT_FALSE(local(kFileA));
}

// The file the recorder writes is not sent: a name on the server must keep
// its content, and the recorder may add to it any moment. It goes once the
// recorder has begun the next one. Should a version of it reach the server
// all the same (sent by hand), what the recorder writes after goes to a file
// of its own: every record reaches the server exactly once.
TEST_F(UploadToFtpTest, TheFileBeingWrittenGoesOnceFinishedAndEveryRecordOnce) {
    FtpTestServer server;
    ASSERT_TRUE(server.running()) << server.error();
    useServer(server);
    auto* recorder = engine::SceneObject::create("Stats")->addComponent<StatsManager>();
    upload_to_ftp* uploader = makeUploader();
    recorder->addTagStats("langue", "EN");
    ASSERT_TRUE(recorder->Save());
    const std::string first = recorder->path();

    upload(uploader);
    EXPECT_TRUE(server.files().empty());
    EXPECT_TRUE(std::filesystem::exists(first));

    // Sent by hand while open; the next save starts a file of its own.
    ASSERT_TRUE(upload_to_ftp::UploadFile(first, server.server(), server.options().user,
                                          server.options().password, "./"));
    advanceClock(3);
    recorder->addTagStats("mode", "guide");
    ASSERT_TRUE(recorder->Save());
    const std::string second = recorder->path();
    EXPECT_NE(second, first);
    const std::string id = engine::Input::deviceId();
    EXPECT_EQ(std::filesystem::path(second).filename(), id + "_2024_03_09_14_05_36.stat");

    recorder->init();
    upload(uploader);
    const std::string header = "\xEF\xBB\xBFStatistiques ";
    EXPECT_EQ(server.files(), (std::map<std::string, std::string>{
                                  {id + "_2024_03_09_14_05_33.stat",
                                   header + "03/09/2024 14:05:33\nlangue_EN 03/09/2024 14:05:33\n"},
                                  {id + "_2024_03_09_14_05_36.stat",
                                   header + "03/09/2024 14:05:36\nmode_guide 03/09/2024 14:05:36\n"}}));
    EXPECT_FALSE(std::filesystem::exists(second));
}

// Quitting (or losing the uploader) while a transfer hangs takes a bounded
// time and keeps every file that was not sent.
TEST_F(UploadToFtpTest, EndingDuringAStuckTransferIsBoundedAndKeepsTheFiles) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*end)(engine::Engine&, upload_to_ftp&);
    };
    const Case cases[] = {
        {"quit", [](engine::Engine& e, upload_to_ftp&) { e.quit(); }},
        {"uploader destroyed", [](engine::Engine&, upload_to_ftp& u) { engine::destroyNow(&u.object()); }},
    };
    FtpServerOptions options;
    options.mode = "mute";
    FtpTestServer server(options);
    ASSERT_TRUE(server.running()) << server.error();
    useServer(server);
    // Left alone, the silent server would hold the attempt for minutes.
    engine::Settings::set("ftp_timeout", "60");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::log::clearCapture();
        writeTwoFiles();
        upload_to_ftp* uploader = makeUploader();
        // Ending the attempt may destroy the uploader, which leaves the plain pointer dangling.
        // This reference can still be tested afterwards.
        const engine::Ref<upload_to_ftp> kept(uploader);
        uploader->UploadStatFiles();
        // Until the first file is on its way.
        for (int i = 0; i < 500 && !logged("Upload " + data.path()); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            eng().frame(0.02f);
        }
        ASSERT_TRUE(uploader->uploading());

        const auto start = std::chrono::steady_clock::now();
        c.end(eng(), *uploader);
        const auto took = std::chrono::steady_clock::now() - start;

        // A bound of behaviour, not a speed: a few seconds of grace and the
        // cancel, against the minute the transfer would otherwise take.
        EXPECT_LT(took, std::chrono::seconds(15));
        // Checked with no frame in between: the ended attempt has already logged its one error
        // when the call returns.
        EXPECT_EQ(countStartingWith("Error uploading file: "), 1);
        EXPECT_EQ(readFile(data.file(kFileA)), kBytesA);
        EXPECT_EQ(readFile(data.file(kFileB)), kBytesB);
        // Nothing of the ended attempt comes later.
        const size_t lines = engine::log::captured().size();
        // A result still waiting to be handled would be logged in this frame and change the count.
        eng().frame(0.02f);
        EXPECT_EQ(engine::log::captured().size(), lines);
        // Where the uploader outlived the ending it is removed here, so the next case can make its
        // own.
        if (kept) engine::destroyNow(&kept->object());
    }
}

TEST_F(UploadToFtpTest, RepeatsEveryWaitingTimeFromTheFirstFrame) {
    // Without a network each attempt ends at once, with no server or worker to wait for, so the
    // start lines count the attempts.
    engine::Input::state().reachability = NetworkReachability::NotReachable;
    upload_to_ftp* uploader = makeUploader();
    uploader->waitingTime = 10;
    // The runs add up: nothing by 9.5 s, one attempt by 10.5 s and two by 20.5 s. The first comes
    // after a full period, not at the start, and stopping half a second off the mark keeps the
    // counts clear of the exact moment.
    run(9.5f);
    EXPECT_EQ(countLogged("try to connect"), 0);
    run(1.0f);
    EXPECT_EQ(countLogged("try to connect"), 1);
    run(10.0f);
    EXPECT_EQ(countLogged("try to connect"), 2);

    engine::log::clearCapture();
    upload_to_ftp* manual = makeUploader("Second");  // removes itself: one uploader
    // Taken before the frames that remove the object, since `manual` must not be used after them.
    engine::Ref<engine::SceneObject> second(&manual->object());
    run(0.5f);
    EXPECT_FALSE(second);
    EXPECT_EQ(upload_to_ftp::instance.get(), uploader);
}

TEST_F(UploadToFtpTest, APeriodBelowOneSecondIsOneSecond) {
    engine::Input::state().reachability = NetworkReachability::NotReachable;
    for (int waitingTime : {0, -5}) {
        SCOPED_TRACE(waitingTime);
        engine::log::clearCapture();
        upload_to_ftp* uploader = makeUploader();
        uploader->waitingTime = waitingTime;
        run(10.5f);
        // With the period raised to 1 s, attempts fall at about 1, 2 and so on up to 10 s within
        // the 10.5 s. A period of 0 taken literally would give one in each of the 42 frames.
        EXPECT_EQ(countLogged("try to connect"), 10);
        // The warning comes once for the uploader, not with each of its ten attempts.
        EXPECT_EQ(countLogged("waitingTime " + std::to_string(waitingTime) + " s is below 1 s"), 1);
        engine::destroyNow(&uploader->object());
    }
}

// Switched off, the uploader makes no attempt; switched on again, it repeats
// as before, a full period after it came back.
TEST_F(UploadToFtpTest, RepeatingStopsWhileOffAndResumesWhenOnAgain) {
    engine::Input::state().reachability = NetworkReachability::NotReachable;
    struct Case {
        const char* name;
        void (*setOn)(upload_to_ftp&, bool);
    };
    // There are two ways to switch it off, through its object or through the component itself, and
    // both must stop and restart the timer alike.
    const Case cases[] = {
        {"object", [](upload_to_ftp& u, bool on) { u.object().setActive(on); }},
        {"component", [](upload_to_ftp& u, bool on) { u.setEnabled(on); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::log::clearCapture();
        upload_to_ftp* uploader = makeUploader();
        uploader->waitingTime = 10;
        run(10.5f);
        EXPECT_EQ(countLogged("try to connect"), 1);
        c.setOn(*uploader, false);
        // Three periods pass while it is off, and none of them is made up for later.
        run(30.0f);
        EXPECT_EQ(countLogged("try to connect"), 1);
        c.setOn(*uploader, true);
        // The period starts afresh on switching on: still nothing new after 9.5 s, the second
        // attempt by 10.5 s and the third by 20.5 s.
        run(9.5f);
        EXPECT_EQ(countLogged("try to connect"), 1);
        run(1.0f);
        EXPECT_EQ(countLogged("try to connect"), 2);
        run(10.0f);
        EXPECT_EQ(countLogged("try to connect"), 3);
        engine::destroyNow(&uploader->object());
    }
}

TEST_F(UploadToFtpTest, NoRepeatWithoutAutoRepeat) {
    engine::Input::state().reachability = NetworkReachability::NotReachable;
    upload_to_ftp* uploader = makeUploader();
    // Set after the component was added but before its first frame, which is early enough to keep
    // the timer from starting.
    uploader->autoRepeat = false;
    run(30.0f);
    EXPECT_EQ(countLogged("try to connect"), 0);
}

// What the stillness watcher does when the tablet is put down: save, start a
// new file, upload (the finished one; the new one is the recorder's).
TEST_F(UploadToFtpTest, RestCycleSendsTheFinishedFileAndStartsANewOne) {
    FtpTestServer server;
    ASSERT_TRUE(server.running()) << server.error();
    useServer(server);
    auto* recorder = engine::SceneObject::create("Stats")->addComponent<StatsManager>();
    makeUploader();
    recorder->addTagStats("langue", "EN");
    const std::string finished = recorder->path();
    const std::string name = std::filesystem::path(finished).filename().string();

    advanceClock(15);
    ASSERT_TRUE(StatsManager::instance->Save());
    StatsManager::instance->init();
    upload_to_ftp::instance->UploadStatFiles();
    finish(upload_to_ftp::instance.get());

    EXPECT_FALSE(std::filesystem::exists(finished));
    EXPECT_EQ(readFile(server.root() + "/" + name),
              "\xEF\xBB\xBFStatistiques 03/09/2024 14:05:33\nlangue_EN 03/09/2024 14:05:33\n");
    EXPECT_NE(recorder->path(), finished);
    EXPECT_EQ(recorder->stats(), std::vector<std::string>{"Statistiques 03/09/2024 14:05:48"});
}

}  // namespace
