#pragma once
// Photo import's gallery on the desktop: the picker answers with the path given on the command
// line, a file dropped onto the window or a file dialog; without a platform every pick is
// cancelled.

#include "data/import/ImportServices.h"

namespace glintwork {

class DesktopImportGallery : public IImportGallery {
public:
    void RequestReadPermission(std::function<void(bool)> done) override;
    void PickImage(const std::string& mimeType, std::function<void(const std::string&)> done) override;
};

}  // namespace glintwork
