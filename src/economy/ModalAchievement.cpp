/*
 * Shows reached achievements as cards on a pager and pays each one when it is claimed. Show builds
 * and binds a card for each task. A claim runs through HandleClaim, which pays at once, then
 * FlyCoins, which animates the coins, and then Finish, which shows the claimed pill or lets
 * CheckHide close the window. The dialog's total counts the cards still to finish, so a card must
 * count itself down just once. Turning the window off leads to OnDismiss, which removes the cards
 * and runs closeAction.
 */
#include "economy/ModalAchievement.h"

#include "economy/AchievementManager.h"
#include "economy/ModalObtain.h"

#include "shell/AchievementScene.h"
#include "shell/DecoLook.h"
#include "shell/SceneManager.h"
#include "shell/CloseWindow.h"

#include "core/AssetLoadManager.h"
#include "core/Facade.h"
#include "core/IPlatformMethods.h"
#include "core/Utils.h"
#include "core/UtilsTexture.h"
#include "core/ui/HouseStyle.h"
#include "data/UserAgent.h"

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Task.h"
#include "engine/core/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/input/Screen.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace glintwork {

using glint::GameObject;
using glint::Log;
using glint::Ref;
using glint::Routine;
using glint::Vector2;
using glint::Vector3;
namespace st = style;

namespace {

constexpr glint::Color DOT_ON{1, 1, 1, 1};
constexpr glint::Color DOT_OFF{0.5f, 0.5f, 0.5f, 1};
// Legible on the white card, deeper than the coin icon.
constexpr glint::Color COIN_TEXT = st::Hex(0xE08600);
constexpr Vector2 CARD{840, 1160};

std::string Times(int n) {
    return fmt::format("x{}", n);
}

void SetScale(GameObject* g, float s) {
    if (g)
        g->transform().localScale = Vector3(s, s, 1.f);
}

// The address is taken by value because the coroutine goes on after the caller's string is gone.
// The image is a Ref, since its card may be destroyed during the load.
glint::Task<void> LoadBadge(Ref<glint::Image> image, std::string address) {
    std::shared_ptr<glint::Texture2D> texture;
    try {
        texture = co_await AssetLoadManager::LoadTextureAddressable(address);
    } catch (const std::exception& e) {
        // The caller does not await the task, so a failed load ends here as a warning and the
        // image keeps its present sprite.
        Log::WarningF("achievements: no badge at {}: {}", address, e.what());
    }
    if (glint::Image* img = image.Get(); img && texture)
        img->SetSprite(Utils::ToSprite(texture));
}

GameObject* MakeCoinPiece(GameObject* layer) {
    GameObject* g = st::Node("CoinPiece", layer, {0, 0}, {56, 56});
    auto* img = g->AddComponent<glint::Image>();
    img->SetSprite(st::Icon("coin"));
    // The pieces fly over the card and must not catch its clicks.
    img->raycastTarget = false;
    return g;
}

// Ten pieces from the card's coins to the balance; done runs when the last one lands.
Routine FlyCoins(Ref<CellAchievement2> self, int balanceAfter, std::function<void()> done) {
    ModalAchievement* dialog = ModalAchievement::instance.Get();
    CellAchievement2* card = self.Get();
    GameObject* from = card && card->coinText ? card->coinText->gameObject()->parent() : nullptr;
    GameObject* badge = dialog ? dialog->coinBadge.Get() : nullptr;
    // The badge's first child is its coin icon; a badge without children is itself the target.
    GameObject* target = badge && badge->childCount() > 0 ? badge->GetChild(0) : badge;
    GameObject* layer = from ? from->parent() : nullptr;
    // With no start, target or layer there is nothing to animate, but done must still run, or the
    // card would never reach Finish.
    if (!from || !target || !layer) {
        if (done)
            done();
        co_return;
    }
    Ref<GameObject> fromRef(from);
    const Vector3 start = from->transform().position(), dest = target->transform().position();
    constexpr int PIECES = 10;
    for (int i = 0; i < PIECES; ++i) {
        // The card can be destroyed during a wait. The flight then stops without calling done, as
        // there is no card left to finish.
        if (!self || !fromRef)
            co_return;
        GameObject* piece = MakeCoinPiece(layer);
        piece->transform().SetPosition(start);
        SetScale(piece, 1.6f);
        ++self->flownPieces;
        Ref<GameObject> ref(piece);
        // The piece shrinks from 1.6 to its normal size on the way, and is at 1.3 when p is 0.5.
        auto move = glint::Tweens::Progress(0.3f, [ref, start, dest](float p) {
            if (GameObject* g = ref.Get()) {
                g->transform().SetPosition(start + (dest - start) * p);
                SetScale(g, 1.6f + (1.f - 1.6f) * p);
            }
        });
        move->SetEase(glint::Ease::Smooth).SetTarget(piece);
        if (i < PIECES - 1) {
            move->OnComplete([ref] {
                if (GameObject* g = ref.Get())
                    GameObject::Destroy(g);
            });
            // Piece i is followed by a wait of 10 * i ms, so the gaps grow from 0 to 80 ms and the
            // last piece starts about 0.36 s after the first.
            const int delayMs = std::min(10 * i, 100);
            if (delayMs > 0)
                co_await glint::Wait::Seconds(delayMs / 1000.f);
            continue;
        }
        // Reached for the last piece alone: as it leaves, the card's coins disappear and the badge
        // already shows the new balance.
        from->SetActive(false);
        if (ModalAchievement* d = ModalAchievement::instance.Get())
            if (glint::Text* t = d->coinBadgeText.Get())
                t->SetText(std::to_string(balanceAfter));
        move->OnComplete([ref, done] {
            if (GameObject* g = ref.Get())
                GameObject::Destroy(g);
            if (done)
                done();
        });
    }
}

}  // namespace

// ---------------------------------------------------------------- a card

void CellAchievement2::Bind(const TaskPtr& t) {
    task = t;
    claimed = false;
    flownPieces = 0;
    if (!t)
        return;
    if (glint::Text* c = content.Get())
        c->SetText(t->DetailContent());
    if (glint::Text* c = coinText.Get())
        c->SetText(Times(t->coins));
    if (glint::Image* img = image.Get()) {
        // Undoes OnDisabled, which switches the image off.
        img->SetEnabled(true);
        LoadBadge(image, t->BadgeUri()).Forget();
    }
    if (glint::Button* b = claimButton.Get())
        b->gameObject()->SetActive(false);
    // A later Bind or a claim raises serial_, so the timer of an earlier binding no longer matches
    // and leaves the button hidden.
    const int serial = ++serial_;
    Ref<CellAchievement2> self(this);
    // The plain claim button appears after 1.2 s; the one for the double reward is there from the
    // start.
    StartRoutine(Utils::ExecuteAfterTime(1.2f, [self, serial] {
        CellAchievement2* c = self.Get();
        if (c && !c->claimed && c->serial_ == serial)
            if (glint::Button* b = c->claimButton.Get())
                b->gameObject()->SetActive(true);
    }));
}

void CellAchievement2::OnDisabled() {
    if (glint::Image* img = image.Get()) {
        img->SetEnabled(false);
        // Switching the card on again does not bring the badge back; that takes a new Bind.
        img->SetSprite(nullptr);
    }
}

void CellAchievement2::OnClaimClick() {
    if (task)
        HandleClaim(task->coins);
}

void CellAchievement2::ClaimTriple() {
    if (task)
        HandleClaim(3 * task->coins);
}

void CellAchievement2::OnClaimDoubleClick() {
    // Checked here as well as in HandleClaim, so a card already claimed does not start a video.
    if (!task || claimed)
        return;
    // Fixed before the video starts. If the card is claimed in another way meanwhile, HandleClaim
    // ignores this call.
    const int coins = 2 * task->coins;
    Ref<CellAchievement2> self(this);
    ModalObtain::PlayVideo(
        "achievement",
        [self, coins] {
            if (CellAchievement2* c = self.Get())
                c->HandleClaim(coins);
        },
        nullptr);
}

// Common end of the single, double and triple claims. The payment happens first and the animation
// follows, so closing the dialog in mid-flight does not affect the coins.
void CellAchievement2::HandleClaim(int coins) {
    if (claimed || !task)
        return;
    // Set before anything else, so a second click while the coins fly pays nothing.
    claimed = true;
    ++serial_;  // the claim button stays off
    AchievementManager* manager = AchievementManager::instance.Get();
    UserAgent* user = UserAgent::instance.Get();
    const int before = user ? user->coins : 0;
    int paid = 0;
    // Read before Claim is handed the task; Finish needs the state from before the claim to decide
    // about the page.
    fromPage_ = task->pending;
    // A reward already claimed elsewhere pays nothing here.
    const bool claimedNow = manager && user && manager->Claim(*task, [&] {
        // The wallet and paid change together inside Claim's callback, so paid stays 0 when the
        // callback does not run.
        user->AddCoins(coins, "achievement");
        paid = coins;
    });
    if (!claimedNow)
        Log::InfoF("achievements: {} is no longer unclaimed; nothing paid", task->PendingKey());

    Ref<CellAchievement2> self(this);
    // The balance to show is worked out here: 500 coins and a doubled reward of 50 give 600. With
    // nothing paid the badge keeps the old amount, but the coins still fly and the card still
    // finishes.
    auto fly = [self, after = before + paid] {
        if (CellAchievement2* c = self.Get())
            c->StartRoutine(FlyCoins(self, after, [self] {
                if (CellAchievement2* cc = self.Get())
                    cc->Finish();
            }));
    };
    // Only a multiplied reward counts up first: from 50 to 100 the label reads x75 when p is 0.5,
    // and the coins fly after that.
    if (paid > task->coins) {
        const int base = task->coins, extra = paid - task->coins;
        Ref<glint::Text> label = coinText;
        auto t = glint::Tweens::Progress(0.26f, [label, base, extra](float p) {
            if (glint::Text* l = label.Get())
                l->SetText(Times(base + static_cast<int>(std::nearbyint(extra * p))));
        });
        t->SetEase(glint::Ease::Smooth).SetTarget(gameObject());
        t->OnComplete(fly);
    } else {
        fly();
    }
}

void CellAchievement2::Finish() {
    ModalAchievement* dialog = ModalAchievement::instance.Get();
    // Copied to a local because CheckHide may turn the window off, and OnDismiss then destroys the
    // cards, this one included. No member may be read after that call.
    const bool fromPage = fromPage_;
    if (dialog && !dialog->CheckHide()) {
        if (GameObject* b = buttonContainer.Get()) {
            // Other cards are still open, so this one stays and shows just the last child of the
            // button row. BuildAchievementCard must therefore create the claimed pill last.
            for (int i = 0; i < b->childCount(); ++i)
                b->GetChild(i)->SetActive(false);
            if (b->childCount() > 0)
                b->GetChild(b->childCount() - 1)->SetActive(true);
        }
        return;
    }
    // Reached when the dialog has closed or does not exist. The list is reloaded if the reward was
    // pending before the claim and the page is on screen.
    if (fromPage)
        if (SceneManager* m = SceneManager::instance)
            if (GameObject* pageObject = m->achievementScene)
                if (auto* page = pageObject->GetComponent<AchievementScene>(); page && pageObject->activeInHierarchy())
                    page->Reload();
}

// ---------------------------------------------------------------- the dialog

void ModalAchievement::OnCreated() {
    instance = Ref<ModalAchievement>(this);
    if (GameObject* c = achievementContainer.Get())
        startAnchor = glint::RectTransform::Of(c)->anchoredPosition();
}

void ModalAchievement::OnDestroyed() {
    // A dialog built later may hold the slot already, and its reference must stay.
    if (instance.Get() == this)
        instance.Reset();
}

std::vector<CellAchievement2*> ModalAchievement::Cards() const {
    std::vector<CellAchievement2*> out;
    if (GameObject* c = achievementContainer.Get())
        for (int i = 0; i < c->childCount(); ++i)
            if (auto* card = c->GetChild(i)->GetComponent<CellAchievement2>())
                out.push_back(card);
    return out;
}

// Opens the dialog, or adds pages to an open one, and returns to the first page in both cases.
// Cards already there keep their place and state.
void ModalAchievement::Show(const std::vector<TaskPtr>& tasks) {
    GameObject* container = achievementContainer.Get();
    if (tasks.empty() || !container)
        return;
    // A reward reached while the dialog is up joins it as further pages, so every card can be
    // reached and claimed.
    const bool adding = IsShowing() && container->childCount() > 0;
    if (!adding) {
        // A fresh opening drops the previous list and any cards left over. The loop relies on
        // DestroyImmediate lowering the child count at once.
        lastTasks.clear();
        total = 0;
        while (container->childCount() > 0)
            GameObject::DestroyImmediate(container->GetChild(0));
    }
    // Collects everything shown since the last fresh opening, which is what ShowLast repeats.
    lastTasks.insert(lastTasks.end(), tasks.begin(), tasks.end());
    total += static_cast<int>(tasks.size());

    const float sw = static_cast<float>(glint::Screen::width()), sh = static_cast<float>(glint::Screen::height());
    // Screen pixels become canvas units: 1080 pixels at a scale factor of 0.5 make a page 2160
    // wide. Without a usable canvas the former width stays.
    if (auto* canvas = gameObject()->GetComponentInParent<glint::Canvas>(); canvas && canvas->scaleFactor() > 0)
        pageWidth = sw / canvas->scaleFactor();
    // The desktop's safe area is the whole screen.
    const float s = sh > 0 && sw / sh >= 0.6f ? 0.76f : 1.f;

    // On before the cards bind: their claim timers run on them.
    if (glint::Window* w = window.Get())
        w->TurnOn();
    // New cards go behind the present ones: with two already there, the next stands at 2 *
    // pageWidth.
    const int first = container->childCount();
    for (size_t i = 0; i < tasks.size(); ++i) {
        CellAchievement2* card = BuildAchievementCard(container);
        glint::RectTransform::Of(card->gameObject())
            ->SetAnchoredPosition({(first + static_cast<float>(i)) * pageWidth, 0});
        // A 1080 by 1920 screen has the ratio 0.5625 and keeps full size; 1200 by 1920 has 0.625
        // and shows the cards at 0.76.
        SetScale(card->gameObject(), s);
        card->Bind(tasks[i]);
    }
    const int pages = container->childCount();
    if (GameObject* dots = pageIndicatorContainer.Get()) {
        // A single page needs no dots, so their whole row is hidden.
        if (GameObject* holder = dots->parent())
            holder->SetActive(pages > 1);
        while (dots->childCount() > 0)
            GameObject::DestroyImmediate(dots->GetChild(0));
        for (int i = 0; i < pages; ++i) {
            // The dots are centred 48 apart: three pages put them at -48, 0 and 48.
            GameObject* dot = st::Node("Dot", dots, {(i - (pages - 1) / 2.f) * 48.f, 0}, {24, 24});
            st::Sliced(dot, "pill", 12, i == 0 ? DOT_ON : DOT_OFF)->raycastTarget = false;
        }
    }
    // Page 1 where the layout puts the container: the pager may have taken its start before the
    // canvas was laid out.
    if (glint::PageSwiper* p = pageSwiper.Get())
        p->SetCount(pages);
    glint::RectTransform::Of(container)->SetAnchoredPosition(startAnchor);
    // Read after the anchor is set, so the pager gets the world position of page 1 and not of the
    // page last swiped to.
    if (glint::PageSwiper* p = pageSwiper.Get())
        p->panelLocation = container->transform().position();
    if (glint::Text* t = coinBadgeText.Get())
        t->SetText(std::to_string(UserAgent::instance ? UserAgent::instance->coins : 0));
}

void ModalAchievement::ShowLast() {
    // Passes a copy, because Show takes a reference and clears lastTasks on a fresh opening, which
    // would empty its own argument.
    if (!lastTasks.empty())
        Show(std::vector<TaskPtr>(lastTasks));
}

// Counts one finished card down and returns true if it turned the window off.
bool ModalAchievement::CheckHide() {
    const int old = total;
    --total;
    // An old value of 1 was the last open card. With total already reset to 0 by OnDismiss, a late
    // call gets -1 and also ends in closing.
    if (old == 1 || total < 0) {
        if (glint::Window* w = window.Get())
            w->TurnOff();
        return true;
    }
    return false;
}

void ModalAchievement::OnPageSwipe(int page) {
    GameObject* dots = pageIndicatorContainer.Get();
    if (!dots)
        return;
    for (int i = 0; i < dots->childCount(); ++i)
        if (auto* img = dots->GetChild(i)->GetComponentInChildren<glint::Image>(true))
            img->SetColor(page == i + 1 ? DOT_ON : DOT_OFF);
}

void ModalAchievement::OnDismiss() {
    if (GameObject* c = achievementContainer.Get())
        while (c->childCount() > 0)
            GameObject::DestroyImmediate(c->GetChild(0));
    total = 0;
    // The action is moved out and the member cleared before the call, so an action that sets a new
    // closeAction or shows the dialog again does not lose it, and the old one runs once.
    std::function<void()> action = std::move(closeAction);
    closeAction = nullptr;
    if (action)
        action();
}

bool ModalAchievement::IsShowing() const {
    const glint::Window* w = window.Get();
    return w && w->on();
}

void ModalAchievement::Close() {
    // Only turns the window off; the cards are cleared by OnDismiss through the window's listener.
    if (glint::Window* w = window.Get())
        w->TurnOff();
}

// ---------------------------------------------------------------- layout

CellAchievement2* BuildAchievementCard(GameObject* container) {
    GameObject* card = st::Card("Card", container, {0, 0}, CARD);
    st::PhraseLabel("Header", card, "achieve_unlocked", st::DIALOG_TITLE, st::TEXT, {0, CARD.y / 2 - 88},
                    {CARD.x - 2 * 120, 96}, true);
    glint::Button* close = st::IconButton("Close", card, "close", {-64, -64}, 96, false, {1, 1});
    // The card keeps no reference to its dialog, so the listener finds it through instance.
    close->onClick.AddListener([] {
        if (ModalAchievement* d = ModalAchievement::instance.Get())
            d->Close();
    });

    GameObject* badge = st::Node("Badge", card, {0, 200}, {400, 400});
    auto* image = badge->AddComponent<glint::Image>();
    image->raycastTarget = false;
    image->preserveAspect = true;

    glint::Text* detail =
        st::Label("Content", card, "", st::BODY, st::TEXT_SECONDARY, {0, -90}, {CARD.x - 2 * 72, 120}, false);

    // FlyCoins takes the label's parent as the start of the flight and hides it at the end, so the
    // label must stay directly under this node.
    GameObject* coins = st::Node("Coins", card, {0, -200}, {360, 96});
    st::IconImage("Coin", coins, "coin", {-80, 0}, 80);
    glint::Text* coinText = st::Label("CoinText", coins, "x0", st::TITLE, COIN_TEXT, {90, 0}, {200, 96}, true,
                                      glint::TextAnchor::MiddleLeft);

    GameObject* buttons = st::Node("Buttons", card, {0, -420}, {CARD.x, 300});
    glint::Button* twice =
        st::PillButton("DoubleClaim", buttons, "achieve_claim_double", st::BRAND, "video", false, 560);
    glint::RectTransform::Of(twice->gameObject())->SetAnchoredPosition({0, 64});
    AddDisabledLook(twice, st::BRAND);
    // Asked once while the card is built; this code does not ask again if a video becomes
    // available later.
    twice->SetInteractable(Facade::platformMethods().HasVideo());
    glint::Button* claim = st::PillButton("Claim", buttons, "achieve_claim", st::BRAND, "", true, 560);
    glint::RectTransform::Of(claim->gameObject())->SetAnchoredPosition({0, -82});
    glint::Button* done = st::PillButton("Claimed", buttons, "achieve_claimed", st::DISABLED, "check", false, 560);
    done->SetInteractable(false);
    if (GameObject* label = done->gameObject()->Find("Label"))
        if (auto* t = label->GetComponent<glint::Text>())
            t->SetColor(st::TEXT_SECONDARY);
    // Hidden until Finish shows it in place of the other two buttons.
    done->gameObject()->SetActive(false);

    auto* cell = card->AddComponent<CellAchievement2>();
    cell->image = Ref<glint::Image>(image);
    cell->content = Ref<glint::Text>(detail);
    cell->coinText = Ref<glint::Text>(coinText);
    cell->buttonContainer = Ref<GameObject>(buttons);
    cell->claimButton = Ref<glint::Button>(claim);
    // The click listeners hold a Ref, so a click after the cell is destroyed does nothing.
    Ref<CellAchievement2> ref(cell);
    claim->onClick.AddListener([ref] {
        if (CellAchievement2* c = ref.Get())
            c->OnClaimClick();
    });
    twice->onClick.AddListener([ref] {
        if (CellAchievement2* c = ref.Get())
            c->OnClaimDoubleClick();
    });
    return cell;
}

ModalAchievement* BuildModalAchievement(GameObject* canvas) {
    GameObject* root = st::Stretch("ModalAchievement", canvas);
    GameObject* win = st::Stretch("Window", root);
    win->AddComponent<glint::CanvasGroup>();
    auto* window = win->AddComponent<glint::Window>();
    st::Stretch("Scrim", win)->AddComponent<glint::Image>()->SetColor(st::SCRIM);

    GameObject* badge = st::Node("CoinBadge", win, {0, 720}, {300, 104});
    st::Sliced(badge, "pill", 52, st::CARD)->raycastTarget = false;
    // Must stay the badge's first child, since FlyCoins sends the pieces to it.
    st::IconImage("Coin", badge, "coin", {-100, 0}, 76);
    glint::Text* balance =
        st::Label("Count", badge, "0", st::BODY, st::TEXT, {30, 0}, {190, 96}, true, glint::TextAnchor::MiddleCenter);

    GameObject* pager = st::Node("Pager", win, {0, -20}, {1080, CARD.y});
    auto* swiper = pager->AddComponent<glint::PageSwiper>();

    GameObject* dotsHolder = st::Node("Dots", win, {0, -660}, {600, 48});
    GameObject* dots = st::Node("Indicator", dotsHolder, {0, 0}, {600, 48});

    auto* dialog = root->AddComponent<ModalAchievement>();
    dialog->window = Ref<glint::Window>(window);
    dialog->achievementContainer = Ref<GameObject>(pager);
    dialog->pageIndicatorContainer = Ref<GameObject>(dots);
    dialog->pageSwiper = Ref<glint::PageSwiper>(swiper);
    dialog->coinBadge = Ref<GameObject>(badge);
    dialog->coinBadgeText = Ref<glint::Text>(balance);
    // Taken again here because the container was not yet assigned when the component was added, so
    // an OnCreated run at that point found none.
    dialog->startAnchor = glint::RectTransform::Of(pager)->anchoredPosition();

    Ref<ModalAchievement> ref(dialog);
    swiper->onSwipe.AddListener([ref](int page) {
        if (ModalAchievement* d = ref.Get())
            d->OnPageSwipe(page);
    });
    // CheckHide and Close merely turn the window off; this listener is what clears the cards and
    // runs closeAction afterwards.
    window->onOff.AddListener([ref] {
        if (ModalAchievement* d = ref.Get())
            d->OnDismiss();
    });
    CloseWindowAtOnce(window);
    return dialog;
}

}  // namespace glintwork
