// Speed of the road CT-e's "F3 | Transmitir" up to the send, for CT-e of 1, 100 and 1,000 NF-e
// keys: the stored rows read and built into the component's CT-e (PreencheCTe), its XML written,
// signed and validated against its schema, and its key and signed XML stored, as TransmiteCTe does
// before Enviar (the query of a key already stored is left out: it asks the authority, and only a
// second press has one). Beside it, in the same run, the command-line tools a script would use on
// the same XML (xmlsec1 --sign, then xmllint --noout --schema cte_v4.00.xsd), and their start
// alone (--version): the goal is the F3 within the two tools' time together less their start
// ("razao" at most "meta_razao"). Enviar then signs and validates the same CT-e again before it
// posts: timed apart, and held against the tools with it ("razao_com_segunda_assinatura").
#include "MainBench.h"
#include "FerramentasXmlBench.h"
#include "TransporteBench.h"

#include "core/Consultas.h"
#include "core/Dados.h"
#include "documents/model/UtilNFe.h"
#include "fiscal/DmNFe.h"
#include "platform/db/UnitOfWork.h"
#include "platform/security/SecretStore.h"
#include "transport/CadCTe.h"
#include "transport/DmCTe.h"
#include "transport/PreencheCTe.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <map>

using namespace Qt::StringLiterals;

namespace {

const QString kSenha = u"bench-cte"_s;
const QString kPlaca = u"CTE1A23"_s;
const QString kEsquemas = QStringLiteral(RIDA_SOURCE_DIR "/schemas/cte/schemas/v4_0");

struct Ambiente : benchsupport::BancoTransporte {
    std::unique_ptr<transport::TdmCTe> dm;
    std::map<int, int> conhecimentos; // NF-e keys -> CTE_MASTER.CODIGO
};
std::unique_ptr<Ambiente> g_ambiente;

// The carrier company, its CT-e parameters (certificate in a file, schemas of the repository) and
// the registries a road CT-e names, as the CT-e tests set them up.
void cadastros(Ambiente &a)
{
    a.empresa();
    const QString pfx = a.certificado(u"11222333000181"_s, kSenha);
    for (const char *p : {"cte", "eventos", "pdf", "inu"})
        QDir().mkpath(a.pasta.file(QLatin1String(p)));
    a.executa(u"update or insert into VENDAS_PARAMETROS (EMPRESA, UF, AMBIENTE, TIPO_EMISSAO, CRYPTLIB, HTTPLIB, XMLSIGN,"
               " SSL_TIPO, CAMINHO_CERTIFICADO, SENHACERTIFICADO, VERSAO_CTE, CTE_SERIE, CTE_NUMERO, PATH_ENVIADAS_CTE,"
               " PATH_EVENTO_CTE, PATH_SALVAR_CTE, PATH_SCHEMA_CTE, PATH_PDF_CTE, PATH_INU_CTE, VISUALIZAR,"
               " TIPO_CONTRIBUINTE_CTE, CTE_PIS, CTE_COFINS) values (1, 'SP', 1, 4, '3', '2', '4', 5, :PFX, :SENHA, 2, '1',"
               " 1, :CTE, :EVENTO, :CTE, :SCHEMA, :PDF, :INU, 'N', 0, 1.65, 7.60) matching (EMPRESA)"_s,
            {{u"PFX"_s, pfx},
             {u"SENHA"_s, security::protectSecret(kSenha)},
             {u"CTE"_s, a.pasta.file(u"cte"_s)},
             {u"EVENTO"_s, a.pasta.file(u"eventos"_s)},
             {u"SCHEMA"_s, kEsquemas},
             {u"PDF"_s, a.pasta.file(u"pdf"_s)},
             {u"INU"_s, a.pasta.file(u"inu"_s)}});
    a.executa(u"update CONFIG set EMPRESA = 'SOFTWARE CASA', CNPJ = '33.000.167/0001-01', CONTATO = 'SUPORTE',"
               " EMAIL_SUPORTE = 'suporte@softwarecasa.com.br', FONE1 = '(48)3333-1111'"_s);
    a.executa(u"update or insert into CFOP (CODIGO, DESCRICAO, ATIVO) values (5353, 'PRESTACAO DE SERVICO DE TRANSPORTE"
               " A ESTABELECIMENTO COMERCIAL', 'S') matching (CODIGO)"_s);
    a.executa(u"update or insert into CIDADE (CODIGO, DESCRICAO, UF, CODUF) values (3304557, 'RIO DE JANEIRO', 'RJ', 33)"
               " matching (CODIGO)"_s);
    a.executa(u"insert into CTE_REMETENTE (CODIGO, NOME, ENDERECO, NUMERO, BAIRRO, ID_CIDADE, CIDADE, CEP, UF, CNPJ, IE,"
               " CONTRIBUINTE, FK_EMPRESA, ATIVO) values (1, 'INDUSTRIA PAULISTA LTDA', 'AV PAULISTA', '1000', 'BELA VISTA',"
               " 3550308, 'SAO PAULO', '01310100', 'SP', '11.444.777/0001-61', '111.222.333.444', 'S', 1, 1)"_s);
    a.executa(u"insert into CTE_DESTINATARIO (CODIGO, NOME, ENDERECO, NUMERO, BAIRRO, ID_CIDADE, CIDADE, CEP, UF, CNPJ, IE,"
               " FK_EMPRESA, ATIVO) values (1, 'MERCADO CARIOCA', 'RUA DO OUVIDOR', '50', 'CENTRO', 3304557,"
               " 'RIO DE JANEIRO', '20040030', 'RJ', '33.000.167/0001-01', 'isento', 1, 1)"_s);
    a.executa(u"insert into TRANSPORTADORA (CODIGO, NOME, CNPJ, UF, ATIVO, EMPRESA)"
               " values (1, 'FROTA PARCEIRA LTDA', '11.444.777/0001-61', 'SP', 'S', 1)"_s);
    a.executa(u"insert into VEICULOS_CAVALO (PLACA, UF, RENAVAM, RNTC, TIPO, CARROCERIA, ATIVO, TARA, PESO)"
               " values (:P, 'SP', '12345678901', '44556677', 3, 1, 'S', 8000.6, 30000)"_s,
            {{u"P"_s, kPlaca}});
    a.executa(u"insert into VEICULOS_REBOQUE (CODIGO, PLACA_CAVALO, PLACA, UF, RNTC, RENAVAM, CARROCERIA, PESO, TARA)"
               " values (1, :P, 'REB1A11', 'SP', '87654321', '10987654321', 2, 25000, 7000)"_s,
            {{u"P"_s, kPlaca}});
}

// An open road CT-e of `notas` NF-e lines (one prepared insert for all) with one insurer.
int conhecimento(Ambiente &a, int notas)
{
    core::TDados &d = *a.dados;
    QVariantMap c{{u"FKEMPRESA"_s, 1},           {u"SERIE"_s, 1},           {u"MODELO"_s, 57},
                  {u"TIPO"_s, u"RODO"_s},        {u"SITUACAO"_s, u"A"_s},   {u"DATA"_s, QDate(2026, 3, 1)},
                  {u"CFOP"_s, 5353},             {u"CODMUNINI"_s, 3550308}, {u"UFINI"_s, u"SP"_s},
                  {u"CODMUNFIM"_s, 3304557},     {u"UFFIM"_s, u"RJ"_s},     {u"FKTRANSPORTADOR"_s, 1},
                  {u"FK_REMETENTE"_s, 1},        {u"FK_DESTINATARIO"_s, 1}, {u"TOMADOR"_s, u"0"_s},
                  {u"FK_VEICULO"_s, kPlaca},     {u"DATA_ENTREGA"_s, QDate(2026, 3, 6)}, {u"FINALIDADE"_s, 0},
                  {u"DOCUMENTO"_s, u"N"_s},      {u"METRAGEM"_s, u"1"_s},   {u"QTD"_s, u"1250.125"_s},
                  {u"VALOR_CARGA"_s, u"15000.50"_s}, {u"VALOR_SERVICO"_s, u"1200.00"_s}, {u"RECEBIDO"_s, u"1200.00"_s},
                  {u"TOTAL"_s, 0},               {u"CST_ICMS"_s, u"00"_s},  {u"BASE_ICMS"_s, u"1200.00"_s},
                  {u"ALIQUOTA_ICMS"_s, u"12.00"_s}, {u"VALOR_ICMS"_s, u"144.00"_s}, {u"OUTROS_TRIBUTOS"_s, u"50.00"_s}};
    int codigo = 0;
    db::unitOfWork(d.Conexao, [&] { codigo = transport::InsereCTe(d, c); });
    const int primeira = core::primeiroInteiro(d.Conexao, u"select coalesce(max(CODIGO), 0) from CTE_DETALHE"_s, {});
    db::Query q(d.Conexao);
    q.setSql(u"insert into CTE_DETALHE (CODIGO, FK_CTE_MASTER, NUMERO, CHAVE, DESCRICAO, UNIDADE, QTD, PRECO, TOTAL)"
             " values (:C, :M, :N, :K, :D, 'UN', 1, :T, :T)"_s);
    std::vector<QVariantList> linhas;
    linhas.reserve(size_t(notas));
    for (int n = 1; n <= notas; ++n) {
        const QString chave = docfiscal::MontarChaveAcesso(35, QDateTime(QDate(2026, 3, 1), QTime(8, 0)),
                                                           u"11444777000161"_s, 55, 1, codigo * 10000 + n, 1, 10000000 + n);
        linhas.push_back({primeira + n, codigo, n, chave, u"MERCADORIA %1"_s.arg(n), u"%1.00"_s.arg(100 + n % 900)});
    }
    q.execBatch(linhas);
    d.Conexao.execSQL(u"insert into CTE_SEGURADORA (CODIGO, FK_CTE, RESPONSAVEL, NOME, CNPJ, APOLICE, AVERBACAO,"
                      " VALOR_SEGURADO) values (:C, :M, 'Emitente do CT-e', 'SEGURADORA BRASIL', '33.164.021/0001-00',"
                      " 'APOL-1', 'AVER-1', 15000.50)"_s,
                      {{u"C"_s, codigo}, {u"M"_s, codigo}});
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
    for (int notas : {1, 100, 1000})
        a->conhecimentos[notas] = conhecimento(*a, notas);
    a->dm = std::make_unique<transport::TdmCTe>(*a->dados, *a->nfe);
    g_ambiente = std::move(a);
    return *g_ambiente;
}

// F3 up to the send: the company's settings into the component, the CT-e built from its rows,
// signed and validated, and its key and signed XML kept in one unit of work, each step timed in
// `etapas`. The signed XML.
QString f3(Ambiente &a, int codigo, benchsupport::Etapas &etapas)
{
    core::TDados &d = *a.dados;
    cte::TDAZuCTe &c = a.dm->DAZuCTe;
    etapas.inicio();
    a.dm->ConfiguraCTe();
    c.Conhecimentos().Clear();
    transport::PreencheCTe(d, codigo, c.Conhecimentos());
    etapas.marca("linhas_e_modelo");
    c.Conhecimentos().Assinar();
    etapas.marca("xml_e_assinatura");
    c.Conhecimentos().Validar();
    etapas.marca("validacao");
    cte::Conhecimento &doc = c.Conhecimentos()[0];
    db::unitOfWork(d.Conexao, [&] {
        d.Conexao.execSQL(u"update CTE_MASTER set CHAVE = :C, XML = :X where CODIGO = :CODIGO"_s,
                          {{u"C"_s, doc.CTe().infCTe.Id.mid(3)}, {u"X"_s, doc.XMLOriginal()}, {u"CODIGO"_s, codigo}});
    });
    etapas.marca("gravacao");
    return doc.XMLOriginal();
}

void BM_CTe_F3ContraFerramentas(benchmark::State &state)
{
    Ambiente &a = ambiente();
    const int notas = int(state.range(0));
    const int codigo = a.conhecimentos.at(notas);
    // Warm: the certificate read and the schema parsed once, as in a program that has sent before.
    benchsupport::Etapas etapas;
    const QString xml = f3(a, codigo, etapas);
    etapas.zera();
    if (xml.count(u"<infNFe>"_s) != notas) {
        state.SkipWithError("the CT-e does not carry its NF-e keys");
        return;
    }
    benchsupport::FerramentasXml ferramentas(a.pasta.path(), u"cte-%1"_s.arg(notas), xml, a.pasta.file(u"certificado.pfx"_s),
                                             kSenha, u"http://www.portalfiscal.inf.br/cte"_s, u"infCte"_s,
                                             kEsquemas + u"/cte_v4.00.xsd"_s);
    double componente = 0, reassinatura = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(f3(a, codigo, etapas).size());
        componente += double(t.nsecsElapsed()) / 1e6;
        // Not in the F3 above: Enviar signs and validates the same CT-e once more before it posts.
        t.restart();
        a.dm->DAZuCTe.Conhecimentos().Assinar();
        a.dm->DAZuCTe.Conhecimentos().Validar();
        reassinatura += double(t.nsecsElapsed()) / 1e6;
        if (!ferramentas.rodada()) {
            state.SkipWithError(ferramentas.erro().toStdString().c_str());
            return;
        }
    }
    state.counters["chaves_nfe"] = notas;
    ferramentas.registra(state, componente);
    etapas.registra(state, double(state.iterations()));
    // The same held against the tools with the send's second signature and validation counted in.
    const double rodadas = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["envio_assina_e_valida_de_novo_ms"] = reassinatura / rodadas;
    const double semPartida = state.counters["ferramentas_sem_partida_ms"];
    state.counters["razao_com_segunda_assinatura"] = semPartida > 0 ? (componente + reassinatura) / rodadas / semPartida : 0;
}
BENCHMARK(BM_CTe_F3ContraFerramentas)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    // The DACTE printer the data module links lays out with the fonts of a GUI application, offscreen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return benchsupport::rodaBenchmarks(argc, argv, [] { g_ambiente.reset(); });
}
