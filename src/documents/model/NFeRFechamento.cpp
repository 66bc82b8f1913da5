// TNFeR: the closing groups of an NF-e (intermediary, additional information, export, purchase,
// sugar cane, technical responsible, QR code, agribusiness), its signature and its protocol.
#include "documents/model/NFeR.h"

#include "documents/dfe/LeituraDFe.h"

#include "platform/base/Error.h"

using namespace dfe;

namespace docfiscal {

using namespace Qt::StringLiterals;

// Reads what follows the payments in an NF-e, from the intermediary to the authorization protocol.
// The methods run from LerXml after the version is known, and each one selects its group, copies
// the fields into the model and leaves the model alone when the group is absent. Lists are cleared
// before they are filled.
void TNFeR::lerInfIntermed()
{
    if (!grupo(1, u"infIntermed"_s))
        return;
    campos(CamposInfIntermed(), NFe.infIntermed);
}

void TNFeR::lerInfAdic()
{
    if (!grupo(1, u"infAdic"_s))
        return;
    TInfAdic &inf = NFe.InfAdic;
    // Before the loops below, which move the reader into the subgroups of infAdic.
    campos(CamposInfAdic(), inf);
    // Serves both remark lists, which share one item type and differ only in their tag.
    const auto lerObs = [this](const QString &tag, TobsContCollection &lista) {
        lista.Clear();
        for (int i = 1; grupo(2, tag, i); ++i) {
            TobsContCollectionItem &obs = *lista.New();
            obs.xCampo = Leitor.rAtributo(u"xCampo"_s);
            obs.xTexto = texto(u"xTexto"_s);
        }
    };
    lerObs(u"obsCont"_s, inf.obsCont);
    lerObs(u"obsFisco"_s, inf.obsFisco);
    inf.procRef.Clear();
    for (int i = 1; grupo(2, u"procRef"_s, i); ++i) {
        TprocRefCollectionItem &proc = *inf.procRef.New();
        proc.nProc = texto(u"nProc"_s);
        proc.indProc = codigo(StrToIndicadorProcesso, u"indProc"_s);
        proc.tpAto = codigo(StrToTpAto, u"tpAto"_s);
    }
}

void TNFeR::lerExportaCompra()
{
    if (grupo(1, u"exporta"_s))
        campos(CamposExporta(), NFe.exporta);
    // Tested on its own: a document may have either group without the other.
    if (grupo(1, u"compra"_s))
        campos(CamposCompra(), NFe.compra);
}

void TNFeR::lerCana()
{
    if (!grupo(1, u"cana"_s))
        return;
    TCana &cana = NFe.cana;
    // The three tables cover the fields that lie directly in cana, so they are read before the
    // loops move into forDia and deduc.
    campos(CamposCanaSafra(), cana);
    campos(CamposCanaTotais(), cana);
    campos(CamposCanaValores(), cana);
    cana.fordia.Clear();
    for (int i = 1; grupo(2, u"forDia"_s, i); ++i) {
        const QString dia = Leitor.rAtributo(u"dia"_s);
        bool ok = false;
        // Blanks around the number are accepted, so " 5 " gives 5; an empty or missing attribute
        // fails and ends the whole read.
        const int numero = dia.trimmed().toInt(&ok);
        if (!ok)
            throw base::Error(u"O atributo dia do grupo forDia não é um número: \"%1\""_s.arg(dia));
        // Added only after the day has been checked, so a bad day leaves no half-filled item in
        // the list.
        TForDiaCollectionItem &item = *cana.fordia.New();
        item.dia = numero;
        item.qtde = moeda(u"qtde"_s);
    }
    cana.deduc.Clear();
    for (int i = 1; grupo(2, u"deduc"_s, i); ++i)
        campos(CamposDeduc(), *cana.deduc.New());
}

void TNFeR::lerInfRespTec()
{
    if (!grupo(1, u"infRespTec"_s))
        return;
    TinfRespTec &resp = NFe.infRespTec;
    resp.CNPJ = texto(u"CNPJ"_s);
    campos(CamposInfRespTec(), resp);
    resp.idCSRT = inteiro(u"idCSRT"_s);
    resp.hashCSRT = texto(u"hashCSRT"_s);
}

void TNFeR::lerSignature()
{
    LerAssinatura(Leitor, NFe.signature);
}

void TNFeR::lerInfNFeSupl()
{
    if (!grupo(1, u"infNFeSupl"_s))
        return;
    // The address in the QR code is often wrapped in CDATA because of its & signs; the model keeps
    // the bare text.
    NFe.infNFeSupl.qrCode = SemMarcasCDATA(texto(u"qrCode"_s));
    NFe.infNFeSupl.urlChave = texto(u"urlChave"_s);
}

void TNFeR::lerAgropecuario()
{
    if (!grupo(1, u"agropecuario"_s))
        return;
    Tagropecuario &agro = NFe.agropecuario;
    if (grupo(2, u"defensivo"_s)) {
        campos(CamposDefensivo(), agro.defensivo);
        // A document carries one of the two groups, so guiaTransito is not looked for once
        // defensivo was found.
        return;
    }
    if (!grupo(2, u"guiaTransito"_s))
        return;
    TguiaTransito &guia = agro.guiaTransito;
    guia.UFGuia = texto(u"UFGuia"_s);
    guia.serieGuia = texto(u"serieGuia"_s);
    // A received document with a guide kind this program does not know is still read: the kind
    // is left empty rather than losing the whole document.
    try {
        // Called directly and not through codigo: this converter has no ok flag and throws
        // base::Error for a code it does not know.
        guia.tpGuia = StrToTpGuia(texto(u"tpGuia"_s));
    } catch (const base::Error &) {
        guia.tpGuia = tpgNenhum;
    }
    // Kept as written: the guide number may have leading zeros or letters.
    guia.nGuia = texto(u"nGuia"_s);
}

void TNFeR::lerProtNFe()
{
    // A bare NF-e, not wrapped in nfeProc, has no protocol and ends here with procNFe unchanged.
    if (!grupo(1, u"protNFe"_s))
        return;
    TProcNFe &proc = NFe.procNFe;
    proc.Id = Leitor.rAtributo(u"Id="_s);
    proc.tpAmb = codigo(StrToTipoAmbiente, u"tpAmb"_s);
    proc.verAplic = texto(u"verAplic"_s);
    proc.chNFe = texto(u"chNFe"_s);
    proc.dhRecbto = dataHora(u"dhRecbto"_s);
    proc.nProt = texto(u"nProt"_s);
    proc.digVal = texto(u"digVal"_s);
    // 0 when the tag is absent, which is no status the tax authority gives; 100 means authorized.
    proc.cStat = inteiro(u"cStat"_s);
    proc.xMotivo = texto(u"xMotivo"_s);
    proc.cMsg = inteiro(u"cMsg"_s);
    proc.xMsg = texto(u"xMsg"_s);
}

} // namespace docfiscal
