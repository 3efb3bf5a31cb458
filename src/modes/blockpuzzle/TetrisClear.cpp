// The clearing of the block-puzzle engine: the drop preview, the clear after a placement with
// its pops, flights, count-up, combo and cheer labels, strips and shake, the all-clear bonus and
// the fill animation.
#include "modes/blockpuzzle/ShakeableTransform.h"
#include "modes/blockpuzzle/Tetris.h"
#include "modes/blockpuzzle/TetrisArt.h"
#include "modes/blockpuzzle/TetrisAudios.h"
#include "modes/blockpuzzle/TetrisBlock.h"
#include "modes/blockpuzzle/TetrisScene.h"

#include "core/Utils.h"
#include "core/UtilsAnimation.h"
#include "core/sdk/RemoteControl.h"
#include "core/ui/Behaviours.h"
#include "modes/diamond/Game.h"

#include "engine/core/Preferences.h"
#include "engine/core/Tween.h"
#include "engine/platform/SkeletonAnimation.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/input/Screen.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace glintwork {

using glint::GameObject;
using glint::RectTransform;
using glint::Vector3;

namespace {

bool StartsWith(const std::string& s, const std::string& prefix) {
    // Searching backwards from position 0 can only match at the very start, so the rest of the
    // string is not scanned.
    return s.rfind(prefix, 0) == 0;
}

bool EndsWith(const std::string& s, const std::string& suffix) {
    // The length test must come first: with a longer suffix the unsigned subtraction would wrap
    // round to a huge position.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Row and column from a block's name "x-y" (or "tx-y").
bool CellOfName(const std::string& name, int& x, int& y) {
    // For "t7-3" start is 1 and the dash is at 2, which gives x = 7 and y = 3. The result is false
    // without a dash or with a negative number, and in the latter case x and y have already been
    // overwritten.
    size_t start = (!name.empty() && name[0] == 't') ? 1 : 0;
    size_t dash = name.find('-', start);
    if (dash == std::string::npos)
        return false;
    x = Utils::ToInt(name.substr(start, dash - start), -1);
    y = Utils::ToInt(name.substr(dash + 1), -1);
    return x >= 0 && y >= 0;
}

std::shared_ptr<glint::Tween> ScaleTween(GameObject* obj, float scale, float seconds, glint::Ease ease) {
    auto t = glint::Tweens::Scale(&obj->transform(), scale, seconds);
    t->SetEase(ease);
    return t;
}

}  // namespace

// The state of one clear, shared by the delayed callbacks it sets off. When a bonus follows, the
// same object serves a second round: AnimateAllClear moves extra into addCount and resets the
// counters. The flight and count-up callbacks compare run with the engine's runId_ and do nothing
// once it has changed.
struct Tetris::ClearPass {
    int run = 0;
    // Called when the last round ends without completing the level, and dropped when the level is
    // completed.
    std::function<void()> doneAction;
    int colorIndex = 0;
    int lines = 0;
    bool allClear = false;
    int addCount = 0;
    // Bonus points still to be flown in; above zero it means that another round follows this one.
    int extra = 0;
    // Set by the first flight to arrive in a round, so the later arrivals do not start the
    // count-up again.
    bool trigger = false;
    bool hasPlayDisappear = false;
    // Flights started so far in this round with an almost-end action; it selects the fraction for
    // the next one.
    int almostActionCount = 0;
    Vector3 dstPosition{0.f};
    glint::Vector2 combolinePos{0.f}, cheerlinePos{0.f};
    float cheerDelay = 0.4f;
};

// ---------------------------------------------------------------- blocks by name

std::vector<TetrisBlock*> Tetris::BlocksOfRow(int x) const {
    std::vector<TetrisBlock*> out;
    GameObject* c = cubeContainer();
    if (!c)
        return out;
    // With the dash in the prefix only the whole row number matches, and since it starts with a
    // digit the opening blocks ("t...") are left out.
    const std::string prefix = std::to_string(x) + "-";
    for (const auto& child : c->children())
        if (!child->destroyed() && StartsWith(child->name(), prefix))
            if (auto* b = child->GetComponent<TetrisBlock>())
                out.push_back(b);
    return out;
}

std::vector<TetrisBlock*> Tetris::BlocksOfColumn(int y) const {
    std::vector<TetrisBlock*> out;
    GameObject* c = cubeContainer();
    if (!c)
        return out;
    const std::string suffix = "-" + std::to_string(y);
    for (const auto& child : c->children()) {
        // Opening blocks ("t...") never stand in a board column.
        if (child->destroyed() || StartsWith(child->name(), "t") || !EndsWith(child->name(), suffix))
            continue;
        if (auto* b = child->GetComponent<TetrisBlock>())
            out.push_back(b);
    }
    return out;
}

// ---------------------------------------------------------------- the drop preview

int Tetris::TemporalStrip(const Board& s, int colorIndex) {
    // The full lines come from s, but the blocks to tint come from the objects in the container. A
    // cell that is filled only in s therefore has no block here and is passed over.
    TetrisRules::Lines lines = TetrisRules::FullLines(s);
    std::vector<TetrisBlock*> list;
    for (int x : lines.rows)
        for (TetrisBlock* b : BlocksOfRow(x))
            list.push_back(b);
    for (int y : lines.columns)
        for (TetrisBlock* b : BlocksOfColumn(y))
            list.push_back(b);
    // The preview is asked for again and again during a drag, so an unchanged list returns without
    // touching a sprite. The order counts in the comparison, and a crossing block is listed twice,
    // once for its row and once for its column.
    bool same = list.size() == temporalChangedCubes.size();
    for (size_t i = 0; same && i < list.size(); ++i)
        same = temporalChangedCubes[i].Get() == list[i];
    if (same)
        return lines.Count();
    // Blocks that leave the preview get their own sprite back here; those in both the old and the
    // new list are restored and then tinted again.
    ClearTemporal(true);
    std::shared_ptr<glint::Sprite> sprite;
    if (ITetrisScene* sc = scene(); sc && colorIndex >= 0)
        sprite = sc->GetBlockSprite(colorIndex);
    for (TetrisBlock* b : list) {
        b->SetTempSprite(sprite);
        temporalChangedCubes.emplace_back(b);
    }
    return lines.Count();
}

void Tetris::ClearTemporal(bool clearColor) {
    // With clearColor false the blocks are forgotten but keep the temporary sprite. CheckStrip
    // relies on this, so the cleared blocks stay in the piece's colour while they pop and fly.
    if (clearColor)
        for (auto& ref : temporalChangedCubes)
            if (TetrisBlock* b = ref.Get())
                b->ClearTemp();
    temporalChangedCubes.clear();
}

// ---------------------------------------------------------------- the clear

void Tetris::CheckStrip(int colorIndex, std::function<void()> doneAction) {
    TetrisRules::Clear clear = rules.CheckStrip();
    // Without a full line doneAction runs at once, inside this call, and neither clearing_ nor the
    // busy state is touched.
    if (clear.LineCount() == 0) {
        if (doneAction)
            doneAction();
        return;
    }
    // The blocks of the full lines, found before anything moves: a crossing block is in both.
    std::vector<TetrisBlock*> rowBlocks, columnBlocks;
    for (int x : clear.lines.rows)
        for (TetrisBlock* b : BlocksOfRow(x))
            rowBlocks.push_back(b);
    for (int y : clear.lines.columns)
        for (TetrisBlock* b : BlocksOfColumn(y))
            columnBlocks.push_back(b);

    ClearTemporal(false);
    ITetrisScene* s = scene();
    auto pass = std::make_shared<ClearPass>();
    pass->run = runId_;
    pass->doneAction = std::move(doneAction);
    // Clamped because it indexes AllColors2 for the strips and the cheer plate; -1 would become
    // colour 0.
    pass->colorIndex = std::clamp(colorIndex, 0, TetrisRules::COLOR_COUNT - 1);
    pass->lines = clear.LineCount();
    pass->allClear = clear.allClear;
    pass->addCount = clear.addCount;
    pass->extra = clear.extra;

    // Asked with the line points and the bonus together, so the coming success is known before any
    // point has been counted on the screen.
    rules.tobeComplete = s && s->CheckSuccess(pass->addCount + pass->extra);
    bool global = pass->allClear || rules.tobeComplete || rules.currentShapes.empty();
    clearing_ = true;
    if (s)
        s->SetBusy(true, true, global);

    // Read once, so the flights of the bonus round aim at the same spot as those of the first.
    if (s && s->thumb)
        pass->dstPosition = s->thumb->gameObject()->transform().position();

    // Pops, then flights into the thumbnail.
    const float middle = float(glint::Screen::width()) * 0.5f;
    for (TetrisBlock* b : rowBlocks) {
        GameObject* obj = b->gameObject();
        int x = 0, y = 0;
        CellOfName(obj->name(), x, y);
        // The block disappears at once, waits for the delay of its column, grows back within 0.4 s
        // and only then takes off.
        obj->transform().localScale = Vector3(0.f);
        // This reorders the container's children, so the loop runs over lists gathered beforehand
        // and not over the children themselves.
        obj->SetAsLastSibling();
        glint::Ref<GameObject> ref(obj);
        glint::Ref<Tetris> self(this);
        auto grow = ScaleTween(obj, 1.f, 0.4f, glint::Ease::OutBack);
        grow->SetDelay(TetrisRules::RowPopDelay(y));
        grow->OnComplete([self, ref, pass, middle] {
            Tetris* t = self.Get();
            GameObject* o = ref.Get();
            // By the time the pop ends the engine or the block may be gone, or a new run may have
            // begun; in each case the flight is dropped. A block on the right half of the screen
            // flies from the right.
            if (t && o && pass->run == t->runId_)
                t->StartFlight(o, o->transform().position().x >= middle, pass, true, true);
        });
    }
    for (TetrisBlock* b : columnBlocks) {
        GameObject* obj = b->gameObject();
        int x = 0, y = 0;
        CellOfName(obj->name(), x, y);
        obj->transform().localScale = Vector3(0.f);
        obj->SetAsLastSibling();
        glint::Ref<GameObject> ref(obj);
        glint::Ref<Tetris> self(this);
        auto grow = ScaleTween(obj, 1.f, 0.4f, glint::Ease::OutBack);
        grow->SetDelay(TetrisRules::ColumnPopDelay(x));
        grow->OnComplete([self, ref, pass, x] {
            Tetris* t = self.Get();
            GameObject* o = ref.Get();
            // The blocks of a column share one horizontal position, so the side is chosen by row
            // here and not by the middle of the screen.
            if (t && o && pass->run == t->runId_)
                t->StartFlight(o, TetrisRules::ColumnFlightFromRight(x), pass, true, true);
        });
    }

    // Strips over the cleared lines, in the pale twin of the piece's colour.
    glint::Color pale = TetrisRules::AllColors2()[size_t(pass->colorIndex)];
    // The strip positions are local to the board layer's centre, whatever the strip's anchors.
    auto place = [](RectTransform* strip, std::optional<float> x, std::optional<float> y) {
        RectTransform* parent = strip->parentRect();
        glint::Vector2 reference(0.f);
        if (parent) {
            glint::Rect r = parent->rect();
            // An anchored position counts from the anchor point, so that point is subtracted
            // below. In a parent 960 wide whose rect starts at -480, an anchor of 0.5 gives a
            // reference of 0 and x stays as it is; an anchor of 0 gives -480, and x = 60 becomes
            // 540.
            reference = {r.x + strip->anchorMin().x * r.width, r.y + strip->anchorMin().y * r.height};
        }
        // The axis that is not passed keeps its value: a row strip is moved only in y, a column
        // strip only in x.
        glint::Vector2 anchored = strip->anchoredPosition();
        if (x)
            anchored.x = *x - reference.x;
        if (y)
            anchored.y = *y - reference.y;
        strip->SetAnchoredPosition(anchored);
    };
    if (s) {
        for (int x : clear.lines.rows)
            if (RectTransform* strip = s->AddStrip(true, pale))
                place(strip, std::nullopt, TetrisRules::StripRowY(x));
        for (int y : clear.lines.columns)
            if (RectTransform* strip = s->AddStrip(false, pale))
                place(strip, TetrisRules::StripColumnX(y), std::nullopt);
    }
    // ShowCombo places its labels from these two fields, so they have to be set before it is
    // called.
    auto positions = TetrisRules::LabelPositions(clear.lines);
    pass->combolinePos = positions.first;
    pass->cheerlinePos = positions.second;

    ShowCombo(pass);
}

// Sends one block to the thumbnail. almost adds an action shortly before it arrives and end adds
// one on arrival. In the first round each block gets both; in the bonus round only a few chosen
// blocks do.
void Tetris::StartFlight(GameObject* block, bool fromRight, const std::shared_ptr<ClearPass>& pass, bool almost,
                         bool end) {
    if (!block || block->destroyed())
        return;
    auto* flight = block->AddComponent<CurvedTranslation>();
    glint::Ref<Tetris> self(this);
    std::function<void()> almostAction, endAction;
    float fraction = 2.f;
    if (almost) {
        // The count is read before it goes up, so the first flight gets AlmostEndFraction(0) and
        // the others follow in the order in which they start.
        fraction = TetrisRules::AlmostEndFraction(pass->almostActionCount);
        ++pass->almostActionCount;
        almostAction = [self, pass] {
            if (Tetris* t = self.Get(); t && pass->run == t->runId_)
                t->AlmostEndAction(pass);
        };
    }
    if (end)
        endAction = [self, pass] {
            if (Tetris* t = self.Get(); t && pass->run == t->runId_)
                t->EndAction(pass);
        };
    flight->Play(pass->dstPosition, fromRight, fraction, almostAction, endAction);
}

void Tetris::AlmostEndAction(const std::shared_ptr<ClearPass>& pass) {
    // The vibration and the fill effect repeat for each flight that carries this action, while the
    // vanishing sound below plays once per round.
    Game::Vibrate();
    ITetrisScene* s = scene();
    if (s && s->fillEffect) {
        GameObject* fx = s->fillEffect;
        fx->SetActive(true);
        if (auto* anim = fx->GetComponent<glint::SkeletonAnimation>())
            Utils::Play(anim, "action", nullptr, false);
    }
    if (!pass->hasPlayDisappear) {
        pass->hasPlayDisappear = true;
        if (audios)
            PlayAudio(audios->diamondDisappear);
    }
}

void Tetris::EndAction(const std::shared_ptr<ClearPass>& pass) {
    // The first arrival starts the count-up for the points of the whole round, not for its own
    // block, so the others must not get past here.
    if (pass->trigger)
        return;
    pass->trigger = true;
    ITetrisScene* s = scene();
    int totalAdd = pass->addCount;
    // If the line points alone complete the level the bonus is not needed: with extra at zero this
    // becomes the last round and AnimateAllClear is not started.
    if (s && s->CheckSuccess(pass->addCount)) {
        pass->extra = 0;
        if (s->successScrim)
            s->successScrim->SetActive(true);
        // The object two levels above the thumbnail goes last among its siblings while the points
        // count up, and first again just before ShowSuccess.
        if (s->thumb)
            if (GameObject* p = s->thumb->gameObject()->parent())
                if (GameObject* g = p->parent())
                    g->SetAsLastSibling();
    }
    if (s && s->thumb) {
        GameObject* th = s->thumb->gameObject();
        th->transform().localScale = Vector3(0.8f, 0.8f, 1.f);
        ScaleTween(th, 1.f, 0.3f, glint::Ease::OutBounce);
    }
    // A pass that goes on into the bonus never ends the clear; the bonus pass does.
    bool lastPass = pass->extra <= 0;
    // The bonus fill starts beside the count-up of the line points. trigger is reset only after
    // the fill, so late arrivals of the first round are still ignored until then.
    if (!lastPass)
        AnimateAllClear(pass);

    // UpdateProgress is given steps, not totals, so previous holds what has been passed on so far;
    // end lets only one of the two endings below run, and only once.
    struct CountUp {
        int previous = 0;
        bool end = false;
    };
    auto count = std::make_shared<CountUp>();
    glint::Ref<Tetris> self(this);
    Utils::Transition(
        0.f, 1.f, 0.5f,
        [self, pass, count, totalAdd, lastPass](float f) {
            Tetris* t = self.Get();
            if (!t || pass->run != t->runId_)
                return;
            ITetrisScene* sc = t->scene();
            // With 50 points and previous at 20, f = 0.5 gives n = 25 and a step of 5. At f = 1 n
            // is the full total, so rounding down loses no points in the end.
            int n = int(std::floor(float(totalAdd) * f));
            bool complete = sc && sc->UpdateProgress(n - count->previous);
            count->previous = n;
            if (complete && f >= 1.f && !count->end) {
                count->end = true;
                ++t->clearLevels;
                // The rules and the preferences get the new level count before SaveSate runs.
                t->rules.clearLevels = t->clearLevels;
                glint::Preferences::Current().SetInt(KEY_CLEAR_LEVELS, t->clearLevels);
                if (sc)
                    sc->SaveSate(true);
                if (t->audios)
                    t->PlayAudio(t->audios->success);
                // The level ends instead of the game going on, so what was to follow the placement
                // is dropped.
                pass->doneAction = nullptr;
                t->RunAfter(0.12f, [t] {
                    ITetrisScene* s2 = t->scene();
                    if (!s2)
                        return;
                    if (s2->successScrim)
                        s2->successScrim->SetActive(false);
                    if (s2->thumb)
                        if (GameObject* p = s2->thumb->gameObject()->parent())
                            if (GameObject* g = p->parent())
                                g->SetAsFirstSibling();
                    glint::Ref<Tetris> me(t);
                    s2->ShowSuccess(true, [me] {
                        Tetris* tt = me.Get();
                        if (!tt)
                            return;
                        // clearing_ and the busy state last until ShowSuccess calls back; the
                        // interstitial is asked for only after that.
                        tt->EndClear();
                        if (RemoteControl* rc = RemoteControl::instance.Get())
                            rc->ShowInterstitial(AD_PLACEMENT);
                    });
                });
            } else if (!complete && f >= 1.f && lastPass && !count->end) {
                count->end = true;
                // Moved out first, so it cannot be called twice. EndClear runs before it because
                // done may start another clear, whose clearing_ and busy state a later EndClear
                // would wipe out.
                auto done = std::move(pass->doneAction);
                pass->doneAction = nullptr;
                t->EndClear();
                if (done)
                    done();
            }
        },
        glint::Ease::Smooth);
}

void Tetris::EndClear() {
    // Undoes what CheckStrip set. Both endings of the count-up come through here, so a new ending
    // has to call it too or the screen stays busy.
    clearing_ = false;
    if (ITetrisScene* s = scene())
        s->SetBusy(false, true, false);
}

void Tetris::AnimateAllClear(const std::shared_ptr<ClearPass>& pass) {
    std::vector<FillAnimationData> data = rules.AllClearFillData(Utils::IsLowEndDevice());
    glint::Ref<Tetris> self(this);
    // Because a break action is passed, Animate stops once the board is filled and leaves the
    // blocks standing for the flights started here.
    StartRoutine(Animate(std::move(data), [self, pass] {
        Tetris* t = self.Get();
        if (!t || pass->run != t->runId_)
            return;
        // addCount has to take the bonus before extra is zeroed. With extra at zero the next
        // EndAction counts as the last round, and without the reset of trigger it would return at
        // once.
        pass->addCount = pass->extra;
        pass->hasPlayDisappear = false;
        pass->trigger = false;
        pass->extra = 0;
        pass->almostActionCount = 0;
        GameObject* c = t->cubeContainer();
        if (!c)
            return;
        const float middle = float(glint::Screen::width()) * 0.5f;
        for (int i = 0; i < TetrisRules::BOARD_SIZE; ++i) {
            // The rows are sent off from the bottom up: i = 0 is row 7, i = 7 is row 0.
            int x = TetrisRules::BOARD_SIZE - 1 - i;
            const std::string prefix = "t" + std::to_string(x) + "-";
            bool first = true;
            for (const auto& child : c->children()) {
                if (child->destroyed() || !StartsWith(child->name(), prefix))
                    continue;
                int bx = 0, by = 0;
                CellOfName(child->name(), bx, by);
                // Only the first block found in a row carries actions. The almost-end action falls
                // on i = 1, 3, 5 and 7, which are rows 6, 4, 2 and 0, and the end action on row 0,
                // the last row to leave.
                bool almost = first && (i % 2 == 1);
                bool end = first && i == TetrisRules::BOARD_SIZE - 1;
                first = false;
                // Within a row the middle columns leave first. Column 3 of the first row waits 0.1
                // + 0.02 = 0.12 s, column 0 of the last row 0.1 + 0.14 + 0.35 = 0.59 s.
                float delay = 0.1f + std::abs(3.5f - float(by)) * 0.04f + float(i) * 0.05f;
                glint::Ref<GameObject> ref(child.get());
                auto wait = glint::Tweens::DelayedCall(delay, [self, ref, pass, middle, almost, end] {
                    Tetris* tt = self.Get();
                    GameObject* o = ref.Get();
                    if (tt && o && pass->run == tt->runId_)
                        tt->StartFlight(o, o->transform().position().x >= middle, pass, almost, end);
                });
                wait->SetTarget(child.get());
            }
        }
    }));
}

// ---------------------------------------------------------------- combos and cheers

void Tetris::EnsureLabels() {
    ITetrisScene* s = scene();
    // The labels are made when a clear first needs them and then kept; once comboGroup_ is set,
    // later calls end here.
    if (comboGroup_ || !s || !s->tempCellContainer)
        return;
    GameObject* layer = s->tempCellContainer->gameObject()->parent();
    if (!layer)
        return;
    auto image = [](const char* name, GameObject* parent, glint::Vector2 size) {
        GameObject* g = glint::CreateUIObject(name, parent);
        RectTransform::Of(g)->SetSizeDelta(size);
        auto* img = g->AddComponent<glint::Image>();
        img->raycastTarget = false;
        return img;
    };
    GameObject* group = glint::CreateUIObject("ComboGroup", layer);
    // The digits have a parent of their own, so ShowCombo can run their scale sequence while
    // ShowLabel scales the group around them.
    GameObject* digits = glint::CreateUIObject("ComboDigits", group);
    comboImage_ = image("ComboImage", digits, {96, 128});
    comboImage2_ = image("ComboImage2", digits, {96, 128});
    group->SetActive(false);
    comboGroup_ = glint::Ref<GameObject>(group);
    cheerImage_ = image("CheerImage", layer, {420, 120});
    cheerImage_->SetSprite(TetrisArt::Get("cheer_bg"));
    cheerImage_->gameObject()->SetActive(false);
    cheerLabel_ = glint::Ref<GameObject>(cheerImage_->gameObject());
}

void Tetris::ShowCombo(const std::shared_ptr<ClearPass>& pass) {
    ITetrisScene* s = scene();
    EnsureLabels();
    int combos = rules.combos;
    // Below a combo of two, and in the tutorial, the first combo sound plays at once and no label
    // appears. From two on, ShowLabel plays the sound when the label has grown.
    if (combos < 2 || isTutorial()) {
        if (audios && !audios->combos.empty())
            PlayAudio(audios->combos[0]);
        pass->cheerDelay = 0.4f;
    } else {
        // The digits' sequence takes 41/120 + 1/8 + 1/8 + 11/24 + 1/12 + 1/12 s, about 1.22 s, so
        // a cheer after 37/30 s, about 1.23 s, begins just as they are gone.
        pass->cheerDelay = 37.f / 30.f;
        if (GameObject* group = comboGroup_.Get()) {
            TetrisRules::ComboDigits digits = TetrisRules::ComboDigitsFor(combos);
            comboImage_->gameObject()->SetActive(!digits.first.empty());
            comboImage2_->gameObject()->SetActive(!digits.second.empty());
            comboImage_->SetSprite(TetrisArt::Get(digits.first));
            comboImage2_->SetSprite(TetrisArt::Get(digits.second));
            // Two digits stand side by side, one stands in the middle.
            float half = digits.second.empty() ? 0.f : 48.f;
            // Each digit is 96 wide, so moving them 48 to either side makes them meet edge to
            // edge.
            RectTransform::Of(comboImage_->gameObject())->SetAnchoredPosition({-half, 0.f});
            RectTransform::Of(comboImage2_->gameObject())->SetAnchoredPosition({half, 0.f});
            if (!digits.first.empty()) {
                GameObject* d = comboImage_->gameObject()->parent();
                d->transform().localScale = Vector3(0.f);
                auto seq = glint::Tweens::NewSequence();
                seq->AppendInterval(41.f / 120.f);
                seq->Append(ScaleTween(d, 2.2f, 1.f / 8.f, glint::Ease::Smooth));
                seq->Append(ScaleTween(d, 1.f, 1.f / 8.f, glint::Ease::Smooth));
                glint::Ref<Tetris> self(this);
                seq->AppendCallback([self] {
                    Tetris* t = self.Get();
                    if (ITetrisScene* sc = t ? t->scene() : nullptr; sc && sc->comboNumberBgEffect)
                        Utils::Play(sc->comboNumberBgEffect, "action", nullptr, false);
                });
                seq->AppendInterval(11.f / 24.f);
                seq->Append(ScaleTween(d, 1.4f, 1.f / 12.f, glint::Ease::Smooth));
                seq->Append(ScaleTween(d, 0.f, 1.f / 12.f, glint::Ease::Smooth));
                seq->SetTarget(d);
                glint::Tweens::Play(seq);
                Shake();
            }
            ShowLabel(group, true, pass);
        } else if (audios && !audios->combos.empty()) {
            // Without the label group ShowLabel does not run, so the combo sound it would have
            // played is started here.
            PlayAudio(audios->combos[size_t(TetrisRules::ComboSoundIndex(combos, int(audios->combos.size())))]);
        }
        if (s)
            s->ShowComboBgEffect();
        if (s && s->comboLabel) {
            GameObject* label = s->comboLabel->gameObject();
            label->SetActive(true);
            label->transform().localScale = Vector3(0.f);
            // The pauses differ from those of the digits but the sum is the same, 0.3 + 1/6 + 1/24
            // + 13/24 + 1/12 + 1/12 s, so the word and the digits vanish together. A change to one
            // sequence needs the same change in the other.
            auto seq = glint::Tweens::NewSequence();
            seq->AppendInterval(0.3f);
            seq->Append(ScaleTween(label, 1.4f, 1.f / 6.f, glint::Ease::Smooth));
            seq->Append(ScaleTween(label, 1.f, 1.f / 24.f, glint::Ease::Smooth));
            seq->AppendInterval(13.f / 24.f);
            seq->Append(ScaleTween(label, 1.4f, 1.f / 12.f, glint::Ease::Smooth));
            seq->Append(ScaleTween(label, 0.f, 1.f / 12.f, glint::Ease::Smooth));
            seq->SetTarget(label);
            glint::Tweens::Play(seq);
        }
    }
    // Cheer: two lines or more, or the board emptied.
    if (pass->allClear || pass->lines >= 2) {
        if (cheerImage_) {
            // White leaves the plate's own colours for an all clear; otherwise it takes the same
            // pale colour as the strips.
            cheerImage_->SetColor(pass->allClear ? glint::Color::White()
                                                 : TetrisRules::AllColors2()[size_t(pass->colorIndex)]);
        }
        glint::Ref<Tetris> self(this);
        RunAfter(pass->cheerDelay, [self, pass] {
            Tetris* t = self.Get();
            if (!t)
                return;
            if (GameObject* cheer = t->cheerLabel_.Get()) {
                t->ShowLabel(cheer, false, pass);
            } else if (t->audios && !t->audios->cheers.empty()) {
                // Without a plate the sound is chosen here: the last one for an all clear,
                // otherwise one by the number of lines, where a negative index means silence.
                int i = TetrisRules::CheerSoundIndex(pass->lines, pass->allClear, int(t->audios->cheers.size()));
                if (pass->allClear)
                    t->PlayAudio(t->audios->cheers.back());
                else if (i >= 0)
                    t->PlayAudio(t->audios->cheers[size_t(i)]);
            }
        });
    }
    // From a combo of two on, the shake belongs to the digits above. Without a combo it takes four
    // lines at once, and an all clear does not shake here.
    if (combos < 2 && pass->lines > 3 && !pass->allClear)
        Shake();
}

void Tetris::ShowLabel(GameObject* obj, bool isCombo, const std::shared_ptr<ClearPass>& pass) {
    // The all-clear sound starts together with the plate, while a combo sound waits below until
    // its label has finished growing after 0.24 s.
    if (pass->allClear && !isCombo && audios && !audios->cheers.empty())
        PlayAudio(audios->cheers.back());
    obj->SetActive(true);
    auto* rt = RectTransform::Of(obj);
    glint::Vector2 pos = isCombo ? pass->combolinePos : pass->cheerlinePos;
    if (rt)
        rt->SetAnchoredPosition(pos);
    obj->transform().localScale = Vector3(0.f);
    glint::Ref<Tetris> self(this);
    glint::Ref<GameObject> ref(obj);
    ScaleTween(obj, 1.f, 0.24f, glint::Ease::OutBack)->OnComplete([self, ref, isCombo, pass] {
        Tetris* t = self.Get();
        if (!t || !t->audios)
            return;
        if (isCombo && !t->audios->combos.empty())
            t->PlayAudio(
                t->audios
                    ->combos[size_t(TetrisRules::ComboSoundIndex(t->rules.combos, int(t->audios->combos.size())))]);
        // Only the cheer plate is switched off again, 0.4 s after it has grown. The combo group
        // stays active and looks empty once its digits have shrunk to nothing.
        if (!isCombo)
            t->RunAfter(0.4f, [ref] {
                if (GameObject* o = ref.Get())
                    o->SetActive(false);
            });
    });
}

void Tetris::Shake() {
    ITetrisScene* s = scene();
    if (!s || !s->board)
        return;
    s->board->gameObject()->AddComponent<ShakeableTransform>()->InduceStress(100.f);
}

// ---------------------------------------------------------------- the fill animation

glint::Routine Tetris::Animate(std::vector<FillAnimationData> data, std::function<void()> breakAction) {
    // Sorted by frame, the data can be walked once with the single cursor next, and the stable
    // sort keeps the given order within a frame. Frames 0, 0, 2 place two blocks, then none, then
    // one. A negative frame would never match and would hold up the entries behind it.
    std::stable_sort(data.begin(), data.end(),
                     [](const FillAnimationData& a, const FillAnimationData& b) { return a.frames < b.frames; });
    int maxFrame = data.empty() ? 0 : data.back().frames;
    std::vector<std::pair<int, glint::Ref<GameObject>>> made;
    size_t next = 0;
    for (int frame = 0; frame <= maxFrame; ++frame) {
        while (next < data.size() && data[next].frames == frame) {
            const auto& d = data[next++];
            // AddBlock may give no block; such an entry is not remembered, so the removal below
            // has nothing to do for it.
            if (TetrisBlock* b = AddBlock(d.x, d.y, d.color, true, false))
                made.emplace_back(frame, glint::Ref<GameObject>(b->gameObject()));
        }
        co_await glint::Wait::NextFrame();
    }
    // With a break action the routine ends on the filled board and the caller takes over the
    // blocks. Without one the blocks are taken away again and the game is made ready.
    if (breakAction) {
        breakAction();
        co_return;
    }
    co_await glint::Wait::Seconds(0.2);
    // Counting down removes the blocks in the reverse of the order in which they came, at the same
    // pace.
    for (int frame = maxFrame; frame >= 0; --frame) {
        for (auto& [f, ref] : made)
            if (f == frame)
                if (GameObject* o = ref.Get())
                    GameObject::Destroy(o);
        co_await glint::Wait::NextFrame();
    }
    // The pieces are dealt only after the removal has run through, and the busy state is lifted
    // last, when they and any tutorial step are in place.
    AddPieces();
    if (rules.lastTutorialStep <= 1)
        if (ITetrisScene* s = scene())
            s->ShowTutorial(rules.lastTutorialStep);
    if (ITetrisScene* s = scene())
        s->SetBusy(false, true, false);
}

}  // namespace glintwork
