// The number-voiding messages: the request TinutNFe (written here, signed by the service) and the
// authority's answer TRetInutNFe.
#pragma once

#include "documents/dfe/Signature.h"
#include "documents/dfe/Tipos.h"

#include <QDateTime>
#include <QString>

namespace nfe {

class TRetInutNFe {
public:
    QString versao;
    QString Id;
    dfe::TpcnTipoAmbiente tpAmb = dfe::taHomologacao;
    QString verAplic;
    // 102: voided; 563: the range was voided before.
    int cStat = 0;
    QString xMotivo;
    QString xJust;
    int cUF = 0;
    int ano = 0;
    QString CNPJ;
    int Modelo = 0;
    int Serie = 0;
    int nNFIni = 0;
    int nNFFin = 0;
    QDateTime dhRecbto;
    QString nProt;
    // The text to read.
    QString XmlRetorno;

    // False for an empty or unreadable text; never throws.
    bool LerXml();
};

class TinutNFe {
public:
    dfe::TpcnTipoAmbiente tpAmb = dfe::taHomologacao;
    int cUF = 0;
    // The year, in two or four digits; the element carries two.
    int ano = 0;
    QString CNPJ;
    int modelo = 55;
    int serie = 0;
    int nNFIni = 0;
    int nNFFin = 0;
    QString xJust;
    QString ID;
    QString Versao = QStringLiteral("4.00");
    TRetInutNFe RetInutNFe;
    dfe::TSignature signature;
    // The text last read.
    QString XML;

    // The unsigned request; sets ID.
    QString GerarXML();
    bool LerXML(const QString &CaminhoArquivo);
    // A request or a voiding document (ProcInutNFe) with its answer; false when it cannot be read.
    bool LerXMLFromString(const QString &AXML);
    QString ObterNomeArquivo() const;
};

} // namespace nfe
