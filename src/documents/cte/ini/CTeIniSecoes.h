// The section names of the CT-e ini text that its export and its import must agree on beyond the
// plain prefixes: the widths of the lists' numbers, the names of a carried document's units and
// those of the prior documents.
#pragma once

#include <QString>

namespace cte::ini {

inline constexpr int kLargura = 3;
inline constexpr int kLarguraDuas = 2; // "InfCteComp" and "autXML"

// The transport and cargo units of one carried document. Each document list has its own names
// ("infUnidCargaNF", "infUnidTranspNFe", "lacUnidCargaOutros", ...), so that an NF, an NF-e and
// another document at the same position keep their own units; the names without the list are
// those of texts written before, read where a document has none of its own.
struct TNomesUnidades {
    QString infUnidTransp, lacUnidTransp, infUnidCarga, lacUnidCarga;

    // `lista`: "NF", "NFe" or "Outros"; empty for the names of texts written before.
    static TNomesUnidades DaLista(const QString &lista)
    {
        return {QStringLiteral("infUnidTransp") + lista, QStringLiteral("lacUnidTransp") + lista,
                QStringLiteral("infUnidCarga") + lista, QStringLiteral("lacUnidCarga") + lista};
    }
};

// The papers and electronic documents of an emitter's prior document III stand under
// "idDocAntPap" + NNN + III + PPP and "idDocAntEle" + NNN + III + PPP, so that two prior documents
// of one emitter keep their own; texts written before numbered them "idDocAntPap" + NNN + PPP
// (also "idDocAnt" + NNN + PPP) and "idDocAntEle" + NNN + PPP, all of them one prior document.
inline const QString kIdDocAntPap = QStringLiteral("idDocAntPap");
inline const QString kIdDocAntEle = QStringLiteral("idDocAntEle");

} // namespace cte::ini
