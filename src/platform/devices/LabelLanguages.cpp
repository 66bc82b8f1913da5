// Label languages, each from its maker's public programming manual: Argox PPLA (the Datamax
// DPL command set), Argox PPLB and Zebra EPL2 (line commands N/A/B/P), and Zebra ZPL II.
#include "platform/devices/LabelPrinter.h"

#include "platform/devices/CodePage.h"

#include <algorithm>

namespace devices {

namespace {

constexpr char STX = 0x02;

int rotationIndex(LabelOrientation o) { return int(o); } // 0, 90, 180, 270 degrees

// PPLA counts in tenths of a millimetre (metric mode), four digits per coordinate.
QByteArray tenths(int dots, int dpi, int width)
{
    const int value = std::clamp(int(std::lround(dots * 254.0 / dpi)), 0, width == 3 ? 999 : 9999);
    return QByteArray::number(value).rightJustified(width, '0');
}

// Magnifications and bar widths: 1-9, then A-O for 10-24.
char pplaDigit(int n)
{
    n = std::clamp(n, 1, 24);
    return n < 10 ? char('0' + n) : char('A' + n - 10);
}

QByteArray ppla(const LabelJob &job)
{
    QByteArray out;
    const auto line = [&](const QByteArray &l) { out += l + '\r'; };
    if (job.clearMemory)
        line(QByteArray(1, STX) + 'Q');
    line(QByteArray(1, STX) + 'm'); // metric: positions in 0.1 mm
    line(QByteArray(1, STX) + 'L');
    line("D11");
    line("H" + QByteArray::number(std::clamp(job.temperature, 0, 20)).rightJustified(2, '0'));
    if (job.speed >= 0)
        line("P" + QByteArray(1, char('A' + std::clamp(job.speed, 0, 25))));
    // Back-feed is a setting of the printer itself in this language; nothing to send.
    for (const LabelElement &e : job.elements) {
        const QByteArray place = tenths(e.y, job.dpi, 4) + tenths(e.x, job.dpi, 4);
        const char rot = char('1' + rotationIndex(e.orientation));
        if (e.barcode) {
            // F: EAN-13 with its digits printed, f: without; the printer adds the check digit.
            line(QByteArray(1, rot) + (e.showCode ? 'F' : 'f') + pplaDigit(e.wideBar) + pplaDigit(e.narrowBar)
                 + tenths(e.height, job.dpi, 3) + place + e.data.left(12).toLatin1());
        } else {
            // Reverse print has no field flag in PPLA (it needs a drawn box); the text prints plain.
            line(QByteArray(1, rot) + e.font.at(0).toLatin1() + pplaDigit(e.multH) + pplaDigit(e.multV) + "000"
                 + place + encodeForPrinter(e.data, CodePage::pc850));
        }
    }
    line("Q" + QByteArray::number(job.copies).rightJustified(4, '0'));
    line("E");
    return out;
}

QByteArray quoted(const QString &text)
{
    QByteArray bytes = encodeForPrinter(text, CodePage::pc850);
    bytes.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + bytes + '"';
}

// PPLB and EPL2 share the line commands; EPL2's manual has each job open with a blank line that
// ends any half-received command.
QByteArray eplFamily(const LabelJob &job, bool epl2)
{
    QByteArray out = epl2 ? "\n" : "";
    const auto line = [&](const QByteArray &l) { out += l + '\n'; };
    line("N");
    line("D" + QByteArray::number(std::clamp(job.temperature, 0, 15)));
    if (job.speed >= 0)
        line("S" + QByteArray::number(job.speed));
    if (job.backFeed == LabelBackFeed::bfOn)
        line("JF");
    else if (job.backFeed == LabelBackFeed::bfOff)
        line("JB");
    for (const LabelElement &e : job.elements) {
        const QByteArray place = QByteArray::number(e.x) + ',' + QByteArray::number(e.y) + ','
                                 + QByteArray::number(rotationIndex(e.orientation)) + ',';
        if (e.barcode) {
            line("B" + place + "E30," + QByteArray::number(e.narrowBar) + ',' + QByteArray::number(e.wideBar) + ','
                 + QByteArray::number(e.height) + ',' + (e.showCode ? "B" : "N") + ',' + quoted(e.data.left(12)));
        } else {
            line("A" + place + e.font.toLatin1() + ',' + QByteArray::number(e.multH) + ','
                 + QByteArray::number(e.multV) + ',' + (e.reverse ? "R" : "N") + ',' + quoted(e.data));
        }
    }
    line("P" + QByteArray::number(job.copies));
    return out;
}

// ^FD data with ^, ~ and the escape character itself written as hex after "_" (^FH).
QByteArray zplField(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    if (!bytes.contains('^') && !bytes.contains('~') && !bytes.contains('_'))
        return "^FD" + bytes;
    bytes.replace('_', "_5F").replace('^', "_5E").replace('~', "_7E");
    return "^FH_^FD" + bytes;
}

// Matrix sizes (height, width in dots) of the resident bitmap fonts, for magnified text.
std::pair<int, int> zplFontSize(QChar font)
{
    switch (font.toUpper().unicode()) {
    case 'A': return {9, 5};
    case 'B': return {11, 7};
    case 'C':
    case 'D': return {18, 10};
    case 'E': return {28, 15};
    case 'F': return {26, 13};
    case 'G': return {60, 40};
    case 'H': return {21, 13};
    default: return {15, 12}; // font 0's default size
    }
}

QByteArray zpl(const LabelJob &job)
{
    static const char orient[] = {'N', 'R', 'I', 'B'};
    QByteArray out;
    const auto line = [&](const QByteArray &l) { out += l + '\n'; };
    line("~SD" + QByteArray::number(std::clamp(job.temperature, 0, 30)).rightJustified(2, '0'));
    if (job.backFeed == LabelBackFeed::bfOn)
        line("~JSA");
    else if (job.backFeed == LabelBackFeed::bfOff)
        line("~JSO");
    line("^XA");
    line("^CI28"); // field data in UTF-8
    if (job.clearMemory)
        line("^MCY");
    if (job.speed >= 0)
        line("^PR" + QByteArray::number(job.speed));
    line("^LH0,0");
    for (const LabelElement &e : job.elements) {
        const QByteArray place = "^FO" + QByteArray::number(e.x) + ',' + QByteArray::number(e.y);
        const char o = orient[rotationIndex(e.orientation)];
        if (e.barcode) {
            line("^BY" + QByteArray::number(e.narrowBar) + place + "^BE" + o + ',' + QByteArray::number(e.height) + ','
                 + (e.showCode ? "Y" : "N") + ",N" + zplField(e.data.left(12)) + "^FS");
            continue;
        }
        QByteArray font = "^A" + e.font.left(1).toLatin1() + o;
        if (e.multH > 1 || e.multV > 1) {
            const auto [h, w] = zplFontSize(e.font.at(0));
            font += ',' + QByteArray::number(h * e.multV) + ',' + QByteArray::number(w * e.multH);
        }
        line(place + font + (e.reverse ? "^FR" : "") + zplField(e.data) + "^FS");
    }
    line("^PQ" + QByteArray::number(job.copies));
    line("^XZ");
    return out;
}

} // namespace

QByteArray labelCommands(const LabelJob &job)
{
    switch (job.language) {
    case LabelLanguage::etqPpla: return ppla(job);
    case LabelLanguage::etqPplb: return eplFamily(job, false);
    case LabelLanguage::etqEpl2: return eplFamily(job, true);
    case LabelLanguage::etqZPLII: return zpl(job);
    case LabelLanguage::etqNenhum: break;
    }
    return {};
}

} // namespace devices
