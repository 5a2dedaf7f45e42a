// The modal message box on X11, drawn with the core protocol and the "fixed" font: caption,
// text lines, OK or Yes and No. Enter takes the first button, Escape answers No (or OK), Y and N
// pick their button, and a click on a button answers it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/x11/x11_parts.h"

namespace tervala {
namespace {

// Layout in pixels: the margin around the text and below the buttons, each button's size, and the
// space between two buttons.
constexpr int margin = 16;
constexpr int button_width = 75;
constexpr int button_height = 23;
constexpr int button_gap = 8;

// A button's label and the answer run returns for it; x and y, its top-left corner, are set by
// create and tested by button_at.
struct button {
    const char* label;
    int32_t result;
    int x = 0;
    int y = 0;
};

// One string per line between '\n's: "a\nb" gives a and b, a trailing newline adds an empty last
// line, and empty text gives one empty line. With no further newline, end is npos and substr takes
// the rest.
std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        lines.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return lines;
        start = end + 1;
    }
}

int text_width(XFontStruct* font, const std::string& s) {
    return XTextWidth(font, s.data(), static_cast<int>(s.size()));
}

class box_window {
  public:
    box_window(Display* display, std::string_view text, std::string_view caption, box_style style)
        : display_(display), lines_(split_lines(text)), caption_(caption) {
        // Escape, and for an OK box also the close button, answers escape_result_: No for a Yes/No
        // box, OK otherwise.
        if (style == box_style::yes_no_system_modal) {
            buttons_ = {{"Yes", button_yes}, {"No", button_no}};
            escape_result_ = button_no;
        } else {
            buttons_ = {{"OK", button_ok}};
            escape_result_ = button_ok;
        }
        // May be null when the server has no font of that name; run then answers button_none
        // without showing anything.
        font_ = XLoadQueryFont(display_, "fixed");
    }

    // Frees only what was made, so a box whose font failed frees nothing; the flush sends the
    // requests at once.
    ~box_window() {
        if (gc_) XFreeGC(display_, gc_);
        if (window_) XDestroyWindow(display_, window_);
        if (font_) XFreeFont(display_, font_);
        XFlush(display_);
    }

    box_window(const box_window&) = delete;
    box_window& operator=(const box_window&) = delete;

    // Shows the box and waits, polling every 10 ms, until a button is chosen.
    int32_t run() {
        if (font_ == nullptr) return button_none;
        create();
        for (;;) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                // handle returns button_none for every event that decides nothing, so only an
                // answer ends the loop.
                if (const int32_t result = handle(event); result != button_none) return result;
            }
            sleep_ms(10);
        }
    }

  private:
    int line_height() const { return font_->ascent + font_->descent + 2; }

    void create() {
        int text_w = 0;
        for (const std::string& line : lines_)
            text_w = std::max(text_w, text_width(font_, line));
        // All buttons side by side with gaps between them: one button is 75 wide, two are 2 * 83 -
        // 8 = 158.
        const int buttons_w =
            static_cast<int>(buttons_.size()) * (button_width + button_gap) - button_gap;
        // At least 160 wide inside the margins, so two buttons under short text give 160 + 32 =
        // 192, and the buttons start at (192 - 158) / 2 = 17 and 17 + 83 = 100.
        width_ = std::max({text_w, buttons_w, 160}) + 2 * margin;
        const int text_h = static_cast<int>(lines_.size()) * line_height();
        height_ = margin + text_h + margin + button_height + margin;
        int x = (width_ - buttons_w) / 2;
        for (button& b : buttons_) {
            b.x = x;
            b.y = height_ - margin - button_height;
            x += button_width + button_gap;
        }

        const int screen = DefaultScreen(display_);
        // Centred on the default screen, pinned to its top-left corner when the box is larger than
        // the screen.
        const int left = std::max(0, (DisplayWidth(display_, screen) - width_) / 2);
        const int top = std::max(0, (DisplayHeight(display_, screen) - height_) / 2);
        background_ = 0xd4d0c8;
        window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), left, top,
                                      static_cast<unsigned>(width_), static_cast<unsigned>(height_),
                                      1, BlackPixel(display_, screen), background_);
        // WM_NAME for older window managers; _NET_WM_NAME carries the same bytes marked as UTF-8.
        XStoreName(display_, window_, caption_.c_str());
        const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
        XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_NAME", False), utf8, 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(caption_.data()),
                        static_cast<int>(caption_.size()));

        XSizeHints* hints = XAllocSizeHints();
        if (hints != nullptr) {
            // Equal minimum and maximum sizes ask the window manager not to resize the box;
            // PPosition asks for the centred place.
            hints->flags = PPosition | PMinSize | PMaxSize;
            hints->x = left;
            hints->y = top;
            hints->min_width = hints->max_width = width_;
            hints->min_height = hints->max_height = height_;
            XSetWMNormalHints(display_, window_, hints);
            XFree(hints);
        }
        // A dialog kept above the other windows (system-modal).
        const Atom window_type = XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False);
        const Atom dialog = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        XChangeProperty(display_, window_, window_type, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&dialog), 1);
        const Atom state = XInternAtom(display_, "_NET_WM_STATE", False);
        const Atom states[] = {XInternAtom(display_, "_NET_WM_STATE_ABOVE", False),
                               XInternAtom(display_, "_NET_WM_STATE_MODAL", False)};
        XChangeProperty(display_, window_, state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(states), 2);
        wm_protocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
        wm_delete_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
        // With WM_DELETE_WINDOW registered, the close button arrives as a ClientMessage; handle
        // answers it only for an OK box, so a Yes/No box keeps waiting for an answer.
        XSetWMProtocols(display_, window_, &wm_delete_, 1);

        // StructureNotifyMask brings the MapNotify on which handle gives the box the focus.
        XSelectInput(display_, window_,
                     ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask |
                         StructureNotifyMask);
        gc_ = XCreateGC(display_, window_, 0, nullptr);
        XSetFont(display_, gc_, font_->fid);
        XMapRaised(display_, window_);
        XFlush(display_);
    }

    int32_t handle(const XEvent& event) {
        switch (event.type) {
        case MapNotify:
            // Only a viewable window may take the focus.
            XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
            break;
        case Expose:
            // Only the last of a run of Expose events redraws, and draw repaints the whole window,
            // so one run costs one repaint.
            if (event.xexpose.count == 0) draw();
            break;
        case KeyPress: {
            // A copy because XLookupKeysym takes a non-const event; column 0 is the unshifted
            // symbol, so y and Shift+y both give XK_y.
            XKeyEvent key = event.xkey;
            const KeySym sym = XLookupKeysym(&key, 0);
            // The first button, Yes or OK, is the default.
            if (sym == XK_Return || sym == XK_KP_Enter) return buttons_.front().result;
            if (sym == XK_Escape) return escape_result_;
            // A letter answers only when the box has its button: o in a Yes/No box does nothing.
            for (const button& b : buttons_)
                if ((sym == XK_y && b.result == button_yes) ||
                    (sym == XK_n && b.result == button_no) ||
                    (sym == XK_o && b.result == button_ok))
                    return b.result;
            break;
        }
        case ButtonPress:
            // Any mouse button; null when the press is outside every button.
            pressed_ = button_at(event.xbutton.x, event.xbutton.y);
            break;
        case ButtonRelease: {
            const button* released = button_at(event.xbutton.x, event.xbutton.y);
            // A click answers only when press and release fall on the same button; releasing
            // elsewhere cancels it.
            if (released != nullptr && released == pressed_) return released->result;
            pressed_ = nullptr;
            break;
        }
        case ClientMessage:
            if (event.xclient.message_type == wm_protocols_ &&
                static_cast<Atom>(event.xclient.data.l[0]) == wm_delete_ &&
                escape_result_ == button_ok)
                return button_ok;
            break;
        default:
            break;
        }
        return button_none;
    }

    const button* button_at(int x, int y) const {
        for (const button& b : buttons_)
            if (x >= b.x && x < b.x + button_width && y >= b.y && y < b.y + button_height)
                return &b;
        return nullptr;
    }

    void draw() {
        const int screen = DefaultScreen(display_);
        const unsigned long black = BlackPixel(display_, screen);
        const unsigned long white = WhitePixel(display_, screen);
        XSetForeground(display_, gc_, background_);
        XFillRectangle(display_, window_, gc_, 0, 0, static_cast<unsigned>(width_),
                       static_cast<unsigned>(height_));
        XSetForeground(display_, gc_, black);
        // Baselines: the first at the top margin plus the ascent, each next one line_height lower.
        int y = margin + font_->ascent;
        for (const std::string& line : lines_) {
            XDrawString(display_, window_, gc_, margin, y, line.data(),
                        static_cast<int>(line.size()));
            y += line_height();
        }
        for (std::size_t i = 0; i < buttons_.size(); ++i) {
            const button& b = buttons_[i];
            // Each button is white with a black frame; the first gets a second, inner frame as the
            // default.
            XSetForeground(display_, gc_, white);
            XFillRectangle(display_, window_, gc_, b.x, b.y, button_width, button_height);
            XSetForeground(display_, gc_, black);
            XDrawRectangle(display_, window_, gc_, b.x, b.y, button_width - 1, button_height - 1);
            if (i == 0) // the default button
                XDrawRectangle(display_, window_, gc_, b.x + 1, b.y + 1, button_width - 3,
                               button_height - 3);
            const int label_w = XTextWidth(font_, b.label, static_cast<int>(std::strlen(b.label)));
            // Centred: with a 30-wide label, x is b.x + (75 - 30) / 2 = b.x + 22; the baseline
            // sits (23 + ascent - descent) / 2 below the button's top, which centres the glyphs'
            // height.
            XDrawString(display_, window_, gc_, b.x + (button_width - label_w) / 2,
                        b.y + (button_height + font_->ascent - font_->descent) / 2, b.label,
                        static_cast<int>(std::strlen(b.label)));
        }
        XFlush(display_);
    }

    Display* display_;
    std::vector<std::string> lines_;
    std::string caption_;
    std::vector<button> buttons_;
    int32_t escape_result_ = button_ok;
    XFontStruct* font_ = nullptr;
    Window window_ = 0;
    GC gc_ = nullptr;
    unsigned long background_ = 0;
    int width_ = 0;
    int height_ = 0;
    Atom wm_protocols_ = 0;
    Atom wm_delete_ = 0;
    // Points into buttons_, which is not changed after construction, so the pointer stays valid
    // between press and release.
    const button* pressed_ = nullptr;
};

} // namespace

// Each box opens a connection of its own and closes it once answered. Without a display the
// caption and text go to standard error and the answer is button_none.
int32_t x11::message_box(std::string_view text, std::string_view caption, box_style style) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "tervala: no X display for the message box [%.*s] %.*s\n",
                     static_cast<int>(caption.size()), caption.data(),
                     static_cast<int>(text.size()), text.data());
        return button_none;
    }
    int32_t result;
    {
        // The box is destroyed at the end of this scope, before XCloseDisplay, since its
        // destructor still uses the display.
        box_window box(display, text, caption, style);
        result = box.run();
    }
    XCloseDisplay(display);
    return result;
}

} // namespace tervala
