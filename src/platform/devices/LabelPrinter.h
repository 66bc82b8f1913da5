// The thermal label printer: texts and EAN-13 bar codes placed on a label, sent in the printer's
// own language (PPLA, PPLB, ZPL II, EPL2) to any port the receipt printer takes.
#pragma once

#include "platform/devices/Enums.h"
#include "platform/devices/Port.h"

#include <QList>
#include <QString>

namespace devices {

// One element drawn on the label, positions already in printer dots.
struct LabelElement {
    bool barcode = false;
    LabelOrientation orientation = LabelOrientation::orNormal;
    QString font;          // text: the font as given ("2", "A", "0")
    int multH = 1, multV = 1;
    bool reverse = false;
    int wideBar = 0, narrowBar = 0; // bar code: module widths in dots
    int height = 0;        // bar code height in dots
    bool showCode = true;
    int x = 0, y = 0;      // horizontal and vertical position in dots
    QString data;
};

struct LabelJob {
    LabelLanguage language = LabelLanguage::etqNenhum;
    int dpi = 203;
    LabelBackFeed backFeed = LabelBackFeed::bfNone;
    int temperature = 10;
    int speed = -1;        // -1: the printer's own
    bool clearMemory = true;
    int copies = 1;
    QList<LabelElement> elements;
};

// The job's bytes in its language; etqNenhum has none.
QByteArray labelCommands(const LabelJob &job);

// The names the layouts store ("etqZPLII", "dpi300", "bfNone"), exactly; anything else gives
// the first value (no language, 203 dpi, no back-feed).
LabelLanguage labelLanguageFromName(const QString &name);
LabelDpi labelDpiFromName(const QString &name);
LabelBackFeed labelBackFeedFromName(const QString &name);

class LabelPrinter {
public:
    LabelLanguage Modelo() const { return m_job.language; }
    void setModelo(LabelLanguage language) { m_job.language = language; }
    const QString &Porta() const { return m_port; }
    void setPorta(const QString &port); // another port while active is refused
    SerialSettings &Device() { return m_serial; }
    LabelDpi DPI() const { return m_dpi; }
    void setDPI(LabelDpi dpi);
    LabelBackFeed BackFeed() const { return m_job.backFeed; }
    void setBackFeed(LabelBackFeed mode) { m_job.backFeed = mode; }
    int Temperatura() const { return m_job.temperature; }
    void setTemperatura(int value) { m_job.temperature = value; }
    int Velocidade() const { return m_job.speed; }
    void setVelocidade(int value) { m_job.speed = value; }
    bool LimparMemoria() const { return m_job.clearMemory; }
    void setLimparMemoria(bool clear) { m_job.clearMemory = clear; }
    LabelUnit Unidade() const { return m_unit; }
    void setUnidade(LabelUnit unit) { m_unit = unit; }

    bool Ativo() const { return m_active; }
    void Ativar();
    void Desativar();

    // Positions in the chosen unit; the font as text, or as a number (2 when the text is none).
    void ImprimirTexto(LabelOrientation orientation, const QString &font, int multH, int multV,
                       double vertical, double horizontal, const QString &text, bool reverse = false);
    void ImprimirTexto(LabelOrientation orientation, int font, int multH, int multV,
                       double vertical, double horizontal, const QString &text, bool reverse = false);
    // An EAN-13 of 13 digits must carry its right check digit, else nothing is drawn and the
    // error says so; 12 digits get theirs added. Bar widths are dots; the height is in the unit.
    void ImprimirBarras(LabelOrientation orientation, LabelBarcode kind, int wideBar, int narrowBar,
                        double vertical, double horizontal, const QString &code, double height,
                        bool showCode = true);
    // Sends the drawn label `copies` times (activating the printer when it is not) and starts a
    // new one. `feed` is kept for the callers, who pass 0.
    void Imprimir(int copies = 1, int feed = 0);

    // The bytes Imprimir would send now.
    QByteArray render(int copies = 1) const;

private:
    int toDots(double value) const;

    LabelJob m_job;
    QString m_port;
    SerialSettings m_serial;
    LabelDpi m_dpi = LabelDpi::dpi203;
    LabelUnit m_unit = LabelUnit::etqMilimetros;
    bool m_active = false;
};

} // namespace devices
