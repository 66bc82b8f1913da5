// The MF-e fiscal integrator over its exchange folders.
#include "support/SimuladorIntegrador.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

namespace testsupport {

namespace {

// Plays the integrator inside the program's own wait: the constructor installs a waiting hook in
// the configuration, and each call of that hook makes atende read, delete and answer the request
// files found in the input folder. lePedido turns a file's bytes into a Pedido, which is kept in
// pedidos before responde, a function a test may replace, supplies the answer's content. The hook
// captures this object's address and the configuration is held by reference, so both must stay
// alive for as long as the hook can run.
SimuladorIntegrador::Pedido lePedido(const QByteArray &xml)
{
    SimuladorIntegrador::Pedido p;
    p.xml = xml;
    QXmlStreamReader r(xml);
    QStringList caminho;
    QString nome, valor;
    // Malformed XML ends the loop early, and the Pedido keeps whatever was read up to that point.
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            caminho << r.name().toString();
            if (r.name() == QLatin1String("Componente"))
                p.componente = r.attributes().value(QStringLiteral("Nome")).toString();
            else if (r.name() == QLatin1String("Metodo"))
                p.metodo = r.attributes().value(QStringLiteral("Nome")).toString();
            else if (r.name() == QLatin1String("Parametro"))
                nome.clear(), valor.clear();
        } else if (r.isCharacters() && !caminho.isEmpty()) {
            // The parent element tells one Valor from another: under Identificador it is the
            // request's identifier, under Parametro a parameter's value. Text is appended because
            // the reader may deliver it in pieces.
            const QString pai = caminho.size() > 1 ? caminho[caminho.size() - 2] : QString();
            if (caminho.last() == QLatin1String("Valor") && pai == QLatin1String("Identificador"))
                p.identificador += r.text();
            else if (pai == QLatin1String("Parametro") && caminho.last() == QLatin1String("Nome"))
                nome += r.text();
            else if (pai == QLatin1String("Parametro") && caminho.last() == QLatin1String("Valor"))
                valor += r.text();
        } else if (r.isEndElement()) {
            // Storing waits for the end of Parametro, so Nome and Valor may come in either order.
            // A repeated name keeps its last value.
            if (r.name() == QLatin1String("Parametro"))
                p.parametros.insert(nome.trimmed(), valor);
            caminho.removeLast();
        }
    }
    return p;
}

} // namespace

SimuladorIntegrador::SimuladorIntegrador(devices::IntegradorConfig &config) : m_config(config)
{
    responde = [](const Pedido &) {
        return QByteArray("<IntegradorResposta><Codigo>AP</Codigo><Valor>Arquivo processado</Valor></IntegradorResposta>"
                          "<Resposta><IDPagamento>123456</IDPagamento><Mensagem>Pagamento registrado</Mensagem>"
                          "<StatusPagamento>AguardandoPagamento</StatusPagamento></Resposta>");
    };
    m_config.aguardando = [this](int) {
        atende();
        return false;
    };
}

QByteArray SimuladorIntegrador::retorno(const QStringList &linhas)
{
    return "<Resposta><retorno>" + linhas.join(u'|').toHtmlEscaped().toUtf8() + "</retorno></Resposta>";
}

QByteArray SimuladorIntegrador::erro(const QString &mensagem)
{
    return "<Erro><Valor>" + mensagem.toHtmlEscaped().toUtf8() + "</Valor></Erro>";
}

void SimuladorIntegrador::atende()
{
    const QDir entrada(m_config.pastaInput);
    for (const QString &nome : entrada.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
        QFile f(entrada.filePath(nome));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const Pedido p = lePedido(f.readAll());
        f.close();
        // Removed before it is answered, so the hook's next call does not serve the same request
        // twice.
        f.remove();
        pedidos << p;
        // The error comes first in the answer, as the integrator writes it, so that its Valor is
        // the first of the answer.
        const QByteArray conteudo = responde(p);
        const QByteArray identificador = "<Identificador><Valor>" + p.identificador.toUtf8() + "</Valor></Identificador>";
        // Only content that begins exactly with the Erro tag, as erro builds it, goes ahead of
        // Identificador.
        const QByteArray resposta = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Integrador>" +
                                    (conteudo.startsWith("<Erro>") ? conteudo + identificador : identificador + conteudo) +
                                    "</Integrador>";
        QDir().mkpath(m_config.pastaOutput);
        QFile saida(QDir(m_config.pastaOutput).filePath(p.identificador + QStringLiteral("-resposta.xml")));
        if (saida.open(QIODevice::WriteOnly))
            saida.write(resposta);
    }
}

} // namespace testsupport
