// Receipt-printer dialects. The base class speaks Epson ESC/POS as its public command reference
// describes it; the makers whose printers follow ESC/POS override only where they differ.
#include "platform/devices/PosDialect.h"

#include <QString>

#include <algorithm>

namespace devices {

namespace {

constexpr char ESC = 0x1B;
constexpr char GS = 0x1D;
constexpr char FS = 0x1C;

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

QByteArray littleEndian16(int n) { return bytes({n & 0xFF, (n >> 8) & 0xFF}); }

int clampByte(int v) { return std::clamp(v, 0, 255); }

// Raster of the picture, one bit per dot, dark dots set; rows padded to whole bytes.
QByteArray rasterBits(const QImage &picture, int *widthBytes)
{
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    *widthBytes = (gray.width() + 7) / 8;
    QByteArray out(qsizetype(*widthBytes) * gray.height(), '\0');
    for (int y = 0; y < gray.height(); ++y) {
        const uchar *row = gray.constScanLine(y);
        for (int x = 0; x < gray.width(); ++x)
            if (row[x] < 128)
                out[y * *widthBytes + x / 8] = char(uchar(out[y * *widthBytes + x / 8]) | (0x80 >> (x % 8)));
    }
    return out;
}

// Plain text: no command at all; feeds are line breaks.
class TextDialect : public PosDialect {
public:
    bool hasCommands() const override { return false; }
    QByteArray init() const override { return {}; }
    QByteArray bold(bool) const override { return {}; }
    QByteArray condensed(bool) const override { return {}; }
    QByteArray align(int) const override { return {}; }
    QByteArray lineSpacing(int) const override { return {}; }
    QByteArray codePage(CodePage) const override { return {}; }
    QByteArray feed(int lines) const override { return QByteArray(std::max(lines, 0), '\n'); }
    QByteArray cut(bool) const override { return {}; }
    QByteArray drawer() const override { return {}; }
    QByteArray barcode(PosBarcode, const QByteArray &data, const PosBarcodeSettings &) const override { return data; }
    QByteArray qrCode(const QByteArray &data, const PosQrSettings &) const override { return data; }
    QByteArray storedLogo(const PosStoredLogo &) const override { return {}; }
    QByteArray image(const QImage &) const override { return {}; }
};

// Printers of the ESC/POS family whose stored logo is the older "FS p" (image number, scale).
class FsLogoDialect : public PosDialect {
public:
    QByteArray storedLogo(const PosStoredLogo &logo) const override
    {
        const int mode = (logo.factorX > 1 ? 1 : 0) | (logo.factorY > 1 ? 2 : 0);
        return bytes({FS, 'p', clampByte(logo.keyCode1), mode});
    }
};

// Bematech's ESC/Bema mode of its MP-4200 line.
class BematechDialect : public FsLogoDialect {
public:
    QByteArray bold(bool on) const override { return bytes({ESC, on ? 'E' : 'F'}); }
    QByteArray condensed(bool on) const override { return bytes({on ? 0x0F : 0x12}); }
    QByteArray codePage(CodePage page) const override
    {
        switch (page) {
        case CodePage::pc850: return bytes({ESC, 't', 2});
        case CodePage::pc437: return bytes({ESC, 't', 3});
        case CodePage::pc860: return bytes({ESC, 't', 4});
        case CodePage::pcUTF8: return bytes({ESC, 't', 8});
        default: return {};
        }
    }
    QByteArray feed(int lines) const override { return QByteArray(std::max(lines, 0), '\n'); }
    QByteArray cut(bool partial) const override { return bytes({ESC, partial ? 'm' : 'w'}); }
    QByteArray drawer() const override { return bytes({ESC, 'v', 140}); }
    QByteArray qrCode(const QByteArray &data, const PosQrSettings &s) const override
    {
        // GS k Q: error level, module size, version (0 automatic), encoding, length, data.
        return bytes({GS, 'k', 'Q', std::clamp(s.errorLevel, 0, 3), std::max(s.moduleWidth, 1), 0, 1})
               + littleEndian16(int(data.size())) + data;
    }
};

// Daruma's own command set (DR700/DR800): alignment by ESC j, bar codes by ESC b.
class DarumaDialect : public PosDialect {
public:
    QByteArray bold(bool on) const override { return bytes({ESC, on ? 'E' : 'F'}); }
    QByteArray condensed(bool on) const override { return bytes({on ? 0x0F : 0x12}); }
    QByteArray align(int where) const override { return bytes({ESC, 'j', std::clamp(where, 0, 2)}); }
    QByteArray codePage(CodePage) const override { return {}; }
    QByteArray feed(int lines) const override { return QByteArray(std::max(lines, 0), '\n'); }
    QByteArray cut(bool) const override { return bytes({ESC, 'm'}); }
    QByteArray drawer() const override { return bytes({ESC, 'p'}); }
    QByteArray barcode(PosBarcode kind, const QByteArray &data, const PosBarcodeSettings &s) const override
    {
        int type = 1;
        switch (kind) {
        case PosBarcode::Ean13: type = 1; break;
        case PosBarcode::Ean8: type = 2; break;
        case PosBarcode::Itf: type = 4; break;
        case PosBarcode::Code128: type = 5; break;
        case PosBarcode::Code39: type = 6; break;
        case PosBarcode::UpcA: type = 8; break;
        }
        const int width = s.width > 0 ? std::clamp(s.width, 2, 5) : 2;
        const int height = s.height > 0 ? std::clamp(s.height, 50, 200) : 50;
        return bytes({ESC, 'b', type, width, height, s.showCode ? 1 : 0}) + data + bytes({0});
    }
    QByteArray qrCode(const QByteArray &data, const PosQrSettings &s) const override
    {
        static const char levels[] = {'L', 'M', 'Q', 'H'};
        return bytes({ESC, 0x81}) + littleEndian16(int(data.size()) + 2)
               + bytes({std::max(s.moduleWidth, 1), levels[std::clamp(s.errorLevel, 0, 3)]}) + data;
    }
    QByteArray storedLogo(const PosStoredLogo &) const override { return {}; }
    QByteArray image(const QImage &) const override { return {}; }
};

// Diebold's receipt printers follow ESC/POS but cut with the older "ESC i" / "ESC m".
class DieboldDialect : public PosDialect {
public:
    QByteArray cut(bool partial) const override { return bytes({ESC, partial ? 'm' : 'i'}); }
};

} // namespace

QByteArray PosDialect::init() const { return bytes({ESC, '@'}); }
QByteArray PosDialect::bold(bool on) const { return bytes({ESC, 'E', on ? 1 : 0}); }
QByteArray PosDialect::condensed(bool on) const { return bytes({ESC, 'M', on ? 1 : 0}); } // font B
QByteArray PosDialect::align(int where) const { return bytes({ESC, 'a', std::clamp(where, 0, 2)}); }

QByteArray PosDialect::lineSpacing(int dots) const
{
    return dots > 0 ? bytes({ESC, '3', clampByte(dots)}) : bytes({ESC, '2'});
}

QByteArray PosDialect::codePage(CodePage page) const
{
    switch (page) {
    case CodePage::pc437: return bytes({ESC, 't', 0});
    case CodePage::pc850: return bytes({ESC, 't', 2});
    case CodePage::pc860: return bytes({ESC, 't', 3});
    case CodePage::pc1252: return bytes({ESC, 't', 16});
    case CodePage::pc852: return bytes({ESC, 't', 18});
    default: return {};
    }
}

QByteArray PosDialect::feed(int lines) const { return lines > 0 ? bytes({ESC, 'd', clampByte(lines)}) : QByteArray(); }
QByteArray PosDialect::cut(bool partial) const { return bytes({GS, 'V', partial ? 1 : 0}); }
QByteArray PosDialect::drawer() const { return bytes({ESC, 'p', 0, 25, 250}); }

QByteArray PosDialect::barcode(PosBarcode kind, const QByteArray &data, const PosBarcodeSettings &s) const
{
    int m = 67;
    QByteArray payload = data;
    switch (kind) {
    case PosBarcode::UpcA: m = 65; break;
    case PosBarcode::Ean13: m = 67; break;
    case PosBarcode::Ean8: m = 68; break;
    case PosBarcode::Code39: m = 69; break;
    case PosBarcode::Itf: m = 70; break;
    case PosBarcode::Code128: m = 73; payload.prepend("{B"); break; // character set B
    }
    QByteArray out = bytes({GS, 'H', s.showCode ? 2 : 0});
    if (s.height > 0)
        out += bytes({GS, 'h', clampByte(s.height)});
    if (s.width > 0)
        out += bytes({GS, 'w', std::clamp(s.width, 2, 6)});
    return out + bytes({GS, 'k', m, clampByte(int(payload.size()))}) + payload.left(255);
}

QByteArray PosDialect::qrCode(const QByteArray &data, const PosQrSettings &s) const
{
    // GS ( k, function 165 (model), 167 (module size), 169 (error level), 180 (store), 181 (print).
    QByteArray out = bytes({GS, '(', 'k', 4, 0, '1', 'A', s.type == 1 ? '1' : '2', 0});
    out += bytes({GS, '(', 'k', 3, 0, '1', 'C', std::clamp(s.moduleWidth, 1, 16)});
    out += bytes({GS, '(', 'k', 3, 0, '1', 'E', '0' + std::clamp(s.errorLevel, 0, 3)});
    out += bytes({GS, '(', 'k'}) + littleEndian16(int(data.size()) + 3) + bytes({'1', 'P', '0'}) + data;
    out += bytes({GS, '(', 'k', 3, 0, '1', 'Q', '0'});
    return out;
}

QByteArray PosDialect::storedLogo(const PosStoredLogo &logo) const
{
    // GS ( L function 69: print the NV graphic of key codes kc1 kc2 at the given scale.
    return bytes({GS, '(', 'L', 6, 0, '0', 'E', clampByte(logo.keyCode1), clampByte(logo.keyCode2),
                  std::clamp(logo.factorX, 1, 2), std::clamp(logo.factorY, 1, 2)});
}

QByteArray PosDialect::image(const QImage &picture) const
{
    if (picture.isNull())
        return {};
    int widthBytes = 0;
    const QByteArray bits = rasterBits(picture, &widthBytes);
    // GS v 0: raster bit image, normal scale, width in bytes and height in dots.
    return bytes({GS, 'v', '0', 0}) + littleEndian16(widthBytes) + littleEndian16(picture.height()) + bits;
}

const PosDialect &dialectOf(PosPrinterModel model)
{
    static const TextDialect text;
    // Epson's ESC/POS. Elgin's VOX and the GPrinter models implement the same command set, so
    // they take it unchanged.
    static const PosDialect escPos;
    // ESC/POS-compatible too, but their firmware prints the stored logo by the older "FS p":
    // Star in its ESC/POS emulation mode, the ZJiang clones and Epson's P2 series.
    static const FsLogoDialect fsLogo;
    static const BematechDialect bematech;
    static const DarumaDialect daruma;
    static const DieboldDialect diebold;
    switch (model) {
    case PosPrinterModel::ppTexto: return text;
    case PosPrinterModel::ppEscBematech: return bematech;
    case PosPrinterModel::ppEscDaruma: return daruma;
    case PosPrinterModel::ppEscDiebold: return diebold;
    case PosPrinterModel::ppEscPosStar:
    case PosPrinterModel::ppEscZJiang:
    case PosPrinterModel::ppEscEpsonP2: return fsLogo;
    case PosPrinterModel::ppEscPosEpson:
    case PosPrinterModel::ppEscVox:
    case PosPrinterModel::ppEscGPrinter: break;
    }
    return escPos;
}

PosPrinterModel posPrinterModelFromName(const QString &name)
{
    struct Entry { const char *name; PosPrinterModel model; };
    static constexpr Entry table[] = {
        {"DARUMA", PosPrinterModel::ppEscDaruma},    {"BEMATECH", PosPrinterModel::ppEscBematech},
        {"ELGIN", PosPrinterModel::ppEscPosEpson},   {"DIEBOLD", PosPrinterModel::ppEscDiebold},
        {"EPSON", PosPrinterModel::ppEscPosEpson},   {"VOX", PosPrinterModel::ppEscVox},
        {"POSSTAR", PosPrinterModel::ppEscPosStar},  {"JIANG", PosPrinterModel::ppEscZJiang},
        {"GPRINTER", PosPrinterModel::ppEscGPrinter}, {"EPSONP2", PosPrinterModel::ppEscEpsonP2},
    };
    // Compared exactly, as the terminal screen stores them.
    for (const Entry &e : table)
        if (name == QLatin1String(e.name))
            return e.model;
    return PosPrinterModel::ppTexto;
}

} // namespace devices
