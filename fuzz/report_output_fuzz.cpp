// tervala-report's text, CSV and JSON writers fed reports built from the input: any bytes as
// table names and messages, any status, finite values from tiny to the ends of the double range.
// Each output is read back by a strict reader of its format written here: JSON must parse and
// give back each name and message (valid UTF-8 as it was, a stray byte as U+FFFD), CSV must give
// back one record per row with the name byte for byte, and the text must keep one line per
// report line with a name line that nothing can split or colour.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "report/render/report_lines.h"
#include "report/render/report_output.h"
#include "report/render/set_conditions.h"
#include "report_fuzz_support.h"

using namespace tervala;
using namespace tervala::fuzz;

namespace {

// ---- JSON (RFC 8259), keeping the strings stored under "table" and "message" ----

class json_reader {
  public:
    // Only a view of the text is kept, so the text must outlive the reader, as `json` does below.
    explicit json_reader(std::string_view s) : s_(s) {}

    // Succeeds only when one value fills the whole text, with nothing but whitespace after it;
    // `tables` and `messages` are filled as a side effect of that one pass.
    CHECKER bool document() {
        if (!value()) return false;
        blanks();
        return k_ == s_.size();
    }
    // The decoded strings stored under the keys "table" and "message" at any depth, in document
    // order; a value under those keys that is not a string is parsed but not kept.
    std::vector<std::string> tables, messages;

  private:
    CHECKER void blanks() {
        while (k_ < s_.size() &&
               (s_[k_] == ' ' || s_[k_] == '\n' || s_[k_] == '\r' || s_[k_] == '\t'))
            ++k_;
    }
    // Whitespace is skipped before `c` but not after it; the next `take` or `blanks` deals with
    // what follows.
    CHECKER bool take(char c) {
        blanks();
        if (k_ < s_.size() && s_[k_] == c) {
            ++k_;
            return true;
        }
        return false;
    }
    CHECKER bool literal(std::string_view word) {
        if (s_.substr(k_, word.size()) != word) return false;
        k_ += word.size();
        return true;
    }
    // Exactly four hex digits of either case; five digits leave the fifth to the string loop as an
    // ordinary character.
    CHECKER bool hex4(uint32_t& v) {
        v = 0;
        for (int n = 0; n < 4; ++n, ++k_) {
            if (k_ >= s_.size()) return false;
            const char c = s_[k_];
            const int d = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
            if (d < 0) return false;
            v = v << 4 | static_cast<uint32_t>(d);
        }
        return true;
    }
    // Raw bytes must each start a valid UTF-8 sequence and be no control below 0x20; they are
    // copied as they stand, while escapes are decoded into UTF-8.
    CHECKER bool string(std::string& out) {
        if (!take('"')) return false;
        while (k_ < s_.size() && s_[k_] != '"') {
            if (s_[k_] != '\\') {
                const code_point p = decode(s_, k_);
                if (p.length == 0 || p.value < 0x20) return false;
                out += s_.substr(k_, p.length);
                k_ += p.length;
                continue;
            }
            // A backslash as the last byte leaves the string unterminated.
            if (++k_ >= s_.size()) return false;
            const char e = s_[k_++];
            uint32_t v = 0;
            switch (e) {
            case '"':
            case '\\':
            case '/':
                out += e;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u':
                if (!hex4(v)) return false;
                if (v >= 0xD800 && v <= 0xDBFF) {
                    uint32_t low = 0;
                    if (!literal("\\u") || !hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                    v = 0x10000 + ((v - 0xD800) << 10) + (low - 0xDC00);
                } else if (v >= 0xDC00 && v <= 0xDFFF) {
                    return false;
                }
                append_utf8(out, v);
                break;
            default:
                return false;
            }
        }
        return take('"');
    }
    CHECKER std::size_t digits() {
        const std::size_t from = k_;
        while (k_ < s_.size() && s_[k_] >= '0' && s_[k_] <= '9')
            ++k_;
        return k_ - from;
    }
    // The JSON number grammar: an optional minus but no plus, no leading zero except "0" itself
    // ("-01" fails at n = 2), and a fraction or exponent each needing at least one digit ("1."
    // fails).
    CHECKER bool number() {
        const std::size_t start = k_;
        if (k_ < s_.size() && s_[k_] == '-') ++k_;
        const std::size_t first = k_;
        const std::size_t n = digits();
        if (n == 0 || (n > 1 && s_[first] == '0')) return false;
        if (k_ < s_.size() && s_[k_] == '.') {
            ++k_;
            if (digits() == 0) return false;
        }
        if (k_ < s_.size() && (s_[k_] == 'e' || s_[k_] == 'E')) {
            ++k_;
            if (k_ < s_.size() && (s_[k_] == '+' || s_[k_] == '-')) ++k_;
            if (digits() == 0) return false;
        }
        return k_ > start;
    }
    CHECKER bool value() {
        // Nesting deeper than 16 fails the document; the early returns below skip the decrement,
        // which matters only because any failure ends the whole parse.
        if (++depth_ > 16) return false;
        blanks();
        bool ok = false;
        if (k_ >= s_.size()) {
            ok = false;
        } else if (s_[k_] == '{') {
            ++k_;
            ok = true;
            if (!take('}')) {
                do {
                    key_.clear();
                    blanks();
                    if (!string(key_) || !take(':')) return false;
                    const bool kept = key_ == "table" || key_ == "message";
                    const bool table = key_ == "table";
                    blanks();
                    if (kept && k_ < s_.size() && s_[k_] == '"') {
                        // The entry is added before its string is parsed; a failing string leaves
                        // it half filled, but the document fails with it.
                        std::string& text = (table ? tables : messages).emplace_back();
                        if (!string(text)) return false;
                    } else if (!value()) {
                        return false;
                    }
                } while (take(','));
                ok = take('}');
            }
        } else if (s_[k_] == '[') {
            ++k_;
            ok = true;
            if (!take(']')) {
                do
                    if (!value()) return false;
                while (take(','));
                ok = take(']');
            }
        } else if (s_[k_] == '"') {
            // A string that is not kept is decoded into `key_` only to check it.
            key_.clear();
            ok = string(key_);
        } else {
            ok = literal("true") || literal("false") || literal("null") || number();
        }
        --depth_;
        return ok;
    }

    std::string_view s_;
    std::string key_; // a key or a string not kept, decoded
    std::size_t k_ = 0;
    int depth_ = 0;
};

// ---- CSV (RFC 4180 with LF line ends) ----

// One CSV record: how many fields it has, and its first field unquoted.
struct csv_record {
    // Counted for every field of the record, including empty ones.
    std::size_t fields = 0;
    // With each doubled quote folded to one; later fields are checked but not stored.
    std::string first;
};

// Splits RFC 4180 text with LF ends into records; empty text gives no records and succeeds.
// `"a""b",1` followed by LF gives two fields with first field a"b. An unterminated quote, a bare
// quote or CR in an unquoted field, anything but a comma or LF after a field, or a last record
// without LF fails.
CHECKER bool csv_records(std::string_view s, std::vector<csv_record>& records) {
    std::size_t k = 0;
    while (k < s.size()) {
        csv_record& record = records.emplace_back();
        for (;;) {
            std::string* field = record.fields == 0 ? &record.first : nullptr;
            if (k < s.size() && s[k] == '"') {
                for (++k;; ++k) {
                    if (k >= s.size()) return false;
                    if (s[k] == '"') {
                        // A doubled quote skips its first half here and keeps the second below; a
                        // single quote ends the field.
                        if (k + 1 < s.size() && s[k + 1] == '"')
                            ++k;
                        else
                            break;
                    }
                    if (field != nullptr) *field += s[k];
                }
                ++k;
            } else {
                const std::size_t start = k;
                while (k < s.size() && s[k] != ',' && s[k] != '\n') {
                    // A CR outside quotes is refused, so a CR LF line end fails the check.
                    if (s[k] == '"' || s[k] == '\r') return false;
                    ++k;
                }
                if (field != nullptr) field->assign(s.substr(start, k - start));
            }
            ++record.fields;
            if (k < s.size() && s[k] == ',') {
                ++k;
                continue;
            }
            if (k >= s.size() || s[k] != '\n') return false; // every record ends in LF
            ++k;
            break;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz_input in(data, size);
    const auto [t_sky, t_earth, reports] = batch_from(in);

    report_settings settings;
    settings.t_sky = t_sky;
    settings.t_earth = t_earth;
    run_conditions run;
    run.settings = settings;
    // `csv_header` writes one record before any data row, hence 1 + rows records expected below.
    std::string json = json_begin(t_sky, t_earth), csv = csv_header({});
    std::size_t rows = 0;
    for (std::size_t k = 0; k < reports.size(); ++k) {
        const result_set& r = reports[k];
        json += json_table(r, k == 0);
        csv += csv_rows(r, run, {});
        // The CSV must hold one record per tilt row of every report, and none for reports without
        // rows.
        rows += r.tilts.size();

        // Text: the FFTab line and one line per report line, nothing that splits or colours one.
        const std::string text = report_text(r, run);
        FUZZ_CHECK(text.rfind("FFTab: ", 0) == 0);
        // The line breaks count the text's lines: the FFTab line, one more when the run's
        // conditions are stated, and one per screen line, so a break inside a name or message
        // would be caught here.
        std::size_t breaks = 0;
        for (std::size_t at = text.find('\n'); at != std::string::npos;
             at = text.find('\n', at + 1))
            ++breaks;
        FUZZ_CHECK(breaks ==
                   (states_conditions(r, run) ? 2 : 1) + screen_lines(r, settings).size());
        const std::string_view first_line(text.data(), text.find('\n'));
        // Every byte of the name line must be at least 0x20 and not DEL; bytes from 0x80 up pass,
        // but no control byte can split or colour the line.
        for (const char c : first_line)
            FUZZ_CHECK(static_cast<uint8_t>(c) >= 0x20 && c != 0x7F);
    }
    json += json_end();

    json_reader reader(json);
    // Checked on the whole output first, so the reader's own UTF-8 refusals cannot hide an invalid
    // byte.
    FUZZ_CHECK(valid_utf8(json));
    FUZZ_CHECK(reader.document());
    FUZZ_CHECK(reader.tables.size() == reports.size());
    std::size_t failed = 0;
    for (std::size_t k = 0; k < reports.size(); ++k) {
        // Names come back repaired: a name "a" then byte 0xFF must read back as "a" then U+FFFD.
        FUZZ_CHECK(reader.tables[k] == repaired(reports[k].name));
        if (reports[k].status != exit_code::ok) {
            // Only reports whose status is not ok carry a message, so `failed` walks the messages
            // in report order.
            FUZZ_CHECK(failed < reader.messages.size());
            FUZZ_CHECK(reader.messages[failed++] == repaired(reports[k].message));
        }
    }
    FUZZ_CHECK(reader.messages.size() == failed);

    std::vector<csv_record> records;
    FUZZ_CHECK(csv_records(csv, records));
    FUZZ_CHECK(records.size() == 1 + rows);
    std::size_t record = 1;
    for (const result_set& r : reports)
        for (std::size_t k = 0; k < r.tilts.size(); ++k, ++record) {
            // Record 0 is the header; each data row has as many fields as it and carries the name
            // byte for byte, with no repair.
            FUZZ_CHECK(records[record].fields == records[0].fields);
            FUZZ_CHECK(records[record].first == r.name);
        }

    return 0;
}
