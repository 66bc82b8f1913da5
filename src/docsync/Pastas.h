// The service endpoints, the thirteen folder keys of Brimsel.ini and the order a run takes them.
#pragma once

#include <QString>

#include <array>

namespace docsync {

// Endpoint paths of the accountant document service; a folder key feeds one of them by index.
inline constexpr std::array<const char *, 8> kEndpoints = {
    "api/docs/nfenfce/upload",              // 0 NF-e and NFC-e documents
    "api/docs/cte/upload",                  // 1 CT-e documents
    "api/docs/mdfe/upload",                 // 2 MDF-e documents
    "api/docs/eventos/nfenfce/upload",      // 3 NF-e and NFC-e events
    "api/docs/eventos/cte/upload",          // 4 CT-e events
    "api/docs/inutilizacao/nfenfce/upload", // 5 NF-e and NFC-e number voids
    "api/docs/inutilizacao/cte/upload",     // 6 CT-e number voids
    "api/docs/nfe/upload",                  // 7 purchase NF-e
};

inline QString endpoint(int index)
{
    return QString::fromLatin1(kEndpoints.at(size_t(index)));
}

struct ChavePasta {
    const char *chave; // key of section DATA
    int endpoint;      // index into kEndpoints
};

// The order in which a run takes the folders.
inline constexpr std::array<ChavePasta, 13> kOrdemExecucao = {{
    {"nfenfce_upload_xml_1", 0},
    {"nfenfce_upload_xml_2", 0},
    {"cte_upload_xml", 1},
    {"mdfe_upload_xml", 2},
    {"events_upload_nfenfce_xml_1", 3},
    {"events_upload_nfenfce_xml_2", 3},
    {"events_upload_cte_xml_1", 4},
    {"events_upload_cte_xml_2", 4},
    {"events_upload_cte_xml_3", 4},
    {"inutilization_upload_nfenfce_xml_1", 5},
    {"inutilization_upload_nfenfce_xml_2", 5},
    {"inutilization_upload_cte_xml", 6},
    {"nfe_upload_xml_1", 7},
}};

struct CampoPasta {
    const char *chave;
    const char *aba;    // tab of the main window
    const char *rotulo; // label beside the folder field
};

// The folder fields as the main window shows them, tab by tab.
inline constexpr std::array<CampoPasta, 13> kCamposTela = {{
    {"nfenfce_upload_xml_1", "Config. NFe", "Pasta Arquivos Enviadas"},
    {"events_upload_nfenfce_xml_1", "Config. NFe", "Pasta Arquivos Cancelamentos"},
    {"inutilization_upload_nfenfce_xml_1", "Config. NFe", "Pasta Arquivos Inutilização"},
    {"nfe_upload_xml_1", "Config. NFe", "Pasta Arquivos Compra"},
    {"nfenfce_upload_xml_2", "Config. NFCe", "Pasta Arquivos Enviadas"},
    {"events_upload_nfenfce_xml_2", "Config. NFCe", "Pasta Arquivos Cancelamentos"},
    {"inutilization_upload_nfenfce_xml_2", "Config. NFCe", "Pasta Arquivos Inutilização"},
    {"cte_upload_xml", "Config. CTe", "Pasta Arquivos Enviadas"},
    {"events_upload_cte_xml_1", "Config. CTe", "Pasta Arquivos Cancelamentos"},
    {"events_upload_cte_xml_2", "Config. CTe", "Pasta Arquivos Carta Correção"},
    {"inutilization_upload_cte_xml", "Config. CTe", "Pasta Arquivos Inutilização"},
    {"events_upload_cte_xml_3", "Config. CTe", "Pasta Arquivos Eventos"},
    {"mdfe_upload_xml", "Config. MDFe", "Pasta Arquivos Enviadas"},
}};

// Where the folder of `chave` is set, for a user who has met it missing: the window's tab and
// field, and the key of Brimsel.ini. "Config. NFe > Pasta Arquivos Enviadas (Brimsel.ini, [DATA]
// nfenfce_upload_xml_1)".
inline QString ondeSeConfigura(const QString &chave)
{
    for (const CampoPasta &c : kCamposTela)
        if (chave == QLatin1String(c.chave))
            return QString::fromUtf8(c.aba) + QStringLiteral(" > ") + QString::fromUtf8(c.rotulo) +
                   QStringLiteral(" (Brimsel.ini, [DATA] ") + chave + QLatin1Char(')');
    return QStringLiteral("Brimsel.ini, [DATA] ") + chave;
}

} // namespace docsync
