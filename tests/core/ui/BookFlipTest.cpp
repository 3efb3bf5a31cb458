/*
 * Tests a page-turning book: the polygons of a folded page, what a release does, the drawn pixels,
 * and the component that turns pages by itself. Book coordinates have their origin at the centre
 * of the spine, and currentPage moves by two because a turn shows both sides of a leaf. A turn
 * goes through grab, corner updates and release; the page then settles over some frames before
 * currentPage changes and OnFlip is raised. AutoFlip drives that same sequence, so its tests read
 * the book's corner, grab and release state beside its own flags.
 */
#include "core/ui/AutoFlip.h"
#include "core/ui/Book.h"
#include "core/ui/Masks.h"

#include "CoreUiSupport.h"

#include "engine/render/Material.h"
#include "engine/ui/UiDraw.h"

#include <set>

namespace glintwork::testing {
namespace {

using glint::Color32;
using glint::Vector2;
using glint::Vector3;

// A single colour makes a pixel identify its page whatever the texture coordinates are.
std::shared_ptr<glint::Texture2D> Solid(Color32 c) {
    auto t = glint::Texture2D::Create(4, 4, glint::TextureFormat::RGBA32, false);
    t->Fill(c);
    return t;
}

class BookTest : public CoreUiTest {
protected:
    // An 800x600 book (pages 400 wide) at (100, 100) with `pages` solid pages.
    Book* MakeBook(int pages) {
        glint::GameObject* g = Box("Book", canvasObject, {100, 100, 800, 600});
        Book* b = g->AddComponent<Book>();
        for (int i = 0; i < pages; ++i)
            b->bookPages.push_back(Solid(colours[size_t(i) % colours.size()]));
        // The component was added with an empty page list, so the graphics have to be brought up
        // to date once the pages are in.
        b->Refresh();
        return b;
    }
    // Leftmost and rightmost x of a graphic's polygon. With no points it returns (1e9, -1e9),
    // which fails any sensible range check.
    static std::pair<float, float> XRange(const BookPageGraphic* g) {
        float lo = 1e9f, hi = -1e9f;
        for (auto& p : g->points()) {
            lo = std::min(lo, p.x);
            hi = std::max(hi, p.x);
        }
        return {lo, hi};
    }
    // Pages take these in order and start over after the sixth.
    std::vector<Color32> colours{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};
};

TEST_F(BookTest, CornersAndTheFoldOfARightPage) {
    Book* book = MakeBook(4);
    EXPECT_EQ(book->EndBottomLeft(), Vector3(-400, -300, 0));
    EXPECT_EQ(book->EndBottomRight(), Vector3(400, -300, 0));
    EXPECT_FALSE(book->leftGraphic()->gameObject()->activeSelf()) << "no page left of page 0";
    EXPECT_EQ(book->rightGraphic()->texture(), book->bookPages[0]);

    // The corner goes from x = 400 to x = 200, and the fold is halfway between. The front keeps
    // [0, 300], the strip [300, 400] is uncovered, and its mirror image covers [200, 300].
    book->DragRightPageToPoint({200, -300, 0});  // the fold is the line x = 300
    EXPECT_EQ(book->grabbed(), Book::Grab::RightPage);
    auto [keptLo, keptHi] = XRange(book->rightGraphic());
    EXPECT_NEAR(keptLo, 0, 1e-3f);
    EXPECT_NEAR(keptHi, 300, 1e-3f);
    // Page 1 is the back of the turning leaf, so the one uncovered beneath is page 2.
    EXPECT_EQ(book->underGraphic()->texture(), book->bookPages[2]);
    auto [underLo, underHi] = XRange(book->underGraphic());
    EXPECT_NEAR(underLo, 300, 1e-3f);
    EXPECT_NEAR(underHi, 400, 1e-3f);
    // The back is page 1 mirrored onto [200, 300]; its texture runs from its outer edge.
    EXPECT_EQ(book->backGraphic()->texture(), book->bookPages[1]);
    auto [backLo, backHi] = XRange(book->backGraphic());
    EXPECT_NEAR(backLo, 200, 1e-3f);
    EXPECT_NEAR(backHi, 300, 1e-3f);
    const auto& pts = book->backGraphic()->points();
    const auto& uvs = book->backGraphic()->uvs();
    // Texture x grows from 0 at the outer edge to 100 / 400 = 0.25 at the fold: a quarter of the
    // back is showing.
    for (size_t i = 0; i < pts.size(); ++i)
        EXPECT_NEAR(uvs[i].x, (pts[i].x - 200) / 400.f, 1e-4f);

    // The page hangs on the spine: the corner stays one page width from the spine's foot.
    book->UpdateBookRTLToPoint({-2000, -300, 0});
    EXPECT_NEAR(book->corner().x, -400, 1e-3f);
    EXPECT_NEAR(book->corner().y, -300, 1e-3f);
}

TEST_F(BookTest, ReleaseCompletesPastTheSpineElseFallsBack) {
    Book* book = MakeBook(4);
    int flips = 0;
    book->OnFlip.AddListener([&] { ++flips; });

    book->DragRightPageToPoint({350, -290, 0});
    // x = 50 is still on the side the page came from, so the release lets it fall back and no flip
    // is counted; -50 further down is past the spine and completes the turn.
    book->UpdateBookRTLToPoint({50, -200, 0});
    book->ReleasePage();
    EXPECT_TRUE(book->releasing());
    Step(15);
    EXPECT_FALSE(book->releasing());
    EXPECT_EQ(book->currentPage, 0);
    EXPECT_EQ(flips, 0);

    book->DragRightPageToPoint({350, -290, 0});
    book->UpdateBookRTLToPoint({-50, -200, 0});
    book->ReleasePage();
    // Three frames are too few for the page to settle, which shows that OnFlip waits for the end
    // of the release.
    Step(3);
    EXPECT_EQ(flips, 0) << "raised before the page settled";
    Step(15);
    EXPECT_EQ(book->currentPage, 2);
    EXPECT_EQ(flips, 1);
    EXPECT_EQ(book->leftGraphic()->texture(), book->bookPages[1]);
    EXPECT_EQ(book->rightGraphic()->texture(), book->bookPages[2]);

    // A grab during a release finishes it first.
    book->DragRightPageToPoint({350, -290, 0});
    book->UpdateBookRTLToPoint({-300, -250, 0});
    book->ReleasePage();
    // No Step lies between the release and this grab, so the pending turn must be completed inside
    // the call, with its page change and event, before the left page is taken.
    book->DragLeftPageToPoint({-350, -290, 0});
    EXPECT_EQ(book->currentPage, 4);
    EXPECT_EQ(flips, 2);
    EXPECT_EQ(book->grabbed(), Book::Grab::LeftPage);
    book->UpdateBookLTRToPoint({300, -250, 0});
    book->ReleasePage();
    Step(15);
    EXPECT_EQ(book->currentPage, 2);

    // Nothing to turn past either end.
    Book* closed = MakeBook(2);
    closed->DragLeftPageToPoint({-350, -290, 0});
    EXPECT_EQ(closed->grabbed(), Book::Grab::None);
    // currentPage equal to the page count means the book is open past its last page, so there is
    // nothing on the right to grab.
    closed->currentPage = 2;
    closed->DragRightPageToPoint({350, -290, 0});
    EXPECT_EQ(closed->grabbed(), Book::Grab::None);
}

TEST_F(BookTest, DrawsTheBackOverThePageBeneath) {
    Book* book = MakeBook(3);  // red, green, blue
    book->DragRightPageToPoint({200, -300, 0});
    glint::UiDrawList list;
    list.screenWidth = 1080;
    list.screenHeight = 1920;
    glint::AppendCanvasToDrawList(list, canvas);
    std::vector<Color32> px;
    glint::RasterizeDrawList(list, px, 1080, 1920);
    // The fold is vertical, so the ranges from the corner test hold at mid height too. At x = 250
    // both the front and the back cover the pixel, and green shows that the back is drawn later.
    auto at = [&](int x, int y) { return px[size_t(y) * 1080 + x]; };
    // Book space (x, y) is screen (500 + x, 400 + y).
    EXPECT_EQ(at(500 + 100, 400), Color32(255, 0, 0, 255)) << "front of the turning page";
    EXPECT_EQ(at(500 + 250, 400), Color32(0, 255, 0, 255)) << "its back, folded over";
    EXPECT_EQ(at(500 + 350, 400), Color32(0, 0, 255, 255)) << "the page beneath";
}

// Adds a six-page book with an AutoFlip on the same object, which is why ControledBook need not be
// set here. The clip mask starts disabled, so a test that finds it enabled knows the flip did it.
class AutoFlipTest : public BookTest {
protected:
    void SetUp() override {
        BookTest::SetUp();
        book = MakeBook(6);
        flip = book->gameObject()->AddComponent<AutoFlip>();
        // Must be off before the first Step, where OnStarted runs, or the book could begin turning
        // before the test does.
        flip->AutoStartFlip = false;
        glint::GameObject* m = Box("Mask", canvasObject, {0, 0, 10, 10});
        clip = m->AddComponent<ClipMask>();
        clip->SetEnabled(false);
        flip->clipMask = clip;
        book->OnFlip.AddListener([this] { ++flips; });
        Step();  // OnStarted
    }
    Book* book = nullptr;
    AutoFlip* flip = nullptr;
    ClipMask* clip = nullptr;
    int flips = 0;
};

TEST_F(AutoFlipTest, EndsOfTheBookDoNothing) {
    flip->FlipLeftPage();
    EXPECT_FALSE(flip->isFlipping);
    EXPECT_EQ(book->grabbed(), Book::Grab::None);
    book->currentPage = 6;
    book->Refresh();
    flip->FlipRightPage();
    EXPECT_FALSE(flip->isFlipping);
    EXPECT_EQ(book->grabbed(), Book::Grab::None);
}

// Follows the flags through a backward turn. The routine ends and isCleared is set on the frame
// that releases the page, but isFlipping and the clip mask stay on until the page has settled and
// OnFlip is raised.
TEST_F(AutoFlipTest, BackwardTurnInEighteenFramesWithTheClipMask) {
    book->currentPage = 4;
    book->Refresh();
    flip->FlipLeftPage();
    EXPECT_TRUE(flip->isFlipping);
    EXPECT_TRUE(clip->enabled());
    EXPECT_EQ(flip->AnimationFramesCount, 18);
    flip->FlipLeftPage();  // ignored while the first runs
    // One frame short of the 18 steps, so the page is still held; the next frame releases it.
    Step(17);
    EXPECT_EQ(book->grabbed(), Book::Grab::LeftPage);
    Step(1);
    EXPECT_TRUE(book->releasing());
    EXPECT_TRUE(flip->isCleared());
    EXPECT_FALSE(flip->hasRunningRoutine());
    Step(12);
    EXPECT_EQ(book->currentPage, 2);
    EXPECT_EQ(flips, 1);
    EXPECT_FALSE(flip->isFlipping);
    EXPECT_FALSE(clip->enabled());

    // After the book's OnFlip a new one starts.
    flip->FlipLeftPage();
    EXPECT_TRUE(flip->isFlipping);
    Step(40);
    EXPECT_EQ(book->currentPage, 0);
}

TEST_F(AutoFlipTest, ForwardTurnAfterABackwardOneUsesEighteenSteps) {
    book->currentPage = 2;
    book->Refresh();
    // Run for its side effect: a backward turn sets the step count to 18, and the forward turn
    // below goes on using it.
    flip->FlipLeftPage();
    Step(40);
    ASSERT_EQ(book->currentPage, 0);
    flip->PageFlipTime = 0.9f;  // 0.05 s a step: three frames each
    flip->FlipRightPage();
    std::set<float> xs;
    int frames = 0;
    // Gathers the distinct corner positions while the page is held. 18 steps of three frames each
    // make 54 frames; the limit of 200 stops a turn that does not finish.
    while (book->grabbed() == Book::Grab::RightPage && !book->releasing() && frames < 200) {
        xs.insert(book->corner().x);
        Step();
        ++frames;
    }
    EXPECT_EQ(xs.size(), 18u);
    EXPECT_NEAR(frames, 54, 2);
    Step(15);
    EXPECT_EQ(book->currentPage, 2);
}

TEST_F(AutoFlipTest, PeekLoopThenABackwardTurnFromItsGrabPoint) {
    book->currentPage = 2;
    book->Refresh();
    flip->LoopFlip();
    EXPECT_FALSE(flip->isFlipping);
    EXPECT_TRUE(clip->enabled());
    // The peek takes 400 steps where a turn takes 18. It also leaves isFlipping false, so a real
    // turn can interrupt it.
    EXPECT_EQ(flip->AnimationFramesCount, 400);
    const float xl = 400 * 0.9f, h = 300 * 0.9f;
    Step(20);
    // The corner starts at x = -360 and after 20 frames has moved by less than 0.036 * 360 =
    // 12.96.
    EXPECT_GT(book->corner().x, -xl);
    EXPECT_LT(book->corner().x, -xl + 0.036f * xl);
    Step(300);  // the loop goes on
    EXPECT_EQ(book->grabbed(), Book::Grab::LeftPage);
    EXPECT_EQ(book->currentPage, 2);

    flip->FlipLeftPage();
    // Checked without a Step: starting the turn puts the corner back at the grab point (-360,
    // -270) at once, wherever the peek had taken it.
    EXPECT_NEAR(book->corner().x, -xl, 1e-3f);
    EXPECT_NEAR(book->corner().y, -h, 1e-3f);
    Step(40);
    EXPECT_EQ(book->currentPage, 0);
    Step(100);
    EXPECT_EQ(book->grabbed(), Book::Grab::None) << "the loop was not stopped";
}

TEST_F(AutoFlipTest, ClearFinishesARunningBackwardTurn) {
    book->currentPage = 4;
    book->Refresh();
    flip->FlipLeftPage();
    Step(5);
    flip->Clear();
    EXPECT_FALSE(flip->isFlipping);
    // Clear stops the routine, jumps to the far end of the arc, x = 400 * 0.9 and y = -300 * 0.9,
    // and releases there, so the page still completes its turn.
    EXPECT_NEAR(book->corner().x, 360, 1e-3f);
    EXPECT_NEAR(book->corner().y, -270, 1e-3f);
    EXPECT_TRUE(book->releasing());
    EXPECT_FALSE(flip->hasRunningRoutine());
    Step(30);
    EXPECT_EQ(book->currentPage, 2);
    EXPECT_EQ(book->grabbed(), Book::Grab::None);
    EXPECT_FALSE(flip->isCleared()) << "the stopped turn ran on to its end";

    // After a turn that ran to its end, Clear only clears the flag.
    flip->FlipLeftPage();
    Step(40);
    // Set by hand to give Clear something to do while no page is held; the book must stay
    // untouched.
    flip->isFlipping = true;
    flip->Clear();
    EXPECT_FALSE(flip->isFlipping);
    EXPECT_EQ(book->grabbed(), Book::Grab::None);
    EXPECT_EQ(book->currentPage, 0);
}

// The driver sits on its own object and so outlives its book. Every later call has to notice that
// the book is gone and leave the flags and the clip mask alone.
TEST_F(AutoFlipTest, ABookOnAnotherObjectThatGoesAwayStopsEverything) {
    glint::GameObject* driver = glint::GameObject::Create("Driver");
    auto* other = driver->AddComponent<AutoFlip>();
    other->AutoStartFlip = false;
    other->clipMask = clip;
    other->ControledBook = MakeBook(4);
    other->ControledBook->currentPage = 2;
    Step();
    other->LoopFlip();
    Step(3);
    // Destroyed in the middle of the peek, so the running loop meets the missing book in the
    // frames that follow.
    glint::GameObject::DestroyImmediate(other->ControledBook->gameObject());
    Step(10);
    // The peek had enabled the mask. Turning it off here makes any later call that enables it
    // visible.
    clip->SetEnabled(false);

    other->FlipRightPage();
    EXPECT_FALSE(other->isFlipping);
    other->FlipLeftPage();
    EXPECT_FALSE(other->isFlipping);
    // 400 is left over from the peek; setting up a backward turn would have changed it to 18.
    EXPECT_EQ(other->AnimationFramesCount, 400) << "a backward turn was set up";
    other->LoopFlip();
    other->StartFlipping();
    EXPECT_FALSE(clip->enabled());
    other->Clear();
    Step(60);
    EXPECT_FALSE(clip->enabled());
    EXPECT_FALSE(other->isFlipping);
    glint::GameObject::DestroyImmediate(driver);
}

// The backward run turns pages without a single turn's set-up, so Clear during it finishes
// against what the last single backward turn left.
TEST_F(AutoFlipTest, BackwardRunKeepsTheEndOfTheLastSingleTurn) {
    book->currentPage = 6;
    book->Refresh();
    flip->Mode = AutoFlip::FlipMode::LeftToRight;
    flip->TimeBetweenPages = 1.f;

    // No backward turn yet: Clear jumps to (0, 0), not to the run's own arc end.
    flip->StartFlipping();
    Step(5);
    ASSERT_EQ(book->grabbed(), Book::Grab::LeftPage);
    EXPECT_TRUE(flip->hasRunningRoutine());
    EXPECT_FALSE(flip->isCleared());
    flip->Clear();
    EXPECT_NEAR(book->corner().x, 0, 1e-3f);
    EXPECT_NEAR(book->corner().y, 0, 1e-3f);
    EXPECT_TRUE(book->releasing());
    // Nothing restarts the run after Clear, so reaching page 0 shows that it goes on with the
    // remaining turns by itself.
    Step(60 * 6);
    ASSERT_EQ(book->currentPage, 0);

    // After a backward turn ran to its end, Clear during the run leaves the turn going.
    book->currentPage = 6;
    book->Refresh();
    flip->FlipLeftPage();
    Step(40);
    // This flag, left by the finished single turn, is what makes the Clear below pass over the
    // page the run is holding.
    ASSERT_TRUE(flip->isCleared());
    flip->StartFlipping();
    Step(5);
    ASSERT_EQ(book->grabbed(), Book::Grab::LeftPage);
    flip->Clear();
    EXPECT_TRUE(flip->isCleared());
    EXPECT_FALSE(book->releasing());
    EXPECT_EQ(book->grabbed(), Book::Grab::LeftPage);
    Step(60 * 6);
    EXPECT_EQ(book->currentPage, 0);
}

TEST_F(AutoFlipTest, WholeBookRunBothWays) {
    flip->TimeBetweenPages = 1.3f;
    flip->StartFlipping();
    // Three turns at intervals of 1.3 s fit into 5 s, and six pages make three turns, hence three
    // flips.
    Step(60 * 5);
    EXPECT_EQ(book->currentPage, 6);
    EXPECT_EQ(flips, 3);

    flip->Mode = AutoFlip::FlipMode::LeftToRight;
    flip->DelayBeforeStarting = 0.5f;
    flip->StartFlipping();
    // 20 frames are 0.33 s, inside the delay of 0.5 s.
    Step(20);
    EXPECT_EQ(book->grabbed(), Book::Grab::None) << "started before its delay";
    Step(60 * 5);
    EXPECT_EQ(book->currentPage, 0);
    EXPECT_EQ(flips, 6);
}

}  // namespace
}  // namespace glintwork::testing
