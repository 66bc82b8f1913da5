// The section names of the MDF-e ini text that its export and its import must agree on beyond the
// plain prefixes: the widths of the lists' numbers and the names of a document's cargo sections.
#pragma once

#include <QString>

namespace mdfe::ini {

// The numbers' widths: most lists take three digits.
inline constexpr int kLargura = 3;
inline constexpr int kLarguraReboque = 2, kLarguraAutXML = 2, kLarguraEmbComb = 2;
inline constexpr int kLarguraTerminal = 1;

// The sections of the dangerous goods and the transport and cargo units of one document. Each
// document list has its own names ("periCTe", "infUnidTranspNFe", ...), so that a CT-e, an NF-e and
// a carried MDF-e at the same position keep their own groups; the names without the list ("peri",
// "infUnidTransp") are those of texts written before, read where a document has none of its own.
struct TNomesCarga {
    QString peri, infUnidTransp, lacUnidTransp, infUnidCarga, lacUnidCarga;

    // `lista`: "CTe", "CT", "NFe", "NF" or "MDFe"; empty for the names of texts written before.
    static TNomesCarga DaLista(const QString &lista)
    {
        return {QStringLiteral("peri") + lista, QStringLiteral("infUnidTransp") + lista,
                QStringLiteral("lacUnidTransp") + lista, QStringLiteral("infUnidCarga") + lista,
                QStringLiteral("lacUnidCarga") + lista};
    }
};

} // namespace mdfe::ini
