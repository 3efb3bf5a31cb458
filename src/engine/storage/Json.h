#pragma once
// The JSON reader lives in the core area so that every area (the model loader in render too) can
// use it; this name stays for the code that includes it from here.
#include "engine/core/Json.h"
