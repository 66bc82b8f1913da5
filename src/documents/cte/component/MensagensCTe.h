// The CT-e messages that are no documents: the protocol query of one key (consSitCTe), the
// request that voids a range of numbers (inutCTe, written through the field generator so every
// problem is an alert, and read back) and the authority's answer to it (retInutCTe).
#pragma once

#include "documents/dfe/Gerador.h"
#include "documents/dfe/Signature.h"
#include "documents/dfe/Tipos.h"

#include <QDateTime>
#include <QString>

namespace cte {

class TConsSitCTe {
public:
    dfe::TpcnTipoAmbiente tpAmb = dfe::taProducao;
    // Written unchanged.
    QString chCTe;
    QString Versao;

    QString GerarXML() const;
    // The key's digits followed by "-ped-sit.xml".
    QString ObterNomeArquivo() const;
};

class TRetInutCTe {
public:
    QString versao;
    // The request's identifier, only when the text holds the request too.
    QString Id;
    dfe::TpcnTipoAmbiente tpAmb = dfe::taHomologacao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    QString xJust;
    int cUF = 0;
    int ano = 0;
    QString CNPJ;
    int Modelo = 0;
    int Serie = 0;
    int nCTIni = 0;
    int nCTFin = 0;
    QDateTime dhRecbto;
    QString nProt;
    // The text to read.
    QString XmlRetorno;

    // True when a retInutCTe or an infInut group was read; the voided range and protocol only
    // for cStat 102. Never throws: a failure keeps what was read.
    bool LerXml();
};

class TinutCTe {
public:
    dfe::TGerador Gerador;
    dfe::TpcnTipoAmbiente tpAmb = dfe::taHomologacao;
    int cUF = 0;
    // Four digits or two; the element carries two and the field is left as it was given.
    int ano = 0;
    QString CNPJ;
    int modelo = 57;
    int serie = 0;
    int nCTIni = 0;
    int nCTFin = 0;
    QString xJust;
    QString ID;
    QString Versao = QStringLiteral("4.00");
    TRetInutCTe RetInutCTe;
    dfe::TSignature signature;

    // The request into Gerador.ArquivoFormatoXML (with the signature when signature.URI is
    // set) and its ID; true when no alert was raised. The text is complete all the same.
    bool GerarXML();
    bool LerXML(const QString &CaminhoArquivo);
    // The request and, when present, the answer; false when no answer part was read.
    bool LerXMLFromString(const QString &AXML);
};

} // namespace cte
