// What every fiscal XML reader reads the same way (the document's identifier and version, the
// signature, a QR text), and the check of a key read against the fields it was built from.
#pragma once

#include "documents/dfe/Leitor.h"
#include "documents/dfe/Signature.h"

#include <QString>
#include <QStringList>

namespace dfe {

// The attributes Id and versao of the document's information group `tag` (the current group of
// `leitor`): Id is set first, then base::Error "Não encontrei o atributo: Id" when it holds no
// digit, or "Não encontrei o atributo: versao" when the version is missing or no number (a point
// or a comma as decimal mark). `IdAntesDaVersao`: the text wrote Id first, an order the writing
// back keeps.
void LerIdEVersao(TLeitor &leitor, const QString &tag, QString &Id, double &versao, bool &IdAntesDaVersao);

// The signature's reference and values, the first of their names from the Signature element on;
// all four empty when the text has none.
void LerAssinatura(TLeitor &leitor, TSignature &assinatura);

// A QR text read without the CDATA markers a text may still hold: a stray one would make the
// code unreadable.
QString SemMarcasCDATA(QString texto);

// The parts in which a key read differs from the key its document's fields give, by the names of
// the fields ("cUF", "dhEmi", "CNPJ/CPF", "mod", "serie", the number, "tpEmis", the code, "cDV"):
// the kind names its number and code.
QStringList PartesDiferentesDaChave(const QString &lida, const QString &dosCampos, const QString &numero,
                                    const QString &codigo);

} // namespace dfe
