// TNFeW: the sub-groups of the product: imports, exports, batches, vehicles, medicines, firearms
// and fuels.
#include "documents/model/NFeW.h"


namespace docfiscal {

using namespace Qt::StringLiterals;

namespace {
const QString kDescItem = u"Numero do item"_s;
}

void TNFeW::gerarDI(const TProd &prod)
{
    // Each declaration is written in the order of the calls below, so moving one moves its
    // elements in the XML; the additions come last, inside the DI they belong to.
    for (int i = 0; i < prod.DI.Count(); ++i) {
        const TDICollectionItem &di = prod.DI[i];
        Gerador.wGrupo(u"DI"_s, u"I18"_s);
        campos(CamposDI(), di);
        // The purchaser's document is a CNPJ or a CPF by its digits.
        if (versaoMinima(ve300))
            Gerador.wCampoCNPJCPF(u"I23d"_s, u"I23d1"_s, di.CNPJ, false, true);
        campos(CamposDIExportador(), di);
        gerarAdi(di);
        Gerador.wGrupo(u"/DI"_s);
    }
    // The count is checked after the loop, so items above the limit are still written: 101
    // declarations all reach the XML and are then checked against 100.
    alertaOcorrencias(u"I18"_s, u"DI"_s, prod.DI.Count(), 100, kDescItem);
}

void TNFeW::gerarAdi(const TDICollectionItem &di)
{
    for (int i = 0; i < di.adi.Count(); ++i) {
        Gerador.wGrupo(u"adi"_s, u"I25"_s);
        campos(CamposAdi(), di.adi[i]);
        Gerador.wGrupo(u"/adi"_s);
    }
    alertaOcorrencias(u"I25"_s, u"adi"_s, di.adi.Count(), 999, kDescItem);
}

void TNFeW::gerarDetExport(const TProd &prod)
{
    for (int i = 0; i < prod.detExport.Count(); ++i) {
        const TdetExportCollectionItem &d = prod.detExport[i];
        Gerador.wGrupo(u"detExport"_s, u"I50"_s);
        campos(CamposDetExport(), d);
        // The indirect export is there when it names its registration or the note it refers to.
        if (opcional(u"exportInd"_s, !d.nRE.isEmpty() || !d.chNFe.isEmpty())) {
            // The fields of exportInd sit in the same collection item as those of detExport, which
            // is why d feeds both field tables.
            Gerador.wGrupo(u"exportInd"_s, u"I52"_s);
            campos(CamposExportInd(), d);
            Gerador.wGrupo(u"/exportInd"_s);
        }
        Gerador.wGrupo(u"/detExport"_s);
    }
    alertaOcorrencias(u"I50"_s, u"detExport"_s, prod.detExport.Count(), 500, kDescItem);
}

void TNFeW::gerarRastro(const TProd &prod)
{
    for (int i = 0; i < prod.rastro.Count(); ++i) {
        Gerador.wGrupo(u"rastro"_s, u"I80"_s);
        campos(CamposRastro(), prod.rastro[i]);
        Gerador.wGrupo(u"/rastro"_s);
    }
    alertaOcorrencias(u"I80"_s, u"rastro"_s, prod.rastro.Count(), 500, kDescItem);
}

// Takes the vehicle itself and tests nothing: calling it writes the group even for an empty
// vehicle, so the caller decides whether the item has one.
void TNFeW::gerarVeicProd(const TveicProd &v)
{
    Gerador.wGrupo(u"veicProd"_s, u"J01"_s);
    campos(CamposVeicProd(), v);
    Gerador.wGrupo(u"/veicProd"_s);
}

void TNFeW::gerarMed(const TProd &prod)
{
    // The loop does not depend on the layout. With two medicines under 4.00 both groups are
    // written, and the check below then compares 2 with a maximum of 1.
    for (int i = 0; i < prod.med.Count(); ++i) {
        Gerador.wGrupo(u"med"_s, u"K01"_s);
        campos(CamposMed(), prod.med[i]);
        Gerador.wGrupo(u"/med"_s);
    }
    // Layout 4.00 allows one medicine group per item.
    alertaOcorrencias(u"K01"_s, u"med"_s, prod.med.Count(), versaoMinima(ve400) ? 1 : 500, kDescItem);
}

void TNFeW::gerarArma(const TProd &prod)
{
    for (int i = 0; i < prod.arma.Count(); ++i) {
        Gerador.wGrupo(u"arma"_s, u"L01"_s);
        campos(CamposArma(), prod.arma[i]);
        Gerador.wGrupo(u"/arma"_s);
    }
    alertaOcorrencias(u"L01"_s, u"arma"_s, prod.arma.Count(), 500, kDescItem);
}

} // namespace docfiscal
