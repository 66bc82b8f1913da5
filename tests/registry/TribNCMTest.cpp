// The NCM tax rules on a real database: the company scope shared through USAR_TRIB_TODAS_EMP, the
// save that updates an existing key instead of adding a row, the required boxes in order, the
// reduction table with one rounding rule, one counter-sale rule per NCM and state pair, the code
// boxes, the list's CFOP check, and the six code pickers.
#include "ProdutoFixture.h"

#include "registry/TribNCM.h"
#include "registry/ui/TribNCMForm.h"

#include "core/Dados.h"
#include "platform/base/Error.h"
#include "platform/report/Engine.h"
#include "platform/ui/Grid.h"
#include "support/Artifacts.h"
#include "support/RecordingReport.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace registry;

namespace registrytest {
namespace {

// Fixture for the NCM rules: companies in SC that keep their own rules, two known NCM codes, and a
// complete rule that tests copy and then change in the one point they are about.
class TribNCM : public ProdutoTest {
protected:
    void SetUp() override
    {
        ProdutoTest::SetUp();
        // No where clause, so every company starts from the same state and the same scope; the
        // sharing test then switches the flag on for all and off for one.
        executa(QStringLiteral("update EMPRESA set UF='SC', USAR_TRIB_TODAS_EMP='N'"));
        // The NCM check, the NCM picker and the description printed in the report draw on these
        // rows; a code without one, such as 99999999, counts as unknown.
        executa(QStringLiteral("insert into IBPT (CODIGO, DESCRICAO) values ('04011010', 'Leite UHT integral')"));
        executa(QStringLiteral("insert into IBPT (CODIGO, DESCRICAO) values ('22021000', 'Agua mineral com gas')"));
    }
    // A rule that passes every check as it stands. Numbers are text with a decimal comma, the way
    // the boxes hold them; the conversion is part of what grava does.
    static RegraNCM regra(const QString &cfop = QStringLiteral("5102"))
    {
        RegraNCM r;
        r.ncm = QStringLiteral("04011010");
        r.origem = QStringLiteral("SC");
        r.destino = QStringLiteral("SC");
        r.cfop = cfop;
        r.cstIcms = QStringLiteral("20");
        r.csosn = QStringLiteral("102");
        r.aliqIcms = QStringLiteral("17");
        // The reduction is the share of the base that stays taxed, not the part taken off: 12 / 17
        // = 0,70588, hence 70,59. It has to agree with the two rates beside it.
        r.reducao = QStringLiteral("70,59");
        r.aliqReduzida = QStringLiteral("12");
        r.cste = QStringLiteral("50");
        r.csts = QStringLiteral("01");
        r.aliqPis = QStringLiteral("1,65");
        r.aliqCof = QStringLiteral("7,6");
        return r;
    }
    // Counts the whole table, whatever the company, so a rule stored under the wrong scope is
    // counted too.
    int regras() { return contaLinhas(QStringLiteral("select * from TB_TRIBNCM")); }
};

TEST_F(TribNCM, Save_InsertsThenUpdatesTheSameKey)
{
    TfrmCadTribNcm tela(*dados);
    dialogos->expectInformation(QStringLiteral("Tributação Cadastrada com Sucesso!"));
    ASSERT_TRUE(tela.grava(regra()));
    // NCM, states and CFOP stay as they were, so this is the same key; only values outside the key
    // change. The text of the message tells the update from the insert.
    RegraNCM outra = regra();
    outra.aliqPis = QStringLiteral("0,65");
    outra.mvaSimples = QStringLiteral("35,5");
    dialogos->expectInformation(QStringLiteral("Tributação Alterada com Sucesso!"));
    ASSERT_TRUE(tela.grava(outra));
    EXPECT_EQ(regras(), 1);
    // Boxes left empty are stored as zeros or N, not as nulls: FCP comes back as 0.00 and
    // VENDA_PDV as N. The commas typed become numeric values, 35,5 being read back as 35.50.
    EXPECT_EQ(isql(QStringLiteral("select EMPRESA, CFOP, ALIQ_ICMS, REDUCAO_BASE, ALIQ_REDUZIDA, ALIQ_PIS, MVA, FCP, ISSQN, VENDA_PDV, "
                                  "TRIBUTACAO_MONOFASICA, ANP from TB_TRIBNCM;")),
              QStringList{"1 5102 17.00 70.59 12.00 0.65 35.50 0.00 0.0000 N N 0"});
}

// With the company sharing its rules, a rule is stored under company 0 and found from another company.
TEST_F(TribNCM, SharedScope_StoredUnderZeroAndFoundFromEveryCompany)
{
    executa(QStringLiteral("update EMPRESA set USAR_TRIB_TODAS_EMP='S'"));
    TfrmCadTribNcm tela(*dados);
    dialogos->expectInformation(QStringLiteral("Tributação Cadastrada com Sucesso!"));
    ASSERT_TRUE(tela.grava(regra()));
    EXPECT_EQ(isql(QStringLiteral("select EMPRESA from TB_TRIBNCM;")), QStringList{"0"});
    // Only the current company changes, not the rule. Company 2 also shares, so its search looks
    // under 0 and finds the rule that company 1 stored.
    dados->idEmpresa = 2;
    EXPECT_TRUE(tela.busca(QStringLiteral("04011010"), QStringLiteral("SC"), QStringLiteral("SC"), 5102).has_value());
    TfrmBuscaTribNCM lista(*dados);
    lista.atualiza();
    EXPECT_EQ(coluna(lista.qryTribNCM, QStringLiteral("NCM")), QStringList{"04011010"});
    // Company 2 stops sharing while the others go on. The next atualiza has to read the flag
    // again, or the shared rule would still be listed.
    executa(QStringLiteral("update EMPRESA set USAR_TRIB_TODAS_EMP='N' where CODIGO=2"));
    lista.atualiza();
    EXPECT_TRUE(coluna(lista.qryTribNCM, QStringLiteral("NCM")).isEmpty()) << "a company with its own rules sees only them";
}

// One rule that cannot be saved. limpa is a plain function pointer, so the lambdas in the table
// cannot capture anything; pagina is the page on which the box at fault sits.
struct CasoExigido {
    const char *nome;
    void (*limpa)(RegraNCM &);
    const char *mensagem;
    const char *pagina;
};
void PrintTo(const CasoExigido &c, std::ostream *os) { *os << c.nome; }

class ExigidoTribNCM : public TribNCM, public ::testing::WithParamInterface<CasoExigido> {};

TEST_P(ExigidoTribNCM, MessageAndNothingStored)
{
    TfrmCadTribNcm tela(*dados);
    // Each case damages its own copy of the complete rule, so no other gap can cause the message.
    RegraNCM r = regra();
    GetParam().limpa(r);
    dialogos->expectInformation(QString::fromUtf8(GetParam().mensagem));
    EXPECT_FALSE(tela.grava(r));
    // grava leaves the page's name here, so the window can turn to the page with the missing box.
    EXPECT_EQ(tela.pagina, QString::fromUtf8(GetParam().pagina));
    EXPECT_EQ(regras(), 0);
}

// Three cases clear two boxes and expect the message of the first, which fixes the order: NCM
// before origin, origin before ICMS code, ICMS code before the PIS/COFINS entry code. The last
// case has every box filled and is refused because "1x" is no number; its message names the box
// and repeats the text.
INSTANTIATE_TEST_SUITE_P(
    Casos, ExigidoTribNCM,
    ::testing::Values(CasoExigido{"Ncm", [](RegraNCM &r) { r.ncm.clear(); r.origem.clear(); }, "Informe o NCM!", "ICMS"},
                      CasoExigido{"Origin", [](RegraNCM &r) { r.origem.clear(); r.cstIcms.clear(); }, "Informe o Estado Origem!", "ICMS"},
                      CasoExigido{"Destination", [](RegraNCM &r) { r.destino.clear(); }, "Informe o Estado Destino!", "ICMS"},
                      CasoExigido{"Cfop", [](RegraNCM &r) { r.cfop.clear(); }, "Informe o CFOP!", "ICMS"},
                      CasoExigido{"IcmsCode", [](RegraNCM &r) { r.cstIcms.clear(); r.cste.clear(); }, "Informe o CST ICMS!", "ICMS"},
                      CasoExigido{"SimplifiedCode", [](RegraNCM &r) { r.csosn.clear(); }, "Informe o CSOSN!", "ICMS"},
                      CasoExigido{"PisCofinsEntry", [](RegraNCM &r) { r.cste.clear(); }, "Informe o CST PIS E CONFIS Entrada!", "PIS/COFINS"},
                      CasoExigido{"PisCofinsExit", [](RegraNCM &r) { r.csts.clear(); }, "Informe o CST PIS E CONFIS Saída!", "PIS/COFINS"},
                      CasoExigido{"RateNotANumber", [](RegraNCM &r) { r.aliqIcms = QStringLiteral("1x"); }, "Valor inválido em % Aliquota: 1x", "ICMS"}),
    [](const auto &info) { return std::string(info.param.nome); });

// One rounding rule both ways: 12 of 17 is 70,59 (not 70,58), and 70,59 of 17 gives 12 back.
TEST(TribNCMReducao, TableOfRatesWithOneRounding)
{
    // Each row is read in both directions, so the three figures must fit together. For 17 and 7: 7
    // / 17 = 0,41176, rounded to 41,18, and 17 x 0,4118 = 7,0006, rounded back to 7.
    const struct {
        const char *aliquota, *reduzida, *reducao;
    } casos[] = {{"25", "12", "48,00"}, {"25", "7", "28,00"}, {"17", "12", "70,59"}, {"17", "7", "41,18"}, {"12", "7", "58,33"}};
    for (const auto &c : casos) {
        // Adds the pair of rates to a failure's text, since the loop runs the same two lines for
        // every row.
        SCOPED_TRACE(std::string(c.aliquota) + "/" + c.reduzida);
        EXPECT_EQ(reducaoPorAliquota(QString::fromLatin1(c.aliquota), QString::fromLatin1(c.reduzida)), QString::fromLatin1(c.reducao));
        // The way back has to give "12" and not "12,00", although 17 x 0,7059 is 12,0003.
        EXPECT_EQ(aliquotaPorReducao(QString::fromLatin1(c.aliquota), QString::fromLatin1(c.reducao)), QString::fromLatin1(c.reduzida));
    }
    EXPECT_EQ(aliquotaPorReducao(QStringLiteral("25"), QStringLiteral("48")), QStringLiteral("12")) << "two characters are a whole percentage";
    // The normal rate is the divisor, so zero has no answer; the result is an empty text, the same
    // as for a rate that is not a number.
    EXPECT_EQ(reducaoPorAliquota(QStringLiteral("0"), QStringLiteral("7")), QString());
    EXPECT_EQ(reducaoPorAliquota(QStringLiteral("abc"), QStringLiteral("7")), QString());
}

// At most one counter-sale rule per NCM and state pair, only for an exit CFOP inside the company's state.
TEST_F(TribNCM, CounterSale_OneRulePerNcmAndStatePair)
{
    TfrmCadTribNcm tela(*dados);
    const QString ncm = QStringLiteral("04011010"), sc = QStringLiteral("SC");
    // With no rule stored yet, the CFOP and the states decide alone: 5102 is an exit inside the
    // state, 6102 an exit to another state and 1102 an entry.
    EXPECT_TRUE(tela.podeVendaPdv(ncm, sc, sc, QStringLiteral("5102")));
    EXPECT_FALSE(tela.podeVendaPdv(ncm, sc, QStringLiteral("PR"), QStringLiteral("6102"))) << "another state";
    EXPECT_FALSE(tela.podeVendaPdv(ncm, sc, sc, QStringLiteral("1102"))) << "an entry CFOP";
    RegraNCM r = regra();
    r.vendaPdv = true;
    dialogos->expectInformation(QStringLiteral("Cadastrada"));
    ASSERT_TRUE(tela.grava(r));
    // The 5102 rule now holds the counter sale for this NCM and SC to SC, so any other CFOP with
    // the same three values is turned down.
    EXPECT_FALSE(tela.podeVendaPdv(ncm, sc, sc, QStringLiteral("5405")));
    EXPECT_TRUE(tela.podeVendaPdv(ncm, sc, sc, QStringLiteral("5102"))) << "the counter-sale rule itself keeps its box";
    // The limit is also kept by grava itself. A rule that arrives with the tick set is refused
    // even though podeVendaPdv was not asked first, and the table keeps its single row.
    RegraNCM segunda = regra(QStringLiteral("5405"));
    segunda.vendaPdv = true;
    dialogos->expectInformation(QStringLiteral("venda no PDV"));
    EXPECT_FALSE(tela.grava(segunda));
    EXPECT_EQ(regras(), 1);

    // Just the key, as when the user has filled the first boxes and moves on to the ICMS code.
    RegraNCM chave;
    chave.ncm = ncm;
    chave.origem = sc;
    chave.destino = sc;
    chave.cfop = QStringLiteral("5405");
    dialogos->expectInformation(QStringLiteral("Registro Novo!"));
    // No rule exists for 5405, so there is nothing to return, but the call still works out the
    // counter-sale box: the 5102 rule has it, hence disabled.
    EXPECT_FALSE(tela.entraCstIcms(chave, true).has_value());
    EXPECT_FALSE(tela.vendaPdvHabilitado);
}

TEST_F(TribNCM, ExistingRule_OfferedWhenTheIcmsBoxIsEntered)
{
    TfrmCadTribNcm tela(*dados);
    // Without a text any information box will do; this save is only preparation.
    dialogos->expectInformation();
    ASSERT_TRUE(tela.grava(regra()));
    RegraNCM chave;
    chave.ncm = QStringLiteral("04011010");
    chave.origem = QStringLiteral("SC");
    chave.destino = QStringLiteral("SC");
    // The CFOP is part of the key, so no search is made for a stored rule until it is filled in.
    dialogos->expectInformation(QStringLiteral("CFOP não informado!"));
    EXPECT_FALSE(tela.entraCstIcms(chave, true).has_value());
    chave.cfop = QStringLiteral("5102");
    // true is the answer "yes"; the stored rule is returned on the strength of it.
    dialogos->expectQuestion(true, QStringLiteral("Tibutação já está cadastrada. Deseja Alterar dados da tributação?"));
    const auto achada = tela.entraCstIcms(chave, true);
    ASSERT_TRUE(achada.has_value());
    // Typed as 17 and returned as 17,00: the values come from the stored rule, with two decimals,
    // and not from the boxes.
    EXPECT_EQ(achada->aliqIcms, QStringLiteral("17,00"));
    EXPECT_EQ(achada->reducao, QStringLiteral("70,59"));
    // Besides returning the rule, the call sets the state of the window: the current ICMS code,
    // the reduction boxes open for code 20, and the counter-sale box open because no other rule
    // holds it.
    EXPECT_EQ(tela.cstICMSCodigo, QStringLiteral("20"));
    EXPECT_TRUE(tela.reducaoHabilitada);
    EXPECT_TRUE(tela.vendaPdvHabilitado);
}

TEST_F(TribNCM, CodeBoxes_FirstCodeContainingTheTextOrTheirMessage)
{
    TfrmCadTribNcm tela(*dados);
    // Leaving a box does two things: the full "code - description" is returned for display, and
    // the bare code is kept in a field of its own for the rule.
    EXPECT_EQ(tela.saiCodigo(CaixaCodigo::CstIcms, QStringLiteral("20")), QStringLiteral("20 - COM REDUÇÃO DE BASE DE CÁLCULO"));
    EXPECT_EQ(tela.cstICMSCodigo, QStringLiteral("20"));
    EXPECT_TRUE(tela.reducaoHabilitada);
    // The search also looks in the description and ignores case; 102 is the first code that
    // matches these words.
    EXPECT_TRUE(tela.saiCodigo(CaixaCodigo::Csosn, QStringLiteral("sem permissão")).startsWith(QStringLiteral("102 - ")));
    EXPECT_EQ(tela.csosnCodigo, QStringLiteral("102"));
    EXPECT_TRUE(tela.saiCodigo(CaixaCodigo::PisCofinsEntrada, QStringLiteral("50")).startsWith(QStringLiteral("50 - ")));
    dialogos->expectInformation(QStringLiteral("CST DE PIS/COFINS de saída não Cadastrado!"));
    EXPECT_EQ(tela.saiCodigo(CaixaCodigo::PisCofinsSaida, QStringLiteral("50")), QString()) << "50 is an entry code";
    dialogos->expectInformation(QStringLiteral("Informe CST de ICMS!"));
    EXPECT_EQ(tela.saiCodigo(CaixaCodigo::CstIcms, QString()), QString());
    // Emptying the ICMS code takes back the permission that code 20 gave a few lines earlier, so
    // the reduction boxes cannot stay open without a code.
    EXPECT_FALSE(tela.reducaoHabilitada);
    EXPECT_EQ(tela.saiCodigo(CaixaCodigo::Ipi, QString()), QString()) << "an empty IPI box is allowed, silently";
    dialogos->expectInformation(QStringLiteral("CST de ICMS não Cadastrado"));
    // The quote is searched for as text. Were it part of the statement, the condition would be
    // true for every row and a code would be found.
    EXPECT_EQ(tela.saiCodigo(CaixaCodigo::CstIcms, QStringLiteral("' or 1=1 --")), QString());
    dialogos->expectInformation(QStringLiteral("NCM não encontrado!"));
    EXPECT_FALSE(tela.confereNCM(QStringLiteral("99999999")));
    EXPECT_TRUE(tela.confereNCM(QStringLiteral("04011010")));
}

TEST_F(TribNCM, ListCfopCheck_StatesAndOperation)
{
    TfrmBuscaTribNCM lista(*dados);
    const QString sc = QStringLiteral("SC");
    // Origin and destination are both the company's state and 5102 is valid inside it. The check
    // also leaves "ES" in cfopEouS, meaning entries and exits alike.
    EXPECT_TRUE(lista.confereCFOP(sc, sc, QStringLiteral("5102")));
    EXPECT_EQ(lista.cfopEouS, QStringLiteral("ES"));
    dialogos->expectInformation(QStringLiteral("Operação Estadual para CFOP Interestadual!"));
    EXPECT_FALSE(lista.confereCFOP(sc, sc, QStringLiteral("6102")));
    dialogos->expectInformation(QStringLiteral("Não é possível buscar operação interna com estado diferente de emissão!"));
    // An internal operation is accepted just for the company's own state. PR to PR fails although
    // the two states are equal and 5102 fits them.
    EXPECT_FALSE(lista.confereCFOP(QStringLiteral("PR"), QStringLiteral("PR"), QStringLiteral("5102")));
    dialogos->expectInformation(QStringLiteral("CFOP NÃO ENCONTRADO!"));
    EXPECT_FALSE(lista.confereCFOP(sc, QStringLiteral("PR"), QStringLiteral("9999")));
    // Set by hand to narrow the check to exits between states; the two calls that follow depend on
    // these values.
    lista.cfopEouS = QStringLiteral("S");
    lista.cfopEstInt = QStringLiteral("E");
    EXPECT_TRUE(lista.confereCFOP(sc, QStringLiteral("PR"), QStringLiteral("6102")));
    dialogos->expectInformation(QStringLiteral("Operação de saida e CFOP de Entrada!"));
    // 1102 is an entry code, which clashes with the "S" set above; that is the message given,
    // although the code is also an internal one used between two states.
    EXPECT_FALSE(lista.confereCFOP(sc, QStringLiteral("PR"), QStringLiteral("1102")));
}

TEST_F(TribNCM, ListSearch_FiltersAndTheProductsOfTheNcm)
{
    TfrmCadTribNcm tela(*dados);
    dialogos->expectInformation();
    ASSERT_TRUE(tela.grava(regra()));
    // Differs from the first rule in NCM, destination and CFOP, so each search below can match one
    // of the two and not the other.
    RegraNCM agua = regra();
    agua.ncm = QStringLiteral("22021000");
    agua.destino = QStringLiteral("PR");
    agua.cfop = QStringLiteral("6102");
    agua.vendaPdv = false;
    dialogos->expectInformation();
    ASSERT_TRUE(tela.grava(agua));
    produto(20, QStringLiteral("LEITE UHT 1L"), {{"NCM", "04011010"}});
    TfrmBuscaTribNCM lista(*dados);
    // The arguments are NCM, origin, destination, CFOP and the counter-sale tick. An empty text
    // leaves its column unrestricted, so here the destination alone decides.
    lista.pesquisa({}, {}, QStringLiteral("PR"), {}, false);
    EXPECT_EQ(coluna(lista.qryTribNCM, QStringLiteral("NCM")), QStringList{"22021000"});
    lista.pesquisa(QStringLiteral("04011010"), QStringLiteral("SC"), {}, QStringLiteral("5102"), false);
    EXPECT_EQ(coluna(lista.qryTribNCM, QStringLiteral("NCM")), QStringList{"04011010"});
    // The products follow the current rule: the list now stands on 04011010, the NCM given to
    // product 20.
    EXPECT_EQ(coluna(lista.qryProdutos, QStringLiteral("DESCRICAO")), QStringList{"LEITE UHT 1L"});
    // With the texts empty, just the tick filters, and neither rule was saved as a counter-sale
    // rule.
    lista.pesquisa({}, {}, {}, {}, true);
    EXPECT_TRUE(coluna(lista.qryTribNCM, QStringLiteral("NCM")).isEmpty());
}

TEST_F(TribNCM, Pickers_ListsSearchesAndCodes)
{
    ConsultaCodigo cfop(*dados, Seletor::CFOP);
    // filtro1 is the kind of operation and filtro2 the scope. "ES" lifts the first restriction,
    // while "I" still keeps out the rows whose OPERACAO is E.
    cfop.filtro1 = QStringLiteral("ES");
    cfop.filtro2 = QStringLiteral("I");
    cfop.FormShow();
    EXPECT_EQ(cfop.caption(), QStringLiteral("Consulta CFOP"));
    QStringList tipos = coluna(cfop.qry, QStringLiteral("TIPO"));
    EXPECT_TRUE(tipos.contains(QStringLiteral("E")) && tipos.contains(QStringLiteral("S"))) << "ES: only the scope restricts";
    EXPECT_FALSE(coluna(cfop.qry, QStringLiteral("OPERACAO")).contains(QStringLiteral("E")));
    cfop.edtLocChange(QStringLiteral("6102"));
    EXPECT_EQ(cfop.codigo(), QStringLiteral("6102")) << "the code search ignores both filters with ES";
    // A search that starts with a digit is taken as a code, and "61A" is not a number. After the
    // error no row is current: the code reads 0 and escolhe refuses to close.
    EXPECT_THROW(cfop.edtLocChange(QStringLiteral("61A")), base::Error);
    EXPECT_EQ(cfop.codigo(), QStringLiteral("0"));
    EXPECT_FALSE(cfop.escolhe());

    ConsultaCodigo estado(*dados, Seletor::Estado);
    // A value in cons is searched for when the window opens, so the picker starts on it. FormShow
    // then puts "N" back, so the same search is not repeated.
    estado.cons = QStringLiteral("SC");
    estado.FormShow();
    EXPECT_EQ(estado.codigo(), QStringLiteral("SC"));
    EXPECT_EQ(estado.cons, QStringLiteral("N"));
    estado.edtLocChange(QStringLiteral("S"));
    EXPECT_TRUE(estado.qry.isEmpty()) << "one letter matches no state";
    // A longer text is matched inside the state's name, so the second word of it is enough.
    estado.edtLocChange(QStringLiteral("CATARINA"));
    EXPECT_EQ(estado.codigo(), QStringLiteral("SC"));

    ConsultaCodigo ncm(*dados, Seletor::NCM);
    ncm.FormShow();
    // The digits are looked for anywhere in the code: 0110 sits in the middle of 04011010. Letters
    // search the description instead, in any case, and the list shows it in capitals although it
    // is stored in mixed case.
    ncm.edtLocChange(QStringLiteral("0110"));
    EXPECT_EQ(coluna(ncm.qry, QStringLiteral("CODIGO")), QStringList{"04011010"});
    ncm.edtLocChange(QStringLiteral("agua"));
    EXPECT_EQ(coluna(ncm.qry, QStringLiteral("DESCRICAO")), QStringList{"AGUA MINERAL COM GAS"});

    ConsultaCodigo cst(*dados, Seletor::CstIcms);
    // The comparison is case-sensitive: lower-case "cst" does not select the CST list, and the
    // caption is that of CSOSN.
    cst.CSOSNorCST = QStringLiteral("cst");
    EXPECT_EQ(cst.caption(), QStringLiteral("Consulta CSOSN"));
    cst.CSOSNorCST = QStringLiteral("CST");
    cst.FormShow();
    EXPECT_EQ(cst.caption(), QStringLiteral("Consulta CST De ICMS"));
    EXPECT_EQ(cst.codigo(), QStringLiteral("00"));

    ConsultaCodigo ipi(*dados, Seletor::IPI);
    // No IPI code has the type X, which is a simple way to get an empty list. Unlike the CFOP
    // picker above, this one still lets the user close it with escolhe.
    ipi.tipoES = QStringLiteral("X");
    ipi.FormShow();
    EXPECT_TRUE(ipi.qry.isEmpty());
    EXPECT_TRUE(ipi.escolhe()) << "closes even on an empty list";
    ConsultaCodigo pis(*dados, Seletor::PisCofins);
    pis.tipoES = QStringLiteral("E");
    pis.FormShow();
    // The type also restricts this picker: with "E" no exit code may appear.
    EXPECT_FALSE(coluna(pis.qry, QStringLiteral("TIPO")).contains(QStringLiteral("S")));
}

// The windows offscreen: the list with the stored rule, the editor filled from it by its key with
// the reduction boxes enabled for code 20, and the reduced rate typed back into the reduction.
TEST_F(TribNCM, Windows_ListAndEditorOfAStoredRule)
{
    // A separate object does the saving, so the editor's own logic further down starts without any
    // state left by it.
    TfrmCadTribNcm gravador(*dados);
    dialogos->expectInformation();
    ASSERT_TRUE(gravador.grava(regra()));
    produto(20, QStringLiteral("LEITE UHT 1L"), {{"NCM", "04011010"}});

    registryui::BuscaTribNCMForm lista(*dados);
    lista.show();
    QApplication::processEvents();
    EXPECT_EQ(lista.windowTitle(), QStringLiteral("Tributação Por NCM - Descontinuado"));
    EXPECT_EQ(lista.gridTrib->model()->rowCount(), 1);
    testsupport::screenshot(&lista, QStringLiteral("registry-TribNCM"));
    // Page 1 holds the products of the rule selected on page 0.
    lista.paginas->setCurrentIndex(1);
    EXPECT_EQ(lista.gridProdutos->model()->rowCount(), 1);

    TfrmCadTribNcm logica(*dados);
    registryui::CadTribNcmForm editor(logica, *dados);
    editor.caixa(QStringLiteral("NCM"))->setText(QStringLiteral("04011010"));
    editor.caixa(QStringLiteral("Origem"))->setText(QStringLiteral("SC"));
    editor.caixa(QStringLiteral("Destino"))->setText(QStringLiteral("SC"));
    editor.caixa(QStringLiteral("CFOP"))->setText(QStringLiteral("5102"));
    dialogos->expectQuestion(true, QStringLiteral("Tibutação já está cadastrada"));
    // The rule makes a full round: editor.regra() collects the boxes, entraCstIcms finds the
    // stored rule by its key, and mostra writes it back into the boxes. The question expected just
    // before is answered with yes, or there would be nothing to show.
    const auto achada = logica.entraCstIcms(editor.regra(), true);
    ASSERT_TRUE(achada.has_value());
    editor.mostra(*achada);
    editor.show();
    QApplication::processEvents();
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Cadastro Tributação Por NCM - Descontinuado"));
    EXPECT_EQ(editor.caixa(QStringLiteral("CST ICMS"))->text(), QStringLiteral("20 - COM REDUÇÃO DE BASE DE CÁLCULO"));
    EXPECT_TRUE(editor.caixa(QStringLiteral("% Redução"))->isEnabled());
    EXPECT_TRUE(editor.chkVendaPdv->isEnabled());
    testsupport::screenshot(&editor, QStringLiteral("registry-CadTribNcm"));
    // Emptied first, because the key would otherwise be added to the rate already in the box.
    editor.caixa(QStringLiteral("% Aliquota Reduzida"))->clear();
    editor.caixa(QStringLiteral("% Aliquota Reduzida"))->setFocus();
    // Typed as keys instead of set with setText, since a QLineEdit emits textEdited just for the
    // user's own input. The normal rate is 17, so a reduced rate of 7 gives 41,18.
    QTest::keyClicks(editor.caixa(QStringLiteral("% Aliquota Reduzida")), QStringLiteral("7"));
    EXPECT_EQ(editor.caixa(QStringLiteral("% Redução"))->text(), QStringLiteral("41,18"));
    dialogos->expectInformation(QStringLiteral("Tributação Alterada com Sucesso!"));
    // Saves the two linked values together; the select below shows that the recalculated reduction
    // was stored and not the 70,59 of before.
    EXPECT_TRUE(editor.gravar());
    EXPECT_EQ(isql(QStringLiteral("select ALIQ_REDUZIDA, REDUCAO_BASE from TB_TRIBNCM;")), QStringList{"7.00 41.18"});
}

// Text of a PDF, read back with pdftotext.
QString textoPdf(const QString &pdf)
{
    QProcess p;
    // The final "-" sends the text to standard output and -layout keeps the columns in place. If
    // the program cannot run, the text is empty and the callers' contains checks fail.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Both prints with the repository's templates, read back from the PDF: the rules of the last
// search with their NCM description, and the products of the current rule's NCM with the rules
// of that NCM (only the counter-sale one when "Venda PDV" is ticked); an empty search prints
// nothing and says so.
TEST_F(TribNCM, Print_RulesAndProductsOfTheNcmToPdf)
{
    TfrmCadTribNcm tela(*dados);
    dialogos->expectInformation();
    ASSERT_TRUE(tela.grava(regra()));
    RegraNCM pr = regra(QStringLiteral("6102"));
    pr.destino = QStringLiteral("PR");
    dialogos->expectInformation();
    ASSERT_TRUE(tela.grava(pr));
    // Ticks the SC rule directly in the table, so of the two rules just 5102 is a counter-sale
    // rule when the products are printed a second time.
    executa(QStringLiteral("update TB_TRIBNCM set VENDA_PDV = 'S' where DESTINO = 'SC'"));
    produto(20, QStringLiteral("LEITE UHT 1L"), {{"NCM", "04011010"}});
    produto(21, QStringLiteral("LEITE DESNATADO"), {{"NCM", "04011010"}});
    // Belongs to the other NCM; it must not show up in the print of products.
    produto(22, QStringLiteral("AGUA COM GAS"), {{"NCM", "22021000"}});
    QDir(pasta.path()).mkpath(QStringLiteral("Relatorio"));
    for (const char *nome : {"RelTribNCM.fr3", "RelTribNCMProdutos.fr3"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(RIDA_RELATORIO_DIR "/") + QString::fromLatin1(nome),
                                QDir(pasta.path()).filePath(QStringLiteral("Relatorio/") + QString::fromLatin1(nome))));

    TfrmBuscaTribNCM lista(*dados);
    lista.pesquisa(QStringLiteral("04011010"), {}, {}, {}, false);
    // The order matters: consultaRelatorio fetches the rows for the page, preparaRelatorio hands
    // them to the engine, and only then can the PDF be written. Each print gets a new engine, so
    // nothing carries over between the two layouts.
    const auto imprime = [&](int pagina, const QString &arquivo) {
        report::Engine relatorio;
        EXPECT_TRUE(lista.consultaRelatorio(pagina));
        lista.preparaRelatorio(relatorio, pagina);
        EXPECT_TRUE(relatorio.templateFound()) << relatorio.notice().toStdString();
        const QString pdf = QDir(pasta.path()).filePath(arquivo);
        relatorio.exportPdf(pdf);
        testsupport::guardaArquivoArtefato(QStringLiteral("registry/") + arquivo, pdf);
        return textoPdf(pdf);
    };
    const QString regras = imprime(0, QStringLiteral("tribncm.pdf"));
    for (const QString &esperado : {QStringLiteral("TRIBUTAÇÃO POR NCM"), QStringLiteral("Leite UHT integral"), QStringLiteral("5102"),
                                    QStringLiteral("6102"), QStringLiteral("17,00"), QStringLiteral("70,59")})
        EXPECT_TRUE(regras.contains(esperado)) << esperado.toStdString() << "\n" << regras.toStdString();

    QString produtos = imprime(1, QStringLiteral("tribncm-produtos.pdf"));
    for (const QString &esperado : {QStringLiteral("PRODUTOS POR TRIBUTAÇÃO DE NCM"), QStringLiteral("LEITE UHT 1L"), QStringLiteral("LEITE DESNATADO"),
                                    QStringLiteral("6102")})
        EXPECT_TRUE(produtos.contains(esperado)) << esperado.toStdString() << "\n" << produtos.toStdString();
    EXPECT_FALSE(produtos.contains(QStringLiteral("AGUA COM GAS")));
    EXPECT_LT(produtos.indexOf(QStringLiteral("LEITE UHT 1L")), produtos.indexOf(QStringLiteral("LEITE DESNATADO"))) << "by product code";

    // The same NCM with the tick set: the products stay and only the rules beside them are
    // narrowed, from 5102 and 6102 to 5102.
    lista.pesquisa(QStringLiteral("04011010"), {}, {}, {}, true);
    produtos = imprime(1, QStringLiteral("tribncm-produtos-pdv.pdf"));
    EXPECT_TRUE(produtos.contains(QStringLiteral("5102")));
    EXPECT_FALSE(produtos.contains(QStringLiteral("6102"))) << "only the counter-sale rule";

    // Takes the place of the real output, so the empty record at the end shows that neither page
    // sent anything to print.
    testsupport::RecordingReports relatorios;
    lista.pesquisa(QStringLiteral("22021000"), {}, {}, {}, false);
    for (int pagina : {0, 1}) {
        dialogos->expectInformation(QStringLiteral("Informações não encontradas!"));
        lista.imprime(pagina);
        // The print button must be usable again after the message, or the user could not print
        // once a search does find something.
        EXPECT_TRUE(lista.btnImpHabilitado);
    }
    EXPECT_TRUE(relatorios.records().empty());
}

// The list's keys: F4 in the NCM and CFOP boxes opens their pickers (the state boxes have none
// here), F4 elsewhere prints the page shown; in the editor Enter in the last box of a page turns
// to the next page's first box.
TEST_F(TribNCM, Windows_F4PickersAndPrint_EnterTurnsThePage)
{
    TfrmCadTribNcm gravador(*dados);
    dialogos->expectInformation();
    ASSERT_TRUE(gravador.grava(regra()));
    registryui::BuscaTribNCMForm lista(*dados);
    std::vector<Seletor> abertos;
    // Stands in for the picker window: it notes which picker was asked for, runs the same FormShow
    // and search a user would cause, and returns true as if a row had been chosen.
    lista.abreSeletor = [&](ConsultaCodigo &c) {
        abertos.push_back(c.tipo);
        c.FormShow();
        c.edtLocChange(c.tipo == Seletor::NCM ? QStringLiteral("agua") : QStringLiteral("5102"));
        return true;
    };
    lista.show();
    QApplication::processEvents();
    // Both states are filled so that 5102 passes the CFOP check when its box loses the focus; the
    // print test below needs that.
    lista.edtOrigem->setText(QStringLiteral("SC"));
    lista.edtDestino->setText(QStringLiteral("SC"));
    // F4 goes to all four boxes, yet just two pickers are recorded, in this order.
    for (QLineEdit *caixa : {lista.edtNCM, lista.edtOrigem, lista.edtDestino, lista.edtCFOP}) {
        caixa->setFocus();
        QTest::keyClick(caixa, Qt::Key_F4);
    }
    EXPECT_EQ(abertos, (std::vector<Seletor>{Seletor::NCM, Seletor::CFOP}));
    EXPECT_EQ(lista.edtNCM->text(), QStringLiteral("22021000"));
    EXPECT_EQ(lista.edtCFOP->text(), QStringLiteral("5102"));
    EXPECT_EQ(lista.edtOrigem->text(), QStringLiteral("SC")) << "the state boxes have no picker here";

    testsupport::RecordingReports relatorios;
    // Leaving the CFOP box passes its check, which sends the focus to "&Pesquisar".
    lista.gridTrib->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), lista.btnPesquisar);
    // The focus is on a button now, not on a box with a picker, so the same key prints page 0. The
    // NCM box already says 22021000, for which no rule exists; a report still comes out because
    // the print uses the rows last searched, not the text in the boxes.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    ASSERT_EQ(relatorios.records().size(), 1u);
    EXPECT_TRUE(relatorios.last().templateName.endsWith(QStringLiteral("RelTribNCM.fr3")));
    EXPECT_TRUE(relatorios.last().actions.contains(QStringLiteral("preview")));
    EXPECT_TRUE(lista.btnImprimir->isEnabled());
    // The button takes the same path as the key and adds a second record.
    lista.btnImprimir->click();
    EXPECT_EQ(relatorios.records().size(), 2u);

    TfrmCadTribNcm logica(*dados);
    registryui::CadTribNcmForm editor(logica, *dados);
    editor.show();
    QApplication::processEvents();
    // The list is still open, and focusWidget() answers for the active window, so the editor has
    // to become that window first.
    editor.activateWindow();
    // The label of the last box on pages 0 and 1. The loop expects Enter in it to lead to pages 1
    // and 2.
    const std::pair<int, const char *> passos[] = {{0, "% MVA SIMPLES"}, {1, "% COFINS"}};
    for (const auto &[pagina, ultima] : passos) {
        editor.paginas->setCurrentIndex(pagina);
        QLineEdit *caixa = editor.caixa(QString::fromUtf8(ultima));
        caixa->setFocus();
        QTest::keyClick(caixa, Qt::Key_Return);
        EXPECT_EQ(editor.paginas->currentIndex(), pagina + 1) << ultima;
        // The page must turn and the focus must move with it; primeiraDaPagina gives the label of
        // the box where the user goes on typing.
        EXPECT_EQ(QApplication::focusWidget(), editor.caixa(registryui::CadTribNcmForm::primeiraDaPagina(pagina + 1))) << ultima;
    }
}

} // namespace
} // namespace registrytest
