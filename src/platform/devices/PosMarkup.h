// The receipt tag language: "<n>bold</n>", "</ce>", "</linha_simples>", "</corte>", bar codes and
// QR codes, decoded into a dialect's commands.
#pragma once

#include "platform/devices/PosDialect.h"

#include <QString>

namespace devices {

struct PosLayout {
    int columns = 42;              // characters per line in the normal font
    int linesBetweenReceipts = 5;  // fed before a cut and by </pular_linhas>
    int lineSpacing = 0;           // 0: the printer's default spacing
    CodePage codePage = CodePage::pc850;
    PosBarcodeSettings barcode;
    PosQrSettings qr;
};

// Start of every job: reset, character set and line spacing.
QByteArray printerSetup(const PosDialect &dialect, const PosLayout &layout);

// Tags, whatever their letter case:
//   <n> </n> bold, <c> </c> condensed, <ce> </ce> centred, <ae> </ae> left, <ad> </ad> right;
//   </ce>, </ae>, </ad> with no open pair: that alignment from there on;
//   </linha_simples>, </linha_dupla>: a rule of "-" or "=" as wide as the normal-font columns;
//   </pular_linhas>: feed the lines between receipts; </corte>: the same feed, then a full cut;
//   </zera>: reset the printer and the styles;
//   <ean13> <ean8> <code39> <code128> <inter> <upca> ... closing tag: a bar code of the text
//   between; <qrcode> ... </qrcode>: a QR code of it.
// Anything else between angle brackets is printed as written. A line made only of tags that
// print nothing (a lone "</ce>" or "</corte>") adds no line break of its own.
QByteArray renderMarkup(const QString &text, const PosDialect &dialect, const PosLayout &layout, bool decodeTags = true);

} // namespace devices
