// Label printer: settings, the elements of the label being drawn, and the job sent per print.
#include "platform/devices/LabelPrinter.h"

#include "platform/base/Error.h"
#include "platform/fiscalutil/Gtin.h"

#include <cmath>

namespace devices {

// Setting the same port again is accepted even while active; a different one needs Desativar
// first.
void LabelPrinter::setPorta(const QString &port)
{
    if (samePortName(port, m_port))
        return;
    if (m_active)
        throw base::Error(QStringLiteral("Não é possível mudar a porta com a impressora ativa."));
    m_port = port;
}

void LabelPrinter::setDPI(LabelDpi dpi)
{
    m_dpi = dpi;
    m_job.dpi = dpi == LabelDpi::dpi600 ? 600 : dpi == LabelDpi::dpi300 ? 300 : 203;
}

// Only checks the settings and sets the flag; the port itself is opened by each Imprimir.
void LabelPrinter::Ativar()
{
    if (m_job.language == LabelLanguage::etqNenhum)
        throw base::Error(QStringLiteral("Linguagem da impressora de etiquetas não definida."));
    if (m_port.trimmed().isEmpty())
        throw base::Error(QStringLiteral("Porta da impressora não informada."));
    m_active = true;
}

void LabelPrinter::Desativar()
{
    m_active = false;
}

// Rounds to the nearest dot: 10 mm at 203 dpi is 79.92, so 80; half an inch is 101.5, so 102.
// Values already in dots are only rounded.
int LabelPrinter::toDots(double value) const
{
    switch (m_unit) {
    case LabelUnit::etqMilimetros: return int(std::lround(value * m_job.dpi / 25.4));
    case LabelUnit::etqPolegadas: return int(std::lround(value * m_job.dpi));
    case LabelUnit::etqDots: break;
    }
    return int(std::lround(value));
}

void LabelPrinter::ImprimirTexto(LabelOrientation orientation, const QString &font, int multH, int multV,
                                 double vertical, double horizontal, const QString &text, bool reverse)
{
    LabelElement e;
    e.orientation = orientation;
    // The command builders take the first character of the font name, so it must not be empty.
    e.font = font.trimmed().isEmpty() ? QStringLiteral("2") : font.trimmed();
    e.multH = std::max(multH, 1);
    e.multV = std::max(multV, 1);
    e.reverse = reverse;
    e.x = toDots(horizontal);
    e.y = toDots(vertical);
    // A line break would end the command in every language: it prints as a blank.
    e.data = QString(text).replace(u'\r', u' ').replace(u'\n', u' ');
    m_job.elements.append(e);
}

void LabelPrinter::ImprimirTexto(LabelOrientation orientation, int font, int multH, int multV,
                                 double vertical, double horizontal, const QString &text, bool reverse)
{
    ImprimirTexto(orientation, QString::number(font), multH, multV, vertical, horizontal, text, reverse);
}

// Takes 12 digits, or 13 with the check digit, and throws on anything else before the job is
// touched. The bar widths go to the printer as given, at least 1, while the height is in the
// label's unit like the positions.
void LabelPrinter::ImprimirBarras(LabelOrientation orientation, LabelBarcode, int wideBar, int narrowBar,
                                  double vertical, double horizontal, const QString &code, double height,
                                  bool showCode)
{
    const QString digits = code.trimmed();
    QString full = digits;
    // 123456789012 sums to 26 + 3 * 22 = 92, so the digit is 8 and the full code 1234567890128. A
    // negative result adds nothing, and the 12 characters then fail the size check below.
    if (digits.size() == 12 && fiscalutil::gtinDigito(digits) >= 0)
        full += QString::number(fiscalutil::gtinDigito(digits));
    if (full.size() != 13 || !fiscalutil::gtinValido(full))
        throw base::Error(QStringLiteral("Código de barras EAN-13 inválido: \"%1\".").arg(code));
    LabelElement e;
    e.barcode = true;
    e.orientation = orientation;
    e.wideBar = std::max(wideBar, 1);
    e.narrowBar = std::max(narrowBar, 1);
    e.height = toDots(height);
    e.showCode = showCode;
    e.x = toDots(horizontal);
    e.y = toDots(vertical);
    // All 13 digits are kept, though the command builders send the first 12 and leave the last to
    // the printer.
    e.data = full;
    m_job.elements.append(e);
}

// Works on a copy, so the drawn elements stay and the same label can be rendered again. Fewer than
// one copy counts as one.
QByteArray LabelPrinter::render(int copies) const
{
    LabelJob job = m_job;
    job.copies = std::max(copies, 1);
    return labelCommands(job);
}

void LabelPrinter::Imprimir(int copies, int)
{
    // Activates on first use, so a missing language or port throws here. The printer then stays
    // active until Desativar.
    if (!m_active)
        Ativar();
    const QByteArray bytes = render(copies);
    const std::unique_ptr<Port> port = openPort(m_port, m_serial);
    port->write(bytes);
    port->flush();
    // Reached only when writing and flushing did not throw: after a failure the elements are still
    // there for another try. The other settings of the job carry over to the next label.
    m_job.elements.clear();
}

namespace {

// The index in `names` becomes the enum value, so each table must keep the exact order of its enum
// in Enums.h: "etqZPLII" is at index 3, the value of etqZPLII. The match is case-sensitive, and an
// unknown name gives the first value.
template <typename Enum, std::size_t N>
Enum byName(const QString &name, const char *const (&names)[N])
{
    for (std::size_t i = 0; i < N; ++i)
        if (name == QLatin1String(names[i]))
            return Enum(i);
    return Enum(0);
}

} // namespace

LabelLanguage labelLanguageFromName(const QString &name)
{
    static const char *const names[] = {"etqNenhum", "etqPpla", "etqPplb", "etqZPLII", "etqEpl2"};
    return byName<LabelLanguage>(name, names);
}

// An unknown or empty name gives dpi203, the first value.
LabelDpi labelDpiFromName(const QString &name)
{
    static const char *const names[] = {"dpi203", "dpi300", "dpi600"};
    return byName<LabelDpi>(name, names);
}

LabelBackFeed labelBackFeedFromName(const QString &name)
{
    static const char *const names[] = {"bfNone", "bfOn", "bfOff"};
    return byName<LabelBackFeed>(name, names);
}

} // namespace devices
