// Feeds arbitrary OBJ files and materials libraries to the mesh reader: the
// input is an OBJ, then a line "=====", then the .mtl that each of its mtllib
// lines gets. Read twice: directly (every picture a library names is found,
// but for names holding "missing") and as entries of an asset archive with one
// picture, as the guide loads models. A mesh that is read must hold together:
// every index names a vertex and every submesh lies in the index list.

#include "platform/assets/assets.h"
#include "platform/assets/image_codec.h"
#include "platform/engine/log.h"
#include "platform/render/builtin_shaders.h"
#include "platform/render/mesh_renderer.h"
#include "read_result_check.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace engine;

namespace {

std::vector<std::uint8_t> picture() {
    image::Image img;
    img.width = img.height = 2;
    img.rgba.assign(16, 200);
    return image::encodePng(img);
}

void check(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh) return;
    if (!mesh->indexProblem().empty()) std::abort();
    MeshRenderer renderer;
    renderer.mesh = mesh;
    for (Material* m : renderer.sharedMaterials())
        if (m) (void)m->getTexture("_MainTex");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    log::setConsole(false);
    render::registerBuiltinShaders();
    assets::install();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find("\n=====\n");
    const std::string_view obj = input.substr(0, cut);
    const std::string mtl(cut == std::string_view::npos ? std::string_view() : input.substr(cut + 7));

    static const auto texture =
        std::make_shared<Texture>("stone", 1, 1, std::vector<std::uint8_t>{1, 2, 3, 255});
    ObjSiblings siblings;
    siblings.readText = [&](std::string_view) -> std::optional<std::string> { return mtl; };
    siblings.texture = [](std::string_view ref) -> std::shared_ptr<Texture> {
        return ref.find("missing") == std::string_view::npos ? texture : nullptr;
    };
    std::vector<std::string> warnings;
    std::string error;
    check(Mesh::parseObj("fuzz", obj, &error, &siblings, &warnings));
    // The issues stand on lines of the OBJ or of its library, and a refusal says why.
    ReadResult read("fuzz.obj");
    const bool kept = Mesh::parseObj("fuzz", obj, read, &siblings) != nullptr;
    fuzzing::checkReadResultByFile(read, {{"fuzz.obj", obj}}, mtl);
    if (!kept && read.count(log::Level::Error) == 0) __builtin_trap();

    static const std::string path = "/tmp/vestige-fuzz-obj-" + std::to_string(::getpid()) + ".zip";
    static const std::vector<std::uint8_t> png = picture();
    if (assets::writeArchive(path, {{"model.obj", {obj.begin(), obj.end()}},
                                    {"maquette.mtl", {mtl.begin(), mtl.end()}},
                                    {"stone.png", png}})) {
        if (auto archive = AssetArchive::open(path)) {
            check(archive->loadAsset<Mesh>("model").shared());
            archive->unload(true);
        }
    }
    Assets::releaseUnused();
    return 0;
}
