// The fiscal-stock shortage dialog's logic and the check the consumer receipt makes with it.
#include "checkout/Estoque_FI_Insuficiente.h"

#include "checkout/LinhaVenda.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"

#include "platform/base/Error.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/db/UnitOfWork.h"

namespace checkout {

using base::Currency;
using core::campo;

namespace {

// Finds the items of a sale that exceed their product's fiscal stock and links each to a
// substitute product. ChecaEstoqueFiscal leads: it returns early when the company setting is off
// or nothing is short, otherwise it has the dialog filled by abre and shown through Mostra. The
// result comes back in the shared flag vMudouEstoque, not as a return value, and the check throws
// if that flag is false while items are still short. The yes/no test and the listing both end in
// this SQL text, so they agree on what is short; a null fiscal stock counts as 0.
const char *const kCurtos = "from VENDAS_DETALHE VD join PRODUTO P on P.CODIGO = VD.ID_PRODUTO "
                            "where VD.FKVENDA = :V and coalesce(P.QTD_FISCAL, 0) < VD.QTD";

} // namespace

TfrmEstoque_FI_Insuficiente::TfrmEstoque_FI_Insuficiente(core::TDados &dados) : m_dados(dados) {}

void TfrmEstoque_FI_Insuficiente::abre(int venda)
{
    itens.clear();
    core::consulta(m_dados.Conexao,
                   QStringLiteral("select VD.CODIGO, VD.ITEM, VD.ID_PRODUTO, P.DESCRICAO, VD.QTD, P.QTD_FISCAL, VD.PRECO, VD.TOTAL ") +
                       QLatin1String(kCurtos) + QStringLiteral(" order by VD.ITEM, VD.CODIGO"),
                   {{"V", venda}}, [&](db::Query &q) {
                       for (q.first(); !q.eof(); q.next()) {
                           ItemCurto i;
                           i.codigo = int(campo(q, "CODIGO").asInteger());
                           i.item = int(campo(q, "ITEM").asInteger());
                           i.idProduto = int(campo(q, "ID_PRODUTO").asInteger());
                           i.descricao = campo(q, "DESCRICAO").asString();
                           i.qtd = campo(q, "QTD").asCurrency();
                           i.qtdFiscal = comoValor(campo(q, "QTD_FISCAL").value());
                           i.preco = campo(q, "PRECO").asCurrency();
                           i.total = campo(q, "TOTAL").asCurrency();
                           itens << i;
                       }
                   });
    // Only a product whose fiscal stock covers the whole quantity can stand in for an item.
    for (ItemCurto &i : itens) {
        // Runs once per item because the threshold is that item's own quantity: for 5 units a
        // product with 5 in fiscal stock is offered, one with 4 is not. A null QTD_FISCAL fails
        // the comparison and is left out.
        core::consulta(m_dados.Conexao,
                       QStringLiteral("select CODIGO, DESCRICAO, QTD_FISCAL from PRODUTO where QTD_FISCAL >= :Q and CODIGO <> :P "
                                      "order by DESCRICAO, CODIGO"),
                       {{"Q", QVariant::fromValue(i.qtd)}, {"P", i.idProduto}}, [&](db::Query &q) {
                           for (q.first(); !q.eof(); q.next())
                               i.substitutos << Substituto{int(campo(q, "CODIGO").asInteger()), campo(q, "DESCRICAO").asString(),
                                                           comoValor(campo(q, "QTD_FISCAL").value())};
                       });
        // 0 marks an item without a substitute, and btnCorrigirClick refuses the whole list on it.
        i.escolhido = i.substitutos.isEmpty() ? 0 : i.substitutos.first().codigo;
    }
}

void TfrmEstoque_FI_Insuficiente::btnCorrigirClick()
{
    // The local object's destructor enables the button again on each way out, including the throws
    // below.
    btnCorrigirHabilitado = false;
    struct Reabilita {
        bool &b;
        ~Reabilita() { b = true; }
    } reabilita{btnCorrigirHabilitado};
    // Every item is checked before the first write. The chosen code must be among that item's own
    // substitutes, so a stale or foreign code is refused as well as 0.
    for (const ItemCurto &i : itens) {
        bool coberto = false;
        for (const Substituto &s : i.substitutos)
            coberto = coberto || (s.codigo == i.escolhido && i.escolhido > 0);
        if (!coberto) {
            m_dados.vMudouEstoque = false;
            throw base::Error(QStringLiteral("Não existem produtos com Estoque Fiscal!"));
        }
    }
    // The links are written as one unit; on failure the flag is cleared before the rethrow, so
    // ChecaEstoqueFiscal cannot take a failed attempt for a finished one.
    try {
        db::unitOfWork(m_dados.Conexao, [&] {
            for (const ItemCurto &i : itens)
                TrocaPorSimilar(i.codigo, i.escolhido);
        });
    } catch (...) {
        m_dados.vMudouEstoque = false;
        throw;
    }
    m_dados.vMudouEstoque = true;
    ui::dialogs().information(QStringLiteral("Produtos alterados com sucesso!"));
    fechar = true;
}

void TfrmEstoque_FI_Insuficiente::TrocaPorSimilar(int itemCodigo, int produto)
{
    // ID_PRODUTO stays as sold, so a linked item still matches the shortage query. That is why
    // ChecaEstoqueFiscal looks at vMudouEstoque before it queries again.
    m_dados.Conexao.execSQL(QStringLiteral("update VENDAS_DETALHE set ID_PRODUTO_SIMILAR = :P where CODIGO = :C"),
                            {{"P", produto}, {"C", itemCodigo}});
}

bool TfrmEstoque_FI_Insuficiente::TemEstoqueFiscalInsuficiente(core::TDados &dados, int venda)
{
    return core::existe(dados.Conexao, QStringLiteral("select 1 ") + QLatin1String(kCurtos), {{"V", venda}});
}

void TfrmEstoque_FI_Insuficiente::VerificaEstoqueFiscal(core::TDados &dados, int venda, const Mostra &mostra)
{
    TfrmEstoque_FI_Insuficiente dialogo(dados);
    dialogo.abre(venda);
    // Without a Mostra callback nothing is shown and vMudouEstoque keeps its value.
    if (!dialogo.itens.isEmpty() && mostra)
        mostra(dialogo);
}

void TfrmEstoque_FI_Insuficiente::ChecaEstoqueFiscal(core::TDados &dados, int venda, const Mostra &mostra)
{
    if (linhaEmpresa(dados).value(QStringLiteral("EXIBE_ESTOQUE_FISCAL")).toString() != QLatin1String("S"))
        return;
    if (!TemEstoqueFiscalInsuficiente(dados, venda))
        return;
    VerificaEstoqueFiscal(dados, venda, mostra);
    // The second query runs only when no link was made; it lets the sale through if the stock has
    // come to cover the items in the meantime.
    if (!dados.vMudouEstoque && TemEstoqueFiscalInsuficiente(dados, venda))
        throw base::Error(QStringLiteral("Existem produtos sem estoque fiscal!"));
}

} // namespace checkout
