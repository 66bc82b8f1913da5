// Folder exchange with the MF-e integrator.
#include "platform/devices/Integrador.h"

#include "platform/base/Clock.h"
#include "platform/base/Encoding.h"
#include "platform/base/Error.h"
#include "platform/base/Paths.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace devices {

namespace {

// How often the output folder is looked at while waiting.
constexpr int kIntervaloMs = 50;

// Builds the request envelope: Integrador holds Identificador/Valor and Componente, which holds
// Metodo, then Parametros with one Nome/Valor pair per parameter, in the order of the call.
QByteArray requisicao(const QString &identificador, const QString &componente, const SatChamada &chamada)
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("Integrador"));
    w.writeStartElement(QStringLiteral("Identificador"));
    w.writeTextElement(QStringLiteral("Valor"), identificador);
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("Componente"));
    w.writeAttribute(QStringLiteral("Nome"), componente);
    w.writeStartElement(QStringLiteral("Metodo"));
    w.writeAttribute(QStringLiteral("Nome"), chamada.metodo);
    w.writeStartElement(QStringLiteral("Parametros"));
    // The files are UTF-8 whatever code page the driver hands the library.
    for (const SatParametro &p : chamada.parametros) {
        w.writeStartElement(QStringLiteral("Parametro"));
        w.writeTextElement(QStringLiteral("Nome"), p.nome);
        // An int is written in decimal; any other value is taken as bytes and decoded to text
        // first, so accents reach the writer as Unicode.
        const QString valor = p.valor.typeId() == QMetaType::Int ? QString::number(p.valor.toInt())
                                                                  : base::fromUnicodeOrWindows1252(p.valor.toByteArray());
        w.writeTextElement(QStringLiteral("Valor"), valor);
        w.writeEndElement();
    }
    // Closes every element still open, from Parametros out to Integrador, so those need no
    // writeEndElement of their own.
    w.writeEndDocument();
    return xml;
}

} // namespace

// Matches at any depth and joins the text of nested elements, so Identificador gives the text of
// its Valor child along with any white space around it. Malformed XML ends the loop as the end of
// the text does; an element that is present but empty gives the same result as a missing one.
QString primeiroElemento(const QByteArray &xml, const QString &nome)
{
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == nome)
            return r.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    return {};
}

Integrador::Integrador(IntegradorConfig config)
    : m_config(std::move(config))
{
    // Reads m_config because `config` has already been moved from.
    if (m_config.pastaInput.trimmed().isEmpty() || m_config.pastaOutput.trimmed().isEmpty())
        throw base::Error(QStringLiteral("Pastas de entrada e saída do Integrador não informadas."));
}

QByteArray Integrador::chamar(const SatChamada &chamada)
{
    const QByteArray resposta = enviar(QStringLiteral("MF-e"), chamada);
    const QString retorno = primeiroElemento(resposta, QStringLiteral("retorno"));
    return retorno.isEmpty() ? resposta : retorno.toUtf8();
}

QByteArray Integrador::enviar(const QString &componente, const SatChamada &chamada)
{
    // Six digits that tie the answer to this request, since the output folder may hold answers to
    // others.
    const QString identificador = QString::number(base::Clock::randomInt(100000, 999999));
    return enviarXml(identificador, chamada.metodo, requisicao(identificador, componente, chamada));
}

// `identificador` must be the one written inside `xml`: the answer is picked by it alone, while
// `metodo` only serves the file name and the time-out message. Method "Consultar" with 123456
// gives "Consultar-123456.xml".
QByteArray Integrador::enviarXml(const QString &identificador, const QString &metodo, const QByteArray &xml)
{
    QDir().mkpath(m_config.pastaInput);
    const QString arquivo = base::pathJoin(m_config.pastaInput, QStringLiteral("%1-%2.xml").arg(metodo, identificador));
    // Written whole under another name first: the integrator must never read half a request.
    base::writeFileAtomically(arquivo, xml);
    return aguardaResposta(identificador, metodo);
}

// Blocks the calling thread, looking through the folder until an answer carries the identifier.
// The folder is read before the clock is checked, so there is at least one look even with a
// time-out of 0.
QByteArray Integrador::aguardaResposta(const QString &identificador, const QString &metodo)
{
    const QDateTime limite = base::Clock::now().addSecs(m_config.timeout);
    for (;;) {
        const QDir saida(m_config.pastaOutput);
        for (const QString &nome : saida.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
            QFile f(saida.filePath(nome));
            // A file that cannot be opened now is tried again on the next pass.
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QByteArray xml = f.readAll();
            f.close();
            // Trimmed because an indented answer has line breaks around the nested Valor. Files
            // with another identifier stay in the folder for whoever waits for them.
            if (primeiroElemento(xml, QStringLiteral("Identificador")).trimmed() != identificador)
                continue;
            // An answer is consumed once, so answers already read do not pile up in the folder.
            f.remove();
            return xml;
        }
        const qint64 restantes = base::Clock::now().secsTo(limite);
        // The callback is optional and gets the whole seconds left, down to 0. Its true ends in
        // the same exception as the time-out, so callers cannot tell the two apart.
        if (restantes < 0 || (m_config.aguardando && m_config.aguardando(int(restantes))))
            break;
        QThread::msleep(kIntervaloMs);
    }
    throw base::Error(QStringLiteral("Tempo de espera esgotado aguardando a resposta do Integrador para %1.")
                          .arg(metodo));
}

} // namespace devices
