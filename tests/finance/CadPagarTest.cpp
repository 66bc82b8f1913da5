// The payable entry: the monthly repeats with their day rules and full values, the four checks,
// editing (no repeats; a purchase's instalment keeps value and supplier), and the entry and its
// repeats as one unit: a repeat the engine refuses leaves no row.
#include "PagarFixture.h"

#include "finance/CadPagar.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"

#include <gtest/gtest.h>

using base::Currency;
using core::campo;
using finance::TfrmCadPagar;

namespace financetest {
namespace {

// Drives the payable entry through its dataset fields, as the screen's bound controls would. novo
// leaves a complete entry that is not yet saved, so each test spoils or changes only what it is
// about and then calls btnSalvarClick. The stored rows are read back by query, apart from the
// form's own dataset.
class CadPagar : public PagarTest {
protected:
    TfrmCadPagar &novo(const QDate &vencimento, const char *valor, int parcelas)
    {
        form = std::make_unique<TfrmCadPagar>(*dados);
        form->Novo();
        form->FormShow();
        campo(form->qryPagar, "FKFORNECE").setAsInteger(20);
        // Inside this method the parameter valor hides the inherited query helper of the same
        // name, which vencimentos calls below.
        campo(form->qryPagar, "DOC").setAsString(QStringLiteral("NF-55"));
        campo(form->qryPagar, "HISTORICO").setAsString(QStringLiteral("ALUGUEL"));
        campo(form->qryPagar, "DTVENCIMENTO").setAsDate(vencimento);
        campo(form->qryPagar, "VALOR").setAsCurrency(dinheiro(valor));
        // The count includes the typed entry itself: 4 means this row and three repeats, and 1
        // means no repeat.
        form->NumParcelas = parcelas;
        return *form;
    }
    QList<QDate> vencimentos()
    {
        QList<QDate> d;
        const int n = contaLinhas(QStringLiteral("select 1 from CPAGAR"));
        // Firebird's rows clause counts from 1, hence i + 1: each pass fetches exactly one row of
        // the list ordered by due date.
        for (int i = 0; i < n; ++i)
            d << valor(QStringLiteral("select DTVENCIMENTO from CPAGAR order by DTVENCIMENTO rows %1 to %1").arg(i + 1)).toDate();
        return d;
    }
    std::unique_ptr<TfrmCadPagar> form;
};

// One case of the repeat table. esperados starts with the typed date and is in ascending order,
// because it is compared whole with the ordered result of vencimentos. Its length must equal
// parcelas.
struct Repeticao {
    const char *nome;
    QDate primeiro;
    int parcelas;
    QList<QDate> esperados;
};
// GoogleTest finds this overload through the argument's namespace, so it must stay beside the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const Repeticao &r, std::ostream *os) { *os << r.nome; }

// The day comes from the first due date and not from the repeat before: 31 January gives 28
// February, then 31 March again. February stops at 28 even in a leap year, so 29 January 2024
// gives 28 February 2024. The names become test names, so they must be unique and hold only
// letters, digits and underscores.
const Repeticao kRepeticoes[] = {
    {"Dia31DeJaneiroQuatroVezes", {2025, 1, 31}, 4, {{2025, 1, 31}, {2025, 2, 28}, {2025, 3, 31}, {2025, 4, 30}}},
    {"Dia30DeMarcoTresVezes", {2025, 3, 30}, 3, {{2025, 3, 30}, {2025, 4, 30}, {2025, 5, 30}}},
    {"Dia31DeMarcoVoltaAo31", {2025, 3, 31}, 3, {{2025, 3, 31}, {2025, 4, 30}, {2025, 5, 31}}},
    {"FevereiroBissextoFicaNo28", {2024, 1, 29}, 2, {{2024, 1, 29}, {2024, 2, 28}}},
    {"AnoVira", {2025, 12, 15}, 2, {{2025, 12, 15}, {2026, 1, 15}}},
    {"UmaSoParcela", {2025, 6, 10}, 1, {{2025, 6, 10}}},
};

// CadPagar is already a test fixture, so only the parameter interface is added. Deriving from
// TestWithParam would bring in a second Test base.
class RepeticoesPagar : public CadPagar, public ::testing::WithParamInterface<Repeticao> {};

TEST_P(RepeticoesPagar, EachRepeatFullValueOnItsDay)
{
    const Repeticao &r = GetParam();
    TfrmCadPagar &f = novo(r.primeiro, "350.00", r.parcelas);
    // The first row's issue date changed: the repeats still take today.
    campo(f.qryPagar, "DATA").setAsDate(kHoje.addDays(-5));
    ASSERT_TRUE(f.btnSalvarClick());
    EXPECT_EQ(vencimentos(), r.esperados);
    // The value is repeated, not divided: 4 times 350.00 gives four rows of 350.00, each with its
    // full balance.
    EXPECT_EQ(contaLinhas("select 1 from CPAGAR where VALOR = 350 and VL_RESTANTE = 350 and SITUACAO = 'A' and "
                          "FKFORNECE = 20 and DOC = 'NF-55' and HISTORICO = 'ALUGUEL' and FKEMPRESA = 1 and VLPAGO = 0"),
              r.parcelas);
    // Only the typed row carries the date five days back, so today's date is found once less than
    // the number of rows, and not at all when there is a single one.
    EXPECT_EQ(contaLinhas("select 1 from CPAGAR where DATA = :H", {{"H", kHoje}}), r.parcelas - 1);
}

INSTANTIATE_TEST_SUITE_P(Casos, RepeticoesPagar, ::testing::ValuesIn(kRepeticoes),
                         [](const ::testing::TestParamInfo<Repeticao> &i) { return std::string(i.param.nome); });

TEST_F(CadPagar, NewRowDefaultsAndChecksInOrder)
{
    // The value of zero is the only fault in an otherwise complete entry. Each step below mends
    // the last fault and makes the next, so the expected message can come from one check only.
    TfrmCadPagar &f = novo(QDate(2026, 4, 10), "0", 1);
    EXPECT_EQ(campo(f.qryPagar, "SITUACAO").asString(), "A");
    EXPECT_EQ(campo(f.qryPagar, "DATA").asDate(), kHoje);
    EXPECT_EQ(f.nomeEmpresa(), "MERCADINHO BOA VISTA");
    // Suppliers only, as RAZAO | CNPJ by that text.
    EXPECT_EQ(f.qryFornecedores.recordCount(), 2);
    EXPECT_EQ(campo(f.qryFornecedores, "NOME").asString(), "CIA DE LUZ DO PIAUI | 33444555000163");
    dialogos->expectInformation(QStringLiteral("Digite o VALOR!"));
    EXPECT_FALSE(f.btnSalvarClick());
    EXPECT_EQ(f.foco, "VALOR");
    campo(f.qryPagar, "VALOR").setAsCurrency(dinheiro("10.00"));
    // A supplier code of 0 counts as none, just like an empty field.
    campo(f.qryPagar, "FKFORNECE").setAsInteger(0);
    dialogos->expectInformation(QStringLiteral("Digite o FORNECEDOR!"));
    EXPECT_FALSE(f.btnSalvarClick());
    campo(f.qryPagar, "FKFORNECE").setAsInteger(20);
    // Blanks alone do not count as a document number.
    campo(f.qryPagar, "DOC").setAsString(QStringLiteral("  "));
    dialogos->expectInformation(QStringLiteral("Digite o DOCUMENTO!"));
    EXPECT_FALSE(f.btnSalvarClick());
    campo(f.qryPagar, "DOC").setAsString(QStringLiteral("X1"));
    campo(f.qryPagar, "DTVENCIMENTO").clear();
    dialogos->expectInformation(QStringLiteral("Digite a DATA DE VENCIMENTO!"));
    EXPECT_FALSE(f.btnSalvarClick());
    EXPECT_EQ(contaLinhas("select 1 from CPAGAR"), 0);
}

TEST_F(CadPagar, EditWritesNoRepeatsAndAPurchaseInstalmentKeepsValueAndSupplier)
{
    aPagar(40, QDate(2026, 4, 1), "80.00");
    // The two extra arguments set this row apart: it opens as a purchase's instalment, with value
    // and supplier locked, while row 40 stays free.
    aPagar(41, QDate(2026, 4, 1), "120.00", 1, 7);
    TfrmCadPagar f(*dados);
    ASSERT_TRUE(f.Abre(40));
    EXPECT_TRUE(f.parcelasSomenteLeitura);
    EXPECT_FALSE(f.valorSomenteLeitura);
    f.NumParcelas = 5; // read only at 1 on screen; a stale value writes no repeat either
    campo(f.qryPagar, "VALOR").setAsCurrency(dinheiro("90.00"));
    ASSERT_TRUE(f.btnSalvarClick());
    EXPECT_EQ(contaLinhas("select 1 from CPAGAR"), 2);
    // The balance follows the new value. Left at 80.00 it would no longer match an unpaid entry of
    // 90.00.
    EXPECT_EQ(dinheiroDe("select VL_RESTANTE from CPAGAR where CODIGO = 40"), dinheiro("90.00"));
    // The same form is reused, so Abre must set the read-only flags anew for each row.
    // valorSomenteLeitura was false for row 40.
    ASSERT_TRUE(f.Abre(41));
    EXPECT_TRUE(f.valorSomenteLeitura);
    EXPECT_TRUE(f.fornecedorSomenteLeitura);
    EXPECT_FALSE(f.Abre(999));
}

TEST_F(CadPagar, ARefusedRepeatLeavesNoRow)
{
    // With 31 January and four instalments, 31 March is the third row. The entry and its February
    // repeat are already accepted when the refusal comes.
    recusaInsercao(QStringLiteral("CPAGAR"), QStringLiteral("new.DTVENCIMENTO = '2025-03-31'"));
    TfrmCadPagar &f = novo(QDate(2025, 1, 31), "100.00", 4);
    // The engine's error is shown in a dialog and btnSalvarClick returns false. It does not reach
    // the caller as an exception.
    dialogos->expectError(QStringLiteral("recusado pelo teste"));
    EXPECT_FALSE(f.btnSalvarClick());
    EXPECT_EQ(contaLinhas("select 1 from CPAGAR"), 0);
    // The typing stays for another try.
    EXPECT_EQ(campo(f.qryPagar, "DOC").asString(), "NF-55");
}

TEST_F(CadPagar, EscapeAsksAndDropsTheTyping)
{
    TfrmCadPagar &f = novo(QDate(2026, 4, 10), "10.00", 1);
    dialogos->expectQuestion(false, QStringLiteral("Tem Certeza de que deseja sair do cadastro de contas a pagar?"));
    // The result tells whether the window may close: answering no gives false and keeps the entry
    // open, and the second Escape has to ask again.
    EXPECT_FALSE(f.FormKeyEscape());
    dialogos->expectQuestion(true);
    EXPECT_TRUE(f.FormKeyEscape());
    EXPECT_EQ(contaLinhas("select 1 from CPAGAR"), 0);
}

} // namespace
} // namespace financetest
