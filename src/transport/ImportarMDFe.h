// TfrmImportarMDFe's logic: one transport document added to the manifest being keyed (TCadMDFe,
// kept in memory until "Gravar"): a transmitted road CT-e or an authorised NF-e of a company by
// its number, or the first CT-e or NF-e of an XML file. The manifest's route, carrier and kind
// are taken from the document and its totals recomputed over every document. A recipient missing
// from the registry is created in one unit of work; a refused import writes nothing and leaves
// the manifest as it was. A manifest carries documents of one kind: CT-e and NF-e never mix.
#pragma once

#include "transport/ImportarCTe.h"

namespace transport {

class TCadMDFe;

class TImportarMDFe {
public:
    TImportarMDFe(core::TDados &dados, TCadMDFe &manifesto);

    // `tipo` "CTE" or "NFE"; `lerXML` reads `texto` as a file path, else as the number of a
    // document of company `empresa` (whose recipient rows a created recipient belongs to).
    ResultadoImportacao Importa(const QString &tipo, bool lerXML, int empresa, const QString &texto);

    ResultadoImportacao CTePorNumero(int empresa, const QString &numero);
    ResultadoImportacao NFePorNumero(int empresa, const QString &numero);
    ResultadoImportacao CTeXML(int empresa, const QString &caminho);
    ResultadoImportacao NFeXML(int empresa, const QString &caminho);

private:
    // The refusals that hold for any document of kind `tipo`; empty when it may be added.
    QString confere(const QString &tipo) const;
    // The route and kind into the header, the document appended, the totals after it.
    void acrescenta(const QVariantMap &cabecalho, const QString &chave, int numero, int destinatario,
                    const base::Currency &valor, const base::Currency &peso);
    // A recipient found or created in a unit of work of its own, the import's only write.
    DestinatarioImportado destinatario(const ParteImportada &parte, int empresa);
    QVariantMap rotaDaEmpresa(const QString &tipo, int transportador, const DestinatarioImportado &d) const;

    core::TDados &m_dados;
    TCadMDFe &m_manifesto;
};

} // namespace transport
