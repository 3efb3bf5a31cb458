/*
 * Drives the controller's progress code one diamond at a time, without rendering or animation. A
 * placement or removal goes through the layer, which updates its own cells, then the board and the
 * shared state texture, and then reports the change to the controller. What the controller does in
 * response is read from its fields or from the lists kept by the fakes. SetUp must run first, then
 * Open, and only then can cells be placed, because Open installs the board and layer that the
 * helpers use.
 */
#pragma once
// The game controller on a small striped picture, with a stand-in diamond layer that places
// and removes diamonds the way the real one reports them, a board that writes the controller's
// state texture, and recording stand-ins for the reward dialog, the page shell and the offers.
//
//   Open(30, 4, 15, 4);            // 30 x 4 cells, areas of 15 x 4, two colour columns
//   Place(0, 0);                   // pixel cell: the right colour, by tap
//   Place(1, 0, Red());            // a wrong diamond (fill-anywhere)

#include "DiamondFakes.h"

#include "core/Coroutines.h"
#include "core/DevSwitch.h"
#include "core/Facade.h"
#include "core/SdkBridge.h"
#include "core/Utils.h"
#include "data/Pic.h"
#include "data/UserAgent.h"
#include "modes/diamond/EconomyServices.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/GameNeighbours.h"
#include "modes/diamond/GameProcessRecorder.h"
#include "modes/diamond/ui/UIManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Preferences.h"
#include "engine/render/Texture.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace glintwork::testing {

// The controller reading the fixture's picture.
class ProgressGame : public Game {
public:
    // Reads the picture that Open assigns, in pixel cells, so the picture must be set before the
    // layer asks for a colour.
    glint::Color GetPixel(int x, int y) const override { return currentTexture->GetPixel(x, y); }
};

// The board: cells as the fake keeps them, mirrored into the controller's state texture.
class ProgressBoard : public FakeBoard {
public:
    // The same texture object as the controller's stateTexture, so a write here is seen there at
    // once. Open sets it before any cell is placed, and SetState relies on that.
    std::shared_ptr<glint::Texture2D> stateTexture;
    void SetState(int x, int y, glint::Color color, glint::Color overwrite) override {
        FakeBoard::SetState(x, y, color, overwrite);
        // Only alpha carries the state: 1.0 becomes 255 and 0.0 becomes 0.
        stateTexture->SetPixel32(x, y, {0, 0, 0, uint8_t(std::lround(color.a * 255.f))});
    }
};

// The diamond layer as the controller sees it: areas are aw x ah blocks of pixels.
class ProgressLayer : public IDiamond {
public:
    // Neither pointer is owned here: the controller owns both the board and this layer.
    Game* game = nullptr;
    ProgressBoard* board = nullptr;
    // The area size starts at 1 so that the divisions below are defined even before Open fills in
    // the real values.
    int w = 0, h = 0, aw = 1, ah = 1;
    struct Cell {
        glint::Color color;
        bool wrong;
    };
    std::map<std::pair<int, int>, Cell> cells;  // diamond coordinates
    std::vector<glint::Rect> planted, clearedErrorAreas;
    std::vector<bool> zoomBacks;  // forced or not

    // Takes pixel cells, while the map and the controller's report use diamond coordinates,
    // mirrored on both axes: in a 4 x 1 picture pixel (1, 0) is diamond (2, 0). The cell and the
    // board are written before the report, so the controller sees the diamond already in place
    // when it handles the count change.
    void Place(int px, int py, glint::Color color, bool wrong, bool batch) {
        int dx = w - 1 - px, dy = h - 1 - py;
        cells[{dx, dy}] = {color, wrong};
        board->SetState(px, py, glint::Color(1, 1, 1, 1), glint::Color(0, 0, 0, 0));
        game->OnDiamondCountChanged(color, {dx, dy}, 1, wrong, batch);
    }
    // The two float references keep whatever the caller passed in.
    void Init(std::shared_ptr<glint::Texture2D>, std::shared_ptr<glint::Texture2D>, std::shared_ptr<glint::Texture2D>,
              std::shared_ptr<std::vector<uint16_t>>, bool, bool, bool, bool, float&, float&) override {}
    void Dispose() override {}
    void Render() override {}
    std::shared_ptr<std::vector<uint16_t>> GetSteps() override { return nullptr; }
    // The callback is dropped, not run, so nothing that waits for the end of this animation
    // happens in these tests.
    void AnimateFill(bool, std::function<void()>) override {}
    void Snapshot(const std::string&, glint::RectTransform*, std::function<void(bool)>) override {}
    void RecordVideo(const std::string&, glint::RectTransform*, std::function<void(float)>,
                     std::function<void(bool)>) override {}
    void CancelRecord() override {}
    void PrepareShare() override {}
    // Receives diamond coordinates and mirrors them back, because Place expects pixel cells. The
    // colour is the one selected in the controller at the time of the call.
    void Plant(int x, int y, bool isWrong) override { Place(w - 1 - x, h - 1 - y, game->currentColor, isWrong, true); }
    // The bound is in pixel cells and is recorded even when nothing is left to fill. Cells past
    // the picture's edge and cells already filled, rightly or wrongly, are skipped; the others get
    // the picture's own colour and are reported singly with batch false, which sets them apart
    // from taps.
    void PlantArea(glint::Rect bound) override {
        planted.push_back(bound);
        for (int px = int(bound.x); px < int(bound.x + bound.width) && px < w; ++px)
            for (int py = int(bound.y); py < int(bound.y + bound.height) && py < h; ++py)
                if (board->GetState(px, py) < 0.5f)
                    Place(px, py, game->GetPixel(px, py), false, false);
    }
    // Removing from an empty cell reports nothing. Otherwise the report carries the colour and
    // wrong flag the diamond was placed with, so the controller can take back the same counts it
    // added.
    void UnPlant(int x, int y) override {
        auto it = cells.find({x, y});
        if (it == cells.end())
            return;
        // Copied because erasing the entry invalidates the iterator, and the report below still
        // needs the values.
        Cell c = it->second;
        cells.erase(it);
        board->SetState(w - 1 - x, h - 1 - y, glint::Color(0, 0, 0, 0), glint::Color(0, 0, 0, 0));
        game->OnDiamondCountChanged(c.color, {x, y}, -1, c.wrong, true);
    }
    bool IsOccupied(int x, int y) const override { return cells.count({x, y}) > 0; }
    bool IsAreaAllFill(glint::Vector2Int) const override { return false; }
    // The rectangle is not cut at the picture's edge: with 10 columns and areas 4 wide, area 2
    // spans 8 to 12. Loops over it therefore also check the picture size.
    glint::Rect CalculateRect(glint::Vector2Int o) const override {
        return {float(o.x * aw), float(o.y * ah), float(aw), float(ah)};
    }
    // Rounds up so that a partial area at the edge counts: 10 columns in areas of 4 give (10 + 3)
    // / 4 = 3.
    glint::Vector2Int GetCellCounts() const override { return {(w + aw - 1) / aw, (h + ah - 1) / ah}; }
    // The reverse of CalculateRect for a pixel cell: with areas 15 wide, column 14 belongs to area
    // 0 and column 15 to area 1.
    glint::Vector2Int FindAreaOffset(glint::Vector2Int p) const override { return {p.x / aw, p.y / ah}; }
    void CancelAnimate() override {}
    // The callback runs before this returns, so a zoom takes no frames and any waiting a test sees
    // comes from the controller.
    void ZoomIn(glint::Rect, std::function<void()> callback) override {
        if (callback)
            callback();
    }
    // The force flag is stored before the callback runs, so the record is complete even if the
    // callback leads to another zoom.
    void ZoomBack(bool force, bool, std::function<void()> callback) override {
        zoomBacks.push_back(force);
        if (callback)
            callback();
    }
    void ClearErrorArea(glint::Rect area) override { clearedErrorAreas.push_back(area); }
};

// The maker's SDK as the device bridge reaches it: attribution tokens are kept.
class ProgressSdk : public ISdkBridge {
public:
    std::vector<std::string> adjust;
    std::string GetOnlineParam(const std::string&) override { return {}; }
    bool HasAd(AdType) override { return false; }
    void ShowAd(AdType, std::function<void(AdResult)>) override {}
    void HideBanner() override {}
    void SetUserProperty(EventEndPoint, const std::string&, const ParamValue&) override {}
    // Only the ADJUST end point is kept, without its parameters; repeats stay in the list so that
    // Tokens can count them.
    void TrackEvent(EventEndPoint endPoint, const std::string& key, const Parameters&) override {
        if (endPoint == EventEndPoint::ADJUST)
            adjust.push_back(key);
    }
    int GetBannerHeight() override { return 0; }
    void ShowPrivatePolicy() override {}
    void ShowTerms() override {}
    void ShowFeedback() override {}
};

struct ProgressReward {
    int count;
    ObtainType type;
    bool hasTriple;
    int count2, count3;
    bool hasDouble, trackTutorial;
};

class ProgressDialog : public IRewardDialog {
public:
    std::vector<ProgressReward> shown;
    // Held rather than run, so a test chooses the moment the dialog closes and can check the state
    // before it.
    std::function<void()> close;
    void Show(int count, ObtainType type, const std::string&, bool hasTriple, std::function<void()> closeAction,
              int count2, int count3, bool hasDouble, bool trackTutorial) override {
        shown.push_back({count, type, hasTriple, count2, count3, hasDouble, trackTutorial});
        close = std::move(closeAction);
    }
    void SetShowRateOnDismiss() override {}
};

class ProgressIslands : public IIslandRewards {
public:
    // Integer division: 60 cells give 6, and fewer than 10 give 0.
    int GetCountBySize(int total) const override { return total / 10; }
};

class ProgressShell : public IGameShell {
public:
    std::vector<std::string> shops;
    std::vector<bool> blockTouch;
    bool vibrate = true;
    void ShowHome() override {}
    void ShowGame(const std::shared_ptr<Pic>&) override {}
    void HideLoading() override {}
    void SetBlockTouch(bool shown) override { blockTouch.push_back(shown); }
    void ApplyCanvasMatch() override {}
    void RestoreCanvasMatch() override {}
    void ShowMessage(const std::string&) override {}
    void ShowShop(const std::string& scrollTo) override { shops.push_back(scrollTo); }
    bool SoundOn() const override { return true; }
    bool MusicOn() const override { return true; }
    bool VibrateOn() const override { return vibrate; }
    bool PenOn() const override { return false; }
    bool ThumbOn() const override { return false; }
    bool WatermarkOn() const override { return true; }
    void RemoveBonusPic(const std::shared_ptr<Pic>&) override {}
};

class ProgressOffers : public IGameOffers {
public:
    std::vector<std::string> calls;
    std::vector<int> propPacks, piggyBanks;
    // The answer AchievementCompletePic gives, set by a test before it closes the reward dialog.
    bool achievementShows = false;
    std::function<void()> afterAchievement;
    void ScheduleRewardedPopup(float) override {}
    void ResetRewardedPopup() override {}
    void CheckSpecialPack() override {}
    void SkipNewComerOnce(bool) override {}
    void CheckPropPack(int n) override { propPacks.push_back(n); }
    void MissionUseProp() override { calls.push_back("mission"); }
    void AchievementUseProp() override { calls.push_back("achievementProp"); }
    // The continuation is stored whatever the answer, and is run only by the test, which can thus
    // check that the next step has not happened yet.
    bool AchievementCompletePic(const std::shared_ptr<Pic>&, bool usedTool, std::function<void()> after) override {
        calls.push_back(usedTool ? "completePic(tool)" : "completePic");
        afterAchievement = std::move(after);
        return achievementShows;
    }
    bool AchievementIsShowing() const override { return false; }
    void CheckPiggyBank(int total) override { piggyBanks.push_back(total); }
    bool IsFirstRate() const override { return true; }
};

class GameProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed frame of 1/60 s makes waits repeatable; StepSeconds relies on the same rate.
        engine.UseFakeClock(1 / 60.0);
        engine.SetPreferences(&prefs);
        DevSwitch::enabled = false;
        glint::GameObject::Create("Coroutines")->AddComponent<Coroutines>();
        agent = glint::GameObject::Create("Profile")->AddComponent<UserAgent>();
        game = glint::GameObject::Create("Game")->AddComponent<ProgressGame>();
        // The controller makes its own layer when it starts; Open replaces it afterwards.
        engine.Run(1);
        // These slots are shared by the whole process, so TearDown resets them before the next
        // test.
        EconomyServices::rewardDialog.Set(dialog);
        EconomyServices::islandRewards.Set(islands);
        GameNeighbours::shell.Set(shell);
        GameNeighbours::offers.Set(offers);
        Facade::SetGameProcessRecorderFactory([] { return std::make_shared<GameProcessRecorder>([](int) {}); });
        DeviceSwitch::onDevice = true;
        // The resolver points into this fixture, so TearDown has to clear it before the fixture is
        // gone.
        SdkBridge::SetResolver([this] { return static_cast<ISdkBridge*>(&sdk); });
        // The locator keeps one recorder for the process: each test starts it empty.
        GameProcessRecorder::Get()->completePartNames.clear();
    }
    void TearDown() override {
        // Objects go first, while the fakes they may call are still installed.
        engine.DestroyAll();
        EconomyServices::ResetAll();
        GameNeighbours::ResetAll();
        SdkBridge::SetResolver(nullptr);
    }
    int Tokens(const std::string& token) const { return int(std::count(sdk.adjust.begin(), sdk.adjust.end(), token)); }

    static glint::Color Blue() { return {0.f, 0.f, 1.f, 1.f}; }
    static glint::Color Green() { return {0.f, 1.f, 0.f, 1.f}; }
    static glint::Color Red() { return {1.f, 0.f, 0.f, 1.f}; }

    // A w x h picture, columns cycling through colours, cut into areas of aw x ah; the first
    // area is open.
    void Open(int w, int h, int aw, int ah, std::vector<glint::Color> colours = {Blue(), Green()}) {
        auto picture = glint::Texture2D::Create(w, h, glint::TextureFormat::RGBA32, false);
        // The colour depends on the column alone: with two colours, even columns are blue and odd
        // ones green. SelectArea relies on this when it looks at a single row.
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y)
                picture->SetPixel(x, y, colours[size_t(x) % colours.size()]);
        game->currentTexture = picture;
        game->boardSize = {w, h};
        game->itemInfo = std::make_unique<ItemInfo>();
        game->itemInfo->name = "stripes";
        game->itemInfo->width = w;
        game->itemInfo->height = h;
        game->pic = std::make_shared<Pic>();
        game->allColorsImmutable = colours;
        game->allColors = colours;
        game->allColorsCount = int(colours.size());
        // Each column adds its h cells to its colour: counted from zero, 30 columns of 4 in two
        // colours give 60 each.
        for (int x = 0; x < w; ++x)
            game->colorCountDict[colours[size_t(x) % colours.size()]] += h;
        // Palette position of each cell, as the board build leaves it.
        game->indexColors.assign(size_t(w) * size_t(h), {0, 0, 0, 0});
        // Cells are stored row by row at x + y * w, with the palette position in alpha only:
        // column 5 of a two-colour picture gets 1.
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y)
                game->indexColors[size_t(x) + size_t(y) * size_t(w)].a = uint8_t(size_t(x) % colours.size());
        game->stateTexture = glint::Texture2D::Create(w, h, glint::TextureFormat::Alpha8, false);
        game->stateTexture->Fill({0, 0, 0, 0});
        // The error texture exists only if the profile has the flag at this moment, so a test of
        // wrong diamonds sets it before calling Open.
        if (agent->hasFillAnywhere) {
            game->errorStateTexture = glint::Texture2D::Create(w, h, glint::TextureFormat::Alpha8, false);
            game->errorStateTexture->Fill({0, 0, 0, 0});
        }
        // Built after the state texture, which it shares. The raw pointers to the board and the
        // layer are taken before ownership moves to the controller, and are valid until the next
        // Open replaces both objects.
        auto b = std::make_unique<ProgressBoard>();
        b->Resize(w, h);
        b->stateTexture = game->stateTexture;
        board = b.get();
        game->diamondBoard = std::move(b);
        auto l = std::make_unique<ProgressLayer>();
        l->game = game;
        l->board = board;
        l->w = w, l->h = h, l->aw = aw, l->ah = ah;
        layer = l.get();
        game->diamond = std::move(l);
        // Needs the new layer for the area's rectangle, so it cannot move above the lines that
        // install it.
        SelectArea({0, 0});
        // Set last, once all the tables are in place. A test that imitates the replay of saved
        // diamonds turns it off again after Open.
        game->inited = true;
    }
    // The area as the zoom-in opens it.
    void SelectArea(glint::Vector2Int area) {
        game->currentArea = area;
        game->currentRect = layer->CalculateRect(area);
        // The index is y + x * picture width, in area units: area (1, 0) of a 30-wide picture
        // gives 30, and area (0, 0) gives 0.
        game->currentPeelIdx = area.y + area.x * game->boardSize.x;
        game->hasPeeledList.insert(game->currentPeelIdx);
        game->currentColors.clear();
        // Collects the distinct colours in order of first appearance. Row 0 is enough because a
        // column has one colour, and the second limit keeps a partial edge area inside the
        // picture.
        for (int x = int(game->currentRect.x); x < int(game->currentRect.xMax()) && x < game->boardSize.x; ++x) {
            glint::Color c = game->currentTexture->GetPixel(x, 0);
            if (std::find(game->currentColors.begin(), game->currentColors.end(), c) == game->currentColors.end())
                game->currentColors.push_back(c);
        }
        // A copy of the full set, needed because the controller removes a colour from
        // currentColors when the area has no more of it to fill.
        game->currentColorsImmutable = game->currentColors;
    }
    // A diamond on pixel cell (x, y): its own colour unless another is given (a wrong one).
    void Place(int x, int y, std::optional<glint::Color> color = std::nullopt, bool batch = true) {
        // Wrongness follows from comparing colours, so passing the cell's own colour explicitly
        // still places a right diamond.
        glint::Color own = game->currentTexture->GetPixel(x, y);
        glint::Color c = color.value_or(own);
        layer->Place(x, y, c, !(c == own), batch);
    }
    // Mirrors the pixel cell, since UnPlant works in diamond coordinates. Nothing is reported if
    // the cell is empty.
    void Remove(int x, int y) { layer->UnPlant(game->boardSize.x - 1 - x, game->boardSize.y - 1 - y); }
    // Every cell of columns [x0, x1) of the picture, by tap.
    void FillColumns(int x0, int x1, bool batch = true) {
        // Runs over the full height whatever area is open, with one report per cell. Unlike
        // PlantArea it does not skip filled cells, so a column filled twice is counted twice.
        for (int x = x0; x < x1; ++x)
            for (int y = 0; y < game->boardSize.y; ++y)
                Place(x, y, std::nullopt, batch);
    }
    // Rounds to the nearest whole frame: 0.4 s is 24 frames and 0.35 s is 21.
    void StepSeconds(float s) { engine.Run(int(std::lround(s * 60.f))); }

    // Declared before the engine, which holds a pointer to it, so that it is destroyed after the
    // engine.
    glint::Preferences prefs;
    glint::Engine engine;
    UserAgent* agent = nullptr;
    ProgressGame* game = nullptr;
    ProgressBoard* board = nullptr;
    ProgressLayer* layer = nullptr;
    ProgressSdk sdk;
    std::shared_ptr<ProgressDialog> dialog = std::make_shared<ProgressDialog>();
    std::shared_ptr<ProgressIslands> islands = std::make_shared<ProgressIslands>();
    std::shared_ptr<ProgressShell> shell = std::make_shared<ProgressShell>();
    std::shared_ptr<ProgressOffers> offers = std::make_shared<ProgressOffers>();
};

}  // namespace glintwork::testing
