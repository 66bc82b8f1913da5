// TfrmImportaXMLNFe ("Importar XML de NFe"): NF-e issued by the shop, read from XML files, stored
// in the note tables by the steps of the NFC-e importer; a note whose issuer is not the company
// (a supplier's) is refused.
#pragma once

#include "purchase/ImportaXML.h"

namespace purchase {

class TfrmImportaXMLNFe : public TfrmImportaXML {
public:
    using TfrmImportaXML::TfrmImportaXML;

    QString caption() const override { return QStringLiteral("Importar XML de NFe"); }
    int modelo() const override { return 55; }
    QString mensagemFinal() const override { return QStringLiteral("NF-e Importado com sucesso!"); }

protected:
    Tabelas tabelas() const override;
    void confereEmitente(const docfiscal::TNFe &nfe) override;
    void colunasCabecalho(const docfiscal::TNFe &nfe, QVariantMap &c) const override;
    void colunasItem(const docfiscal::TDetCollectionItem &item, QVariantMap &c) const override;
    QString bairroCliente(const QString &bairro) const override;
};

} // namespace purchase
