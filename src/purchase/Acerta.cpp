// The stock corrections.
#include "purchase/Acerta.h"

#include "purchase/Consulta.h"

#include "core/CamposDataset.h"
#include "core/DMEstoque.h"
#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/db/SqlTemplate.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DbSource.h"
#include "platform/report/Report.h"

namespace purchase {

using base::Currency;
using core::campo;

namespace {

// Lists, records and reverses corrections that add to or take from a product's stock. Tag chooses
// the stock: 2 works on the fiscal quantity and 1 on the actual one, which may also be split into
// variants. The list is rebuilt by Localiza() from the period, the chosen column, its order and
// the search text. An entry starts in bbNovoClick(), gets its product through one of the lookups
// and ends in CxGravarClick() or CxCancelarClick(); entrando is true in between, and the lookups
// and saving do nothing without it.
const QStringList kTitulos = {QStringLiteral("Data"), QStringLiteral("Código"), QStringLiteral("Produto"),
                              QStringLiteral("Estoque Atual")};

} // namespace

TfrmAcerta::TfrmAcerta(core::TDados &dados, core::TDMEstoque &estoque)
    : qryAcerta(dados.Conexao), m_dados(dados), m_estoque(estoque)
{
    qryAcerta.setReadOnly(true);
    titulos = kTitulos;
    // The date column starts with the mark that TitleClick() later moves to the chosen title.
    titulos[0] = QStringLiteral(">>") + titulos[0];
}

QString TfrmAcerta::Caption() const
{
    const QString novo = QStringLiteral("\"Novo\"");
    return Tag == 1 ? QStringLiteral("Lista de Ajustes de Estoque - Para criar um novo ajuste clique no botão ") + novo
                    : QStringLiteral("Lista de Ajustes de Estoque Fiscal - Para criar um novo ajuste clique no botão ") + novo;
}

void TfrmAcerta::FormCreate()
{
    const QDate hoje = base::Clock::today();
    // The list opens on the current month so far: on the 17th it covers the 1st to the 17th, both
    // included.
    dtInicio = QDate(hoje.year(), hoje.month(), 1);
    dtFim = hoje;
    m_dados.Habilitacoes(m_dados.aMenu, QStringLiteral("frmAcerta"));
    db::Query &r = m_dados.qryPermissoesBotao;
    // The tests run from left to right, so a closed or empty permission query is never read and
    // leaves the button hidden. The comma moves to the first row before INCLUIR is read.
    btnNovoVisivel = r.active() && !r.isEmpty() && (r.first(), campo(r, "INCLUIR").asString() == QLatin1String("S"));
}

void TfrmAcerta::FormShow()
{
    // The picker starts its correction before showing: the entry page shows at once.
    if (entrando) {
        pagina = 1;
        return;
    }
    pagina = 0;
    Localiza();
}

// Localiza() fills the two markers at the end. The test for more than zero keeps the two kinds of
// correction apart, because saving writes zero to the quantity of the other stock. The left join
// keeps corrections whose product no longer exists.
QString TfrmAcerta::sqlLista() const
{
    return QStringLiteral("select A.*, P.DESCRICAO from ACERTA_ESTOQUE A left join PRODUTO P on P.CODIGO = A.FKPRODUTO "
                          "where A.DATA between :DATA1 and :DATA2 and A.") +
           campoQuantidade() + QStringLiteral(" > 0 /*where*/ /*ordem*/");
}

// Follows the search column: digits for the date and the product code, digits and the decimal
// comma for the quantity, anything for the description.
bool TfrmAcerta::AceitaTecla(QChar c) const
{
    if (idx <= 1)
        return c.isDigit();
    if (idx == 3)
        return c.isDigit() || c == u',';
    return true;
}

// The search text is read according to idx. For the date column it adds no condition, as the
// period already limits the list.
void TfrmAcerta::Localiza()
{
    db::Clause where;
    const QString texto = edtLoc.trimmed();
    if (!texto.isEmpty()) {
        if (idx == 1) {
            bool ok = false;
            // Text that is not a whole number gives an empty list instead of dropping the
            // condition and showing every row.
            const int n = texto.toInt(&ok);
            where = ok ? db::Clause(QStringLiteral(" and A.FKPRODUTO = :LOC"), {{"LOC", n}}) : db::Clause(QStringLiteral(" and 1 = 0"));
        } else if (idx == 2) {
            // With PESQUISA_POR_PARTE at S the text may stand anywhere: PAR becomes %PAR%.
            // Otherwise the description must begin with it, as PAR%.
            const bool parte = campo(m_dados.qryEmpresa, "PESQUISA_POR_PARTE").asString() == QLatin1String("S");
            where = db::Clause(QStringLiteral(" and P.DESCRICAO like :LOC"),
                               {{"LOC", (parte ? QStringLiteral("%") : QString()) + texto + QStringLiteral("%")}});
        } else if (idx == 3) {
            // Finds corrections of at least the typed quantity, not just equal ones. Text that
            // does not parse empties the list here too.
            Currency valor;
            where = Currency::tryParse(texto, valor)
                        ? db::Clause(QStringLiteral(" and A.") + campoQuantidade() + QStringLiteral(" >= :LOC"), {{"LOC", QVariant::fromValue(valor)}})
                        : db::Clause(QStringLiteral(" and 1 = 0"));
        }
    }
    static const char *const ordens[] = {"A.DATA", "A.FKPRODUTO", "P.DESCRICAO", nullptr};
    // Column and direction go into the SQL as plain text, so they must come from fixed values; the
    // typed search goes in as a parameter. vOrdem brings its own leading space, giving for example
    // A.DATA DESC.
    const QString coluna = idx == 3 ? QStringLiteral("A.") + campoQuantidade() : QString::fromLatin1(ordens[qBound(0, idx, 2)]);
    // The template is expanded afresh every time: each search and order applies, not only the first.
    db::applyTemplate(qryAcerta, sqlLista(),
                      {{QStringLiteral("where"), where}, {QStringLiteral("ordem"), db::Clause(QStringLiteral(" order by ") + coluna + vOrdem)}});
    // Bound after the template is expanded, because the parameters belong to the SQL text just
    // set.
    qryAcerta.paramByName(QStringLiteral("DATA1")).setValue(dtInicio);
    qryAcerta.paramByName(QStringLiteral("DATA2")).setValue(dtFim);
    qryAcerta.open();
}

void TfrmAcerta::TitleClick(int coluna)
{
    if (coluna < 0 || coluna > 3)
        return;
    // A click on the chosen column turns the order round, and a click on another starts it
    // ascending. Three clicks on a new column give ASC, DESC and ASC. idx must still hold the old
    // column here, so it is set afterwards.
    vOrdem = coluna == idx && vOrdem == QLatin1String(" ASC") ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    idx = coluna;
    titulos = kTitulos;
    // Taken before the mark is added to the title, so the caption shows the plain name.
    grpLocalizar = QStringLiteral("F6 | Localizar <<") + titulos[coluna] + QStringLiteral(">>");
    titulos[coluna] = QStringLiteral(">>") + titulos[coluna];
    // Text typed for one column seldom suits another, so it is cleared. The date column ignores it
    // in Localiza().
    if (coluna != 0)
        edtLoc.clear();
    Localiza();
}

void TfrmAcerta::bbNovoClick()
{
    pagina = 1;
    qtd_anterior = 0;
    qtd_anterior_f = 0;
    entrando = true;
    entrada = Entrada();
    // Only a number to show; on an empty table it is 1. The number stored is the one
    // InsereNumerado() returns when the entry is saved.
    entrada.CODIGO = valorUnico(m_dados.Conexao, QStringLiteral("select coalesce(max(CODIGO), 0) + 1 from ACERTA_ESTOQUE"), {}).toInt();
    entrada.DATA = base::Clock::today();
    gradeVisivel = false;
    grade.clear();
}

// Takes the start of a product code or bar code, and the first match by description wins: 12
// matches code 12 as well as 120. No match gives code 0, which CxGravarClick() refuses.
void TfrmAcerta::Localiza_prodC(const QString &texto)
{
    if (!entrando)
        return;
    // The code-0 row "<Todos os produtos" sorts before every description that begins with a letter.
    const QString t = texto.trimmed();
    const bool todos = t.isEmpty() || t.startsWith(u'0');
    const QVariant codigo = valorUnico(m_dados.Conexao,
                                       QStringLiteral("select CODIGO from (select CODIGO, DESCRICAO from PRODUTO where cast(CODIGO as varchar(20)) "
                                                      "starting with :T or CODBARRA starting with :T") +
                                           (todos ? QStringLiteral(" union all select 0, '<Todos os produtos' from RDB$DATABASE") : QString()) +
                                           QStringLiteral(") order by DESCRICAO rows 1"),
                                       {{"T", t}});
    DefineProduto(codigo.isValid() ? codigo.toInt() : 0);
}

// The reference must match exactly. When several products share it, the lowest code is taken.
void TfrmAcerta::LocalizaReferencia(const QString &texto)
{
    if (!entrando)
        return;
    const QVariant codigo = valorUnico(m_dados.Conexao, QStringLiteral("select CODIGO from PRODUTO where REFERENCIA = :R order by CODIGO rows 1"),
                               {{"R", texto}});
    DefineProduto(codigo.isValid() ? codigo.toInt() : 0);
}

// Both lookups end here, so the product and its variants change together. The fiscal stock has no
// variants to load.
void TfrmAcerta::DefineProduto(int codigo)
{
    if (!entrando)
        return;
    entrada.FKPRODUTO = codigo;
    if (Tag == 1)
        MostraGrade();
}

// Clears the variants before anything else, so those of the previous product cannot be saved with
// the new one. A product that is not found reads as an empty GRADE and counts as having none.
void TfrmAcerta::MostraGrade()
{
    grade.clear();
    gradeVisivel = valorUnico(m_dados.Conexao, QStringLiteral("select GRADE from PRODUTO where CODIGO = :C"), {{"C", entrada.FKPRODUTO}}).toString() ==
                   QLatin1String("S");
    if (!gradeVisivel)
        return;
    db::Query q(m_dados.Conexao);
    q.setReadOnly(true);
    q.setSql(QStringLiteral("select * from PRODUTO_GRADE where FK_PRODUTO = :P order by CODIGO"));
    q.paramByName(QStringLiteral("P")).setValue(entrada.FKPRODUTO);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        // The row is read with select *, so the description is looked up first and stays empty if
        // the table has no such column.
        const int i = q.fieldIndex(QStringLiteral("DESCRICAO"));
        grade.push_back({campo(q, "CODIGO").asInteger(), i >= 0 ? q.field(i).asString() : QString(), campo(q, "QTD").asCurrency()});
    }
}

// Read from the database at each call, with a null quantity counted as zero.
Currency TfrmAcerta::EstoqueAtual() const
{
    return quantidadeUnica(m_dados.Conexao,
                           Tag == 2 ? QStringLiteral("select coalesce(QTD_FISCAL, 0) from PRODUTO where CODIGO = :C")
                                    : QStringLiteral("select coalesce(QTD_ATUAL, 0) from PRODUTO where CODIGO = :C"),
                           {{"C", entrada.FKPRODUTO}});
}

Currency TfrmAcerta::TotalGrade() const
{
    Currency total;
    for (const Variante &v : grade)
        total += v.qtd;
    return total;
}

// Each refused check shows its message, returns false and leaves the entry open for correction.
// True means the correction is stored and the list read again.
bool TfrmAcerta::CxGravarClick()
{
    if (!entrando)
        return false;
    // A correction of no product, or of one that does not exist, would move nothing.
    if (entrada.FKPRODUTO <= 0 ||
        !valorUnico(m_dados.Conexao, QStringLiteral("select CODIGO from PRODUTO where CODIGO = :C"), {{"C", entrada.FKPRODUTO}}).isValid()) {
        ui::dialogs().information(QStringLiteral("Informe o produto!"));
        return false;
    }
    if (entrada.E_S != QLatin1String("E") && entrada.E_S != QLatin1String("S")) {
        ui::dialogs().information(QStringLiteral("Informe tipo de movimentação!"));
        return false;
    }
    const Currency atual = EstoqueAtual();
    // Taking out the whole stock is allowed: with 5 in stock, 5 passes and 6 is refused.
    if (entrada.E_S == QLatin1String("S") && atual < entrada.quantidade) {
        ui::dialogs().information(QStringLiteral("Quantidade de saída não pode ser maior que estoque atual!"));
        return false;
    }
    if (Tag == 1 && gradeVisivel && campo(m_dados.qryEmpresa, "BLOQUEAR_ESTOQUE_NEGATIVO").asString() == QLatin1String("S")) {
        // The variants must already hold their quantities after the movement. With 10 in stock and
        // an entry of 4 they have to add up to 14; for an exit of 4, to 6.
        const Currency depois = entrada.E_S == QLatin1String("E") ? atual + entrada.quantidade : atual - entrada.quantidade;
        if (TotalGrade() != depois) {
            ui::dialogs().information(QStringLiteral("Quantidade em Grade é Diferente de Estoque Atual!!"));
            return false;
        }
    }
    const QString tipo = Tag == 2 ? QStringLiteral("F") : QStringLiteral("R");
    // The correction, the stock movement and the variants are written in one unit of work, so that
    // the list and the stock cannot drift apart when a step fails.
    db::unitOfWork(m_dados.Conexao, [&] {
        // The callback receives the key to insert under, and the returned key replaces the number
        // shown since bbNovoClick(). Only the quantity of the chosen stock is filled; the other is
        // zero, which sqlLista() relies on.
        entrada.CODIGO = m_dados.InsereNumerado(QStringLiteral("ACERTA_ESTOQUE"), QStringLiteral("CODIGO"), [&](int chave) {
            m_dados.Conexao.execSQL(QStringLiteral("insert into ACERTA_ESTOQUE (CODIGO, FKPRODUTO, DATA, E_S, QTD_A, QTD_F) "
                                                   "values (:C, :P, :D, :E, :A, :F)"),
                                    {{"C", chave},
                                     {"P", entrada.FKPRODUTO},
                                     {"D", entrada.DATA},
                                     {"E", entrada.E_S},
                                     {"A", QVariant::fromValue(Tag == 2 ? Currency() : entrada.quantidade)},
                                     {"F", QVariant::fromValue(Tag == 2 ? entrada.quantidade : Currency())}});
        });
        m_estoque.AtualizaEstoque(entrada.FKPRODUTO, entrada.quantidade,
                                  Currency::fromDouble(Tag == 2 ? qtd_anterior_f : qtd_anterior), entrada.E_S, tipo);
        // Variant quantities are stored as absolute values, not as differences, so grade must hold
        // the final figures by now.
        if (Tag == 1 && gradeVisivel)
            for (const Variante &v : grade)
                m_dados.Conexao.execSQL(QStringLiteral("update PRODUTO_GRADE set QTD = :Q where CODIGO = :C"),
                                        {{"Q", QVariant::fromValue(v.qtd)}, {"C", v.codigo}});
    });
    // Reached only when the unit of work did not throw; after a failure the entry is still open
    // with its values.
    entrando = false;
    pagina = 0;
    Localiza();
    return true;
}

// Nothing was written before saving, so there is nothing to undo in the database. The old values
// stay in entrada until bbNovoClick() replaces them.
void TfrmAcerta::CxCancelarClick()
{
    entrando = false;
    gradeVisivel = false;
    grade.clear();
    pagina = 0;
}

void TfrmAcerta::Exclui()
{
    if (!qryAcerta.active() || qryAcerta.isEmpty())
        return;
    const int codigo = campo(qryAcerta, "CODIGO").asInteger();
    db::unitOfWork(m_dados.Conexao, [&] {
        // The row as stored now, so that a row another terminal already removed is not reversed twice.
        db::Query r(m_dados.Conexao);
        // The lock keeps other transactions from changing or deleting the row until this unit of
        // work ends.
        r.setSql(QStringLiteral("select FKPRODUTO, E_S, QTD_A, QTD_F from ACERTA_ESTOQUE where CODIGO = :C with lock"));
        r.paramByName(QStringLiteral("C")).setValue(codigo);
        r.open();
        // Leaves only the lambda: Localiza() still runs below and drops the vanished row from the
        // list.
        if (r.isEmpty())
            return;
        const QString es = campo(r, "E_S").asString();
        // The reversal is a movement the other way: an entry of 10 is undone by an exit of 10. Any
        // other stored type gives an empty direction.
        const QString volta = es == QLatin1String("E") ? QStringLiteral("S") : es == QLatin1String("S") ? QStringLiteral("E") : QString();
        const Currency qtd = campo(r, Tag == 2 ? "QTD_F" : "QTD_A").asCurrency();
        // Quantity and product come from the locked row and not from the list, which may be older.
        m_estoque.AtualizaEstoque(campo(r, "FKPRODUTO").asInteger(), qtd, 0, volta, Tag == 2 ? QStringLiteral("F") : QStringLiteral("R"));
        m_dados.Conexao.execSQL(QStringLiteral("delete from ACERTA_ESTOQUE where CODIGO = :C"), {{"C", codigo}});
    });
    Localiza();
}

void TfrmAcerta::preparaRelatorio(report::Report &relatorio)
{
    QString parametro = QStringLiteral("PERÍODO DE ") + base::formatDateTime(QStringLiteral("dd/mm/yyyy"), dtInicio) +
                        QStringLiteral(" ATÉ ") + base::formatDateTime(QStringLiteral("dd/mm/yyyy"), dtFim);
    if (!edtLoc.isEmpty())
        parametro += QStringLiteral(" | FILTRO:") + edtLoc;
    relatorio.loadFromFile(QStringLiteral("\\Relatorio\\RelAcerta.fr3"));
    // The report reads the list's own query, so it prints the rows of the last Localiza() in the
    // order chosen there.
    relatorio.setDataset(QStringLiteral("frxDBAcerta"), report::fromDataset(qryAcerta));
    relatorio.setDataset(QStringLiteral("frxDBEmpresa"), report::fromDataset(m_dados.qryEmpresa));
    relatorio.setVariable(QStringLiteral("PARAMETRO"), parametro);
}

void TfrmAcerta::Imprimir()
{
    std::unique_ptr<report::Report> relatorio = report::createReport();
    preparaRelatorio(*relatorio);
    relatorio->showPreview();
}

} // namespace purchase
