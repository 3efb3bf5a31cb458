/*
 * Builds a hidden picture dialog and registers it with the gallery as its in-app picker. A pick
 * enters through Show, which stores the callback, lists the files and reveals the panel. The list
 * reads files_ through Rows, and a tapped row or the Cancel button goes to Choose, which hides the
 * panel and delivers the answer. At most one answer waits at a time.
 */
#include "engine/platform/ImagePickerView.h"

#include "engine/platform/Gallery.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <filesystem>

namespace glint {

namespace {

// The label fills its parent except for 16 units at the left and right. It takes no raycasts, so a
// tap on the text reaches the button behind it.
Text* Label(GameObject* parent, const std::string& s, int size, TextAnchor align, Color c) {
    auto* t = CreateUIObject("Label", parent, {0, 0}, {1, 1}, {16, 0}, {-16, 0})->AddComponent<Text>();
    t->SetText(s);
    t->SetFontSize(size);
    t->SetAlignment(align);
    t->SetColor(c);
    t->raycastTarget = false;
    return t;
}

}  // namespace

// Feeds the list straight from the view's files_, so ReloadData must follow a change to that
// vector. The view owns this object, which makes the plain back pointer sufficient.
struct ImagePickerView::Rows : IRecyclingDataSource {
    ImagePickerView* view = nullptr;
    int GetItemCount() override { return static_cast<int>(view->files_.size()); }
    float GetItemHeight(int) override { return 72.f; }
    void BindCell(GameObject* cell, int index) override {
        if (auto* label = cell->GetComponentInChildren<Text>())
            label->SetText(std::filesystem::path(view->files_[size_t(index)]).filename().string());
        if (auto* b = cell->GetComponent<Button>()) {
            // A cell may be bound again to another row. Without removing the old listener, one tap
            // would call Choose for the earlier index as well.
            b->onClick.RemoveAllListeners();
            b->onClick.AddListener([v = view, index] { v->Choose(index); });
        }
    }
};

// Defined here because destroying the unique_ptr needs the complete Rows type, which the header
// only declares.
ImagePickerView::~ImagePickerView() = default;

bool ImagePickerView::shown() const {
    return panel && panel->activeSelf();
}

// A waiting caller first gets its empty answer through Choose(-1), which also hides the panel, so
// the panel must be activated after that. The files are listed before the reload, since Rows reads
// them from files_.
void ImagePickerView::Show(const std::string& folder, std::function<void(const std::string&)> answer) {
    if (answer_)
        Choose(-1);  // a new pick replaces a waiting one
    answer_ = std::move(answer);
    files_ = Gallery::ListImages(folder, album_);
    panel->SetActive(true);
    emptyHint->gameObject()->SetActive(files_.empty());
    emptyHint->SetText("No PNG or JPEG pictures in\n" + folder + "\n\nDrop one onto the window.");
    list->ReloadData();
}

void ImagePickerView::Choose(int index) {
    // An index outside the list counts as a cancel. The path is copied because the callback may
    // call Show, which replaces files_.
    std::string path = index >= 0 && size_t(index) < files_.size() ? files_[size_t(index)] : std::string();
    panel->SetActive(false);
    // The callback is taken out and answer_ cleared before the call. A callback that opens the
    // picker again then does not look like a waiting pick, and a second Choose has nothing left to
    // answer.
    auto answer = std::move(answer_);
    answer_ = nullptr;
    if (answer)
        answer(path);
}

ImagePickerView* CreateImagePicker(Gallery& gallery) {
    GameObject* root = CreateUIObject("ImagePicker");
    // The root stays active and survives scene loads; only the panel below it is switched on and
    // off.
    GameObject::DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->referenceResolution = {1080, 1920};
    canvas->matchWidthOrHeight = 0.5f;
    canvas->sortingOrder = 31000;  // over the game, under a simulated advert
    canvas->UpdateScale();
    auto* view = root->AddComponent<ImagePickerView>();
    view->rows_ = std::make_unique<ImagePickerView::Rows>();
    view->rows_->view = view;
    // A copy taken once: Show keeps using this album name for every later listing.
    view->album_ = gallery.album();

    view->panel = CreateUIObject("Panel", root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    view->panel->AddComponent<Image>()->SetColor({0, 0, 0, 0.6f});
    GameObject* dialog = CreateUIObject("Dialog", view->panel, {0.05f, 0.1f}, {0.95f, 0.9f}, {0, 0}, {0, 0});
    dialog->AddComponent<Image>()->SetColor({0.96f, 0.96f, 0.98f, 1});
    Label(CreateUIObject("Title", dialog, {0, 1}, {1, 1}, {0, -110}, {0, -20}), "Choose a picture", 48,
          TextAnchor::MiddleCenter, {0.13f, 0.15f, 0.2f});

    view->list = RecyclingListView::Create("List", dialog);
    auto* lrt = RectTransform::Of(view->list->gameObject());
    lrt->SetAnchors({0, 0}, {1, 1});
    // Leaves 140 units at the bottom for the Cancel button, whose top is at 110, and 120 at the
    // top for the title, which ends at 110.
    lrt->SetOffsetMin({24, 140});
    lrt->SetOffsetMax({-24, -120});
    view->list->spacing = 6;
    // The list gets a plain pointer while rows_ in the view keeps ownership, so the view has to
    // outlive the list's use of it.
    view->list->dataSource = view->rows_.get();
    // Creates only the empty cell; its text and click handler come later from BindCell, which
    // finds the Text and Button added here.
    view->list->cellFactory = [](GameObject* content) {
        GameObject* cell = CreateUIObject("Cell", content);
        cell->AddComponent<Image>()->SetColor({0.88f, 0.9f, 0.94f, 1});
        cell->AddComponent<Button>();
        Label(cell, "", 32, TextAnchor::MiddleLeft, {0.2f, 0.22f, 0.28f});
        return cell;
    };

    view->emptyHint = Label(CreateUIObject("Empty", dialog, {0, 0.3f}, {1, 0.7f}, {24, 0}, {-24, 0}), "", 30,
                            TextAnchor::MiddleCenter, {0.35f, 0.37f, 0.42f});

    GameObject* cancel = CreateUIObject("Cancel", dialog, {0.5f, 0}, {0.5f, 0}, {-160, 24}, {160, 110});
    cancel->AddComponent<Image>()->SetColor({0.23f, 0.51f, 0.96f, 1});
    Label(cancel, "Cancel", 36, TextAnchor::MiddleCenter, Color::White());
    cancel->AddComponent<Button>()->onClick.AddListener([view] { view->Choose(-1); });
    view->panel->SetActive(false);

    // The gallery may keep this function longer than the view exists, hence the Ref instead of a
    // plain pointer. If the view is gone, the caller still gets an empty answer instead of waiting
    // forever.
    gallery.SetInAppPicker(
        [ref = Ref<ImagePickerView>(view)](const std::string& folder, std::function<void(const std::string&)> answer) {
            if (ImagePickerView* v = ref.Get())
                v->Show(folder, std::move(answer));
            else
                answer("");
        });
    return view;
}

}  // namespace glint
