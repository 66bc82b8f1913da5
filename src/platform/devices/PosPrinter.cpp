// Receipt printer: settings, activation and the jobs sent to its port.
#include "platform/devices/PosPrinter.h"

#include "platform/base/Error.h"

#include <QFileInfo>
#include <QImageReader>

namespace devices {

// Turns requests for text, logo, picture and drawer into bytes of the current model's dialect and
// writes them to the port through send. Ativar must come first, since send throws while the
// printer is inactive. Ativar opens the port and keeps it in m_open, unless ports are opened per
// job. send reuses a port held there; when m_open is null it opens one for that job alone.
PosPrinter::PosPrinter() = default;
PosPrinter::~PosPrinter() = default;

void PosPrinter::setPorta(const QString &port)
{
    // Tested before the active check, so naming the current port again is accepted while active.
    if (samePortName(port, m_port))
        return;
    if (m_active)
        throw base::Error(QStringLiteral("Não é possível mudar a porta com a impressora ativa."));
    m_port = port;
}

void PosPrinter::setColunasFonteNormal(int columns)
{
    m_layout.columns = columns > 0 ? columns : 42;
}

void PosPrinter::Ativar()
{
    if (m_active)
        return;
    if (m_port.trimmed().isEmpty())
        throw base::Error(QStringLiteral("Porta da impressora não informada."));
    if (!m_portPerJob)
        m_open = openPort(m_port, m_serial);
    // Set last, so an exception from openPort leaves the printer inactive.
    m_active = true;
}

void PosPrinter::Desativar()
{
    m_open.reset();
    m_active = false;
}

void PosPrinter::requireActive() const
{
    if (!m_active)
        throw base::Error(QStringLiteral("A impressora não está ativa."));
}

void PosPrinter::send(const QByteArray &bytes)
{
    requireActive();
    if (m_open) {
        m_open->write(bytes);
        m_open->flush();
        return;
    }
    // Owned by this call, so the port object is destroyed on return and also when write throws.
    const std::unique_ptr<Port> port = openPort(m_port, m_serial);
    port->write(bytes);
    port->flush();
}

QByteArray PosPrinter::render(const QString &text, bool decodeTags) const
{
    const PosDialect &dialect = dialectOf(m_model);
    return printerSetup(dialect, m_layout) + renderMarkup(text, dialect, m_layout, decodeTags);
}

void PosPrinter::Imprimir()
{
    const QString text = Buffer.join(u'\n');
    Buffer.clear();
    Imprimir(text);
}

void PosPrinter::Imprimir(const QString &text, bool decodeTags, int copies)
{
    requireActive();
    const QByteArray once = render(text, decodeTags);
    QByteArray job;
    // A count of 0 or less still prints one copy. Each copy repeats the set-up.
    for (int i = 0; i < std::max(copies, 1); ++i)
        job += once;
    send(job);
}

void PosPrinter::AbrirGaveta()
{
    send(dialectOf(m_model).drawer());
}

void PosPrinter::ImprimirLogo()
{
    send(dialectOf(m_model).storedLogo(m_logo));
}

void PosPrinter::ImprimirImagemArquivo(const QString &path)
{
    QImageReader reader(path);
    const QImage picture = reader.read();
    if (picture.isNull())
        throw base::Error(QStringLiteral("Não foi possível ler a imagem \"%1\": %2").arg(QFileInfo(path).fileName(), reader.errorString()));
    send(dialectOf(m_model).image(picture));
}

} // namespace devices
