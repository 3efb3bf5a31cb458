#pragma once
// The in-app image picker: a dialog over everything that lists the PNG and JPEG files of the
// pictures folder (and its album subfolder), newest first; a tap picks one, "Cancel" picks
// none. Used by the gallery's pick when no file-dialog program is installed.

#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glint {

class RecyclingListView;
class Gallery;
class Text;

class ImagePickerView : public Component {
public:
    ~ImagePickerView() override;
    // Shows the files of folder; answer runs once with the choice ("" when cancelled).
    void Show(const std::string& folder, std::function<void(const std::string&)> answer);
    // As if the player tapped row index, or Cancel (index -1).
    void Choose(int index);
    bool shown() const;
    const std::vector<std::string>& files() const { return files_; }

    GameObject* panel = nullptr;
    RecyclingListView* list = nullptr;
    Text* emptyHint = nullptr;  // shown when the folder has no pictures

    struct Rows;

private:
    friend ImagePickerView* CreateImagePicker(Gallery& gallery);
    std::vector<std::string> files_;
    std::string album_;
    std::function<void(const std::string&)> answer_;
    std::unique_ptr<Rows> rows_;
};

// Builds the picker (hidden, kept across scene loads) and makes it the gallery's in-app picker.
ImagePickerView* CreateImagePicker(Gallery& gallery);

}  // namespace glint
