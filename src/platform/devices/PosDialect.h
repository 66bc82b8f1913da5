// Command bytes of each receipt-printer dialect; the printer and its markup ask these, never
// write escape sequences themselves.
#pragma once

#include "platform/devices/Enums.h"

#include <QByteArray>
#include <QImage>

namespace devices {

enum class PosBarcode { Ean13, Ean8, Code39, Code128, Itf, UpcA };

// Bar codes: 0 leaves the printer's own width and height.
struct PosBarcodeSettings {
    bool showCode = false; // digits printed under the bars
    int width = 0;
    int height = 0;
    int margin = 0;
};

struct PosQrSettings {
    int type = 2;        // QR model 1 or 2
    int moduleWidth = 4; // dots per module
    int errorLevel = 0;  // 0 L, 1 M, 2 Q, 3 H
};

// The logo stored in the printer's memory under two key codes, with its magnification.
struct PosStoredLogo {
    int keyCode1 = 32;
    int keyCode2 = 32;
    int factorX = 1;
    int factorY = 1;
};

class PosDialect {
public:
    virtual ~PosDialect() = default;
    // Plain text has no commands: the printer pads lines for alignment instead.
    virtual bool hasCommands() const { return true; }
    virtual QByteArray init() const;
    virtual QByteArray bold(bool on) const;
    virtual QByteArray condensed(bool on) const;
    virtual QByteArray align(int where) const; // 0 left, 1 centre, 2 right
    virtual QByteArray lineSpacing(int dots) const;
    virtual QByteArray codePage(CodePage page) const;
    virtual QByteArray feed(int lines) const;
    virtual QByteArray cut(bool partial) const;
    virtual QByteArray drawer() const;
    virtual QByteArray barcode(PosBarcode kind, const QByteArray &data, const PosBarcodeSettings &s) const;
    virtual QByteArray qrCode(const QByteArray &data, const PosQrSettings &s) const;
    virtual QByteArray storedLogo(const PosStoredLogo &logo) const;
    virtual QByteArray image(const QImage &picture) const;
};

const PosDialect &dialectOf(PosPrinterModel model);

// "EPSON", "ELGIN", "BEMATECH" ... as the terminal row names the model; anything else is text.
PosPrinterModel posPrinterModelFromName(const QString &name);

} // namespace devices
