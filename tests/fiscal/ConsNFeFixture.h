// The NF-e list's logic on a signed-in back office against the local tax authority: the company
// as the authority knows it, products with stock, and notes stored as the editor and its
// transmission leave them (an authorised one holding the simulator's nfeProc), with their items.
#pragma once

#include "NFCeFixture.h"

#include "fiscal/ConsNFe.h"

namespace fiscaltest {

class ConsNFeTeste : public NFCeTeste {
protected:
    void SetUp() override;
    void TearDown() override;

    struct ItemNota {
        int produto;
        double qtd;
        QString geraEs = QStringLiteral("S");
    };
    // A note of the company, series 1, emitted 04/03/2026 (the fixed clock's day), with its
    // items; `xml` authorised by the simulator when `autorizar` (its key and protocol stored).
    int nota(int numero, const QString &situacao, const QList<ItemNota> &itens = {}, bool autorizar = false,
             const QString &movimento = QStringLiteral("S"));
    // The list on the note's tab, positioned on it.
    void posicionaNota(int codigo);
    double estoque(int produto);

    std::unique_ptr<fiscal::TfrmConsNFe> lista;
};

} // namespace fiscaltest
