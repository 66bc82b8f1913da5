// Send-all of the NFC-e screen ("Deseja Enviar Todos?" answered yes) over 100 saved receipts
// against the local tax authority: each re-taxed, filled, signed, validated, sent over TLS with
// the client certificate and stored with its fiscal stock. Reports receipts per second.
#include "EsquemaBench.h"

#include "core/CamposDataset.h"
#include "core/DMEstoque.h"
#include "core/Dados.h"
#include "fiscal/DmNFe.h"
#include "fiscal/FrmNFCe.h"
#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "platform/security/SecretStore.h"
#include "support/Produto.h"
#include "support/ScriptedDialogs.h"
#include "support/SimuladorSefaz.h"
#include "support/TempDir.h"
#include "support/TestCertificateAuthority.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

namespace {

constexpr int kRecibos = 100;

struct Ambiente {
    base::ClockOverride relogio{QDateTime(QDate(2026, 3, 4), QTime(10, 11, 12))};
    testsupport::TempDir pasta;
    std::unique_ptr<base::ProgramFolderOverride> programa;
    std::unique_ptr<testsupport::TestDatabase> banco;
    std::unique_ptr<testsupport::SimuladorSefaz> sefaz;
    std::unique_ptr<core::TDados> dados;
    std::unique_ptr<fiscal::TdmNFe> nfe;
    std::unique_ptr<core::TDMEstoque> estoque;
    int numero = 0;
};
std::unique_ptr<Ambiente> g_ambiente;

void executa(core::TDados &d, const QString &sql, const QVariantMap &p = {})
{
    d.Conexao.execSQL(sql, p);
    d.Conexao.commit();
}

void escreve(const QString &arquivo, const QByteArray &conteudo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the bench's files");
    f.write(conteudo);
}

// The program folder: Banco.ini, the schemas, the endpoint table at the simulator, the certificate.
void preparaPasta(Ambiente &a)
{
    escreve(a.pasta.file(QStringLiteral("Banco.ini")),
            ("[BD]\r\nIP=\r\nPath=" + a.banco->path() + "\r\n").toUtf8());
    QFile::link(QStringLiteral(RIDA_BENCH_BIN_DIR "/Schemas"), a.pasta.file(QStringLiteral("Schemas")));
    QString ini = QStringLiteral("[NFCe_SP_H]\r\n");
    for (const auto &[chave, servico] : {std::pair{"NfeAutorizacao_4.00", "NFeAutorizacao4"},
                                         std::pair{"NfeRetAutorizacao_4.00", "NFeRetAutorizacao4"},
                                         std::pair{"NfeConsultaProtocolo_4.00", "NFeConsultaProtocolo4"},
                                         std::pair{"NfeStatusServico_4.00", "NFeStatusServico4"}})
        ini += QString::fromLatin1(chave) + u'=' + a.sefaz->url(QString::fromLatin1(servico)) + QStringLiteral("\r\n");
    ini += QStringLiteral("URL-QRCode_2.00=https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode\r\n"
                          "URL-ConsultaNFCe_2.00=https://www.homologacao.nfce.fazenda.sp.gov.br/consulta\r\n");
    escreve(a.pasta.file(QStringLiteral("DAZuNFeServicos.ini")), ini.toUtf8());
    testsupport::A1Options o;
    o.cnpj = QStringLiteral("34128745000152");
    escreve(a.pasta.file(QStringLiteral("loja.pfx")), testsupport::TestCertificateAuthority::instance().issueA1(o, QStringLiteral("a1")));
    for (const char *p : {"nfce/salvar", "nfce/enviadas", "nfce/pdf"})
        QDir().mkpath(a.pasta.file(QString::fromLatin1(p)));
}

void preparaLoja(Ambiente &a)
{
    core::TDados &d = *a.dados;
    executa(d, QStringLiteral("update or insert into EMPRESA (CODIGO, CNPJ, IE, RAZAO, FANTASIA, ENDERECO, NUMERO, BAIRRO, "
                              "ID_CIDADE, CIDADE, UF, ID_UF, CEP, FONE, CRT, INFORMAR_GTIN, EXIBE_ESTOQUE_FISCAL) values "
                              "(1, '34.128.745/0001-52', '803.879.214.167', 'ALIMENTOS LTDA', 'ALIMENTOS SAUDAVEIS', "
                              "'RUA FONSECA', '2', 'DISTRITO III', 3549102, 'SAO JOAO DA BOA VISTA', 'SP', 35, '13877123', "
                              "'(19)1234-5678', 3, 'S', 'S') matching (CODIGO)"));
    d.idEmpresa = 1;
    d.idUsuario = 1;
    core::reabre(d.qryEmpresa);
    d.qryEmpresa.locate(QStringLiteral("CODIGO"), 1);
    d.nometerminal = core::TDados::Getcomputer();
    d.CriaTerminal();
    executa(d, QStringLiteral("update VENDAS_TERMINAIS set SERIE = '1', TIPOIMPRESSORA = '0' where NOME = :N"),
            {{QStringLiteral("N"), d.nometerminal}});
    executa(d,
            QStringLiteral("update VENDAS_PARAMETROS set AMBIENTE = 1, TIPO_EMISSAO = 4, CRYPTLIB = '3', HTTPLIB = '2', "
                           "XMLSIGN = '4', VERSAONFE = 3, VERSAOQRCODE = 2, AGUARDAR = 1, TENTATIVAS = 5, INTERVALO = 1, "
                           "AJUSTARAUTO = 'N', VISUALIZAR = 'N', SALVARSOAP = 'N', LITERAL = 'N', UF = 'SP', SSL_TIPO = 5, "
                           "PATHSCHEMAS = NULL, PATHSCHEMAS_NFE = NULL, PATHSALVAR = :S, PATHNFE = :E, PATHPDF = :P, IDTOKEN = '2', TOKEN = :T, "
                           "CAMINHO_CERTIFICADO = :C, SENHACERTIFICADO = :SE, CLIENTE_PADRAO = 1, TIPO_APLICATIVO = 'N' "
                           "where EMPRESA = 1"),
            {{QStringLiteral("S"), a.pasta.file(QStringLiteral("nfce/salvar"))},
             {QStringLiteral("E"), a.pasta.file(QStringLiteral("nfce/enviadas"))},
             {QStringLiteral("P"), a.pasta.file(QStringLiteral("nfce/pdf"))},
             {QStringLiteral("T"), security::protectSecret(QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"))},
             {QStringLiteral("C"), a.pasta.file(QStringLiteral("loja.pfx"))},
             {QStringLiteral("SE"), security::protectSecret(QStringLiteral("a1"))}});
    executa(d, QStringLiteral("insert into IBPT (CODIGO, NACIONALFEDERAL, IMPORTADOSFEDERAL, ESTADUAL, MUNICIPAL) "
                              "values ('21069090', '13.45', '15.45', '18.00', '0.00')"));
    testsupport::Produto p;
    p.codigo = 1;
    p.qtd = 1000000;
    p.fiscal = 1000000.0;
    p.ncm = QStringLiteral("21069090");
    testsupport::makeProduto(d.Conexao, p);
    executa(d, QStringLiteral("update PRODUTO set CSTICMS = '000', CSTS = '01', ALIQ_ICM = 18, ALIQ_PIS = 1.65, "
                              "ALIQ_COF = 7.6, CFOP = '5102', UNIDADE = 'UN', ORIGEM = '0', CODBARRA = '7891000315507' "
                              "where CODIGO = 1"));
}

Ambiente &ambiente()
{
    if (g_ambiente)
        return *g_ambiente;
    auto a = std::make_unique<Ambiente>();
    a->banco = std::make_unique<testsupport::TestDatabase>();
    benchsupport::aplicaEsquema(a->banco->connection());
    a->sefaz = std::make_unique<testsupport::SimuladorSefaz>();
    a->programa = std::make_unique<base::ProgramFolderOverride>(a->pasta.path());
    preparaPasta(*a);
    a->dados = std::make_unique<core::TDados>();
    a->dados->DataModuleCreate();
    preparaLoja(*a);
    a->nfe = std::make_unique<fiscal::TdmNFe>(*a->dados);
    a->nfe->DAZuNFe.SSL().ArquivoCA = a->sefaz->caFile();
    a->estoque = std::make_unique<core::TDMEstoque>(*a->dados);
    g_ambiente = std::move(a);
    return *g_ambiente;
}

// The receipts as the sale closing saves them, numbered after the last ones.
void gravaRecibos(Ambiente &a)
{
    db::Connection &c = a.dados->Conexao;
    for (int i = 0; i < kRecibos; ++i) {
        const int n = ++a.numero;
        c.execSQL(QStringLiteral("insert into NFCE_MASTER (CODIGO, NUMERO, SERIE, MODELO, CNF, SITUACAO, FKEMPRESA, "
                                 "ID_EMITENTE, ID_CLIENTE, DATA_EMISSAO, SUBTOTAL, DESCONTO, OUTROS, TOTAL, DINHEIRO, TROCO) "
                                 "values (:C, :C, '1', '65', :CNF, 'G', 1, 1, 1, '2026-03-04', 10, 0, 0, 10, 10, 0)"),
                  {{QStringLiteral("C"), n}, {QStringLiteral("CNF"), QString::number(40718259 + n)}});
        c.execSQL(QStringLiteral("insert into NFCE_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, "
                                 "VDESCONTO, OUTROS) values (:C, :C, 1, 1, 1, 10, 10, 0, 0)"),
                  {{QStringLiteral("C"), n}});
    }
    c.commit();
}

void BM_NFCe_EnviarTodos(benchmark::State &state)
{
    {
        Ambiente &a = ambiente();
        testsupport::ScriptedDialogs dialogos;
        fiscal::TfrmNFCe tela(*a.dados, *a.nfe, *a.estoque);
        tela.DataInicial = QDate(2026, 3, 1);
        tela.DataFinal = QDate(2026, 3, 31);
        tela.Aba = 3; // "Gravados"
        tela.idx = 1;
        int enviados = 0;
        for (auto _ : state) {
            state.PauseTiming();
            gravaRecibos(a);
            tela.localiza();
            dialogos.expectQuestion(true, QStringLiteral("Deseja Enviar Todos?"));
            state.ResumeTiming();
            tela.Transmitir();
            enviados += kRecibos;
        }
        const int autorizados = a.dados->Conexao.execSQL(QStringLiteral("update NFCE_MASTER set FLAG = 'N' where SITUACAO = 'T'"));
        a.dados->Conexao.commit();
        if (autorizados != enviados) {
            for (const QString &t : dialogos.texts())
                fprintf(stderr, "%s\n", qPrintable(t));
            state.SkipWithError("not every receipt was authorised");
        }
        state.counters["recibos_por_segundo"] = benchmark::Counter(enviados, benchmark::Counter::kIsRate);
    }
    // Torn down here, in order, before the program's own statics go.
    g_ambiente.reset();
}
BENCHMARK(BM_NFCe_EnviarTodos)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

BENCHMARK_MAIN();
