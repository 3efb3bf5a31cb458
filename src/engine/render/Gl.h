#pragma once
// The GL entry points (libepoxy). Include this before any EGL or SDL GL header.
#include <epoxy/gl.h>
