#include "editor/RotaryTick.h"

RotaryTick::RotaryTick() = default;

RotaryTick::~RotaryTick() = default;
