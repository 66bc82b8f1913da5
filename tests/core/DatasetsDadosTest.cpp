// The shared datasets against the real schema: every statement opens, and the handlers give the
// new-row defaults, keys, derived fields and protected values the screens rely on.
#include "support/dados/DadosFixture.h"

#include "platform/base/Clock.h"

#include "core/CamposDataset.h"
#include "documents/dfe/Configuracoes.h"
#include "platform/security/SecretStore.h"

#include <gtest/gtest.h>

#include <QFile>

#include <thread>

using namespace core;

namespace {

using core::reabre;

// Opens the data module's queries on a database where SetUp has emptied twelve tables and left one
// committed company, code 3. A test sets the query's parameters, opens it, appends or edits a row
// and reads the fields back, so what it sees is the work of the dataset's handlers. Keys are given
// when a row is new and settled again in Posta, which is why several tests bring in a second
// terminal to take the key in between. Exact keys and row counts hold only because the tables
// start empty.
class Datasets : public coretest::DadosTest {
protected:
    void SetUp() override
    {
        // Must come first: the base SetUp creates `dados`, whose connection the statements below
        // use.
        DadosTest::SetUp();
        for (const char *t : {"PESSOA", "EMPRESA", "VENDAS_PARAMETROS", "MESAS", "ORCAMENTO", "FORMA_PAGAMENTO", "ETIQUETAS",
                              "ETIQUETA_CAMPOS", "XML_DETAIL", "PRODUTO", "IDIOMAS", "VEICULOS_REBOQUE"})
            dados->Conexao.execSQL(QStringLiteral("delete from ") + t);
        // New rows are expected to copy from this company: the person test looks for SP, SAO
        // PAULO, 3550308 and company 3.
        dados->Conexao.execSQL("insert into EMPRESA (CODIGO, RAZAO, UF, ID_CIDADE, CIDADE) values (3, 'LOJA', 'SP', 3550308, 'SAO PAULO')");
        dados->Conexao.commit();
        // Reopened after the commit so that the query holds company 3 and not what it had fetched
        // before the delete.
        dados->qryEmpresa.close();
        dados->qryEmpresa.open();
    }
    QString texto(db::Dataset &d, const char *campo) { return d.fieldByName(campo).asString(); }
};

TEST_F(Datasets, EveryStatementOpensOnTheSchema)
{
    // No parameter is set here, so each statement must also open with its parameters as the module
    // left them. A failure does not stop the loop, and the trace names the SQL at fault.
    for (db::Query *q : dados->comInstrucao()) {
        SCOPED_TRACE(q->sql().toStdString());
        EXPECT_NO_THROW({
            q->close();
            q->open();
            q->close();
        });
    }
}

TEST_F(Datasets, NewPersonTakesItsDefaultsAndItsCodeAsReference)
{
    // Fixes the date at 4 March 2026 for the whole test, so the DT_CADASTRO check does not depend
    // on the day it runs.
    base::ClockOverride relogio(QDateTime(QDate(2026, 3, 4), QTime(10, 0)));
    auto &p = dados->qryPessoas;
    p.paramByName("id").setAsInteger(3);
    p.open();
    p.append();
    EXPECT_EQ(texto(p, "ATIVO"), "S");
    EXPECT_EQ(texto(p, "CLI"), "S");
    EXPECT_EQ(texto(p, "FORN"), "N");
    EXPECT_EQ(texto(p, "CHEQUE"), "N");
    EXPECT_EQ(texto(p, "ISENTO"), "2");
    EXPECT_EQ(texto(p, "UF"), "SP");
    EXPECT_EQ(texto(p, "MUNICIPIO"), "SAO PAULO");
    EXPECT_EQ(p.fieldByName("CODMUN").asInteger(), 3550308);
    EXPECT_EQ(p.fieldByName("EMPRESA").asInteger(), 3);
    EXPECT_EQ(p.fieldByName("DT_CADASTRO").asDate(), QDate(2026, 3, 4));
    p.fieldByName("RAZAO").setAsString("CLIENTE UM");
    p.fieldByName("TIPO").setAsString("FISICA");
    // REFERENCIA was left blank, so posting fills it with the row's final CODIGO.
    dados->Posta(p);
    const int codigo = p.fieldByName("CODIGO").asInteger();
    EXPECT_EQ(texto(p, "REFERENCIA"), QString::number(codigo));
    p.append();
    // A typed reference is kept: this row stores 777 while its own code still moves on by one.
    p.fieldByName("REFERENCIA").setAsInteger(777);
    p.fieldByName("TIPO").setAsString("FISICA");
    dados->Posta(p);
    EXPECT_EQ(p.fieldByName("REFERENCIA").asInteger(), 777);
    EXPECT_EQ(p.fieldByName("CODIGO").asInteger(), codigo + 1);
}

TEST_F(Datasets, PersonKeyIsTakenAtPostNotAtNew)
{
    auto &p = dados->qryPessoas;
    p.paramByName("id").setAsInteger(3);
    p.open();
    p.append(); // numbered 1 at "new"...
    auto outro = outroTerminal();
    // The other terminal stores and commits code 1 while this row is still unposted, so keeping
    // the number given at append would collide.
    outro->Conexao.execSQL("insert into PESSOA (CODIGO, EMPRESA, TIPO, CLI, FUN, FORN, ADM, FAB, TRAN, ATIVO, DT_CADASTRO) "
                           "values (1, 3, 'FISICA', 'S', 'N', 'N', 'N', 'N', 'N', 'S', current_date)");
    outro->Conexao.commit();
    p.fieldByName("TIPO").setAsString("FISICA");
    dados->Posta(p); // ...and 2 when posted
    EXPECT_EQ(p.fieldByName("CODIGO").asInteger(), 2);
}

TEST_F(Datasets, KeyTakenByAnotherTerminalBetweenNewAndPostGivesTheRowTheNextKey)
{
    struct Caso {
        db::Query *ds;
        const char *tabela;
    };
    const Caso casos[] = {{&dados->qryIdiomas, "IDIOMAS"},
                          {&dados->qryVeiculos_Reboque, "VEICULOS_REBOQUE"},
                          {&dados->qryEtiqueta, "ETIQUETAS"},
                          {&dados->qryEtq_Campos, "ETIQUETA_CAMPOS"}};
    // Set before the loop because reabre opens each query; the other two need no parameter here.
    dados->qryVeiculos_Reboque.paramByName("placa").setAsString("%");
    dados->qryEtq_Campos.paramByName("id").setAsInteger(1);
    auto outro = outroTerminal();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tabela);
        db::Query &ds = *c.ds;
        reabre(ds);
        // Finding this column marks the table whose insert must also carry a plate.
        const bool placa = ds.findField("PLACA_CAVALO") != nullptr;
        ds.append();
        // An ASSERT, since the collision staged below works only if the new row was first numbered
        // 1.
        ASSERT_EQ(ds.fieldByName("CODIGO").asInteger(), 1) << "numbered at new";
        // For IDIOMAS this builds "insert into IDIOMAS (CODIGO) values (1)"; with a plate it
        // becomes "insert into VEICULOS_REBOQUE (CODIGO, PLACA_CAVALO) values (1, 'ABC1234')".
        outro->Conexao.execSQL(QStringLiteral("insert into %1 (CODIGO%2) values (1%3)")
                                   .arg(c.tabela, placa ? ", PLACA_CAVALO" : "", placa ? ", 'ABC1234'" : ""));
        outro->Conexao.commit();
        if (placa)
            ds.fieldByName("PLACA_CAVALO").setAsString("ABC1234");
        dados->Posta(ds);
        EXPECT_EQ(ds.fieldByName("CODIGO").asInteger(), 2);
        EXPECT_EQ(ds.state(), db::DatasetState::Browse);
        // Counting with a separate query leaves the dataset under test alone. Two rows mean that
        // the post added its own row and did not overwrite the other terminal's.
        db::Query n(dados->Conexao);
        n.setSql(QStringLiteral("select count(*) from %1").arg(c.tabela));
        n.open();
        EXPECT_EQ(n.field(0).asInteger(), 2) << "the other terminal's row stays";
    }
}

TEST_F(Datasets, PostOfANewPersonWaitsForAnotherTerminalAndTakesTheNextCode)
{
    auto outro = outroTerminal();
    outro->Conexao.execSQL("insert into PESSOA (CODIGO, EMPRESA, TIPO, CLI, FUN, FORN, ADM, FAB, TRAN, ATIVO, DT_CADASTRO) "
                           "values (1, 3, 'FISICA', 'S', 'N', 'N', 'N', 'N', 'N', 'S', current_date)"); // not committed yet
    auto &p = dados->qryPessoas;
    p.paramByName("id").setAsInteger(3);
    p.open();
    p.append();
    p.fieldByName("TIPO").setAsString("FISICA");
    coretest::Monitor monitor(database().params());
    // Taken before the thread starts, so that this thread does not touch the connection while
    // Posta is using it.
    const qint64 anexo = coretest::Monitor::anexo(dados->Conexao);
    // The wait below is an EXPECT and not an ASSERT: an early return would destroy a thread not
    // yet joined, which ends the process. The commit must also run in any case, as it releases the
    // lock the post waits on. `p` is read again only after join.
    std::thread terminal([&] { dados->Posta(p); }); // tries 1, waits on the other's lock
    // Committed only once the insert of 1 is under way: the key is then certain to be refused.
    EXPECT_TRUE(monitor.aguardaInstrucao("INSERT INTO \"PESSOA\"", anexo));
    outro->Conexao.commit();
    terminal.join();
    EXPECT_EQ(p.fieldByName("CODIGO").asInteger(), 2);
    EXPECT_EQ(p.state(), db::DatasetState::Browse);
}

TEST_F(Datasets, EditingTheSettingsRowKeepsOnlyTheWebAppServerInTheSession)
{
    // Changed after the module was created, so the new server name can reach ServidorAPP only
    // through the reopen or the edit below.
    dados->Conexao.execSQL("update CONFIG set SERVIDOR_APP='web.loja', USUARIO_APP=:U", {{"U", TDados::Crypt("C", "usuario")}});
    dados->Conexao.commit();
    auto &c = dados->qryParametro;
    reabre(c);
    c.edit();
    EXPECT_EQ(dados->ServidorAPP, "web.loja");
    c.cancel();
}

TEST_F(Datasets, NewCompanyTakesTheSharedDefaults)
{
    auto &e = dados->qryEmpresa;
    e.append();
    // These defaults are fixed, not copied from the existing company: city 3170206 here against
    // 3550308 in company 3.
    EXPECT_EQ(e.fieldByName("ID_UF").asInteger(), 31);
    EXPECT_EQ(e.fieldByName("ID_CIDADE").asInteger(), 3170206);
    EXPECT_EQ(e.fieldByName("CRT").asInteger(), 1);
    EXPECT_EQ(texto(e, "CFOP"), "5102");
    EXPECT_EQ(texto(e, "CST_ICMS"), "041");
    EXPECT_EQ(texto(e, "BLOQUEAR_ESTOQUE_NEGATIVO"), "S");
    EXPECT_EQ(texto(e, "RECIBO_VIAS"), "N");
    EXPECT_EQ(texto(e, "OBS_CARNE"), "OBRIGADO PELA PREFERÊNCIA!");
    EXPECT_TRUE(texto(e, "OBSFISCO").startsWith("I - \"DOCUMENTO EMITIDO POR ME"));
    EXPECT_EQ(e.fieldByName("ID_PLANO_TAXA_CARTAO").asInteger(), 8);
    e.cancel();
}

TEST_F(Datasets, NewParametersTakeTheDefaultsAndFoldersUnderTheProgramFolder)
{
    auto &c = dados->qryConfig;
    c.paramByName("ID").setAsInteger(3);
    c.open();
    c.append();
    EXPECT_EQ(c.fieldByName("EMPRESA").asInteger(), 3);
    EXPECT_EQ(texto(c, "UF"), "SP");
    EXPECT_EQ(c.fieldByName("TIPO_EMISSAO").asInteger(), 4);
    EXPECT_EQ(c.fieldByName("INTERVALO").asInteger(), 10);
    EXPECT_EQ(texto(c, "PESQUISA"), "DESCRIÇÃO");
    // The fixture makes the temporary folder the program folder, so the default paths must fall
    // inside it.
    EXPECT_EQ(texto(c, "PATHSALVAR"), pasta.file("NFCe/xml"));
    EXPECT_EQ(texto(c, "PATHCCE_NFE"), pasta.file("NFE/CCe"));
    c.cancel();
}

// The schema folders of new settings are the ones the build installs beside the programs, so
// that the first NF-e and NFC-e validate on the settings a new company is given.
TEST_F(Datasets, NewParametersNameTheSchemaFolderTheBuildInstalls)
{
    // Links the source tree's schemas into the temporary program folder, so the default paths lead
    // to real files. The folder is new for each test, so the link name is free.
    ASSERT_TRUE(QFile::link(qEnvironmentVariable("RIDA_SOURCE_DIR") + "/schemas", pasta.file("Schemas")));
    auto &c = dados->qryConfig;
    c.paramByName("ID").setAsInteger(3);
    c.open();
    c.append();
    for (const char *coluna : {"PATHSCHEMAS", "PATHSCHEMAS_NFE"}) {
        SCOPED_TRACE(coluna);
        const QString pastaSchemas = texto(c, coluna);
        EXPECT_TRUE(pastaSchemas.startsWith(pasta.file("Schemas/"))) << pastaSchemas.toStdString();
        // An empty warning text means the folder was accepted when compared with the installed NFe
        // one.
        EXPECT_EQ(dfe::TArquivosConf::AvisoPastaSchemas(
                      pastaSchemas, dfe::TArquivosConf::PastaSchemasInstalada(QStringLiteral("NFe"))),
                  QString());
        EXPECT_TRUE(QFile::exists(pastaSchemas + "/nfe_v4.00.xsd")) << pastaSchemas.toStdString();
    }
    c.cancel();
}

TEST_F(Datasets, ActivationCodeNeedsEightCharacters)
{
    auto &c = dados->qryConfig;
    c.paramByName("ID").setAsInteger(3);
    c.open();
    c.append();
    try {
        // Nine characters with the blanks but seven without, so the length must be measured after
        // trimming. The refusal comes on assignment, before any post.
        c.fieldByName("CODIGO_ATIVACAO").setAsString(" 1234567 ");
        FAIL() << "seven characters accepted";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), "Tamanho do código de ativação não pode ter menos de oito caracteres!");
    }
    // Exactly eight is the shortest code accepted.
    EXPECT_NO_THROW(c.fieldByName("CODIGO_ATIVACAO").setAsString("12345678"));
    c.cancel();
}

TEST_F(Datasets, MailPasswordIsScrambledOncePerChange)
{
    auto &c = dados->qryConfig;
    c.paramByName("ID").setAsInteger(3);
    c.open();
    c.append();
    c.fieldByName("EMAILSENHA").setAsString("segredo");
    c.post();
    const QString uma = texto(c, "EMAILSENHA");
    EXPECT_TRUE(security::isProtectedSecret(uma));
    EXPECT_EQ(security::readSecret(uma), "segredo");
    // The field now holds the protected text. Protecting it again on this post would change it,
    // and readSecret would no longer give back "segredo", so the text must stay identical to
    // `uma`.
    c.edit(); // posted again without reloading the clear password
    c.fieldByName("AGUARDAR").setAsInteger(7);
    c.post();
    EXPECT_EQ(texto(c, "EMAILSENHA"), uma);
    c.edit();
    c.fieldByName("EMAILSENHA").setAsString("nova");
    c.post();
    EXPECT_EQ(security::readSecret(texto(c, "EMAILSENHA")), "nova");
    // A password an older program left scrambled is stored encrypted at the next post.
    dados->Conexao.execSQL("update vendas_parametros set emailsenha = :s where empresa = 3", {{"s", TDados::Crypt("C", "antiga")}});
    dados->Conexao.commit();
    // The update bypassed the dataset, so it is reopened to load the old form before the edit.
    // Only AGUARDAR is changed, which shows that any post converts the password.
    c.close();
    c.open();
    c.edit();
    c.fieldByName("AGUARDAR").setAsInteger(8);
    c.post();
    EXPECT_TRUE(security::isProtectedSecret(texto(c, "EMAILSENHA")));
    EXPECT_EQ(security::readSecret(texto(c, "EMAILSENHA")), "antiga");
}

TEST_F(Datasets, PaymentKindFillsIntervalInstalmentsAndDays)
{
    auto &p = dados->qryFPG;
    p.paramByName("DESCRI").setAsString("%");
    p.open();
    p.append();
    p.fieldByName("CODIGO").setAsInteger(50);
    // Only CODIGO was given; the post turns the blanks into interval 0, one instalment and 0 days.
    p.post();
    EXPECT_EQ(p.fieldByName("INTERVALO").asInteger(), 0);
    EXPECT_EQ(p.fieldByName("PARCELAS").asInteger(), 1);
    EXPECT_EQ(p.fieldByName("DIAS").asInteger(), 0);
    // The card term is what was typed, not the interval between instalments.
    p.edit();
    p.fieldByName("INTERVALO").setAsInteger(30);
    p.fieldByName("DIAS").setAsInteger(2);
    p.post();
    EXPECT_EQ(p.fieldByName("DIAS").asInteger(), 2);
    EXPECT_EQ(p.fieldByName("INTERVALO").asInteger(), 30);
}

TEST_F(Datasets, SituationTexts)
{
    dados->Conexao.execSQL("insert into MESAS (CODIGO, SITUACAO) values (7, 'O')");
    dados->Conexao.execSQL("insert into ORCAMENTO (CODIGO, FKEMPRESA, SITUACAO) values (1, 3, 'X')");
    dados->Conexao.execSQL("insert into ORCAMENTO (CODIGO, FKEMPRESA, SITUACAO) values (2, 3, 'C')");
    dados->Conexao.commit();
    dados->qryMesas.open();
    // The table number is padded to three digits, 7 giving 007.
    EXPECT_EQ(texto(dados->qryMesas, "VIRTUAL_MESA"), "MESA 007");
    EXPECT_EQ(texto(dados->qryMesas, "VIRTUAL_SITUACAO"), "OCUPADA");
    auto &o = dados->qryOrcamento;
    // Despite its name the parameter takes the company, 3: the two budgets are coded 1 and 2. The
    // first has situation X, which has no text, and the second C.
    o.paramByName("codigo").setAsInteger(3);
    o.open();
    EXPECT_EQ(texto(o, "VIRTUAL_SITUACAO"), "");
    o.next();
    EXPECT_EQ(texto(o, "VIRTUAL_SITUACAO"), "CANCELADO");
}

TEST_F(Datasets, LabelCaptionsBecomeProductColumnsAndALayoutHoldsFiveFields)
{
    auto &e = dados->qryEtiqueta;
    e.open();
    e.append();
    e.post();
    auto &c = dados->qryEtq_Campos;
    c.paramByName("id").setAsInteger(e.fieldByName("CODIGO").asInteger());
    c.open();
    const std::pair<const char *, const char *> casos[] = {{"CÓDIGO", "FK_PRODUTO"}, {"DESCRIÇÃO", "DESCRICAO"},
        {"CÓDIGO DE BARRA", "CODBARRA"}, {"REFERÊNCIA", "REFERENCIA"}, {"PREÇO", "PR_VENDA"},
        {"PREÇO ATACADO", "PRECO_ATACADO"}, {"UNIDADE", "UNIDADE"}, {"GRUPO", "GRUPO"}, {"LOCALIZAÇÃO", "LOCALIZACAO"},
        {"OUTRO", "FICA"}};
    // The handler is called directly and the row cancelled, so no row is stored towards the limit
    // of five. Presetting CAMPO to FICA shows which captions are translated: OUTRO is unknown and
    // leaves it as it was.
    for (const auto &[rotulo, campo] : casos) {
        SCOPED_TRACE(rotulo);
        c.insert();
        c.fieldByName("DESCRICAO").setAsString(QString::fromUtf8(rotulo));
        c.fieldByName("CAMPO").setAsString("FICA");
        c.beforePost(c);
        EXPECT_EQ(texto(c, "CAMPO"), campo);
        c.cancel();
    }
    for (int i = 0; i < 5; ++i) {
        c.append();
        c.post();
    }
    // The sixth field is refused at append, before there is a row to post.
    EXPECT_THROW(c.append(), core::OperacaoCancelada);
    EXPECT_EQ(c.recordCount(), 5);
}

TEST_F(Datasets, XmlItemQuantityAndPackageGiveTotalAndUnitCost)
{
    dados->Conexao.execSQL("insert into XML_DETAIL (CODIGO, FK_XML_MASTER, FKEMPRESA, QUANT_S, EMBALAGEM, VL_ITEM, DESCRICAO_LOCAL, CODBARRA) "
                           "values (1, 9, 3, 2, 12, 72, 'FEIJAO', '111')");
    dados->Conexao.commit();
    auto &x = dados->QryXmlDetail;
    x.paramByName("ID").setAsInteger(9);
    x.paramByName("emp").setAsInteger(3);
    x.open();
    // Set before edit, which copies this group into the item.
    dados->vCodGrupo = 4;
    x.edit();
    EXPECT_EQ(x.fieldByName("FK_GRUPO").asInteger(), 4);
    // Totals follow the assignment, without waiting for the post: 3 packages of 12 give 36 units,
    // and 72 / 36 gives a unit cost of 2.
    x.fieldByName("QUANT_S").setAsCurrency(base::Currency::fromUnits(3));
    EXPECT_EQ(x.fieldByName("QTD_TOTAL").asCurrency(), base::Currency::fromUnits(36));
    EXPECT_EQ(x.fieldByName("PRECO_S").asCurrency(), base::Currency::fromUnits(2));
    x.post();
    EXPECT_EQ(texto(x, "CHECAR"), "S") << "the description differs from the (missing) local product's";
    // With no description there is nothing to differ, so CHECAR is N. Its post also replaces group
    // 4 with this item's 0.
    x.append();
    x.post();
    EXPECT_EQ(texto(x, "CHECAR"), "N");
    EXPECT_EQ(x.fieldByName("CODIGO").asInteger(), 2);
    EXPECT_EQ(dados->vCodGrupo, 0) << "the group of the last posted item";
}

} // namespace
