// The cash book: its list, balances and totals, the protection of the rows other parts posted,
// and its report.
#include "checkout/Caixa.h"

#include "checkout/CadCaixa.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/db/SqlTemplate.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DbSource.h"
#include "platform/report/Report.h"

namespace checkout {

using base::Currency;
using core::campo;

namespace {

// Shows the cash book for a period, account, sort column and search text, and guards changes to
// its rows. AtualizaLivro is the centre: sorting, activation, refreshing, editing, deleting and
// printing all lead to it, and it fills the amounts and labels that the report reads afterwards.
// The list itself is read-only; changes go through the editor on the data module's own dataset or
// through a direct delete, and the list is then read again. The current row's origin columns can
// refuse a change or delete before any approval is asked. FormCreate must set the period before
// the first refresh, since an unreadable date throws.
const QString kJuncoes = QStringLiteral(" left join PLANO TP on TP.CODIGO = LC.FKPLANO left join CONTAS CT on CT.CODIGO = LC.FKCONTA ");

// The two markers at the end are filled by AtualizaLivro. Not all columns are for display: the FK
// ones, TRANSFERENCIA, BLOQUEADO, RESUMO_CAIXA and VIRTUAL_TIPO_CONTA are read from the current
// row by the protection checks and apagaLinha, so dropping one breaks those.
const char *const kLista =
    "select LC.CODIGO, LC.EMISSAO, LC.DOC, LC.HISTORICO, TP.DESCRICAO VIRTUAL_PLANO, CT.DESCRICAO VIRTUAL_CONTA, LC.ENTRADA, "
    "LC.SAIDA, CT1.DESCRICAO VIRTUAL_CONTA2, LC.FKCONTA, LC.FKPLANO, LC.FPG, LC.TIPO_MOVIMENTO, LC.FKVENDA, LC.FKCOMPRA, "
    "LC.FKRECEBER, LC.FKPAGAR, LC.TRANSFERENCIA, LC.BLOQUEADO, LC.RESUMO_CAIXA, CT.TIPO VIRTUAL_TIPO_CONTA from CAIXA LC "
    "left join PLANO TP on TP.CODIGO = LC.FKPLANO left join CONTAS CT on CT.CODIGO = LC.FKCONTA "
    "left join CONTAS CT1 on CT1.CODIGO = LC.FK_CONTA1 "
    "where LC.EMPRESA = :EMPRESA and LC.EMISSAO between :DATA1 and :DATA2 /*where*/ /*ordem*/";

// The order of each column (the date keeps the codes of a day ascending).
const char *const kOrdem[TfrmCaixa::kColunas] = {"LC.CODIGO", "LC.EMISSAO", "LC.DOC", "LC.HISTORICO", "TP.DESCRICAO",
                                                 "CT.DESCRICAO", "LC.ENTRADA", "LC.SAIDA"};

// Runs a template query and returns one amount from its first row, or zero when there is no row.
// The template is applied before the period values are set, because the parameters belong to the
// finished SQL.
Currency somaUnica(db::Connection &conexao, const QString &sql, const std::map<QString, db::Clause> &clausulas,
                   const QVariantMap &params, int campo = 0)
{
    db::Query q(conexao);
    db::applyTemplate(q, sql, clausulas);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.paramByName(it.key()).setValue(it.value());
    q.open();
    return q.isEmpty() ? Currency() : q.field(campo).asCurrency();
}

} // namespace

// The account and search conditions of one refresh. The same clause goes into the list, the
// balance brought forward and the totals, which keeps the three in step. Each condition starts
// with " and", since it is appended to an existing where.
struct TfrmCaixa::Filtros {
    db::Clause where;
    bool juncoes = false; // the search reads the plan's or the account's description
};

TfrmCaixa::TfrmCaixa(core::TDados &dados) : qryCaixa(dados.Conexao), qryContas(dados.Conexao), m_dados(dados)
{
    // This is the list's own query, distinct from m_dados.qryCaixa, on which the editor works;
    // that is why an edit shows here only after the list is reopened.
    qryCaixa.setReadOnly(true);
    // ORDEM keeps the "all accounts" row ahead of the sorted names, and its code 0 is the value of
    // cbConta that means no account filter. "is distinct from" also keeps accounts whose TIPO is
    // null, which a plain <> would drop.
    qryContas.setSql(QStringLiteral(
        "select CODIGO, DESCRICAO from (select 0 CODIGO, cast('<todas as contas>' as varchar(40)) DESCRICAO, 0 ORDEM "
        "from RDB$DATABASE union all select CODIGO, DESCRICAO, 1 from CONTAS where TIPO is distinct from 'S') "
        "order by ORDEM, DESCRICAO"));
    qryContas.setReadOnly(true);
    titulos = titulosPadrao();
}

TfrmCaixa::~TfrmCaixa() = default;

const std::array<QString, TfrmCaixa::kColunas> &TfrmCaixa::titulosPadrao()
{
    static const std::array<QString, kColunas> t{QStringLiteral("Código"), QStringLiteral("Emissão"), QStringLiteral("Documento"),
                                                 QStringLiteral("Histórico"), QStringLiteral("Plano de Contas"), QStringLiteral("Conta"),
                                                 QStringLiteral("Entrada"), QStringLiteral("Saída")};
    return t;
}

// Runs parallel to titulosPadrao, kOrdem and the widths in AjustaColunas: a column moved in one
// must move in the others, and in the switch of filtros.
const std::array<QString, TfrmCaixa::kColunas> &TfrmCaixa::camposColunas()
{
    static const std::array<QString, kColunas> c{QStringLiteral("CODIGO"), QStringLiteral("EMISSAO"), QStringLiteral("DOC"),
                                                 QStringLiteral("HISTORICO"), QStringLiteral("VIRTUAL_PLANO"),
                                                 QStringLiteral("VIRTUAL_CONTA"), QStringLiteral("ENTRADA"), QStringLiteral("SAIDA")};
    return c;
}

// A letter outside the table, including the empty one of rows without a payment kind, gives an
// empty name.
QString TfrmCaixa::nomeTipoPagamento(const QString &letra)
{
    static const QMap<QString, QString> nomes{
        {"D", "DINHEIRO"},        {"Q", "CHEQUE"},           {"F", "CRÉDITO LOJA"},    {"X", "DEPÓSITO"},
        {"C", "CARTÃO DE CRÉDITO"}, {"E", "CARTÃO DE DÉBITO"}, {"B", "BOLETO BANCÁRIO"}, {"R", "VALE REFEIÇÃO"},
        {"O", "VALE COMBUSTIVEL"}, {"P", "VALE PRESENTE"},    {"V", "CONVÊNIO"},        {"T", "OUTROS"}};
    return nomes.value(letra);
}

int TfrmCaixa::empresa()
{
    return core::empresaAtual(m_dados.qryEmpresa);
}

// Proposes the current month up to today: on 17 March the period runs from 01/03 to 17/03.
// AjustaBotoes comes after Habilitacoes because it reads the permission rows as they stand at that
// moment. The list is not opened here; FormShow does that through TitleClick.
void TfrmCaixa::FormCreate()
{
    crescente = true;
    const QDate hoje = base::Clock::today();
    maskInicio = base::formatDateTime(QStringLiteral("dd/mm/yyyy"), QDate(hoje.year(), hoje.month(), 1));
    maskFim = base::formatDateTime(QStringLiteral("dd/mm/yyyy"), hoje);
    m_dados.Habilitacoes(m_dados.aMenu, QStringLiteral("frmCaixa"));
    AjustaBotoes();
    core::reabre(qryContas);
    cbConta = 0;
}

void TfrmCaixa::AjustaBotoes()
{
    db::Query &r = m_dados.qryPermissoesBotao;
    // Without an open permission query or a row in it, the right is denied; only an explicit "S"
    // grants it. The flags are more than looks, since Novo, Alterar and Excluir return at once
    // when theirs is false.
    const auto direito = [&r](const char *flag) {
        if (!r.active() || r.isEmpty())
            return false;
        r.first();
        return campo(r, flag).asString() == QLatin1String("S");
    };
    btnNovoVisivel = direito("INCLUIR");
    btnAlterarVisivel = direito("EDITAR");
    btnExcluirVisivel = direito("EXCLUIR");
}

std::array<int, TfrmCaixa::kColunas> TfrmCaixa::AjustaColunas(int larguraTela)
{
    // Percentages of the screen width, in column order. They add up to 82, so the columns do not
    // fill the screen: at 1920 the fourth gets 480 and the third 134 (134.4 rounded).
    static const int partes[kColunas] = {5, 5, 7, 25, 15, 15, 5, 5};
    std::array<int, kColunas> larguras{};
    for (int i = 0; i < kColunas; ++i)
        larguras[size_t(i)] = qRound(larguraTela * partes[i] / 100.0);
    return larguras;
}

void TfrmCaixa::FormShow()
{
    foco = QStringLiteral("edtLoc");
    // Counts as a second click on column 0 when that is already the sort column: after FormCreate,
    // crescente turns from true to false and the list opens with the highest codes first.
    TitleClick(0);
    // Hides only the display. The balance is still computed and stays part of LblSaldo.
    saldoAnteriorVisivel = campo(m_dados.qryEmpresa, "OCULTAR_SALDO_ANTERIOR").asString() != QLatin1String("S");
}

void TfrmCaixa::FormActivate(void *form)
{
    m_dados.vForm = form;
    // The accounts may have changed while another window was active, so the choice is kept only if
    // its code is still in the reopened list; otherwise it goes back to 0, all accounts.
    const int conta = cbConta;
    core::reabre(qryContas);
    cbConta = qryContas.locate(QStringLiteral("CODIGO"), conta) ? conta : 0;
    AtualizaLivro();
}

// The search text belongs to the old column, so it is cleared before the refresh. The same column
// again reverses the direction, while another column starts ascending: from column 3 descending, a
// click on 6 sorts 6 ascending.
void TfrmCaixa::TitleClick(int i)
{
    edtLoc.clear();
    crescente = i != coluna || !crescente;
    coluna = i;
    // Starts from the plain titles each time, so that the ">>" mark of the previous column
    // disappears. The label is built before the mark is added, which keeps the mark out of it.
    titulos = titulosPadrao();
    titulos[5] = QStringLiteral("Contas");
    lblLocalizar = QStringLiteral("Localizar <<") + titulos[size_t(i)] + QStringLiteral(">>");
    titulos[size_t(i)] = QStringLiteral(">>") + titulos[size_t(i)];
    foco = i == 1 ? QStringLiteral("maskInicio") : QStringLiteral("edtLoc");
    AtualizaLivro();
}

// Turns a period field into a date or throws with the text in the message, so that no query runs
// with an invalid date.
QDate TfrmCaixa::data(const QString &texto) const
{
    const QDate d = base::strToDateDef(texto, QDate());
    if (!d.isValid())
        throw base::Error(QStringLiteral("'") + texto + QStringLiteral("' não é uma data válida"));
    return d;
}

TfrmCaixa::Filtros TfrmCaixa::filtros()
{
    Filtros f;
    // 0 stands for all accounts and adds no condition.
    if (cbConta != 0)
        f.where += db::Clause(QStringLiteral(" and LC.FKCONTA = :CONTA"), {{"CONTA", cbConta}});
    const QString texto = edtLoc.trimmed();
    if (texto.isEmpty())
        return f;
    // With the company's setting at "S" the text may stand anywhere in the column ("ana" becomes
    // "%ana%"); otherwise the column must begin with it ("ana%"). Only the text columns 2 to 5 use
    // this pattern.
    const bool porParte = campo(m_dados.qryEmpresa, "PESQUISA_POR_PARTE").asString() == QLatin1String("S");
    const QString padrao = (porParte ? QStringLiteral("%") : QString()) + texto + QStringLiteral("%");
    switch (coluna) {
    case 0:
        // The code is compared as text from its start: "12" finds 12, 120 and 1234.
        f.where += db::Clause(QStringLiteral(" and cast(LC.CODIGO as varchar(20)) starting with :LOC"), {{"LOC", texto}});
        break;
    case 2:
    case 3:
    case 4:
    case 5:
        // Columns 4 and 5 are descriptions from PLANO and CONTAS. The list always joins those
        // tables, but the sums do so only when this flag is set, and without it their SQL would
        // name unknown aliases.
        f.juncoes = coluna >= 4;
        f.where += db::Clause(QStringLiteral(" and ") + QString::fromLatin1(kOrdem[coluna]) + QStringLiteral(" like :LOC"),
                              {{"LOC", padrao}});
        break;
    case 6:
    // The amount is a lower bound, not an exact match: "100" lists the rows of 100 and above in
    // that column.
    case 7: {
        Currency valor;
        // A text that is no amount finds no row.
        if (!Currency::tryParse(texto, valor))
            f.where += db::Clause(QStringLiteral(" and 1 = 0"));
        else
            f.where += db::Clause(QStringLiteral(" and ") + QString::fromLatin1(kOrdem[coluna]) + QStringLiteral(" >= :VALOR"),
                                  {{"VALOR", QVariant::fromValue(valor)}});
        break;
    }
    default: // the date: the period is its filter
        break;
    }
    return f;
}

// Both dates and the filters are worked out before any query is touched, so a bad date throws
// while the old list and totals are still in place. The balance brought forward takes the same
// account and search conditions as the list, so with a search active it covers only the earlier
// rows that match.
void TfrmCaixa::AtualizaLivro()
{
    const QDate inicio = data(maskInicio);
    const QDate fim = data(maskFim);
    const Filtros f = filtros();
    const QString direcao = crescente ? QStringLiteral(" asc") : QStringLiteral(" desc");
    // The column name comes from the fixed kOrdem table, as an order by cannot take it as a
    // parameter; coluna must therefore stay within 0 to 7.
    QString ordem = QStringLiteral(" order by ") + QString::fromLatin1(kOrdem[coluna]) + direcao;
    // Rows of the same day would otherwise come in no fixed order; the code stays ascending even
    // when the dates descend.
    if (coluna == 1)
        ordem += QStringLiteral(", LC.CODIGO");
    const QVariantMap periodo{{"EMPRESA", empresa()}, {"DATA1", inicio}, {"DATA2", fim}};

    db::applyTemplate(qryCaixa, QString::fromLatin1(kLista), {{QStringLiteral("where"), f.where}, {QStringLiteral("ordem"), db::Clause(ordem)}});
    for (auto it = periodo.cbegin(); it != periodo.cend(); ++it)
        qryCaixa.paramByName(it.key()).setValue(it.value());
    qryCaixa.open();

    const QString juncoes = f.juncoes ? kJuncoes : QStringLiteral(" ");
    // The inner coalesce matters: with ENTRADA 50 and SAIDA null the difference would be null, and
    // sum would skip the whole row. "Before DATA1" here and "between" in the list meet without gap
    // or overlap, so no row counts twice.
    saldoAnterior = somaUnica(m_dados.Conexao,
                              QStringLiteral("select coalesce(sum(coalesce(LC.ENTRADA, 0) - coalesce(LC.SAIDA, 0)), 0) from CAIXA LC") +
                                  juncoes + QStringLiteral("where LC.EMPRESA = :EMPRESA and LC.EMISSAO < :DATA1 /*where*/"),
                              {{QStringLiteral("where"), f.where}}, {{"EMPRESA", empresa()}, {"DATA1", inicio}});
    // Each column is summed on its own, so sum can skip nulls without losing the other amount. An
    // aggregate without group by returns one row even when nothing matches, and the outer coalesce
    // makes it zeros, which is why the result is read without an empty check.
    const QString totais = QStringLiteral("select coalesce(sum(LC.ENTRADA), 0), coalesce(sum(LC.SAIDA), 0) from CAIXA LC") + juncoes +
                           QStringLiteral("where LC.EMPRESA = :EMPRESA and LC.EMISSAO between :DATA1 and :DATA2 /*where*/");
    {
        db::Query q(m_dados.Conexao);
        db::applyTemplate(q, totais, {{QStringLiteral("where"), f.where}});
        for (auto it = periodo.cbegin(); it != periodo.cend(); ++it)
            q.paramByName(it.key()).setValue(it.value());
        q.open();
        entradas = q.field(0).asCurrency();
        saidas = q.field(1).asCurrency();
    }
    const QString formato = QStringLiteral(",0.00");
    lblEntrada = base::formatFloat(formato, entradas);
    lblSaida = base::formatFloat(formato, saidas);
    // For example, 100 brought forward, 50 in and 30 out close at 120.
    LblSaldo = base::formatFloat(formato, saldoAnterior + entradas - saidas);
    lblSaldoAnterior = QStringLiteral("SALDO ANTERIOR | ") + base::formatFloat(formato, saldoAnterior);
}

// Returns 0 for "no current row", which Atualizar takes as nothing to go back to.
int TfrmCaixa::codigoAtual()
{
    return qryCaixa.active() && !qryCaixa.isEmpty() ? int(campo(qryCaixa, "CODIGO").asInteger()) : 0;
}

// The code is taken before the refresh, because reopening the list loses the position. If the
// refresh throws, for instance on a bad date, the button is enabled again before the error goes
// on. If the row no longer matches, the locate simply finds nothing.
void TfrmCaixa::Atualizar()
{
    btnAtualizarHabilitado = false;
    const int codigo = codigoAtual();
    try {
        AtualizaLivro();
    } catch (...) {
        btnAtualizarHabilitado = true;
        throw;
    }
    if (codigo > 0)
        qryCaixa.locate(QStringLiteral("CODIGO"), codigo);
    btnAtualizarHabilitado = true;
}

// A supervisor passes without being asked. For others the answer is read from vAutorizar, not from
// the callback's return value; it is cleared first so that an earlier approval cannot count again,
// and with no callback installed the result is a refusal.
bool TfrmCaixa::aprovado()
{
    if (m_dados.eSupervisor)
        return true;
    m_dados.vAutorizar = false;
    if (aprovaSupervisor)
        aprovaSupervisor();
    return m_dados.vAutorizar;
}

// Returns the reason why the current row may not be changed, or an empty text when it may. The
// first match wins, so a locked row that also comes from a sale gets the message about automatic
// entries.
QString TfrmCaixa::protecaoAlteracao()
{
    const auto n = [this](const char *c) { return campo(qryCaixa, c).asInteger(); };
    const QString alterar = QStringLiteral("\rNão pode ser alterado por esta tela!\rÉ necessário alterar ");
    if (campo(qryCaixa, "BLOQUEADO").asString() == QLatin1String("S"))
        return QStringLiteral("Não é possivel alterar lançamento automático!");
    if (n("TRANSFERENCIA") > 0)
        return QStringLiteral("Não é possivel alterar Transferência!");
    if (n("FKCOMPRA") > 0)
        return QStringLiteral("Lançamento gerado pela COMPRA Nº%1").arg(n("FKCOMPRA")) + alterar + QStringLiteral("a Compra!");
    if (n("FKVENDA") > 0)
        return QStringLiteral("Lançamento gerado pela VENDA Nº%1").arg(n("FKVENDA")) + alterar + QStringLiteral("a Venda!");
    if (n("FKRECEBER") > 0)
        return QStringLiteral("Lançamento gerado pelo CONTAS RECEBER Nº%1").arg(n("FKRECEBER")) + alterar +
               QStringLiteral("o Recebimento!");
    if (n("FKPAGAR") > 0) {
        // The row's FKPAGAR holds the code of a payment in CPPAGAMENTO, not of the payable; this
        // lookup gets the payable's number, the one the message shows.
        const int pagar = core::primeiroInteiro(m_dados.Conexao, QStringLiteral("select FKPAGAR from CPPAGAMENTO where CODIGO = :C"),
                                                {{"C", n("FKPAGAR")}});
        return QStringLiteral("Lançamento gerado pelo CONTAS PAGAR Nº%1").arg(pagar) + alterar + QStringLiteral("o Pagamento!");
    }
    if (campo(qryCaixa, "VIRTUAL_TIPO_CONTA").asString() == QLatin1String("S"))
        return QStringLiteral("Conta é SubCaixa!\rNão é permitido inserir dados manualmente nesta conta!");
    return {};
}

// Works like protecaoAlteracao, but the order and the rules differ: the origin documents come
// first, cash summaries are refused as well, and a transfer is let through even when BLOQUEADO is
// "S", because apagaLinha removes both of its sides.
QString TfrmCaixa::protecaoExclusao()
{
    const auto n = [this](const char *c) { return campo(qryCaixa, c).asInteger(); };
    const QString excluir = QStringLiteral("\rNão pode ser excluida por esta tela!\rÉ necessário Cancelar ");
    if (n("FKCOMPRA") > 0)
        return QStringLiteral("Lançamento gerado pela COMPRA Nº%1").arg(n("FKCOMPRA")) + excluir + QStringLiteral("a Compra!");
    if (n("FKVENDA") > 0)
        return QStringLiteral("Lançamento gerado pela VENDA Nº%1").arg(n("FKVENDA")) + excluir + QStringLiteral("a Venda!");
    if (n("FKRECEBER") > 0)
        return QStringLiteral("Lançamento gerado pelo CONTAS RECEBER,\r\nNão pode ser excluida por esta tela!\r"
                              "É necessário Cancelar o Recebimento!");
    if (n("FKPAGAR") > 0)
        return QStringLiteral("Lançamento gerado pelo CONTAS PAGAR \r\nNão pode ser excluida por esta tela!\r"
                              "É necessário Cancelar o Pagamento!");
    if (campo(qryCaixa, "RESUMO_CAIXA").asString() == QLatin1String("S"))
        return QStringLiteral("Resumo caixa não pode ser apagado!");
    // Rows the system posted, and the registers' rows, are kept from deletion as from change:
    // only a transfer goes, with its other side.
    if (campo(qryCaixa, "BLOQUEADO").asString() == QLatin1String("S") && n("TRANSFERENCIA") <= 0)
        return QStringLiteral("Não é possivel excluir lançamento automático!");
    if (campo(qryCaixa, "VIRTUAL_TIPO_CONTA").asString() == QLatin1String("S"))
        return QStringLiteral("Conta é SubCaixa!\rNão é permitido excluir dados manualmente nesta conta!");
    return {};
}

// Opens the row, shows the editor and returns once it closes. True means only that the row could
// be opened, not that it was saved.
bool TfrmCaixa::editaLinha(int codigo)
{
    TfrmCadCaixa editor(m_dados);
    if (!editor.Abre(codigo))
        return false;
    editor.pnlEdicaoHabilitado = true;
    // The editor works on the shared dataset, so a pending edit must be cancelled on the error
    // path too; otherwise it would stay in edit mode for the next user of that dataset.
    try {
        if (mostraEditor)
            mostraEditor(editor);
    } catch (...) {
        editor.btnSairClick();
        throw;
    }
    editor.btnSairClick(); // whatever the editor left unsaved
    editor.pnlEdicaoHabilitado = false;
    return true;
}

void TfrmCaixa::Alterar()
{
    if (!btnAlterarVisivel)
        return;
    if (!qryCaixa.active() || qryCaixa.isEmpty()) {
        ui::dialogs().information(QStringLiteral("Não exite lançamento para ser alterado!"));
        return;
    }
    // The protection is checked before the approval, so no supervisor is called for a row that
    // would be refused anyway.
    const QString recusa = protecaoAlteracao();
    if (!recusa.isEmpty()) {
        ui::dialogs().information(recusa);
        return;
    }
    if (!aprovado())
        return;
    // Kept because AtualizaLivro reopens the list; the locate then returns to the edited row,
    // provided it still fits the filters.
    const int codigo = codigoAtual();
    editaLinha(codigo);
    AtualizaLivro();
    qryCaixa.locate(QStringLiteral("CODIGO"), codigo);
}

void TfrmCaixa::Novo()
{
    if (!btnNovoVisivel)
        return;
    // While the editor is open the flag is off, so a second call returns at the check above. Volta
    // sets it back on every way out, exceptions included; true is the right value because only a
    // caller with the flag set gets this far.
    btnNovoVisivel = false;
    struct Volta {
        TfrmCaixa &t;
        ~Volta() { t.btnNovoVisivel = true; }
    } volta{*this};
    try {
        editaLinha(-1);
    } catch (...) {
        // The list is read again even when the editor fails, and the original error then goes on
        // to the caller.
        AtualizaLivro();
        throw;
    }
    AtualizaLivro();
}

void TfrmCaixa::Excluir()
{
    if (!btnExcluirVisivel)
        return;
    if (!qryCaixa.active() || qryCaixa.isEmpty()) {
        ui::dialogs().information(QStringLiteral("Não exite lançamento para ser excluído!"));
        return;
    }
    // Every refusal stops the delete, the purchase's too.
    const QString recusa = protecaoExclusao();
    if (!recusa.isEmpty()) {
        ui::dialogs().error(recusa);
        return;
    }
    // Approval comes before the confirmation. Neither step may reopen or move the list, since
    // apagaLinha deletes whatever row is current when it runs.
    if (!aprovado())
        return;
    if (!ui::dialogs().question(QStringLiteral("Deseja realmente excluir conta?"), QStringLiteral("Confirmação")))
        return;
    apagaLinha();
    AtualizaLivro();
}

// Deletes the current row by its TRANSFERENCIA: 0 or less removes that row alone, 1 removes a pair
// found through the documents, and a higher number removes the company's rows that share it.
void TfrmCaixa::apagaLinha()
{
    const int codigo = codigoAtual();
    const int transferencia = int(campo(qryCaixa, "TRANSFERENCIA").asInteger());
    const QString doc = campo(qryCaixa, "DOC").asString();
    db::unitOfWork(m_dados.Conexao, [&] {
        if (transferencia <= 0) {
            m_dados.Conexao.execSQL(QStringLiteral("delete from CAIXA where CODIGO = :C"), {{"C", codigo}});
        } else if (transferencia == 1) {
            // Every transfer carries the number 1, so the number alone would take every transfer of
            // the shop with it: the two sides are the row and its mirror, whose document names the
            // other's code.
            bool ok = false;
            // With row 120 and DOC "TRF.121", this gives 121, so 120, 121 and any transfer row
            // whose DOC is "TRF.120" go. If DOC has no such number, 0 is passed and the mirror is
            // found through its own DOC alone.
            const int outro = doc.startsWith(QLatin1String("TRF.")) ? doc.mid(4).toInt(&ok) : 0;
            m_dados.Conexao.execSQL(QStringLiteral("delete from CAIXA where TRANSFERENCIA = 1 and (CODIGO = :C or CODIGO = :OUTRO "
                                                   "or DOC = :ESPELHO)"),
                                    {{"C", codigo}, {"OUTRO", ok ? outro : 0}, {"ESPELHO", QStringLiteral("TRF.%1").arg(codigo)}});
        } else {
            m_dados.Conexao.execSQL(QStringLiteral("delete from CAIXA where TRANSFERENCIA = :T and EMPRESA = :E"),
                                    {{"T", transferencia}, {"E", empresa()}});
        }
    });
}

void TfrmCaixa::Imprimir()
{
    btnImprimirHabilitado = false;
    // Turns the button back on whether the preview closes normally or preparing the report throws.
    struct Volta {
        TfrmCaixa &t;
        ~Volta() { t.btnImprimirHabilitado = true; }
    } volta{*this};
    std::unique_ptr<report::Report> relatorio = report::createReport();
    preparaRelatorio(*relatorio);
    relatorio->showPreview();
}

void TfrmCaixa::preparaRelatorio(report::Report &relatorio)
{
    // The summary by payment kind: the whole period of the company, no account or search filter.
    const QDate inicio = base::strToDateDef(maskInicio, base::Clock::today());
    const QDate fim = base::strToDateDef(maskFim, base::Clock::today());
    auto resumo = std::make_shared<report::Table>(
        QStringList{"TIPO", "VIRTUAL_MOVIMENTO", "ENTRADA", "SAIDA", "TENTRADA", "TSAIDA", "TSALDO"});
    Currency totalEntrada, totalSaida;
    // Rows are collected first because each one also carries the grand totals, known only after
    // the last has been read.
    QList<QVariantList> linhas;
    core::consulta(m_dados.Conexao,
                   QStringLiteral("select F.TIPO, coalesce(sum(LC.ENTRADA), 0), coalesce(sum(LC.SAIDA), 0) from CAIXA LC "
                                  "left join FORMA_PAGAMENTO F on F.CODIGO = LC.FPG where LC.EMPRESA = :E and "
                                  "LC.EMISSAO between :D1 and :D2 group by F.TIPO order by F.TIPO"),
                   {{"E", empresa()}, {"D1", inicio}, {"D2", fim}}, [&](db::Query &q) {
                       for (q.first(); !q.eof(); q.next()) {
                           const Currency e = q.field(1).asCurrency(), s = q.field(2).asCurrency();
                           totalEntrada += e;
                           totalSaida += s;
                           const QString letra = q.field(0).asString();
                           linhas << QVariantList{letra, nomeTipoPagamento(letra), QVariant::fromValue(e), QVariant::fromValue(s)};
                       }
                   });
    for (QVariantList l : linhas) {
        // Completes the seven columns. With 100 in and 40 out for "D" and 50 in for "Q", both rows
        // get 150, 40 and 110.
        l << QVariant::fromValue(totalEntrada) << QVariant::fromValue(totalSaida) << QVariant::fromValue(totalEntrada - totalSaida);
        resumo->append(l);
    }
    // Has to run before the lines below: it sets saldoAnterior, entradas, saidas and LblSaldo and
    // reopens qryCaixa, so the report matches the current filters even if they were changed since
    // the last refresh.
    AtualizaLivro();
    auto saldo = std::make_shared<report::Table>(QStringList{"SALDO"});
    saldo->append({QVariant::fromValue(saldoAnterior)});

    relatorio.loadFromFile(QStringLiteral("\\Relatorio\\RelCaixa.fr3"));
    relatorio.setDataset(QStringLiteral("frxDBCaixa"), report::fromDataset(qryCaixa));
    relatorio.setDataset(QStringLiteral("frxDBEmpresa"), report::fromDataset(m_dados.qryEmpresa));
    relatorio.setDataset(QStringLiteral("frxDBResumo"), resumo);
    relatorio.setDataset(QStringLiteral("frxDBSaldo"), saldo);
    QString conta = QStringLiteral("<todas as contas>");
    // Code 0 is found too, as the list has its own row for all accounts; the default text serves
    // when the list is closed or the account is not in it.
    if (qryContas.active() && qryContas.locate(QStringLiteral("CODIGO"), cbConta))
        conta = campo(qryContas, "DESCRICAO").asString();
    // Taken from the plain titles, since the entry in titulos carries the ">>" sort mark.
    QString titulo = titulosPadrao()[size_t(coluna)];
    QString parametro = QStringLiteral("PERÍODO DE ") + maskInicio + QStringLiteral(" ATÉ ") + maskFim + QStringLiteral(" ");
    if (!edtLoc.isEmpty())
        parametro += QStringLiteral(" | FILTRO:") + edtLoc;
    parametro += QStringLiteral(" | ORDENADO: ") + (coluna == 5 ? QStringLiteral("Contas") : titulo);
    relatorio.setVariable(QStringLiteral("TITULO"), conta);
    relatorio.setVariable(QStringLiteral("PARAMETRO"), parametro);
    // LblSaldo is passed as the text already formatted for the screen, while the two totals below
    // go as amounts that the report formats itself.
    relatorio.setVariable(QStringLiteral("SALDO"), LblSaldo);
    relatorio.setVariable(QStringLiteral("TENTRADA"), QVariant::fromValue(entradas));
    relatorio.setVariable(QStringLiteral("TSAIDA"), QVariant::fromValue(saidas));
}

} // namespace checkout
