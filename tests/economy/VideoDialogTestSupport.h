#pragma once
// The reward scene of EconomyTest with the catalogue, an ad SDK whose video availability the
// test sets, a rewarded video the test answers, and the unlock and sign-in dialogs on the canvas.
// Restart() brings them back as a new process would.

#include "EconomyTestSupport.h"

#include "../core/Fakes.h"

#include "data/AppPaths.h"
#include "data/Dao.h"
#include "data/Services.h"
#include "economy/ModalSign.h"
#include "economy/ModalUnlock.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glintwork::testing {

class VideoDialogTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        sdk = std::make_shared<FakeSdk>();
        SdkBridge::SetResolver([s = sdk] { return s.get(); });
        DeviceSwitch::onDevice = true;
        video.Install();
        ModalSign::settingBadge = [this](bool on) { badges.push_back(on); };
        OpenDialogs();
    }

    void TearDown() override {
        ModalSign::settingBadge = nullptr;
        EconomyTest::TearDown();
        SdkBridge::SetResolver(nullptr);
        DataServices::ResetAll();
    }

    void OpenDialogs() {
        AppPaths::SetDataFolder(dir.string());
        dao = services->AddComponent<Dao>();
        unlock = BuildModalUnlock(canvasObject);
        sign = BuildModalSign(canvasObject);
        engine->Run(1);
    }

    void Restart() {
        EconomyTest::Restart();
        OpenDialogs();
    }

    std::shared_ptr<FakeSdk> sdk;
    HeldVideo video;
    std::vector<bool> badges;
    Dao* dao = nullptr;
    ModalUnlock* unlock = nullptr;
    ModalSign* sign = nullptr;
};

}  // namespace glintwork::testing
