// Speed of the component's Enviar of one NF-e of 50 items against the local tax authority:
// sign, validate, envelope, send over TLS with the client certificate, read the answer and build
// the nfeProc. Each round sends a new number, so the authority authorises every one. Beside it,
// in the same run, the same work done by the command-line tools a script would use (xmlsec1
// --sign, xmllint --schema and curl posting the same envelope with the same client certificate),
// and the ratio of the two.
#include "documents/nfe/DAZuNFe.h"
#include "documents/nfe/WebServicesNFe.h"
#include "platform/base/Paths.h"
#include "support/SimuladorSefaz.h"
#include "support/TestCertificateAuthority.h"

#include "AmostraNFeBench.h"

#include <benchmark/benchmark.h>

#include "platform/security/SchemaValidator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

const QString kSenha = QStringLiteral("bench-senha");

using benchnfe::nfeComItens;

struct Ambiente {
    base::ProgramFolderOverride programa{QStringLiteral(RIDA_BENCH_BIN_DIR)};
    testsupport::SimuladorSefaz sefaz;
    nfe::TDAZuNFe c;
    int numero = 1;
    QByteArray pfx = testsupport::TestCertificateAuthority::instance().issueA1({}, kSenha);

    Ambiente()
    {
        nfe::TConfiguracoesNFe &conf = c.Configuracoes();
        conf.Arquivos().Salvar = false;
        conf.Geral().Salvar = false;
        conf.WebServices().SetUF(QStringLiteral("SP"));
        // The endpoint table in memory: nothing is written beside the installed programs.
        conf.WebServices().Params = QStringLiteral("[NFe_SP_H]\nNfeAutorizacao_4.00=") +
                                    sefaz.url(QStringLiteral("NFeAutorizacao4")) + QLatin1Char('\n');
        c.SSL().ArquivoCA = sefaz.caFile();
        c.VerificarCNPJCertificado = false;
        conf.Certificados().SetDadosPFX(pfx);
        conf.Certificados().SetSenha(kSenha);
        if (!c.NotasFiscais().LoadFromString(nfeComItens(50)))
            throw std::runtime_error("no document");
        docfiscal::TNFe &n = c.NotasFiscais()[0].NFe();
        n.ElementosLidos = {};
        n.Ide.tpAmb = dfe::taHomologacao;
    }

    void enviar()
    {
        docfiscal::TNFe &n = c.NotasFiscais()[0].NFe();
        n.Ide.nNF = ++numero;
        n.infNFe.ID.clear();
        n.procNFe = {};
        c.Enviar(QString::number(numero), false, true);
    }
};

Ambiente &ambiente()
{
    static Ambiente amb;
    return amb;
}

void BM_Enviar50Itens(benchmark::State &state)
{
    Ambiente &amb = ambiente();
    amb.enviar(); // warm: certificate, schema and TLS session loaded
    for (auto _ : state)
        amb.enviar();
    state.counters["notas_por_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
// Real time: most of a send is waiting for the authority, which the processor time of this
// thread does not see, so a rate over it would overstate the notes sent per second.
BENCHMARK(BM_Enviar50Itens)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The files the tools work on, taken from one send of the component: the signed note with its
// signature values emptied (the template xmlsec1 --sign fills), the signed note for xmllint, the
// SOAP envelope the component posted, and the A1 as a PKCS#12 file.
struct Ferramentas {
    QTemporaryDir pasta;
    QString modelo, assinado, envelope, pfx, saida, esquema, url, acao;

    explicit Ferramentas(Ambiente &amb)
    {
        amb.enviar();
        const QString xml = amb.c.NotasFiscais()[0].XMLAssinado();
        QString vazio = xml;
        for (const char *valor : {"DigestValue", "SignatureValue", "X509Certificate"})
            vazio.replace(QRegularExpression(QStringLiteral("<%1>[^<]*</%1>").arg(QLatin1String(valor))),
                          QStringLiteral("<%1></%1>").arg(QLatin1String(valor)));
        modelo = grava(QStringLiteral("modelo.xml"), vazio.toUtf8());
        assinado = grava(QStringLiteral("assinado.xml"), xml.toUtf8());
        envelope = grava(QStringLiteral("envelope.xml"), amb.c.WebServices().Enviar().EnvelopeSoap().toUtf8());
        pfx = grava(QStringLiteral("a1.pfx"), amb.pfx);
        saida = pasta.filePath(QStringLiteral("xmlsec.xml"));
        esquema = security::schemaPath(QStringLiteral("nfe-pl010/nfe_v4.00.xsd"));
        url = amb.sefaz.url(QStringLiteral("NFeAutorizacao4"));
        acao = amb.sefaz.acao(QStringLiteral("NFeAutorizacao4"));
    }

    QString grava(const QString &nome, const QByteArray &bytes)
    {
        QFile f(pasta.filePath(nome));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write " + nome.toStdString());
        return f.fileName();
    }

    // One tool run; the error text when it is missing or fails, empty when it ran well.
    static QString executa(const QString &programa, const QStringList &argumentos)
    {
        const QString caminho = QStandardPaths::findExecutable(programa);
        if (caminho.isEmpty())
            return programa + QStringLiteral(" is not installed");
        QProcess p;
        p.start(caminho, argumentos);
        p.waitForFinished(-1);
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return programa + QStringLiteral(": ") + QString::fromUtf8(p.readAllStandardError()).left(200);
        return {};
    }

    // Sign, validate and post as a script would; the error of the first tool that failed.
    QString rodada(const QString &ca) const
    {
        QString erro = executa(QStringLiteral("xmlsec1"),
                               {QStringLiteral("--sign"), QStringLiteral("--pkcs12"), pfx, QStringLiteral("--pwd"), kSenha,
                                QStringLiteral("--id-attr:Id"), QStringLiteral("http://www.portalfiscal.inf.br/nfe:infNFe"),
                                QStringLiteral("--output"), saida, modelo});
        if (erro.isEmpty())
            erro = executa(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"), esquema, assinado});
        if (erro.isEmpty())
            erro = executa(QStringLiteral("curl"),
                           {QStringLiteral("--silent"), QStringLiteral("--show-error"), QStringLiteral("--fail"),
                            QStringLiteral("--output"), QStringLiteral("/dev/null"), QStringLiteral("--cacert"), ca,
                            QStringLiteral("--cert-type"), QStringLiteral("P12"), QStringLiteral("--cert"),
                            pfx + QLatin1Char(':') + kSenha, QStringLiteral("--header"),
                            QStringLiteral("Content-Type: application/soap+xml; charset=utf-8; action=\"%1\"").arg(acao),
                            QStringLiteral("--data-binary"), QLatin1Char('@') + envelope, url});
        return erro;
    }
};

// The component and the tools in the same run, round by round, so both see the same machine
// load; the ratio is the component's time over the tools' (the goal is at most 1.5).
void BM_EnviarContraFerramentas(benchmark::State &state)
{
    Ambiente &amb = ambiente();
    static Ferramentas ferramentas(amb);
    double componenteMs = 0, ferramentasMs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        amb.enviar();
        componenteMs += double(t.nsecsElapsed()) / 1e6;
        t.restart();
        if (const QString erro = ferramentas.rodada(amb.sefaz.caFile()); !erro.isEmpty()) {
            state.SkipWithError(erro.toStdString().c_str());
            break;
        }
        ferramentasMs += double(t.nsecsElapsed()) / 1e6;
    }
    const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["componente_ms"] = componenteMs / n;
    state.counters["ferramentas_ms"] = ferramentasMs / n;
    state.counters["razao"] = ferramentasMs > 0 ? componenteMs / ferramentasMs : 0;
    state.counters["notas_por_s_componente"] = componenteMs > 0 ? 1000.0 * n / componenteMs : 0;
}
BENCHMARK(BM_EnviarContraFerramentas)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace

BENCHMARK_MAIN();
