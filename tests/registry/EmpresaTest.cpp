// The company form and the company list: the new company's values, the checks of the save in
// their order, the documents always checked, the CNAE length, the stored CNPJ, the credentials
// kept protected, the logged-in company's stock switch, the four taxation kinds, the code
// lists, the CNPJ and postal-code lookups against the simulator, leaving, and the list's search,
// order and rights.
#include "RegistryFixture.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "registry/ConsEmpresa.h"
#include "registry/Empresa.h"

#include "platform/security/SecretStore.h"
#include "support/SimuladorConsultas.h"

#include <gtest/gtest.h>

using namespace registry;
using core::campo;

namespace registrytest {

// Drives the company form and the company list without a window: a test sets fields, calls the
// click handlers and compares both the form's state and the stored rows. Tests of the form take it
// from nova() or edita(), which point the lookups at the local simulator, and preenche() supplies
// a company the save accepts, so a test can spoil one value at a time. A dialog has to be
// announced to dialogos before the call that raises it. Refusals come in two ways, as an
// information dialog with a focused field or as a thrown base::Error. The list's fixture extends
// this one and adds known names, cities and menu rights.
class Empresa : public RegistryTest {
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        // The stock switch starts from a known "off" for the companies that have a parameters row,
        // whatever the base data holds.
        executa(QStringLiteral("update VENDAS_PARAMETROS set GERA_FI_ES='N'"));
        // RDB$DATABASE is Firebird's one-row system table, so the select yields one row or none
        // and company 1 ends with a parameters row in either case.
        executa(QStringLiteral("insert into VENDAS_PARAMETROS (EMPRESA, GERA_FI_ES) select 1, 'N' from RDB$DATABASE "
                               "where not exists (select 1 from VENDAS_PARAMETROS where EMPRESA = 1)"));
    }
    // A form holding a new, unsaved company. The code is drawn from Numerador and handed to novo()
    // between FormCreate and FormShow; nothing reaches the EMPRESA table until cxGravarClick()
    // accepts the values.
    std::unique_ptr<TfrmEmpresa> nova()
    {
        auto f = std::make_unique<TfrmEmpresa>(*dados);
        // Set before a test can press a lookup button, so the requests go to the simulator, where
        // they can be answered and counted.
        f->rotinas.configuracao = net::ConfiguracaoConsultas{simulador.url(), simulador.url(), simulador.url(), {}};
        f->FormCreate();
        f->novo(dados->Numerador(QStringLiteral("EMPRESA"), QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {}));
        f->FormShow();
        return f;
    }
    // The same steps as nova(), with an existing row opened for editing in place of an inserted
    // one. The tests use codes 1 and 2, which the base data provides.
    std::unique_ptr<TfrmEmpresa> edita(int codigo)
    {
        auto f = std::make_unique<TfrmEmpresa>(*dados);
        f->rotinas.configuracao = net::ConfiguracaoConsultas{simulador.url(), simulador.url(), simulador.url(), {}};
        f->FormCreate();
        f->edita(codigo);
        f->FormShow();
        return f;
    }
    // Every value the save asks for, of a valid legal person in Santa Catarina.
    static void preenche(TfrmEmpresa &f)
    {
        const auto poe = [&f](const char *c, const QVariant &v) { campo(f.qryEmpresa, c).setValue(v); };
        poe("TIPO", QStringLiteral("JURÍDICA"));
        poe("RAZAO", "COMERCIAL SOUZA LTDA");
        poe("FANTASIA", "MERCADO SOUZA");
        poe("ENDERECO", "RUA DAS ACACIAS");
        poe("NUMERO", "15");
        poe("BAIRRO", "CENTRO");
        poe("CIDADE", QStringLiteral("FLORIANÓPOLIS"));
        poe("UF", "SC");
        // The check digits hold: the first twelve digits weigh 214, 214 mod 11 is 5 and 11 - 5
        // gives 6; with that 6 included the sum is 230, 230 mod 11 is 10 and 11 - 10 gives 1,
        // hence 61.
        poe("CNPJ", "11444777000161");
        // An empty state registration is accepted by the save, so it stands here as a valid value.
        poe("IE", "");
        poe("FONE", "4833224455");
        poe("CNAE", "4711302");
    }
    // Reads the stored value past the form, so it shows what the save wrote and not what the
    // dataset holds. The column is joined into the text because a parameter cannot stand for a
    // name. NULL and an empty text both come back as an empty string.
    QString gravado(const QString &coluna, int codigo)
    {
        return valor(QStringLiteral("select ") + coluna + QStringLiteral(" from EMPRESA where CODIGO = :C"), {{"C", codigo}}).toString();
    }
    // A member, so it outlives the forms, which are locals of the test body. GoogleTest builds a
    // new fixture for each test, so the count of recorded requests starts afresh.
    testsupport::SimuladorConsultas simulador;
};

TEST_F(Empresa, NewCompany_TakesTheNextCodeAndTheNewCompanyValues)
{
    auto f = nova();
    db::Query &e = f->qryEmpresa;
    // Companies 1 and 2 already exist, so the next code is 3.
    EXPECT_EQ(campo(e, "CODIGO").asInteger(), 3);
    EXPECT_EQ(campo(e, "CRT").asInteger(), 1);
    EXPECT_EQ(campo(e, "CODIGO_PAIS").asInteger(), 1058);
    EXPECT_EQ(campo(e, "ID_PLANO_COMPRA").asInteger(), 15);
    EXPECT_EQ(campo(e, "ID_PLANO_ABERTURA").asInteger(), 14);
    EXPECT_EQ(campo(e, "ULTIMONSU").asString(), "0");
    EXPECT_EQ(campo(e, "DIFAL_DESTINO").asCurrency(), base::Currency::fromUnits(100));
    EXPECT_EQ(campo(e, "CFOP_EXTERNO").asString(), "6102");
    EXPECT_EQ(campo(e, "OBS_CARNE").asString(), QStringLiteral("OBRIGADO PELA PREFERÊNCIA!"));
    EXPECT_EQ(campo(e, "PESQUISA_POR_PARTE").asString(), "S");
    EXPECT_EQ(campo(e, "TABELA_PRECO").asString(), "N");
    EXPECT_TRUE(campo(e, "DESCONTO_ITEM_PDV").isNull()) << "a switch without a new-company value stays empty";
    preenche(*f);
    EXPECT_TRUE(f->cxGravarClick());
    EXPECT_EQ(gravado("FANTASIA", 3), "MERCADO SOUZA");
    // The shared company dataset follows the database and stays on the logged-in company.
    EXPECT_EQ(campo(dados->qryEmpresa, "CODIGO").asInteger(), 1);
}

TEST_F(Empresa, Save_RequiredValuesInOrder_EachFocusingItsField)
{
    struct Caso {
        const char *coluna;
        const char *mensagem;
        const char *foco;
    };
    // The values in the order of the save's checks. The focus target carries the column's name
    // except for the city, where it is the combo box cbCidade.
    const Caso casos[] = {
        {"RAZAO", "Digite o Nome ou Razão Social!", "RAZAO"},  {"FANTASIA", "Digite o Apelido ou Nome Fantasia!", "FANTASIA"},
        {"ENDERECO", "Digite o Endereço!", "ENDERECO"},        {"NUMERO", "Digite o Número do endereço!", "NUMERO"},
        {"BAIRRO", "Digite o Bairro!", "BAIRRO"},              {"CIDADE", "Digite o Cidade!", "cbCidade"},
        {"CNPJ", "Digite o CPF ou CNPJ!", "CNPJ"},             {"FONE", "Digite o Telefone!", "FONE"},
        {"CNAE", "Digite o CNAE!", "CNAE"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.coluna);
        // A new form each round keeps the blank of one case out of the next, so the message that
        // appears belongs to the one missing value.
        auto f = nova();
        preenche(*f);
        // Two blanks must count as missing. The CNAE gets an empty text instead, because its field
        // refuses a wrong length as soon as it is set, before the save could ask for it.
        campo(f->qryEmpresa, c.coluna).setAsString(QLatin1String(c.coluna) == QLatin1String("CNAE") ? QString() : QStringLiteral("  "));
        // Starting on another page makes the later check for page 0 prove that the refusal itself
        // went back to the page of the field.
        f->pagina = 3;
        dialogos->expectInformation(QString::fromUtf8(c.mensagem));
        EXPECT_FALSE(f->cxGravarClick());
        EXPECT_EQ(f->foco, QLatin1String(c.foco));
        EXPECT_EQ(f->pagina, 0);
        // After a refusal the dataset is still being edited, so the user can correct the value and
        // save again.
        EXPECT_TRUE(core::editando(f->qryEmpresa));
        EXPECT_EQ(contaLinhas("select * from EMPRESA where CODIGO = 3"), 0);
    }
}

TEST_F(Empresa, Save_DocumentsAlwaysChecked_NothingStoredOnARefusal)
{
    struct Caso {
        const char *nome;
        const char *tipo, *cnpj, *ie, *mensagem;
    };
    // Each case spoils one document. The IE case keeps the valid CNPJ, so its refusal can come
    // from the IE alone. In 11444777000162 the last digit should be 1. For the CPF 123456789 the
    // digits work out as 09 (210 mod 11 is 1, giving 0; 255 mod 11 is 2, giving 9), so the ending
    // 00 is wrong.
    const Caso casos[] = {
        {"CNPJ de uns", "JURÍDICA", "11111111111111", "", "CNPJ inválido"},
        {"IE de uns", "JURÍDICA", "11444777000161", "111111111111", "Inscrição Estadual inválida"},
        {"CNPJ com dígito errado", "JURÍDICA", "11444777000162", "", "CNPJ inválido"},
        {"CPF de pessoa física", "FÍSICA", "12345678900", "", "CPF inválido"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        auto f = nova();
        preenche(*f);
        // Set after preenche(), which would otherwise put the legal person and its valid CNPJ
        // back.
        campo(f->qryEmpresa, "TIPO").setAsString(QString::fromUtf8(c.tipo));
        campo(f->qryEmpresa, "CNPJ").setAsString(QString::fromUtf8(c.cnpj));
        campo(f->qryEmpresa, "IE").setAsString(QString::fromUtf8(c.ie));
        // A bad document is reported by a thrown base::Error, not by a dialog as a missing value
        // is. Reaching the line after the click means the save went through, which counts as a
        // failure.
        try {
            f->cxGravarClick();
            ADD_FAILURE() << "sem exceção";
        } catch (const base::Error &e) {
            // Compared by its beginning, so text following the reason does not matter here.
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.mensagem))) << e.message().toStdString();
        }
        EXPECT_TRUE(core::editando(f->qryEmpresa));
        EXPECT_EQ(contaLinhas("select * from EMPRESA where CODIGO = 3"), 0);
    }
    // A physical person is checked as a CPF and may leave the CNAE blank.
    auto f = nova();
    preenche(*f);
    campo(f->qryEmpresa, "TIPO").setAsString(QStringLiteral("FÍSICA"));
    // A valid CPF: the first nine digits weigh 295, 295 mod 11 is 9 and gives 2; then 347 mod 11
    // is 6 and gives 5, hence the ending 25.
    campo(f->qryEmpresa, "CNPJ").setAsString(QStringLiteral("52998224725"));
    campo(f->qryEmpresa, "CNAE").clear();
    EXPECT_TRUE(f->cxGravarClick());
}

TEST_F(Empresa, Cnae_OfAnotherLengthRefusedAtTheField)
{
    auto f = nova();
    // A valid code goes in first, so that the end of the test can show that the refused one did
    // not replace it.
    campo(f->qryEmpresa, "CNAE").setAsString(QStringLiteral("4711302"));
    try {
        // Six digits where seven are needed; the exception comes from the assignment itself, with
        // no save involved.
        campo(f->qryEmpresa, "CNAE").setAsString(QStringLiteral("471130"));
        ADD_FAILURE() << "sem exceção";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Tamanho do CNAE inválido!"));
    }
    EXPECT_EQ(campo(f->qryEmpresa, "CNAE").asString(), "4711302");
}

TEST_F(Empresa, Cnpj_AnEditedRowStoresItsCharactersAlone_ANewOneAsTyped)
{
    // Written by SQL so that the punctuation is in the table before the form opens the row. The
    // other columns complete the row for the checks of the save.
    executa(QStringLiteral("update EMPRESA set TIPO = :T, CNPJ = '11.444.777/0001-61', CIDADE = 'CRICIUMA', UF = 'SC', "
                           "CNAE = '4711302' where CODIGO = 1"),
            {{"T", QStringLiteral("JURÍDICA")}});
    auto f = edita(1);
    EXPECT_TRUE(f->cxGravarClick());
    // The 18 stored characters of 11.444.777/0001-61 are reduced to the 14 digits by saving,
    // although the test changes no field.
    EXPECT_EQ(gravado("CNPJ", 1), "11444777000161");
    EXPECT_EQ(f->foco, "TIPO");
}

TEST_F(Empresa, StockSwitch_BelongsToTheLoggedInCompanysParameters)
{
    // The edited company is 2 while the logged-in one stays 1; only with two different companies
    // can the test tell whose parameters the switch changes.
    auto f = edita(2);
    preenche(*f);
    EXPECT_FALSE(f->baixaEstoquePelaNFe());
    f->setBaixaEstoquePelaNFe(true);
    EXPECT_TRUE(f->cxGravarClick());
    // Checked in both directions: company 1 has the switch on, and no row of company 2 has
    // received it.
    EXPECT_EQ(valor(QStringLiteral("select GERA_FI_ES from VENDAS_PARAMETROS where EMPRESA = 1")).toString(), "S");
    EXPECT_EQ(contaLinhas("select * from VENDAS_PARAMETROS where EMPRESA = 2 and GERA_FI_ES = 'S'"), 0);
}

TEST_F(Empresa, Credentials_StoredProtected_OldClearValuesStillRead)
{
    // Stored in clear by SQL, past the protection that the form applies when it saves.
    executa(QStringLiteral("update EMPRESA set TOKEN_COSMOS = 'TOKEN-EM-CLARO' where CODIGO = 2"));
    auto f = edita(2);
    preenche(*f);
    // A value that is not protected is returned as it stands, so rows holding clear text remain
    // usable.
    EXPECT_EQ(f->credencial(QStringLiteral("TOKEN_COSMOS")), "TOKEN-EM-CLARO");
    f->setCredencial(QStringLiteral("CLIENTSECRET_BB"), QStringLiteral("segredo-do-banco"));
    f->setCredencial(QStringLiteral("ACCESSTOKEN_MERCADOPAGO"), QStringLiteral("APP_USR-123"));
    EXPECT_TRUE(f->cxGravarClick());
    // TOKEN_COSMOS was not set through the form, yet it must be protected too: saving the company
    // converts a clear value it finds.
    for (const char *c : {"TOKEN_COSMOS", "CLIENTSECRET_BB", "ACCESSTOKEN_MERCADOPAGO"}) {
        SCOPED_TRACE(c);
        EXPECT_TRUE(security::isProtectedSecret(gravado(QLatin1String(c), 2)));
    }
    EXPECT_EQ(security::readSecret(gravado("CLIENTSECRET_BB", 2)), "segredo-do-banco");
    EXPECT_EQ(gravado("APPKEY_BB", 2), QString()) << "an empty credential stays empty";
    // A second form reads the row again, which proves the way back from the protected value to the
    // clear one.
    EXPECT_EQ(edita(2)->credencial(QStringLiteral("ACCESSTOKEN_MERCADOPAGO")), "APP_USR-123");
}

TEST_F(Empresa, TaxationKinds_FourRowsCreatedOnce)
{
    auto f = edita(2);
    f->PageControl3Change();
    // The second call finds the rows of the first and must add none, so the count stays 4 and not
    // 8.
    f->PageControl3Change();
    EXPECT_EQ(coluna(dados->qryProdImpPadrao, QStringLiteral("SIGLA")), (QStringList{"T", "F", "I", "N"}));
    EXPECT_EQ(contaLinhas("select * from PRODUTO_IMPOSTOS_PADRAO where EMPRESA = 2"), 4);
    EXPECT_EQ(contaLinhas("select * from PRODUTO_IMPOSTOS_PADRAO where EMPRESA = 1"), 0);
    // The rows stay when the company is left without saving.
    dialogos->expectQuestion(true, QStringLiteral("Deseja Sair da Tela?"));
    // The four rows are written when the page opens, apart from the edit of the company, so
    // cancelling that edit does not take them away.
    EXPECT_TRUE(f->CxSairClick());
    EXPECT_EQ(contaLinhas("select * from PRODUTO_IMPOSTOS_PADRAO where EMPRESA = 2"), 4);
}

TEST_F(Empresa, TaxCodes_WrongLengthRefusedWithTheListOfValidCodes)
{
    auto f = edita(2);
    // Opening the page creates the taxation rows, which gives the dataset a row to edit.
    f->PageControl3Change();
    db::Query &p = dados->qryProdImpPadrao;
    p.edit();
    struct Caso {
        const char *coluna, *valor, *inicio, *contem;
        bool aceito;
    };
    // The length decides: a CST has three characters ("41" is refused, "060" passes), a CSOSN
    // three ("1020" is refused) and an IPI code two ("053" is refused). An empty code passes,
    // since the column may stay blank.
    const Caso casos[] = {
        {"CST_DENTRO", "41", "CST Inválido.\nSegue a lista de CSTs válidos\n000 - ", "090 - Outras", false},
        {"CSOSN_FORA", "1020", "CSOSN Inválido.\nSegue a lista de CSOSNs válidos\n101 - ", "900 - Outros", false},
        {"CSTIPI", "053", "IPI Inválido.\nSegue a lista de IPIs válidos\n00 - ", "99 - Outras saídas", false},
        {"CST_FORA", "060", "", "", true},
        {"CSTIPI", "", "", "", true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.coluna) + "=" + c.valor);
        p.fieldByName(QLatin1String(c.coluna)).setAsString(QLatin1String(c.valor));
        if (!c.aceito)
            dialogos->expectInformation(QString::fromUtf8(c.inicio));
        EXPECT_EQ(f->confereCodigo(QLatin1String(c.coluna)), c.aceito);
        if (!c.aceito) {
            // The message carries the whole list of valid codes, so its beginning and its last
            // entry are compared.
            EXPECT_TRUE(dialogos->shown().last().text.startsWith(QString::fromUtf8(c.inicio)));
            EXPECT_TRUE(dialogos->shown().last().text.endsWith(QString::fromUtf8(c.contem)));
            // A refused code is emptied in the dataset and its field focused, so the wrong value
            // cannot be posted by going on.
            EXPECT_TRUE(p.fieldByName(QLatin1String(c.coluna)).asString().isEmpty());
            EXPECT_EQ(f->foco, QLatin1String(c.coluna));
        }
    }
    // Drops the codes set by the loop without posting the row.
    p.cancel();
}

TEST_F(Empresa, CnpjLookup_CopiesTheRegisterThenLooksTheAddressUp)
{
    simulador.empresa("11444777000161", testsupport::SimuladorConsultas::empresaCompleta("11444777000161"));
    // The key is the postal code that the register's answer carries, which is what links the two
    // lookups. "Rua" and "Felipe Schmidt" together become the street, and 4205407 becomes
    // ID_CIDADE.
    simulador.endereco("88010400", {"Rua", QStringLiteral("Felipe Schmidt"), "", "Centro", QStringLiteral("Florianópolis"), "SC", "4205407"});
    auto f = nova();
    campo(f->qryEmpresa, "TIPO").setAsString(QStringLiteral("JURÍDICA"));
    campo(f->qryEmpresa, "CNPJ").setAsString(QStringLiteral("11444777000161"));
    f->BitBtn1Click();
    const auto c = [&f](const char *n) { return campo(f->qryEmpresa, n).asString(); };
    EXPECT_EQ(c("RAZAO"), "COMERCIAL SOUZA & FILHOS LTDA");
    EXPECT_EQ(c("FANTASIA"), "MERCADO SOUZA");
    EXPECT_EQ(c("NUMERO"), "1500");
    EXPECT_EQ(c("CEP"), "88010400");
    EXPECT_EQ(c("CNAE"), "4711302");
    // Several partners are joined into one text, separated by a comma and a blank.
    EXPECT_EQ(c("RESPONSAVEL_EMPRESA"), "MARIA DAS GRACAS SOUZA, JOAO CARLOS SOUZA");
    EXPECT_EQ(c("EMAIL"), "CONTATO@MERCADOSOUZA.COM.BR");
    // The postal-code lookup ran after it: the street as the postal service writes it.
    EXPECT_EQ(c("ENDERECO"), "RUA FELIPE SCHMIDT");
    EXPECT_EQ(c("CIDADE"), QStringLiteral("FLORIANÓPOLIS"));
    EXPECT_EQ(campo(f->qryEmpresa, "ID_CIDADE").asInteger(), 4205407);
    // One request for the register and one for the postal code, both from a single click.
    ASSERT_EQ(simulador.pedidos().size(), 2);

    // A physical person is not looked up.
    campo(f->qryEmpresa, "TIPO").setAsString(QStringLiteral("FÍSICA"));
    dialogos->expectInformation(QStringLiteral("Não é possivel buscar informações de pessoas físicas!"));
    f->BitBtn1Click();
    // Still two: the form refuses a physical person before it sends a request.
    EXPECT_EQ(simulador.pedidos().size(), 2);
}

TEST_F(Empresa, Leaving_NoKeepsTheEdit_YesCancelsIt)
{
    auto f = edita(2);
    campo(f->qryEmpresa, "FANTASIA").setAsString(QStringLiteral("OUTRO NOME"));
    dialogos->expectQuestion(false, QStringLiteral("Deseja Sair da Tela?"));
    EXPECT_FALSE(f->CxSairClick());
    // Answering No leaves the typed value in the dataset; after Yes, the stored name read below is
    // still the old one.
    EXPECT_EQ(campo(f->qryEmpresa, "FANTASIA").asString(), "OUTRO NOME");
    dialogos->expectQuestion(true, QStringLiteral("Deseja Sair da Tela?"));
    EXPECT_TRUE(f->CxSairClick());
    EXPECT_EQ(gravado("FANTASIA", 2), "BOA VISTA ATACADO");
}

TEST_F(Empresa, TradeName_LeftBlankTakesTheLegalName)
{
    auto f = nova();
    campo(f->qryEmpresa, "RAZAO").setAsString(QStringLiteral("COMERCIAL SOUZA LTDA"));
    // Called directly, as leaving the input would do; the trade name is still blank at this point
    // in a new company.
    f->DBEdit6Exit();
    EXPECT_EQ(campo(f->qryEmpresa, "FANTASIA").asString(), "COMERCIAL SOUZA LTDA");
}

// A plain TEST without the fixture: the function is static and returns its settings by value, so
// neither a database nor a form is needed.
TEST(EmpresaChavePix, KeyTypeSetsWidthMaskAndDigits)
{
    EXPECT_EQ(TfrmEmpresa::DBRadioGroup4Change(0).largura, 200);
    EXPECT_TRUE(TfrmEmpresa::DBRadioGroup4Change(0).soDigitos);
    // The backslashes make the parentheses literal; the mask has room for eleven digits, two
    // inside them, then five and four.
    EXPECT_EQ(TfrmEmpresa::DBRadioGroup4Change(1).mascara, QStringLiteral("!\\(99\\) 99999-9999;1;_"));
    EXPECT_EQ(TfrmEmpresa::DBRadioGroup4Change(2).largura, 450);
    EXPECT_EQ(TfrmEmpresa::DBRadioGroup4Change(3).mascara, QString());
}

class ConsEmpresa : public Empresa {
protected:
    void SetUp() override
    {
        Empresa::SetUp();
        // The legal names sort against the codes, ZETA on 1 and ALFA on 2, so an order by name
        // cannot be mistaken for the order by code.
        executa(QStringLiteral("update EMPRESA set CNPJ = '12345678000195', RAZAO = 'ZETA COMERCIO LTDA', CIDADE = 'CRICIUMA' where CODIGO = 1"));
        executa(QStringLiteral("update EMPRESA set CNPJ = '98765432000198', RAZAO = 'ALFA ATACADO LTDA', CIDADE = 'TUBARAO' where CODIGO = 2"));
        // Its CNPJ also begins with 12, so the search for "12" would show this row if code 0 were
        // not left out.
        executa(QStringLiteral("insert into EMPRESA (CODIGO, FANTASIA, RAZAO, CNPJ) values (0, 'MODELO', 'MODELO', '12000000000000')"));
        dados->aMenu = QStringLiteral("MnEmpresa");
        // Full rights on the menu entry named in aMenu; a test that needs fewer sets them again
        // before abre().
        direitoTela(QStringLiteral("MnEmpresa"), QStringLiteral("SSSS"));
    }
    std::unique_ptr<TfrmConsEmpresa> abre()
    {
        auto l = std::make_unique<TfrmConsEmpresa>(*dados);
        l->FormCreate();
        l->FormShow();
        return l;
    }
};

TEST_F(ConsEmpresa, CodeZeroNeverListed_SearchAndOrderPerColumn)
{
    auto l = abre();
    EXPECT_EQ(coluna(l->qryEmpresa, QStringLiteral("CODIGO")), (QStringList{"1", "2"}));
    EXPECT_EQ(l->titulo(0), QStringLiteral(">>Código"));
    EXPECT_EQ(l->captionLocalizar, QStringLiteral("F5 | Localizar <<Código>>"));
    // The clicks here use the column index: 2 is the legal name, 3 the city and 4 the CNPJ.
    l->DBGrid1TitleClick(2);
    EXPECT_EQ(coluna(l->qryEmpresa, QStringLiteral("RAZAO")), (QStringList{"ALFA ATACADO LTDA", "ZETA COMERCIO LTDA"}));
    // CNPJ from its beginning, also when the company searches anywhere.
    pesquisaPorParte(true);
    l->DBGrid1TitleClick(4);
    l->edtLocChange(QStringLiteral("12"));
    EXPECT_EQ(coluna(l->qryEmpresa, QStringLiteral("CODIGO")), QStringList{"1"});
    // 45 does occur inside 12345678000195, so an empty list proves that the CNPJ is matched from
    // its first digit even with the search by part switched on.
    l->edtLocChange(QStringLiteral("45"));
    EXPECT_TRUE(coluna(l->qryEmpresa, QStringLiteral("CODIGO")).isEmpty());
    // Another column keeps the text and applies it there: anywhere in the city.
    l->edtLocChange(QStringLiteral("UBA"));
    l->DBGrid1TitleClick(3);
    EXPECT_EQ(l->edtLoc, "UBA");
    // UBA lies inside TUBARAO and not in CRICIUMA, so company 2 alone remains.
    EXPECT_EQ(coluna(l->qryEmpresa, QStringLiteral("CODIGO")), QStringList{"2"});
    // The widths use up the full 1000: 60 + 270 + 270 + 180 + 110 + 110.
    EXPECT_EQ(TfrmConsEmpresa::largurasColunas(1000), (QList<int>{60, 270, 270, 180, 110, 110}));
}

TEST_F(ConsEmpresa, Rights_NewAndEditOnlyWithThem_EditOnAnEmptyListOpensNothing)
{
    direitoTela(QStringLiteral("MnEmpresa"), QStringLiteral("SNNN"));
    auto l = abre();
    int abertos = 0;
    // Stands in for showing the form; the counter tells whether the list got as far as opening it.
    l->mostraEmpresa = [&abertos](TfrmEmpresa &) { ++abertos; };
    EXPECT_FALSE(l->cxNovoClick());
    EXPECT_FALSE(l->bbAlterarClick());
    direitoTela(QStringLiteral("MnEmpresa"), QStringLiteral("SSSS"));
    l = abre();
    // Needed again, because the list object is a new one and the earlier callback went with the
    // old one.
    l->mostraEmpresa = [&abertos](TfrmEmpresa &) { ++abertos; };
    l->edtLocChange(QStringLiteral("99"));
    // True means that the right was there; with no row under the cursor nothing is opened, so the
    // counter stays at 0.
    EXPECT_TRUE(l->bbAlterarClick());
    EXPECT_EQ(abertos, 0);
}

TEST_F(ConsEmpresa, NewAndEdit_OpenTheFormOnTheRightRow_TheListFollows)
{
    auto l = abre();
    int codigoNovo = 0;
    // Runs inside cxNovoClick() in place of the user: it fills and saves the form before control
    // returns to the list, which then has to show company 3.
    l->mostraEmpresa = [&](TfrmEmpresa &f) {
        EXPECT_EQ(f.qryEmpresa.state(), db::DatasetState::Insert);
        codigoNovo = int(campo(f.qryEmpresa, "CODIGO").asInteger());
        preenche(f);
        EXPECT_TRUE(f.cxGravarClick());
    };
    EXPECT_TRUE(l->cxNovoClick());
    EXPECT_EQ(codigoNovo, 3);
    EXPECT_TRUE(l->cxNovoVisivel);
    EXPECT_EQ(coluna(l->qryEmpresa, QStringLiteral("CODIGO")), (QStringList{"1", "2", "3"}));
    // Puts the list on a row other than the new one, so that opening code 2 proves the edit
    // follows the cursor.
    l->qryEmpresa.locate(QStringLiteral("CODIGO"), 2);
    l->mostraEmpresa = [&](TfrmEmpresa &f) {
        EXPECT_EQ(f.qryEmpresa.state(), db::DatasetState::Edit);
        EXPECT_EQ(campo(f.qryEmpresa, "CODIGO").asInteger(), 2);
        // An error raised while the form is open must reach the caller, and the list must still
        // return the focus to the search box and keep its three rows.
        throw base::Error(QStringLiteral("falha da tela"));
    };
    EXPECT_THROW(l->bbAlterarClick(), base::Error);
    EXPECT_EQ(l->foco, "edtLoc");
    EXPECT_EQ(coluna(l->qryEmpresa, QStringLiteral("CODIGO")).size(), 3);
}

} // namespace registrytest
