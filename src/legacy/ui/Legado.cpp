// The hooks the extended windows offer, filled with the earlier build's features.
#include "legacy/ui/Legado.h"

#include "legacy/CancelaVendaFiscal.h"
#include "legacy/DuplicaNFe.h"
#include "legacy/ui/PainelProdutoNFeForm.h"
#include "legacy/ui/ProdutosVendaForm.h"

#include "core/Dados.h"
#include "finance/ui/ConsReceberForm.h"
#include "fiscal/CadNFe.h"
#include "fiscal/ui/CadNFeForm.h"
#include "fiscal/ui/ConsNFeForm.h"
#include "orders/PedidoVenda.h"

#include "platform/dialogs/Dialogs.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace legacyui {

void cxDuplicarClick(fiscalui::ConsNFeForm &lista)
{
    fiscal::TfrmConsNFe &l = lista.logica();
    try {
        const int nova = legacy::TDuplicaNFe(lista.dados()).cxDuplicarClick(l.CodigoAtual());
        // Zero means no copy was made, so there is nothing to open and the list is not filtered
        // again.
        if (nova == 0)
            return;
        fiscal::TfrmCadNFe cad(lista.dados());
        cad.Abre(nova);
        // The editor works on cad by reference. Declared after it, the editor is destroyed first,
        // so cad must stay above it.
        fiscalui::CadNFeForm editor(lista.dados(), cad, &lista);
        fiscal::TfrmConsNFe::EstadoEdicao estado = *fiscal::TfrmConsNFe::EstadoDaEdicao(QStringLiteral("1"));
        estado.gravar = estado.transmitir = estado.sair = estado.itens = estado.cabecalho = true;
        fiscalui::ConsNFeForm::aplicaEstadoEdicao(editor, estado);
        editor.showModal();
    } catch (const std::exception &e) {
        ui::dialogs().error(QString::fromUtf8(e.what()));
    }
    // Reached after an error too: a copy may already exist when opening it fails, and the list
    // should then show it.
    l.localiza();
}

void instalaLegado()
{
    // A second call would add every extension again, giving each window two panels and two
    // buttons.
    static bool instalado = false;
    if (instalado)
        return;
    instalado = true;
    // No pointer is kept: the panel makes the window its Qt parent, which deletes it.
    fiscalui::CadNFeForm::extensoes().adiciona([](fiscalui::CadNFeForm &tela, QVBoxLayout &corpo) { new PainelProdutoNFeForm(tela, corpo); });
    fiscalui::ConsNFeForm::extensoes().adiciona([](fiscalui::ConsNFeForm &lista, QHBoxLayout &barra) {
        auto *b = new QPushButton(QStringLiteral("Duplicar"), &lista);
        b->setObjectName(QStringLiteral("cxDuplicar"));
        QObject::connect(b, &QPushButton::clicked, &lista, [b, &lista] {
            // Off while the copy is open in the NF-e screen, back when it closes or fails.
            b->setEnabled(false);
            cxDuplicarClick(lista);
            // This line is reached after a failure as well, because cxDuplicarClick catches
            // standard exceptions itself.
            b->setEnabled(true);
        });
        barra.addWidget(b);
    });
    financeui::ConsReceberForm::extensoes().adiciona(
        [](financeui::ConsReceberForm &tela, QVBoxLayout &detalhe) { new ProdutosVendaForm(tela, detalhe); });
    // This hook holds a single function, so the assignment replaces the one set before, unlike the
    // lists above, which are added to.
    orders::TfrmPedidoVenda::verificaCancelamento() = legacy::PodeCancelarVenda;
}

} // namespace legacyui
