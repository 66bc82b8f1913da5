// The cash register's opening, supply and withdrawal: the batch, the claim of the register
// against a second terminal, the movement and its cash-book row written together, the balance a
// withdrawal may take, the mirror row per destination and the slip Suprimento.txt.
#include "CaixaFixture.h"

#include "checkout/AbreCaixa.h"
#include "checkout/Suprimento_Sangria.h"

#include "core/CamposDataset.h"
#include "core/DMImpressao.h"

#include "platform/base/Paths.h"
#include "support/Artifacts.h"
#include "support/Consultas.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace checkouttest;
using base::Currency;

namespace {

// Drives the opening and the supply and withdrawal logic without windows: the helpers fill the
// public fields as the forms would and call the confirming method, whose result tells whether the
// operation was stored.
class Registradora : public CaixaTest {
protected:
    // Opens register `caixa` with the float typed as `valor` from the sale screen.
    bool abre(core::TDados &d, int caixa, const QString &valor)
    {
        // `ConfirmaAbertura` acts only for certain screens, so the sale screen's name is set
        // first; with "FPG", for example, it returns false and writes nothing.
        d.tela = QStringLiteral("PDV");
        checkout::TfrmAbreCaixa t(d);
        // `FormCreate` loads the list of registers and settles the initial choice, so the wanted
        // register is assigned after it.
        t.FormCreate();
        t.cbCaixa = caixa;
        t.edtValor = valor;
        return t.ConfirmaAbertura();
    }
    // Fills and saves one operation: `tipo` "1" withdraws and "2" supplies. A plan of 0 stands for
    // no choice, and a null `historico` keeps the text the form starts with, while an empty one
    // erases it. The result is true once the movement is stored, even if its slip could not be
    // printed.
    bool grava(const QString &tipo, const char *valor, int plano, int destino = checkout::TFrmSuprimento_Sangria::CaixaGeral,
               const QString &historico = QStringLiteral("PAGAMENTO FORNECEDOR"))
    {
        checkout::TFrmSuprimento_Sangria t(*dados);
        t.vTipo = tipo;
        t.FormCreate();
        t.FormShow();
        // Null and empty differ here: the refusal test passes an empty, non-null text to reach the
        // message asking for the HISTÓRICO.
        if (!historico.isNull())
            t.DBEditEh2 = historico;
        t.DBEditEh1 = dinheiro(valor);
        t.DBLookupCombobox1 = plano > 0 ? QVariant(plano) : QVariant();
        t.cbTipo = destino;
        return t.btnGravarClick();
    }
};

// Opens two registers in turn, one with money and one without. Both get a batch, an open account
// and a movement, but only the float above zero produces a cash-book row, since a float of 0 moves
// no money out of the general cash.
TEST_F(Registradora, Abertura_EmptyDatabase_Batch1MovementAndCashRowOnlyAboveZero)
{
    struct Caso {
        const char *valor;
        int caixa;
        bool linhaCaixa;
    };
    // The first opening of an empty database takes batch 1; each opening the next.
    const Caso casos[] = {{"50,00", 3, true}, {"0", 4, false}};
    int lote = 1;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.valor);
        ASSERT_TRUE(abre(*dados, c.caixa, QString::fromLatin1(c.valor)));
        EXPECT_EQ(dados->Lote, lote);
        EXPECT_EQ(dados->idCaixa, c.caixa);
        const QVariantMap conta{{"C", c.caixa}};
        EXPECT_EQ(valor(QStringLiteral("select SITUACAO from CONTAS where CODIGO = :C"), conta).toString(), QStringLiteral("A"));
        EXPECT_EQ(valor(QStringLiteral("select LOTE from CONTAS where CODIGO = :C"), conta).toInt(), lote);
        EXPECT_EQ(valor(QStringLiteral("select ID_USUARIO from CONTAS where CODIGO = :C"), conta).toInt(), 1);
        EXPECT_EQ(valor(QStringLiteral("select DATA_ABERTURA from CONTAS where CODIGO = :C"), conta).toDate(), QDate::currentDate());
        const QVariantMap doLote{{"L", lote}};
        // The stored text ends with a space, which is part of the comparison.
        EXPECT_EQ(valor(QStringLiteral("select HISTORICO from CONTAS_MOVIMENTO where LOTE = :L"), doLote).toString(),
                  QStringLiteral("ABERTURA DE CAIXA "));
        EXPECT_EQ(dinheiroDe(QStringLiteral("select ENTRADA from CONTAS_MOVIMENTO where LOTE = :L"), doLote), dinheiro(c.valor));
        EXPECT_EQ(valor(QStringLiteral("select FKVENDA from CONTAS_MOVIMENTO where LOTE = :L"), doLote).toInt(), 0);
        // The register's name is derived from its code: 3 - 2 gives "CAIXA 01" and 4 - 2 gives
        // "CAIXA 02". The count is 1 for the float of 50,00 and 0 for the float of 0.
        EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from CAIXA where DOC = 'ABRE' and HISTORICO = :H"),
                              {{"H", QStringLiteral("ABERTURA DE CAIXA -CAIXA 0%1").arg(c.caixa - 2)}}),
                  c.linhaCaixa ? 1 : 0);
        ++lote;
    }
    // The float leaves the general cash, booked as the company's opening plan in cash.
    const auto linha = testsupport::linhas(dados->Conexao,
                                           QStringLiteral("select ENTRADA, SAIDA, FKCONTA, FKPLANO, TIPO_MOVIMENTO, FPG, EMPRESA, "
                                                          "FKVENDA, TRANSFERENCIA, DT_CADASTRO, ID_USUARIO from CAIXA"));
    // One row after two openings: the query has no filter, so a row wrongly written for the zero
    // float would show up here.
    ASSERT_EQ(linha.size(), 1);
    EXPECT_EQ(linha[0][0].value<Currency>(), Currency());
    // The register's movement has 50 in ENTRADA, and its counterpart in account 1 has the same 50
    // in SAIDA, so the money changes place without being created.
    EXPECT_EQ(linha[0][1].value<Currency>(), dinheiro("50"));
    EXPECT_EQ(linha[0][2].toInt(), 1);
    EXPECT_EQ(linha[0][3].toInt(), 30);
    EXPECT_EQ(linha[0][4].toString(), QStringLiteral("VA"));
    EXPECT_EQ(linha[0][5].toInt(), 1);
    EXPECT_EQ(linha[0][6].toInt(), 1);
    EXPECT_EQ(linha[0][7].toInt(), 0);
    EXPECT_EQ(linha[0][8].toInt(), 0);
    EXPECT_EQ(linha[0][9].toDate(), kHoje);
    EXPECT_EQ(linha[0][10].toInt(), 1);
}

// The list of closed registers is only a snapshot, so the claim has to be checked again on
// confirming. The second terminal holds an outdated list and must be refused without leaving a
// batch movement or a cash-book row.
TEST_F(Registradora, Abertura_OneRegisterFromTwoTerminals_OnlyOneOpens)
{
    auto outro = outroTerminal();
    outro->idUsuario = 1;
    // The second terminal has its own datasets; its company query must be open and placed on
    // company 1 before an opening can read the company's data.
    core::reabre(outro->qryEmpresa);
    outro->qryEmpresa.locate(QStringLiteral("CODIGO"), 1);
    // Both terminals listed the register while it was closed.
    dados->tela = outro->tela = QStringLiteral("PDV");
    checkout::TfrmAbreCaixa primeiro(*dados), segundo(*outro);
    primeiro.FormCreate();
    // Both lists are loaded before either confirmation. Created after the first opening, the
    // second form would no longer list register 3 and the conflict would not arise.
    segundo.FormCreate();
    primeiro.cbCaixa = segundo.cbCaixa = 3;
    primeiro.edtValor = segundo.edtValor = QStringLiteral("10,00");
    ASSERT_TRUE(primeiro.ConfirmaAbertura());
    dialogos->expectError(QStringLiteral("Erro ao abrir caixa!\rO caixa CAIXA 01 já foi aberto em outro terminal!"));
    EXPECT_FALSE(segundo.ConfirmaAbertura());
    EXPECT_EQ(outro->idCaixa, 0) << "no register for the second terminal";
    // The single movement and the single cash-book row belong to the first terminal's float of
    // 10,00.
    EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from CONTAS_MOVIMENTO")), 1);
    EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from CAIXA")), 1);
}

TEST_F(Registradora, Abertura_TwoRegistersAtOnce_EachItsOwnBatch)
{
    auto outro = outroTerminal();
    outro->idUsuario = 1;
    core::reabre(outro->qryEmpresa);
    outro->qryEmpresa.locate(QStringLiteral("CODIGO"), 1);
    // The second terminal's batch is taken while the first opening is not yet committed.
    const int primeiro = checkout::TfrmAbreCaixa::ProximoLote(*dados);
    const int segundo = checkout::TfrmAbreCaixa::ProximoLote(*outro);
    EXPECT_NE(primeiro, segundo);
    // A batch written by an older program moves the numbering past it.
    movimento(900, 77, "1", "0");
    // The stored batch 77 is above the numbers handed out so far, so the next one is 77 + 1 = 78.
    EXPECT_EQ(checkout::TfrmAbreCaixa::ProximoLote(*dados), 78);
    ASSERT_TRUE(abre(*outro, 4, QStringLiteral("0")));
    // The direct call above already used up 78 although no register was opened with it; a number
    // once taken is not given again, so this opening gets 79.
    EXPECT_EQ(outro->Lote, 79);
}

// Each refusal must leave the register closed and both tables empty. The cases run on one
// database, so the counts near the end cover them together, and the last step shows that the
// register can still be opened afterwards.
TEST_F(Registradora, Abertura_Refusals_NothingWritten)
{
    // No register chosen.
    dados->tela = QStringLiteral("PDV");
    checkout::TfrmAbreCaixa t(*dados);
    t.FormCreate();
    dialogos->expectInformation(QStringLiteral("Selecione caixa!"));
    EXPECT_FALSE(t.ConfirmaAbertura());
    // A float that is no number.
    dialogos->expectError(QStringLiteral("Erro ao abrir caixa!\r"));
    EXPECT_FALSE(abre(*dados, 3, QStringLiteral("12,,5")));
    // A pasted minus sign.
    dialogos->expectError(QStringLiteral("Erro ao abrir caixa!\rValor inválido!"));
    // The key filter refuses "-" while typing, but pasted text does not pass through it, so the
    // sign has to be checked again on confirming.
    EXPECT_FALSE(abre(*dados, 3, QStringLiteral("-5")));
    EXPECT_EQ(valor(QStringLiteral("select SITUACAO from CONTAS where CODIGO = 3")).toString(), QStringLiteral("F"));
    // No chart-of-accounts entry for openings: the register is not left open without its posting.
    executa(QStringLiteral("update EMPRESA set ID_PLANO_ABERTURA = null where CODIGO = 1"));
    // `qryEmpresa` was read before the update, so it is reopened and placed on the company again;
    // otherwise the opening would still see the old plan.
    core::reabre(dados->qryEmpresa);
    dados->qryEmpresa.locate(QStringLiteral("CODIGO"), 1);
    dialogos->expectError(QStringLiteral("Erro ao abrir caixa!\rPlano de contas não foi encontrado!"));
    EXPECT_FALSE(abre(*dados, 3, QStringLiteral("25")));
    // The missing plan is an error for a float of 25, and the register must be closed again or
    // never opened: its state and the posting go together.
    EXPECT_EQ(valor(QStringLiteral("select SITUACAO from CONTAS where CODIGO = 3")).toString(), QStringLiteral("F"));
    EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from CONTAS_MOVIMENTO")), 0);
    EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from CAIXA")), 0);
    // A float of 0 needs no plan.
    EXPECT_TRUE(abre(*dados, 3, QString()));
    EXPECT_EQ(dinheiroDe(QStringLiteral("select ENTRADA from CONTAS_MOVIMENTO")), Currency());
}

// Checks what the opening form offers and where it may act: only closed, active registers are
// listed, and the same form refuses or accepts according to the screen named in `tela`.
TEST_F(Registradora, Abertura_ListAndScreens)
{
    // Account 5 is turned into a register that is already open, and account 6 is an inactive one,
    // so each is left out of the list for a different reason.
    conta(5, 1, QStringLiteral("A"));
    executa(QStringLiteral("update CONTAS set TIPO = 'S' where CODIGO = 5"));
    executa(QStringLiteral("insert into CONTAS (CODIGO, DESCRICAO, TIPO, ATIVO, EMPRESA) values (6, 'CAIXA INATIVO', 'S', 'N', 1)"));
    checkout::TfrmAbreCaixa t(*dados);
    t.FormCreate();
    QStringList listados;
    for (t.qryCaixa.first(); !t.qryCaixa.eof(); t.qryCaixa.next())
        listados << core::campo(t.qryCaixa, "DESCRICAO").asString();
    EXPECT_EQ(listados, (QStringList{"CAIXA 01", "CAIXA 02"})) << "open, inactive and non-register accounts are not listed";
    EXPECT_FALSE(t.cbCaixa.isValid()) << "register 2 is not listed";
    // F10 acts on the sale screen and on the order-entry form only.
    t.cbCaixa = 3;
    dados->tela = QStringLiteral("FPG");
    // Here the register is chosen and only the screen is wrong, so the refusal comes from `tela`;
    // the same form succeeds as soon as the screen is "PVENDA".
    EXPECT_FALSE(t.ConfirmaAbertura());
    EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from CONTAS_MOVIMENTO")), 0);
    dados->tela = QStringLiteral("PVENDA");
    EXPECT_TRUE(t.ConfirmaAbertura());
    EXPECT_EQ(dados->idCaixa, 3);
    for (const char *c : {"1", "9", ","})
        EXPECT_TRUE(checkout::TfrmAbreCaixa::edtValorKeyPress(QLatin1Char(c[0]))) << c;
    // The point is refused along with letters and the minus sign: amounts are typed with a decimal
    // comma, so only digits and the comma pass.
    for (const char *c : {"a", ".", "-"})
        EXPECT_FALSE(checkout::TfrmAbreCaixa::edtValorKeyPress(QLatin1Char(c[0]))) << c;
}

// The register's cash: opening 100, supply 20, withdrawal 10, an instalment of 15 received at
// it, a finished sale paid 50 in cash with 5 change and 30 by card, a cancelled sale's cash.
class Saldo : public Registradora {
protected:
    // The expected balance is 100 + 20 - 10 = 110 from plain movements, plus 15 from the
    // instalment, plus 50 - 5 = 45 from the finished sale's cash: 170. The remaining rows are
    // there to be ignored, and each would change the result if counted.
    void SetUp() override
    {
        Registradora::SetUp();
        movimento(1, 42, "100", "0", 0, QStringLiteral("ABERTURA DE CAIXA "));
        movimento(2, 42, "20", "0", 0, QStringLiteral("SUPRIMENTO DE CAIXA"));
        movimento(3, 42, "0", "10", 0, QStringLiteral("TROCO"));
        movimento(4, 41, "500", "0"); // another batch
        // The instalment is tied to the register by its batch number in ID_SUBCAIXA, not by a row
        // in CONTAS_MOVIMENTO.
        executa(QStringLiteral("insert into CRRECEBIMENTO (CODIGO, FKRECEBER, FKUSUARIO, VALOR_RECEBIDO, ID_SUBCAIXA) values (1, 1, 1, 15, 42)"));
        executa(QStringLiteral("update VENDAS_MASTER set SITUACAO = 'F' where CODIGO = :V"), {{"V", kVenda}});
        executa(QStringLiteral("insert into VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, TIPO, VALOR, TROCO) values (1, :V, 1, 'D', 50, 5)"),
                {{"V", kVenda}});
        pagamento(2, 2, QStringLiteral("C"), QStringLiteral("30"));
        // This movement repeats the sale's 50 in cash and 30 by card. Cash from sales is taken
        // from the payment rows, so counting it too would add the sale twice and include the card.
        movimento(5, 42, "80", "0", kVenda, QStringLiteral("REF.VENDA"));
        // The cancelled sale has both a cash payment and a movement of 40, so the balance must
        // leave it out on both paths.
        executa(QStringLiteral("insert into VENDAS_MASTER (CODIGO, TOTAL, SITUACAO, TIPO, FKEMPRESA) values (1235, 40, 'C', 'V', 1)"));
        executa(QStringLiteral("insert into VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, TIPO, VALOR, TROCO) values (3, 1235, 1, 'D', 40, 0)"));
        movimento(6, 42, "40", "0", 1235, QStringLiteral("REF.VENDA"));
    }
};

TEST_F(Saldo, SaldoCaixa_CountsCashOfFinishedSalesNetOfChange)
{
    EXPECT_EQ(checkout::TFrmSuprimento_Sangria::SaldoCaixa(*dados, 1, 42), dinheiro("170"));
}

// Tests the limit from both sides: 170,01 is refused with the available balance in the message,
// and 170,00 is accepted, so the comparison must allow equality.
TEST_F(Saldo, Sangria_EqualToBalanceAccepted_OneCentMoreRefused)
{
    dialogos->expectInformation(QStringLiteral("Saldo do caixa insuficiente!\rSaldo:170,00"));
    EXPECT_FALSE(grava(QStringLiteral("1"), "170,01", 20));
    // The fixture's movements have codes 1 to 6, so a code above 6 could only come from the
    // refused withdrawal.
    EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from CONTAS_MOVIMENTO where CODIGO > 6")), 0);
    dialogos->expectQuestion(false, QStringLiteral("Deseja imprimir comprovante?"));
    EXPECT_TRUE(grava(QStringLiteral("1"), "170,00", 20));
    // The stored withdrawal is counted by the next calculation: 170 - 170 = 0, so the same cash
    // cannot be withdrawn twice.
    EXPECT_EQ(checkout::TFrmSuprimento_Sangria::SaldoCaixa(*dados, 1, 42), Currency());
}

// Each operation writes two rows: the register's movement and its counterpart in account 1, the
// general cash. The table gives only the cash-book side, and the register's side follows from the
// type.
TEST_F(Registradora, SuprimentoSangria_MirrorRowPerDestination)
{
    // Covers the two withdrawals of 30 in the table, so the balance check does not interfere.
    movimento(1, 42, "1000", "0", 0, QStringLiteral("ABERTURA DE CAIXA "));
    struct Caso {
        const char *nome;
        const char *tipo;
        int destino;
        const char *doc;
        const char *entrada;
        const char *saida;
    };
    // A withdrawal to the general cash enters it as 30 in, and a supply leaves it as 30 out. Money
    // withdrawn for good is also 30 out, so there both the register and the cash book show an
    // outgoing amount.
    const Caso casos[] = {
        {"sangria p/ caixa geral", "1", checkout::TFrmSuprimento_Sangria::CaixaGeral, "RET.", "30", "0"},
        {"retirada de dinheiro", "1", checkout::TFrmSuprimento_Sangria::Retirada, "RET.", "0", "30"},
        {"suprimento", "2", checkout::TFrmSuprimento_Sangria::CaixaGeral, "SUP.", "0", "30"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        dialogos->expectQuestion(false);
        ASSERT_TRUE(grava(QString::fromLatin1(c.tipo), "30", 20, c.destino, QStringLiteral("motivo do ") + QString::fromLatin1(c.nome)));
        // The highest code is the movement just stored. It also forms the cash-book document, the
        // prefix followed by the code, which is how the two rows are matched below.
        const int movimento = valor(QStringLiteral("select max(CODIGO) from CONTAS_MOVIMENTO")).toInt();
        const bool sangria = QLatin1String(c.tipo) == QLatin1String("1");
        const QVariantMap m{{"M", movimento}};
        EXPECT_EQ(dinheiroDe(QStringLiteral("select ENTRADA from CONTAS_MOVIMENTO where CODIGO = :M"), m), dinheiro(sangria ? "0" : "30"));
        EXPECT_EQ(dinheiroDe(QStringLiteral("select SAIDA from CONTAS_MOVIMENTO where CODIGO = :M"), m), dinheiro(sangria ? "30" : "0"));
        EXPECT_EQ(valor(QStringLiteral("select LOTE from CONTAS_MOVIMENTO where CODIGO = :M"), m).toInt(), 42);
        EXPECT_EQ(valor(QStringLiteral("select ID_CONTA_CAIXA from CONTAS_MOVIMENTO where CODIGO = :M"), m).toInt(), 3);
        // The reason is typed in lower case and stored in upper case in both tables.
        EXPECT_EQ(valor(QStringLiteral("select HISTORICO from CONTAS_MOVIMENTO where CODIGO = :M"), m).toString(),
                  (QStringLiteral("MOTIVO DO ") + QString::fromLatin1(c.nome)).toUpper());
        const QVariantMap doc{{"D", QString::fromLatin1(c.doc) + QString::number(movimento)}};
        const auto linha = testsupport::linhas(dados->Conexao,
                                               QStringLiteral("select ENTRADA, SAIDA, FKCONTA, FKPLANO, TIPO_MOVIMENTO, FPG, HISTORICO, "
                                                              "TRANSFERENCIA from CAIXA where DOC = :D"),
                                               doc);
        ASSERT_EQ(linha.size(), 1);
        EXPECT_EQ(linha[0][0].value<Currency>(), dinheiro(c.entrada));
        EXPECT_EQ(linha[0][1].value<Currency>(), dinheiro(c.saida));
        EXPECT_EQ(linha[0][2].toInt(), 1);
        EXPECT_EQ(linha[0][3].toInt(), 20);
        EXPECT_EQ(linha[0][4].toString(), QStringLiteral("VA"));
        EXPECT_EQ(linha[0][5].toInt(), 1);
        EXPECT_EQ(linha[0][6].toString(), (QStringLiteral("MOTIVO DO ") + QString::fromLatin1(c.nome)).toUpper());
        EXPECT_EQ(linha[0][7].toInt(), 0);
    }
}

// Each case has one thing wrong and the rest valid, so the expected message identifies the check
// that refused. Zero and negative values share a message, while a plan that was never chosen and a
// plan that does not exist have different ones.
TEST_F(Registradora, SuprimentoSangria_Refusals)
{
    // A balance of 100 keeps the withdrawals of 10 from being refused for lack of cash.
    movimento(1, 42, "100", "0");
    struct Caso {
        const char *tipo;
        const char *historico;
        const char *valor;
        int plano;
        const char *mensagem;
    };
    const Caso casos[] = {
        {"1", "", "10", 20, "Informe o HISTÓRICO!"},
        {"1", "X", "10", 0, "Selecione Tipo de Conta!"},
        {"2", "SUPRIMENTO DE CAIXA", "10", 0, "Selecione Tipo de Conta!"},
        {"1", "X", "0", 20, "Informe o VALOR!"},
        {"2", "SUPRIMENTO DE CAIXA", "-1", 20, "Informe o VALOR!"},
        {"2", "SUPRIMENTO DE CAIXA", "10", 999, "Plano de contas não foi encontrado!"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensagem);
        // Missing fields are reported as information, but the unknown plan 999 comes up as an
        // error. The kind is told apart by the start of the message.
        dialogos->expect(QLatin1String(c.mensagem).startsWith(QLatin1String("Plano")) ? Kind::Error : Kind::Information, {},
                         QString::fromUtf8(c.mensagem));
        EXPECT_FALSE(grava(QString::fromLatin1(c.tipo), c.valor, c.plano, 0, QString::fromUtf8(c.historico)));
    }
    // The only movement left is the 100 written by the test itself.
    EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from CONTAS_MOVIMENTO")), 1);
    EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from CAIXA")), 0);
}

// The movement and its cash-book row must be stored together or not at all. The failure is
// provoked in the database, on the second of the two, so the form's own checks have already passed
// when it happens.
TEST_F(Registradora, SuprimentoSangria_CashBookRowRefused_MovementNotStored)
{
    // A rule of the database refuses the cash-book row: the movement must go with it.
    executa(QStringLiteral("create exception E_TESTE 'linha recusada'"));
    // The trigger rejects only documents starting with "SUP.", that is, the row belonging to a
    // supply.
    executa(QStringLiteral("create trigger TESTE_RECUSA for CAIXA before insert as begin if (new.DOC starting with 'SUP.') "
                           "then exception E_TESTE; end"));
    dialogos->expectError(QStringLiteral("linha recusada"));
    EXPECT_FALSE(grava(QStringLiteral("2"), "10", 20));
    EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from CONTAS_MOVIMENTO")), 0);
    EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from CAIXA")), 0);
    // The shared dataset may be closed or open, but must not be left with an unfinished insert,
    // which would disturb the next form that uses `qryCaixa`.
    EXPECT_FALSE(dados->qryCaixa.active() && core::editando(dados->qryCaixa));
}

// Prints a slip for a withdrawal and one for a supply and compares the whole text with stored
// files. Company, terminal width, register name and clock are fixed first, so the result does not
// depend on the machine or the moment of the run.
TEST_F(Registradora, Comprovante_SuprimentoTxtAsTheGoldenFile)
{
    executa(QStringLiteral("update EMPRESA set FANTASIA = 'MERCADINHO BOA VISTA', FONE = ' (86) 3222-1000 ' where CODIGO = 1"));
    core::reabre(dados->qryEmpresa);
    dados->qryEmpresa.locate(QStringLiteral("CODIGO"), 1);
    executa(QStringLiteral("insert into VENDAS_TERMINAIS (NOME, COLUNAS) values (:N, '40')"), {{"N", core::TDados::Getcomputer()}});
    dados->nometerminal = core::TDados::Getcomputer();
    // The terminal row was inserted after the fixture had set up its datasets; closing, setting
    // the name and opening again makes the query load it with its 40 columns.
    dados->qryTerminal.close();
    dados->qryTerminal.paramByName(QStringLiteral("nome")).setAsString(dados->nometerminal);
    dados->qryTerminal.open();
    dados->vConta = QStringLiteral("CAIXA 01");
    // A fixed date and time keep a printed moment equal to the one in the stored files.
    relogio->set(QDateTime(kHoje, QTime(15, 42, 7)));
    movimento(1, 42, "2000", "0");
    const QString arquivo = base::pathJoin(base::programFolder(), QStringLiteral("Suprimento.txt"));
    struct Caso {
        const char *tipo;
        const char *valor;
        const char *golden;
    };
    // Both slips are written to the same Suprimento.txt, so each is read and compared before the
    // next operation replaces it. The 2000 entered above covers the withdrawal of 1234,50.
    for (const Caso &c : {Caso{"1", "1234,5", "Suprimento-sangria.txt"}, Caso{"2", "80", "Suprimento-suprimento.txt"}}) {
        SCOPED_TRACE(c.golden);
        dialogos->expectQuestion(true, QStringLiteral("Deseja imprimir comprovante?"));
        ASSERT_TRUE(grava(QString::fromLatin1(c.tipo), c.valor, 20, 0, QStringLiteral("pagamento do gás")));
        QFile gerado(arquivo), esperado(QStringLiteral(RIDA_CHECKOUT_DADOS "/") + QString::fromLatin1(c.golden));
        ASSERT_TRUE(gerado.open(QIODevice::ReadOnly));
        ASSERT_TRUE(esperado.open(QIODevice::ReadOnly)) << esperado.fileName().toStdString();
        const QByteArray texto = gerado.readAll();
        // The generated text is kept before the comparison, so it is available for inspection when
        // the two differ.
        testsupport::guardaArtefato(QStringLiteral("checkout/") + QString::fromLatin1(c.golden), texto);
        EXPECT_EQ(QString::fromUtf8(texto).toStdString(), QString::fromUtf8(esperado.readAll()).toStdString());
    }
}

// Printing comes after storing and must not undo it: `grava` still returns true, both rows remain,
// and the user gets a message saying that only the slip failed.
TEST_F(Registradora, Comprovante_PrinterFails_MovementKeptAndUserTold)
{
    // An ESC/POS printer on a port that cannot be opened: the slip fails after the movement was
    // stored, and the user hears of it instead of a silent nothing.
    executa(QStringLiteral("insert into VENDAS_TERMINAIS (NOME, TIPOIMPRESSORA, MODELO, PORTA) values (:N, '2', 'EPSON', :P)"),
            {{"N", core::TDados::Getcomputer()}, {"P", QStringLiteral("/pasta-inexistente/impressora")}});
    dados->nometerminal = core::TDados::Getcomputer();
    dados->qryTerminal.close();
    dados->qryTerminal.paramByName(QStringLiteral("nome")).setAsString(dados->nometerminal);
    dados->qryTerminal.open();
    core::TDMImpressao servico(*dados);
    // The printing service is reached through a global pointer. The former value is kept so the
    // local object can take its place during this test only.
    core::TDMImpressao *antes = std::exchange(core::DMImpressao, &servico);
    movimento(1, 42, "2000", "0");
    dialogos->expectQuestion(true, QStringLiteral("Deseja imprimir comprovante?"));
    dialogos->expectError(QStringLiteral("O lançamento foi gravado, mas o comprovante não foi impresso:"));
    // An EXPECT is used so the test goes on after a failure: an ASSERT would return before the
    // global pointer is restored and leave it aimed at the destroyed local service.
    EXPECT_TRUE(grava(QStringLiteral("2"), "80", 20));
    core::DMImpressao = antes;
    EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from CONTAS_MOVIMENTO where ENTRADA = 80")), 1);
    // The cash-book row is checked as well as the movement, since a printing error that cancelled
    // just one of them would leave the register and the book in disagreement.
    EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from CAIXA where DOC starting with 'SUP.'")), 1);
}

} // namespace
