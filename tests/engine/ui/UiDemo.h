#pragma once
// A small demo canvas: a dialog with a title, rich text, a recycling list and two buttons, and a
// status line counting clicks. End-to-end scripted tests click through it and the golden image
// test draws it.

#include "engine/core/Object.h"

#include <memory>

namespace glint {

class Button;
class Text;
class Sprite;
class RecyclingListView;
class Window;

struct UiDemo {
    GameObject* canvas = nullptr;
    Window* dialog = nullptr;
    Button* ok = nullptr;
    Button* cancel = nullptr;
    Text* status = nullptr;
    RecyclingListView* list = nullptr;
    int okClicks = 0;
    int selectedRow = -1;
    ~UiDemo();
    struct Rows;
    std::unique_ptr<Rows> rows;
};

// Canvas "DemoCanvas" > "Dialog" > "Title", "Body", "List", "Cancel", "Ok"; "Status" below it.
std::unique_ptr<UiDemo> BuildUiDemo();

}  // namespace glint
