// The web app on a real MariaDB server: the settings read from CONFIG (protected or old
// scrambled values, host:port), the pull of web customers and quotes (a customer without a
// document becomes CONSUMIDOR FINAL, documents take their punctuation, a re-pull replaces the
// lines and keeps the number, a local failure leaves the web quote open, nothing is duplicated),
// the push of registers (upserts by document digits and code, cities insert-only) and the error
// text of a stopped server.
#include "OrdensFixture.h"

#include "orders/CadOrcamento.h"
#include "orders/DadosWeb.h"
#include "orders/PedidoWeb.h"
#include "orders/Sincronizar.h"
#include "orders/ui/PedidoWebForm.h"

#include "core/Consultas.h"
#include "core/Dados.h"
#include "support/Cadastros.h"
#include "support/Screenshot.h"
#include "support/ServidorMariaDb.h"
#include "support/TempDir.h"

#include "platform/base/Error.h"
#include "platform/base/Paths.h"
#include "platform/db/Value.h"
#include "platform/security/SecretStore.h"

#include "platform/ui/Grid.h"

#include <QApplication>
#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace orderstest;
using orders::TDadosWeb;
using orders::TFrmPedidoWeb;
using orders::TFrmSincronizar;

namespace {

// Two databases are in play: the shop's, reached through dados, and the web app's on a MariaDB
// server started for the test. The web side is filled by webCliente and webOrcamento through
// servidor; webRows and localRows then read each side as plain text rows, so that both ends of a
// pull or push can be compared with literals.
class Web : public OrdensTest {
protected:
    // The order matters. The program folder is redirected before protectSecret runs, and the
    // settings are written and committed before TDadosWeb is built, because its constructor is
    // what loads them from CONFIG.
    void SetUp() override
    {
        OrdensTest::SetUp();
        programa = std::make_unique<base::ProgramFolderOverride>(pasta.path()); // the key file of the protected settings
        // Lines go before their quotes, so none is left pointing at a deleted one. Later checks
        // count on the tables holding nothing but what was pulled.
        for (const char *t : {"ORCAMENTO_ITEM", "ORCAMENTO"})
            executa(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        executa(QStringLiteral("update CONFIG set SERVIDOR_APP = :S, DATABASE_APP = :D, USUARIO_APP = :U, SENHA_APP = :P"),
                {{"S", servidor.endereco()},
                 {"D", security::protectSecret(testsupport::ServidorMariaDb::baseDeDados())},
                 // an installation of before keeps the user in the old scrambled form
                 {"U", core::TDados::Crypt(QStringLiteral("C"), testsupport::ServidorMariaDb::usuario())},
                 {"P", security::protectSecret(testsupport::ServidorMariaDb::senha())}});
        dados->Conexao.commit();
        web = std::make_unique<TDadosWeb>(*dados);
    }
    // Undoes SetUp in reverse: web was built on *dados, so it goes before the base class cleans
    // up, and the folder override ends while the temporary folder still exists.
    void TearDown() override
    {
        web.reset();
        programa.reset();
        OrdensTest::TearDown();
    }
    // Rows of the web database, each as "a|b|c".
    QStringList webRows(const QString &sql)
    {
        // Reads through the connection of the code under test, which may not be open yet when a
        // test has not pulled or pushed anything.
        db::Connection &c = web->ConexaoAPP;
        if (!c.connected())
            c.connect();
        std::vector<db::Row> rows;
        std::vector<db::FieldDef> defs;
        c.run(sql, {}, &rows, &defs);
        // Ends the transaction after the read. Left open, it could keep later calls on the same
        // old snapshot of the data.
        c.commit();
        QStringList r;
        for (const db::Row &row : rows) {
            QStringList cols;
            // The text form of a value depends on its column's type, so each one is converted
            // together with its field definition.
            for (size_t i = 0; i < row.size(); ++i)
                cols << db::value::asString(defs[i], row[i]);
            r << cols.join(u'|');
        }
        return r;
    }
    // The shop's counterpart of webRows, with the same "a|b|c" form. Decimals come out with a
    // comma, so 1.5 reads "1,5".
    QStringList localRows(const QString &sql)
    {
        QStringList r;
        core::consulta(dados->Conexao, sql, {}, [&](db::Query &q) {
            for (q.first(); !q.eof(); q.next()) {
                QStringList cols;
                for (int i = 0; i < q.fieldCount(); ++i)
                    cols << q.field(i).asString();
                r << cols.join(u'|');
            }
        });
        return r;
    }
    // codigolocal is the app's link to the shop's customer, and its default of 0 means not linked
    // yet. The document and the name are filled in by one arg call, so a % inside either is not
    // taken for a marker. A null cnpj becomes an empty string in the row, not NULL.
    void webCliente(int codigo, const QString &cnpj, const QString &razao, int codigolocal = 0)
    {
        servidor.executa({QStringLiteral("insert into pessoa (codigo, tipo, cnpj, ie, fantasia, razao, endereco, numero, complemento, codmun, "
                                         "municipio, bairro, uf, cep, celular1, codigolocal) values (%1, 'FISICA', '%2', '', '%3', '%3', "
                                         "'RUA WEB', '1', '', 2211001, 'TERESINA', 'CENTRO', 'PI', '64000000', '86988887777', %4)")
                              .arg(codigo)
                              .arg(cnpj, razao)
                              .arg(codigolocal)});
    }
    // Makes an open quote ('A') whose figures add up: 1.5 x 60 = 90 and 1 x 30 = 30 give the
    // subtotal of 120, and the discount of 20 leaves 100. codigolocal is not set on the quote, so
    // it starts without a link to a shop quote.
    void webOrcamento(int codigo, int cliente, const QString &data = QStringLiteral("2026-12-17"))
    {
        servidor.executa({QStringLiteral("insert into orcamento (codigo, data, fk_cliente, forma_pagamento, validade, situacao, subtotal, "
                                         "percentual, desconto, total, fk_vendedor) values (%1, '%2', %3, 'A VISTA', 10, 'A', 120, 0, 20, "
                                         "100, 1)")
                              .arg(codigo)
                              .arg(data)
                              .arg(cliente),
                          QStringLiteral("insert into orcamento_item (fk_orcamento, fk_produto, qtd, preco, total, codigolocal) values "
                                         "(%1, 1, 1.5, 60, 90, 0), (%1, 2, 1, 30, 30, 0)")
                              .arg(codigo)});
    }

    // Members are destroyed in reverse order, so even without TearDown web and programa would go
    // before the folder and the server they rely on.
    testsupport::ServidorMariaDb servidor;
    testsupport::TempDir pasta;
    std::unique_ptr<base::ProgramFolderOverride> programa;
    std::unique_ptr<TDadosWeb> web;
};

TEST(FormataDocumentoTest, CpfCnpjAndBlank)
{
    // Blank input gives fourteen zeros instead of an empty text. Eleven digits are grouped 3-3-3-2
    // and fourteen 2-3-3-4-2, and a document that already has its punctuation comes back
    // unchanged.
    struct Caso {
        const char *entrada, *saida;
    } casos[] = {
        {"", "00000000000000"},
        {"   ", "00000000000000"},
        {"52998224725", "529.982.247-25"},
        {"529.982.247-25", "529.982.247-25"},
        {"11222333000181", "11.222.333/0001-81"},
        {"11.222.333/0001-81", "11.222.333/0001-81"},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.entrada);
        EXPECT_EQ(TFrmPedidoWeb::FormataDocumento(QString::fromLatin1(k.entrada)), QString::fromLatin1(k.saida));
    }
}

TEST_F(Web, Settings_ProtectedOrScrambledAndHostPort)
{
    const db::ConnectionParams &p = web->ConexaoAPP.params();
    // Server and port stay together in one "host:port" text, the form in which CONFIG holds them.
    EXPECT_EQ(p.server, servidor.endereco());
    EXPECT_EQ(p.database, testsupport::ServidorMariaDb::baseDeDados());
    // The user was stored in the old scrambled form and the others as protected secrets; all of
    // them must come out as the same plain values.
    EXPECT_EQ(p.userName, testsupport::ServidorMariaDb::usuario());
    EXPECT_EQ(p.password, testsupport::ServidorMariaDb::senha());
    EXPECT_NO_THROW(web->reconecta());
    EXPECT_TRUE(web->ConexaoAPP.connected());

    // A read that fails is told and never erases the settings.
    executa(QStringLiteral("update CONFIG set SERVIDOR_APP = 'servidor:porta'"));
    dados->Conexao.commit();
    dialogos->expectError(QStringLiteral("Erro ao carregar os dados de conexão: "));
    // The constructor reports the failure in a dialog and does not throw, so the object can still
    // be used to clear the settings below.
    TDadosWeb outro(*dados);
    EXPECT_EQ(isqlValor(QStringLiteral("select SERVIDOR_APP from CONFIG")), QStringLiteral("servidor:porta"));
    EXPECT_FALSE(isqlValor(QStringLiteral("select SENHA_APP from CONFIG")).trimmed().isEmpty());

    // Only LimpaDados empties them, as one unit of work.
    outro.LimpaDados();
    // The "-" appears in place of a null, so "--" means that both columns are null and not merely
    // blank.
    EXPECT_EQ(isqlValor(QStringLiteral("select coalesce(SERVIDOR_APP, '-') || coalesce(SENHA_APP, '-') from CONFIG")), QStringLiteral("--"));
    // The connection in memory must forget the password as well, not just the CONFIG row.
    EXPECT_TRUE(outro.ConexaoAPP.params().password.isEmpty());
}

TEST_F(Web, Pull_CustomersAndQuotes)
{
    // One customer for each document case: none, digits alone, and already punctuated. The second
    // has no quote and is pulled all the same.
    webCliente(1, QString(), QStringLiteral("SEM DOCUMENTO"));
    webCliente(2, QStringLiteral("52998224725"), QStringLiteral("ANA CPF"));
    webCliente(3, QStringLiteral("11.222.333/0001-81"), QStringLiteral("EMPRESA CNPJ LTDA"));
    webOrcamento(10, 1);
    webOrcamento(11, 3);
    TFrmPedidoWeb tela(*dados, *web);
    EXPECT_EQ(tela.qryOrcamentos.active(), false) << "empty until Atualizar";
    tela.Atualizar();
    EXPECT_EQ(tela.qryOrcamentos.recordCount(), 2);
    dialogos->expectInformation(QStringLiteral("Sincronização Conluida!"));
    tela.Baixar();
    EXPECT_TRUE(tela.btnBaixarHabilitado);
    EXPECT_EQ(tela.qryOrcamentos.recordCount(), 0) << "the list is refreshed: nothing open is left";

    // The missing document is stored as fourteen zeros while the name is kept, and digits gain
    // their punctuation. NUMERO ends up as SN although the web rows carry '1'.
    EXPECT_EQ(localRows(QStringLiteral("select CNPJ, RAZAO, EMPRESA, NUMERO, CLI from PESSOA where CODIGO_WEB is not null order by CODIGO_WEB")),
              (QStringList{"00000000000000|SEM DOCUMENTO|1|SN|S", "529.982.247-25|ANA CPF|1|SN|S",
                           "11.222.333/0001-81|EMPRESA CNPJ LTDA|1|SN|S"}));
    // The pull writes the shop's code back to each web customer, so no link may remain at 0.
    const QStringList links = webRows(QStringLiteral("select codigolocal from pessoa order by codigo"));
    EXPECT_EQ(links.size(), 3);
    EXPECT_FALSE(links.contains(QStringLiteral("0")));

    const QStringList orc = localRows(QStringLiteral("select CODIGO_WEB, CLIENTE, FK_CLIENTE, CNPJ, SITUACAO, FKEMPRESA, SUBTOTAL, DESCONTO, "
                                                     "TOTAL, FORMA_PAGAMENTO, ENDERECO from ORCAMENTO order by CODIGO_WEB"));
    ASSERT_EQ(orc.size(), 2);
    // The quote of the customer without a document goes to shop customer 1, with the address left
    // blank: the row ends in an empty last field. That customer's own record still exists as SEM
    // DOCUMENTO.
    EXPECT_EQ(orc[0], QStringLiteral("10|CONSUMIDOR FINAL|1|00000000000000|A|1|120|20|100|A VISTA|"));
    // This customer's code was given out during the pull, so it is looked up rather than written
    // into the expected text.
    const QString cnpj = localRows(QStringLiteral("select CODIGO from PESSOA where CODIGO_WEB = 3")).value(0);
    EXPECT_EQ(orc[1], QStringLiteral("11|EMPRESA CNPJ LTDA|%1|11.222.333/0001-81|A|1|120|20|100|A VISTA|RUA WEB").arg(cnpj));
    // Lines are numbered from 1 within their quote, and the quantity of 1.5 must survive with its
    // fraction.
    EXPECT_EQ(localRows(QStringLiteral("select I.ITEM, I.FK_PRODUTO, I.QTD, I.PRECO, I.TOTAL from ORCAMENTO_ITEM I join ORCAMENTO O on "
                                       "O.CODIGO = I.FK_ORCAMENTO where O.CODIGO_WEB = 10 order by I.ITEM")),
              (QStringList{"1|1|1,5|60|90", "2|2|1|30|30"}));
    const QStringList estado = webRows(QStringLiteral("select situacao, codigolocal from orcamento order by codigo"));
    const QStringList locais = localRows(QStringLiteral("select CODIGO from ORCAMENTO order by CODIGO_WEB"));
    // A pulled quote is closed on the web with 'B' and receives its shop number. Both lists are in
    // web code order, so entries at the same index belong together.
    EXPECT_EQ(estado, (QStringList{"B|" + locais[0], "B|" + locais[1]}));

    // The pull leaves the line names to the editor, which fills them from the products on opening.
    orders::TfrmCadOrcamento editor(*dados);
    // locais[0] is the shop number of web quote 10, whose products 1 and 2 supply the two names
    // expected after FormShow.
    ASSERT_TRUE(editor.abre(locais[0].toInt()));
    editor.FormShow();
    EXPECT_EQ(localRows(QStringLiteral("select DESCRICAO from ORCAMENTO_ITEM where FK_ORCAMENTO = %1 order by ITEM").arg(locais[0])),
              (QStringList{"FILTRO DE OLEO", "CORREIA"}));
}

TEST_F(Web, Repull_ReplacesTheLinesKeepsTheNumberAndDuplicatesNothing)
{
    webCliente(2, QStringLiteral("52998224725"), QStringLiteral("ANA CPF"));
    webOrcamento(10, 2);
    TFrmPedidoWeb tela(*dados, *web);
    dialogos->expectInformation(QStringLiteral("Sincronização Conluida!"));
    tela.Baixar();
    // The number given by the first pull, which the second must keep.
    const QString numero = localRows(QStringLiteral("select CODIGO from ORCAMENTO")).value(0);
    // The app reopens the quote with other lines, and its links back were lost meanwhile.
    servidor.executa({QStringLiteral("update orcamento set situacao = 'A', codigolocal = null where codigo = 10"),
                      QStringLiteral("delete from orcamento_item where fk_orcamento = 10"),
                      QStringLiteral("insert into orcamento_item (fk_orcamento, fk_produto, qtd, preco, total, codigolocal) values "
                                     "(10, 4, 3, 30, 90, 0)"),
                      QStringLiteral("update pessoa set codigolocal = 0")});
    dialogos->expectInformation(QStringLiteral("Sincronização Conluida!"));
    // With the web's links gone, what still connects the two sides is held in the shop: CODIGO_WEB
    // and the customer's document.
    tela.Baixar();
    EXPECT_EQ(localRows(QStringLiteral("select CODIGO from ORCAMENTO")), QStringList{numero});
    // Both earlier lines are gone and numbering starts again at 1; a pull that only added lines
    // would show three.
    EXPECT_EQ(localRows(QStringLiteral("select ITEM, FK_PRODUTO, QTD from ORCAMENTO_ITEM")), QStringList{"1|4|3"});
    EXPECT_EQ(localRows(QStringLiteral("select count(*) from PESSOA where CODIGO_WEB = 2")), QStringList{"1"}) << "no second person";
    // The customer was found by its document's digits as well: one stored with other punctuation.
    EXPECT_EQ(localRows(QStringLiteral("select CLIENTE from ORCAMENTO")), QStringList{"ANA CPF"});
}

TEST_F(Web, Pull_FindsTheCustomerByDigitsWhateverThePunctuation)
{
    // A local customer stored without punctuation, the app's copy with it and not linked.
    webCliente(4, QStringLiteral("529.982.247-25"), QStringLiteral("MARIA NA WEB"), 5);
    // Stored as bare digits while the app's copy is punctuated, so comparing the two texts as they
    // stand would find no match.
    executa(QStringLiteral("update PESSOA set CNPJ = '52998224725' where CODIGO = 5"));
    webOrcamento(12, 4);
    TFrmPedidoWeb tela(*dados, *web);
    dialogos->expectInformation(QStringLiteral("Sincronização Conluida!"));
    tela.Baixar();
    // The quote takes the name from the shop's record, not "MARIA NA WEB", while its document is
    // written with punctuation.
    EXPECT_EQ(localRows(QStringLiteral("select FK_CLIENTE, CLIENTE, CNPJ from ORCAMENTO")), QStringList{"5|MARIA DA SILVA|529.982.247-25"});
}

TEST_F(Web, LocalFailureBeforeTheCommit_LeavesTheWebQuoteOpen)
{
    webCliente(2, QStringLiteral("52998224725"), QStringLiteral("ANA CPF"));
    webOrcamento(10, 2);
    // The shop database refuses the second line: the quote's unit of work fails before its commit.
    executa(QStringLiteral("create exception E_TESTE_LINHA 'linha recusada'"));
    // The exception has to be committed before the trigger that refers to it is created.
    dados->Conexao.commit();
    // Product 2 is on the second line of webOrcamento's quote, so the failure comes when part of
    // the quote has already been written.
    executa(QStringLiteral("create trigger T_TESTE_LINHA for ORCAMENTO_ITEM before insert as begin if (new.FK_PRODUTO = 2) then "
                           "exception E_TESTE_LINHA; end"));
    dados->Conexao.commit();
    TFrmPedidoWeb tela(*dados, *web);
    try {
        tela.Baixar();
        FAIL() << "the pull stops at the failing quote";
    } catch (const base::Error &e) {
        // The error must carry both the common prefix and the database's own text, so the user can
        // see what was refused.
        EXPECT_TRUE(e.message().startsWith(TDadosWeb::prefixoErro())) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("linha recusada")));
    }
    // The button is enabled again on the way out of a failed pull too, or the user could not
    // retry.
    EXPECT_TRUE(tela.btnBaixarHabilitado);
    // Status 'A' and no link: the web quote is not marked as taken when the shop's side fails.
    EXPECT_EQ(webRows(QStringLiteral("select situacao, coalesce(codigolocal, 0) from orcamento")), QStringList{"A|0"});
    EXPECT_EQ(localRows(QStringLiteral("select count(*) from ORCAMENTO")), QStringList{"0"}) << "no half of it stays";
    // Dropped in the opposite order of creation, with a commit after each, since the trigger
    // depends on the exception.
    executa(QStringLiteral("drop trigger T_TESTE_LINHA"));
    dados->Conexao.commit();
    executa(QStringLiteral("drop exception E_TESTE_LINHA"));
    dados->Conexao.commit();
    dialogos->expectInformation(QStringLiteral("Sincronização Conluida!"));
    // With the cause gone a plain second pull is enough: the quote left open is taken whole, with
    // both lines.
    tela.Baixar();
    EXPECT_EQ(webRows(QStringLiteral("select situacao from orcamento")), QStringList{"B"});
    EXPECT_EQ(localRows(QStringLiteral("select count(*) from ORCAMENTO_ITEM")), QStringList{"2"});
}

TEST_F(Web, Push_UpsertsByDigitsAndCodeCitiesInsertOnly)
{
    // Sets up two conversions for the push: the punctuated document must arrive as digits, and the
    // missing mobile number as ten zeros.
    executa(QStringLiteral("update PESSOA set CNPJ = '529.982.247-25', CELULAR1 = null, ATIVO = 'S', CLI = 'S', CODMUN = 2211001, "
                           "MUNICIPIO = 'TERESINA' where CODIGO = 5"));
    using testsupport::Pessoa;
    // Two people without a document. A match on the digits alone would take their empty documents
    // for the same person and merge them into one web row.
    for (int codigo : {8, 9})
        testsupport::makePessoa(dados->Conexao, Pessoa{.codigo = codigo, .razao = QStringLiteral("SEM DOC %1").arg(codigo),
                                                       .fantasia = QStringLiteral("SEM DOC"), .tipo = QStringLiteral("FISICA"),
                                                       .cnpj = QString(), .outras = {{"CELULAR1", "86911112222"}, {"CODMUN", 2211001}}});
    // Cities and salespeople are cleared first, so the web tables can be compared with exactly the
    // rows inserted here.
    executa(QStringLiteral("delete from CIDADE"));
    executa(QStringLiteral("insert into CIDADE (CODIGO, DESCRICAO, UF, CODUF) values (2211001, 'TERESINA', 'PI', 22)"));
    executa(QStringLiteral("delete from VENDEDORES"));
    executa(QStringLiteral("insert into VENDEDORES (CODIGO, NOME, ATIVO, EMPRESA) values (1, 'CARLOS', 'S', 1)"));
    // The inactive salesperson must stay out of the push; the web ends up with CARLOS alone.
    executa(QStringLiteral("insert into VENDEDORES (CODIGO, NOME, ATIVO, EMPRESA) values (2, 'INATIVO', 'N', 1)"));
    dados->Conexao.commit();
    TFrmSincronizar tela(*dados, *web);
    QList<int> passos;
    // Notes the progress value at each report, so that the intermediate steps can be checked after
    // the run.
    tela.aoProgredir = [&](bool) { passos << tela.progresso; };
    // With all four registers chosen each one is worth 25 points, hence the 25, 50 and 75 looked
    // for below between 0 and 100.
    tela.chkClientes = tela.chkCidades = tela.chkProdutos = tela.chkVendedores = true;
    dialogos->expectInformation(QStringLiteral("Sincronização Conluida!"));
    tela.Executar();
    EXPECT_EQ(passos.first(), 0);
    EXPECT_EQ(passos.last(), 100);
    EXPECT_TRUE(passos.contains(25) && passos.contains(50) && passos.contains(75));
    EXPECT_TRUE(tela.btnExecutarHabilitado);

    EXPECT_EQ(webRows(QStringLiteral("select cnpj, razao, celular1, codigolocal from pessoa where codigolocal in (5, 8, 9) order by codigolocal")),
              (QStringList{"52998224725|MARIA DA SILVA|0000000000|5", "|SEM DOC 8|86911112222|8", "|SEM DOC 9|86911112222|9"}))
        << "customers without a document each keep a row of their own";
    EXPECT_EQ(webRows(QStringLiteral("select codigo, nome from vendedor")), QStringList{"1|CARLOS"});
    EXPECT_EQ(webRows(QStringLiteral("select descricao, pr_venda from produto where codigo = 1")), QStringList{"FILTRO DE OLEO|100"});

    // Changed locally and pushed again: the same web rows change, the city keeps its old name.
    executa(QStringLiteral("update PESSOA set ENDERECO = 'RUA NOVA', CNPJ = '52998224725' where CODIGO = 5"));
    executa(QStringLiteral("update CIDADE set DESCRICAO = 'THE' where CODIGO = 2211001"));
    executa(QStringLiteral("update PRODUTO set PR_VENDA = 110 where CODIGO = 1"));
    dados->Conexao.commit();
    dialogos->expectInformation(QStringLiteral("Sincronização Conluida!"));
    tela.Executar();
    // A count of 1 together with the new street shows that the row was updated and not inserted a
    // second time.
    EXPECT_EQ(webRows(QStringLiteral("select count(*), max(endereco) from pessoa where cnpj = '52998224725'")), QStringList{"1|RUA NOVA"});
    EXPECT_EQ(webRows(QStringLiteral("select count(*) from pessoa where codigolocal in (8, 9)")), QStringList{"2"});
    // The shop now says THE, but a city already on the web is left as it is.
    EXPECT_EQ(webRows(QStringLiteral("select descricao from cidade")), QStringList{"TERESINA"});
    EXPECT_EQ(webRows(QStringLiteral("select count(*), max(pr_venda) from produto where codigo = 1")), QStringList{"1|110"});
}

TEST_F(Web, StoppedServer_TheConnectionErrorWithTheClientsText)
{
    // Stopped after SetUp, so the settings are valid and loaded and it is the server that fails to
    // answer.
    servidor.para();
    TFrmPedidoWeb tela(*dados, *web);
    TFrmSincronizar sincronizar(*dados, *web);
    sincronizar.chkClientes = true;
    // A list of actions lets all three entry points be held to the same error: refreshing the
    // list, pulling and pushing.
    for (const auto &acao : std::vector<std::function<void()>>{[&] { tela.Atualizar(); }, [&] { tela.Baixar(); },
                                                               [&] { sincronizar.Executar(); }}) {
        try {
            acao();
            FAIL() << "a stopped server must fail the action";
        } catch (const base::Error &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Erro de conexão com o banco de dados do servidor "))) << e.message().toStdString();
            EXPECT_GT(e.message().size(), TDadosWeb::prefixoErro().size()) << "the client's own text follows";
        }
    }
    // All three actions must give their buttons back after the failure.
    EXPECT_TRUE(tela.btnAtualizarHabilitado && tela.btnBaixarHabilitado && sincronizar.btnExecutarHabilitado);
}

TEST_F(Web, Windows_TheOpenWebQuotesAndThePush)
{
    webCliente(3, QStringLiteral("11.222.333/0001-81"), QStringLiteral("EMPRESA CNPJ LTDA"));
    webOrcamento(11, 3);
    webOrcamento(12, 3, QStringLiteral("2026-12-18"));
    TFrmPedidoWeb pedidos(*dados, *web);
    // The window works on the form object passed to it, which is declared first and so outlives
    // it.
    ordersui::PedidoWebForm janela(pedidos);
    janela.show();
    // Lets pending Qt events run, so the window has settled before its grid is examined.
    QApplication::processEvents();
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Pedidos Web"));
    EXPECT_EQ(janela.grdPedidos->model()->rowCount(), 0) << "empty until Atualizar";
    janela.btnAtualizar->click();
    QApplication::processEvents();
    EXPECT_EQ(janela.grdPedidos->model()->rowCount(), 2);
    EXPECT_TRUE(janela.btnAtualizar->isEnabled());
    testsupport::screenshot(&janela, QStringLiteral("orders-PedidoWeb"));

    TFrmSincronizar sincronizar(*dados, *web);
    ordersui::SincronizarForm tela(sincronizar);
    tela.pausaMs = 0;
    tela.show();
    tela.chkVendedores->setChecked(true);
    dialogos->expectInformation(QStringLiteral("Sincronização Conluida!"));
    // The message is queued before the click, because the push runs within it and reports its end
    // there.
    tela.btnExecutar->click();
    QApplication::processEvents();
    // With one register chosen out of four the bar must still reach 100: progress is shared among
    // the chosen ones.
    EXPECT_EQ(tela.progresso->value(), 100);
    EXPECT_TRUE(tela.btnExecutar->isEnabled());
    EXPECT_FALSE(tela.chkVendedores->font().bold()) << "every caption back to normal weight";
    testsupport::screenshot(&tela, QStringLiteral("orders-Sincronizar"));
}

} // namespace
