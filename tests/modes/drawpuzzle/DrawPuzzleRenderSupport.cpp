// The engine's golden-image comparison, compiled into this binary so that goldens live in this
// directory's data folder.
#include "../../engine/render/GlTestContext.cpp"
