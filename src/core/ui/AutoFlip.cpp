/*
 * Moves a Book's page by feeding it points on a parabola, as a dragging finger would. Each turn is
 * a routine that grabs the page, updates it step by step and releases it; the book's OnFlip then
 * calls PageFlipped, which ends the isFlipping state that blocks further single turns. Backward
 * turns and the peek also leave their handle in lastCoroutine so that StopLast can end them.
 * Routines outlive single frames, so they check after waiting that the book still exists.
 */
#include "core/ui/AutoFlip.h"

#include "engine/core/Log.h"

#include <cmath>

namespace glintwork {

using glint::Vector3;
namespace Wait = glint::Wait;

// A parabola with its top at (xc, 0), falling to -h at xc - xl and xc + xl. With xc 0, xl 450 and
// h 540, x = 225 gives y = -135. A zero xl would divide by zero, so the arc is flat then.
glint::Vector3 AutoFlip::Arc::At(float x) const {
    float y = xl != 0.f ? -h / (xl * xl) * (x - xc) * (x - xc) : 0.f;
    return {x, y, 0.f};
}

// The arc covers 90% of the half width and of the corner's depth. Bottom corners at (-500, -600)
// and (500, -600) give xc 0, xl 450 and h 540.
AutoFlip::Arc AutoFlip::MakeArc() const {
    Arc a;
    Vector3 l = ControledBook->EndBottomLeft(), r = ControledBook->EndBottomRight();
    a.xc = (r.x + l.x) / 2.f;
    a.xl = (r.x - l.x) / 2.f * 0.9f;
    a.h = std::fabs(r.y) * 0.9f;
    return a;
}

Book* AutoFlip::LiveBook() {
    if (!ControledBook)
        return nullptr;
    // The reference is made once for each new pointer, while that book is alive, and is then asked
    // whether the book still exists; the raw pointer alone cannot tell.
    if (ControledBook != liveRaw_) {
        liveRaw_ = ControledBook;
        liveRef_ = glint::Ref<Book>(ControledBook);
    }
    return liveRef_ ? ControledBook : nullptr;
}

void AutoFlip::OnStarted() {
    if (!ControledBook)
        ControledBook = GetComponent<Book>();
    if (!ControledBook) {
        glint::Log::Warning("AutoFlip: no book to drive");
        return;
    }
    bookRef_ = glint::Ref<glint::Component>(ControledBook);
    if (AutoStartFlip)
        StartFlipping();
    flipListener_ = ControledBook->OnFlip.AddListener([this] { PageFlipped(); });
}

// The listener captures this, so it must leave a book that outlives this component. bookRef_ is
// empty if the book went first.
void AutoFlip::OnDestroyed() {
    if (auto* book = static_cast<Book*>(bookRef_.Get()); book && flipListener_)
        book->OnFlip.RemoveListener(flipListener_);
    flipListener_ = 0;
}

void AutoFlip::SetClip(bool on) {
    if (clipMask)
        clipMask->SetEnabled(on);
}

void AutoFlip::StopLast() {
    if (lastCoroutine)
        StopRoutine(lastCoroutine);
    lastCoroutine = nullptr;
    lastToken_ = 0;
}

void AutoFlip::PageFlipped() {
    isFlipping = false;
    SetClip(false);
}

void AutoFlip::StartFlipping() {
    if (!LiveBook())
        return;
    StartRoutine(FlipAll());
}

glint::Routine AutoFlip::FlipAll() {
    co_await Wait::Seconds(DelayBeforeStarting);
    glint::Ref<Book> book(ControledBook);
    if (!book)
        co_return;
    float frameTime = PageFlipTime / AnimationFramesCount;
    Arc a = MakeArc();
    float dx = 2.f * a.xl / AnimationFramesCount;
    if (Mode == FlipMode::RightToLeft) {
        // Turns start TimeBetweenPages apart, counted from start to start, without waiting for the
        // page to be released. The run ends when currentPage reaches the page count.
        while (book && ControledBook->currentPage < ControledBook->TotalPageCount()) {
            StartRoutine(FlipRTL(frameTime, a.xc, a.xl, a.h, dx));
            co_await Wait::Seconds(TimeBetweenPages);
        }
    } else {
        while (book && ControledBook->currentPage > 0) {
            StartBackward(a.xc, a.xl, a.h, dx);
            co_await Wait::Seconds(TimeBetweenPages);
        }
    }
}

void AutoFlip::FlipRightPage() {
    if (!LiveBook() || isFlipping || ControledBook->currentPage >= ControledBook->TotalPageCount())
        return;
    isFlipping = true;
    float frameTime = PageFlipTime / AnimationFramesCount;
    Arc a = MakeArc();
    float dx = 2.f * a.xl / AnimationFramesCount;
    StartRoutine(FlipRTL(frameTime, a.xc, a.xl, a.h, dx));
}

// Goes from the right end of the arc to the left. With xl 450 and 40 steps dx is 22.5, so the last
// update is at xc - 427.5, one step short of the end, and ReleasePage lets the book finish.
glint::Routine AutoFlip::FlipRTL(float frameTime, float xc, float xl, float h, float dx) {
    Arc a{xc, xl, h};
    glint::Ref<Book> book(ControledBook);  // the book may live on another object
    float x = xc + xl;
    ControledBook->DragRightPageToPoint(a.At(x));
    for (int i = 0; i < AnimationFramesCount; ++i) {
        ControledBook->UpdateBookRTLToPoint(a.At(x));
        co_await Wait::Seconds(frameTime);
        if (!book)
            co_return;
        x -= dx;
    }
    ControledBook->ReleasePage();
}

void AutoFlip::FlipLeftPage() {
    if (!LiveBook() || isFlipping || ControledBook->currentPage <= 0)
        return;
    SetClip(true);
    // The peek does not set isFlipping, so it may still be running here and must stop before this
    // turn drags the same page.
    StopLast();
    AnimationFramesCount = 18;
    isFlipping = true;
    isCleared_ = false;
    Arc a = MakeArc();
    // Kept for Clear, which jumps to this end point.
    endXl = a.xl;
    endH = a.h;
    StartBackward(a.xc, a.xl, a.h, 2.f * a.xl / 18.f);
}

// The whole-book run comes here directly: it keeps the end point and isCleared of the last
// single backward turn, so a Clear during the run finishes against those.
void AutoFlip::StartBackward(float xc, float xl, float h, float dx) {
    // The token tells this turn from later ones, since the whole-book run can start a turn while
    // an earlier one is still moving.
    int token = ++nextToken_;
    lastToken_ = token;
    glint::Routine* r = StartRoutine(FlipLTR(xc, xl, h, dx, token));
    // A routine that already ran to its end has cleared the token.
    if (lastToken_ == token)
        lastCoroutine = r;
}

// The mirror of FlipRTL, but it takes one step per frame instead of timed steps, so its duration
// follows the frame rate.
glint::Routine AutoFlip::FlipLTR(float xc, float xl, float h, float dx, int token) {
    Arc a{xc, xl, h};
    glint::Ref<Book> book(ControledBook);
    float x = xc - xl;
    ControledBook->DragLeftPageToPoint(a.At(x));
    for (int i = 0; i < AnimationFramesCount; ++i) {
        ControledBook->UpdateBookLTRToPoint(a.At(x));
        co_await Wait::EndOfFrame();
        if (!book)
            co_return;
        x += dx;
    }
    ControledBook->ReleasePage();
    // Only the newest turn may clear the handle; an older one finishing late would otherwise wipe
    // its successor's.
    if (lastToken_ == token) {
        lastCoroutine = nullptr;
        lastToken_ = 0;
    }
    isCleared_ = true;
}

void AutoFlip::LoopFlip() {
    if (!LiveBook() || isFlipping || ControledBook->currentPage <= 0)
        return;
    SetClip(true);
    AnimationFramesCount = 400;
    Arc a = MakeArc();
    float dx = 2.f * a.xl / 400.f;
    int token = ++nextToken_;
    lastToken_ = token;
    lastCoroutine = StartRoutine(PeekLoop(a.xc, a.xl, a.h, dx));
}

// Lifts the corner by 8 steps and lowers it by the same 8, without end and without releasing the
// page. With xl 450 dx is 2.25, so x moves 18 units in and returns exactly to the start.
glint::Routine AutoFlip::PeekLoop(float xc, float xl, float h, float dx) {
    Arc a{xc, xl, h};
    glint::Ref<Book> book(ControledBook);
    for (;;) {
        if (!book)
            co_return;
        float x = xc - xl;
        ControledBook->DragLeftPageToPoint(a.At(x));
        for (int i = 0; i < 8; ++i) {
            ControledBook->UpdateBookLTRToPoint(a.At(x));
            co_await Wait::Frames(4);
            if (!book)
                co_return;
            x += dx;
        }
        co_await Wait::Frames(4);
        for (int i = 0; i < 8 && book; ++i) {
            x -= dx;
            ControledBook->UpdateBookLTRToPoint(a.At(x));
            co_await Wait::Frames(4);
        }
    }
}

void AutoFlip::Clear() {
    if (!isCleared_ && LiveBook()) {
        StopLast();
        // Puts the page at the stored end of the turn, so that the release completes it instead of
        // letting it fall back.
        ControledBook->UpdateBookLTRToPoint({endXl, -endH, 0.f});
        ControledBook->ReleasePage();
    }
    isFlipping = false;
}

}  // namespace glintwork
