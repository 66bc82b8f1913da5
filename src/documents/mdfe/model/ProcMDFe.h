// TProcMDFe: the authorisation protocol of one MDF-e and the builder of its authorised-document
// file (mdfeProc: the signed MDFe followed by its protMDFe).
#pragma once

#include "documents/dfe/Gerador.h"
#include "documents/dfe/Tipos.h"

#include <QDateTime>
#include <QString>

namespace mdfe {

class TProcMDFe {
public:
    dfe::TGerador Gerador;
    QString PathMDFe;
    QString PathRetConsReciMDFe;
    QString PathRetConsSitMDFe;
    dfe::TpcnTipoAmbiente tpAmb = dfe::taProducao;
    QString verAplic;
    QString chMDFe;
    QDateTime dhRecbto;
    QString nProt;
    QString digVal;
    int cStat = 0;
    QString xMotivo;
    QString Versao;
    int cMsg = 0;
    QString xMsg;
    QString XML_MDFe;
    QString XML_Prot;
};

} // namespace mdfe
