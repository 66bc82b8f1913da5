// The ticket list's logic: the filtered query, the column choice, editing, printing, deleting.
#include "presale/ListaPreVenda.h"

#include "presale/PrincipalPreVenda.h"
#include "presale/SituacaoPreVenda.h"

#include "core/Dados.h"
#include "platform/base/Clock.h"
#include "platform/base/Currency.h"
#include "platform/base/Error.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlTemplate.h"
#include "platform/dialogs/Dialogs.h"

#include <QRegularExpression>

using base::Currency;

namespace presale {

namespace {

// Shows a company's tickets filtered by tab and by the chosen column, with the lines of the
// selected one. Column clicks, tab changes, typing and period changes each store their choice and
// call Localiza, which rebuilds the query from all of them and then reloads the lines through
// AtualizaItens. The column number idx is shared state: it picks the entry here, the title, the
// accepted keys and the kind of comparison, so this array and titulosPadrao must keep the same
// order. Editing and deleting first pass through abertaSelecionada and refresh the list
// afterwards.
const char *const kColunas[] = {"M.CODIGO", "P.RAZAO", "V.NOME", "M.DATA_EMISSAO", "M.SUBTOTAL", "M.DESCONTO", "M.TOTAL", "M.SITUACAO"};

// Throws for text that is no real date, such as "31/02/2024"; Localiza catches it and shows the
// message.
QDate data(const QString &texto)
{
    const QDate d = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        throw base::Error(QStringLiteral("'%1' não é uma data válida").arg(texto.trimmed()));
    return d;
}

// Turns the search text into the typed value bound to :VALOR. Localiza calls it for column 0, an
// integer, and for columns 4 to 6, the amounts; text that does not fit throws.
QVariant numero(int idx, const QString &texto)
{
    if (idx == 0) {
        bool ok = false;
        // A number too large for int also leaves ok false and is reported as invalid.
        const int n = texto.toInt(&ok);
        if (!ok)
            throw base::Error(QStringLiteral("'%1' não é um número inteiro válido").arg(texto));
        return n;
    }
    // The amounts are typed with the point as their decimal separator, at most one.
    static const QRegularExpression kValor(QStringLiteral("^\\d+(\\.\\d*)?$"));
    if (!kValor.match(texto).hasMatch())
        throw base::Error(QStringLiteral("'%1' não é um número válido").arg(texto));
    return QVariant::fromValue(Currency::fromString(texto));
}

} // namespace

TFrmListaPreVenda::TFrmListaPreVenda(core::TDados &dados)
    : qryPreVenda(dados.Conexao), qryItens(dados.Conexao), titulos(titulosPadrao()), m_dados(dados)
{
    // The two markers are filled by Localiza at each search, while vSql itself stays unchanged.
    // The company condition is always present, so each added condition can simply start with
    // "and".
    vSql = QStringLiteral("select P.RAZAO, V.NOME VENDEDOR, M.*, ") + statusSql()
           + QStringLiteral(" from PRE_VENDA_MASTER M left join PESSOA P on P.CODIGO=M.ID_CLIENTE "
                            "left join VENDEDORES V on V.CODIGO=M.FK_VENDEDOR where M.FKEMPRESA=:EMPRESA /*where*/ /*ordem*/");
    qryPreVenda.setReadOnly(true);
    qryItens.setSql(QStringLiteral("select D.ITEM, D.ID_PRODUTO, PR.DESCRICAO, D.QTD, D.UNIDADE, D.PRECO, D.VALOR_ITEM, "
                                   "D.VDESCONTO, D.TOTAL from PRE_VENDA_DETALHE D left join PRODUTO PR on PR.CODIGO=D.ID_PRODUTO "
                                   "where D.FK_PREVENDA=:CODIGO order by D.ITEM"));
    qryItens.setReadOnly(true);
}

QStringList TFrmListaPreVenda::abas()
{
    // The order is that of kSituacoes in Localiza: a tab's position selects its status letter
    // there.
    return {QStringLiteral("Todas"), QStringLiteral("Aberta"), QStringLiteral("Finalizada"), QStringLiteral("Cancelada"),
            QStringLiteral("Importada")};
}

QStringList TFrmListaPreVenda::titulosPadrao()
{
    return {QStringLiteral("Código"), QStringLiteral("Cliente"), QStringLiteral("Vendedor"), QStringLiteral("Dt. Emissão"),
            QStringLiteral("Sub Total"), QStringLiteral("Desconto"), QStringLiteral("Total"), QStringLiteral("Status")};
}

bool TFrmListaPreVenda::teclaAceita(int idx, QChar c)
{
    // Editing and control keys pass before the column is looked at, so correcting or leaving the
    // box works for the numeric columns too.
    if (c == u'\b' || c == u'\t' || c == u'\r' || c == QChar(27))
        return true;
    if (idx == 0)
        return c.isDigit();
    if (idx >= 4 && idx <= 6)
        return c.isDigit() || c == u'.';
    return true;
}

void TFrmListaPreVenda::FormShow()
{
    const QDate hoje = base::Clock::today();
    // The period starts as the current month so far: on 17/05/2024 it runs from 01/05/2024 to
    // 17/05/2024.
    dtInicial = QDate(hoje.year(), hoje.month(), 1).toString(QStringLiteral("dd/MM/yyyy"));
    dtFinal = hoje.toString(QStringLiteral("dd/MM/yyyy"));
    Localiza();
    DBGrid1TitleClick(0);
}

// Builds conditions and order from aba, idx, the search text and the period. On tab 2 with column
// 1 and "MAR" it adds SITUACAO = "F" and RAZAO like "MAR%", ordered by RAZAO. Column names come
// from the fixed array, while what the user typed travels as parameters.
void TFrmListaPreVenda::Localiza()
{
    static const char *const kSituacoes[] = {nullptr, "X", "F", "C", "I"};
    try {
        db::Clause where;
        // Tab 0 adds no condition; its null entry in kSituacoes must not reach fromLatin1 as a
        // status.
        if (aba > 0 && aba < 5)
            where += db::Clause(QStringLiteral(" and M.SITUACAO=:SITUACAO"), {{QStringLiteral("SITUACAO"), QString::fromLatin1(kSituacoes[aba])}});
        const QString texto = edtLoc.trimmed();
        // The date column filters by the period, both ends included, and ignores the search text.
        // The status column only sorts, since the tabs already filter by status.
        if (idx == 3) {
            if (periodo)
                where += db::Clause(QStringLiteral(" and M.DATA_EMISSAO between :DTINI and :DTFIM"),
                                    {{QStringLiteral("DTINI"), data(dtInicial)}, {QStringLiteral("DTFIM"), data(dtFinal)}});
        } else if (!texto.isEmpty() && idx != 7) {
            const QString coluna = QString::fromLatin1(kColunas[idx]);
            if (idx == 1 || idx == 2)
                where += db::Clause(QStringLiteral(" and ") + coluna + QStringLiteral(" like :TEXTO"),
                                    {{QStringLiteral("TEXTO"), texto + QLatin1Char('%')}});
            else
                where += db::Clause(QStringLiteral(" and ") + coluna + QStringLiteral("=:VALOR"), {{QStringLiteral("VALOR"), numero(idx, texto)}});
        }
        // Codes run downwards, so the highest come first; the other columns sort upwards.
        const QString ordem = QStringLiteral(" order by ") + QString::fromLatin1(kColunas[idx]) + (idx == 0 ? QStringLiteral(" desc") : QString());
        db::applyTemplate(qryPreVenda, vSql, {{QStringLiteral("where"), where}, {QStringLiteral("ordem"), db::Clause(ordem)}});
        // Bound after applyTemplate, which gives the query the text that holds :EMPRESA.
        qryPreVenda.paramByName(QStringLiteral("EMPRESA")).setAsInteger(empresaAtual(m_dados));
        qryPreVenda.open();
    } catch (const base::Error &e) {
        // With the query closed codigoAtual gives 0, so the lines below are not those of an
        // earlier selection.
        qryPreVenda.close();
        ui::dialogs().error(QStringLiteral("Falha ao fazer consulta: \r\n") + e.message());
    }
    AtualizaItens();
}

void TFrmListaPreVenda::DBGrid1TitleClick(int coluna)
{
    if (coluna < 0 || coluna > 7)
        return;
    idx = coluna;
    // Starting from the plain titles removes the mark from the column chosen before.
    titulos = titulosPadrao();
    titulos[coluna] = QStringLiteral(">>") + titulos[coluna];
    periodo = coluna == 3;
    captionLocalizar = periodo ? QStringLiteral("Informe o Período") : QStringLiteral("Localizar ") + titulosPadrao().at(coluna);
    Localiza();
}

void TFrmListaPreVenda::setAba(int tab)
{
    aba = tab;
    Localiza();
}

void TFrmListaPreVenda::edtLocChange(const QString &texto)
{
    // Upper case before searching, so "mar" is looked up as "MAR%".
    edtLoc = texto.toUpper();
    Localiza();
}

void TFrmListaPreVenda::setPeriodo(const QString &inicial, const QString &final)
{
    dtInicial = inicial;
    dtFinal = final;
    Localiza();
}

int TFrmListaPreVenda::codigoAtual()
{
    // 0 stands for no selection; callers test for it before acting on a ticket.
    if (!qryPreVenda.active() || qryPreVenda.isEmpty())
        return 0;
    return qryPreVenda.fieldByName(QStringLiteral("CODIGO")).asInteger();
}

QString TFrmListaPreVenda::situacaoAtual()
{
    if (!qryPreVenda.active() || qryPreVenda.isEmpty())
        return {};
    return qryPreVenda.fieldByName(QStringLiteral("SITUACAO")).asString();
}

void TFrmListaPreVenda::AtualizaItens()
{
    qryItens.close();
    qryItens.paramByName(QStringLiteral("CODIGO")).setAsInteger(codigoAtual());
    qryItens.open();
}

// Without a selection it returns 0 silently; the warning is for a ticket that is not open. The
// status is the one loaded with the list, which may be out of date.
int TFrmListaPreVenda::abertaSelecionada(const QString &aviso)
{
    const int codigo = codigoAtual();
    if (codigo == 0)
        return 0;
    if (situacaoAtual() != QLatin1String("X")) {
        ui::dialogs().warning(aviso);
        return 0;
    }
    return codigo;
}

bool TFrmListaPreVenda::cxAlterarClick()
{
    const int codigo = abertaSelecionada(QStringLiteral("Não é possivel Alterar."));
    if (codigo == 0)
        return false;
    if (abreEdicao)
        abreEdicao(codigo);
    Localiza();
    // Localiza has rerun the query, so the cursor must be moved back to the edited ticket, and the
    // lines loaded again for that row.
    qryPreVenda.locate(QStringLiteral("CODIGO"), codigo);
    AtualizaItens();
    return true;
}

void TFrmListaPreVenda::cxImprimirClick()
{
    const int codigo = codigoAtual();
    // Status does not matter here: any selected ticket can be printed.
    if (codigo > 0 && abreImpressao)
        abreImpressao(codigo);
}

bool TFrmListaPreVenda::ExcluiPreVenda()
{
    // Finished and imported tickets belong to the cashier's sales and cancelled ones are their
    // record: only an open ticket goes, and its lines with it.
    const int codigo = abertaSelecionada(QStringLiteral("Somente uma Pré-Venda aberta pode ser apagada."));
    if (codigo == 0)
        return false;
    if (!ui::dialogs().question(QStringLiteral("Excluir registro?")))
        return false;
    try {
        // Both deletes share one transaction. If the second finds no open ticket, the throw skips
        // the commit, so the lines are not committed as deleted without their ticket.
        db::Transaction t(m_dados.Conexao);
        const QVariantMap p{{QStringLiteral("C"), codigo}};
        m_dados.Conexao.execSQL(QStringLiteral("delete from PRE_VENDA_DETALHE where FK_PREVENDA=:C"), p);
        // Only while still open: another terminal may have finished it meanwhile.
        if (m_dados.Conexao.execSQL(QStringLiteral("delete from PRE_VENDA_MASTER where CODIGO=:C and SITUACAO='X'"), p) != 1)
            throw base::Error(QStringLiteral("A Pré-Venda %1 não está mais aberta.").arg(codigo));
        t.commit();
    } catch (const base::Error &e) {
        ui::dialogs().error(QStringLiteral("Falha ao apagar a Pré-Venda:\r\n") + e.message());
        // Reloads after a failure as well, so the list shows the ticket's present status.
        Localiza();
        return false;
    }
    Localiza();
    return true;
}

} // namespace presale
