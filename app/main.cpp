// glintwork: the desktop executable.
#include "Boot.h"
#include "DevScenes.h"
#include "core/DevSwitch.h"
#include "data/AppPaths.h"
#include "data/import/ImportScene.h"
#include "desktop/DesktopBridges.h"
#include "engine/core/DataFolder.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/host/Host.h"
#include "engine/platform/AdOverlayView.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/PlatformSettings.h"
#include "engine/render/RenderSetup.h"
#include "engine/storage/AssetLoader.h"
#include "engine/storage/Audio.h"
#include "engine/ui/TreeDump.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/input/Input.h"
#include "engine/ui/input/InputScript.h"
#include "shell/StartScene.h"

#include <SDL.h>

#include <cstdio>

int main(int argc, char** argv) {
    const glint::AppIdentity identity = glintwork::GameIdentity();
    // Every option belongs to the host, the platform stand-ins or the game; anything else is refused.
    glint::HostSettings hostSettings{
        identity,
        GLINT_VERSION,
        {glint::PlatformOptionGroup(identity), glintwork::CoreOptionGroup(), glintwork::DevSceneOptionGroup()}};
    glint::HostOptions opt;
    if (auto code = glint::ParseHostOptions(argc, argv, hostSettings, opt))
        return *code;
    // Before anything reads or writes the saves: one game per folder, and one that can save.
    std::string folderError;
    auto dataFolder = glint::DataFolderLock::Acquire(opt.dataDir, &folderError);
    if (!dataFolder) {
        std::fprintf(stderr, "%s: %s\n", identity.programName.c_str(), folderError.c_str());
        return 2;
    }
    glint::Host host(hostSettings, opt);
    if (!host.Open())
        return 2;
    glint::Engine& engine = host.engine();

    glintwork::ApplyCoreCommandLine(opt.extra);
    glintwork::AppPaths::SetDataFolder(opt.dataDir);
    glintwork::UseDesktopStandIns();
    glintwork::UseDesktopImportGallery();
    glintwork::UseDesktopStore();

    std::vector<std::string> errors;
    auto settings = glint::LoadPlatformSettings(opt.dataDir, opt.extra, &errors, identity);
    settings.storeDefaultCatalog = glintwork::DefaultStoreCatalogPath();
    for (auto& e : errors)
        glint::Log::Warning(e);
    // Declared after the host, so both go before the GL context and the engine.
    glint::RenderSetup render(engine);
    glint::UISystem ui(engine);
    glint::DesktopPlatform platform(engine, settings);

    if (host.hasGl())
        render.AttachCurrentContext(host.drawableWidth(), host.drawableHeight());
    else if (!opt.screenshot.empty())
        render.AttachOffscreen(opt.width, opt.height);
    render.SetScreenSizeSource([&] {
        return host.hasGl() ? glint::Vector2Int(host.drawableWidth(), host.drawableHeight())
                            : glint::Vector2Int(opt.width, opt.height);
    });
    if (render.attached())
        ui.AttachRenderer(render.renderer());
    platform.SetWindow(host.window());
    // Mouse positions come in window points; the UI works in drawable pixels.
    auto updateWindowScale = [&] {
        if (host.windowWidth() > 0 && host.windowHeight() > 0)
            glint::Input::SetWindowScale(host.drawableWidth() / float(host.windowWidth()),
                                         host.drawableHeight() / float(host.windowHeight()));
    };
    updateWindowScale();
    host.AddEventListener([&](const SDL_Event& e) {
        if (e.type == SDL_WINDOWEVENT)
            updateWindowScale();
        glint::Input::HandleSdlEvent(e);
        platform.HandleEvent(e);
    });
    if (!opt.inputScript.empty()) {
        std::string error;
        auto script = glint::InputScriptPlayer::Load(opt.inputScript, &error);
        if (!script) {
            std::fprintf(stderr, "glintwork: %s\n", error.c_str());
            return 2;
        }
        ui.SetInputScript(std::move(script));
    }

    bool dumpFailed = false;
    host.AddBeforeSwap([&] {
        if (!opt.screenshot.empty() && render.attached() && host.lastFrame())
            render.SaveScreenshot(opt.screenshot);
        if (!opt.dumpTree.empty() && host.lastFrame()) {
            std::string error;
            if (!glint::WriteObjectTree(engine, opt.dumpTree, &error)) {
                glint::Log::Error(error);
                dumpFailed = true;
            }
        }
    });
    // A scripted run ends with its script: what it checks is the script's last screen on any machine.
    auto backgroundBusy = [] {
        return glint::AssetLoader::BackgroundLoadsInFlight() > 0 || glintwork::BootIsBusy() ||
               glintwork::ImportScene::QuantizeInFlight() > 0;
    };
    if (ui.inputScript()) {
        ui.inputScript()->busyCheck = backgroundBusy;
        // A scripted tap on Import must not land while its preview is on its way (it is ignored then).
        ui.inputScript()->holdCheck = [] { return glintwork::ImportScene::QuantizeInFlight() > 0; };
    }
    host.SetSettledCheck(
        [&ui, backgroundBusy] { return !backgroundBusy() && (!ui.inputScript() || ui.inputScript()->finished()); });
    host.AddShutdown([] { glint::Audio::Shutdown(); });

    glintwork::RegisterBootScenes();
    const std::string devScene = glintwork::DevSwitch::enabled ? glintwork::RegisterDevScenes(opt) : std::string();
    if (!devScene.empty())
        engine.LoadScene(devScene);
    else
        engine.LoadScene(glintwork::StartScene::ChooseMainScene(glint::Preferences::Current()));
    glint::CreatePlatformOverlay();
    int code = host.Run();
    // A broken input script must fail the run that depends on it.
    if (code == 0 && ui.inputScript() && ui.inputScript()->errorCount() > 0)
        code = 3;
    if (code == 0 && dumpFailed)
        code = 3;
    return code;
}
