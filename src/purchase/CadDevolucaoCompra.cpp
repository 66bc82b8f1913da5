// The purchase-return editor.
#include "purchase/CadDevolucaoCompra.h"

#include "purchase/Consulta.h"

#include "core/CamposDataset.h"
#include "core/DMEstoque.h"
#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"

namespace purchase {

using base::Currency;
using core::campo;

namespace {

// Holds a button flag at false for the length of a scope. The destructor runs on each way out,
// early return or exception included, so the handlers below need no reset of their own. It keeps a
// reference, so the flag must outlive the guard.
struct Desliga {
    bool &botao;
    explicit Desliga(bool &b) : botao(b) { botao = false; }
    // Sets true rather than the earlier value, so the guard suits a flag that was on when the
    // scope began.
    ~Desliga() { botao = true; }
};

} // namespace

TfrmCadDevolucaoCompra::TfrmCadDevolucaoCompra(core::TDados &dados, core::TDMEstoque &estoque)
    : qryItens(dados.Conexao), m_dados(dados), m_estoque(estoque)
{
    // The grid query only reads. Changes go through separate statements, and abreItens must run
    // after them for the new values to show.
    qryItens.setReadOnly(true);
}

void TfrmCadDevolucaoCompra::Novo()
{
    modo = Modo::Novo;
    cabecalho = Cabecalho();
    // The number is provisional: no row is inserted here, and gravaCabecalho may replace it when
    // the header is first stored.
    cabecalho.CODIGO = m_dados.Numerador(QStringLiteral("DEVOLUCA_COMPRA_M"), QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {});
    cabecalho.DATA = base::Clock::today();
    gravado = false;
    // Runs after CODIGO is set, because the item query filters on it.
    abreItens();
}

void TfrmCadDevolucaoCompra::Abre(int codigo, Modo m)
{
    modo = m;
    db::Query q(m_dados.Conexao);
    q.setReadOnly(true);
    q.setSql(QStringLiteral("select * from DEVOLUCA_COMPRA_M where CODIGO = :C"));
    q.paramByName(QStringLiteral("C")).setValue(codigo);
    q.open();
    // A missing code throws before any field of cabecalho is overwritten.
    if (q.isEmpty())
        throw base::Error(QStringLiteral("Devolução não encontrada!"));
    cabecalho.CODIGO = codigo;
    cabecalho.DATA = campo(q, "DATA").asDate();
    cabecalho.FK_FORNECEDOR = campo(q, "FK_FORNECEDOR").asInteger();
    cabecalho.TOTAL = campo(q, "TOTAL").asCurrency();
    // Null becomes an empty text, which btnImportaClick answers by asking for a number and
    // gravaCabecalho turns back into null.
    cabecalho.NUMERO_COMPRA = campo(q, "NUMERO_COMPRA").isNull() ? QString() : campo(q, "NUMERO_COMPRA").asString();
    cabecalho.FK_EMPRESA = campo(q, "FK_EMPRESA").asInteger();
    cabecalho.SITUACAO = campo(q, "SITUACAO").asString();
    cabecalho.OBSERVACAO = campo(q, "OBSERVACAO").asString();
    gravado = true;
    abreItens();
}

void TfrmCadDevolucaoCompra::abreItens()
{
    // The left join keeps a line whose product row is gone; its DESCRICAO is then null.
    qryItens.close();
    qryItens.setSql(QStringLiteral("select D.*, P.DESCRICAO from DEVOLUCAO_COMPRA_D D left join PRODUTO P on P.CODIGO = D.ID_PRODUTO "
                                   "where D.FK_DEVOLUCAO_COMPRA_M = :M order by D.CODIGO"));
    qryItens.paramByName(QStringLiteral("M")).setValue(cabecalho.CODIGO);
    qryItens.open();
}

QString TfrmCadDevolucaoCompra::NomeFornecedor() const
{
    return valorUnico(m_dados.Conexao, QStringLiteral("select RAZAO from PESSOA where CODIGO = :C"), {{"C", cabecalho.FK_FORNECEDOR}}).toString();
}

QString TfrmCadDevolucaoCompra::NomeEmpresa() const
{
    return valorUnico(m_dados.Conexao, QStringLiteral("select RAZAO from EMPRESA where CODIGO = :C"), {{"C", cabecalho.FK_EMPRESA}}).toString();
}

QString TfrmCadDevolucaoCompra::TextoSituacao() const
{
    // Only F and C are told apart; any other value, a blank one included, reads as open.
    if (cabecalho.SITUACAO == QLatin1String("F"))
        return QStringLiteral("FECHADA");
    if (cabecalho.SITUACAO == QLatin1String("C"))
        return QStringLiteral("CANCELADA");
    return QStringLiteral("ABERTA");
}

// Inserts or updates according to gravado. On an insert CODIGO may change, so rows that refer to
// this header must be written after this call.
void TfrmCadDevolucaoCompra::gravaCabecalho()
{
    // A supplier or company code of 0 or less and a blank purchase number are stored as null. The
    // note is upper-cased before it is cut, so it stays within 100 characters even where
    // upper-casing lengthens the text, as ß becomes SS.
    const QVariantMap p{{"C", cabecalho.CODIGO},
                        {"D", cabecalho.DATA},
                        {"F", cabecalho.FK_FORNECEDOR > 0 ? QVariant(cabecalho.FK_FORNECEDOR) : QVariant()},
                        {"T", QVariant::fromValue(cabecalho.TOTAL)},
                        {"N", cabecalho.NUMERO_COMPRA.trimmed().isEmpty() ? QVariant() : QVariant(cabecalho.NUMERO_COMPRA.trimmed().toInt())},
                        {"E", cabecalho.FK_EMPRESA > 0 ? QVariant(cabecalho.FK_EMPRESA) : QVariant()},
                        {"S", cabecalho.SITUACAO},
                        {"O", cabecalho.OBSERVACAO.toUpper().left(100)}};
    if (gravado) {
        m_dados.Conexao.execSQL(QStringLiteral("update DEVOLUCA_COMPRA_M set DATA = :D, FK_FORNECEDOR = :F, TOTAL = :T, NUMERO_COMPRA = :N, "
                                               "FK_EMPRESA = :E, SITUACAO = :S, OBSERVACAO = :O where CODIGO = :C"),
                                p);
        return;
    }
    // Another terminal may have taken the number meanwhile: the next free one is used.
    cabecalho.CODIGO = m_dados.InsereNumerado(QStringLiteral("DEVOLUCA_COMPRA_M"), QStringLiteral("CODIGO"), [&](int chave) {
        // Works on a copy so that the key handed to this callback replaces the provisional code in
        // p; the other values stay the same.
        QVariantMap q = p;
        q.insert(QStringLiteral("C"), chave);
        m_dados.Conexao.execSQL(QStringLiteral("insert into DEVOLUCA_COMPRA_M (CODIGO, DATA, FK_FORNECEDOR, TOTAL, NUMERO_COMPRA, FK_EMPRESA, "
                                               "SITUACAO, OBSERVACAO) values (:C, :D, :F, :T, :N, :E, :S, :O)"),
                                q);
    });
    // Set only after the insert went through; from here on the same call updates. A rollback in
    // the database does not reset this flag, so a caller whose transaction can fail must restore
    // it, as btnImportaClick does.
    gravado = true;
}

// Fills the return from a finalised purchase: one line for each item with a quantity still to give
// back, starting with nothing returned. The user then types the quantities through
// GravaQtdDevolvida.
void TfrmCadDevolucaoCompra::btnImportaClick()
{
    if (!editavel())
        return;
    Desliga desliga(btnImportaHabilitado);
    const QString numero = cabecalho.NUMERO_COMPRA.trimmed();
    if (numero.isEmpty()) {
        ui::dialogs().information(QStringLiteral("Digite o número da Compra"));
        return;
    }
    // Lines are counted only for a stored return. Before that CODIGO is provisional and could by
    // now belong to a return from another terminal, whose lines would be counted by mistake.
    if (gravado && valorUnico(m_dados.Conexao, QStringLiteral("select count(*) from DEVOLUCAO_COMPRA_D where FK_DEVOLUCAO_COMPRA_M = :M"),
                      {{"M", cabecalho.CODIGO}})
                           .toInt() > 0) {
        ui::dialogs().information(QStringLiteral("Esta devolução já tem itens: exclua os itens para importar de novo!"));
        return;
    }
    bool ok = false;
    const int compra = numero.toInt(&ok);
    db::Query c(m_dados.Conexao);
    c.setReadOnly(true);
    c.setSql(QStringLiteral("select ID, FORNECEDOR, EMPRESA from COMPRA where ID = :C and STATUS = 'F'"));
    // Text that is not a number searches for -1, and the test on ok below refuses it whatever the
    // query finds.
    c.paramByName(QStringLiteral("C")).setValue(ok ? compra : -1);
    c.open();
    if (!ok || c.isEmpty()) {
        ui::dialogs().information(QStringLiteral("Compra não encontrada ou não está  Finalizada!"));
        return;
    }
    // What is left over the whole purchase: items of 10 with 4 returned and 3 with 3 returned
    // leave 6, so the import goes on; at 0 it stops.
    const Currency resta = quantidadeUnica(m_dados.Conexao, QStringLiteral("select coalesce(sum(coalesce(QTD, 0) - coalesce(QTD_DEVOLVIDA, 0)), 0) "
                                                              "from COMPRA_ITENS where FK_COMPRA = :C"),
                              {{"C", compra}});
    if (!(resta > Currency())) {
        ui::dialogs().information(QStringLiteral("Compra já foi devolvida integralmente!"));
        return;
    }
    // A rollback undoes the rows but not these members, so both are copied here and put back on
    // failure.
    const Cabecalho antes = cabecalho;
    const bool gravadoAntes = gravado;
    try {
        db::unitOfWork(m_dados.Conexao, [&] {
            // Starting from the copies keeps a repeated run of this block from building on a code
            // or flag set by a failed one.
            cabecalho = antes;
            gravado = gravadoAntes;
            cabecalho.FK_FORNECEDOR = campo(c, "FORNECEDOR").asInteger();
            cabecalho.FK_EMPRESA = campo(c, "EMPRESA").asInteger();
            // The header goes first because it settles the final CODIGO that the lines store as
            // their parent.
            gravaCabecalho();
            db::Query itens(m_dados.Conexao);
            itens.setReadOnly(true);
            itens.setSql(QStringLiteral("select ID, FK_PRODUTO, coalesce(QTD, 0) - coalesce(QTD_DEVOLVIDA, 0) RESTA, VL_UNITARIO "
                                        "from COMPRA_ITENS where FK_COMPRA = :C order by ITEM, ID"));
            itens.paramByName(QStringLiteral("C")).setValue(compra);
            itens.open();
            for (itens.first(); !itens.eof(); itens.next()) {
                // An item already returned in full gets no line, even when others of the same
                // purchase do.
                if (!(campo(itens, "RESTA").asCurrency() > Currency()))
                    continue;
                m_dados.InsereNumerado(QStringLiteral("DEVOLUCAO_COMPRA_D"), QStringLiteral("CODIGO"), [&](int chave) {
                    // QTD_COMPRADA receives what is left, not what was bought: 10 bought with 4
                    // returned gives 6, the most this line can return. FK_COMPRA_ITEM ties the
                    // line to its purchase item for the later limits and sums.
                    m_dados.Conexao.execSQL(QStringLiteral("insert into DEVOLUCAO_COMPRA_D (CODIGO, FK_DEVOLUCAO_COMPRA_M, ID_PRODUTO, "
                                                           "QTD_DEVOLVIDA, QTD_COMPRADA, PRECO, TOTAL, FK_COMPRA_ITEM) "
                                                           "values (:C, :M, :P, 0, :Q, :V, 0, :I)"),
                                            {{"C", chave},
                                             {"M", cabecalho.CODIGO},
                                             {"P", campo(itens, "FK_PRODUTO").value()},
                                             {"Q", campo(itens, "RESTA").value()},
                                             {"V", QVariant::fromValue(campo(itens, "VL_UNITARIO").asCurrency().round(2))},
                                             {"I", campo(itens, "ID").value()}});
                });
            }
            // Writes the header a second time, now as an update, with the total of the new lines.
            recalculaTotal();
        });
    } catch (...) {
        cabecalho = antes;
        gravado = gravadoAntes;
        throw;
    }
    abreItens();
}

// Sums the return lines again instead of adding a difference, so edits and deletions cannot make
// the figure drift: lines of 2 and 3 give 5, and changing the 3 to 1 gives 3. Lines of returns
// still open count too.
void TfrmCadDevolucaoCompra::recalculaCompraItem(int compraItem)
{
    // A line without a purchase item arrives as 0 and has nothing to update.
    if (compraItem <= 0)
        return;
    m_dados.Conexao.execSQL(QStringLiteral("update COMPRA_ITENS set QTD_DEVOLVIDA = (select coalesce(sum(QTD_DEVOLVIDA), 0) "
                                           "from DEVOLUCAO_COMPRA_D where FK_COMPRA_ITEM = :I) where ID = :I"),
                            {{"I", compraItem}});
}

// Reads the stored lines, so their changes must be written first. It also saves the whole header,
// including fields typed since the last save.
void TfrmCadDevolucaoCompra::recalculaTotal()
{
    cabecalho.TOTAL = quantidadeUnica(m_dados.Conexao, QStringLiteral("select coalesce(sum(TOTAL), 0) from DEVOLUCAO_COMPRA_D where FK_DEVOLUCAO_COMPRA_M = :M"),
                         {{"M", cabecalho.CODIGO}});
    gravaCabecalho();
}

// Stores a typed quantity at once, without waiting for btnGravarClick. False means viewing mode, a
// line not in this return, or a refused quantity.
bool TfrmCadDevolucaoCompra::GravaQtdDevolvida(int codigoItem, const Currency &qtd)
{
    if (!editavel())
        return false;
    db::Query r(m_dados.Conexao);
    r.setReadOnly(true);
    // OUTRAS leaves out this line, otherwise its old quantity would count on top of the new one.
    // The left join still finds a line that has no purchase item.
    r.setSql(QStringLiteral("select D.QTD_COMPRADA, D.PRECO, D.FK_COMPRA_ITEM, coalesce(I.QTD, 0) QTD_ITEM, "
                            "(select coalesce(sum(O.QTD_DEVOLVIDA), 0) from DEVOLUCAO_COMPRA_D O where O.FK_COMPRA_ITEM = D.FK_COMPRA_ITEM "
                            "and O.CODIGO <> D.CODIGO) OUTRAS from DEVOLUCAO_COMPRA_D D left join COMPRA_ITENS I on I.ID = D.FK_COMPRA_ITEM "
                            "where D.CODIGO = :C and D.FK_DEVOLUCAO_COMPRA_M = :M"));
    r.paramByName(QStringLiteral("C")).setValue(codigoItem);
    r.paramByName(QStringLiteral("M")).setValue(cabecalho.CODIGO);
    r.open();
    if (r.isEmpty())
        return false;
    const int compraItem = campo(r, "FK_COMPRA_ITEM").asInteger();
    // Never more than the row offers, nor, over every return of the purchase item, than was bought.
    const bool acima = campo(r, "QTD_COMPRADA").asCurrency() < qtd ||
                       (compraItem > 0 && campo(r, "QTD_ITEM").asCurrency() < campo(r, "OUTRAS").asCurrency() + qtd);
    // Two returns may have been filled from the same item before either had quantities. With 10
    // bought, 10 offered here and 7 on other returns, 4 is refused because 7 + 4 exceeds 10, while
    // 3 is accepted. Zero is allowed and clears the line.
    if (qtd.isNegative() || acima) {
        ui::dialogs().information(QStringLiteral("Quantidade Devolvida não pode ser miaor que Quantidade"));
        return false;
    }
    // Rounded on each line so the header total is the sum of the stored line totals: 1.333 at 2.35
    // gives 3.13.
    const Currency total = (qtd * campo(r, "PRECO").asCurrency()).round(2);
    db::unitOfWork(m_dados.Conexao, [&] {
        m_dados.Conexao.execSQL(QStringLiteral("update DEVOLUCAO_COMPRA_D set QTD_DEVOLVIDA = :Q, TOTAL = :T where CODIGO = :C"),
                                {{"Q", QVariant::fromValue(qtd)}, {"T", QVariant::fromValue(total)}, {"C", codigoItem}});
        // Both recalculations read the line table, so they follow the update, and they share its
        // unit of work so that line, purchase item and header change together.
        recalculaCompraItem(compraItem);
        recalculaTotal();
    });
    abreItens();
    return true;
}

void TfrmCadDevolucaoCompra::ExcluiItem(int codigoItem)
{
    if (!editavel())
        return;
    // Read before the delete, since the link to the purchase item disappears with the line.
    const int compraItem = valorUnico(m_dados.Conexao, QStringLiteral("select FK_COMPRA_ITEM from DEVOLUCAO_COMPRA_D where CODIGO = :C and "
                                                              "FK_DEVOLUCAO_COMPRA_M = :M"),
                              {{"C", codigoItem}, {"M", cabecalho.CODIGO}})
                               .toInt();
    db::unitOfWork(m_dados.Conexao, [&] {
        m_dados.Conexao.execSQL(QStringLiteral("delete from DEVOLUCAO_COMPRA_D where CODIGO = :C and FK_DEVOLUCAO_COMPRA_M = :M"),
                                {{"C", codigoItem}, {"M", cabecalho.CODIGO}});
        recalculaTotal();
        // With the line gone the new sum is lower, which makes its quantity available to other
        // returns again.
        recalculaCompraItem(compraItem);
    });
    abreItens();
}

void TfrmCadDevolucaoCompra::btnGravarClick()
{
    if (!editavel())
        return;
    // Tests the lines as last loaded by abreItens.
    if (qryItens.isEmpty()) {
        ui::dialogs().information(QStringLiteral("Informe os Itens da Devolução!"));
        return;
    }
    // Only the header needs storing here; GravaQtdDevolvida and ExcluiItem have already written
    // the lines.
    db::unitOfWork(m_dados.Conexao, [&] { gravaCabecalho(); });
    ui::dialogs().information(QStringLiteral("Devolução salva com sucesso!"));
}

// Closes the return and takes the goods out of stock in one unit of work. False means viewing
// mode, no lines, or a question answered with no.
bool TfrmCadDevolucaoCompra::btnFinalizarClick()
{
    if (!editavel())
        return false;
    if (qryItens.isEmpty()) {
        ui::dialogs().information(QStringLiteral("Informe os Itens da Devolução!"));
        return false;
    }
    if (!ui::dialogs().question(QStringLiteral("Tem certeza que FINALIZAR DEVOLUÇÃO?"), QStringLiteral("Confirmação")))
        return false;
    Desliga desliga(btnFinalizarHabilitado);
    db::unitOfWork(m_dados.Conexao, [&] {
        // Only an open return closes: a close by another terminal meanwhile must not lower the stock twice.
        const qint64 n = m_dados.Conexao.execSQL(QStringLiteral("update DEVOLUCA_COMPRA_M set SITUACAO = 'F', OBSERVACAO = :O, DATA = :D "
                                                                "where CODIGO = :C and coalesce(SITUACAO, 'A') = 'A'"),
                                                 {{"C", cabecalho.CODIGO}, {"O", cabecalho.OBSERVACAO.toUpper().left(100)}, {"D", cabecalho.DATA}});
        // The status update comes first and its row count decides, so a return that is no longer
        // open stops here before any stock moves. A null SITUACAO counts as open.
        if (n != 1)
            throw base::Error(QStringLiteral("A devolução foi alterada em outro terminal. Feche e abra de novo."));
        // Exactly what the purchase raised: each product's real stock (a kit's components never
        // moved with its purchase, so they do not move back), then the variants.
        db::Query itens(m_dados.Conexao);
        itens.setReadOnly(true);
        itens.setSql(QStringLiteral("select ID_PRODUTO, QTD_DEVOLVIDA from DEVOLUCAO_COMPRA_D where FK_DEVOLUCAO_COMPRA_M = :C "
                                    "and QTD_DEVOLVIDA > 0 order by CODIGO"));
        itens.paramByName(QStringLiteral("C")).setValue(cabecalho.CODIGO);
        itens.open();
        for (itens.first(); !itens.eof(); itens.next())
            m_estoque.AtualizaEstoque(itens.field(0).asInteger(), itens.field(1).asCurrency(), 0, QStringLiteral("S"), QStringLiteral("R"));
        m_estoque.EstoqueGRadeDevCompra(cabecalho.CODIGO);
        m_estoque.ApagaDevolucao_GRade(cabecalho.CODIGO);
        // Lines left at zero are dropped after the stock has moved. Their TOTAL is 0 and they add
        // nothing to QTD_DEVOLVIDA, so neither the header total nor the purchase items need
        // recomputing.
        m_dados.Conexao.execSQL(QStringLiteral("delete from DEVOLUCAO_COMPRA_D where FK_DEVOLUCAO_COMPRA_M = :C and coalesce(QTD_DEVOLVIDA, 0) = 0"),
                                {{"C", cabecalho.CODIGO}});
    });
    // The members change only once the unit of work has succeeded; after an exception the editor
    // still holds an open return.
    cabecalho.SITUACAO = QStringLiteral("F");
    modo = Modo::Visualizar;
    // Reloads because the zero lines were just deleted.
    abreItens();
    return true;
}

} // namespace purchase
