// The field tables of the NF-e invoice, the notes and processes of the additional information, the
// sugar-cane daily supply, the transit guide, the consumer document's supplement and the
// authorisation protocol. The notes' and the daily supply's keys (xCampo, dia) are the groups'
// attributes, written and read in code.
#include "documents/model/NFeCampos.h"
#include "documents/model/NFeCamposRegras.h"

#include "documents/dfe/Conversao.h"
#include "documents/model/ConversaoNFe.h"
#include "documents/model/ProcNFe.h"

using namespace dfe;

namespace docfiscal {

using namespace camposnfe;

namespace {

// The transit guide's kind has one converter, which refuses an unknown kind.
TtpGuia tpGuiaDeTexto(bool &ok, const QString &texto)
{
    ok = true;
    return StrToTpGuia(texto);
}

} // namespace

const TCamposXML<TFat> &CamposFat()
{
    using T = TFat;
    // Required only when the component's option asks for it (layout 4.00): the writer decides.
    static const TCamposXML<T> campos = {
        {tcStr, u"Y03", u"nFat", 1, 60, 0, &T::nFat, {}, {.chaveIniAntiga = u"Numero"}},
        {tcDe2, u"Y04", u"vOrig", 1, 15, 0, &T::vOrig, {}, {.chaveIniAntiga = u"ValorOriginal"}},
        {tcDe2, u"Y05", u"vDesc", 1, 15, 0, &T::vDesc, {}, {.chaveIniAntiga = u"ValorDesconto"}},
        {tcDe2, u"Y06", u"vLiq", 1, 15, 0, &T::vLiq, {}, {.chaveIniAntiga = u"ValorLiquido"}},
    };
    return campos;
}

const TCamposXML<TobsContCollectionItem> &CamposObsCont(bool fisco)
{
    using T = TobsContCollectionItem;
    static const TCamposXML<T> contribuinte = {
        {tcStr, u"Z06", u"xTexto", 1, 60, 1, &T::xTexto, {}, {.chaveIniAntiga = u"Texto"}},
    };
    // The tax office's notes have no older key.
    static const TCamposXML<T> doFisco = {
        {tcStr, u"Z09", u"xTexto", 1, 60, 1, &T::xTexto},
    };
    return fisco ? doFisco : contribuinte;
}

const TCamposXML<TprocRefCollectionItem> &CamposProcRef()
{
    using T = TprocRefCollectionItem;
    static const TCamposXML<T> campos = {
        {tcStr, u"Z11", u"nProc", 1, 60, 1, &T::nProc},
        {tcStr, u"Z12", u"indProc", 1, 1, 1, &T::indProc, IndicadorProcessoToStr, StrToIndicadorProcesso, {},
         {.padraoIni = u"0"}},
        {tcStr, u"Z13", u"tpAto", 2, 2, 0, &T::tpAto, TpAtoToStr, StrToTpAto},
    };
    return campos;
}

const TCamposXML<TForDiaCollectionItem> &CamposForDia()
{
    static const TCamposXML<TForDiaCollectionItem> campos = {
        {tcDe10, u"ZC06", u"qtde", 11, 21, 1, &TForDiaCollectionItem::qtde},
    };
    return campos;
}

const TCamposXML<TguiaTransito> &CamposGuiaTransito()
{
    using T = TguiaTransito;
    static const TCamposXML<T> campos = {
        {tcStr, u"ZF06", u"tpGuia", 0, 1, 1, &T::tpGuia, TpGuiaToStr, tpGuiaDeTexto, u"Tipo da Guia"},
        {tcStr, u"ZF05", u"UFGuia", 0, 2, 0, &T::UFGuia, u"UF de emissão da guia"},
        {tcStr, u"ZF07", u"serieGuia", 1, 9, 0, &T::serieGuia, u"Série da Guia"},
        {tcStr, u"ZF08", u"nGuia", 1, 9, 1, &T::nGuia, u"Número da Guia", {.padraoIni = u"0"}},
    };
    return campos;
}

const TCamposXML<TinfNFeSupl> &CamposInfNFeSupl()
{
    using T = TinfNFeSupl;
    static const TCamposXML<T> campos = {
        {tcStr, u"ZX02", u"qrCode", 100, 600, 1, &T::qrCode, u"Texto com o QR-Code impresso no DANFE NFC-e.",
         {.ParseTextoXML = false}},
        {tcStr, u"ZX03", u"urlChave", 21, 85, 1, &T::urlChave,
         u"URL de consulta por chave de acesso a ser impressa no DANFE NFC-e", {.desde = v400, .ParseTextoXML = false}},
    };
    return campos;
}

const TCamposXML<TProcNFe> &CamposInfProt()
{
    using T = TProcNFe;
    static const TCamposXML<T> campos = {
        {tcStr, u"PR03", u"tpAmb", 1, 1, 1, &T::tpAmb, TipoAmbienteToStr, StrToTipoAmbiente},
        {tcStr, u"PR04", u"verAplic", 1, 20, 1, &T::verAplic},
        {tcEsp, u"PR05", u"chNFe", 44, 44, 1, &T::chNFe},
        {tcDatHor, u"PR06", u"dhRecbto", 25, 25, 1, &T::dhRecbto},
        {tcStr, u"PR07", u"nProt", 15, 15, 0, &T::nProt},
        {tcStr, u"PR08", u"digVal", 28, 28, 0, &T::digVal},
        {tcInt, u"PR09", u"cStat", 3, 4, 1, &T::cStat},
        {tcStr, u"PR10", u"xMotivo", 1, 255, 1, &T::xMotivo},
    };
    return campos;
}

} // namespace docfiscal
