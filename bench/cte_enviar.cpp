// Speed of the CT-e component's Enviar of one road CT-e of layout 4.00 carrying 200 NF-e keys
// against the local tax authority: sign, validate, zip, send over TLS with the client
// certificate, read the answer and build the cteProc. Each round sends a new number, so the
// authority authorises every one. Beside it, in the same run, the same work done by the
// command-line tools a script would use (xmlsec1 --sign, xmllint --schema cte_v4.00.xsd and curl
// posting the same envelope with the same client certificate), and the ratio of the two (the
// goal: at most 1.5).
#include "documents/cte/component/DAZuCTe.h"
#include "documents/cte/services/WebServicesCTe.h"
#include "platform/base/Paths.h"
#include "support/SimuladorSefaz.h"
#include "support/SimuladorSefazCTe.h"
#include "support/TestCertificateAuthority.h"
#include "support/esquemas/EsquemasFiscais.h"

#include "documents/cte/CTeWConteudoTestes.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <stdexcept>

using namespace cte;
using namespace Qt::StringLiterals;

namespace {

const QString kSenha = u"bench-senha"_s;
constexpr int kNotas = 200;

// The tests' normal road CT-e with its one NF-e made 200.
void preencher(TCTe &t)
{
    ctetestes::normal(t);
    auto &notas = t.infCTeNorm.infDoc.infNFe;
    notas.Clear();
    for (int i = 1; i <= kNotas; ++i)
        notas.New()->chave = ctetestes::chave(55, 1000 + i);
}

struct Ambiente {
    base::ProgramFolderOverride programa{QStringLiteral(RIDA_BENCH_BIN_DIR)};
    testsupport::SimuladorSefaz sefaz;
    testsupport::SimuladorCTe autoridade{sefaz};
    QTemporaryDir pasta;
    TDAZuCTe c;
    int numero = 1;
    QByteArray pfx;

    Ambiente()
    {
        dfe::TimeZoneConfNFe().ModoDeteccao = dfe::tzPCN;
        testsupport::A1Options o;
        o.cnpj = ctetestes::kCNPJEmitente;
        pfx = testsupport::TestCertificateAuthority::instance().issueA1(o, kSenha);
        TConfiguracoesCTe &conf = c.Configuracoes();
        conf.Arquivos().Salvar = false;
        conf.Geral().Salvar = false;
        conf.Arquivos().SetPathSalvar(pasta.filePath(u"salvar"_s));
        conf.Arquivos().SetPathSchemas(esquemas::pastaEsquemas() + u"/cte/schemas/v4_0"_s);
        conf.WebServices().Ambiente = dfe::taHomologacao;
        conf.WebServices().SetUF(u"SP"_s);
        const QString ini = pasta.filePath(u"DAZuCTeServicos.ini"_s);
        QFile f(ini);
        if (!f.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the endpoint table");
        f.write(autoridade.tabelaDeServicos().toUtf8());
        f.close();
        conf.Arquivos().SetIniServicos(ini);
        c.CarregarIniParams(false);
        c.SSL().ArquivoCA = sefaz.caFile();
        conf.Certificados().SetDadosPFX(pfx);
        conf.Certificados().SetSenha(kSenha);
        preencher(c.Conhecimentos().Add().CTe());
    }

    void enviar()
    {
        Conhecimento &d = c.Conhecimentos()[0];
        d.CTe().ide.nCT = ++numero;
        d.CTe().infCTe.Id.clear();
        d.CTe().procCTe = TProcCTe();
        d.GerarXML();
        if (!c.Enviar(numero, false, true))
            throw std::runtime_error(("not authorised: " + c.WebServices().Enviar.Msg()).toStdString());
    }
};

Ambiente &ambiente()
{
    static Ambiente amb;
    return amb;
}

void BM_EnviarCTe200Chaves(benchmark::State &state)
{
    Ambiente &amb = ambiente();
    amb.enviar(); // warm: certificate, schema and TLS session loaded
    for (auto _ : state)
        amb.enviar();
    state.counters["conhecimentos_por_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
// Real time: a send is mostly waiting for the authority, which this thread's processor time does not see.
BENCHMARK(BM_EnviarCTe200Chaves)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The files the tools work on, taken from one send of the component: the signed CT-e with its
// signature values emptied (the template xmlsec1 --sign fills), the signed CT-e for xmllint, the
// SOAP envelope the component posted, and the A1 as a PKCS#12 file.
struct Ferramentas {
    QTemporaryDir pasta;
    QString modelo, assinado, envelope, pfx, saida, esquema, url, acao;

    explicit Ferramentas(Ambiente &amb)
    {
        amb.enviar();
        // After the send the document's text is its cteProc: the tools work on the signed CTe in it.
        const QString proc = amb.c.Conhecimentos()[0].XMLOriginal();
        const qsizetype inicio = proc.indexOf(u"<CTe "_s), fim = proc.indexOf(u"</CTe>"_s);
        if (inicio < 0 || fim < 0)
            throw std::runtime_error("no CTe in the authorised text");
        const QString xml = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s + proc.mid(inicio, fim + 6 - inicio);
        QString vazio = xml;
        for (const char *valor : {"DigestValue", "SignatureValue", "X509Certificate"})
            vazio.replace(QRegularExpression(u"<%1>[^<]*</%1>"_s.arg(QLatin1String(valor))),
                          u"<%1></%1>"_s.arg(QLatin1String(valor)));
        modelo = grava(u"modelo.xml"_s, vazio.toUtf8());
        assinado = grava(u"assinado.xml"_s, xml.toUtf8());
        envelope = grava(u"envelope.xml"_s, amb.c.WebServices().Enviar.EnvelopeSoap().toUtf8());
        pfx = grava(u"a1.pfx"_s, amb.pfx);
        saida = pasta.filePath(u"xmlsec.xml"_s);
        esquema = esquemas::pastaEsquemas() + u"/cte/schemas/v4_0/cte_v4.00.xsd"_s;
        url = amb.sefaz.url(u"CTeRecepcaoSincV4"_s);
        acao = amb.sefaz.acao(u"CTeRecepcaoSincV4"_s);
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
            return programa + u" is not installed"_s;
        QProcess p;
        p.start(caminho, argumentos);
        p.waitForFinished(-1);
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return programa + u": "_s + QString::fromUtf8(p.readAllStandardError()).left(200);
        return {};
    }

    QString rodada(const QString &ca) const
    {
        QString erro =
            executa(u"xmlsec1"_s, {u"--sign"_s, u"--pkcs12"_s, pfx, u"--pwd"_s, kSenha, u"--id-attr:Id"_s,
                                   u"http://www.portalfiscal.inf.br/cte:infCte"_s, u"--output"_s, saida, modelo});
        if (erro.isEmpty())
            erro = executa(u"xmllint"_s, {u"--noout"_s, u"--schema"_s, esquema, assinado});
        if (erro.isEmpty())
            erro = executa(u"curl"_s,
                           {u"--silent"_s, u"--show-error"_s, u"--fail"_s, u"--output"_s, u"/dev/null"_s, u"--cacert"_s,
                            ca, u"--cert-type"_s, u"P12"_s, u"--cert"_s, pfx + u':' + kSenha, u"--header"_s,
                            u"Content-Type: application/soap+xml; charset=utf-8; action=\"%1\""_s.arg(acao),
                            u"--data-binary"_s, u'@' + envelope, url});
        return erro;
    }
};

// The component and the tools in the same run, round by round, so both see the same machine load.
void BM_EnviarCTeContraFerramentas(benchmark::State &state)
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
    state.counters["meta_razao"] = 1.5;
}
BENCHMARK(BM_EnviarCTeContraFerramentas)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace

BENCHMARK_MAIN();
