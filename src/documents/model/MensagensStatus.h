// The status request and its answer and the receipt query, shared by the document kinds: each
// passes its own group tag, namespace and version.
#pragma once

#include "documents/dfe/DAZuXmlWriter.h"
#include "documents/dfe/Gerador.h"
#include "documents/dfe/Tipos.h"

#include <QDateTime>
#include <QString>

namespace docfiscal {

class TConsStatServ {
public:
    // ANameSpace is a whole attribute ("xmlns=\"…\""); AtagGrupoMsg follows the element name
    // (empty for NF-e); AGerarcUF writes the state element.
    TConsStatServ(const QString &AVersao, const QString &ANameSpace, const QString &AtagGrupoMsg, bool AGerarcUF);

    dfe::TpcnTipoAmbiente tpAmb = dfe::taHomologacao;
    int cUF = 0;

    QString GerarXML() const;
    QString ObterNomeArquivo() const;

private:
    QString FVersao, FNameSpace, FtagGrupoMsg;
    bool FGerarcUF;
};

class TRetConsStatServ {
public:
    explicit TRetConsStatServ(const QString &AtagGrupoMsg = {}) : FtagGrupoMsg(AtagGrupoMsg) {}

    QString versao;
    dfe::TDAZuTipoAmbiente tpAmb = dfe::TDAZuTipoAmbiente::taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QDateTime dhRecbto;
    int tMed = 0;
    QDateTime dhRetorno;
    QString xObs;
    QString XmlRetorno;

    // False for an empty or unparsable answer; the children are found by local name.
    bool LerXml();

private:
    QString FtagGrupoMsg;
};

class TConsReciDFe {
public:
    TConsReciDFe(const QString &AVersao, const QString &ANameSpace, const QString &AtagGrupoMsg);

    dfe::TGerador Gerador;
    dfe::TpcnTipoAmbiente tpAmb = dfe::taHomologacao;
    QString nRec;

    // The request is in Gerador.ArquivoFormatoXML; false when the writer raised an alert (a
    // receipt that is not 15 characters long, for one), the text is still there.
    bool GerarXML();
    QString ObterNomeArquivo() const;

private:
    QString FVersao, FNameSpace, FtagGrupoMsg;
};

} // namespace docfiscal
