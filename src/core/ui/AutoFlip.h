#pragma once
// Drives a page-curl Book as if a finger dragged its pages: forward and backward turns along a
// fixed arc frame by frame, a whole-book run, an endless "peek" of the left page's corner, and
// finishing a running backward turn at once. A ClipMask is switched on while a backward turn or
// the peek runs and off when the book reports a completed turn.

#include "core/ui/Book.h"
#include "core/ui/Masks.h"

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace glintwork {

class AutoFlip : public glint::Component {
public:
    enum class FlipMode { RightToLeft = 0, LeftToRight = 1 };

    FlipMode Mode = FlipMode::RightToLeft;
    float PageFlipTime = 1.f;
    float TimeBetweenPages = 1.f;
    float DelayBeforeStarting = 0.f;
    bool AutoStartFlip = true;
    // The book on the same object unless set.
    Book* ControledBook = nullptr;
    // Steps of a turn; a backward turn sets 18 (kept for later turns), the peek loop 400.
    int AnimationFramesCount = 40;
    ClipMask* clipMask = nullptr;
    bool isFlipping = false;

    void OnStarted() override;
    void OnDestroyed() override;

    void StartFlipping();
    void FlipRightPage();
    void FlipLeftPage();
    void LoopFlip();
    void Clear();
    void PageFlipped();

    bool isCleared() const { return isCleared_; }
    bool hasRunningRoutine() const { return lastCoroutine != nullptr; }

private:
    struct Arc {
        float xc = 0, xl = 0, h = 0;
        glint::Vector3 At(float x) const;
    };
    Arc MakeArc() const;
    // The driven book, or nothing once it was destroyed (it may live on another object).
    Book* LiveBook();
    void SetClip(bool on);
    void StopLast();
    glint::Routine FlipRTL(float frameTime, float xc, float xl, float h, float dx);
    glint::Routine FlipLTR(float xc, float xl, float h, float dx, int token);
    glint::Routine PeekLoop(float xc, float xl, float h, float dx);
    glint::Routine FlipAll();
    void StartBackward(float xc, float xl, float h, float dx);

    bool isCleared_ = false;
    float endXl = 0.f, endH = 0.f;
    glint::Routine* lastCoroutine = nullptr;
    int lastToken_ = 0;
    int nextToken_ = 0;
    int flipListener_ = 0;
    // The book whose OnFlip is listened to.
    glint::Ref<glint::Component> bookRef_;
    Book* liveRaw_ = nullptr;
    glint::Ref<Book> liveRef_;
};

}  // namespace glintwork
