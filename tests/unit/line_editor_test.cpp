// The line editor: what each key does to the entered line and what the screen must show for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/entry_rules.h"
#include "console/line_editor.h"

using namespace tervala;

namespace {

// The line checks of an entry of one single-precision or one string variable.
bool one_number(std::string_view line) {
    const auto item = split_entry_line(line, 1);
    return item && parse_single_item(item->text);
}
bool one_text(std::string_view line) {
    return split_entry_line(line, 1).has_value();
}

// The screen actions of one key written out: an echoed character as itself, "<bell>", the line
// redrawn as "<line>", and "<enter>".
std::string shown(const line_edit& edit, const line_editor& editor) {
    std::string out;
    if (edit.bell) out += "<bell>";
    if (edit.echo) out.push_back(static_cast<char>(edit.echoed));
    if (edit.redraw) out += "<" + editor.line() + ">";
    if (edit.done) out += "<enter>";
    return out;
}

struct typed {
    std::string screen; // every key's actions in order
    std::string line;   // the line afterwards
};

// Types the keys as line entry does: the spaces a tab owes come before the next key, and Enter
// ends the entry.
typed type(bool (*check)(std::string_view), const std::string& keys) {
    line_editor editor(check);
    typed result;
    result.screen = shown(editor.start(), editor);
    for (char key : keys) {
        line_edit edit = editor.take(static_cast<uint8_t>(key));
        result.screen += shown(edit, editor);
        while (!edit.done) {
            const auto owed = editor.owed_key();
            if (!owed) break;
            edit = editor.take(*owed);
            result.screen += shown(edit, editor);
        }
        if (edit.done) break;
    }
    result.line = editor.line();
    return result;
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

TEST(line_editor, key_sequences) {
    struct row {
        const char* name;
        bool (*check)(std::string_view);
        std::string keys;
        std::string screen;
        std::string line;
    };
    const std::string k255(255, 'k');
    const std::vector<row> rows = {
        {"typing a number", one_number, "12.5", "12.5", "12.5"},
        {"a comma in a number is echoed and taken back", one_number, "1,2", "1,<1>2", "12"},
        {"a letter in a number", one_number, "1x", "1x<1>", "1"},
        {"a comma in a text", one_text, "a,b", "a,<a>b", "ab"},
        {"commas inside quotes", one_text, "\"a,b\"", "\"a,b\"", "\"a,b\""},
        {"text after a closing quote", one_text, "\"a\"b,", "\"a\"b<\"a\">,<\"a\">", "\"a\""},
        {"Backspace", one_number, "12\b", "12<1>", "1"},
        {"Backspace to the empty line", one_text, "a\b", "a<>", ""},
        {"Backspace on the empty line does nothing", one_number, "\b\b7", "7", "7"},
        {"Tab owes spaces up to the next multiple of eight", one_text, "abc\tx", "abc     x",
         "abc     x"},
        {"Tab at a multiple of eight owes eight", one_text, "\tabcdefgh\t",
         "        abcdefgh        ", std::string(8, ' ') + "abcdefgh" + std::string(8, ' ')},
        {"Tab in a number: every owed space is refused", one_number, "1\t2",
         "1" + repeat(" <1>", 7) + "2", "12"},
        {"the line holds 255 characters, more are dropped unseen", one_text, std::string(260, 'k'),
         k255, k255},
        {"a tab near the limit owes what fits", one_text, std::string(250, 'k') + "\tz",
         std::string(250, 'k') + "     ", std::string(250, 'k') + "     "},
        {"the bell is echoed as the bell, not added", one_text, "a\ab", "a<bell>b", "ab"},
        {"control keys that are ignored", one_number,
         "1\n\x0b\x0c\x1c\x1d\x1e\x1f"
         "2",
         "12", "12"},
        {"other control characters are typed", one_text, "\x1b\x7f", "\x1b\x7f", "\x1b\x7f"},
        {"Enter ends the line", one_number, "4\r5", "4<enter>", "4"},
        {"Enter on the empty line", one_text, "\r", "<enter>", ""},
        {"Enter after a refused key keeps the valid line", one_number, "7x\r", "7x<7><enter>", "7"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const typed t = type(r.check, r.keys);
        EXPECT_EQ(t.screen, r.screen);
        EXPECT_EQ(t.line, r.line);
    }
}

TEST(line_editor, start_checks_the_empty_line) {
    std::vector<std::string> checked;
    line_editor editor([&](std::string_view line) {
        checked.emplace_back(line);
        return true;
    });
    const line_edit edit = editor.start();
    EXPECT_FALSE(edit.bell || edit.echo || edit.redraw || edit.done);
    EXPECT_EQ(checked, std::vector<std::string>{""});
    // The line is checked again after every key that changes it, so that a valid line's values are
    // stored: after a Backspace, those of the shorter line.
    editor.take('a');
    editor.take('\b');
    EXPECT_EQ(checked, (std::vector<std::string>{"", "a", ""}));
}

} // namespace
