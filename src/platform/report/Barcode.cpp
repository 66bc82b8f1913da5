// Barcode encoders: Code 128, EAN-13 and Interleaved 2 of 5 tables, QR codes from libqrencode.
#include "platform/report/Barcode.h"

#include "platform/fiscalutil/Gtin.h"

#include <qrencode.h>

namespace report {
namespace {

// Bar and space widths of each Code 128 symbol value (0..105), then the stop pattern.
const char *const kCode128[] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

// Each of these is both a symbol value and an index into kCode128. Their meaning depends on the
// active set: 99 switches to set C while in B, but inside C it is the digit pair "99".
constexpr int kCodeB = 100, kCodeC = 99, kStartB = 104, kStartC = 105, kStop = 106;

// Widths alternate between bar and space, starting with a bar: "212222" becomes 2 dark, 1 light, 2
// dark, 2 light, 2 dark and 2 light modules, 11 in all.
void appendWidths(std::vector<quint8> &modules, const char *widths)
{
    bool bar = true;
    for (const char *w = widths; *w; ++w, bar = !bar)
        modules.insert(modules.end(), size_t(*w - '0'), bar ? 1 : 0);
}

std::shared_ptr<BarPattern> linear(std::vector<quint8> modules, const QString &human)
{
    auto p = std::make_shared<BarPattern>();
    p->columns = int(modules.size());
    p->rows = 1;
    p->dark = std::move(modules);
    p->humanText = human;
    return p;
}

// Counts ASCII digits only. QChar::isDigit also accepts digits of other scripts, which the symbol
// tables cannot carry. Gives 0 at the end of the text.
int digitRun(const QString &s, qsizetype from)
{
    int n = 0;
    while (from + n < s.size() && s.at(from + n).isDigit() && s.at(from + n).unicode() < 128)
        ++n;
    return n;
}

// Symbol values for the text: code C for runs of four or more digits, code B for the rest.
std::vector<int> code128Values(const QString &text)
{
    std::vector<int> values;
    // 0 means that no symbol has been written yet, so the first set chosen emits a start symbol
    // and later changes emit a switch symbol.
    int set = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        int run = digitRun(text, i);
        if (run >= 4 || (run >= 2 && run == text.size() - i && set == kCodeC)) {
            if (run % 2 == 1 && set != kCodeC) { // odd run: one digit in B first
                if (set != kCodeB)
                    values.push_back(set == 0 ? kStartB : kCodeB), set = kCodeB;
                // With this digit out of the way the rest of the run pairs up evenly: "12345"
                // gives 104, 17, 99, 23, 45.
                values.push_back(text.at(i).unicode() - 32);
                ++i, --run;
            }
            if (set != kCodeC)
                values.push_back(set == 0 ? kStartC : kCodeC), set = kCodeC;
            for (int k = 0; k + 1 < run; k += 2, i += 2)
                values.push_back(text.at(i).digitValue() * 10 + text.at(i + 1).digitValue());
            continue;
        }
        const ushort c = text.at(i).unicode();
        // Set B reaches from space (value 0) to "~" (value 94). One character outside it rejects
        // the whole text, and the empty list makes encodeCode128 return null.
        if (c < 32 || c > 126)
            return {};
        if (set != kCodeB)
            values.push_back(set == 0 ? kStartB : kCodeB), set = kCodeB;
        values.push_back(c - 32);
        ++i;
    }
    return values;
}

} // namespace

// Null for an empty text or one that code128Values refuses. Ten light modules on either side are
// the quiet zone a scanner needs.
std::shared_ptr<BarPattern> encodeCode128(const QString &text)
{
    std::vector<int> values = code128Values(text);
    if (values.empty())
        return nullptr;
    // The start symbol and the first symbol after it both weigh 1, then weights rise by position.
    // For "A" the sum is 104 + 33 * 1 = 137, and 137 % 103 gives check symbol 34.
    int sum = values[0];
    for (size_t i = 1; i < values.size(); ++i)
        sum += values[i] * int(i);
    values.push_back(sum % 103);
    values.push_back(kStop);
    std::vector<quint8> modules(10, 0);
    for (int v : values)
        appendWidths(modules, kCode128[v]);
    modules.insert(modules.end(), 10, 0);
    return linear(std::move(modules), text);
}

// Accepts 12 digits and appends the check digit, or 13 digits whose last one must match it;
// anything else gives null. The human text always shows all 13.
std::shared_ptr<BarPattern> encodeEan13(const QString &text)
{
    static const char *const left[] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                       "0110001", "0101111", "0111011", "0110111", "0001011"};
    static const char *const parity[] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                         "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
    const QString digits = text.trimmed();
    if ((digits.size() != 12 && digits.size() != 13) || digitRun(digits, 0) != digits.size())
        return nullptr;
    const int check = fiscalutil::gtinDigito(digits.left(12));
    if (digits.size() == 13 && digits.at(12).digitValue() != check)
        return nullptr;
    const QString full = digits.left(12) + QString::number(check);
    std::vector<quint8> m(11, 0);
    auto put = [&m](const char *bits, bool invert, bool reverse) {
        QByteArray b(bits);
        if (reverse)
            std::reverse(b.begin(), b.end());
        for (char c : b)
            m.push_back(quint8((c == '1') != invert));
    };
    put("101", false, false);
    // The first digit has no bars of its own; it is carried by the choice of L and G codes for the
    // next six. A leading 7 selects "LGLGLG".
    const char *pattern = parity[full.at(0).digitValue()];
    for (int i = 1; i <= 6; ++i) {
        // For digit 0, L is 0001101; reversed and inverted it becomes the G code 0100111.
        const int d = full.at(i).digitValue();
        // G codes are the right-hand codes read backwards; right-hand codes invert the left ones.
        put(left[d], pattern[i - 1] == 'G', pattern[i - 1] == 'G');
    }
    put("01010", false, false);
    for (int i = 7; i <= 12; ++i)
        put(left[full.at(i).digitValue()], true, false);
    put("101", false, false);
    m.insert(m.end(), 7, 0);
    return linear(std::move(m), full);
}

// No check digit is added. Digits are drawn in pairs, so an odd count gives null instead of being
// padded.
std::shared_ptr<BarPattern> encodeInterleaved2of5(const QString &text)
{
    // Each digit as five elements, 1 = wide.
    static const char *const kItf[] = {"00110", "10001", "01001", "11000", "00101",
                                       "10100", "01100", "00011", "10010", "01010"};
    if (text.isEmpty() || text.size() % 2 != 0 || digitRun(text, 0) != text.size())
        return nullptr;
    constexpr int narrow = 1, wide = 3;
    std::vector<quint8> m(10, 0);
    m.insert(m.end(), {1, 0, 1, 0}); // start: narrow bar, space, bar, space
    for (qsizetype i = 0; i < text.size(); i += 2) {
        // The first digit of a pair is carried by the bars, the second by the spaces between them.
        const char *bars = kItf[text.at(i).digitValue()];
        const char *spaces = kItf[text.at(i + 1).digitValue()];
        // For "12" the bars follow 10001 and the spaces 01001, so the pair starts with wide bar,
        // narrow space, narrow bar, wide space.
        for (int k = 0; k < 5; ++k) {
            m.insert(m.end(), size_t(bars[k] == '1' ? wide : narrow), 1);
            m.insert(m.end(), size_t(spaces[k] == '1' ? wide : narrow), 0);
        }
    }
    m.insert(m.end(), size_t(wide), 1); // stop: wide bar, narrow space, narrow bar
    m.insert(m.end(), {0, 1});
    m.insert(m.end(), 10, 0);
    return linear(std::move(m), text);
}

// Null for an empty text or when libqrencode cannot encode it, as with data too long for the
// largest symbol.
std::shared_ptr<BarPattern> encodeQr(const QString &text)
{
    if (text.isEmpty())
        return nullptr;
    const QByteArray utf8 = text.toUtf8();
    // Version 0 lets the library pick the smallest symbol that fits the bytes at error correction
    // level M.
    QRcode *code = QRcode_encodeData(int(utf8.size()), reinterpret_cast<const unsigned char *>(utf8.constData()),
                                     0, QR_ECLEVEL_M);
    if (!code)
        return nullptr;
    constexpr int quiet = 4;
    auto p = std::make_shared<BarPattern>();
    // The light margin of 4 modules is part of the pattern: a 21-module symbol becomes 29 by 29.
    p->columns = p->rows = code->width + 2 * quiet;
    p->dark.assign(size_t(p->columns) * size_t(p->rows), 0);
    for (int y = 0; y < code->width; ++y) {
        // Only the lowest bit of each library byte tells dark from light; the others are flags
        // about the module's role, so they are masked off.
        for (int x = 0; x < code->width; ++x)
            p->dark[size_t(y + quiet) * size_t(p->columns) + size_t(x + quiet)] = code->data[y * code->width + x] & 1;
    }
    QRcode_free(code);
    return p;
}

} // namespace report
