#pragma once
// A text label: UTF-8, font and size, colour, alignment, wrapping and overflow, line spacing,
// an outline, and a rich-text subset: <color=#RRGGBB[AA]> or <color=name>, <b>, <size=N>.
// Runs are shaped by SDL2_ttf and drawn from the shared glyph cache at the canvas's pixel scale.

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"

#include <memory>
#include <string>
#include <vector>

namespace glint {

class Text : public Graphic, public ILayoutElement {
public:
    enum class HorizontalOverflow { Wrap, Overflow };
    enum class VerticalOverflow { Truncate, Overflow };

    Text();
    const std::string& text() const { return text_; }
    void SetText(std::string t);
    const std::shared_ptr<Font>& font() const { return font_; }
    void SetFont(std::shared_ptr<Font> f);
    int fontSize() const { return fontSize_; }
    void SetFontSize(int s);
    FontStyle fontStyle() const { return style_; }
    void SetFontStyle(FontStyle s);
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a);
    HorizontalOverflow horizontalOverflow() const { return hOverflow_; }
    void SetHorizontalOverflow(HorizontalOverflow o);
    VerticalOverflow verticalOverflow() const { return vOverflow_; }
    void SetVerticalOverflow(VerticalOverflow o);
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float s);
    bool richText() const { return rich_; }
    void SetRichText(bool on);
    // An outline of copies offset by distance around the text, drawn beneath it.
    bool outline() const { return outline_; }
    Color outlineColor() const { return outlineColor_; }
    Vector2 outlineDistance() const { return outlineDistance_; }
    void SetOutline(bool on, Color color = Color::Black(), Vector2 distance = {1.f, 1.f});

    Texture* mainTexture() const override;
    void SetNativeSize() override;

    float preferredWidth() const override;
    float preferredHeight() const override;
    float minWidth() const override { return 0.f; }
    float minHeight() const override { return 0.f; }

    // Lines after layout (for tests and callers that fit boxes to text).
    int lineCount();
    // The text with rich tags removed.
    std::string parsedText() const;

    struct Span {
        std::string text;
        Color color;
        bool hasColor = false;
        FontStyle style = FontStyle::Normal;
        int size = 0;
    };
    // The rich-text spans of a string; tags that are not understood stay as text.
    static std::vector<Span> ParseRichText(const std::string& s, int baseSize, FontStyle baseStyle);

protected:
    void PopulateMesh(UiMesh& m) override;
    bool MeshOutdated() const override;

private:
    struct Segment {
        std::string text;
        Font* font = nullptr;
        FontStyle style = FontStyle::Normal;
        int px = 0;
        Color color;
        bool hasColor = false;
        Shaping shaping;
        float x = 0, width = 0;
    };
    struct Line {
        std::vector<Segment> segments;
        float width = 0, height = 0, ascent = 0;
    };
    std::vector<Line> Layout(float maxWidth, float scale) const;
    float Scale() const;

    std::string text_;
    std::shared_ptr<Font> font_;
    int fontSize_ = 32;
    FontStyle style_ = FontStyle::Normal;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    HorizontalOverflow hOverflow_ = HorizontalOverflow::Wrap;
    VerticalOverflow vOverflow_ = VerticalOverflow::Truncate;
    float lineSpacing_ = 1.f;
    bool rich_ = true;
    bool outline_ = false;
    Color outlineColor_ = Color::Black();
    Vector2 outlineDistance_{1.f, 1.f};
    unsigned builtGeneration_ = 0;
    float builtScale_ = 0;
    int lineCount_ = 0;
};

}  // namespace glint
