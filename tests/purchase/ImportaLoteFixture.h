// The batch importers' tests: a folder of note files of the test's own, the choice of the folder
// or of one file answered as the user answers it, and a run of "Processar".
#pragma once

#include "PurchaseFixture.h"

#include "purchase/ImportaLote.h"

namespace purchasetest {

class ImportaLoteTeste : public PurchaseTest {
protected:
    void SetUp() override;

    // The file `nome` of the batch folder (kept under ARTIFACTS_DIR, under invalid/ when meant to
    // be refused); its path.
    QString lote(const QString &nome, const QByteArray &conteudo, bool invalido = false);
    QString lote(const QString &nome, const NotaFornecedor &n) { return lote(nome, xmlNota(n)); }
    // "Importar Todos" answered Yes and given one file of the folder.
    void escolheTodos(purchase::TImportaLote &tela, const QString &arquivo);
    // "Importar Individual" for that file alone.
    void escolheUm(purchase::TImportaLote &tela, const QString &arquivo);
    // "Processar", its closing message expected.
    void processa(purchase::TImportaLote &tela);
    // The stored XML column of a row, as bytes.
    QByteArray xmlGravado(const QString &sql);

    QString pastaLote;
};

// An item of `codigo`, 3 x 2.50, described as given.
ItemNota itemLote(const QString &codigo, const QString &descricao, const QString &barra = QStringLiteral("SEM GTIN"));

} // namespace purchasetest
