/*
 * Builds the playable board from a picture image and tracks which of its colours are still to be
 * placed. InitGame cleans the texels, numbers the palette, writes those numbers into an index
 * mask, passes the masks to the board and the diamond layer, and ends in either the finished
 * display or the first unpeeled area. The palette number ties the shared state together: it is the
 * position in allColorsImmutable, the value in paletteNumbers and the alpha of each cell in
 * indexColors. The order matters: size, palette and index come before InitStateTextures, its masks
 * before the two Init calls, and those before UpdatePeelArea asks the diamond layer about cells.
 */
#include "modes/diamond/Game.h"

#include "core/Utils.h"
#include "core/sdk/RemoteControl.h"
#include "data/Pic.h"
#include "data/UserAgent.h"
#include "engine/core/Log.h"
#include "engine/core/Tween.h"
#include "engine/render/Components.h"
#include "engine/render/Physics.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "modes/diamond/BoardRules.h"
#include "modes/diamond/DiamondObject.h"
#include "modes/diamond/DiamondRules.h"
#include "modes/diamond/GameNeighbours.h"
#include "modes/diamond/GestureDetector.h"
#include "modes/diamond/ui/ItemColor.h"
#include "modes/diamond/ui/UIManager.h"

#include <algorithm>
#include <random>

namespace glintwork {

using glint::Color;
using glint::Color32;
using glint::Texture2D;
using glint::Vector2Int;

namespace {

// Packs the four bytes into one integer, red lowest, so two colours share a key exactly when all
// their channels match. For example r=1, g=2, b=0, a=0 gives 1 + 2*256 = 513.
uint32_t Key(Color32 c) {
    return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24;
}
// Adds one half before truncating, so a byte that was turned into a float comes back unchanged.
// Byte 51 becomes about 0.2, and 0.2 * 255 may land just under 51; plain truncation would give 50
// and the palette lookup would miss.
Color32 ToColor32(Color c) {
    auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

}  // namespace

// Masks carry one alpha byte per cell. Point filtering keeps neighbouring cells from blending:
// between palette numbers 3 and 5, a smoothed read could return 4, which is a different colour.
std::shared_ptr<Texture2D> Game::NewMask(int w, int h) {
    auto t = Texture2D::Create(w, h, glint::TextureFormat::Alpha8, false, true);
    t->SetFilterMode(glint::FilterMode::Point);
    t->SetWrapMode(glint::TextureWrapMode::Clamp);
    return t;
}

// Maps a float colour back to its palette number through the 8-bit key, or gives -1 for a colour
// outside the palette. Callers must handle the -1 before using it as an index.
int Game::PaletteNumber(Color c) const {
    auto it = paletteNumbers.find(Key(ToColor32(c)));
    return it == paletteNumbers.end() ? -1 : it->second;
}

// Starts a board for the given image, replacing the one before it. Throws BoardError for a null
// image, and also when InitStateTextures meets a saved mask it cannot use.
void Game::InitGame(std::shared_ptr<Texture2D> t) {
    if (!t)
        throw BoardError("no picture image");
    const int w = t->width(), h = t->height();
    // Everything that can refuse the picture runs before anything changes.
    BoardRules::CheckSize(w, h);
    // The texels are rectified before the palette is built, so the palette, the index and
    // currentTexture agree on the same colours.
    std::vector<Color32> texels = t->GetPixels32();
    for (auto& c : texels)
        c = BoardRules::Rectify(c);
    BoardRules::Palette palette = BoardRules::BuildPalette(w, h, texels);

    // Clears the previous board's objects out of the container before the diamond layer is
    // initialised again.
    if (container)
        Utils::DestroyChildren(*container);
    InstallTouchHandler2();
    if (UserAgent* user = UserAgent::instance.Get())
        fillCount = user->props;
    if (labelFill)
        labelFill->SetText(std::to_string(fillCount));
    hasTrackGameEnd = false;
    rewardCoinCount = 0;
    if (UIManager::instance && UIManager::instance->toolFillButton)
        UIManager::instance->toolFillButton->SetActive(false);

    // The board draws its own texture made from the rectified texels; the image passed in is left
    // unmodified and goes to the diamond layer further down.
    currentTexture = Texture2D::Create(w, h, glint::TextureFormat::RGBA32, false);
    currentTexture->SetWrapMode(glint::TextureWrapMode::Clamp);
    currentTexture->SetFilterMode(glint::FilterMode::Point);
    currentTexture->SetPixels32(texels);
    currentTexture->Apply(false);
    boardSize = {w, h};
    // Rays hit the picture only: a drag that starts beside it does not move the board.
    if (glint::Transform* root = boardTransform())
        if (auto* collider = root->gameObject()->GetComponent<glint::PlaneCollider>())
            collider->size = {10.f, 10.f * float(h) / float(w)};

    // These containers are filled in one pass so that position i means the same colour in each.
    // allColorsImmutable keeps the whole palette, while allColors is the working list that can
    // hold fewer entries, as it does for a finished picture.
    allColorsImmutable.clear();
    colorCountDict.clear();
    paletteNumbers.clear();
    for (size_t i = 0; i < palette.colors.size(); ++i) {
        const Color c = palette.colors[i].ToColor();
        allColorsImmutable.push_back(c);
        colorCountDict[c] = palette.counts[i];
        paletteNumbers[Key(palette.colors[i])] = static_cast<int>(i);
    }
    allColors = allColorsImmutable;
    allColorsCount = static_cast<int>(allColorsImmutable.size());
    colorCurrentCountDict.clear();
    doneColors.clear();
    if (itemInfo && itemInfo->isComplete) {
        // The layer replays nothing for a finished picture, so its colours are done from the start;
        // otherwise leaving it would save it as unfinished.
        colorCurrentCountDict = colorCountDict;
        doneColors.insert(allColorsImmutable.begin(), allColorsImmutable.end());
        allColors.clear();
    }

    // One random value per colour, from 0.012 up to 5, drawn afresh for each board.
    colorRandoms.clear();
    std::mt19937 random(std::random_device{}());
    std::uniform_real_distribution<float> draw(0.012f, 5.f);
    for (int i = 0; i < allColorsCount; ++i)
        colorRandoms.push_back(draw(random));

    const size_t cells = static_cast<size_t>(w) * static_cast<size_t>(h);
    indexTexture = NewMask(w, h);
    // Only the alpha of these entries is used. indexColors repeats what goes into indexTexture, so
    // later code can look up a cell's palette number without reading the texture.
    indexColors.assign(cells, Color32(0, 0, 0, 0));
    highlightMaskColors.assign(cells, Color32(0, 0, 0, 0));
    if (cube)
        cube->gameObject()->SetActive(true);
    if (cubes)
        cubes->gameObject()->SetActive(false);
    {
        auto raw = indexTexture->rawTextureData();
        for (size_t i = 0; i < cells; ++i) {
            indexColors[i].a = palette.index[i];
            raw[i] = palette.index[i];
        }
    }
    indexTexture->Apply(false);

    // The pen sized to one cell; our pen and gem meshes carry their own unit scale.
    const float cell = 10.f / static_cast<float>(w);
    // The board is 10 units wide whatever the picture, so a cell measures 10 / w: 0.2 units for a
    // picture 50 cells wide.
    if (penDiamond)
        penDiamond->localScale = glint::Vector3(DiamondScales::Diamond(w));
    if (pen) {
        pen->localScale = glint::Vector3(cell * DIAMOND_SCALE_FACTOR);
        if (pen->parent())
            pen->parent()->localPosition = {0, 0.6f * cell, 0};
        pen->gameObject()->SetActive(true);
    }
    // Desktop is a touch device: the held pen stays off.
    SetPenActive(false);

    // Needs boardSize, allColors, indexColors and highlightMaskColors to be set already, and must
    // come before the Init calls below, which receive the textures it creates.
    InitStateTextures();
    ItemColor::SetListener(this);

    // A new vector for each board, shared with the diamond layer. It stays empty when the picture
    // has no recorded steps.
    steps = std::make_shared<std::vector<uint16_t>>();
    if (pic && pic->Steps())
        *steps = BoardRules::DecodeSteps(*pic->Steps());

    const bool fillAnywhere = UserAgent::instance.Get() && UserAgent::instance->hasFillAnywhere;
    const bool complete = itemInfo && itemInfo->isComplete;
    if (diamondBoard)
        diamondBoard->Init(boardMaterial, currentTexture, indexTexture, stateTexture, highlightMaskTexture,
                           coverTintMaskTexture, 1, fillAnywhere);
    const bool banner = RemoteControl::instance.Get() && RemoteControl::instance->ShouldShowBanner();
    if (diamond)
        diamond->Init(t, stateTexture, errorStateTexture, steps, isFillAnimationEnable, complete, banner, fillAnywhere,
                      boardInitScale, zoomLargeScale);
    // combineMeshPerCount keeps its earlier value when the layer is not a DiamondObject.
    if (auto* layer = dynamic_cast<DiamondObject*>(diamond.get()))
        combineMeshPerCount = layer->combineMeshPerCount();

    if (GamePage::instance && GamePage::instance->thumb)
        GamePage::instance->thumb->SetSprite(
            glint::Sprite::Create(currentTexture, {0, 0, static_cast<float>(w), static_cast<float>(h)}));
    if (snapshotRenderer && snapshotRenderer->sharedMaterial()) {
        snapshotRenderer->material()->SetTexture("MainTex", currentTexture);
        snapshotRenderer->material()->SetTexture("StateTex", stateTexture);
    }
    if (glint::Transform* board = boardTransform())
        board->localScale = glint::Vector3(boardInitScale);
    if (snapshotRenderer)
        snapshotRenderer->transform().localScale = glint::Vector3(boardInitScale);
    // Half of the 10-unit board width, at the initial scale.
    planeHalfWidth = 5.f * boardInitScale;

    // The same condition makes InitStateTextures start a finished picture without a saved state at
    // 255 in each cell, so the full mesh and that mask agree.
    if (complete && !isFillAnimationEnable)
        if (auto* layer = dynamic_cast<DiamondObject*>(diamond.get()))
            layer->CreateCompleteMesh();

    if (cube) {
        // The slab under the board gets thinner as cells shrink, with the factor capped at 1 for
        // pictures under 10 cells wide. At w = 50 the factor is 0.2: height 0.24, centre at
        // -0.122. For a unit cube centred on its pivot, the top is then at -0.002, just below the
        // board plane.
        const float s = std::clamp(cell, 0.f, 1.f);
        cube->localScale = {10.f, 1.2f * s, 10.f * static_cast<float>(h) / static_cast<float>(w)};
        cube->localPosition = {0, -0.61f * s, 0};
        cube->gameObject()->SetActive(true);
    }

    inited = true;
    isPlaying = true;
    lod = w >= lodSmallSizeThreshold / 2 ? 1 : 0;
    singleFingerPanEnable = !complete;
    // A delayed action left from an earlier board is stopped first, so it cannot fire during this
    // one.
    if (pendingAction)
        StopRoutine(pendingAction);
    pendingAction = StartRoutine(TouchAfter(0.5, true));
    if (auto* s = GameNeighbours::shell.Get())
        s->HideLoading();
    // Takes the part of the name before the first '-'. Without a '-', find returns npos and substr
    // keeps the whole name.
    const std::string name = itemInfo ? itemInfo->name.substr(0, itemInfo->name.find('-')) : std::string();
    glint::Log::InfoF("game init {}:{}x{}, colors:{}, initScale:{}, combineMeshPerCount:{}", name, w, h, allColorsCount,
                      boardInitScale, combineMeshPerCount);

    // A starting value that also serves finished pictures; for unfinished ones UpdatePeelArea
    // replaces both fields just below.
    currentArea = {0, 0};
    if (diamond)
        currentRect = diamond->CalculateRect({0, 0});
    if (complete) {
        SetPenActive(false);
        SetupFreeDragTouchHandler();
    } else if (diamond) {
        const Vector2Int counts = diamond->GetCellCounts();
        UpdatePeelArea(BoardRules::FirstUnpeeledArea(counts.x, counts.y, w, hasPeeledList));
    }
    ChangeSparkScale(sparkInitScale / zoomLargeScale);

    // A short pop-in: the scale is read first, dropped to 88 percent, then eased back to the value
    // read, so the board ends at boardInitScale.
    if (glint::Transform* board = boardTransform()) {
        const float s = board->localScale.x;
        board->localScale = glint::Vector3(0.88f * s);
        glint::Tweens::Scale(board, s, 0.16f)->SetEase(glint::Ease::OutQuad).SetTarget(board->gameObject());
    }
    if (complete) {
        SetDone(true);
    } else if (RemoteControl::instance.Get() && RemoteControl::instance->useNewAdStyle && !isTutorialMode) {
        if (auto* offers = GameNeighbours::offers.Get())
            offers->ScheduleRewardedPopup(60.f);
    }
}

Color Game::RectifyColor(Color c) {
    return Utils::RectifyColor(c);
}

// Returns opaque white while no board texture exists.
Color Game::GetPixel(int x, int y) const {
    // currentTexture holds the rectified texels already.
    return currentTexture ? currentTexture->GetPixel(x, y) : Color(1, 1, 1, 1);
}

// Creates the per-cell masks for the current board, from saved images where there are any and
// otherwise with uniform values. errorStateTexture stays null unless fill-anywhere is on, and
// other code tests for that.
void Game::InitStateTextures() {
    const int w = boardSize.x, h = boardSize.y;
    const bool complete = itemInfo && itemInfo->isComplete;
    stateTexture = NewMask(w, h);
    highlightMaskTexture = NewMask(w, h);
    coverTintMaskTexture = NewMask(w, h);
    errorStateTexture.reset();
    // Loads a saved PNG into a mask and throws if it cannot be decoded or differs in size from the
    // board. The masks are addressed by board cell, so a 40x40 image on a 50x50 board would put
    // its values on the wrong cells.
    auto decodeInto = [&](const std::shared_ptr<Texture2D>& target, const std::vector<uint8_t>& png, const char* what) {
        std::string error;
        if (!target->LoadImage(png.data(), png.size(), &error))
            throw BoardError(std::string("the saved ") + what + " cannot be read: " + error);
        if (target->width() != w || target->height() != h)
            throw BoardError(std::string("the saved ") + what + " is " + std::to_string(target->width()) + "x" +
                             std::to_string(target->height()) + ", not " + std::to_string(w) + "x" + std::to_string(h));
    };
    if (UserAgent::instance.Get() && UserAgent::instance->hasFillAnywhere) {
        errorStateTexture = NewMask(w, h);
        // A damaged error image would turn wrong diamonds into right ones: refuse it.
        if (pic && pic->ErrorSnapshot() && !pic->ErrorSnapshot()->empty())
            decodeInto(errorStateTexture, *pic->ErrorSnapshot(), "error image");
        else
            errorStateTexture->Fill({0, 0, 0, 0});
        errorStateTexture->Apply(false);
    }
    // A missing, empty or one-byte indexBytes counts as no saved state and takes the uniform fill
    // below.
    if (itemInfo && itemInfo->indexBytes && itemInfo->indexBytes->size() > 1) {
        decodeInto(stateTexture, *itemInfo->indexBytes, "state image");
        coverTintMaskTexture->Fill({0, 0, 0, 255});
    } else {
        // Without a saved state, cells start at 0, except in a finished picture with the fill
        // animation off, where they start at 255. The cover tint goes the other way: 0 for a
        // finished picture, 255 for an unfinished one.
        stateTexture->Fill({0, 0, 0, uint8_t(complete && !isFillAnimationEnable ? 255 : 0)});
        coverTintMaskTexture->Fill({0, 0, 0, uint8_t(complete ? 0 : 255)});
        stateTexture->Apply(false);
    }
    stateTexture->Apply(false);
    coverTintMaskTexture->Apply(false);
    highlightMaskTexture->Fill({0, 0, 0, 0});
    highlightMaskTexture->Apply(false);
    if (!complete && allColorsCount > 0)
        SetHighLightIndex(0);
    // Setting up the masks is not a change made by play, so the flag is cleared last.
    isChange = false;
}

// Makes the area at the given offset current: works out its cell rectangle, passes it to the board
// and rebuilds the colour lists for it. Does nothing without a diamond layer. Tapping is off when
// it returns.
void Game::UpdatePeelArea(Vector2Int offset) {
    if (!diamond)
        return;
    const int w = boardSize.x, h = boardSize.y;
    currentRect = diamond->CalculateRect(offset);
    currentArea = offset;
    canTap = false;
    // The board takes the rectangle as fractions of the picture: x = 10 with width 10 on a 50-cell
    // picture becomes 0.2 to 0.4.
    if (diamondBoard)
        diamondBoard->SetPeelArea({currentRect.x / float(w), currentRect.y / float(h),
                                   (currentRect.x + currentRect.width) / float(w),
                                   (currentRect.y + currentRect.height) / float(h)});
    if (UIManager::instance && UIManager::instance->peelSheetCanvas)
        UIManager::instance->peelSheetCanvas->SetActive(true);

    // Both are indexed by palette number: inArea marks colours that occur in the rectangle, open
    // marks those that still have a cell to fill there.
    std::vector<bool> inArea(allColorsImmutable.size()), open(allColorsImmutable.size());
    const int x0 = int(currentRect.x), y0 = int(currentRect.y);
    const int x1 = std::min(x0 + int(currentRect.width), w), y1 = std::min(y0 + int(currentRect.height), h);
    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1; ++y) {
            const int n = indexColors[size_t(x) + size_t(y) * size_t(w)].a;
            inArea[size_t(n)] = true;
            // The diamond layer and the error mask count cells from the opposite corner on both
            // axes, so index cell x = 0 of a 50-wide picture is their x = 49. A cell whose error
            // alpha is above 0 still counts as open even though it is occupied.
            const int dx = w - 1 - x, dy = h - 1 - y;
            if (!diamond->IsOccupied(dx, dy) || (errorStateTexture && errorStateTexture->GetPixel32(dx, dy).a > 0))
                open[size_t(n)] = true;
        }
    currentColors.clear();
    // Follows the order of allColors and keeps the colours that still have open cells here,
    // whereas currentColorsImmutable below lists the area's colours in palette order, filled or
    // not.
    for (const Color& c : allColors) {
        const int n = PaletteNumber(c);
        if (n >= 0 && open[size_t(n)])
            currentColors.push_back(c);
    }
    ItemColor::ClearLastSelect();
    currentColorsImmutable.clear();
    for (size_t n = 0; n < inArea.size(); ++n)
        if (inArea[n])
            currentColorsImmutable.push_back(allColorsImmutable[n]);
    if (!currentColors.empty()) {
        currentSelectIndex = 0;
        currentColor = allColors.empty() ? Color(0, 0, 0, 0) : RectifyColor(allColors[0]);
        SetHighLightIndex(0);
    }
}

// Takes a position in allColors, not a palette number. The mask gets 255 on cells of that colour
// and 0 elsewhere, over the whole picture rather than just the current area.
void Game::SetHighLightIndex(int index) {
    const int p = OriginIndex(index);
    if (diamondBoard)
        diamondBoard->SetHighlightIndex(p);
    if (!highlightMaskTexture)
        return;
    auto raw = highlightMaskTexture->rawTextureData();
    for (size_t i = 0; i < indexColors.size(); ++i) {
        const uint8_t a = indexColors[i].a == p ? 255 : 0;
        highlightMaskColors[i].a = a;
        raw[i] = a;
    }
    highlightMaskTexture->Apply(false);
}

// Translates a position in allColors into a palette number. If allColors begins with the colour
// numbered 2, position 0 gives 2. An index out of range, which includes any index while allColors
// is empty, or a colour not in the palette gives 0, so the result can't be negative.
int Game::OriginIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(allColors.size()))
        return 0;
    return std::max(PaletteNumber(allColors[size_t(index)]), 0);
}

// Centre of a cell in the container's space, going from board space through world space. At w =
// 50, x = 0 gives 0.2 * (0 - 25 + 0.5) = -4.9 and x = 49 gives 4.9. Rows use the same cell size,
// so cells stay square in pictures that are not. The minimum width of 1 avoids dividing by zero
// before a board exists.
glint::Vector3 Game::GetDiamondPosition(int x, int y) const {
    const int w = std::max(boardSize.x, 1), h = boardSize.y;
    const float cell = 10.f / static_cast<float>(w);
    const glint::Vector3 local(cell * (float(x) - float(w) / 2 + 0.5f), 0.01f, cell * (float(y) - float(h) / 2 + 0.5f));
    glint::Transform* board = boardTransform();
    const glint::Vector3 world = board ? board->TransformPoint(local) : local;
    return container ? container->InverseTransformPoint(world) : world;
}

// Switches to the finished display: hints cancelled, board gray, tapping off. The animation runs
// only if the caller asks for it and the fill animation is enabled. The UI gets the item name up
// to its first '.'.
void Game::SetDone(bool animate) {
    CancelHints();
    if (UIManager::instance && itemInfo)
        UIManager::instance->SetDone(itemInfo->name.substr(0, itemInfo->name.find('.')),
                                     animate && isFillAnimationEnable, pic && pic->IsThemePic());
    if (diamondBoard)
        diamondBoard->SetGray(true);
    canTap = false;
}

// Looks exactly two levels below the container for objects named "Sparkle", so it affects the
// diamonds present at the time of the call; ones added later need their scale set separately.
void Game::ChangeSparkScale(float scale) {
    if (!container)
        return;
    // Sparks sit on the placed diamonds, one level down.
    for (const auto& gem : container->gameObject()->children())
        for (const auto& child : gem->children())
            if (child->name() == "Sparkle")
                child->transform().localScale = glint::Vector3(scale);
}

}  // namespace glintwork
