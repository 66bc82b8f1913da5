// The purchase-return list.
#include "purchase/DevolucaoCompra.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/base/Format.h"
#include "platform/db/SqlTemplate.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DbSource.h"
#include "platform/report/Report.h"

namespace purchase {

using base::Currency;
using core::campo;

namespace {

// Lists purchase returns, opens them in the return editor and prints a closed one. TitleClick and
// Localiza build qryLista from the search column, direction, typed text, tab and period, and the
// buttons act on its current row. Printing borrows that same list: preparaRelatorio narrows it to
// one return, and btnImpClick restores it afterwards.
const QStringList kTitulos = {QStringLiteral("Código"), QStringLiteral("NºCompra"), QStringLiteral("Data"), QStringLiteral("Forncedor"),
                              QStringLiteral("Total")};
const char *const kColunas[] = {"M.CODIGO", "M.NUMERO_COMPRA", "M.DATA", "P.RAZAO", "M.TOTAL"};

} // namespace

TfrmDevolucaoCompra::TfrmDevolucaoCompra(core::TDados &dados) : qryLista(dados.Conexao), qryItens(dados.Conexao), m_dados(dados)
{
    qryLista.setReadOnly(true);
    qryItens.setReadOnly(true);
    titulos = kTitulos;
}

void TfrmDevolucaoCompra::FormCreate()
{
    const QDate hoje = base::Clock::today();
    dtInicio = QDate(hoje.year(), hoje.month(), 1);
    dtFim = hoje;
    m_dados.Habilitacoes(m_dados.aMenu, QStringLiteral("frmDevolucaoCompra"));
    db::Query &r = m_dados.qryPermissoesBotao;
    // Without a permissions row the answer is no, so the new and change buttons show only when
    // their flag is exactly "S".
    const auto direito = [&r](const char *flag) {
        if (!r.active() || r.isEmpty())
            return false;
        r.first();
        return campo(r, flag).asString() == QLatin1String("S");
    };
    btnNovoVisivel = direito("INCLUIR");
    btnAlterarVisivel = direito("EDITAR");
}

void TfrmDevolucaoCompra::TitleClick(int i)
{
    if (i < 0 || i > 4)
        return;
    // Only a click on the current column while it is ascending gives descending; a different
    // column, or a descending one clicked again, becomes ascending.
    crescente = !(i == coluna && crescente);
    coluna = i;
    edtLoc.clear();
    titulos = kTitulos;
    lblLocalizar = QStringLiteral("Localizar <<") + titulos[i] + QStringLiteral(">>");
    titulos[i] = QStringLiteral(">>") + titulos[i];
    Localiza();
}

void TfrmDevolucaoCompra::Localiza()
{
    db::Clause where;
    const QString texto = edtLoc.trimmed();
    if (!texto.isEmpty() && coluna != 2) {
        const QString col = QString::fromLatin1(kColunas[coluna]);
        // Both number columns need a whole number; text such as "12a", or a number too large for
        // int, becomes "1 = 0" and shows an empty list rather than an unfiltered one.
        if (coluna <= 1) {
            bool ok = false;
            const int n = texto.toInt(&ok);
            where = ok ? db::Clause(QStringLiteral(" and ") + col + QStringLiteral(" = :LOC"), {{"LOC", n}}) : db::Clause(" and 1 = 0");
        } else if (coluna == 3) {
            // With PESQUISA_POR_PARTE at "S", typing "sil" searches "%sil%" and finds it anywhere
            // in the name; otherwise "sil%" matches only the beginning.
            const bool parte = campo(m_dados.qryEmpresa, "PESQUISA_POR_PARTE").asString() == QLatin1String("S");
            where = db::Clause(QStringLiteral(" and P.RAZAO like :LOC"),
                               {{"LOC", (parte ? QStringLiteral("%") : QString()) + texto + QStringLiteral("%")}});
        } else {
            // The typed total is a lower limit: 100 lists returns of 100 or more.
            Currency valor;
            where = Currency::tryParse(texto, valor) ? db::Clause(QStringLiteral(" and M.TOTAL >= :LOC"), {{"LOC", QVariant::fromValue(valor)}})
                                                     : db::Clause(" and 1 = 0");
        }
    }
    // Tab 0 adds no condition, so its null entry is never read.
    static const char *const situacoes[] = {nullptr, "A", "F"};
    if (aba > 0 && aba < 3)
        where += db::Clause(QStringLiteral(" and M.SITUACAO = :SITUACAO"), {{"SITUACAO", QString::fromLatin1(situacoes[aba])}});
    // The order is built from fixed strings, since a column name can't be bound as a parameter.
    const QString ordem = QStringLiteral(" order by ") + QString::fromLatin1(kColunas[qBound(0, coluna, 4)]) +
                          (crescente ? QStringLiteral(" asc") : QStringLiteral(" desc"));
    db::applyTemplate(qryLista,
                      QStringLiteral("select M.*, P.RAZAO, sum(M.TOTAL) over () TTOTAL from DEVOLUCA_COMPRA_M M "
                                     "left join PESSOA P on P.CODIGO = M.FK_FORNECEDOR "
                                     "where M.FK_EMPRESA = :EMPRESA and M.DATA between :DATA1 and :DATA2 /*where*/ /*ordem*/"),
                      {{QStringLiteral("where"), where}, {QStringLiteral("ordem"), db::Clause(ordem)}});
    // These are bound after applyTemplate, which puts in place the SQL that names them.
    qryLista.paramByName(QStringLiteral("EMPRESA")).setValue(core::empresaAtual(m_dados.qryEmpresa));
    qryLista.paramByName(QStringLiteral("DATA1")).setValue(dtInicio);
    qryLista.paramByName(QStringLiteral("DATA2")).setValue(dtFim);
    qryLista.open();
    lblTotal = base::formatFloat(QStringLiteral(",0.00"), qryLista.isEmpty() ? Currency() : campo(qryLista, "TTOTAL").asCurrency());
}

int TfrmDevolucaoCompra::codigoAtual()
{
    return qryLista.active() && !qryLista.isEmpty() ? campo(qryLista, "CODIGO").asInteger() : 0;
}

void TfrmDevolucaoCompra::bbNovoClick()
{
    if (!btnNovoVisivel || !abreEditor)
        return;
    abreEditor(TfrmCadDevolucaoCompra::Modo::Novo, 0);
    Localiza();
}

void TfrmDevolucaoCompra::bbAlterarClick()
{
    const int codigo = codigoAtual();
    if (!btnAlterarVisivel || codigo <= 0 || !abreEditor)
        return;
    if (campo(qryLista, "SITUACAO").asString() == QLatin1String("F")) {
        ui::dialogs().information(QStringLiteral("Devolução FINALIZADA não pode ser alterada!"));
        return;
    }
    abreEditor(TfrmCadDevolucaoCompra::Modo::Alterar, codigo);
    Localiza();
    // Localiza has reloaded the list, so the code read at the start is used to go back to the same
    // return.
    qryLista.locate(QStringLiteral("CODIGO"), codigo);
}

void TfrmDevolucaoCompra::bbViewClick()
{
    const int codigo = codigoAtual();
    if (codigo > 0 && abreEditor)
        abreEditor(TfrmCadDevolucaoCompra::Modo::Visualizar, codigo);
}

// False, with the list left unfiltered, unless the current return is closed. On true qryLista
// stays filtered to that return, so the caller has to clear the filter once the report is done.
bool TfrmDevolucaoCompra::preparaRelatorio(report::Report &relatorio)
{
    const int codigo = codigoAtual();
    if (codigo <= 0)
        return false;
    if (campo(qryLista, "SITUACAO").asString() != QLatin1String("F")) {
        ui::dialogs().information(QStringLiteral("Só é permitido a impressão de Devolução Fechada!"));
        return false;
    }
    // Closed first, since the query may still be open from the last printed return.
    qryItens.close();
    qryItens.setSql(QStringLiteral("select D.CODIGO, D.FK_DEVOLUCAO_COMPRA_M, D.ID_PRODUTO, D.QTD_COMPRADA, D.QTD_DEVOLVIDA, D.PRECO, "
                                   "D.TOTAL, P.DESCRICAO, P.UNIDADE from DEVOLUCAO_COMPRA_D D left join PRODUTO P on P.CODIGO = D.ID_PRODUTO "
                                   "where D.FK_DEVOLUCAO_COMPRA_M = :M order by D.CODIGO"));
    qryItens.paramByName(QStringLiteral("M")).setValue(codigo);
    qryItens.open();
    relatorio.loadFromFile(QStringLiteral("\\Relatorio\\RelDevolucaoCompra.fr3"));
    // The list stands on the printed return only while the report reads it.
    qryLista.setFilter([codigo](db::Dataset &d) { return d.fieldByName(QStringLiteral("CODIGO")).asInteger() == codigo; });
    relatorio.setDataset(QStringLiteral("frxDBPV"), report::fromDataset(qryLista));
    relatorio.setDataset(QStringLiteral("frxDBItens"), report::fromDataset(qryItens));
    relatorio.setDataset(QStringLiteral("frxDBEmpresa"), report::fromDataset(m_dados.qryEmpresa));
    return true;
}

void TfrmDevolucaoCompra::btnImpClick()
{
    // Stays off until volta's destructor runs, so a second click can't start another report over
    // the filtered list.
    btnImpHabilitado = false;
    const int codigo = codigoAtual();
    // A destructor does the clean-up, so it also runs when the report is refused or an exception
    // unwinds the method. relatorio is declared later and so destroyed first: it no longer exists
    // when the filter on its dataset is cleared.
    struct Volta {
        TfrmDevolucaoCompra &t;
        int codigo;
        ~Volta()
        {
            t.qryLista.clearFilter();
            t.qryLista.locate(QStringLiteral("CODIGO"), codigo);
            t.btnImpHabilitado = true;
        }
    } volta{*this, codigo};
    std::unique_ptr<report::Report> relatorio = report::createReport();
    if (preparaRelatorio(*relatorio))
        relatorio->showPreview();
}

} // namespace purchase
