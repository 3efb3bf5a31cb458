#pragma once
// The diamond game as the app has it, for tests: a temporary data folder with a real SQLite
// catalogue and profile, the game world and the game page at 540 x 960, a page shell that
// records what the game asks of it, and pictures written as PNG files and catalogue rows.
//
//   auto pic = AddPicture("cherry", 16, 24, GameFixture::Quarters);
//   ASSERT_TRUE(Open(pic));                  // InitGame, frames until the board is built
//   game->diamond->Plant(0, 0, false);
//   Leave();                                 // QuitGame
//   RestartApp();                            // the catalogue read back from the file
//   auto again = dao->FindByName("cherry");
//
// Rendering tests call Frame() for the screen; without an OpenGL context it returns an empty
// image (check HasGl()).
#include "../../data/DataTestSupport.h"

#include "data/Pic.h"
#include "engine/core/Math.h"
#include "engine/render/Png.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UISystem.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/GameNeighbours.h"
#include "modes/diamond/GameScreen.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glintwork::testing {

// The page shell: every call is recorded by name ("HideLoading", "ShowHome", ...).
class RecordingShell : public IGameShell {
public:
    std::vector<std::string> calls;
    std::vector<std::string> messages;
    std::vector<std::shared_ptr<Pic>> shownGames;
    bool blockTouch = false;
    bool soundOn = true, musicOn = true, vibrateOn = true, penOn = false, thumbOn = false, watermarkOn = true;

    int Count(const std::string& call) const;
    void ShowHome() override { calls.push_back("ShowHome"); }
    void ShowGame(const std::shared_ptr<Pic>& pic) override {
        calls.push_back("ShowGame");
        shownGames.push_back(pic);
    }
    void HideLoading() override { calls.push_back("HideLoading"); }
    void SetBlockTouch(bool shown) override {
        calls.push_back(shown ? "BlockTouch" : "UnblockTouch");
        blockTouch = shown;
    }
    void ApplyCanvasMatch() override { calls.push_back("ApplyCanvasMatch"); }
    void RestoreCanvasMatch() override { calls.push_back("RestoreCanvasMatch"); }
    void ShowMessage(const std::string& text) override {
        calls.push_back("ShowMessage");
        messages.push_back(text);
    }
    void ShowShop(const std::string&) override { calls.push_back("ShowShop"); }
    bool SoundOn() const override { return soundOn; }
    bool MusicOn() const override { return musicOn; }
    bool VibrateOn() const override { return vibrateOn; }
    bool PenOn() const override { return penOn; }
    bool ThumbOn() const override { return thumbOn; }
    bool WatermarkOn() const override { return watermarkOn; }
    void RemoveBonusPic(const std::shared_ptr<Pic>&) override { calls.push_back("RemoveBonusPic"); }
};

class GameFixture : public DataTest {
public:
    using PixelFn = std::function<glint::Color32(int x, int y)>;
    static constexpr int SCREEN_W = 540, SCREEN_H = 960;

    // Four colour blocks and a transparent corner (a white cell on the board), rows from the
    // bottom: red left-bottom, blue right-bottom, green left-top, transparent right-top.
    static glint::Color32 Quarters(int x, int y, int w, int h);
    static PixelFn QuartersOf(int w, int h) {
        return [w, h](int x, int y) { return Quarters(x, y, w, h); };
    }

protected:
    void SetUp() override;
    void TearDown() override;

    // A catalogue picture (category "ex" unless set changes it) with its image at the address
    // "test/<name>.png". The row is stored before it is returned.
    std::shared_ptr<Pic> AddPicture(const std::string& name, int w, int h, const PixelFn& pixel,
                                    const std::function<void(Pic&)>& set = nullptr);
    // An imported photo: category "custom", its image in the data folder's custom/ folder.
    std::shared_ptr<Pic> AddPhoto(const std::string& name, int w, int h, const PixelFn& pixel);
    // Raw bytes for the image of a catalogue picture (a damaged file, say).
    void WriteImageBytes(const std::string& name, const std::vector<uint8_t>& bytes);
    static std::vector<uint8_t> EncodePng(int w, int h, const PixelFn& pixel);

    // InitGame, then frames until the opening has ended (at most a few seconds of waiting for
    // the image workers); true when the board is built.
    bool Open(const std::shared_ptr<Pic>& pic);
    // Frames until the 0.5 s touch delay has passed.
    void WaitForTouch() { StepSeconds(0.6f); }
    void Leave() { game->QuitGame(); }
    void StepFrames(int n);
    void StepSeconds(float s) { StepFrames(static_cast<int>(s * 60.f + 0.5f)); }

    // The game world and page torn down, the preferences and the catalogue read again from
    // their files, and a new world built, as after the process was killed and started again.
    void RestartApp();
    // The stored row, read from the database file.
    std::shared_ptr<Pic> Stored(const std::string& name);

    // The variant of play (the first run plays fill anywhere).
    void SetFillAnywhere(bool on);

    // Places a correct diamond on every empty cell of the pixel rectangle (diamond coordinates
    // computed here) and on nothing else.
    void FillPixelRect(int x0, int y0, int x1, int y1);
    // Pixel cell (x, y) placed by the player, right or wrong.
    void PlacePixel(int x, int y, bool wrong = false);

    bool HasGl() const { return hasGl; }
    // The screen after one more frame; empty without OpenGL.
    glint::PngImage Frame();

    std::shared_ptr<RecordingShell> shell;
    Game* game = nullptr;
    GameHud hud;

private:
    void BuildWorld();
    void DestroyWorld();

    std::unique_ptr<glint::UISystem> ui;
    std::unique_ptr<glint::Renderer> renderer;
    glint::GameObject* worldRoot = nullptr;
    glint::GameObject* canvasRoot = nullptr;
    glint::GameObject* helpers = nullptr;
    bool hasGl = false;
    bool fillAnywhere = true;
};

}  // namespace glintwork::testing
