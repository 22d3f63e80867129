#pragma once
// The UI hub of a scene as the core and the pictos see it, recording what it is
// asked, in order, by the operation's name ("ShowAudioCanvas", "PlayAnimation
// ShowSuperPastille1", "ShowScore", trigger + "@animator" or "@none"). It
// serves from its creation. Tests that use it link vestige_core.

#include "core/ui_hub.h"

#include <string>
#include <vector>

namespace vestige::testing {

class FakeUiHub : public UiHub {
public:
    std::vector<std::string> requests;
    void onCreate() override { serving = this; }
    bool PlayAnimationWithAnimatorParameter(const AnimatorParameter& p) override {
        requests.push_back(p.trigger + (p.animator ? "@animator" : "@none"));
        return true;
    }
    void ShowScore() override { requests.push_back("ShowScore"); }
    void ShowCartelText() override { requests.push_back("ShowCartelText"); }
    void ShowAudioCanvas() override { requests.push_back("ShowAudioCanvas"); }
    void ShowDiapoCanvas() override { requests.push_back("ShowDiapoCanvas"); }
    void ShowOrHideAudioPlayer() override { requests.push_back("ShowOrHideAudioPlayer"); }
    void ShowQuizzPhoto() override { requests.push_back("ShowQuizzPhoto"); }
    void ShowQuizzTexte() override { requests.push_back("ShowQuizzTexte"); }
    void ShowQuizzMistake() override { requests.push_back("ShowQuizzMistake"); }
    void CloseAudioPanel() override { requests.push_back("CloseAudioPanel"); }
    void ShowVideoPanel() override { requests.push_back("ShowVideoPanel"); }
    void ShowOrHideMediaMenu() override { requests.push_back("ShowOrHideMediaMenu"); }
    void PlayAnimation(const std::string& trigger) override {
        requests.push_back("PlayAnimation " + trigger);
    }
};

}  // namespace vestige::testing
