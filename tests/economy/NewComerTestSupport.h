#pragma once
// The newcomer dialog on the video dialogs' scene, with a store the test lists products in and a
// ten-row ladder of every step kind. Open(n) builds the dialog as a start with "lastObtainIdx" n
// would, inside the first open window after install.

#include "CoinDialogTestSupport.h"
#include "VideoDialogTestSupport.h"

#include "economy/CellNovice.h"
#include "economy/ModalNewComer.h"

#include "engine/ui/Widgets.h"

#include <string>
#include <vector>

namespace glintwork::testing {

// Rows 0..9: free coins, video, pack, free props, video, pack, free, video, pack (unlisted), free.
inline constexpr const char* TEN_ROWS = R"([
  {"coin": 100, "prop": 0, "type": 0},
  {"coin": 50, "prop": 2, "type": 1},
  {"coin": 1000, "prop": 5, "type": 2, "sku": "novice_6"},
  {"coin": 0, "prop": 3, "type": 0},
  {"coin": 80, "prop": 0, "type": 1},
  {"coin": 2000, "prop": 10, "type": 2, "sku": "novice_10"},
  {"coin": 200, "prop": 0, "type": 0},
  {"coin": 100, "prop": 1, "type": 1},
  {"coin": 3000, "prop": 20, "type": 2, "sku": "novice_99"},
  {"coin": 300, "prop": 0, "type": 0}
])";

class NewComerTest : public VideoDialogTest {
protected:
    void SetUp() override {
        VideoDialogTest::SetUp();
        store = AttachFakeStore();
        store->items = {{"novice_6", "Newcomer 6", "US$5.99", "USD", 5990000},
                        {"novice_10", "Newcomer 10", "US$9.99", "USD", 9990000}};
        IAPManager::Get()->Init();
    }

    void TearDown() override {
        ShellToast::Hide();
        CloseEngine();
        DetachFakeStore(*store);
        ShellNeighbours::ResetAll();
        GrantTargets::ladder.Reset();
        VideoDialogTest::TearDown();
    }

    static constexpr int KEEP_SAVED = -100;
    // The dialog as a start with n steps taken (KEEP_SAVED: as saved) builds it, loaded by the
    // start-up step.
    void Open(int lastObtainIdx, const std::string& config = TEN_ROWS) {
        if (lastObtainIdx != KEEP_SAVED)
            prefs->SetInt("lastObtainIdx", lastObtainIdx);
        prefs->SetInt("newComerLastActiveDays", 0);
        Utils::EnsureSetupInstallTime();
        prefs->Save();
        newcomer = BuildModalNewComer(canvasObject, config, config);
        // The reward dialog stays on top, as in the app.
        dialog->gameObject()->SetAsLastSibling();
        engine->Run(1);
        newcomer->CheckActive(true);
    }

    bool Showing() const { return newcomer->IsShowing(); }
    CellNovice* Cell(int i) const { return newcomer->Cell(i); }
    void Tap(int i) {
        CellNovice* c = Cell(i);
        ASSERT_NE(c, nullptr) << "no cell " << i;
        c->OnClick();
    }
    glint::Vector2 At(int i) const {
        const glint::Vector3 p = Cell(i)->gameObject()->transform().localPosition;
        return {p.x, p.y};
    }
    // The row each shown cell holds, by its coins and props.
    std::vector<NewComerLadder::CellData> ShownRows() const {
        std::vector<NewComerLadder::CellData> rows;
        for (int i = 0; i < newcomer->CellCount(); ++i)
            rows.push_back(Cell(i)->data);
        return rows;
    }
    std::vector<NewComerLadder::CellData> Rows(int first) const {
        const auto& all = newcomer->ladder->cellDatas();
        return {all.begin() + first, all.begin() + first + NewComerLadder::SLOTS};
    }

    std::shared_ptr<FakeStore> store;
    ModalNewComer* newcomer = nullptr;
};

}  // namespace glintwork::testing
