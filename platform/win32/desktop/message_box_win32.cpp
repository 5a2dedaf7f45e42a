// The modal message box on Windows: MessageBoxW with OK, or Yes and No.
#include <windows.h>

#include "platform/win32/desktop/win32_parts.h"
#include "platform/win32/wide_text.h"

namespace tervala {

int32_t win32::message_box(std::string_view text, std::string_view caption, box_style style) {
    // No owner window: the box comes from the program thread, and an owner on the window thread
    // would be disabled while it shows, close button included. Kept in front instead.
    UINT type = MB_SETFOREGROUND | MB_TOPMOST;
    switch (style) {
    case box_style::ok:
        type |= MB_OK;
        break;
    case box_style::ok_system_modal:
        type |= MB_OK | MB_SYSTEMMODAL;
        break;
    case box_style::yes_no_system_modal:
        type |= MB_YESNO | MB_SYSTEMMODAL;
        break;
    }
    switch (MessageBoxW(nullptr, display_text(text).c_str(), display_text(caption).c_str(), type)) {
    case IDOK:
        return button_ok;
    case IDYES:
        return button_yes;
    case IDNO:
        return button_no;
    default:
        return button_none;
    }
}

} // namespace tervala
