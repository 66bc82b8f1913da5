// The MDF-e tests' company, parameters, registries and stored manifests.
#include "MDFeFixture.h"

#include "core/CamposDataset.h"
#include "documents/model/UtilNFe.h"
#include "platform/db/UnitOfWork.h"
#include "platform/security/SecretStore.h"
#include "support/TestCertificateAuthority.h"
#include "transport/NumeracaoMDFe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace transporttest {

namespace {

// Builds the surroundings of an MDF-e test: two companies, a simulated authority with its service
// table, a certificate, the parameters and the registries that manifests point to. SetUp goes from
// the base's database to the simulators, the files, the rows and last the data modules, and
// TearDown releases them in reverse. The tests then store manifests with manifesto and hang
// documents and insurers on the code it returns. Writes through executa are committed at once, so
// a later rollback does not undo them.
const QString kSenha = u"a1-transportes"_s;

// The repository, found from the report folder the build names.
QString repositorio()
{
    // absolutePath() drops the last part of the path, so the result is the folder that holds the
    // report folder.
    return QFileInfo(QStringLiteral(RIDA_RELATORIO_DIR)).absolutePath();
}

} // namespace

void MDFeTest::SetUp()
{
    // The base comes first, since the statements below already use its connection and `dados`.
    SigninTest::SetUp();
    empresa(1, u"BOA VIAGEM"_s);
    empresa(2, u"OUTRA TRANSPORTADORA"_s);
    usuario(1, u"ADMIN"_s, u"SEGREDO"_s, true, true);
    executa(u"update EMPRESA set RAZAO = 'TRANSPORTES BOA VIAGEM LTDA', CNPJ = '11.222.333/0001-81', IE = '123.456.789.110',"
            " ENDERECO = 'RUA DAS FLORES', NUMERO = '100', BAIRRO = 'CENTRO', ID_CIDADE = 3550308, CIDADE = 'SAO PAULO',"
            " CEP = '01310100', UF = 'SP', ID_UF = 35, FONE = '1133334444', SITE = 'www.boaviagem.com.br' where CODIGO = 1"_s);
    executa(u"update EMPRESA set CNPJ = '11.444.777/0001-61', ID_UF = 35, ID_CIDADE = 3550308 where CODIGO = 2"_s);
    dados->idEmpresa = 1;
    dados->idUsuario = 1;
    // The company's row was changed by SQL above. The dataset is reopened to show the new values,
    // and then placed on company 1, the session's company.
    core::reabre(dados->qryEmpresa);
    ASSERT_TRUE(dados->qryEmpresa.locate(u"CODIGO"_s, 1));

    // The MDF-e simulator is built on the other one and refers to it, so sefaz has to exist first
    // and be released last.
    sefaz = std::make_unique<testsupport::SimuladorSefaz>();
    autoridade = std::make_unique<testsupport::SimuladorMDFe>(*sefaz);
    QFile tabela(pasta.file(u"DAZuMDFeServicos.ini"_s));
    ASSERT_TRUE(tabela.open(QIODevice::WriteOnly));
    tabela.write(autoridade->tabelaDeServicos().toUtf8());
    // Closing writes the buffered text out, so the table is complete before anything reads it.
    tabela.close();
    // The authority validates what it receives against the schemas beside the program.
    ASSERT_TRUE(QFile::link(repositorio() + u"/schemas"_s, pasta.file(u"Schemas"_s)));
    testsupport::A1Options o;
    o.cnpj = kCnpjEmpresa;
    QFile pfx(pasta.file(u"certificado.pfx"_s));
    ASSERT_TRUE(pfx.open(QIODevice::WriteOnly));
    // The same kSenha locks this file and is stored, protected, in SENHACERTIFICADO below; the two
    // must match or the certificate can't be opened.
    pfx.write(testsupport::TestCertificateAuthority::instance().issueA1(o, kSenha));
    pfx.close();
    // These folders are the ones the parameters below name for manifests, events, saved files and
    // PDFs.
    for (const char *p : {"mdfe", "eventos", "salvar", "pdf"})
        QDir().mkpath(pasta.file(QLatin1String(p)));
    // The paths are bound as values because they lie in the test's own folder, which can differ
    // from run to run. The schema path alone points into the repository.
    executa(u"insert into VENDAS_PARAMETROS (EMPRESA, UF, AMBIENTE, TIPO_EMISSAO, CRYPTLIB, HTTPLIB, XMLSIGN, SSL_TIPO,"
            " CAMINHO_CERTIFICADO, SENHACERTIFICADO, ARQUIVO_CA, MDFE_VERSAO, MDFE_SERIE, MDFE_PATH_MDFE, MDFE_PATH_EVENTO,"
            " MDFE_PATH_SALVAR, MDFE_PATH_SCHEMA, MDFE_PATH_PDF, VISUALIZAR, LOGOMARCA)"
            " values (1, 'SP', 1, 4, '3', '2', '4', 5, :PFX, :SENHA, :CA, 1, 1, :MDFE, :EVENTO, :SALVAR, :SCHEMA, :PDF, 'N',"
            " '/logos/boaviagem.png')"_s,
            {{u"PFX"_s, pasta.file(u"certificado.pfx"_s)},
             {u"SENHA"_s, security::protectSecret(kSenha)},
             {u"CA"_s, sefaz->caFile()},
             {u"MDFE"_s, pasta.file(u"mdfe"_s)},
             {u"EVENTO"_s, pasta.file(u"eventos"_s)},
             {u"SALVAR"_s, pasta.file(u"salvar"_s)},
             {u"SCHEMA"_s, repositorio() + u"/schemas/mdfe/schemas/v3_0"_s},
             {u"PDF"_s, pasta.file(u"pdf"_s)}});

    // The cities are updated or inserted, so it doesn't matter whether the database already has
    // them. Routes and recipients below refer to these three codes.
    executa(u"update or insert into CIDADE (CODIGO, DESCRICAO, UF, CODUF) values (3550308, 'SAO PAULO', 'SP', 35) matching (CODIGO)"_s);
    executa(u"update or insert into CIDADE (CODIGO, DESCRICAO, UF, CODUF) values (3304557, 'RIO DE JANEIRO', 'RJ', 33) matching (CODIGO)"_s);
    executa(u"update or insert into CIDADE (CODIGO, DESCRICAO, UF, CODUF) values (3106200, 'BELO HORIZONTE', 'MG', 31) matching (CODIGO)"_s);
    executa(u"insert into TRANSPORTADORA (CODIGO, NOME, CNPJ, IE, UF, ATIVO, EMPRESA)"
            " values (1, 'FROTA PARCEIRA LTDA', '11.444.777/0001-61', '987.654.321.000', 'SP', 'S', 1)"_s);
    executa(u"insert into TRANSPORTADORA_MOTORISTA (CODIGO, FK_TRANSPORTADORA, NOME, CPF) values (1, 1, 'JOAO DA SILVA', '52998224725')"_s);
    executa(u"insert into VEICULOS_CAVALO (PLACA, UF, RENAVAM, RNTC, TIPO, CARROCERIA, ATIVO, TARA, PESO)"
            " values (:P, 'SP', '12345678901', '12345678', 3, 1, 'S', 8000.6, 30000)"_s, {{u"P"_s, kPlaca}});
    executa(u"insert into VEICULOS_REBOQUE (CODIGO, PLACA_CAVALO, PLACA, UF, RNTC, RENAVAM, CARROCERIA, PESO, TARA)"
            " values (1, :P, 'REB1A11', 'SP', '87654321', '10987654321', 2, 25000, 7000)"_s, {{u"P"_s, kPlaca}});
    executa(u"insert into VEICULOS_REBOQUE (CODIGO, PLACA_CAVALO, PLACA, UF, RNTC, RENAVAM, CARROCERIA, PESO, TARA)"
            " values (2, :P, 'REB2B22', 'SP', '87654322', '10987654322', 3, 20000, 6000)"_s, {{u"P"_s, kPlaca}});
    // Trailers 1 and 2 hang on kPlaca, this one on another tractor, so a search by the test's
    // plate must leave it out.
    executa(u"insert into VEICULOS_REBOQUE (CODIGO, PLACA_CAVALO, PLACA, UF, RNTC, RENAVAM, CARROCERIA, PESO, TARA)"
            " values (3, 'XYZ9Z99', 'REB3C33', 'SP', '87654323', '10987654323', 3, 20000, 6000)"_s);
    // Recipient documents are stored with their dots, the form in which the import tests look them
    // up.
    executa(u"insert into CTE_DESTINATARIO (CODIGO, NOME, ID_CIDADE, CIDADE, UF, CNPJ, FK_EMPRESA)"
            " values (1, 'MERCADO CARIOCA', 3304557, 'RIO DE JANEIRO', 'RJ', '33.000.167/0001-01', 1)"_s);
    executa(u"insert into CTE_DESTINATARIO (CODIGO, NOME, ID_CIDADE, CIDADE, UF, CNPJ, FK_EMPRESA)"
            " values (2, 'ATACADO NITEROI', 3304557, 'RIO DE JANEIRO', 'RJ', '', 1)"_s);
    executa(u"insert into CTE_DESTINATARIO (CODIGO, NOME, ID_CIDADE, CIDADE, UF, CNPJ, FK_EMPRESA)"
            " values (3, 'EMPORIO MINEIRO', 3106200, 'BELO HORIZONTE', 'MG', '17.167.396/0001-69', 1)"_s);
    // ID_CIDADE and CIDADE are not given, so this recipient has a state but no city.
    executa(u"insert into CTE_DESTINATARIO (CODIGO, NOME, UF, CNPJ, FK_EMPRESA) values (4, 'SEM CIDADE', 'MG', '', 1)"_s);

    // The MDF-e module takes the NF-e module by reference, so nfe is created first.
    nfe = std::make_unique<fiscal::TdmNFe>(*dados);
    dm = std::make_unique<transport::TDmMDFe>(*dados, *nfe);
}

void MDFeTest::TearDown()
{
    // In reverse of SetUp, each object goes before the one it was built on: dm before nfe,
    // autoridade before sefaz, and all four before the base is taken down.
    dm.reset();
    nfe.reset();
    autoridade.reset();
    sefaz.reset();
    SigninTest::TearDown();
}

// Runs one statement and commits it, along with anything still pending on the same connection.
void MDFeTest::executa(const QString &sql, const QVariantMap &params)
{
    dados->Conexao.execSQL(sql, params);
    dados->Conexao.commit();
}

// `atribuicoes` is pasted in as the SET list, such as "MDFE_SERIE = :S", and its values go in
// `valores` under the same names. Only company 1 is changed.
void MDFeTest::parametros(const QString &atribuicoes, const QVariantMap &valores)
{
    executa(u"update VENDAS_PARAMETROS set "_s + atribuicoes + u" where EMPRESA = 1"_s, valores);
}

int MDFeTest::manifesto(const QVariantMap &colunas)
{
    QVariantMap c{{u"FK_EMPRESA"_s, 1},        {u"SERIE"_s, 1},          {u"DATA"_s, base::Clock::today()},
                  {u"SITUACAO"_s, u"A"_s},     {u"TIPO_MDFE"_s, u"NFE"_s}, {u"TIPO"_s, u"ETC"_s},
                  {u"FK_TRANSPORTADOR"_s, 1},  {u"FK_MOTORISTA"_s, 1},   {u"PLACA"_s, kPlaca},
                  {u"CARGA_PROPRIA"_s, u"N"_s}, {u"UF_INICIO"_s, u"SP"_s}, {u"UF_FIM"_s, u"RJ"_s},
                  {u"ID_ORIGEM"_s, 3550308},   {u"ID_DESTINO"_s, 3304557}, {u"ID_MUNICIPIO"_s, u"0"_s},
                  {u"QTD_CTE"_s, 3},           {u"VALOR_CARGA"_s, u"15000.50"_s}, {u"QTD_CARGA"_s, u"1250.125"_s},
                  {u"UNIDADE_CARGA"_s, u"1"_s}, {u"TIPO_CARGA"_s, 4}, {u"PRODUTO_PREDOMINANTE"_s, u"ARROZ TIPO 1"_s},
                  {u"NCM"_s, u"10063021"_s},   {u"RESP_SEGURO"_s, 1},    {u"INFCPL"_s, u"ENTREGA AGENDADA"_s}};
    // The caller's columns replace the defaults or add to them, so a test names only what matters
    // to it.
    for (auto it = colunas.cbegin(); it != colunas.cend(); ++it)
        c[it.key()] = it.value();
    transport::NumeracaoMDFe numeracao(dados->Conexao);
    int codigo = 0;
    // The insert runs in a unit of work, and the new code comes out through the captured variable.
    db::unitOfWork(dados->Conexao, [&] { codigo = numeracao.InsereMDFe(c).codigo; });
    // Looks at the merged values, not the defaults: a manifest moved to another start or end state
    // gets no route row. From SP to RJ it gets one, through MG.
    if (c.value(u"UF_INICIO"_s) == u"SP"_s && c.value(u"UF_FIM"_s) == u"RJ"_s)
        executa(u"insert into MDFE_PERCURSO (CODIGO, FK_MDFE_MASTER, UF) values ((select coalesce(max(CODIGO), 0) + 1"
                " from MDFE_PERCURSO), :M, 'MG')"_s,
                {{u"M"_s, codigo}});
    return codigo;
}

QString MDFeTest::documento(int mdfe, int destinatario, int numero, const QString &modelo)
{
    // The key depends only on the model and the number, so two documents with both alike get the
    // same key, even in different manifests.
    const QString chave = docfiscal::MontarChaveAcesso(35, QDateTime(QDate(2026, 3, 1), QTime(8, 0)), u"11444777000161"_s,
                                                       modelo.toInt(), 1, numero, 1, 10000000 + numero);
    // The value is 5000 and the weight 400 for each document. The manifest's own totals are not
    // touched, so they keep what manifesto stored. On an empty table coalesce makes the first code
    // 1.
    executa(u"insert into MDFE_DETALHE (CODIGO, FK_MDFE_MASTER, CHAVE, NUMERO, FK_DESTINATARIO, VALOR, PESO)"
            " values ((select coalesce(max(CODIGO), 0) + 1 from MDFE_DETALHE), :M, :C, :N, :D, 5000, 400)"_s,
            {{u"M"_s, mdfe}, {u"C"_s, chave}, {u"N"_s, numero}, {u"D"_s, destinatario}});
    return chave;
}

// The caller chooses `codigo`, which also names the policy: 7 gives APOL-7. The endorsements are
// tied to it through FK_MDFE_SEGURADORA, and an empty list stores an insurer without any.
void MDFeTest::seguradora(int mdfe, int codigo, const QString &responsavel, const QStringList &averbacoes)
{
    executa(u"insert into MDFE_SEGURADORA (CODIGO, FK_MDFE, RESPONSAVEL, NOME, CNPJ, APOLICE)"
            " values (:C, :M, :R, 'SEGURADORA BRASIL', '33.164.021/0001-00', :A)"_s,
            {{u"C"_s, codigo}, {u"M"_s, mdfe}, {u"R"_s, responsavel}, {u"A"_s, u"APOL-%1"_s.arg(codigo)}});
    for (const QString &a : averbacoes)
        executa(u"insert into MDFE_AVERBACAO (CODIGO, FK_MDFE_SEGURADORA, AVERBACAO)"
                " values ((select coalesce(max(CODIGO), 0) + 1 from MDFE_AVERBACAO), :S, :A)"_s,
                {{u"S"_s, codigo}, {u"A"_s, a}});
}

// A column name can't be bound as a parameter, so it is joined into the statement; a name that
// MDFE_MASTER lacks is an SQL error.
QVariant MDFeTest::coluna(int mdfe, const QString &nome)
{
    return valor(u"select "_s + nome + u" from MDFE_MASTER where CODIGO = :C"_s, {{u"C"_s, mdfe}});
}

} // namespace transporttest
