// The home page's cross-stitch list.
#include "modes/stitch/StitchScene.h"

#include "core/ui/HouseStyle.h"
#include "data/Dao.h"
#include "data/Pic.h"
#include "shell/CellImage.h"
#include "shell/HomePage.h"

#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

namespace glintwork {

namespace st = style;

void StitchScene::OnCreated() {
    BaseScene::OnCreated();
    instance = this;
}

void StitchScene::OnDestroyed() {
    // Another page may have taken over instance already; destroying this one must not clear that
    // pointer.
    if (instance == this)
        instance = nullptr;
}

void StitchScene::Show() {
    show = true;
    // Only the top edge is copied from the home rows, and again at each Show, so the list follows
    // them if they have moved.
    if (homeList)
        if (auto* rt = glint::RectTransform::Of(gameObject()))
            rt->SetOffsetMax({rt->offsetMax().x, homeList->offsetMax().y});
    gameObject()->SetActive(true);
    // Emptied before the query, so a failed read or an absent Dao leaves an empty list instead of
    // the previous pictures.
    pics.reset();
    if (Dao* dao = Dao::instance.Get()) {
        try {
            pics = dao->FindAllByCategory(CATEGORY, false);
        } catch (const std::exception& e) {
            glint::Log::ErrorF("cross-stitch list: the pictures cannot be read: {}", e.what());
        }
    }
    if (!imageContainer)
        return;
    // The factory, columns, height and data source must be in place before ReloadData, which
    // builds the list from them.
    imageContainer->cellFactory = protoImage;
    imageContainer->columns = columns;
    imageContainer->defaultItemHeight = SquareCellHeight(*imageContainer, columns, cellHeight);
    imageContainer->dataSource = this;
    imageContainer->ReloadData();
}

// The results go before the list is cleared, so from then on GetItemCount answers 0 and GetPic
// null.
void StitchScene::Hide() {
    show = false;
    gameObject()->SetActive(false);
    pics.reset();
    ClearList(imageContainer);
}

int StitchScene::GetItemCount() {
    return pics ? int(pics->Count()) : 0;
}

void StitchScene::SetCell(glint::GameObject* cell, int index) {
    auto* image = cell ? cell->GetComponent<CellImage>() : nullptr;
    if (!image) {
        glint::Log::Error("cross-stitch list: a cell is not a picture cell");
        return;
    }
    // An index outside the results gives null, and the cell is then left as it was.
    std::shared_ptr<Pic> pic = GetPic(index);
    if (pic)
        image->Bind(pic, index, true, false).Forget();
}

bool StitchScene::Accept(bool b) {
    return b && show;
}

std::shared_ptr<Pic> StitchScene::GetPic(int index) {
    if (!pics || index < 0 || index >= int(pics->Count()))
        return nullptr;
    return (*pics)[size_t(index)];
}

StitchScene* BuildStitchScene(glint::GameObject* homePage, float top, float bottom) {
    if (!homePage)
        return nullptr;
    glint::GameObject* page = st::Stretch(StitchScene::OBJECT_NAME, homePage, {0, bottom}, {0, -top});
    page->SetActive(false);
    glint::RecyclingListView* list = glint::RecyclingListView::Create("Images", page);
    auto* rt = glint::RectTransform::Of(list->gameObject());
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetOffsetMin({0, 0});
    rt->SetOffsetMax({0, 0});
    list->padding.left = list->padding.right = int(st::MARGIN);
    list->padding.top = 24;
    list->padding.bottom = 48;
    list->columnSpacing = 32;
    list->spacing = 32;
    list->movementType = glint::ScrollRect::MovementType::Clamped;
    auto* scene = page->AddComponent<StitchScene>();
    // Built hidden, the page is reachable before it first shows.
    StitchScene::instance = scene;
    scene->imageContainer = list;
    scene->protoImage = BuildHomePictureCell;
    scene->columns = 2;
    // Half the canvas width left after both margins and the 32-unit column gap; a margin of 40
    // would give 484. Show passes it to SquareCellHeight, so it must change together with the
    // padding, the gap or the column count.
    scene->cellHeight = (1080 - 2 * st::MARGIN - 32) / 2;
    return scene;
}

}  // namespace glintwork
