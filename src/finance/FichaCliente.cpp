// The running-account list.
#include "finance/FichaCliente.h"

#include "finance/CadFichaCliente.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/db/SqlTemplate.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DataSource.h"
#include "platform/report/DbSource.h"
#include "platform/report/Report.h"

namespace finance {

using base::Currency;
using core::campo;

namespace {
// Lists the customers' running-account entries of one company, with totals and balance, and starts
// their creation, receipt, change and deletion. The clicked column, kept in `coluna`, drives
// everything: it selects the sort order, the kind of search and the keys accepted. Filtrar is the
// centre: it rebuilds the query, the sums and the labels, and the actions call it again after
// their work. FormCreate must run before the actions, because they test the button rights it sets.
// Editors and supervisor approval are reached through callbacks the screen supplies.
const char *const kLista = "select PC.*, P.RAZAO from PESSOA_CONTA PC left join PESSOA P on P.CODIGO = PC.FKPESSOA "
                           "where PC.FKEMPRESA = :EMPRESA /*where*/ /*ordem*/";
// Indexed by `coluna`, in the same order as titulosPadrao, camposColunas and the widths in
// AjustaColunas; a column added or moved must change in all of them. The same entry serves as sort
// key and, for columns 2 to 5, as the searched column.
const char *const kOrdem[TfrmFichaCliente::kColunas] = {"PC.CODIGO", "PC.DATA_EMISSAO", "P.RAZAO",
                                                        "PC.HISTORICO", "PC.ENTRADA", "PC.SAIDA"};
} // namespace

TfrmFichaCliente::TfrmFichaCliente(core::TDados &dados) : qryFicha(dados.Conexao), m_dados(dados)
{
    qryFicha.setReadOnly(true);
    titulos = titulosPadrao();
}

const std::array<QString, TfrmFichaCliente::kColunas> &TfrmFichaCliente::titulosPadrao()
{
    static const std::array<QString, kColunas> t{QStringLiteral("Código"),    QStringLiteral("Emissão"), QStringLiteral("Cliente"),
                                                 QStringLiteral("Histórico"), QStringLiteral("Entrada"), QStringLiteral("Saída")};
    return t;
}

const std::array<QString, TfrmFichaCliente::kColunas> &TfrmFichaCliente::camposColunas()
{
    static const std::array<QString, kColunas> c{QStringLiteral("CODIGO"),    QStringLiteral("DATA_EMISSAO"), QStringLiteral("RAZAO"),
                                                 QStringLiteral("HISTORICO"), QStringLiteral("ENTRADA"),      QStringLiteral("SAIDA")};
    return c;
}

std::array<int, TfrmFichaCliente::kColunas> TfrmFichaCliente::AjustaColunas(int larguraTela)
{
    // Percentages of the screen width. They add up to 85.6, leaving the rest free: a width of 1000
    // gives 58, 58, 300, 300, 70 and 70.
    static const double partes[kColunas] = {5.8, 5.8, 30, 30, 7, 7};
    std::array<int, kColunas> l{};
    for (int i = 0; i < kColunas; ++i)
        l[size_t(i)] = qRound(larguraTela * partes[i] / 100.0);
    return l;
}

void TfrmFichaCliente::FormCreate()
{
    m_dados.Habilitacoes(m_dados.aMenu, QStringLiteral("frmFichaCliente"));
    db::Query &r = m_dados.qryPermissoesBotao;
    // No permission row means no right, so the buttons stay hidden when the permissions query is
    // closed or empty.
    const auto direito = [&r](const char *flag) {
        if (!r.active() || r.isEmpty())
            return false;
        r.first();
        return campo(r, flag).asString() == QLatin1String("S");
    };
    btnNovoVisivel = direito("INCLUIR");
    // Receiving follows the EDITAR right, although it creates a new entry; INCLUIR governs only
    // Novo.
    btnAlterarVisivel = btnReceberVisivel = direito("EDITAR");
    btnExcluirVisivel = direito("EXCLUIR");
}

void TfrmFichaCliente::FormShow()
{
    const QDate hoje = base::Clock::today();
    // The period runs from the first of the month to today: on 17 March it is 01/03 to 17/03. The
    // list opens by code, so these dates take effect only when the Emissão column is clicked.
    maskInicio = base::formatDateTime(QStringLiteral("dd/mm/yyyy"), QDate(hoje.year(), hoje.month(), 1));
    maskFim = base::formatDateTime(QStringLiteral("dd/mm/yyyy"), hoje);
    TitleClick(0);
}

void TfrmFichaCliente::TitleClick(int i)
{
    if (i < 0 || i >= kColunas)
        return;
    coluna = i;
    // Titles are restored first so that only one carries the mark, and the label is built before
    // the mark is added: column 2 gives "Localizar <<Cliente>>" and then the title ">>Cliente".
    titulos = titulosPadrao();
    lblLocalizar = QStringLiteral("Localizar <<") + titulos[size_t(i)] + QStringLiteral(">>");
    titulos[size_t(i)] = QStringLiteral(">>") + titulos[size_t(i)];
    foco = i == 1 ? QStringLiteral("maskInicio") : QStringLiteral("edtLoc");
    Filtrar();
}

bool TfrmFichaCliente::aceitaTecla(QChar c) const
{
    if (coluna == 0)
        return c.isDigit();
    // The comma is the decimal separator of the two value columns.
    if (coluna == 4 || coluna == 5)
        return c.isDigit() || c == QLatin1Char(',');
    return true;
}

void TfrmFichaCliente::Filtrar()
{
    db::Clause where;
    const QString texto = edtLoc.trimmed();
    const QString col = QString::fromLatin1(kOrdem[coluna]);
    QDate inicio;
    switch (coluna) {
    case 0:
        // Text that is not a whole number, or is too large for an int such as 3000000000, yields
        // the condition 1 = 0: the list comes out empty instead of showing everything. A blank
        // search adds no condition.
        if (!texto.isEmpty()) {
            bool ok = false;
            const int n = texto.toInt(&ok);
            where += ok ? db::Clause(QStringLiteral(" and PC.CODIGO = :NUMERO"), {{"NUMERO", n}}) : db::Clause(" and 1 = 0");
        }
        break;
    case 1: {
        // Without a valid start date the list has no date limit and the end date is not even read.
        // With a valid start, a bad end date raises. `inicio` stays invalid for the other columns,
        // which is how the balance step below knows whether a period applies.
        inicio = base::strToDateDef(maskInicio, QDate());
        if (inicio.isValid()) {
            const QDate fim = base::strToDateDef(maskFim, QDate());
            if (!fim.isValid())
                throw base::Error(QStringLiteral("'") + maskFim + QStringLiteral("' não é uma data válida"));
            where += db::Clause(QStringLiteral(" and PC.DATA_EMISSAO between :DATA1 and :DATA2"), {{"DATA1", inicio}, {"DATA2", fim}});
        }
        break;
    }
    case 2:
    case 3:
        if (!texto.isEmpty()) {
            // The company's setting decides the match: with 'S' the text "silva" is searched as
            // "%silva%", otherwise as "silva%", which finds only values that begin with it.
            const bool porParte = campo(m_dados.qryEmpresa, "PESQUISA_POR_PARTE").asString() == QLatin1String("S");
            where += db::Clause(" and ") +
                     db::likeOnIndex(col, QStringLiteral("LOC"), (porParte ? QStringLiteral("%") : QString()) + texto + QStringLiteral("%"));
        }
        break;
    default:
        if (!texto.isEmpty()) {
            // Amounts are searched as a minimum: typing 100 lists entries of 100 or more.
            // Unreadable text empties the list, as for the code.
            Currency v;
            where += Currency::tryParse(texto, v)
                         ? db::Clause(QStringLiteral(" and ") + col + QStringLiteral(" >= :VALOR"), {{"VALOR", QVariant::fromValue(v)}})
                         : db::Clause(" and 1 = 0");
        }
        break;
    }
    db::applyTemplate(qryFicha, QString::fromLatin1(kLista),
                      {{QStringLiteral("where"), where}, {QStringLiteral("ordem"), db::Clause(QStringLiteral(" order by ") + col)}});
    qryFicha.paramByName(QStringLiteral("EMPRESA")).setAsInteger(m_dados.idEmpresa);
    qryFicha.open();

    // The balance brought forward is that of the company's entries before the period, and only
    // when the list is the period's: a list over every date already holds those entries.
    saldoAnterior = Currency();
    // The strict "<" leaves the first day to the period's own sums, so no entry counts twice. The
    // inner coalesce is needed per row: with only one side filled, the difference would be null
    // and sum would skip the entry.
    if (inicio.isValid())
        saldoAnterior = core::linha(m_dados.Conexao,
                                    QStringLiteral("select coalesce(sum(coalesce(ENTRADA, 0) - coalesce(SAIDA, 0)), 0) as S "
                                                   "from PESSOA_CONTA where FKEMPRESA = :E and DATA_EMISSAO < :D"),
                                    {{"E", m_dados.idEmpresa}, {"D", inicio}})
                            .value(QStringLiteral("S"))
                            .value<Currency>();
    // The sums take the same `where` as the list, so the totals match the rows shown. PESSOA is
    // joined only because that condition may name P.RAZAO.
    db::Query somas(m_dados.Conexao);
    db::applyTemplate(somas,
                      QStringLiteral("select coalesce(sum(PC.ENTRADA), 0), coalesce(sum(PC.SAIDA), 0) from PESSOA_CONTA PC "
                                     "left join PESSOA P on P.CODIGO = PC.FKPESSOA where PC.FKEMPRESA = :EMPRESA /*where*/"),
                      {{QStringLiteral("where"), where}});
    somas.paramByName(QStringLiteral("EMPRESA")).setAsInteger(m_dados.idEmpresa);
    somas.open();
    entradas = somas.field(0).asCurrency();
    saidas = somas.field(1).asCurrency();
    const QString f = QStringLiteral("0.00");
    lblSaldoAnterior = QStringLiteral("SALDO ANTERIOR | ") + base::formatFloat(f, saldoAnterior);
    lblEntrada = QStringLiteral("ENTRADA |") + base::formatFloat(f, entradas);
    lblSaida = QStringLiteral("SAÍDA |") + base::formatFloat(f, saidas);
    // For example, 100 brought forward, 250 in and 80 out give 270. Outside a period search the
    // first part is zero.
    lblSaldo = QStringLiteral("SALDO |") + base::formatFloat(f, saldoAnterior + entradas - saidas);
}

int TfrmFichaCliente::codigoAtual()
{
    // Zero stands for "no entry selected"; the callers test for it before reading other columns.
    return qryFicha.active() && !qryFicha.isEmpty() ? int(qryFicha.fieldByName(QStringLiteral("CODIGO")).asInteger()) : 0;
}

void TfrmFichaCliente::Atualizar()
{
    // The code has to be read before Filtrar, which reopens the query and loses the position.
    const int codigo = codigoAtual();
    Filtrar();
    if (codigo > 0)
        qryFicha.locate(QStringLiteral("CODIGO"), codigo);
}

bool TfrmFichaCliente::aprovado()
{
    if (m_dados.eSupervisor)
        return true;
    // With no approval callback set, the answer is no.
    return aprovaSupervisor && aprovaSupervisor();
}

void TfrmFichaCliente::edita(FichaEdicao &editor, bool debito)
{
    // The casts are unchecked, so `debito` must match the real class of the editor: true for
    // TfrmCadFichaCliente, false for TfrmCadFichaClieR. When the matching callback is not set,
    // nothing is shown.
    if (debito && mostraDebito)
        mostraDebito(static_cast<TfrmCadFichaCliente &>(editor));
    else if (!debito && mostraRecebimento)
        mostraRecebimento(static_cast<TfrmCadFichaClieR &>(editor));
}

void TfrmFichaCliente::Novo()
{
    if (!btnNovoVisivel)
        return;
    TfrmCadFichaCliente editor(m_dados);
    editor.Novo();
    edita(editor, true);
    Filtrar();
}

void TfrmFichaCliente::Receber()
{
    if (!btnReceberVisivel)
        return;
    TfrmCadFichaClieR editor(m_dados);
    editor.Novo();
    edita(editor, false);
    Filtrar();
}

void TfrmFichaCliente::Alterar()
{
    if (!btnAlterarVisivel)
        return;
    // Blocked entries and those of a sale are turned away before aprovado(), so a supervisor is
    // not called for a change that cannot be made.
    if (codigoAtual() > 0 && campo(qryFicha, "BLOQUEADO").asString() == QLatin1String("S")) {
        ui::dialogs().information(QStringLiteral("Não é possivel alterar lançamento automático!"));
        return;
    }
    if (codigoAtual() > 0 && campo(qryFicha, "FKVENDA").asInteger() > 0) {
        ui::dialogs().information(QStringLiteral("Lançamento gerado pela VENDA Nº") + campo(qryFicha, "FKVENDA").asString() +
                                  QStringLiteral("\rNão pode ser alterado por esta tela!\rÉ necessário alterar a Venda!"));
        return;
    }
    const int codigo = codigoAtual();
    if (codigo <= 0 || !aprovado())
        return;
    // Only an entry with nothing in ENTRADA and a positive SAIDA opens the debit editor. ENTRADA 0
    // with SAIDA 50 is a debit; 20 with 50, or zero in both, goes to the receipt editor.
    const bool debito = campo(qryFicha, "ENTRADA").asCurrency() <= Currency() && campo(qryFicha, "SAIDA").asCurrency() > Currency();
    if (debito) {
        TfrmCadFichaCliente editor(m_dados);
        if (editor.Abre(codigo))
            edita(editor, true);
    } else {
        TfrmCadFichaClieR editor(m_dados);
        if (editor.Abre(codigo))
            edita(editor, false);
    }
    // Runs even when the editor could not open the entry, so a row removed meanwhile by another
    // workstation disappears from the list.
    Filtrar();
    qryFicha.locate(QStringLiteral("CODIGO"), codigo);
}

void TfrmFichaCliente::Excluir()
{
    if (!btnExcluirVisivel || codigoAtual() <= 0)
        return;
    // An entry of a sale can only go by cancelling the sale, so it is refused before approval or
    // confirmation is asked.
    if (campo(qryFicha, "FKVENDA").asInteger() > 0) {
        ui::dialogs().error(QStringLiteral("Lançamento gerado pela VENDA Nº") + campo(qryFicha, "FKVENDA").asString() +
                            QStringLiteral("\rNão pode ser excluida por esta tela!\rÉ necessário Cancelar a Venda!"));
        return;
    }
    if (!aprovado())
        return;
    if (!ui::dialogs().question(QStringLiteral("Deseja realmente excluir lançamento"), QStringLiteral("Confirmação")))
        return;
    // Kept in a local so that both deletes refer to the same entry, whatever happens to the list's
    // position.
    const int codigo = codigoAtual();
    // A receipt's cash-book row goes with it: the cash would otherwise count money never received.
    db::unitOfWork(m_dados.Conexao, [&] {
        m_dados.Conexao.execSQL(QStringLiteral("delete from CAIXA where FK_FICHA_CLI = :C"), {{"C", codigo}});
        m_dados.Conexao.execSQL(QStringLiteral("delete from PESSOA_CONTA where CODIGO = :C"), {{"C", codigo}});
    });
    Filtrar();
}

void TfrmFichaCliente::Imprimir()
{
    std::unique_ptr<report::Report> relatorio = report::createReport();
    preparaRelatorio(*relatorio);
    relatorio->showPreview();
}

void TfrmFichaCliente::preparaRelatorio(report::Report &relatorio)
{
    // Refreshes the rows, saldoAnterior and lblSaldo together, so the printed balance belongs to
    // the printed rows. The report reads qryFicha itself, so the query must stay open while the
    // report is being built.
    Filtrar();
    // The balance brought forward is a single value, but the template reads it as a dataset, hence
    // the one-row table.
    auto saldo = std::make_shared<report::Table>(QStringList{"SALDO"});
    saldo->append({QVariant::fromValue(saldoAnterior)});
    relatorio.loadFromFile(report::templatePath(QStringLiteral("\\Relatorio\\RelFicha.fr3")));
    relatorio.setDataset(QStringLiteral("frxDBFicha"), report::fromDataset(qryFicha));
    relatorio.setDataset(QStringLiteral("frxDBSaldo"), saldo);
    relatorio.setDataset(QStringLiteral("frxDBEmpresa"), report::fromDataset(m_dados.qryEmpresa));
    QString parametro;
    if (!edtLoc.isEmpty())
        parametro = QStringLiteral(" FILTRO:") + edtLoc;
    // Uses the plain titles because those in `titulos` carry the ">>" mark. Searching "silva" by
    // customer gives " FILTRO:silva | ORDENADO: Cliente".
    parametro += QStringLiteral(" | ORDENADO: ") + titulosPadrao()[size_t(coluna)];
    relatorio.setVariable(QStringLiteral("PARAMETRO"), parametro);
    // The variable receives the whole label, with its "SALDO |" prefix and the amount already
    // formatted, not a number.
    relatorio.setVariable(QStringLiteral("SALDO"), lblSaldo);
}

} // namespace finance
