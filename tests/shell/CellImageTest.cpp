/*
 * Binds picture records to list cells and checks what ends up on screen: the thumbnail, the
 * material, badges, labels and album data, and where a tap leads. A bind is asynchronous: it asks
 * for a texture, and once that arrives the cell takes over the record, unless a newer bind or a
 * deletion got in between. The shared fixture supplies the records, the loader and a page shell
 * that logs its calls. Tests hold loads back, make them fail or run frames to reach the moment
 * they want to look at. Materials are shared between cells until a picture needs data of its own,
 * which is why many checks compare pointers.
 */
#include "CellTestSupport.h"
#include "shell/CellDesign.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace glintwork::testing {
namespace {

using glint::Texture2D;

// Names the texture on show, or gives an empty string while the cell has no sprite. Loaded
// thumbnails carry their address as name, so the result tells which picture won.
std::string Shown(const CellImage* cell) {
    if (!cell->image->sprite() || !cell->image->sprite()->texture())
        return "";
    return cell->image->sprite()->texture()->name;
}

// ---------------------------------------------------------------- overlapping binds

struct OverlapCase {
    const char* name;
    // The first bind uses index 2, so a 2 here rebinds the same position to another picture.
    int secondIndex;
    bool firstFinishesFirst;
};

class CellOverlapTest : public CellTest, public ::testing::WithParamInterface<OverlapCase> {};

// Both loads are held back, so two binds are under way in one cell and the case decides which
// texture arrives first. Whatever the order, the cell must end with picture b and its index, and
// a's bind must give up without touching them.
TEST_P(CellOverlapTest, OnlyTheNewestBindShows) {
    const OverlapCase c = GetParam();
    auto a = AddPic("a", 10, 10);
    auto b = AddPic("b", 20, 20);
    hold = {"test/a.png", "test/b.png"};
    auto* cell = MakeCell<CellImage>();
    glint::LogCapture log;
    cell->Bind(a, 2, false, false).Forget();
    cell->Bind(b, c.secondIndex, false, false).Forget();
    if (c.firstFinishesFirst) {
        Finish("test/a.png");
        Finish("test/b.png");
    } else {
        Finish("test/b.png");
        Finish("test/a.png");
    }
    EXPECT_EQ(Shown(cell), "test/b.png");
    EXPECT_EQ(cell->pic->NameText(), "b");
    EXPECT_EQ(cell->index, c.secondIndex);
    // The text is the same when the index did not change: in the third case both binds use index 2
    // and a is still skipped. Comparing indices alone would therefore not be enough to spot an
    // outdated bind.
    EXPECT_TRUE(log.Contains("skip a because idx change"));
    EXPECT_FALSE(log.Contains("skip b"));
}

INSTANTIATE_TEST_SUITE_P(Orders, CellOverlapTest,
                         ::testing::Values(OverlapCase{"ReboundTo5_OldFinishesLast", 5, false},
                                           OverlapCase{"ReboundTo5_OldFinishesFirst", 5, true},
                                           // A list whose data changed binds the same index anew.
                                           OverlapCase{"SameIndexNewPicture_OldFinishesLast", 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CellTest, BindBeforeCreationRunsWhenTheCellIsCreated) {
    auto a = AddPic("a", 10, 10);
    // The cell is made inactive, so its creation step has not run when Bind is called. The bind
    // must keep its arguments, load nothing yet, and run by itself when the object is switched on.
    auto* cell = MakeCell<CellImage>(false);
    cell->Bind(a, 4, true, true).Forget();
    Frames(1);
    EXPECT_FALSE(cell->isAwaked);
    EXPECT_TRUE(cell->bindOnAwake);
    EXPECT_TRUE(loads.empty());
    cellRoot->SetActive(true);
    Frames(2);
    EXPECT_TRUE(cell->isAwaked);
    EXPECT_FALSE(cell->bindOnAwake);
    EXPECT_EQ(Shown(cell), "test/a.png");
    EXPECT_EQ(cell->index, 4);
    // Together with the index this shows that the arguments of the delayed bind were kept and not
    // replaced by defaults.
    EXPECT_TRUE(cell->galleryArg());
}

TEST_F(CellTest, FailedLoadKeepsWhatTheCellShowed) {
    auto a = AddPic("a", 10, 10);
    auto b = AddPic("b", 10, 10);
    // The record is assigned only after its texture has arrived: when b fails, both the sprite and
    // pic still belong to a. A cell that took pic early would show one picture and open another.
    failing = {"test/b.png"};
    auto* cell = MakeCell<CellImage>();
    cell->Bind(a, 0, false, false).Forget();
    Frames(2);
    glint::LogCapture log;
    cell->Bind(b, 0, false, false).Forget();
    Frames(2);
    EXPECT_EQ(Shown(cell), "test/a.png");
    EXPECT_EQ(cell->pic->NameText(), "a");
    EXPECT_TRUE(log.Contains("cannot read test/b.png", glint::LogLevel::Error));
}

TEST_F(CellTest, RecordDeletedWhileLoadingIsNotShown) {
    auto a = AddPic("a", 10, 10);
    hold = {"test/a.png"};
    auto* cell = MakeCell<CellImage>();
    cell->Bind(a, 0, false, false).Forget();
    // The record disappears while its texture is still held back. When the load finishes, the bind
    // has to check the record again and leave the cell empty.
    dao->Write([&] { db().Remove(a); });
    Finish("test/a.png");
    EXPECT_EQ(cell->pic, nullptr);
    EXPECT_EQ(cell->image->sprite(), nullptr);
}

// ---------------------------------------------------------------- materials

struct MaterialCase {
    const char* name;
    // Prepares the record before the bind. An empty function leaves it as AddPic made it, which is
    // a picture that was never started.
    std::function<void(Pic&)> set;
    int grayType;
    // The shared material shown, or the one copied.
    std::shared_ptr<glint::Material> CellMaterials::*expected;
    // False means the cell must use the shared material itself, true that it must own a copy with
    // its picture's progress in it.
    bool copied;
};

class CellMaterialTest : public CellTest, public ::testing::WithParamInterface<MaterialCase> {};

// A started picture needs its own progress texture in the material, so the cell copies the shared
// one. All other states can use the shared object directly. The expected material is a pointer to
// member, looked up here, because the table is built before the shared materials are loaded.
TEST_P(CellMaterialTest, ChosenByThePicturesState) {
    const MaterialCase& c = GetParam();
    auto p = AddPic("p", 6, 4, c.set);
    auto* cell = MakeCell<CellImage>();
    // Set before Bind, since the bind uses it to choose among the grey materials.
    cell->grayRoundType = c.grayType;
    cell->Bind(p, 0, false, false).Forget();
    Frames(2);
    auto& shared = CellMaterials::Shared();
    // Without this check a shader that failed to load would leave null on both sides, and the
    // comparison of pointers below could pass.
    ASSERT_NE(shared.*c.expected, nullptr) << "the cell shader did not load";
    ASSERT_NE(cell->image->material, nullptr);
    if (!c.copied) {
        EXPECT_EQ(cell->image->material, shared.*c.expected);
        EXPECT_FALSE(cell->OwnsMaterial());
        return;
    }
    EXPECT_NE(cell->image->material, shared.*c.expected);
    EXPECT_EQ(cell->image->material->shader(), (shared.*c.expected)->shader());
    EXPECT_FLOAT_EQ(cell->image->material->GetFloat("Stitch"), (shared.*c.expected)->GetFloat("Stitch"));
    auto state = std::dynamic_pointer_cast<Texture2D>(cell->image->material->GetTexture("StateTex"));
    ASSERT_NE(state, nullptr);
    // One pixel per cell of the 6 x 4 picture. Point filtering and clamping keep a filled cell
    // from bleeding into its neighbour or around the edge.
    EXPECT_EQ(state->width(), 6);
    EXPECT_EQ(state->height(), 4);
    EXPECT_EQ(state->format(), glint::TextureFormat::Alpha8);
    EXPECT_EQ(state->filterMode(), glint::FilterMode::Point);
    EXPECT_EQ(state->wrapMode(), glint::TextureWrapMode::Clamp);
    // The left half is filled.
    EXPECT_EQ(state->GetPixel32(0, 0).a, 255);
    EXPECT_EQ(state->GetPixel32(2, 3).a, 255);
    // HalfFilled sets columns 0 to 2, so the border runs between x = 2 and x = 3. Testing both
    // sides of it would reveal a mirrored or shifted decode.
    EXPECT_EQ(state->GetPixel32(3, 0).a, 0);
    EXPECT_EQ(state->GetPixel32(5, 3).a, 0);
    // The shared one is left as it was.
    EXPECT_EQ((shared.*c.expected)->GetTexture("StateTex"), nullptr);
}

// Saved progress as the records hold it: a PNG whose alpha is 255 for filled cells. It is built on
// the first call and then reused, so the tables below can refer to it from lambdas without
// creating textures during static initialisation.
const glint::Bytes& HalfFilled() {
    static const glint::Bytes b = [] {
        auto t = Texture2D::Create(6, 4, glint::TextureFormat::RGBA32, false);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                t->SetPixel32(x, y, {0, 0, 0, uint8_t(x < 3 ? 255 : 0)});
        auto png = t->EncodeToPNG();
        return glint::Bytes(png.begin(), png.end());
    }();
    return b;
}

using CM = CellMaterials;
// Finished pictures and album cards get the complete material, or the stitch one for a stitch
// picture. Saved progress leads to a copy, and without progress the grey type decides. The stitch
// material thus appears both shared, when finished, and copied, when started.
INSTANTIATE_TEST_SUITE_P(
    Rules, CellMaterialTest,
    ::testing::Values(
        MaterialCase{"Finished", [](Pic& p) { p.IsComplete = true; }, 0, &CM::fitAspectRoundCompleteMaterial, false},
        MaterialCase{"FinishedStitch",
                     [](Pic& p) {
                         p.IsComplete = true;
                         p.IsStitch = true;
                     },
                     0, &CM::fitAspectRoundStitchMaterial, false},
        MaterialCase{"AlbumCard", [](Pic& p) { p.Category = std::string("theme"); }, 0,
                     &CM::fitAspectRoundCompleteMaterial, false},
        MaterialCase{"Started", [](Pic& p) { p.IndexBytes = HalfFilled(); }, 0, &CM::fitAspectRoundMaterial, true},
        MaterialCase{"StartedStitch",
                     [](Pic& p) {
                         p.IndexBytes = HalfFilled();
                         p.IsStitch = true;
                     },
                     0, &CM::fitAspectRoundStitchMaterial, true},
        MaterialCase{"NeverStarted", {}, 0, &CM::grayRoundMaterial, false},
        MaterialCase{"NeverStartedHome", {}, CellImage::GrayTypeHome, &CM::grayRoundHomeMaterial, false},
        MaterialCase{"NeverStartedMore", {}, CellImage::GrayTypeMore, &CM::grayRoundMoreMaterial, false},
        // Saved progress that cannot be read shows as not started.
        MaterialCase{"UnreadableState",
                     [](Pic& p) {
                         // Three bytes that are no image: decoding fails, and the cell falls back
                         // to the grey look instead of a copy without a state texture.
                         p.IndexBytes = glint::Bytes{7, 7, 7};
                     },
                     0, &CM::grayRoundMaterial, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CellTest, PreviewDecodesIntoASmallTextureWithThePlainMaterial) {
    auto p = AddPic("p", 30, 30, [](Pic& r) { r.PreviewUri = std::string("previews/p.bytes"); });
    std::vector<std::string> asked;
    CellImage::previewBytesSource = [&](const std::string& address) {
        asked.push_back(address);
        auto png = Texture2D::Create(16, 16, glint::TextureFormat::RGBA32, false)->EncodeToPNG();
        return glint::Task<std::vector<uint8_t>>::FromResult(png);
    };
    auto* cell = MakeCell<CellImage>();
    cell->Bind(p, 0, false, false).Forget();
    Frames(2);
    EXPECT_EQ(asked, std::vector<std::string>{"previews/p.bytes"});
    // The picture itself is not requested when a preview exists. The preview is decoded by the
    // cell, which therefore owns one texture and has to free it.
    EXPECT_TRUE(loads.empty());
    EXPECT_EQ(cell->image->material, CellMaterials::Shared().fitAspectRoundNoStyleMaterial);
    ASSERT_NE(cell->image->sprite(), nullptr);
    EXPECT_EQ(cell->OwnedTextureCount(), 1);
}

TEST_F(CellTest, AtlasPreviewPassesItsRegionToACopiedMaterial) {
    auto p = AddPic("p", 30, 30, [](Pic& r) { r.PreviewUri = std::string("previews/p.bytes"); });
    auto atlasTex = Texture2D::Create(200, 100, glint::TextureFormat::RGBA32, false);
    // The region is passed as fractions of the atlas: 50 / 200 = 0.25, 25 / 100 = 0.25, 100 / 200
    // = 0.5 and 50 / 100 = 0.5.
    pages->atlas["p"] = glint::Sprite::Create(atlasTex, {50, 25, 100, 50});
    auto* cell = MakeCell<CellImage>();
    cell->Bind(p, 0, false, false).Forget();
    Frames(2);
    auto& shared = CellMaterials::Shared();
    ASSERT_NE(cell->image->material, nullptr);
    // The region differs from cell to cell, so writing it into the shared material would change
    // the other cells too. The atlas texture itself is not the cell's, hence no owned textures.
    EXPECT_NE(cell->image->material, shared.fitAspectRoundNoStyleMaterial);
    glint::Vector4 v = cell->image->material->GetVector("AtlasPosition");
    EXPECT_FLOAT_EQ(v.x, 0.25f);
    EXPECT_FLOAT_EQ(v.y, 0.25f);
    EXPECT_FLOAT_EQ(v.z, 0.5f);
    EXPECT_FLOAT_EQ(v.w, 0.5f);
    EXPECT_EQ(cell->image->sprite(), pages->atlas["p"]);
    EXPECT_EQ(cell->OwnedTextureCount(), 0);
}

TEST_F(CellTest, PickModeKeepsTheDesignsMaterial) {
    auto p = AddPic("p", 6, 4, [](Pic& r) { r.IndexBytes = HalfFilled(); });
    cellRoot = nullptr;
    // Created inactive so that the toggle and the material are in place before the cell wakes up
    // and decides on pick mode.
    auto* cell = MakeCell<CellImage>(false);
    cell->toggle = glint::CreateUIObject("Toggle", cellRoot)->AddComponent<glint::Toggle>();
    // A separate copy of the grey material, so the pointer check below can tell the designer's
    // object from the shared one. The half filled picture would otherwise have received a material
    // with its progress.
    auto designed = std::make_shared<glint::Material>(*CellMaterials::Shared().grayRoundMaterial);
    cell->image->material = designed;
    cellRoot->SetActive(true);
    cell->Bind(p, 0, false, false).Forget();
    Frames(2);
    EXPECT_TRUE(cell->isPickMode);
    EXPECT_EQ(cell->image->material, designed);
    EXPECT_EQ(Shown(cell), "test/p.png");
    cell->OnClick();
    // In pick mode a tap does not open the picture; the page shell must receive no call.
    EXPECT_TRUE(pages->calls.empty());
}

// ---------------------------------------------------------------- textures stay flat

TEST_F(CellTest, RebindsFreeTheTexturesAndCopiesOfEarlierPictures) {
    auto a = AddPic("a", 6, 4, [](Pic& r) { r.IndexBytes = HalfFilled(); });
    auto b = AddPic("b", 6, 4, [](Pic& r) { r.PreviewUri = std::string("previews/b.bytes"); });
    CellImage::previewBytesSource = [](const std::string&) {
        auto png = Texture2D::Create(16, 16, glint::TextureFormat::RGBA32, false)->EncodeToPNG();
        return glint::Task<std::vector<uint8_t>>::FromResult(png);
    };
    auto* cell = MakeCell<CellImage>();
    // Weak pointers watch the objects without keeping them alive. With shared ones the test itself
    // would prevent the release it wants to see.
    std::vector<std::weak_ptr<glint::Texture>> made;
    std::vector<std::weak_ptr<glint::Material>> copies;
    // Even rounds bind a, which needs a state texture and a material copy; odd rounds bind b,
    // which needs a decoded preview. The count must stay at 1 after each round: a growing number
    // means the previous picture's texture was kept.
    for (int round = 0; round < 6; ++round) {
        cell->Bind(round % 2 ? b : a, round, false, false).Forget();
        Frames(2);
        EXPECT_EQ(cell->OwnedTextureCount(), 1) << round;
        if (round % 2 == 0) {
            copies.push_back(cell->image->material);
            made.push_back(cell->image->material->GetTexture("StateTex"));
        } else {
            made.push_back(cell->image->sprite()->texture());
        }
    }
    // Only the last picture's texture is left; the earlier ones were destroyed or let go.
    for (size_t i = 0; i + 1 < made.size(); ++i) {
        auto t = std::dynamic_pointer_cast<Texture2D>(made[i].lock());
        // A texture may be gone altogether or still be referenced but destroyed; both free its
        // memory.
        EXPECT_TRUE(!t || t->destroyed()) << i;
    }
    // The last round bound b, whose material is shared, so all three copies made for a must be
    // gone by now.
    for (auto& m : copies)
        EXPECT_TRUE(m.expired());
    auto last = std::dynamic_pointer_cast<Texture2D>(made.back().lock());
    ASSERT_NE(last, nullptr);
    EXPECT_FALSE(last->destroyed());
    // last is a strong pointer, so the object can still be asked after the cell is destroyed. The
    // texture must be freed by the cell and not by the last reference to it.
    glint::GameObject::DestroyImmediate(cellRoot);
    cellRoot = nullptr;
    EXPECT_TRUE(last->destroyed());
}

TEST_F(CellTest, SharedThumbnailsAreNotDestroyedWithTheCell) {
    auto a = AddPic("a", 10, 10);
    auto* cell = MakeCell<CellImage>();
    cell->Bind(a, 0, false, false).Forget();
    Frames(2);
    auto tex = cell->image->sprite()->texture();
    glint::GameObject::DestroyImmediate(cellRoot);
    cellRoot = nullptr;
    // This texture came from the loader and may be shown by other cells, so the cell must not
    // destroy it along with itself.
    EXPECT_FALSE(tex->destroyed());
}

// ---------------------------------------------------------------- badges and labels

struct BadgeCase {
    const char* name;
    // Position in the list: the first three cells, 0 to 2, show the badge without being asked.
    int index;
    bool showNewBadge;
    std::function<void(Pic&)> set;
    bool newShown;
};

class CellBadgeTest : public CellTest, public ::testing::WithParamInterface<BadgeCase> {};

TEST_P(CellBadgeTest, NewBadge) {
    const BadgeCase& c = GetParam();
    auto p = AddPic("p", 10, 10, c.set);
    auto* cell = MakeCell<CellImage>();
    cell->Bind(p, c.index, c.showNewBadge, false).Forget();
    Frames(2);
    EXPECT_EQ(cell->newBadge->activeSelf(), c.newShown);
    EXPECT_FALSE(cell->accessBadge->gameObject()->activeSelf());
}

// From index 3 on the badge needs either the record's IsNew or the caller's request. A snapshot or
// an album card suppresses it in spite of these: the last case has index 0, the request and IsNew
// together and still shows none.
INSTANTIATE_TEST_SUITE_P(Cases, CellBadgeTest,
                         ::testing::Values(BadgeCase{"FirstCell", 0, false, {}, true},
                                           BadgeCase{"ThirdCell", 2, false, {}, true},
                                           BadgeCase{"FourthCell", 3, false, {}, false},
                                           BadgeCase{"FourthCellNew", 3, false, [](Pic& p) { p.IsNew = true; }, true},
                                           BadgeCase{"FourthCellAsked", 3, true, {}, true},
                                           BadgeCase{"FirstCellWithSnapshot", 0, true,
                                                     [](Pic& p) { p.SnapshotPath = std::string("p.png"); }, false},
                                           BadgeCase{"FirstCellAlbumCard", 0, true,
                                                     [](Pic& p) {
                                                         p.Category = std::string("theme");
                                                         p.IsNew = true;
                                                     },
                                                     false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CellTest, DoneBadgeAndSizeLabel) {
    struct Case {
        int width;
        int sprite;
    };
    // Widths on both sides of the two limits: up to 40 the first size sprite, 41 to 69 the second,
    // from 70 the third. The height stays at 33, so the width alone decides. Only the 70 wide
    // picture is finished and gets the done badge.
    for (Case c : {Case{40, 0}, Case{41, 1}, Case{69, 1}, Case{70, 2}}) {
        auto p = AddPic("w" + std::to_string(c.width), c.width, 33, [&](Pic& r) { r.IsComplete = c.width == 70; });
        auto* cell = MakeCell<CellImage>();
        cell->Bind(p, 5, false, false).Forget();
        Frames(2);
        EXPECT_EQ(cell->sizeImage->sprite(), sizeSprites[c.sprite]) << c.width;
        EXPECT_EQ(cell->bottomLabel->text(), std::to_string(c.width) + "x33");
        EXPECT_TRUE(cell->bottomLabel->gameObject()->parent()->activeSelf());
        EXPECT_EQ(cell->doneBadge->activeSelf(), c.width == 70);
        // Each pass needs a fresh cell. Clearing the pointer keeps the destroyed root from being
        // used again by the next MakeCell or by the cleanup.
        glint::GameObject::DestroyImmediate(cellRoot);
        cellRoot = nullptr;
    }
    auto snap = AddPic("snap", 50, 50, [](Pic& r) { r.SnapshotPath = std::string("snap.png"); });
    auto* cell = MakeCell<CellImage>();
    cell->Bind(snap, 5, false, false).Forget();
    Frames(2);
    // A picture with a snapshot shows no size, so the label's whole frame is hidden, not just its
    // text.
    EXPECT_FALSE(cell->bottomLabel->gameObject()->parent()->activeSelf());
}

TEST_F(CellTest, HomeBadgeReadsNewOrBonus) {
    struct Case {
        bool bonus;
        const char* label;
    };
    for (Case c : {Case{false, "New"}, Case{true, "Bonus"}}) {
        auto p = AddPic(c.label, 10, 10, [&](Pic& r) { r.IsBonus = c.bonus; });
        auto* cell = MakeCell<HomeCellImage>();
        // The album parts have to be attached before Bind, which switches them on or off according
        // to the record.
        AddAlbumParts(cell);
        cell->Bind(p, 0, false, false).Forget();
        Frames(2);
        ASSERT_TRUE(cell->newBadge->activeSelf());
        EXPECT_EQ(cell->newBadge->GetComponent<glint::Image>()->sprite(), c.bonus ? cell->labelBonus : cell->labelNew);
        // Passing true also finds a text on an inactive object, so a hidden label fails on its
        // wording rather than on a null pointer.
        EXPECT_EQ(cell->newBadge->GetComponentInChildren<glint::Text>(true)->text(), c.label);
        EXPECT_EQ(cell->redDot->activeSelf(), c.bonus);
        // Not an album card: its parts stay as designed.
        EXPECT_FALSE(cell->textName->gameObject()->parent()->activeSelf());
        glint::GameObject::DestroyImmediate(cellRoot);
        cellRoot = nullptr;
    }
}

// ---------------------------------------------------------------- album cards

struct PriceCase {
    int albumPrice;
    bool adUnlock;
    int shown;  // 0: no coin label
};

class AlbumPriceTest : public CellTest, public ::testing::WithParamInterface<PriceCase> {};

// The price shown is 0.3 of the record's: 6000 gives 1800 and 6050 gives 1815. With the ad unlock
// on, the album at 6000 has no price while the one at 6050 keeps it, so the switch applies up to a
// limit between the two.
TEST_P(AlbumPriceTest, CardShowsThePriceOfItsRecord) {
    const PriceCase c = GetParam();
    HomeCellImage::canWatchAdUnlock = c.adUnlock;
    auto album = AddPic("flowers", 10, 10, [&](Pic& r) {
        r.Category = std::string("theme");
        r.TotalCount = 12;
        r.CompleteCount = 3;
        r.AlbumPrice = c.albumPrice;
        r.IsNew = true;
    });
    auto* cell = MakeCell<HomeCellImage>();
    AddAlbumParts(cell);
    cell->Bind(album, 0, false, false).Forget();
    Frames(2);
    EXPECT_EQ(cell->coinText->gameObject()->parent()->activeSelf(), c.shown > 0);
    // When the price is 0 the text still reads "0"; hiding the label's parent is what keeps it off
    // the card.
    EXPECT_EQ(cell->coinText->text(), std::to_string(c.shown));
    EXPECT_EQ(cell->progressText->text(), "3/12");
    // 3 of 12 pictures are complete, so the bar is filled to 0.25.
    EXPECT_FLOAT_EQ(cell->progressImage->fillAmount(), 0.25f);
    EXPECT_TRUE(cell->textName->gameObject()->parent()->activeSelf());
    EXPECT_EQ(cell->textName->key(), album->TranslateTitle());
    EXPECT_TRUE(cell->progressImage->gameObject()->parent()->activeSelf());
    EXPECT_TRUE(cell->themeNewBadge->activeSelf());
    auto* rt = glint::RectTransform::Of(cell->image->gameObject());
    // An album card insets its image by 30 on each side. The upper corner's offset is negative
    // because it is measured inwards from the far edge.
    EXPECT_EQ(rt->offsetMin(), glint::Vector2(30.f, 30.f));
    EXPECT_EQ(rt->offsetMax(), glint::Vector2(-30.f, -30.f));
}

INSTANTIATE_TEST_SUITE_P(Prices, AlbumPriceTest,
                         ::testing::Values(PriceCase{6000, false, 1800}, PriceCase{6000, true, 0},
                                           PriceCase{6050, false, 1815}, PriceCase{6050, true, 1815},
                                           // Half to even: 5 × 0.3 = 1.5 → 2, 15 × 0.3 = 4.5 → 4.
                                           PriceCase{5, false, 2}, PriceCase{15, false, 4}));

// Without stored counts the album is worked out from the records whose category is "theme_" plus
// its name. On the normal tab these are sea1 to sea3, one of them complete, and the price is the
// sum of the two that cost coins.
TEST_F(CellTest, AlbumWithoutCountsCountsItsPicturesOnTheCurrentTab) {
    auto album = AddPic("sea", 10, 10, [](Pic& r) { r.Category = std::string("theme"); });
    AddPic("sea1", 40, 40, [](Pic& r) {
        r.Category = std::string("theme_sea");
        r.IsComplete = true;
    });
    AddPic("sea2", 100, 100, [](Pic& r) {
        r.Category = std::string("theme_sea");
        r.AccessFlag = Dao::PIC_FLAG_COIN;
    });
    AddPic("sea3", 60, 60, [](Pic& r) {
        r.Category = std::string("theme_sea");
        r.AccessFlag = Dao::PIC_FLAG_COIN;
    });
    // A photo of the album: counted only on the photo tab.
    AddPic("sea4", 40, 40, [](Pic& r) {
        r.Category = std::string("theme_sea");
        r.IsPhoto = true;
        r.AccessFlag = Dao::PIC_FLAG_COIN;
    });
    auto* cell = MakeCell<HomeCellImage>();
    AddAlbumParts(cell);
    cell->Bind(album, 0, false, false).Forget();
    Frames(2);
    EXPECT_EQ(cell->progressText->text(), "1/3");
    EXPECT_EQ(cell->coinText->text(),
              std::to_string(dao->FindByName("sea2")->Price() + dao->FindByName("sea3")->Price()));

    pages->photoTab = true;
    // On the photo tab the same album consists of sea4 alone, which is not complete: a total of 1
    // and 0 done.
    auto facts = HomeCellImage::CountAlbum(*album);
    EXPECT_EQ(facts.total, 1);
    EXPECT_EQ(facts.complete, 0);
}

TEST_F(CellTest, AdUnlockSwitchIsReadOnceFromTheProfile) {
    // Clears the marker so that the next CountAlbum reads the profile again. That call finds true
    // and makes the album free, where it would otherwise cost 1800.
    HomeCellImage::canWatchAdUnlockInited = false;
    user->canWatchAdUnlock = true;
    auto album = AddPic("sea", 10, 10, [](Pic& r) {
        r.Category = std::string("theme");
        r.TotalCount = 2;
        r.AlbumPrice = 6000;
    });
    EXPECT_EQ(HomeCellImage::CountAlbum(*album).price, 0);
    user->canWatchAdUnlock = false;
    // Still 0 although the profile now says false: the first answer is kept, so a later change of
    // the profile has no effect until the marker is cleared.
    EXPECT_EQ(HomeCellImage::CountAlbum(*album).price, 0);
}

// ---------------------------------------------------------------- taps

struct ClickCase {
    const char* name;
    std::function<void(Pic&)> set;
    // Chooses the cell class, since the same record can lead elsewhere on the home page.
    bool home;
    std::string expected;
};

class CellClickTest : public CellTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(CellClickTest, TapRoutes) {
    const ClickCase& c = GetParam();
    auto p = AddPic("p", 10, 10, c.set);
    CellImage* cell = c.home ? MakeCell<HomeCellImage>() : MakeCell<CellImage>();
    cell->Bind(p, 0, false, false).Forget();
    Frames(2);
    cell->OnClick();
    // Comparing the whole list also fails when a tap causes a second call besides the expected
    // one.
    EXPECT_EQ(pages->calls, std::vector<std::string>{c.expected});
}

// The access flag picks the page: free pictures and both ad kinds open the game directly, coins
// lead to the unlock page. A coin picture whose category belongs to an album goes to the album's
// purchase instead, and an album card opens the album.
INSTANTIATE_TEST_SUITE_P(
    Routes, CellClickTest,
    ::testing::Values(ClickCase{"Free", {}, false, "ShowGame p"},
                      ClickCase{"Video", [](Pic& p) { p.AccessFlag = Dao::PIC_FLAG_AD; }, false, "ShowGame p"},
                      ClickCase{"Video2", [](Pic& p) { p.AccessFlag = Dao::PIC_FLAG_AD2; }, true, "ShowGame p"},
                      ClickCase{"Coins", [](Pic& p) { p.AccessFlag = Dao::PIC_FLAG_COIN; }, false, "ShowUnlock p"},
                      ClickCase{"AlbumPicture",
                                [](Pic& p) {
                                    p.AccessFlag = Dao::PIC_FLAG_COIN;
                                    p.Category = std::string("theme_sea");
                                },
                                true, "BuyThemePic p"},
                      ClickCase{"AlbumCardOnHome", [](Pic& p) { p.Category = std::string("theme"); }, true,
                                "ShowTheme p"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CellTest, TapAfterLongPressIsSwallowedOnce) {
    auto p = AddPic("p", 10, 10);
    auto* cell = MakeCell<CellImage>();
    cell->OnClick();  // nothing bound yet
    EXPECT_TRUE(pages->calls.empty());
    cell->Bind(p, 0, false, false).Forget();
    Frames(2);
    // The flag covers a single tap: the first OnClick clears it and does nothing else, the second
    // opens the picture as usual.
    cell->skipClickActionOnce = true;
    cell->OnClick();
    EXPECT_TRUE(pages->calls.empty());
    cell->OnClick();
    EXPECT_EQ(pages->calls, std::vector<std::string>{"ShowGame p"});
}

TEST_F(CellTest, TapWithoutAPageShellDoesNothing) {
    auto p = AddPic("p", 10, 10);
    auto* cell = MakeCell<CellImage>();
    cell->Bind(p, 0, false, false).Forget();
    Frames(2);
    // Empties the slot the cell uses to reach the pages. The tap must notice this and log a
    // warning instead of calling through a null pointer.
    CellNeighbours::pages.Reset();
    glint::LogCapture log;
    cell->OnClick();
    EXPECT_TRUE(log.Contains("no page shell", glint::LogLevel::Warning));
}

// ---------------------------------------------------------------- rebind on enable

// Counts the binds that completed.
class CountingCell : public CellImage {
public:
    int binds = 0;
    // Replaces the final step of a bind without calling the base, so badges and labels are not
    // updated in these cells. A bind dropped on the way does not get here and is not counted.
    void PostBind(const std::shared_ptr<Pic>&, int, bool, bool) override { ++binds; }
};

TEST_F(CellTest, ShownAgainAfterTheRecordChangedRebinds) {
    auto p = AddPic("p", 6, 4);
    auto* cell = MakeCell<CountingCell>();
    cell->Bind(p, 7, true, false).Forget();
    Frames(2);
    ASSERT_EQ(cell->image->material, CellMaterials::Shared().grayRoundMaterial);
    ASSERT_EQ(cell->binds, 1);
    // The record's update time as of the last bind. When the cell is enabled again, a difference
    // from the record's current time is what calls for a new bind.
    const int64_t seen = cell->lastUpdated;

    // Unchanged: no new bind.
    cellRoot->SetActive(false);
    cellRoot->SetActive(true);
    Frames(3);
    EXPECT_EQ(cell->binds, 1);
    EXPECT_EQ(cell->image->material, CellMaterials::Shared().grayRoundMaterial);

    // Played meanwhile: the new state shows when the cell shows again.
    cellRoot->SetActive(false);
    // Moves the test clock forward so that the update gets a different time; with the same time
    // the cell could not see the change.
    now += 5000;
    p->Update([&] { p->IndexBytes = HalfFilled(); });
    cellRoot->SetActive(true);
    // Enabling only schedules the new bind. The count is still 1 here and reaches 2 once frames
    // have run.
    EXPECT_EQ(cell->binds, 1);  // one frame later
    Frames(3);
    EXPECT_EQ(cell->binds, 2);
    EXPECT_EQ(cell->lastUpdated, p->UpdatedAt());
    EXPECT_NE(cell->lastUpdated, seen);
    EXPECT_TRUE(cell->OwnsMaterial());
    // The rebind repeats the earlier arguments, index 7 and the badge request, because nobody
    // passes them again.
    EXPECT_EQ(cell->index, 7);
    EXPECT_TRUE(cell->showNewBadgeArg());

    // Skipping rebinds keeps the old look.
    cell->SetSkipRebind(true);
    cellRoot->SetActive(false);
    now += 5000;
    p->Update([&] { p->IsComplete = true; });
    cellRoot->SetActive(true);
    Frames(3);
    EXPECT_EQ(cell->binds, 2);
    // The record is finished by now, and a rebind would have switched to the shared complete
    // material. Still owning the copy proves that the cell was left alone.
    EXPECT_TRUE(cell->OwnsMaterial());
}

TEST_F(CellTest, DeletedRecordIsNotReboundNorOpened) {
    auto p = AddPic("p", 6, 4);
    auto* cell = MakeCell<CellImage>();
    cell->Bind(p, 0, false, false).Forget();
    Frames(2);
    cellRoot->SetActive(false);
    dao->Write([&] { db().Remove(p); });
    // Forgets the first bind's request, so anything in the list afterwards comes from showing the
    // cell again.
    loads.clear();
    cellRoot->SetActive(true);
    Frames(3);
    EXPECT_TRUE(loads.empty());
    EXPECT_EQ(Shown(cell), "test/p.png");
    cell->OnClick();
    EXPECT_TRUE(pages->calls.empty());
    // A deleted record matches nothing, not even the object the cell was bound to. The old
    // thumbnail stays visible, but a tap on it must not open the picture.
    EXPECT_FALSE(cell->IsPic(*p));
}

TEST_F(CellTest, IsPicComparesNames) {
    auto a = AddPic("a", 6, 4);
    auto b = AddPic("b", 6, 4);
    auto* cell = MakeCell<CellImage>();
    // Before the first bind there is no record to compare with, and the answer has to be false
    // rather than a crash.
    EXPECT_FALSE(cell->IsPic(*a));
    cell->Bind(a, 0, false, false).Forget();
    Frames(2);
    EXPECT_TRUE(cell->IsPic(*dao->FindByName("a")));
    EXPECT_FALSE(cell->IsPic(*b));
}

TEST_F(CellTest, StandardDesignIsBoundAndItsCardOpensThePicture) {
    auto p = AddPic("p", 16, 12, [](Pic& r) { r.IsComplete = true; });
    cellRoot = glint::CreateUIObject("List");
    // Uses the cell layout of the real lists in place of the fixture's hand-made one, so it shows
    // that the builder connects the image, badges, label and button.
    auto* cell = BuildPictureCell<CellImage>(cellRoot, {0, -300}, {300, 0});
    cell->Bind(p, 0, false, false).Forget();
    Frames(2);
    EXPECT_EQ(Shown(cell), "test/p.png");
    EXPECT_TRUE(cell->newBadge->activeSelf());
    EXPECT_TRUE(cell->doneBadge->activeSelf());
    EXPECT_EQ(cell->bottomLabel->text(), "16x12");
    auto* button = cell->gameObject()->GetComponent<glint::Button>();
    ASSERT_NE(button, nullptr);
    // Goes through the button instead of calling OnClick directly: without the builder's
    // connection the page shell would record nothing.
    button->onClick.Invoke();
    EXPECT_EQ(pages->calls, std::vector<std::string>{"ShowGame p"});
}

}  // namespace
}  // namespace glintwork::testing
