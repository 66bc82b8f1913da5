// The payment-method register.
#include "finance/FPG.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"

#include "platform/base/Currency.h"
#include "platform/dialogs/Dialogs.h"

namespace finance {

using registry::Busca;
using registry::Definicao;

namespace {
// Configures the generic register for the FORMA_PAGAMENTO table and adds what is particular to
// payment methods. The definition built here goes to the Cadastro base in the constructor, which
// works on the shared dataset dados.qryFPG. novaLinha gives a new row its defaults and confere
// checks a row, leaving in `foco` the place to return to when it refuses. The choice lists pair
// each shown text with the letter to store, and FormShowContas must run to fill the list of
// destination accounts.
Definicao definicaoFPG()
{
    Definicao d;
    d.caption = QStringLiteral("Formas de Pagamento");
    d.componente = QStringLiteral("frmFPG");
    d.menu = QStringLiteral("MnFormadePagamento");
    d.tabela = QStringLiteral("FORMA_PAGAMENTO");
    d.modelo = QStringLiteral("select * from FORMA_PAGAMENTO /*where*/ ");
    d.colunas = {{QStringLiteral("CODIGO"), QStringLiteral("Código"), Busca::Codigo, 90},
                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), Busca::Inicio, 420}};
    d.relatorio = QStringLiteral("RelFPG.fr3");
    d.datasetRelatorio = QStringLiteral("frxDBFPG");
    return d;
}
} // namespace

TfrmFPG::TfrmFPG(core::TDados &dados) : Cadastro(dados, dados.qryFPG, definicaoFPG()), qryContas(dados.Conexao)
{
    // "is distinct from" also keeps accounts whose TIPO is null; a plain <> 'S' would drop them.
    qryContas.setSql(QStringLiteral("select CODIGO, DESCRICAO from CONTAS where TIPO is distinct from 'S' order by DESCRICAO"));
    qryContas.setReadOnly(true);
}

QVector<QPair<QString, QString>> TfrmFPG::tipos()
{
    // The letters are not always initials: C is the credit card, so CHEQUE stores Q and the debit
    // card E.
    return {{QStringLiteral("DINHEIRO"), QStringLiteral("D")},
            {QStringLiteral("CHEQUE"), QStringLiteral("Q")},
            {QStringLiteral("CRÉDITO LOJA"), QStringLiteral("F")},
            {QStringLiteral("DEPÓSITO"), QStringLiteral("X")},
            {QStringLiteral("CARTÃO DE CRÉDITO"), QStringLiteral("C")},
            {QStringLiteral("CARTÃO DE DÉBITO"), QStringLiteral("E")},
            {QStringLiteral("BOLETO BANCÁRIO"), QStringLiteral("B")},
            {QStringLiteral("VALE REFEIÇÃO"), QStringLiteral("R")},
            {QStringLiteral("VALE COMBUSTIVEL"), QStringLiteral("O")},
            {QStringLiteral("VALE PRESENTE"), QStringLiteral("P")},
            {QStringLiteral("CONVÊNIO"), QStringLiteral("V")},
            {QStringLiteral("OUTROS"), QStringLiteral("T")},
            {QStringLiteral("CARTÃO TEF"), QStringLiteral("A")},
            {QStringLiteral("PAGAMENTO INSTANTÂNEO"), QStringLiteral("I")}};
}

QVector<QPair<QString, QString>> TfrmFPG::movimentos()
{
    // A separate set of letters from tipos(): X means Caixa here but DEPÓSITO there, and C means
    // Ficha Cliente here but the credit card there. Do not mix the two lists.
    return {{QStringLiteral("Caixa"), QStringLiteral("X")},         {QStringLiteral("Contas à Receber"), QStringLiteral("R")},
            {QStringLiteral("Ficha Cliente"), QStringLiteral("C")}, {QStringLiteral("Troca"), QStringLiteral("T")},
            {QStringLiteral("Depósito"), QStringLiteral("D")},      {QStringLiteral("Nenhum"), QStringLiteral("N")}};
}

void TfrmFPG::FormShowContas()
{
    core::reabre(qryContas);
}

void TfrmFPG::novaLinha(db::Dataset &linha)
{
    // GERACR is not a yes/no flag like its neighbours: its "N" is the "Nenhum" of movimentos().
    for (const char *c : {"GERACR", "GERACH", "ECARTAO", "USAVD", "USACR"})
        linha.fieldByName(QString::fromLatin1(c)).setAsString(QStringLiteral("N"));
    linha.fieldByName(QStringLiteral("ATIVO")).setAsString(QStringLiteral("S"));
    for (const char *c : {"PARCELAS", "DIAS", "INTERVALO"})
        linha.fieldByName(QString::fromLatin1(c)).setAsInteger(0);
    linha.fieldByName(QStringLiteral("TAXA")).setAsCurrency(base::Currency());
    linha.fieldByName(QStringLiteral("ENTRADA")).setAsCurrency(base::Currency());
    // A new method starts as CARTÃO DE CRÉDITO, so the blank-type check in confere only meets rows
    // whose type was cleared or stored blank.
    linha.fieldByName(QStringLiteral("TIPO")).setAsString(QStringLiteral("C"));
}

bool TfrmFPG::confere(db::Dataset &linha)
{
    // Set before the base check, so that a refusal there already has a place to return to.
    foco = QStringLiteral("Nome");
    if (!Cadastro::confere(linha))
        return false;
    // Only the "Caixa" movement (X) demands a destination account; zero or a negative code counts
    // as none chosen.
    if (linha.fieldByName(QStringLiteral("GERACR")).asString() == QLatin1String("X") &&
        linha.fieldByName(QStringLiteral("FKCONTADESTINO")).asInteger() <= 0) {
        ui::dialogs().information(QStringLiteral("Informe a Conta de Destino!"));
        foco = QStringLiteral("Tipo");
        return false;
    }
    if (linha.fieldByName(QStringLiteral("TIPO")).asString().trimmed().isEmpty()) {
        ui::dialogs().information(QStringLiteral("Digite o Tipo de Pagamento!"));
        foco = QStringLiteral("Nome");
        return false;
    }
    return true;
}

} // namespace finance
