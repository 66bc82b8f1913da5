// The receivable entry: the monthly repeats ("Repetir por" counts the first), each with the full
// value, today's issue date and no slip number; the slip number of a bank slip; the checks in
// their order; the change of a sale's instalment; and a failure half-way that leaves nothing.
#include "FinanceFixture.h"

#include "finance/CadReceber.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"

#include <gtest/gtest.h>

using base::Currency;
using core::campo;
using finance::TfrmCadReceber;

namespace financetest {
namespace {

// Drives the receivable entry form against a real database and checks both what it stores and what
// it leaves on screen. Parameter tables feed the due dates of the repeats and the slip numbers,
// and the plain tests cover defaults, checks, changes, key clashes, failures and Esc. Most cases
// start from Lancamento::novo, which hands back a form with a typed instalment; the test alters a
// field or two, saves, and reads CRECEBER with SQL. Expected dialogs are registered before the
// click that raises them.
struct Repeticao {
    const char *nome;
    QDate primeiro;
    int vezes;
    QVector<QDate> esperados;
};

// GoogleTest finds this by its name and prints the case's name in a failure instead of the raw
// bytes of the struct.
void PrintTo(const Repeticao &r, std::ostream *os) { *os << r.nome; }

// Each date is counted from the first one, not from the one before: 31 January gives 28 February
// and then 31 March again, not 28 March. A first date on 29 February is kept, but a repeat that
// falls in February is expected on the 28th even in 2024, so 29 January 2024 gives 28 February and
// 29 March.
const Repeticao kRepeticoes[] = {
    {"Dia31_Cinco", QDate(2026, 1, 31), 5,
     {QDate(2026, 1, 31), QDate(2026, 2, 28), QDate(2026, 3, 31), QDate(2026, 4, 30), QDate(2026, 5, 31)}},
    {"Dia30_Quatro", QDate(2026, 1, 30), 4, {QDate(2026, 1, 30), QDate(2026, 2, 28), QDate(2026, 3, 30), QDate(2026, 4, 30)}},
    {"Bissexto29Fev_Dois", QDate(2024, 2, 29), 2, {QDate(2024, 2, 29), QDate(2024, 3, 29)}},
    {"Dia29_NoFevereiroDeBissextoFica28", QDate(2024, 1, 29), 3, {QDate(2024, 1, 29), QDate(2024, 2, 28), QDate(2024, 3, 29)}},
    {"ViradaDoAno", QDate(2026, 12, 15), 2, {QDate(2026, 12, 15), QDate(2027, 1, 15)}},
    {"UmaSo", QDate(2026, 6, 10), 1, {QDate(2026, 6, 10)}},
};

class Lancamento : public FinanceTest {
protected:
    // The form on a new instalment of customer 10, as F2 of the list leaves it, typed.
    TfrmCadReceber &novo(const QDate &vencimento, const char *valor, const QString &tipo = QStringLiteral("T"))
    {
        // Replaces the form of an earlier call, so a reference obtained before becomes invalid.
        // Novo must come first: it puts the dataset into the insert that the assignments below
        // write to.
        form = std::make_unique<TfrmCadReceber>(*dados);
        form->Novo();
        form->FormShow();
        db::Query &r = form->qryReceber;
        campo(r, "FKCLIENTE").setAsInteger(10);
        campo(r, "DOC").setAsString(QStringLiteral("CARNE-5"));
        campo(r, "DTVENCIMENTO").setAsDate(vencimento);
        campo(r, "HISTORICO").setAsString(QStringLiteral("MENSALIDADE"));
        campo(r, "VALOR").setAsCurrency(dinheiro(valor));
        campo(r, "TIPO").setAsString(tipo);
        return *form;
    }
    std::unique_ptr<TfrmCadReceber> form;
};

// Joins the same fixture to a parameter, so novo serves the table-driven tests as well as the
// plain ones.
class Repeticoes : public Lancamento, public ::testing::WithParamInterface<Repeticao> {};

TEST_P(Repeticoes, DueDatesOfTheRepeats)
{
    const Repeticao &c = GetParam();
    // Tests the date rule alone, without a form; the next test checks that saving follows it.
    EXPECT_EQ(finance::VencimentosRepetidos(c.primeiro, c.vezes), c.esperados);
}

TEST_P(Repeticoes, SavedRepeatsCarryTheFullValueTodayAndNoSlipNumber)
{
    const Repeticao &c = GetParam();
    TfrmCadReceber &f = novo(c.primeiro, "150.00");
    f.RepetirPor = c.vezes;
    ASSERT_TRUE(f.btnSalvarClick());
    db::Query q(dados->Conexao);
    // Sorting by due date lines row i up with esperados[i], as the dates in every case ascend.
    q.setSql(QStringLiteral("select * from CRECEBER order by DTVENCIMENTO"));
    q.open();
    // An assertion that ends the test, because the loop below would otherwise read rows that do
    // not exist.
    ASSERT_EQ(q.recordCount(), c.vezes);
    for (int i = 0; i < c.vezes; ++i, q.next()) {
        SCOPED_TRACE(i);
        EXPECT_EQ(campo(q, "DTVENCIMENTO").asDate(), c.esperados.at(i));
        EXPECT_EQ(campo(q, "VALOR").asCurrency(), dinheiro("150.00"));
        EXPECT_EQ(campo(q, "VL_RESTANTE").asCurrency(), dinheiro("150.00"));
        EXPECT_EQ(campo(q, "DATA").asDate(), kHoje);
        EXPECT_TRUE(campo(q, "NBOLETO").isNull());
        EXPECT_EQ(campo(q, "DOC").asString(), "CARNE-5");
        EXPECT_EQ(campo(q, "HISTORICO").asString(), "MENSALIDADE");
        EXPECT_EQ(campo(q, "FKCLIENTE").asInteger(), 10);
        EXPECT_EQ(campo(q, "SITUACAO").asString(), "A");
        EXPECT_EQ(campo(q, "REMESSA").asString(), "N");
        EXPECT_EQ(campo(q, "REMESSA_REENVIAR").asString(), "S");
        EXPECT_EQ(campo(q, "FKEMPRESA").asInteger(), 1);
    }
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Casos, Repeticoes, ::testing::ValuesIn(kRepeticoes),
                         [](const ::testing::TestParamInfo<Repeticao> &i) { return std::string(i.param.nome); });

struct Boleto {
    const char *nome;
    const char *preparo; // rows already there ("" none)
    int esperado;
};

void PrintTo(const Boleto &b, std::ostream *os) { *os << b.nome; }

// The cases follow the rule from its first source to its last. A stored slip wins: 41 gives 42,
// even though that row belongs to company 2 and the save is for company 1. Without one, the
// configured number is used as it stands, 700 and not 701. With no configuration, or a zero in it,
// numbering starts at 1.
const Boleto kBoletos[] = {
    {"MaiorNumeroMaisUm",
     "insert into CRECEBER (CODIGO, TIPO, NBOLETO, VALOR, FKEMPRESA) values (900, 'B', 41, 10, 2)", 42},
    {"SemBoletoUsaONumeroDaConfiguracao", "insert into CBR_CONFIG (ID_EMPRESA, NUMERO_BOLETO) values (1, 700)", 700},
    {"NadaConfiguradoComecaEm1", "", 1},
    {"ConfiguracaoZeroComecaEm1", "insert into CBR_CONFIG (ID_EMPRESA, NUMERO_BOLETO) values (1, 0)", 1},
};

class NumeroBoleto : public Lancamento, public ::testing::WithParamInterface<Boleto> {
protected:
    void SetUp() override
    {
        Lancamento::SetUp();
        // The slip sequence keeps what earlier cases handed out: it restarts below any rule.
        executa(QStringLiteral("alter sequence GEN_CRECEBER_NBOLETO restart with 0"));
    }
};

TEST_P(NumeroBoleto, SlipSavedTakesTheNextNumber)
{
    // Looks at the first character, so an empty text means there is nothing to insert.
    if (*GetParam().preparo)
        executa(QString::fromLatin1(GetParam().preparo));
    TfrmCadReceber &f = novo(QDate(2026, 4, 10), "80.00", QStringLiteral("B"));
    // Two rows are saved, and codigoGravado is the key of the first, the one that takes the
    // number. The count at the end finds the other by its null NBOLETO.
    f.RepetirPor = 2;
    ASSERT_TRUE(f.btnSalvarClick());
    EXPECT_EQ(valor("select NBOLETO from CRECEBER where CODIGO=:C", {{"C", f.codigoGravado}}).toInt(), GetParam().esperado);
    EXPECT_EQ(valor("select TIPO from CRECEBER where CODIGO=:C", {{"C", f.codigoGravado}}).toString(), "B");
    EXPECT_EQ(valor("select REMESSA from CRECEBER where CODIGO=:C", {{"C", f.codigoGravado}}).toString(), "N");
    // Its repeat gets its number when its slip is issued.
    EXPECT_EQ(contaLinhas("select * from CRECEBER where TIPO='B' and NBOLETO is null and FKEMPRESA=1"), 1);
}

INSTANTIATE_TEST_SUITE_P(Casos, NumeroBoleto, ::testing::ValuesIn(kBoletos),
                         [](const ::testing::TestParamInfo<Boleto> &i) { return std::string(i.param.nome); });

TEST_F(Lancamento, OtherKindsStayWhatTheyWereSavedAs)
{
    // The rows of earlier passes stay in the table, so each check looks its own row up by
    // codigoGravado.
    for (const char *tipo : {"T", "C", "R"}) {
        SCOPED_TRACE(tipo);
        TfrmCadReceber &f = novo(QDate(2026, 4, 10), "80.00", QString::fromLatin1(tipo));
        ASSERT_TRUE(f.btnSalvarClick());
        EXPECT_EQ(valor("select TIPO from CRECEBER where CODIGO=:C", {{"C", f.codigoGravado}}).toString(), tipo);
        EXPECT_TRUE(valor("select NBOLETO from CRECEBER where CODIGO=:C", {{"C", f.codigoGravado}}).isNull());
    }
}

TEST_F(Lancamento, NewRowStartsOpenWithNothingReceived)
{
    // Built without novo, so that nothing is typed and the values seen are the ones Novo sets.
    // TIPO has no default, and one repetition means the instalment itself with no copies.
    TfrmCadReceber f(*dados);
    f.Novo();
    db::Query &r = f.qryReceber;
    EXPECT_EQ(campo(r, "DATA").asDate(), kHoje);
    EXPECT_EQ(campo(r, "SITUACAO").asString(), "A");
    EXPECT_EQ(campo(r, "FKCONTA").asInteger(), 0);
    EXPECT_EQ(campo(r, "REMESSA").asString(), "N");
    EXPECT_EQ(campo(r, "REMESSA_REENVIAR").asString(), "S");
    EXPECT_TRUE(campo(r, "TIPO").isNull());
    EXPECT_EQ(f.RepetirPor, 1);
    EXPECT_EQ(f.nomeEmpresa(), "MERCADINHO BOA VISTA");
}

struct Falta {
    const char *nome;
    // Makes the field count as missing. For the document that is two blanks rather than a null,
    // and for the value it is zero, so both must be refused too.
    std::function<void(db::Query &)> apaga;
    const char *mensagem;
    const char *foco;
};

TEST_F(Lancamento, ChecksInTheirOrderStopTheSave)
{
    const Falta faltas[] = {
        {"cliente", [](db::Query &r) { campo(r, "FKCLIENTE").clear(); }, "Digite o Cliente!", "FKCLIENTE"},
        {"documento", [](db::Query &r) { campo(r, "DOC").setAsString(QStringLiteral("  ")); }, "Digite o Documento!", "DOC"},
        {"vencimento", [](db::Query &r) { campo(r, "DTVENCIMENTO").clear(); }, "Digite a data de vencimento!", "DTVENCIMENTO"},
        {"valor", [](db::Query &r) { campo(r, "VALOR").setAsCurrency(Currency()); }, "Digite o Valor!", "VALOR"},
    };
    for (const Falta &falta : faltas) {
        SCOPED_TRACE(falta.nome);
        TfrmCadReceber &f = novo(QDate(2026, 4, 10), "80.00");
        // Every later field is also missing: the first check wins.
        for (const Falta &depois : faltas)
            if (&depois >= &falta)
                depois.apaga(f.qryReceber);
        dialogos->expectInformation(QString::fromUtf8(falta.mensagem));
        EXPECT_FALSE(f.btnSalvarClick());
        EXPECT_EQ(f.foco, falta.foco);
        EXPECT_TRUE(f.inserindo()) << "nothing typed is lost";
    }
    EXPECT_EQ(contaLinhas("select * from CRECEBER"), 0);
}

TEST_F(Lancamento, ChangeOfASaleInstalmentKeepsValueAndCustomerFixed)
{
    parcela(300, QDate(2026, 4, 1), QStringLiteral("99.90"));
    // Instalment 300 now belongs to a sale and 301 does not; the same form opens both, which shows
    // that the read-only marks are set afresh on each opening.
    executa(QStringLiteral("update CRECEBER set FK_VENDA=55, FLAG='S' where CODIGO=300"));
    parcela(301, QDate(2026, 4, 1), QStringLiteral("50.00"));
    TfrmCadReceber f(*dados);
    ASSERT_TRUE(f.Abre(300));
    EXPECT_TRUE(f.valorSomenteLeitura);
    EXPECT_TRUE(f.clienteSomenteLeitura);
    EXPECT_TRUE(f.repetirSomenteLeitura);
    campo(f.qryReceber, "HISTORICO").setAsString(QStringLiteral("ALTERADO"));
    ASSERT_TRUE(f.btnSalvarClick());
    EXPECT_EQ(valor("select HISTORICO from CRECEBER where CODIGO=300").toString(), "ALTERADO");
    EXPECT_EQ(valor("select FLAG from CRECEBER where CODIGO=300").toString(), "S") << "marks of other screens stay";
    EXPECT_EQ(contaLinhas("select * from CRECEBER"), 2) << "a change makes no repeats";
    ASSERT_TRUE(f.Abre(301));
    EXPECT_FALSE(f.valorSomenteLeitura);
    EXPECT_FALSE(f.clienteSomenteLeitura);
    // A key that is not in the table makes Abre return false.
    EXPECT_FALSE(f.Abre(999));
}

TEST_F(Lancamento, KeyTakenByAnotherTerminalMeanwhileGoesToTheNextNumber)
{
    TfrmCadReceber &f = novo(QDate(2026, 4, 10), "80.00");
    // The key shown on a new entry is only a proposal. The row stored under it next plays the
    // other terminal, so if 7 was shown, the save must end up under 8 and leave both rows in
    // place.
    const int mostrado = campo(f.qryReceber, "CODIGO").asInteger();
    parcela(mostrado, QDate(2026, 5, 1), QStringLiteral("1.00"));
    ASSERT_TRUE(f.btnSalvarClick());
    EXPECT_EQ(f.codigoGravado, mostrado + 1);
    EXPECT_EQ(contaLinhas("select * from CRECEBER"), 2);
}

TEST_F(Lancamento, RepeatRefusedHalfWayLeavesNothingStoredAndTheTypingKept)
{
    // The engine refuses the fourth row (the third repeat): the first three are undone with it.
    executa(QStringLiteral("create or alter exception EXC_TESTE_RECUSA 'recusado pelo teste'"));
    // The first due date is 10 April, so 10 July is the fourth of the six rows and three have gone
    // in before the refusal.
    executa(QStringLiteral("create or alter trigger TRG_TESTE_QUARTA for CRECEBER active before insert position 0 as "
                           "begin if (new.DTVENCIMENTO = date '2026-07-10') then exception EXC_TESTE_RECUSA; end"));
    TfrmCadReceber &f = novo(QDate(2026, 4, 10), "80.00", QStringLiteral("B"));
    f.RepetirPor = 6;
    dialogos->expectError(QStringLiteral("recusado pelo teste"));
    // A non-fatal check, so the trigger is dropped below even when this one fails.
    EXPECT_FALSE(f.btnSalvarClick());
    executa(QStringLiteral("drop trigger TRG_TESTE_QUARTA"));
    EXPECT_EQ(contaLinhas("select * from CRECEBER"), 0);
    EXPECT_TRUE(f.inserindo());
    EXPECT_EQ(campo(f.qryReceber, "DOC").asString(), "CARNE-5");
    // Saved again once the engine accepts it: whole.
    ASSERT_TRUE(f.btnSalvarClick());
    EXPECT_EQ(contaLinhas("select * from CRECEBER"), 6);
}

TEST_F(Lancamento, EscAsksAndDropsTheTyping)
{
    TfrmCadReceber &f = novo(QDate(2026, 4, 10), "80.00");
    dialogos->expectQuestion(false, QStringLiteral("Tem Certeza de que deseja sair do cadastro de contas a receber?"));
    // Answering no returns false and leaves the insert open; answering yes further down returns
    // true and cancels it, with nothing stored either way.
    EXPECT_FALSE(f.FormKeyEscape());
    EXPECT_TRUE(f.inserindo());
    dialogos->expectQuestion(true, QStringLiteral("sair do cadastro de contas a receber"));
    EXPECT_TRUE(f.FormKeyEscape());
    EXPECT_FALSE(f.inserindo());
    EXPECT_EQ(contaLinhas("select * from CRECEBER"), 0);
}

} // namespace
} // namespace financetest
