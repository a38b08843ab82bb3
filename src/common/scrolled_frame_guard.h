#pragma once
// Scrolled areas of a tool window can still receive wheel, scroll and resize events that were
// queued while the window was closing. The guard drops them once the window is on its way out,
// so that nothing reaches a half-destroyed widget. Installed once at start-up.
class QApplication;

namespace corvane {

// Windows mark themselves with this property when they start closing.
extern const char* const kClosingProperty;

void patch_scrolled_frame(QApplication& app);
bool scrolled_frame_guard_installed();

}  // namespace corvane
