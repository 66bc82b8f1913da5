// The checks a supplier's NF-e file passes before it may replace the staged note: readable text,
// an NF-e (never an event or another document), its signature over infNFe, its schema where one
// is shipped for its layout, and the issuer's CNPJ check digits.
#pragma once

#include <QByteArray>
#include <QString>

namespace purchase {

struct XmlFornecedorConferido {
    QString texto;   // the file's text, as it will be stored with the staged note
    QString versao;  // infNFe's layout version ("4.00", "3.10")
    // The schema the note was validated against, relative to the schemas folder; empty when none
    // is shipped for its layout (its signature and reading are then all that vouch for it).
    QString esquema;
};

// The newest shipped 4.00 schema of the authorised note and of the bare note; it holds the
// tax-reform groups and the CNPJ with letters.
inline constexpr const char *kEsquemaProcNFe = "nfe-pl010/procNFe_v4.00.xsd";
inline constexpr const char *kEsquemaNFe = "nfe-pl010/nfe_v4.00.xsd";

// Checks the bytes of a supplier's file; `nome` is what the refusal calls it (the file's name).
// Raises base::Error "Arquivo <nome> recusado: <motivo>" on the first check that fails.
XmlFornecedorConferido confereXmlFornecedor(const QByteArray &conteudo, const QString &nome);
// The same over a file on disk; an unreadable file is refused the same way.
XmlFornecedorConferido confereArquivoXmlFornecedor(const QString &caminho);

// "Nenhum schema aplicado ..." for a note that passed without one, empty otherwise.
QString avisoSemEsquema(const XmlFornecedorConferido &c);

} // namespace purchase
