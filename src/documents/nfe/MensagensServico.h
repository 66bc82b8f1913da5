// The small messages of the simplest NF-e service calls: the protocol query and the taxpayer
// query, beside the status and receipt messages every kind shares.
#pragma once

#include "documents/dfe/Tipos.h"
#include "documents/model/ConsCad.h"
#include "documents/model/MensagensStatus.h"

#include <QDateTime>
#include <QString>

namespace nfe {

// The status and receipt messages are the kinds' shared ones.
using docfiscal::TConsReciDFe;
using docfiscal::TConsStatServ;
using docfiscal::TRetConsStatServ;

class TConsSitNFe {
public:
    dfe::TpcnTipoAmbiente tpAmb = dfe::taHomologacao;
    QString chNFe;
    QString Versao;

    QString GerarXML() const;
    QString ObterNomeArquivo() const;
};

// The taxpayer query is the kinds' shared one too.
using docfiscal::TConsCad;

} // namespace nfe
