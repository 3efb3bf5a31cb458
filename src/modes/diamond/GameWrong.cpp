/*
 * Counts wrong diamonds per area and drives the mistake badge, label and tweezers from those
 * counts. UpdateErrorDict rebuilds them from the alpha of errorStateTexture, UpdateWrongLabel
 * adjusts or sums them, and ClearCurrentAreaErrors wipes the current area. Areas enter wrongCounts
 * and wrongCountsOrder together through NoteWrongArea, and ZoomWrongArea follows that order to
 * choose the area to open.
 */
#include "modes/diamond/Game.h"
#include "modes/diamond/RewardRules.h"
#include "modes/diamond/ui/UIManager.h"

#include "data/UserAgent.h"

#include "engine/core/Routine.h"
#include "engine/render/Texture.h"
#include "engine/storage/Localization.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <fmt/format.h>
#include <algorithm>

namespace glintwork {

namespace {
bool FillAnywhere() {
    auto* a = UserAgent::instance.Get();
    return a && a->hasFillAnywhere;
}
}  // namespace

// Registers an area at count 0 on first sight. A repeat call changes neither its count nor its
// position, so callers can run it before every write.
void Game::NoteWrongArea(glint::Vector2Int area) {
    if (wrongCounts.count(area))
        return;
    wrongCounts[area] = 0;
    wrongCountsOrder.push_back(area);
}

void Game::UpdateErrorDict() {
    // Emptied before the guard, so a missing texture or diamond layer leaves every area at zero
    // errors.
    wrongCounts.clear();
    wrongCountsOrder.clear();
    int w = boardSize.x, h = boardSize.y;
    if (!errorStateTexture || !diamond || w <= 0 || h <= 0)
        return;
    std::vector<uint8_t> grid(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            grid[size_t(y) * size_t(w) + size_t(x)] = errorStateTexture->GetPixel32(x, y).a;
    std::vector<RewardRules::AreaRect> areas;
    auto cells = diamond->GetCellCounts();
    for (int c = 0; c < cells.x; ++c) {
        for (int b = 0; b < cells.y; ++b) {
            auto r = diamond->CalculateRect({c, b});
            areas.push_back({c, b, r.x, r.y, r.width, r.height});
        }
    }
    for (const auto& [area, n] : RewardRules::WrongCountsFromGrid(grid, w, h, areas)) {
        glint::Vector2Int key{area.first, area.second};
        // Writing wrongCounts[key] alone would leave the area out of wrongCountsOrder, where
        // ZoomWrongArea looks for it.
        NoteWrongArea(key);
        wrongCounts[key] = n;
    }
    if (FillAnywhere() && !wrongCounts.empty())
        UpdateWrongLabel(0, true);
}

// With total set, delta is only added to the displayed sum and no count changes: counts 2 and 3
// with delta 0 show 5. Otherwise delta goes into the current area's count, which is then shown.
void Game::UpdateWrongLabel(int delta, bool total) {
    int v = 0;
    if (!total) {
        NoteWrongArea(currentArea);
        int& count = wrongCounts[currentArea];
        // A removal the count never saw must not leave a negative count behind.
        count = std::max(0, count + delta);
        v = count;
        if (v == 0 && diamond)
            diamond->ClearErrorArea(currentRect);
    } else {
        v = delta;
        for (const auto& [area, n] : wrongCounts)
            v += n;
    }
    auto badge = RewardRules::WrongBadgeFor(v, total, isDone());
    auto* page = GamePage::instance;
    if (!page)
        return;
    if (page->mistakeBadge)
        page->mistakeBadge->SetActive(badge.badge);
    if (page->toolForcep)
        page->toolForcep->gameObject()->SetActive(badge.tweezers);
    if (page->mistakeText)
        page->mistakeText->SetText(fmt::format("{}: {}", glint::Localization::Main().Get("mistake"), v));
    if (v == 0) {
        // Stopping a pending routine restarts the half second, so at most one is waiting to switch
        // the tweezers off.
        if (forcepsOffRoutine)
            StopRoutine(forcepsOffRoutine);
        forcepsOffRoutine = StartRoutine(RunAfter(0.5f, [this] {
            forcepsOffRoutine = nullptr;
            if (auto* p = GamePage::instance; p && p->toolForcep)
                p->toolForcep->SetIsOn(false);
        }));
    }
}

int Game::GetErrorCount(glint::Vector2Int area) const {
    auto it = wrongCounts.find(area);
    return it == wrongCounts.end() ? 0 : it->second;
}

void Game::ZoomWrongArea() {
    if (canTap || busy)
        return;
    // Areas back at zero stay listed, so the count decides: with counts 0, 2, 1 the second area
    // opens.
    for (const auto& area : wrongCountsOrder) {
        if (GetErrorCount(area) > 0) {
            Peel(area);
            return;
        }
    }
}

void Game::ClearCurrentAreaErrors() {
    NoteWrongArea(currentArea);
    wrongCounts[currentArea] = 0;
    if (!errorStateTexture)
        return;
    int w = boardSize.x, h = boardSize.y;
    auto r = ClampedCurrentRect();
    bool cleared = false;
    for (int x = r.x; x < r.x + r.width; ++x) {
        for (int y = r.y; y < r.y + r.height; ++y) {
            // The error texture is addressed from the opposite corner: on a 10 by 8 board, cell
            // (0, 0) is read at (9, 7), while diamondBoard takes plain x, y.
            int dx = w - 1 - x, dy = h - 1 - y;
            int k = errorStateTexture->GetPixel32(dx, dy).a;
            if (k <= 0)
                continue;
            cleared = true;
            errorStateTexture->SetPixel32(dx, dy, {0, 0, 0, 0});
            if (diamondBoard)
                diamondBoard->SetState(x, y, glint::Color(0, 0, 0, 0),
                                       currentTexture ? currentTexture->GetPixel(x, y) : glint::Color(0, 0, 0, 0));
            // Alpha less one starts the object's name: alpha 3 at (9, 7) looks up "2-1-9-7".
            if (container)
                if (auto* go = container->gameObject()->Find(fmt::format("{}-1-{}-{}", k - 1, dx, dy)))
                    glint::GameObject::Destroy(go);
        }
    }
    if (!cleared)
        return;
    if (diamondBoard) {
        diamondBoard->ClearCoverErrorMask(currentRect);
        diamondBoard->ApplyChange();
    }
    errorStateTexture->Apply(false);
    if (FillAnywhere())
        if (auto* page = GamePage::instance; page && page->mistakeBadge)
            page->mistakeBadge->SetActive(false);
}

}  // namespace glintwork
