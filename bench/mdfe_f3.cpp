// Speed of the manifest's "F3 | Transmitir" up to the send, for a road manifest of 1,000 NF-e keys
// unloaded in 50 municipalities: the stored rows read and built into the component's MDF-e
// (PreencheMDFe), its XML generated and its key and XML stored, as TransmiteMDFe does before
// Enviar, then the signature and the schema validation Enviar does before it posts (the query of
// a key already stored is left out: it asks the authority, and only a second press has one).
// Beside it, in the same run, the command-line tools a script would use on the same XML (xmlsec1
// --sign, then xmllint --noout --schema mdfe_v3.00.xsd), and their start alone (--version): the
// goal is the F3 within the two tools' time together less their start ("razao" at most
// "meta_razao").
#include "MainBench.h"
#include "FerramentasXmlBench.h"
#include "TransporteBench.h"

#include "core/Dados.h"
#include "documents/model/UtilNFe.h"
#include "fiscal/DmNFe.h"
#include "platform/db/UnitOfWork.h"
#include "platform/security/SecretStore.h"
#include "transport/DmMDFe.h"
#include "transport/NumeracaoMDFe.h"
#include "transport/PreencheMDFe.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace {

const QString kSenha = u"bench-mdfe"_s;
const QString kPlaca = u"ABC1D23"_s;
const QString kEsquemas = QStringLiteral(RIDA_SOURCE_DIR "/schemas/mdfe/schemas/v3_0");
constexpr int kNotas = 1000;
constexpr int kMunicipios = 50;
// The recipients' companies: the manifest lets each download it, and layout 3.00 takes at most
// ten such downloaders, so the 50 delivery places belong to ten customers.
constexpr int kClientes = 10;

struct Ambiente : benchsupport::BancoTransporte {
    std::unique_ptr<transport::TDmMDFe> dm;
    int manifesto = 0;
};
std::unique_ptr<Ambiente> g_ambiente;

// The issuer carrying its own sales, its MDF-e parameters (certificate in a file, the schemas of
// the repository), the carrier with its driver, the tractor with two trailers and one recipient in
// each of the 50 unloading municipalities, as the MDF-e tests set them up.
void cadastros(Ambiente &a)
{
    core::TDados &d = *a.dados;
    a.empresa();
    const QString pfx = a.certificado(u"11222333000181"_s, kSenha);
    for (const char *p : {"mdfe", "eventos", "salvar", "pdf"})
        QDir().mkpath(a.pasta.file(QLatin1String(p)));
    a.executa(u"update or insert into VENDAS_PARAMETROS (EMPRESA, UF, AMBIENTE, TIPO_EMISSAO, CRYPTLIB, HTTPLIB, XMLSIGN,"
               " SSL_TIPO, CAMINHO_CERTIFICADO, SENHACERTIFICADO, MDFE_VERSAO, MDFE_SERIE, MDFE_PATH_MDFE,"
               " MDFE_PATH_EVENTO, MDFE_PATH_SALVAR, MDFE_PATH_SCHEMA, MDFE_PATH_PDF, VISUALIZAR) values (1, 'SP', 1, 4,"
               " '3', '2', '4', 5, :PFX, :SENHA, 1, 1, :MDFE, :EVENTO, :SALVAR, :SCHEMA, :PDF, 'N') matching (EMPRESA)"_s,
            {{u"PFX"_s, pfx},
             {u"SENHA"_s, security::protectSecret(kSenha)},
             {u"MDFE"_s, a.pasta.file(u"mdfe"_s)},
             {u"EVENTO"_s, a.pasta.file(u"eventos"_s)},
             {u"SALVAR"_s, a.pasta.file(u"salvar"_s)},
             {u"SCHEMA"_s, kEsquemas},
             {u"PDF"_s, a.pasta.file(u"pdf"_s)}});
    a.executa(u"insert into TRANSPORTADORA (CODIGO, NOME, CNPJ, IE, UF, ATIVO, EMPRESA)"
               " values (1, 'FROTA PARCEIRA LTDA', '11.444.777/0001-61', '987.654.321.000', 'SP', 'S', 1)"_s);
    a.executa(u"insert into TRANSPORTADORA_MOTORISTA (CODIGO, FK_TRANSPORTADORA, NOME, CPF)"
               " values (1, 1, 'JOAO DA SILVA', '52998224725')"_s);
    a.executa(u"insert into VEICULOS_CAVALO (PLACA, UF, RENAVAM, RNTC, TIPO, CARROCERIA, ATIVO, TARA, PESO)"
               " values (:P, 'SP', '12345678901', '12345678', 3, 1, 'S', 8000.6, 30000)"_s,
            {{u"P"_s, kPlaca}});
    for (int r = 1; r <= 2; ++r)
        a.executa(u"insert into VEICULOS_REBOQUE (CODIGO, PLACA_CAVALO, PLACA, UF, RNTC, RENAVAM, CARROCERIA, PESO, TARA)"
                   " values (:C, :P, :R, 'SP', :RNTC, :RENAVAM, 2, 25000, 7000)"_s,
                {{u"C"_s, r}, {u"P"_s, kPlaca}, {u"R"_s, u"REB%1A1%1"_s.arg(r)}, {u"RNTC"_s, u"8765432%1"_s.arg(r)},
                 {u"RENAVAM"_s, u"1098765432%1"_s.arg(r)}});
    db::Query cidade(d.Conexao), destinatario(d.Conexao);
    cidade.setSql(u"update or insert into CIDADE (CODIGO, DESCRICAO, UF, CODUF) values (:C, :D, 'RJ', 33) matching (CODIGO)"_s);
    destinatario.setSql(u"insert into CTE_DESTINATARIO (CODIGO, NOME, ID_CIDADE, CIDADE, UF, CNPJ, FK_EMPRESA)"
                        " values (:C, :N, :M, :D, 'RJ', :CNPJ, 1)"_s);
    std::vector<QVariantList> cidades, destinatarios;
    for (int m = 1; m <= kMunicipios; ++m) {
        const int codigo = 3300000 + m * 100 + 1;
        const QString nome = u"MUNICIPIO DE DESCARGA %1"_s.arg(m);
        cidades.push_back({codigo, nome});
        destinatarios.push_back({m, u"CLIENTE %1 LOJA %2"_s.arg(m % kClientes).arg(m), codigo, nome,
                                 u"33.000.%1/0001-01"_s.arg(100 + m % kClientes, 3, 10, QLatin1Char('0'))});
    }
    cidade.execBatch(cidades);
    destinatario.execBatch(destinatarios);
    d.Conexao.commit();
}

// The open "NFE" manifest SP -> RJ through MG with its 1,000 NF-e, spread over the recipients in
// turn (one prepared insert for all).
int manifesto(Ambiente &a)
{
    core::TDados &d = *a.dados;
    QVariantMap c{{u"FK_EMPRESA"_s, 1},         {u"SERIE"_s, 1},           {u"DATA"_s, QDate(2026, 3, 4)},
                  {u"SITUACAO"_s, u"A"_s},      {u"TIPO_MDFE"_s, u"NFE"_s}, {u"TIPO"_s, u"ETC"_s},
                  {u"FK_TRANSPORTADOR"_s, 1},   {u"FK_MOTORISTA"_s, 1},    {u"PLACA"_s, kPlaca},
                  {u"CARGA_PROPRIA"_s, u"S"_s}, {u"UF_INICIO"_s, u"SP"_s}, {u"UF_FIM"_s, u"RJ"_s},
                  {u"ID_ORIGEM"_s, 3550308},    {u"ID_DESTINO"_s, 3300101}, {u"ID_MUNICIPIO"_s, u"0"_s},
                  {u"QTD_CTE"_s, kNotas},       {u"VALOR_CARGA"_s, u"5000000.00"_s}, {u"QTD_CARGA"_s, u"28000.000"_s},
                  {u"UNIDADE_CARGA"_s, u"1"_s}, {u"TIPO_CARGA"_s, 4},      {u"PRODUTO_PREDOMINANTE"_s, u"ARROZ TIPO 1"_s},
                  {u"NCM"_s, u"10063021"_s},    {u"RESP_SEGURO"_s, 1},     {u"INFCPL"_s, u"ENTREGA AGENDADA"_s}};
    transport::NumeracaoMDFe numeracao(d.Conexao);
    int codigo = 0;
    db::unitOfWork(d.Conexao, [&] { codigo = numeracao.InsereMDFe(c).codigo; });
    a.executa(u"insert into MDFE_PERCURSO (CODIGO, FK_MDFE_MASTER, UF) values (1, :M, 'MG')"_s, {{u"M"_s, codigo}});
    db::Query q(d.Conexao);
    q.setSql(u"insert into MDFE_DETALHE (CODIGO, FK_MDFE_MASTER, CHAVE, NUMERO, FK_DESTINATARIO, VALOR, PESO)"
             " values (:C, :M, :K, :N, :D, 5000, 28)"_s);
    std::vector<QVariantList> linhas;
    linhas.reserve(kNotas);
    for (int n = 1; n <= kNotas; ++n)
        linhas.push_back({n, codigo,
                          docfiscal::MontarChaveAcesso(35, QDateTime(QDate(2026, 3, 1), QTime(8, 0)), u"11222333000181"_s,
                                                       55, 1, n, 1, 10000000 + n),
                          n, 1 + n % kMunicipios});
    q.execBatch(linhas);
    d.Conexao.commit();
    return codigo;
}

Ambiente &ambiente()
{
    if (g_ambiente)
        return *g_ambiente;
    auto a = std::make_unique<Ambiente>();
    cadastros(*a);
    a->abreEmpresa();
    a->manifesto = manifesto(*a);
    a->dm = std::make_unique<transport::TDmMDFe>(*a->dados, *a->nfe);
    g_ambiente = std::move(a);
    return *g_ambiente;
}

// F3 up to the send: the company's settings into the component, the manifest built from its rows
// and its XML generated, its key and XML kept in one unit of work, then signed and validated, each
// step timed in `etapas`. The signed XML.
QString f3(Ambiente &a, benchsupport::Etapas &etapas)
{
    core::TDados &d = *a.dados;
    mdfe::TDAZuMDFe &c = a.dm->DAZuMDFe;
    etapas.inicio();
    a.dm->ConfiguraMDFe();
    c.Manifestos().Clear();
    transport::PreencheMDFe(d, a.manifesto, c.Manifestos());
    etapas.marca("linhas_e_modelo");
    c.Manifestos().GerarMDFe();
    etapas.marca("xml");
    mdfe::TManifesto &m = c.Manifestos()[0];
    db::unitOfWork(d.Conexao, [&] {
        d.Conexao.execSQL(u"update MDFE_MASTER set PROTOCOLO = :P, CHAVE = :C, XML = :X where CODIGO = :CODIGO"_s,
                          {{u"P"_s, m.MDFe().procMDFe.nProt},
                           {u"C"_s, m.MDFe().infMDFe.Id.mid(4)},
                           {u"X"_s, m.XMLOriginal()},
                           {u"CODIGO"_s, a.manifesto}});
    });
    etapas.marca("gravacao");
    c.Manifestos().Assinar();
    etapas.marca("xml_e_assinatura");
    c.Manifestos().Validar();
    etapas.marca("validacao");
    return m.XMLAssinado();
}

void BM_MDFe_F3ContraFerramentas(benchmark::State &state)
{
    Ambiente &a = ambiente();
    // Warm: the certificate read and the schemas parsed once, as in a program that has sent before.
    benchsupport::Etapas etapas;
    QString xml;
    try {
        xml = f3(a, etapas);
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return;
    }
    etapas.zera();
    if (xml.count(u"<chNFe>"_s) != kNotas || xml.count(u"<infMunDescarga>"_s) != kMunicipios) {
        state.SkipWithError("the manifest does not carry its NF-e keys in their municipalities");
        return;
    }
    benchsupport::FerramentasXml ferramentas(a.pasta.path(), u"mdfe"_s, xml, a.pasta.file(u"certificado.pfx"_s), kSenha,
                                             u"http://www.portalfiscal.inf.br/mdfe"_s, u"infMDFe"_s,
                                             kEsquemas + u"/mdfe_v3.00.xsd"_s);
    double componente = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(f3(a, etapas).size());
        componente += double(t.nsecsElapsed()) / 1e6;
        if (!ferramentas.rodada()) {
            state.SkipWithError(ferramentas.erro().toStdString().c_str());
            return;
        }
    }
    state.counters["chaves_nfe"] = kNotas;
    state.counters["municipios"] = kMunicipios;
    ferramentas.registra(state, componente);
    etapas.registra(state, double(state.iterations()));
}
BENCHMARK(BM_MDFe_F3ContraFerramentas)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    // The DAMDFE printer the data module links lays out with the fonts of a GUI application, offscreen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return benchsupport::rodaBenchmarks(argc, argv, [] { g_ambiente.reset(); });
}
