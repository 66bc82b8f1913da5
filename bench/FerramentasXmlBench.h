// The reference side of the benchmarks that hold a document's F3 (build, XML, signature,
// validation) against the command-line tools a script would use on the same XML: xmlsec1 --sign
// filling a template of the component's signed document, then xmllint --noout --schema on the
// signed document, one process each, and the start of both alone (--version), which a program
// that is already running never pays. Timed round by round beside the component, so both sides see
// the same machine load.
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <stdexcept>

namespace benchsupport {

class FerramentasXml {
public:
    // The tools' files written in `pasta` under `nome`: the component's signed document
    // (`assinado`, signed on element `elemento` of namespace `namespaceUri`) with its signature
    // values emptied as xmlsec1's template, and the document itself for xmllint against `esquema`;
    // `pfx` is the certificate the component signed with.
    FerramentasXml(const QString &pasta, const QString &nome, const QString &assinado, const QString &pfx,
                   const QString &senha, const QString &namespaceUri, const QString &elemento, const QString &esquema)
        : m_pfx(pfx), m_senha(senha), m_idAttr(namespaceUri + u':' + elemento), m_esquema(esquema)
    {
        const QDir dir(pasta);
        QString modelo = assinado;
        for (const char *valor : {"DigestValue", "SignatureValue", "X509Certificate"})
            modelo.replace(QRegularExpression(QStringLiteral("<%1>[^<]*</%1>").arg(QLatin1String(valor))),
                           QStringLiteral("<%1></%1>").arg(QLatin1String(valor)));
        m_modelo = grava(dir.filePath(nome + QStringLiteral("-modelo.xml")), modelo.toUtf8());
        m_assinado = grava(dir.filePath(nome + QStringLiteral("-assinado.xml")), assinado.toUtf8());
        m_saida = dir.filePath(nome + QStringLiteral("-xmlsec.xml"));
    }

    // One round of the two tools and of their start; false when one is missing or fails (erro()).
    bool rodada()
    {
        m_xmlsec += executa(QStringLiteral("xmlsec1"),
                            {QStringLiteral("--sign"), QStringLiteral("--pkcs12"), m_pfx, QStringLiteral("--pwd"), m_senha,
                             QStringLiteral("--id-attr:Id"), m_idAttr, QStringLiteral("--output"), m_saida, m_modelo});
        m_xmllint += executa(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"), m_esquema, m_assinado});
        m_partida += executa(QStringLiteral("xmlsec1"), {QStringLiteral("--version")}) +
                     executa(QStringLiteral("xmllint"), {QStringLiteral("--version")});
        ++m_rodadas;
        return m_erro.isEmpty();
    }
    const QString &erro() const { return m_erro; }

    // The counters of the comparison with the component's milliseconds over the same rounds; the
    // goal: the component within the tools' time together less their start.
    template <class State>
    void registra(State &state, double componenteMs) const
    {
        const double n = double(std::max(m_rodadas, 1));
        const double ferramentas = (m_xmlsec + m_xmllint) / n, semPartida = std::max(ferramentas - m_partida / n, 0.0);
        const double componente = componenteMs / n;
        state.counters["componente_ms"] = componente;
        state.counters["xmlsec1_ms"] = m_xmlsec / n;
        state.counters["xmllint_ms"] = m_xmllint / n;
        state.counters["partida_ms"] = m_partida / n;
        state.counters["ferramentas_sem_partida_ms"] = semPartida;
        state.counters["razao"] = semPartida > 0 ? componente / semPartida : 0;
        state.counters["razao_com_partida"] = ferramentas > 0 ? componente / ferramentas : 0;
        state.counters["meta_razao"] = 1;
    }

private:
    static QString grava(const QString &caminho, const QByteArray &bytes)
    {
        QFile f(caminho);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write " + caminho.toStdString());
        return caminho;
    }

    // One tool run, its milliseconds; a missing tool or a failed run is kept in m_erro.
    double executa(const QString &programa, const QStringList &argumentos)
    {
        const QString caminho = QStandardPaths::findExecutable(programa);
        if (caminho.isEmpty()) {
            m_erro = programa + QStringLiteral(" is not installed");
            return 0;
        }
        QElapsedTimer t;
        t.start();
        QProcess p;
        p.start(caminho, argumentos);
        p.waitForFinished(-1);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            m_erro = programa + QStringLiteral(": ") + QString::fromUtf8(p.readAllStandardError()).left(300);
        return ms;
    }

    QString m_pfx, m_senha, m_idAttr, m_esquema, m_modelo, m_assinado, m_saida, m_erro;
    double m_xmlsec = 0, m_xmllint = 0, m_partida = 0;
    int m_rodadas = 0;
};

} // namespace benchsupport
