// The device id names every statistics file on the server. A system without a
// machine id once gave every such tablet the same fixed id, so two of them
// writing a file in the same second replaced each other's file there: each
// device now makes an id of its own once and keeps it in its data folder.

#include "platform/engine/input.h"
#include "stats/stats_manager.h"
#include "stats/upload_to_ftp.h"

#include "ftp_test_server.h"
#include "stats_test_support.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

namespace {

using vestige::testing::FtpTestServer;
using vestige::testing::readFile;
using vestige::testing::TempDir;
using vestige::testing::writeFile;

const std::vector<std::string> kSystemMachineIdFiles{"/etc/machine-id", "/var/lib/dbus/machine-id"};

bool madeIdForm(const std::string& id) {
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

class DeviceId : public vestige::testing::StatsComponentTest {
protected:
    void SetUp() override {
        StatsComponentTest::SetUp();
        // A system that gives no machine id.
        noMachineId();
    }
    void TearDown() override {
        engine::Input::setMachineIdFiles(kSystemMachineIdFiles);
        engine::Input::setDeviceIdSource("");
        StatsComponentTest::TearDown();
    }
    // Also forgets the id of the run so far, as a new run would.
    void noMachineId() {
        engine::Input::setMachineIdFiles({machine.file("machine-id")});
        engine::Input::setDeviceIdSource("");
    }
    TempDir machine;
};

TEST_F(DeviceId, WithoutAMachineIdEachDeviceMakesItsOwnOnceAndKeepsIt) {
    TempDir deviceA, deviceB;
    engine::Settings::set("data_dir", deviceA.path());
    const std::string a = engine::Input::deviceId();
    EXPECT_TRUE(madeIdForm(a)) << a;
    EXPECT_EQ(engine::Input::deviceId(), a);
    EXPECT_EQ(readFile(deviceA.file("device-id")), a + "\n");
    EXPECT_TRUE(logged("Device id: the system gives none; made one for this device, kept in " +
                       deviceA.file("device-id")));

    engine::Settings::set("data_dir", deviceB.path());
    const std::string b = engine::Input::deviceId();
    EXPECT_TRUE(madeIdForm(b)) << b;
    EXPECT_NE(a, b);

    // The next run of device A uses its kept id.
    noMachineId();
    engine::Settings::set("data_dir", deviceA.path());
    EXPECT_EQ(engine::Input::deviceId(), a);

    // A damaged id file is replaced by a new id.
    writeFile(deviceA.file("device-id"), "not an id\n");
    noMachineId();
    const std::string made = engine::Input::deviceId();
    EXPECT_TRUE(madeIdForm(made)) << made;
    EXPECT_EQ(readFile(deviceA.file("device-id")), made + "\n");
    EXPECT_TRUE(logged("(the one there was damaged)"));
    // Nothing but the id file is left in the data folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(deviceA.path()), {}), 1);
}

TEST_F(DeviceId, AMachineIdGivesAStableIdAndTheSettingWinsOverAll) {
    const std::string raw = "4c4c4544003710398037b4c04f4d4d32";
    writeFile(machine.file("machine-id"), raw + "\n");
    noMachineId();  // reads the file now there
    const std::string derived = engine::Input::deviceId();
    EXPECT_TRUE(madeIdForm(derived)) << derived;
    EXPECT_NE(derived, raw);  // the machine id itself never leaves the device
    noMachineId();
    EXPECT_EQ(engine::Input::deviceId(), derived);
    EXPECT_FALSE(std::filesystem::exists(data.file("device-id")));

    // Tablets cloned from one system image share its machine id.
    engine::Settings::set("device_id", "tablet-07");
    EXPECT_EQ(engine::Input::deviceId(), "tablet-07");
    engine::Settings::set("device_id", "");
    EXPECT_EQ(engine::Input::deviceId(), derived);
}

// Two tablets without a machine id, each starting a record in the same second
// and sending it to the same server: two files, each with its own records.
TEST_F(DeviceId, TwoDevicesWithoutAMachineIdNeverShareAFileOnTheServer) {
    FtpTestServer server;
    ASSERT_TRUE(server.running()) << server.error();
    engine::Settings::set("ftp_server", server.server());
    engine::Settings::set("ftp_user", server.options().user);
    engine::Settings::set("ftp_password", server.options().password);
    engine::Input::state().reachability = engine::NetworkReachability::ViaLocalAreaNetwork;

    TempDir deviceA, deviceB;
    std::map<std::string, std::string> written;  // name → bytes, as each device wrote them
    std::set<std::string> ids;
    for (const auto* device : {&deviceA, &deviceB}) {
        noMachineId();
        engine::Settings::set("data_dir", device->path());
        auto* recorder = engine::SceneObject::create("Stats")->addComponent<StatsManager>();
        auto* uploader = engine::SceneObject::create("Uploader")->addComponent<upload_to_ftp>();
        recorder->addTagStats("langue", device == &deviceA ? "EN" : "DE");
        ASSERT_TRUE(recorder->Save());
        const std::string finished = recorder->path();
        written[std::filesystem::path(finished).filename().string()] = readFile(finished);
        ids.insert(engine::Input::deviceId());
        recorder->init();
        uploader->UploadStatFiles();
        for (int i = 0; i < 3000 && uploader->uploading(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            eng().frame(0.02f);
        }
        ASSERT_FALSE(uploader->uploading());
        EXPECT_FALSE(std::filesystem::exists(finished));
        engine::destroyNow(&recorder->object());
        engine::destroyNow(&uploader->object());
    }
    EXPECT_EQ(ids.size(), 2u);
    EXPECT_EQ(written.size(), 2u);
    EXPECT_EQ(server.files(), written);
}

}  // namespace
