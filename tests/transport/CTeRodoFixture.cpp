// The road CT-e tests' company, parameters, registries and stored CT-e.
#include "CTeRodoFixture.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"
#include "documents/model/UtilNFe.h"
#include "platform/db/UnitOfWork.h"
#include "platform/security/SecretStore.h"
#include "support/TestCertificateAuthority.h"
#include "transport/CadCTe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace transporttest {

namespace {

// One password serves twice: it closes the certificate file and, protected, goes into
// SENHACERTIFICADO. The two must stay the same or the file can't be opened.
const QString kSenha = u"a1-cte-rodo"_s;

// absolutePath() drops the last part of the path, so a folder /x/relatorio gives /x. The macro
// must therefore name a folder directly under the repository and carry no trailing slash.
QString repositorio()
{
    return QFileInfo(QStringLiteral(RIDA_RELATORIO_DIR)).absolutePath();
}

} // namespace

// Goes from the company row to the simulated authority, then the files, then the parameters row
// that names those files, the registries, and the two modules at the end. An ASSERT on the way
// ends only this method, leaving the later members null.
void CTeRodoTest::SetUp()
{
    SigninTest::SetUp();
    empresa(1, u"BOA VIAGEM"_s);
    usuario(1, u"ADMIN"_s, u"SEGREDO"_s, true, true);
    executa(u"update EMPRESA set RAZAO = 'TRANSPORTES BOA VIAGEM LTDA', FANTASIA = 'BOA VIAGEM', CNPJ = '11.222.333/0001-81',"
            " IE = '123.456.789.110', ENDERECO = 'RUA DAS FLORES', NUMERO = '100', BAIRRO = 'CENTRO', ID_CIDADE = 3550308,"
            " CIDADE = 'SAO PAULO', CEP = '01310100', UF = 'SP', ID_UF = 35, FONE = '(11)3333-4444', CRT = '3' where CODIGO = 1"_s);
    dados->idEmpresa = 1;
    dados->idUsuario = 1;
    // The dataset is opened again so that it holds the company data just updated, and is then
    // placed on company 1.
    core::reabre(dados->qryEmpresa);
    ASSERT_TRUE(dados->qryEmpresa.locate(u"CODIGO"_s, 1));

    // The CT-e simulator is built on the general one by reference, so `sefaz` has to exist first
    // and go last.
    sefaz = std::make_unique<testsupport::SimuladorSefaz>();
    autoridade = std::make_unique<testsupport::SimuladorCTe>(*sefaz);
    // The endpoint table is made from the running simulator and has to be in the program folder
    // before the CT-e module is built below.
    QFile tabela(pasta.file(u"DAZuCTeServicos.ini"_s));
    ASSERT_TRUE(tabela.open(QIODevice::WriteOnly));
    tabela.write(autoridade->tabelaDeServicos().toUtf8());
    tabela.close();
    // The repository's schemas appear under the program folder through a link. link() fails if the
    // name is already taken, so the folder must start without a Schemas entry.
    ASSERT_TRUE(QFile::link(repositorio() + u"/schemas"_s, pasta.file(u"Schemas"_s)));
    testsupport::A1Options o;
    // The same CNPJ as company 1 above, digits only, so the certificate belongs to the issuer.
    o.cnpj = u"11222333000181"_s;
    QFile pfx(pasta.file(u"certificado.pfx"_s));
    ASSERT_TRUE(pfx.open(QIODevice::WriteOnly));
    pfx.write(testsupport::TestCertificateAuthority::instance().issueA1(o, kSenha));
    pfx.close();
    // These are the folders that the PATH_ columns below point at, apart from the schemas.
    for (const char *p : {"cte", "eventos", "salvar", "pdf", "inu"})
        QDir().mkpath(pasta.file(QLatin1String(p)));
    // Matching on EMPRESA replaces the row if one is there and inserts it otherwise. CTE_NUMERO
    // 150 is what the tests count from: the first CT-e numbered gets 150, the next 151.
    executa(u"update or insert into VENDAS_PARAMETROS (EMPRESA, UF, AMBIENTE, TIPO_EMISSAO, CRYPTLIB, HTTPLIB, XMLSIGN,"
            " SSL_TIPO, CAMINHO_CERTIFICADO, SENHACERTIFICADO, ARQUIVO_CA, VERSAO_CTE, CTE_SERIE, CTE_NUMERO,"
            " PATH_ENVIADAS_CTE, PATH_EVENTO_CTE, PATH_SALVAR_CTE, PATH_SCHEMA_CTE, PATH_PDF_CTE, PATH_INU_CTE,"
            " VISUALIZAR, TIPO_CONTRIBUINTE_CTE, CTE_PIS, CTE_COFINS)"
            " values (1, 'SP', 1, 4, '3', '2', '4', 5, :PFX, :SENHA, :CA, 2, '1', 150, :CTE, :EVENTO, :SALVAR, :SCHEMA,"
            " :PDF, :INU, 'N', 0, 1.65, 7.60) matching (EMPRESA)"_s,
            {{u"PFX"_s, pasta.file(u"certificado.pfx"_s)},
             {u"SENHA"_s, security::protectSecret(kSenha)},
             {u"CA"_s, sefaz->caFile()},
             {u"CTE"_s, pasta.file(u"cte"_s)},
             {u"EVENTO"_s, pasta.file(u"eventos"_s)},
             {u"SALVAR"_s, pasta.file(u"salvar"_s)},
             {u"SCHEMA"_s, repositorio() + u"/schemas/cte/schemas/v4_0"_s},
             {u"PDF"_s, pasta.file(u"pdf"_s)},
             {u"INU"_s, pasta.file(u"inu"_s)}});
    executa(u"update CONFIG set EMPRESA = 'SOFTWARE CASA', CNPJ = '33.000.167/0001-01', CONTATO = 'SUPORTE',"
            " EMAIL_SUPORTE = 'suporte@softwarecasa.com.br', FONE1 = '(48)3333-1111'"_s);

    // The CFOP and the two cities may already be in the database, hence update or insert. The
    // default CT-e uses all three, with São Paulo as origin and Rio de Janeiro as destination.
    executa(u"update or insert into CFOP (CODIGO, DESCRICAO, ATIVO) values (5353, 'PRESTACAO DE SERVICO DE TRANSPORTE"
            " A ESTABELECIMENTO COMERCIAL DE OUTRA NATUREZA', 'S') matching (CODIGO)"_s);
    executa(u"update or insert into CIDADE (CODIGO, DESCRICAO, UF, CODUF) values (3550308, 'SAO PAULO', 'SP', 35) matching (CODIGO)"_s);
    executa(u"update or insert into CIDADE (CODIGO, DESCRICAO, UF, CODUF) values (3304557, 'RIO DE JANEIRO', 'RJ', 33) matching (CODIGO)"_s);
    executa(u"insert into CTE_REMETENTE (CODIGO, NOME, ENDERECO, NUMERO, BAIRRO, ID_CIDADE, CIDADE, CEP, UF, CNPJ, IE,"
            " CONTRIBUINTE, FK_EMPRESA, ATIVO) values (1, 'INDUSTRIA PAULISTA LTDA', 'AV PAULISTA', '1000', 'BELA VISTA',"
            " 3550308, 'SAO PAULO', '01310100', 'SP', '11.444.777/0001-61', '111.222.333.444', 'S', 1, 1)"_s);
    // Sender 2 is the contrast to sender 1: a CPF, no IE and CONTRIBUINTE 'N'.
    executa(u"insert into CTE_REMETENTE (CODIGO, NOME, ENDERECO, NUMERO, BAIRRO, ID_CIDADE, CIDADE, CEP, UF, CNPJ, IE,"
            " CONTRIBUINTE, FK_EMPRESA, ATIVO) values (2, 'JOSE PRODUTOR', 'RUA A', '1', 'CENTRO', 3550308, 'SAO PAULO',"
            " '01310100', 'SP', '529.982.247-25', '', 'N', 1, 1)"_s);
    executa(u"insert into CTE_DESTINATARIO (CODIGO, NOME, ENDERECO, NUMERO, BAIRRO, ID_CIDADE, CIDADE, CEP, UF, CNPJ, IE,"
            " FK_EMPRESA, ATIVO) values (1, 'MERCADO CARIOCA', 'RUA DO OUVIDOR', '50', 'CENTRO', 3304557,"
            " 'RIO DE JANEIRO', '20040030', 'RJ', '33.000.167/0001-01', 'isento', 1, 1)"_s);
    // Recipient 1 has the word 'isento' as IE and recipient 2 a number, so both forms are at hand.
    executa(u"insert into CTE_DESTINATARIO (CODIGO, NOME, ENDERECO, NUMERO, BAIRRO, ID_CIDADE, CIDADE, CEP, UF, CNPJ, IE,"
            " FK_EMPRESA, ATIVO) values (2, 'ATACADO NITEROI', 'RUA B', '2', 'CENTRO', 3304557, 'RIO DE JANEIRO',"
            " '20040030', 'RJ', '17.167.396/0001-69', '86.123.456', 1, 1)"_s);
    executa(u"insert into TRANSPORTADORA (CODIGO, NOME, CNPJ, UF, ATIVO, EMPRESA)"
            " values (1, 'FROTA PARCEIRA LTDA', '11.444.777/0001-61', 'SP', 'S', 1)"_s);
    executa(u"insert into TRANSPORTADORA (CODIGO, NOME, CNPJ, UF, ATIVO, EMPRESA)"
            " values (2, 'JOAO MOTORISTA', '529.982.247-25', 'SP', 'S', 1)"_s);
    executa(u"insert into VEICULOS_CAVALO (PLACA, UF, RENAVAM, RNTC, TIPO, CARROCERIA, ATIVO, TARA, PESO)"
            " values (:P, 'SP', '12345678901', '44556677', 3, 1, 'S', 8000.6, 30000)"_s, {{u"P"_s, kPlacaCTe}});
    // This tractor has an empty RNTC, which the entry window's tests use to have Gravar refuse it.
    // The first tractor has one, and a tare with a fraction.
    executa(u"insert into VEICULOS_CAVALO (PLACA, UF, RENAVAM, RNTC, TIPO, CARROCERIA, ATIVO, TARA, PESO)"
            " values ('SEM1R00', 'SP', '12345678902', '', 3, 1, 'S', 8000, 30000)"_s);
    // Both trailers name the first tractor in PLACA_CAVALO, which is how choosing that plate
    // brings up two trailers.
    executa(u"insert into VEICULOS_REBOQUE (CODIGO, PLACA_CAVALO, PLACA, UF, RNTC, RENAVAM, CARROCERIA, PESO, TARA)"
            " values (1, :P, 'REB1A11', 'SP', '87654321', '10987654321', 2, 25000, 7000)"_s, {{u"P"_s, kPlacaCTe}});
    executa(u"insert into VEICULOS_REBOQUE (CODIGO, PLACA_CAVALO, PLACA, UF, RNTC, RENAVAM, CARROCERIA, PESO, TARA)"
            " values (2, :P, 'REB2B2', 'SP', '87654322', '10987654322', 3, 20000, 6000)"_s, {{u"P"_s, kPlacaCTe}});

    // `dm` takes both `dados` and `nfe` by reference, so it is made last.
    nfe = std::make_unique<fiscal::TdmNFe>(*dados);
    dm = std::make_unique<transport::TdmCTe>(*dados, *nfe);
    // The module trusts the system's authorities; the local authority's is the test's own.
    dm->DAZuCTe.SSL().ArquivoCA = sefaz->caFile();
}

// Releases in the reverse order of creation, since `dm` refers to `nfe` and `autoridade` to
// `sefaz`; the base goes last because the modules use its `dados`. Resetting an empty pointer does
// nothing, so this also works after a SetUp that stopped halfway.
void CTeRodoTest::TearDown()
{
    dm.reset();
    nfe.reset();
    autoridade.reset();
    sefaz.reset();
    SigninTest::TearDown();
}

// The commit makes the change visible to other connections. It also ends whatever transaction was
// open on the shared connection, so it can't be used in the middle of one.
void CTeRodoTest::executa(const QString &sql, const QVariantMap &params)
{
    dados->Conexao.execSQL(sql, params);
    dados->Conexao.commit();
}

// `atribuicoes` goes into the SQL as written, so text values need their own quotes or a named
// parameter filled from `valores`.
void CTeRodoTest::parametros(const QString &atribuicoes, const QVariantMap &valores)
{
    executa(u"update VENDAS_PARAMETROS set "_s + atribuicoes + u" where EMPRESA = 1"_s, valores);
}

int CTeRodoTest::conhecimento(const QVariantMap &colunas)
{
    // The tax figures agree with one another: 1200.00 at 12.00 % gives 144.00. A test that changes
    // one of BASE_ICMS, ALIQUOTA_ICMS and VALOR_ICMS has to pass the others too, as nothing is
    // recalculated here.
    QVariantMap c{{u"FKEMPRESA"_s, 1},         {u"SERIE"_s, 1},           {u"MODELO"_s, 57},
                  {u"TIPO"_s, u"RODO"_s},      {u"SITUACAO"_s, u"A"_s},   {u"DATA"_s, QDate(2026, 3, 1)},
                  {u"CFOP"_s, 5353},           {u"CODMUNINI"_s, 3550308}, {u"UFINI"_s, u"SP"_s},
                  {u"CODMUNFIM"_s, 3304557},   {u"UFFIM"_s, u"RJ"_s},     {u"FKTRANSPORTADOR"_s, 1},
                  {u"FK_REMETENTE"_s, 1},      {u"FK_DESTINATARIO"_s, 1}, {u"TOMADOR"_s, u"0"_s},
                  {u"FK_VEICULO"_s, kPlacaCTe}, {u"DATA_ENTREGA"_s, QDate(2026, 3, 6)}, {u"FINALIDADE"_s, 0},
                  {u"DOCUMENTO"_s, u"N"_s},    {u"METRAGEM"_s, u"1"_s},   {u"QTD"_s, u"1250.125"_s},
                  {u"VALOR_CARGA"_s, u"15000.50"_s}, {u"VALOR_SERVICO"_s, u"1200.00"_s}, {u"RECEBIDO"_s, u"1200.00"_s},
                  {u"TOTAL"_s, 0},             {u"CST_ICMS"_s, u"00"_s},  {u"BASE_ICMS"_s, u"1200.00"_s},
                  {u"ALIQUOTA_ICMS"_s, u"12.00"_s}, {u"VALOR_ICMS"_s, u"144.00"_s}, {u"OUTROS_TRIBUTOS"_s, u"50.00"_s}};
    for (auto it = colunas.cbegin(); it != colunas.cend(); ++it)
        c[it.key()] = it.value();
    int codigo = 0;
    // The insert runs as one unit of work, so its writes are kept together, and the lambda hands
    // the new code out through `codigo`.
    db::unitOfWork(dados->Conexao, [&] { codigo = transport::InsereCTe(*dados, c); });
    return codigo;
}

QString CTeRodoTest::chaveNFe(int numero)
{
    // State 35, March 2026, sender 1's CNPJ, model 55 and series 1 are fixed, so a number always
    // gives the same key. Number 11 gets the code 10000011, which keeps to eight digits.
    return docfiscal::MontarChaveAcesso(35, QDateTime(QDate(2026, 3, 1), QTime(8, 0)), u"11444777000161"_s, 55, 1,
                                        numero, 1, 10000000 + numero);
}

QString CTeRodoTest::linha(int cte, int numero, const QString &descricao, const QString &total, const QString &chave)
{
    // Tests for null, not for empty: a caller can store a line with an empty key by passing an
    // empty text that isn't null.
    const QString k = chave.isNull() ? chaveNFe(numero) : chave;
    // The code is one above the highest, or 1 in an empty table. With a quantity of 1, the same
    // value serves as price and total.
    executa(u"insert into CTE_DETALHE (CODIGO, FK_CTE_MASTER, NUMERO, CHAVE, DESCRICAO, UNIDADE, QTD, PRECO, TOTAL)"
            " values ((select coalesce(max(CODIGO), 0) + 1 from CTE_DETALHE), :M, :N, :C, :D, 'UN', 1, :T, :T)"_s,
            {{u"M"_s, cte}, {u"N"_s, numero}, {u"C"_s, k}, {u"D"_s, descricao}, {u"T"_s, total}});
    return k;
}

// The insured value is fixed at 15000.50, the same as conhecimento()'s default VALOR_CARGA; a test
// that changes the cargo value doesn't change it here.
void CTeRodoTest::seguradora(int cte, const QString &responsavel, const QString &nome)
{
    executa(u"insert into CTE_SEGURADORA (CODIGO, FK_CTE, RESPONSAVEL, NOME, CNPJ, APOLICE, AVERBACAO, VALOR_SEGURADO)"
            " values ((select coalesce(max(CODIGO), 0) + 1 from CTE_SEGURADORA), :M, :R, :N, '33.164.021/0001-00',"
            " 'APOL-1', 'AVER-1', 15000.50)"_s,
            {{u"M"_s, cte}, {u"R"_s, responsavel}, {u"N"_s, nome}});
}

// Reads the committed row afresh, so tests compare with the database and not with what a window
// holds. `nome` becomes part of the SQL and must be a column or expression of CTE_MASTER.
QVariant CTeRodoTest::coluna(int cte, const QString &nome)
{
    return valor(u"select "_s + nome + u" from CTE_MASTER where CODIGO = :C"_s, {{u"C"_s, cte}});
}

} // namespace transporttest
