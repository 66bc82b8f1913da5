// The NFC-e CSC administration messages: the request admCscNFCe (consult the active codes, ask for
// a new one, revoke one) and the reader of its answer. The codes are the issuer's secrets.
#pragma once

#include "documents/model/ConversaoNFe.h"
#include "documents/dfe/DAZuXmlWriter.h"
#include "documents/model/ListaNFe.h"
#include "documents/dfe/Tipos.h"

#include <QString>

namespace docfiscal {

class TAdmCSCNFCe : public dfe::TDAZuXmlWriterPadrao {
public:
    QString Versao = QStringLiteral("1.00");
    dfe::TpcnTipoAmbiente tpAmb = dfe::taProducao;
    TpcnIndOperacao indOP = ioConsultaCSC;
    QString raizCNPJ;
    int idCsc = 0;
    QString codigoCsc;

    // Builds the request in Document (values escaped by the tree); true when no alert was gathered.
    bool GerarXml() override;
    // The request's text, as GerarXml left it.
    QString Xml() const { return QString::fromUtf8(Document.Xml()); }
    // "yyyymmddhhnnss-ped-csc.xml" of the clock's now.
    QString ObterNomeArquivo() const override;
};

// The request or answer text with the content of every codigoCsc blanked: the form in which these
// messages may be logged or kept on disk, since the code is the issuer's secret.
QString OcultarCSC(const QString &xml);

class TRetdadosCscCollectionItem {
public:
    int idCsc = 0;
    QString codigoCsc;
};

using TRetdadosCscCollection = TListaNFe<TRetdadosCscCollectionItem>;

class TRetAdmCSCNFCe {
public:
    QString versao;
    dfe::TpcnTipoAmbiente tpAmb = dfe::taProducao;
    TpcnIndOperacao indOP = ioConsultaCSC;
    int cStat = 0;
    QString xMotivo;
    TRetdadosCscCollection dadosCsc;
    QString XmlRetorno;

    // False for an empty or malformed answer; the codes of an earlier answer are dropped first.
    bool LerXml();
};

} // namespace docfiscal
