// Fuzz entry for the asset readers. The first byte picks the reader, the rest is
// its input: a whole zip archive (opened, every entry loaded), a picture, a sound,
// a .mat, an OBJ, a glTF or a template. Every reader must refuse bad input with a
// log line, never crash or run away with memory.

#include "platform/assets/assets.h"
#include "platform/assets/image_codec.h"
#include "platform/engine/log.h"
#include "read_result_check.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

using namespace engine;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    log::setConsole(false);
    Shaders::registerShader("Skybox/Blend6");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::span<const std::uint8_t> body(data + 1, size - 1);
    const std::string_view text(reinterpret_cast<const char*>(body.data()), body.size());
    switch (data[0] % 7) {
        case 0: {
            static const std::string path = "/tmp/vestige-fuzz-" + std::to_string(::getpid()) + ".zip";
            if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
                std::fwrite(body.data(), 1, body.size(), f);
                std::fclose(f);
            }
            if (auto archive = AssetArchive::open(path)) {
                archive->loadAllAssets<Asset>();
                archive->loadAllAssets<Sprite>();
                archive->unload(true);
            }
            Assets::releaseUnused();
            break;
        }
        case 1:
            image::decode(body);
            break;
        case 2:
            AudioClip::decode("fuzz", body);
            break;
        case 3: {
            ReadResult read("fuzz.mat");
            const bool kept = Material::parse(
                                  "fuzz", text, [](std::string_view) { return nullptr; }, read) != nullptr;
            fuzzing::checkReadResult(read, text, kept);
            break;
        }
        case 4: {
            ReadResult read("fuzz.obj");
            const bool kept = Mesh::parseObj("fuzz", text, read) != nullptr;
            fuzzing::checkReadResult(read, text, kept);
            break;
        }
        case 5:
            Mesh::parseGltf("fuzz", body, [](std::string_view) { return std::nullopt; });
            break;
        case 6: {
            ReadResult read;
            const bool made = ObjectTemplate::parse("fuzz", std::string(text), "fuzz", read) != nullptr;
            fuzzing::checkReadResult(read, text, made);
            break;
        }
    }
    return 0;
}
