#pragma once
// The period blend of the panorama: the main camera's sky material (the blend
// material) holds two sets of six face textures and a blend value. Switch360
// keeps every face texture of every period of the current POI and loads two
// neighbouring periods into the two slot sets (period p into set 1, p + 1 into
// set 2); moving between periods is then a change of "_Blend", plus a reload of
// the slot sets when the pair changes.
//
// Face textures are named "<anything><period>_<face>": split at "_", the last
// part is the face number (1 front, 2 left, 3 back, 4 right, 5 up, 6 down) and
// the last character of the part before it is the period digit.

#include "platform/assets/material.h"
#include "platform/assets/texture.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Kovra {

class Switch360 : public engine::Behaviour {
public:
    // The renderer's blended six-sided sky and its property names.
    static constexpr const char* kBlendShader = "Skybox/6 Sided Blend";
    static constexpr const char* kBlendProperty = "_Blend";
    static constexpr std::array<const char*, 6> kFacePrefixes = {"_FrontTex", "_LeftTex", "_BackTex",
                                                                 "_RightTex", "_UpTex",   "_DownTex"};
    // "_FrontTex1" … "_DownTex2"; empty for a face outside 1 to 6.
    static std::string faceProperty(int face, int set);

    static engine::Ref<Switch360> instance;

    // Every face texture of the current POI, all periods.
    std::vector<engine::AssetRef<engine::Texture>> cubemaps;
    // Periods whose faces are still being decoded (the panorama fills it). While
    // one of them belongs in a slot set, that set shows the other period of the
    // pair instead of black or a former POI, until its faces are in and
    // updatePano is called again.
    std::set<int> loadingPeriods;
    // The blend material: the main camera's sky material on the first frame.
    engine::AssetRef<engine::Material> m_blend;

    float AngleToBlend() const { return angleToBlend; }
    void setAngleToBlend(float) {}  // writing is ignored

    void onCreate() override;
    void onFirstFrame() override;
    void onDestroy() override;

    // Sets "_Blend" (0 shows set 1, 1 set 2); nothing before the first frame.
    void UpdateBlend(float blendValue);
    // Period `epoque` into slot set 1 and `epoque` + 1 into set 2. Slots for which
    // neither period has a texture keep what they held.
    void updatePano(int epoque);
    // The period of slot set 1 since the last updatePano (1 before any).
    int pair() const { return pair_; }
    // Texture `t` into the property of face `face` of set `epoque` of `m`.
    void setFace(int face, int epoque, engine::Material* m, const engine::AssetRef<engine::Texture>& t);
    // Takes the sky material off the main camera; resetPanoSkybox puts the blend back.
    void setDefaultSkybox();
    void resetPanoSkybox();

    // The period digit of a face texture name, or -1.
    static int periodOf(std::string_view textureName);
    // The face number of a face texture name; -1 and the log line "the texture
    // name is not well formated" when its last part is not a number.
    static int faceOf(std::string_view textureName);
    // True when the name follows the pattern with a period digit and a face 1 to 6.
    static bool isFaceName(std::string_view textureName);

    static void bind();

private:
    float angleToBlend = 0;
    int pair_ = 1;
};

}  // namespace Kovra
