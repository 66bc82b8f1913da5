// TSignature: the values of a document's enveloped XML signature and the writer of its block.
#pragma once

#include "documents/dfe/Gerador.h"

#include <QString>

namespace dfe {

class TSignature {
public:
    TGerador Gerador;
    QString URI;
    QString DigestValue;
    QString SignatureValue;
    QString X509Certificate;

    void Clear();
    // Copies the four values, not the field writer.
    void Assign(const TSignature &Source);
    // The reference and the three values read back from a signed text (empty when absent).
    void LerDoXML(const QString &xmlAssinado);
    // Lays out the Signature element in Gerador.ArquivoFormatoXML; true when it raised no alert.
    // It computes nothing: the signing layer fills the values.
    bool GerarXML();
};

} // namespace dfe
