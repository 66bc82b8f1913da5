// TfrmImportaXML ("Importar XML de NFCe"): NFC-e issued by the shop, read from XML files, stored
// in the receipt tables under their access key: a receipt already stored is updated and its
// items replaced. Its status comes from the file's authorisation; a cancelled or voided receipt
// is never changed. No stock moves and no sale is made. The NF-e importer shares these steps.
#pragma once

#include "purchase/ImportaLote.h"

#include <QVariantMap>

namespace purchase {

class TfrmImportaXML : public TImportaLote {
public:
    using TImportaLote::TImportaLote;

    QString caption() const override { return QStringLiteral("Importar XML de NFCe"); }
    int modelo() const override { return 65; }
    QString mensagemFinal() const override { return QStringLiteral("NFC-e Importado com sucesso!"); }

protected:
    void processaArquivo(const QString &nome, const QByteArray &bytes) override;

    // What differs between the receipt and the note tables.
    struct Tabelas {
        const char *cabecalho;  // NFCE_MASTER
        const char *itens;      // NFCE_DETALHE
        const char *chaveItens; // FKVENDA
        QString autorizada;     // the stored status of an authorised document
        QStringList finais;     // statuses a file never changes (cancelled, voided)
    };
    virtual Tabelas tabelas() const;
    // Refuses a file the screen must not store (the NF-e importer: another issuer's note).
    virtual void confereEmitente(const docfiscal::TNFe &) {}
    // The header's columns from the note, the customer and the status already set.
    virtual void colunasCabecalho(const docfiscal::TNFe &nfe, QVariantMap &c) const;
    virtual void colunasItem(const docfiscal::TDetCollectionItem &item, QVariantMap &c) const;
    // BAIRRO of a new customer: the NFC-e keeps its accents.
    virtual QString bairroCliente(const QString &bairro) const;

private:
    int cliente(const docfiscal::TNFe &nfe);
    int gravaCabecalho(const docfiscal::TNFe &nfe, const QString &chave, const QString &xml, int idCliente);
};

} // namespace purchase
