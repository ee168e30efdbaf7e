#pragma once

#include <string>

namespace vq::fw {

struct WindowConfig {
    std::string label;
    std::string page = "/";  // path of an application page
    std::string title;
    int width = 800;
    int height = 600;
    int min_width = 0;  // 0: no minimum
    int min_height = 0;
    bool resizable = true;
    bool decorations = true;
    bool visible = true;
    // Files dropped on the window arrive as DragDrop run events; when off, the page gets them.
    bool native_drag_drop = true;
};

}  // namespace vq::fw
