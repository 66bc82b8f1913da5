// TCFeR: reads the XML of a CF-e (the device's full document or the application form) back into
// a TCFe, group by group with TLeitor.
#pragma once

#include "documents/model/CFe.h"
#include "documents/dfe/Leitor.h"

namespace docfiscal {

// The signature values of a CF-e or its cancellation, searched in the whole text of `leitor`.
void LerAssinaturaCFe(dfe::TLeitor &leitor, dfe::TSignature &assinatura);
// Every obsFisco group at `nivel` of the current extraction, appended to `lista` (and to `copia`).
void LerObsFiscoCFe(dfe::TLeitor &leitor, int nivel, cfe::TobsFiscoCollection &lista,
                    cfe::TobsFiscoCollection *copia = nullptr);

class TCFeR {
public:
    explicit TCFeR(TCFe &cfe) : CFe(cfe) {}

    dfe::TLeitor Leitor;
    TCFe &CFe;

    // Reads Leitor.Arquivo. A full document (it has nserieSAT) replaces the model; any other text
    // is read on top of it, its items, payments and notes appended. Throws base::Error for an item
    // number that is not an integer; the items read before it stay.
    bool LerXml();

private:
    bool grupo(int nivel, const QString &tag, int item = 1);
    QString texto(const QString &tag);
    int inteiro(const QString &tag);
    base::Currency moeda(const QString &tag);
    double real(const QString &tag);
    // The version the document declares, at least `versao` ("0.08").
    bool versaoDesde(const char *versao) const;
    void lerInfCFe();
    void lerIde();
    void lerEmit();
    void lerDest();
    void lerEntrega();
    void lerItens();
    void lerItem(const QString &numero);
    void lerProd(cfe::TProd &prod);
    void lerImposto(cfe::TImposto &imposto);
    void lerTotal();
    void lerPgto();
    void lerInfAdic();

    QChar m_aspas = u'"';
};

} // namespace docfiscal
