#include "editor/EditorTextButton.h"

EditorTextButton::EditorTextButton() = default;

EditorTextButton::~EditorTextButton() = default;
