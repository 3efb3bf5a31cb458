#include "data/import/ImportPage.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace glintwork {

using glint::GameObject;
using glint::RectTransform;
using glint::Vector2;

namespace {

struct Maker {
    std::shared_ptr<glint::Font> font;

    // A rectangle of size at pos from the parent's anchor point (0..1 each way).
    GameObject* Box(const char* name, GameObject* parent, Vector2 anchor, Vector2 pos, Vector2 size) const {
        GameObject* g = glint::CreateUIObject(name, parent);
        auto* rt = RectTransform::Of(g);
        rt->SetAnchors(anchor, anchor);
        rt->SetPivot({0.5f, 0.5f});
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
        return g;
    }
    GameObject* Fill(const char* name, GameObject* parent) const {
        GameObject* g = glint::CreateUIObject(name, parent);
        auto* rt = RectTransform::Of(g);
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetSizeDelta({0, 0});
        rt->SetAnchoredPosition({0, 0});
        return g;
    }
    glint::Text* Label(const char* name, GameObject* parent, Vector2 pos, Vector2 size, const std::string& text,
                       int fontSize = 40) const {
        GameObject* g = Box(name, parent, {0.5f, 0.5f}, pos, size);
        auto* t = g->AddComponent<glint::Text>();
        if (font)
            t->SetFont(font);
        t->SetFontSize(fontSize);
        t->SetAlignment(glint::TextAnchor::MiddleCenter);
        t->SetColor({0.169f, 0.165f, 0.227f, 1.f});  // the house text colour, on the light page
        t->SetText(text);
        return t;
    }
    glint::Button* ButtonAt(const char* name, GameObject* parent, Vector2 pos, Vector2 size,
                            const std::string& text) const {
        GameObject* g = Box(name, parent, {0.5f, 0.5f}, pos, size);
        g->AddComponent<glint::Image>()->SetColor({0.482f, 0.361f, 1.f, 1.f});
        auto* b = g->AddComponent<glint::Button>();
        Label("Text", g, {0, 0}, size, text, 36)->SetColor(glint::Color::White());
        return b;
    }
    glint::Slider* SliderAt(const char* name, GameObject* parent, Vector2 pos, float max, float value) const {
        GameObject* g = Box(name, parent, {0.5f, 0.5f}, pos, {700, 60});
        g->AddComponent<glint::Image>()->SetColor({0.8f, 0.8f, 0.8f, 1.f});
        GameObject* fillArea = Fill("Fill Area", g);
        GameObject* fill = Fill("Fill", fillArea);
        fill->AddComponent<glint::Image>()->SetColor({0.482f, 0.361f, 1.f, 1.f});
        auto* s = g->AddComponent<glint::Slider>();
        s->fillRect = RectTransform::Of(fill);
        s->wholeNumbers = true;
        s->SetMaxValue(max);
        s->SetValueWithoutNotify(value);
        return s;
    }
};

}  // namespace

ImportPage ImportPage::Build(GameObject* parent, std::shared_ptr<glint::Font> font) {
    Maker mk{font ? font : glint::FontLibrary::Default()};
    ImportPage page;
    GameObject* root = mk.Fill("ImportScene", parent);
    root->SetActive(false);
    auto* s = root->AddComponent<ImportScene>();
    page.scene = s;
    glint::Ref<ImportScene> ref(s);

    // ---- pick
    GameObject* pick = mk.Fill("PickPanel", root);
    mk.Label("Title", pick, {0, 500}, {900, 100}, "Turn a photo into a picture", 56);
    page.galleryButton = mk.ButtonAt("Gallery", pick, {0, 0}, {500, 140}, "Choose a photo");

    // ---- crop
    GameObject* crop = mk.Fill("CropPanel", root);
    GameObject* area = mk.Box("CropArea", crop, {0.5f, 0.5f}, {0, 250}, {600, 600});
    GameObject* mask = mk.Box("Mask", area, {0.5f, 0.5f}, {0, 0}, {600, 600});
    mask->AddComponent<glint::RectMask2D>();
    GameObject* photo = mk.Box("Photo", mask, {0.5f, 0.5f}, {0, 0}, {600, 600});
    s->pickImage = photo->AddComponent<glint::Image>();
    s->pickImage->raycastTarget = false;
    GameObject* frame = mk.Box("Frame", area, {0.5f, 0.5f}, {0, 0}, {600, 600});
    frame->AddComponent<glint::Image>()->SetColor({1.f, 1.f, 1.f, 0.25f});
    s->resizeRect = RectTransform::Of(frame);
    s->dragHandle = frame->AddComponent<glint::DragHandle>();
    s->dragHandle->target = s->resizeRect;
    for (int k = 0; k < 9; ++k) {
        int col = k % 3, row = k / 3;  // keypad k + 1: row 0 at the bottom
        GameObject* h = mk.Box("Handle", frame, {col * 0.5f, row * 0.5f}, {0, 0}, {64, 64});
        h->AddComponent<glint::Image>()->SetColor({1.f, 1.f, 1.f, 0.9f});
        auto* rh = h->AddComponent<glint::ResizeHandle>();
        rh->target = s->resizeRect;
        rh->directionX = col - 1;
        rh->directionY = row - 1;
        rh->minSize = {60.f, 60.f};
        s->controlHandles[size_t(k)] = rh;
        if (k == 4)
            h->SetActive(false);  // the centre moves the frame through its drag handle
    }
    s->fitRectTransform = area->AddComponent<FitRectTransform>();
    s->fitRectTransform->target = s->resizeRect;
    s->fitRectTransform->image = s->pickImage;

    auto* group = crop->AddComponent<glint::ToggleGroup>();
    const float ratios[3] = {1.f, 0.75f, 4.f / 3.f};
    const char* names[3] = {"1:1", "3:4", "4:3"};
    for (int i = 0; i < 3; ++i) {
        GameObject* tg = mk.Box("Aspect", crop, {0.5f, 0.5f}, {-260.f + 260.f * i, -180}, {220, 100});
        tg->AddComponent<glint::Image>()->SetColor({0.9f, 0.9f, 0.9f, 1.f});
        GameObject* check = mk.Box("Checkmark", tg, {0.5f, 0.5f}, {0, -44}, {180, 8});
        auto* t = tg->AddComponent<glint::Toggle>();
        t->graphic = check->AddComponent<glint::Image>();
        t->graphic->SetColor({0.482f, 0.361f, 1.f, 1.f});
        mk.Label("Text", tg, {0, 6}, {220, 80}, names[i], 40)->SetColor(glint::Color::Black());
        t->SetGroup(group);
        t->SetIsOnWithoutNotify(i == 0);
        float ratio = ratios[i];
        t->onValueChanged.AddListener([ref, ratio](bool on) {
            if (on && ref)
                ref->OnAspectRatioChange(ratio);
        });
        page.aspectToggles[size_t(i)] = t;
    }
    s->sizeOneToggle = page.aspectToggles[0];
    page.rotateButton = mk.ButtonAt("Rotate", crop, {0, -330}, {300, 110}, "Turn");
    page.cropGalleryButton = mk.ButtonAt("Gallery", crop, {-330, -500}, {300, 110}, "Another");
    page.cropBackButton = mk.ButtonAt("Back", crop, {0, -500}, {300, 110}, "Back");
    page.cropNextButton = mk.ButtonAt("Next", crop, {330, -500}, {300, 110}, "Next");

    // ---- adjust
    GameObject* adjust = mk.Fill("AdjustPanel", root);
    GameObject* preview = mk.Box("Preview", adjust, {0.5f, 0.5f}, {0, 300}, {600, 600});
    s->outImage = preview->AddComponent<glint::Image>();
    s->sizeLabel = mk.Label("Size", adjust, {0, -60}, {400, 60}, "100x100");
    s->sizeSlider = mk.SliderAt("SizeSlider", adjust, {0, -130}, 100.f, 100.f);
    s->countLabel = mk.Label("Colors", adjust, {0, -220}, {400, 60}, "17");
    s->colorsSlider = mk.SliderAt("ColorSlider", adjust, {0, -290}, 30.f, 15.f);
    s->sizeSlider->onValueChanged.AddListener([ref](float) {
        if (ref)
            ref->OnSizeSliderChange(ref->sizeSlider);
    });
    s->colorsSlider->onValueChanged.AddListener([ref](float) {
        if (ref)
            ref->OnColorCountSliderChange(ref->colorsSlider);
    });
    page.importButton = mk.ButtonAt("Import", adjust, {200, -450}, {360, 130}, "Import");
    s->importButton = page.importButton;
    s->freeCountLabel =
        mk.Label("Count", mk.Box("FreeHolder", page.importButton->gameObject(), {1, 1}, {0, 0}, {120, 60}), {0, 0},
                 {120, 60}, "x1", 36);
    s->freeCountLabel2 =
        mk.Label("Count", mk.Box("FreeHolder2", page.importButton->gameObject(), {1, 1}, {0, 0}, {120, 60}), {0, 0},
                 {120, 60}, "x1", 36);
    s->coinPriceLabel =
        mk.Label("Price", mk.Box("PriceHolder", page.importButton->gameObject(), {1, 0}, {0, 0}, {120, 60}), {0, 0},
                 {120, 60}, "300", 36);
    s->coinPriceLabel2 =
        mk.Label("Price", mk.Box("PriceHolder2", page.importButton->gameObject(), {1, 0}, {0, 0}, {120, 60}), {0, 0},
                 {120, 60}, "300", 36);
    s->coinIndicator = mk.Box("Coin", page.importButton->gameObject(), {0, 0.5f}, {40, 0}, {50, 50});
    s->coinIndicator->AddComponent<glint::Image>()->SetColor({1.f, 0.8f, 0.1f, 1.f});
    page.adjustBackButton = mk.ButtonAt("Back", adjust, {-200, -450}, {360, 130}, "Back");

    s->panels = {pick, crop, adjust};
    crop->SetActive(false);
    adjust->SetActive(false);

    auto bind = [ref](glint::Button* b, void (ImportScene::*fn)()) {
        b->onClick.AddListener([ref, fn] {
            if (auto* me = ref.Get())
                (me->*fn)();
        });
    };
    bind(page.galleryButton, &ImportScene::OnGalleryClick);
    bind(page.cropGalleryButton, &ImportScene::OnGalleryClick);
    bind(page.cropNextButton, &ImportScene::NextStep);
    bind(page.importButton, &ImportScene::NextStep);
    bind(page.cropBackButton, &ImportScene::PreviousStep);
    bind(page.adjustBackButton, &ImportScene::PreviousStep);
    bind(page.rotateButton, &ImportScene::OnRotateClick);

    return page;
}

}  // namespace glintwork
