#pragma once

// Test-only: pointer events that the X server treats as the user's (XTest), so
// that GTK starts and ends real drags. Kept apart from the tests because Xlib's
// macros clash with GoogleTest's names.
namespace vq::app::directory_drop::testing {

void fake_pointer_motion(int x, int y);
void fake_button_1(bool press);

}  // namespace vq::app::directory_drop::testing
