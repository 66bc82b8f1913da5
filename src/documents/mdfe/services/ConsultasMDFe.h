// The two MDF-e queries that are no events: the protocol query of one manifest (consSitMDFe) and
// the query of an issuer's manifests not yet closed (consMDFeNaoEnc), with their answer readers.
#pragma once

#include "documents/dfe/Tipos.h"
#include "documents/mdfe/events/RetEventoMDFe.h"
#include "documents/mdfe/model/ProcMDFe.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace mdfe {

class TConsSitMDFe {
public:
    dfe::TpcnTipoAmbiente tpAmb = dfe::taProducao;
    // Written unchanged.
    QString chMDFe;
    QString Versao;

    QString GerarXML() const;
    // The key's digits followed by "-ped-sit.xml".
    QString ObterNomeArquivo() const;
};

class TConsMDFeNaoEnc {
public:
    dfe::TpcnTipoAmbiente tpAmb = dfe::taProducao;
    // 14 digits: CNPJ; any other count: CPF.
    QString CNPJCPF;
    QString Versao;

    QString GerarXML() const;
};

struct TProcInfraSA {
    QString nProtDTe;
    QDateTime dhProt;
};

struct TRetEventoMDFeCollectionItem {
    TRetEventoMDFe RetEventoMDFe;
};
using TRetEventoMDFeCollection = TColecaoMDFe<TRetEventoMDFeCollectionItem>;

class TRetConsSitMDFe {
public:
    explicit TRetConsSitMDFe(const QString &AVersao = QStringLiteral("3.00"));

    QString versao;
    dfe::TpcnTipoAmbiente tpAmb = dfe::taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QString chMDFe;
    TProcMDFe protMDFe;
    // Absent until the first successful read.
    std::unique_ptr<TRetEventoMDFeCollection> procEventoMDFe;
    QString XMLprotMDFe;
    TProcInfraSA procInfraSA;
    QString XmlRetorno;

    // False for an empty or unreadable text; never throws. The protocol is read whenever the
    // answer has one, whatever its status.
    bool LerXml();
};

struct TRetInfMDFeCollectionItem {
    QString chMDFe;
    QString nProt;
};
using TRetInfMDFeCollection = TColecaoMDFe<TRetInfMDFeCollectionItem>;

class TRetConsMDFeNaoEnc {
public:
    QString versao;
    dfe::TpcnTipoAmbiente tpAmb = dfe::taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    // Absent until the first successful read.
    std::unique_ptr<TRetInfMDFeCollection> InfMDFe;
    QString XmlRetorno;

    // False for an empty or unreadable text (InfMDFe stays as it was); never throws.
    bool LerXml();
};

} // namespace mdfe
