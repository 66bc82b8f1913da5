// The items page of the consumer-receipt screens.
#include "fiscal/ItensRecibo.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "platform/db/Query.h"
#include "platform/dialogs/Dialogs.h"

namespace fiscal {

using core::campo;
using namespace Qt::StringLiterals;

// Loads a receipt's items with their product descriptions, and reloads them after the product
// registration has been opened from an item, so that changes made there show in the list.
void AbreItensRecibo(db::Query &itens, int codigo)
{
    itens.close();
    itens.setSql(u"select d.*, p.DESCRICAO from NFCE_DETALHE d left join PRODUTO p on p.CODIGO = d.ID_PRODUTO "
                 "where d.FKVENDA = :COD order by d.ITEM"_s);
    itens.paramByName(u"COD"_s).setAsInteger(codigo);
    itens.open();
}

void EditaProdutoDoItem(core::TDados &dados, db::Query &itens, int codigo, const std::function<void(int produto)> &abreCadastro)
{
    // With no current item there is no product to open, so this ends without a message.
    if (!itens.active() || itens.isEmpty())
        return;
    if (!dados.vLiberaProduto) {
        ui::dialogs().warning(u"Usuário não tem permissão para alterar os dados cadastrais do produto!"_s);
        return;
    }
    // Remembered before the reload, because reopening the query loses the current row; locate then
    // returns to it.
    const int item = int(campo(itens, "ITEM").asInteger());
    if (abreCadastro)
        abreCadastro(int(campo(itens, "ID_PRODUTO").asInteger()));
    AbreItensRecibo(itens, codigo);
    itens.locate(u"ITEM"_s, item);
}

} // namespace fiscal
