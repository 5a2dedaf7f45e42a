// The Windows side of names and table files: UTF-8 <-> UTF-16, and tables as Windows users have
// them (drive letters and backslashes, names in any case, a table open in another program,
// names past MAX_PATH, CR LF lines).
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "core/runtime_error.h"
#include "platform/file_system.h"
#include "platform/win32/command_line.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/wildcards.h"
#include "report/input/report_files.h"
#include "services/sequential_file.h"

using namespace tervala;

namespace {

TEST(wide_text, utf8_to_utf16_and_back) {
    struct row {
        const char* name;
        std::string utf8;
        std::optional<std::wstring> wide; // none: not a name
    };
    // Rows with nullopt must be rejected: overlong forms, encoded surrogates, code points past
    // U+10FFFF, a cut-off sequence, a lone continuation byte, raw Latin-1 bytes and a zero byte
    // inside the name. The four-byte row checks that one code point becomes a surrogate pair.
    const std::vector<row> rows = {
        {"ASCII", "C:\\data\\t.txt", L"C:\\data\\t.txt"},
        {"two-byte", "D\xC3\xA4mpfung.txt", L"D\u00E4mpfung.txt"},
        {"three-byte", "\xE2\x82\xAC.txt", L"\u20AC.txt"},
        {"four-byte: a surrogate pair", "\xF0\x9F\x93\xA1", std::wstring{L'\xD83D', L'\xDCE1'}},
        {"empty", "", L""},
        {"overlong 0", "\xC0\x80", std::nullopt},
        {"overlong slash", "\xE0\x80\xAF", std::nullopt},
        {"encoded surrogate", "\xED\xA0\x80", std::nullopt},
        {"past U+10FFFF", "\xF4\x90\x80\x80", std::nullopt},
        {"cut short", "ab\xC3", std::nullopt},
        {"lone continuation byte", "a\x80", std::nullopt},
        {"Latin-1 byte", "Gr\xFC\xDF", std::nullopt},
        {"a 0 inside", std::string("a\0b", 3), std::nullopt},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(win32::utf8_to_wide(r.utf8), r.wide);
        // Only accepted rows are converted back, checking that wide_to_utf8 restores the exact
        // bytes.
        if (r.wide) {
            EXPECT_EQ(win32::wide_to_utf8(*r.wide), r.utf8);
        }
    }
}

TEST(wide_text, captions_show_bytes_that_are_not_utf8_as_latin_1) {
    // Bytes that do not decode as UTF-8 are shown as Latin-1, so the raw spelling and the UTF-8
    // spelling give the same caption.
    EXPECT_EQ(win32::display_text("FFTab: Gr\xFC\xDF.txt"), L"FFTab: Gr\u00FC\u00DF.txt");
    EXPECT_EQ(win32::display_text("FFTab: Gr\xC3\xBC\xC3\x9F.txt"), L"FFTab: Gr\u00FC\u00DF.txt");
}

TEST(wide_text, an_unpaired_surrogate_becomes_the_replacement_character) {
    // An unpaired surrogate becomes U+FFFD, whose UTF-8 bytes are EF BF BD, and its neighbours are
    // kept. The literal is split so that b is not read as part of the \xBD hex escape.
    EXPECT_EQ(win32::wide_to_utf8(std::wstring{L'a', L'\xD800', L'b'}), "a\xEF\xBF\xBD"
                                                                        "b");
    EXPECT_EQ(win32::wide_to_utf8(std::wstring{L'\xDC00'}), "\xEF\xBF\xBD");
}

TEST(command_line, words_split_as_the_c_runtime_splits_them) {
    struct row {
        const wchar_t* line;
        std::vector<std::wstring> words;
        std::vector<bool> quoted;
    };
    // Backslashes are literal unless a quote follows. 2n backslashes before a quote give n
    // backslashes, and the quote opens or closes quoting. 2n+1 backslashes give n backslashes and
    // a literal quote. A doubled quote inside quotes gives one quote. quoted is set only when a
    // quote actually toggled, so an escaped "*.txt" is not quoted but the empty "" word is.
    const std::vector<row> rows = {
        {L"prog a b", {L"prog", L"a", L"b"}, {false, false, false}},
        {L"\"C:\\Program Files\\t.exe\" x", {L"C:\\Program Files\\t.exe", L"x"}, {true, false}},
        {L"prog\t  a\t\tb  ", {L"prog", L"a", L"b"}, {false, false, false}},
        {L"prog \"a b\" c", {L"prog", L"a b", L"c"}, {false, true, false}},
        {L"prog a\"b c\"d", {L"prog", L"ab cd"}, {false, true}},
        {L"prog \"\"", {L"prog", L""}, {false, true}},
        {L"prog C:\\dir\\ x", {L"prog", L"C:\\dir\\", L"x"}, {false, false, false}},
        {L"prog a\\\\\"b c\"", {L"prog", L"a\\b c"}, {false, true}},
        {L"prog a\\\\\\\"b", {L"prog", L"a\\\"b"}, {false, false}},
        {L"prog \\\"*.txt\\\"", {L"prog", L"\"*.txt\""}, {false, false}},
        {L"prog \"a\"\"b\"", {L"prog", L"a\"b"}, {false, true}},
        {L"prog \"*.txt\"", {L"prog", L"*.txt"}, {false, true}},
        {L"\u0442\u0435\u0441\u0442.exe \u0430\u043d\u0442\u0435\u043d\u043d\u0430.txt",
         {L"\u0442\u0435\u0441\u0442.exe", L"\u0430\u043d\u0442\u0435\u043d\u043d\u0430.txt"},
         {false, false}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(win32::wide_to_utf8(r.line));
        const std::vector<win32::command_word> words = win32::split_command_line(r.line);
        std::vector<std::wstring> texts;
        std::vector<bool> quoted;
        for (const win32::command_word& w : words) {
            texts.push_back(w.text);
            quoted.push_back(w.quoted);
        }
        EXPECT_EQ(texts, r.words);
        EXPECT_EQ(quoted, r.quoted);
    }
}

// A fresh folder under the user's temporary folder, with files made through Windows' own calls.
struct windows_files : ::testing::Test {
    std::wstring folder; // ends in a backslash

    void SetUp() override {
        wchar_t temp[MAX_PATH + 1];
        ASSERT_NE(GetTempPathW(MAX_PATH + 1, temp), 0u);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and process id in the folder name keep tests and concurrent runs apart.
        folder = std::wstring(temp) + L"tervala_" + *win32::utf8_to_wide(info->name()) + L"_" +
                 std::to_wstring(GetCurrentProcessId()) + L"\\";
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr)) << GetLastError();
    }

    void TearDown() override {
        // Going in reverse removes files before the folders that hold them. An entry that
        // DeleteFileW refuses is taken for a folder and removed as one.
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            if (!DeleteFileW(it->c_str())) RemoveDirectoryW(it->c_str());
        RemoveDirectoryW(folder.c_str());
    }

    std::vector<std::wstring> made; // files and folders to remove, in the order they were made

    void make_folder(const std::wstring& name) {
        ASSERT_TRUE(CreateDirectoryW(name.c_str(), nullptr)) << GetLastError();
        made.push_back(name);
    }

    void write(const std::wstring& name, std::string_view bytes) {
        // CREATE_ALWAYS replaces any file already there, and the handle is closed before any test
        // reads the file.
        const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
        made.push_back(name);
    }

    static std::string utf8(const std::wstring& name) { return win32::wide_to_utf8(name); }

    // The whole file read through the platform's table, or the fault that stopped it.
    static std::string read_through_platform(const std::string& name, file_fault& fault) {
        fault = file_fault::none;
        const file_system& fs = platform_files();
        const platform_file file = fs.open_for_reading(name.c_str(), &fault);
        // On a failed open the result is empty and fault holds the cause. read_at may return fewer
        // bytes than asked, so reading loops; it stops at zero or an error and keeps only the
        // bytes read.
        if (file < 0) return {};
        const int64_t size = fs.size(file, &fault);
        std::string bytes(static_cast<std::size_t>(size), '\0');
        int64_t done = 0;
        while (done < size) {
            const int64_t got = fs.read_at(
                file, done, reinterpret_cast<uint8_t*>(bytes.data()) + done, size - done, &fault);
            if (got <= 0) break;
            done += got;
        }
        fs.close(file);
        bytes.resize(static_cast<std::size_t>(done));
        return bytes;
    }
};

TEST_F(windows_files, names_in_utf8_with_drive_letters_either_slash_and_any_case) {
    const std::wstring name = folder + L"D\u00E4mpfung \u20AC.txt";
    write(name, "gain table");
    const std::string full = utf8(name);
    ASSERT_EQ(full[1], ':') << full; // a drive letter
    std::string slashes = full;
    for (char& c : slashes)
        if (c == '\\') c = '/';
    std::string upper = full;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const std::string& spelling : {full, slashes, upper}) {
        SCOPED_TRACE(spelling);
        file_fault fault;
        EXPECT_EQ(read_through_platform(spelling, fault), "gain table");
        EXPECT_EQ(fault, file_fault::none);
    }
}

TEST_F(windows_files, faults_of_names_that_open_nothing) {
    make_folder(folder + L"sub");
    struct row {
        const char* name;
        std::string path;
        file_fault fault;
    };
    // Each name must fail to open with its own fault. A 256-character name is bad_name, the device
    // NUL is not_a_file, and non-UTF-8 bytes give file_not_found, not a name fault. A wildcard and
    // '<' are both invalid_name.
    const std::vector<row> rows = {
        {"missing file", utf8(folder) + "missing.txt", file_fault::file_not_found},
        {"missing folder", utf8(folder) + "nowhere\\t.txt", file_fault::path_not_found},
        {"a folder", utf8(folder) + "sub", file_fault::is_folder},
        {"empty name", "", file_fault::bad_name},
        {"a name of 256 characters", utf8(folder) + std::string(256, 'n'), file_fault::bad_name},
        {"a device", "NUL", file_fault::not_a_file},
        {"bytes that are not UTF-8", utf8(folder) + "Gr\xFC\xDF.txt", file_fault::file_not_found},
        {"a wildcard", utf8(folder) + "*.txt", file_fault::invalid_name},
        {"a character no name holds", utf8(folder) + "a<b.txt", file_fault::invalid_name},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        file_fault fault = file_fault::none;
        EXPECT_LT(platform_files().open_for_reading(r.path.c_str(), &fault), 0);
        EXPECT_EQ(fault, r.fault);
    }
}

TEST_F(windows_files, a_table_open_for_writing_in_another_program_is_read) {
    const std::wstring name = folder + L"open.txt";
    write(name, "first");
    // An editor or solver holding the table, sharing it for reading only.
    const HANDLE writer = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE) << GetLastError();
    SetFilePointer(writer, 0, nullptr, FILE_END);
    DWORD written = 0;
    WriteFile(writer, " second", 7, &written, nullptr);
    file_fault fault;
    EXPECT_EQ(read_through_platform(utf8(name), fault), "first second");
    EXPECT_EQ(fault, file_fault::none);
    CloseHandle(writer);

    // A program that shares nothing keeps it to itself.
    const HANDLE exclusive = CreateFileW(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(exclusive, INVALID_HANDLE_VALUE) << GetLastError();
    // A handle that shares nothing makes the platform's open fail: the result is empty and the
    // fault is access_denied.
    EXPECT_EQ(read_through_platform(utf8(name), fault), "");
    EXPECT_EQ(fault, file_fault::access_denied);
    CloseHandle(exclusive);
}

TEST_F(windows_files, a_name_longer_than_max_path_opens) {
    std::wstring path = folder;
    for (int i = 0; path.size() < MAX_PATH + 20; ++i) {
        path += std::wstring(40, static_cast<wchar_t>(L'a' + i)) + L"\\";
        make_folder(L"\\\\?\\" + path);
    }
    write(L"\\\\?\\" + path + L"table.txt", "deep");
    file_fault fault;
    EXPECT_EQ(read_through_platform(utf8(path) + "table.txt", fault), "deep");
    EXPECT_EQ(fault, file_fault::none);
}

TEST_F(windows_files, a_cr_lf_table_named_with_backslashes_reads_line_by_line) {
    make_folder(folder + L"Tables");
    write(folder + L"Tables\\Dish.txt", "line 1\r\nline 2\r\n\r\nline 4\r\n");
    reset_error_state();
    sequential_file file;
    // The name differs from the file on disk in case and uses backslashes.
    std::string name = utf8(folder) + "TABLES\\dish.TXT";
    file.open_input(name);
    ASSERT_EQ(pending_error(), error_code::none);
    std::vector<std::string> lines;
    for (int i = 0; i < 4; ++i)
        lines.emplace_back(file.line_input());
    // line_input strips CR LF, and a blank line comes back empty.
    EXPECT_EQ(lines, (std::vector<std::string>{"line 1", "line 2", "", "line 4"}));
    EXPECT_EQ(pending_error(), error_code::none);
    file.line_input();
    // A fifth read raises input_past_end_of_file. The error is reset afterwards so that it does
    // not stay pending for later tests.
    EXPECT_EQ(pending_error(), error_code::input_past_end_of_file);
    file.close_at_end();
    reset_error_state();
}

TEST_F(windows_files, wildcards_expand_to_sorted_names_with_the_folder_as_typed) {
    make_folder(folder + L"t");
    for (const wchar_t* name : {L"t\\b.txt", L"t\\A.txt", L"t\\c.dat", L"t\\\u0430.txt"})
        write(folder + name, "x");
    write(folder + L"t\\hidden.txt", "x");
    SetFileAttributesW((folder + L"t\\hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
    make_folder(folder + L"t\\d.txt");
    struct row {
        const char* name;
        std::wstring pattern;
        std::vector<std::wstring> names;
    };
    const std::wstring t = folder + L"t\\";
    // *.txt matches files and the folder d.txt, hidden entries too, and leaves out c.dat. Names
    // sort with A before b and the Cyrillic name last. The folder part keeps its typed case and
    // slash. When nothing matches, or the folder part holds a wildcard, the pattern comes back
    // unchanged.
    const std::vector<row> rows = {
        {"files and folders, hidden ones too, in name order",
         t + L"*.txt",
         {t + L"A.txt", t + L"b.txt", t + L"d.txt", t + L"hidden.txt", t + L"\u0430.txt"}},
        {"one character", t + L"?.dat", {t + L"c.dat"}},
        {"the folder part kept as typed, slashes and all",
         folder + L"T/*.DAT",
         {folder + L"T/c.dat"}},
        {"no match stays as typed", t + L"*.csv", {t + L"*.csv"}},
        {"a wildcard in the folder part stays as typed",
         folder + L"?\\a.txt",
         {folder + L"?\\a.txt"}},
        {"everything but . and ..",
         t + L"*",
         {t + L"A.txt", t + L"b.txt", t + L"c.dat", t + L"d.txt", t + L"hidden.txt",
          t + L"\u0430.txt"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(win32::expand_wildcards(r.pattern), r.names);
    }
}

TEST_F(windows_files, a_file_that_cannot_be_read_is_reported_with_its_cause) {
    make_folder(folder + L"sub");
    write(folder + L"held.txt", "x");
    const HANDLE exclusive = CreateFileW((folder + L"held.txt").c_str(), GENERIC_READ, 0, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(exclusive, INVALID_HANDLE_VALUE) << GetLastError();
    struct row {
        std::string name;
        const char* reason;
    };
    const std::string f = utf8(folder);
    // read_table_file gives the cause as a C-library-style message. The held file gives
    // "Permission denied", an unmatched wildcard is reported as missing, '|' gives "Invalid file
    // name" and 300 characters give "File name too long".
    const std::vector<row> rows = {
        {f + "missing.txt", "No such file or directory"},
        {f + "nowhere\\t.txt", "No such file or directory"},
        {f + "sub", "Is a directory"},
        {f + "held.txt", "Permission denied"},
        {f + "*.txt", "No such file or directory"}, // a wildcard that matched nothing
        {f + "a|b.txt", "Invalid file name"},
        {f + std::string(300, 'n'), "File name too long"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        std::string bytes, reason;
        EXPECT_EQ(read_table_file(r.name, bytes, reason), read_outcome::cannot_open);
        EXPECT_EQ(reason, r.reason);
    }
    CloseHandle(exclusive);
}

} // namespace
