// TfrmImportaCompra ("Importar Compra em Lote"): a folder of supplier NF-e stored as closed
// purchases in one run, each file checked as the import screen checks it before anything is
// written; the supplier and products found or created, no stock, cost or payable touched.
#pragma once

#include "purchase/ImportaLote.h"

namespace purchase {

class TfrmImportaCompra : public TImportaLote {
public:
    using TImportaLote::TImportaLote;

    QString caption() const override { return QStringLiteral("Importar Compra em Lote"); }
    int modelo() const override { return 55; }
    QString mensagemFinal() const override { return QStringLiteral("Importação Finalizada!"); }

protected:
    void processaArquivo(const QString &nome, const QByteArray &bytes) override;

private:
    int fornecedor(const docfiscal::TNFe &nfe, QString &uf);
    int insereCabecalho(const docfiscal::TNFe &nfe, const QString &chave, const QString &xml, int idFornecedor);
    void insereItem(const docfiscal::TNFe &nfe, const docfiscal::TDetCollectionItem &item, int idCompra,
                    const QString &cfop);
};

} // namespace purchase
