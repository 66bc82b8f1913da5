// The authorised-CT-e wrapper on the every-kind wrapper: the CT-e's protocol form, and the wrapper
// element chosen by the key's model and the document's root.
#include "documents/cte/ProcCTe.h"

#include "documents/dfe/ProcDFe.h"
#include "documents/dfe/TrechosXml.h"

namespace cte {

using namespace Qt::StringLiterals;

namespace {

// Every CT-e wrapper holds protCTe with chCTe and an Id "CTe…", whatever the document's root.
const dfe::TFormaProtocolo kFormaCTe{u"CTe"_s, u"CTe"_s, u"Numero da chave do CTe"_s, true};

QString chaveDe(const QString &documento)
{
    return dfe::TextoEntre(documento, u"Id=\"CTe"_s, u"\""_s);
}

class TProcDFeCTe : public dfe::TProcDFe {
public:
    explicit TProcDFeCTe(const QString &versao)
        : TProcDFe(versao, u"xmlns=\"http://www.portalfiscal.inf.br/cte\""_s, u"cteProc"_s, u"CTe"_s, kFormaCTe)
    {
    }

protected:
    // The model is in characters 21 and 22 of the key (57 when they are no number); a model-57
    // document is a simplified CT-e when it has no CTe root but a CTeSimp one.
    TRaiz raizDoDocumento() const override
    {
        bool numero = false;
        const int modelo = chaveDe(XML_DFe).mid(20, 2).toInt(&numero);
        switch (numero ? modelo : 57) {
        case 64:
            return {u"GTVeProc"_s, u"GTVe"_s};
        case 67:
            return {u"cteOSProc"_s, u"CTeOS"_s};
        default:
            if (!XML_DFe.contains(u"<CTe xmlns"_s) && XML_DFe.contains(u"<CTeSimp xmlns"_s))
                return {u"cteSimpProc"_s, u"CTeSimp"_s};
            return {u"cteProc"_s, u"CTe"_s};
        }
    }
};

} // namespace

bool TProcCTe::GerarXML()
{
    TProcDFeCTe proc(Versao);
    proc.Gerador = Gerador; // the caller's alert template and options
    proc.PathDFe = PathCTe;
    proc.PathRetConsReciDFe = PathRetConsReciCTe;
    proc.PathRetConsSitDFe = PathRetConsSitCTe;
    proc.Id = Id;
    proc.tpAmb = tpAmb == dfe::taHomologacao ? dfe::TDAZuTipoAmbiente::taHomologacao : dfe::TDAZuTipoAmbiente::taProducao;
    proc.verAplic = verAplic;
    proc.chDFe = chCTe;
    proc.dhRecbto = dhRecbto;
    proc.nProt = nProt;
    proc.digVal = digVal;
    proc.cStat = cStat;
    proc.xMotivo = xMotivo;
    proc.cMsg = cMsg;
    proc.xMsg = xMsg;
    proc.XML_DFe = XML_CTe;
    proc.XML_prot = XML_prot;
    const bool gerado = proc.GerarXML();
    Gerador = proc.Gerador;
    chCTe = gerado ? chaveDe(proc.XML_DFe) : proc.chDFe;
    nProt = proc.nProt;
    XML_CTe = proc.XML_DFe;
    XML_prot = proc.XML_prot;
    return gerado;
}

} // namespace cte
