// The sale screen's keys that open the import menu (F5, with its open-register check), the
// remove-by-barcode dialog (F11) and the NFC-e reprint list (Ctrl+I).
#include "sale/PDV.h"

#include "core/Dados.h"

#include "platform/db/Connection.h"
#include "platform/dialogs/Dialogs.h"

namespace sale {

bool TFrmPDV::CaixaEstaAberto()
{
    db::Query q(m_dados.Conexao);
    q.setSql(QStringLiteral("select first 1 CODIGO, DATA_ABERTURA, LOTE, SITUACAO from CONTAS where ID_USUARIO=:U and SITUACAO='A'"));
    q.paramByName(QStringLiteral("U")).setAsInteger(m_dados.idUsuario);
    q.open();
    return !q.isEmpty();
}

void TFrmPDV::btnImportarClick()
{
    if (!visivel.value(QStringLiteral("btnImportar"), true))
        return;
    if (!CaixaEstaAberto()) {
        if (!ui::dialogs().confirmacao(QStringLiteral("O caixa precisa estar aberto para realizar esta operação"),
                                       QStringLiteral("Deseja abrir o caixa agora?")))
            return;
        AbrirCaixa();
        if (!CaixaEstaAberto())
            return; // the opening was left: no menu
        // The import writes into the current sale: the register's open sale, or a new one.
        if (retomaVenda)
            retomaVenda();
    }
    if (menuImportacao)
        menuImportacao();
    notifica();
}

void TFrmPDV::btnRemoveProdutoClick()
{
    if (!visivel.value(QStringLiteral("btnRemoveProduto"), true))
        return;
    if (!qryItem.active() || qryItem.isEmpty()) {
        ui::dialogs().information(QStringLiteral("Não exite item para remover."), QStringLiteral("Informação"));
        return;
    }
    if (removeProduto)
        removeProduto();
    notifica();
}

void TFrmPDV::btnReimprimirClick()
{
    if (!visivel.value(QStringLiteral("btnReimprimir"), true))
        return;
    if (reimprimeNFCe)
        reimprimeNFCe();
}

} // namespace sale
